#pragma once
// Opening a web or store link with the desktop's handler (xdg-open, started without a shell),
// or, headless, only writing the link to the log.

#include <string>
#include <vector>

#include <sys/types.h>

namespace engine {

class Log;

class LinkOpener {
 public:
  LinkOpener(Log& log, bool launch) : log_(log), launch_(launch) {}
  virtual ~LinkOpener() = default;
  virtual void Open(const std::string& url);
  const std::string& lastLink() const { return last_; }

 private:
  Log& log_;
  bool launch_;
  std::string last_;
  std::vector<pid_t> children_;
};

// The store page of an app: `pageBase` (empty: the phone store's details page) followed by the
// package identifier, percent-encoded.
std::string StorePageLink(const std::string& packageId, const std::string& pageBase = {});

}  // namespace engine
