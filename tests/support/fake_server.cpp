/*
 * Runs an httplib server on its own thread and answers GET requests from a table of scripted
 * replies, so request tests use real sockets. Handlers run on the server's threads while the test
 * scripts replies and reads the record, so one mutex guards the table, the record and the stop
 * flag. The same mutex pairs with the condition variable that frees held requests when the server
 * goes. The free functions write a certificate for the TLS variant and step an engine until a
 * condition holds.
 */
#include "support/fake_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/engine.h"
#include "engine/http.h"

namespace game::test {

FakeServer::FakeServer() : server_(std::make_unique<httplib::Server>()) {
  Start();
}

FakeServer::FakeServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), tls_(true) {
  // A constructor that throws never runs its destructor, so this check comes before Start creates
  // a thread that would need joining.
  if (!server_->is_valid()) throw std::runtime_error("the fake server cannot read its certificate");
  Start();
}

void FakeServer::Start() {
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      // The waits below release this lock, so a held or late request does not block other
      // handlers, Script or the record.
      std::unique_lock lock(mutex_);
      requests_.push_back({req.path, req.target});
      auto it = replies_.find(req.path);
      if (it == replies_.end()) {
        res.status = 404;
        return;
      }
      // The reply is copied so that it can be sent after unlocking, whatever Script puts in the
      // table meanwhile.
      reply = it->second;
      if (reply.stall) {
        stopping_.wait(lock, [this] { return stopped_; });
        return;
      }
      // A stop cuts the delay short, and the request then still gets its reply.
      if (reply.delayMs > 0)
        stopping_.wait_for(lock, std::chrono::milliseconds(reply.delayMs),
                           [this] { return stopped_; });
    }
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the fake server cannot bind to 127.0.0.1");
  // The socket already listens, so connections made before the loop runs wait in its backlog.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that comes before the loop runs is lost and the loop would never end: wait for it.
  while (!server_->is_running()) std::this_thread::yield();
}

FakeServer::~FakeServer() {
  {
    // Setting the flag under the mutex means no handler can test it, find it false and then miss
    // the notification.
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  // Held handlers must wake before the join below, because the server's loop ends only after its
  // running handlers do.
  stopping_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeServer::base() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

void FakeServer::Script(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<FakeServer::Request> FakeServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<FakeServer::Request> FakeServer::requestsTo(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (r.path == path) out.push_back(r);
  return out;
}

int FakeServer::ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a free port");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  // The zeroed sin_port asks the system to pick a free port, and getsockname reads the choice
  // back. If either call fails, port stays 0 and the throw comes after the close.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  if (port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  return port;
}

void WriteSelfSignedCertificate(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago until a day from now, so a small clock difference does not matter.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // A client that connects to an IP address matches it against the alternative name, and CA:TRUE
  // lets the certificate serve as its own trust root.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  X509_sign(cert, key, EVP_sha256());
  BIO* out = BIO_new_file(certFile.c_str(), "w");
  PEM_write_bio_X509(out, cert);
  BIO_free(out);
  out = BIO_new_file(keyFile.c_str(), "w");
  PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  BIO_free(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine.http().WaitForActivity(5);
    engine.Step(1.0f / 60.0f);
  }
  return true;
}

}  // namespace game::test
