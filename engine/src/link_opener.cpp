#include "engine/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <curl/curl.h>

#include "engine/log.h"

extern char** environ;

namespace engine {

std::string StorePageLink(const std::string& packageId, const std::string& pageBase) {
  std::string link =
      pageBase.empty() ? std::string("https://play.google.com/store/apps/details?id=") : pageBase;
  char* escaped = curl_easy_escape(nullptr, packageId.c_str(), static_cast<int>(packageId.size()));
  if (escaped) {
    link += escaped;
    curl_free(escaped);
  }
  return link;
}

void LinkOpener::Open(const std::string& url) {
  last_ = url;
  if (!launch_) {
    log_.Write("Open link: " + url);
    return;
  }
  // The link is one argument of xdg-open; no shell ever sees it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log_.Write("Cannot open link " + url + ": xdg-open cannot be started");
    return;
  }
  // xdg-open hands the link over and exits; it is reaped without holding the frame, now or at
  // a later link.
  children_.push_back(pid);
  std::erase_if(children_, [](pid_t child) {
    int status = 0;
    return waitpid(child, &status, WNOHANG) != 0;
  });
}

}  // namespace engine
