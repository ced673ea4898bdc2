#pragma once
// A scripted web server on 127.0.0.1 and a free port, for the request tests. Every request is
// recorded as it arrived (path and raw query); each path answers with its scripted reply: a
// status, a body, an optional delay, or a stall that holds the request until the server goes.
// Paths without a script answer 404.
//
//   test::FakeServer server;
//   server.Script("/getPlayerData.php", FakeServer::Reply::Body(R"({"rating": 7})"));
//   ... requests to server.base() + "getPlayerData.php?playerId=..." ...
//   server.requests()[0].target == "/getPlayerData.php?playerId=p1&versionId=1"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}
namespace engine {
class Engine;
}

namespace game::test {

class FakeServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    int delayMs = 0;     // answer after this long (on the server's thread)
    bool stall = false;  // never answer; the request is held until the server stops

    static Reply Body(std::string body, int status = 200) {
      Reply r;
      r.body = std::move(body);
      r.status = status;
      return r;
    }
    static Reply Late(std::string body, int delayMs) {
      Reply r = Body(std::move(body));
      r.delayMs = delayMs;
      return r;
    }
    static Reply Stall() {
      Reply r;
      r.stall = true;
      return r;
    }
  };
  struct Request {
    std::string path;    // decoded path
    std::string target;  // the request target as sent: path and percent-encoded query
  };

  FakeServer();
  // Answers over TLS with the certificate and key in these PEM files.
  FakeServer(const std::string& certFile, const std::string& keyFile);
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  ~FakeServer();

  // "http://127.0.0.1:PORT/" ("https://" over TLS), the base address the game puts paths after.
  std::string base() const;
  int port() const { return port_; }

  void Script(const std::string& path, Reply reply);
  std::vector<Request> requests() const;
  // The recorded requests whose path is `path`.
  std::vector<Request> requestsTo(const std::string& path) const;

  // A port on 127.0.0.1 where nothing listens (bound and closed again), for refused connections.
  static int ClosedPort();

 private:
  void Start();

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
};

// Writes a new self-signed certificate for the address 127.0.0.1 and its key as PEM files.
void WriteSelfSignedCertificate(const std::string& certFile, const std::string& keyFile);

// Steps frames of 1/60 s until `done` holds, waiting for network news between frames (at most a
// few milliseconds each); false when `seconds` of wall time pass first.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds = 5);

}  // namespace game::test
