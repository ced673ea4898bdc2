/*
 * Checks query escaping, the address filter and the limits read from settings as plain functions,
 * then drives requests through an engine against a local scripted server. A request belongs to an
 * owner component, and its callback runs while the engine is stepped, so a test scripts a reply,
 * starts the request, steps until none is pending and only then reads what arrived. Limits are set
 * before the request they are meant to govern. The final test builds its own engine and TLS
 * server, because the certificate must exist before the server does.
 */
#include "engine/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "support/fake_server.h"
#include "support/game_fixture.h"

namespace engine {
namespace {

using game::test::FakeServer;
using game::test::StepUntil;

// Both fields are std::string rather than C strings, so a value can carry a zero byte in its
// middle.
struct EscapeCase {
  std::string value;
  std::string escaped;
};

TEST(QueryValues, ArePercentEncoded) {
  // Letters, digits and "-", "_", ".", "~" pass through; other characters are escaped byte by
  // byte, so "ë", two bytes in UTF-8, becomes %C3%AB. A percent sign is escaped even when it looks
  // like an escape already: "%41" becomes "%2541", which decodes back to "%41" and not to "A". The
  // zero-byte case needs its explicit length of 8 (3 + 1 + 4), or the string would end after
  // "nul".
  const std::vector<EscapeCase> cases = {
      {"", ""},
      {"plain-id_7.x~", "plain-id_7.x~"},
      {"Tom & Jerry", "Tom%20%26%20Jerry"},
      {"a=b?c/d#e+f", "a%3Db%3Fc%2Fd%23e%2Bf"},
      {"4;w;h;bracelet0;c;s", "4%3Bw%3Bh%3Bbracelet0%3Bc%3Bs"},
      {"Zoë", "Zo%C3%AB"},
      {std::string("nul\0byte", 8), "nul%00byte"},
      {"%41", "%2541"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeQueryValue(c.value), c.escaped) << c.value;
}

TEST(QueryValues, FillPlaceholdersInOrder) {
  EXPECT_EQ(FormatWithQueryValues("a.php?p={0}&s={1}&m={2}", {"x y", "1520", "3"}),
            "a.php?p=x%20y&s=1520&m=3");
  // A value cannot forge another parameter, and braces that are no placeholder stay.
  EXPECT_EQ(FormatWithQueryValues("u={0}&n={1}", {"id&n=evil", "{1}"}),
            "u=id%26n%3Devil&n=%7B1%7D");
  // The number in the braces picks the value, wherever the placeholder stands: {1} gives "b", {0}
  // gives "a", and the unclosed brace stays as text.
  EXPECT_EQ(FormatWithQueryValues("{1}{0}{", {"a", "b"}), "ba{");
  // A number with no matching value becomes empty, while braces around something other than a
  // number are left alone.
  EXPECT_EQ(FormatWithQueryValues("p={0}&q={3}&r={x}", {"a"}), "p=a&q=&r={x}");
}

TEST(RequestableUrls, AreHttpsOrLoopback) {
  // Plain http passes only for loopback hosts, and the whole 127 block counts as loopback, not
  // just its first address. The host has to match as a whole: a domain name that merely begins
  // with the loopback digits is refused, and so is a private network address.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://leaderboard.example.com/getPlayerData.php?playerId=1", true},
      {"https://127.0.0.1:8443/", true},
      {"http://127.0.0.1:8080/a.php", true},
      {"http://127.4.5.6/", true},
      {"http://localhost:9/", true},
      {"http://[::1]:9/", true},
      {"http://example.com/", false},
      {"http://10.0.0.1/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://[::2]/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"gopher://127.0.0.1/", false},
      {"not an address", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) {
    // Declared inside the loop so a reason left by one case cannot satisfy the next; a reason must
    // be given exactly when the address is refused.
    std::string why;
    EXPECT_EQ(IsRequestableUrl(url, &why), allowed) << url;
    EXPECT_EQ(why.empty(), allowed) << url;
  }
}

TEST(RequestLimits, ComeFromTheSettings) {
  struct Case {
    nlohmann::json settings;
    std::string caFile;
    long connectMs;
    long totalMs;
  };
  // A default-constructed set of limits gives the expected fallbacks, so changing a default does
  // not break the cases below.
  const HttpLimits d;
  // Seconds become milliseconds, fractions included: 7.5 gives 7500. Zero, a negative number, a
  // number in a string and an absurdly large one (1e12 s would be 1e15 ms) each fall back to the
  // default, as does a CA file that is not a string.
  const std::vector<Case> cases = {
      {nlohmann::json::object(), "", d.connectTimeoutMs, d.timeoutMs},
      {{{"caFile", "/etc/ca.pem"}, {"connectTimeoutSeconds", 2}, {"requestTimeoutSeconds", 7.5}},
       "/etc/ca.pem",
       2000,
       7500},
      {{{"connectTimeoutSeconds", 0}, {"requestTimeoutSeconds", -3}},
       "",
       d.connectTimeoutMs,
       d.timeoutMs},
      {{{"connectTimeoutSeconds", "5"}, {"requestTimeoutSeconds", 1e12}},
       "",
       d.connectTimeoutMs,
       d.timeoutMs},
      {{{"caFile", 12}}, "", d.connectTimeoutMs, d.timeoutMs},
  };
  for (const auto& c : cases) {
    const HttpLimits limits = HttpLimits::FromSettings(Settings(c.settings));
    EXPECT_EQ(limits.caFile, c.caFile) << c.settings;
    EXPECT_EQ(limits.connectTimeoutMs, c.connectMs) << c.settings;
    EXPECT_EQ(limits.timeoutMs, c.totalMs) << c.settings;
  }
}

// A name lookup on the calling thread would hold up a frame even if the transfer itself never
// blocked.
TEST(Resolver, RunsOnItsOwnThreads) {
  EXPECT_TRUE(Http::ResolvesInBackground());
}

// An engine with one owner object whose requests are recorded.
class HttpTest : public ::testing::Test {
 protected:
  // The owner is a bare component on an object of its own, so a test can destroy it without
  // touching anything else. The pointer must not be used after that.
  HttpTest() {
    Engine::Options o;
    o.logToStderr = false;
    engine_ = std::make_unique<Engine>(std::move(o));
    owner_ = &engine_->CreateObject("Owner").AddComponent<Component>();
  }

  // Holds a list rather than one result, so a callback that runs twice shows up as a second entry
  // and one that never runs as an empty list.
  struct Outcome {
    std::vector<HttpResult> results;
  };
  // The callback keeps its own share of the outcome, so a late answer still has somewhere to write
  // after the caller has let go of it.
  std::shared_ptr<Outcome> Get(const std::string& url) {
    auto outcome = std::make_shared<Outcome>();
    engine_->http().Get(*owner_, url,
                        [outcome](const HttpResult& r) { outcome->results.push_back(r); });
    return outcome;
  }
  // Counts the requests of the whole engine, not just those of owner_.
  bool Settled() { return engine_->http().pending() == 0; }
  bool RunUntilSettled(double seconds = 5) {
    return StepUntil(
        *engine_, [this] { return Settled(); }, seconds);
  }

  // Declared before the engine so that it is destroyed after it: requests still open when a test
  // ends go away while their server exists.
  FakeServer server_;
  std::unique_ptr<Engine> engine_;
  Component* owner_ = nullptr;
};

TEST_F(HttpTest, DeliversTheBodyOfAnAnswerAndSendsTheQueryAsWritten) {
  server_.Script("/a.php", FakeServer::Reply::Body(R"({"x": 1})"));
  const std::string query = FormatWithQueryValues("a.php?p={0}&v=1", {"Tom & Jerry"});
  auto outcome = Get(server_.base() + query);
  // Read before the first step, when even a very fast server must not have caused a callback.
  EXPECT_TRUE(outcome->results.empty()) << "answers arrive in a later frame";
  ASSERT_TRUE(RunUntilSettled());
  ASSERT_EQ(outcome->results.size(), 1u);
  EXPECT_TRUE(outcome->results[0].ok);
  EXPECT_EQ(outcome->results[0].status, 200);
  EXPECT_EQ(outcome->results[0].body, R"({"x": 1})");
  ASSERT_EQ(server_.requests().size(), 1u);
  // The target as the server received it: the escapes arrive neither decoded nor escaped a second
  // time.
  EXPECT_EQ(server_.requests()[0].target, "/a.php?p=Tom%20%26%20Jerry&v=1");
}

TEST_F(HttpTest, FailsOnErrorStatusesWithoutTheirBody) {
  // 301 is among the failures because a redirect is reported, not followed. Each pass settles
  // before the next one scripts the same path again.
  for (int status : {404, 500, 503, 301}) {
    server_.Script("/s.php", FakeServer::Reply::Body("not for the game", status));
    auto outcome = Get(server_.base() + "s.php");
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(outcome->results.size(), 1u) << status;
    EXPECT_FALSE(outcome->results[0].ok) << status;
    EXPECT_EQ(outcome->results[0].status, status);
    EXPECT_EQ(outcome->results[0].error, "HTTP status " + std::to_string(status));
    EXPECT_TRUE(outcome->results[0].body.empty());
  }
}

TEST_F(HttpTest, ReportsARefusedConnection) {
  auto outcome = Get("http://127.0.0.1:" + std::to_string(FakeServer::ClosedPort()) + "/a.php");
  ASSERT_TRUE(RunUntilSettled());
  ASSERT_EQ(outcome->results.size(), 1u);
  EXPECT_FALSE(outcome->results[0].ok);
  // Zero means that no HTTP answer came at all, which tells this failure from an error status.
  EXPECT_EQ(outcome->results[0].status, 0);
  EXPECT_FALSE(outcome->results[0].error.empty());
}

TEST_F(HttpTest, RefusesPlainHttpBeyondThisMachineWithoutSendingAnything) {
  auto outcome = Get("http://192.0.2.1/a.php?p=secret");
  engine_->Step(1.0f / 60);
  // One step is enough, since the refusal does not wait for the network, yet it still arrives
  // through the callback like any other answer.
  ASSERT_EQ(outcome->results.size(), 1u);
  EXPECT_FALSE(outcome->results[0].ok);
  EXPECT_NE(outcome->results[0].error.find("refused address"), std::string::npos);
  EXPECT_TRUE(Settled());
}

TEST_F(HttpTest, AnswerLongerThanTheLimitFails) {
  // Starts from the current limits so that only the body size changes.
  HttpLimits limits = engine_->http().limits();
  limits.maxBodyBytes = 1000;
  engine_->http().SetLimits(limits);
  server_.Script("/big.php", FakeServer::Reply::Body(std::string(5000, 'x')));
  // Exactly at the limit, which is still allowed; the 5000-byte answer fails and delivers no
  // partial body.
  server_.Script("/fits.php", FakeServer::Reply::Body(std::string(1000, 'y')));
  auto big = Get(server_.base() + "big.php");
  auto fits = Get(server_.base() + "fits.php");
  ASSERT_TRUE(RunUntilSettled());
  ASSERT_EQ(big->results.size(), 1u);
  EXPECT_FALSE(big->results[0].ok);
  EXPECT_TRUE(big->results[0].body.empty());
  ASSERT_EQ(fits->results.size(), 1u);
  EXPECT_TRUE(fits->results[0].ok);
  EXPECT_EQ(fits->results[0].body.size(), 1000u);
}

TEST_F(HttpTest, OverlappingRequestsAnswerInTheOrderTheyArrive) {
  server_.Script("/slow.php", FakeServer::Reply::Late("slow", 300));
  server_.Script("/quick.php", FakeServer::Reply::Body("quick"));
  std::vector<std::string> order;
  engine_->http().Get(*owner_, server_.base() + "slow.php",
                      [&order](const HttpResult& r) { order.push_back(r.body); });
  engine_->http().Get(*owner_, server_.base() + "quick.php",
                      [&order](const HttpResult& r) { order.push_back(r.body); });
  ASSERT_TRUE(RunUntilSettled());
  // The request started first answers last, so a slow one does not hold back those behind it.
  EXPECT_EQ(order, (std::vector<std::string>{"quick", "slow"}));
}

TEST_F(HttpTest, DestroyedOwnerEndsItsRoutineSilently) {
  server_.Script("/a.php", FakeServer::Reply::Late("late", 200));
  auto outcome = Get(server_.base() + "a.php");
  // A second owner asks for the same path. Its answer proves that the server did reply, so the
  // first owner's silence comes from its destruction.
  Component& other = engine_->CreateObject("Other").AddComponent<Component>();
  auto kept = std::make_shared<Outcome>();
  engine_->http().Get(other, server_.base() + "a.php",
                      [kept](const HttpResult& r) { kept->results.push_back(r); });
  engine_->Step(1.0f / 60);
  engine_->Destroy(owner_->gameObject());
  engine_->Step(1.0f / 60);  // the object goes at the end of this frame
  engine_->Step(1.0f / 60);
  EXPECT_EQ(engine_->http().pending(), 1u) << "the destroyed owner's handle is freed at once";
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_TRUE(outcome->results.empty());
  ASSERT_EQ(kept->results.size(), 1u);
  EXPECT_EQ(kept->results[0].body, "late");
}

TEST_F(HttpTest, AStalledServerNeverHoldsUpAFrame) {
  HttpLimits limits = engine_->http().limits();
  // Short enough for the stalled request to time out well within the five seconds the loop allows.
  limits.timeoutMs = 400;
  engine_->http().SetLimits(limits);
  server_.Script("/stall.php", FakeServer::Reply::Stall());
  auto outcome = Get(server_.base() + "stall.php");
  std::vector<double> frames;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // No waiting between frames: the frames themselves must stay short while the request hangs.
  while (!Settled() && std::chrono::steady_clock::now() < end) {
    const auto start = std::chrono::steady_clock::now();
    engine_->Step(1.0f / 60);
    frames.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ASSERT_TRUE(Settled());
  ASSERT_EQ(outcome->results.size(), 1u);
  EXPECT_FALSE(outcome->results[0].ok);
  EXPECT_FALSE(outcome->results[0].error.empty());
  // Enough frames for the median to mean something: over a 400 ms stall, 100 frames would already
  // average 4 ms each.
  ASSERT_GT(frames.size(), 100u);
  // Sorting puts the longest frame last and the median in the middle.
  std::sort(frames.begin(), frames.end());
  const double longest = frames.back();
  const double median = frames[frames.size() / 2];
  // A wait for the network would hold a frame for the whole 400 ms timeout; a busy shared
  // machine may preempt a frame now and then, but not for a tenth of a second.
  EXPECT_LT(longest, 0.1) << "longest frame " << longest * 1000 << " ms of " << frames.size();
  EXPECT_LT(median, 0.002) << "median frame " << median * 1000 << " ms";
  RecordProperty("longestFrameMicroseconds", static_cast<int>(longest * 1e6));
}

TEST_F(HttpTest, CancelledRoutineNeverCallsBack) {
  server_.Script("/a.php", FakeServer::Reply::Late("x", 100));
  bool called = false;
  const uint64_t id = engine_->http().Get(*owner_, server_.base() + "a.php",
                                          [&called](const HttpResult&) { called = true; });
  engine_->Step(1.0f / 60);
  // Cancelling takes effect at once: the id is unknown to the second call, and nothing is pending
  // even before the next step.
  EXPECT_TRUE(engine_->http().Cancel(id));
  EXPECT_FALSE(engine_->http().Cancel(id));
  EXPECT_TRUE(Settled());
  engine_->Step(1.0f / 60);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A private server with a certificate of its own: refused against the system's CA store,
// answered once the certificate is named as the CA file.
TEST(HttpsRequests, VerifyTheServersCertificate) {
  testsupport::TempDir dir;
  const std::string cert = (dir.path() / "cert.pem").string();
  const std::string key = (dir.path() / "key.pem").string();
  game::test::WriteSelfSignedCertificate(cert, key);
  FakeServer server(cert, key);
  server.Script("/a.php", FakeServer::Reply::Body("trusted"));
  // Plain http to loopback would be accepted too, so the scheme is checked first; without TLS the
  // results below would say nothing about certificates.
  ASSERT_EQ(server.base().rfind("https://", 0), 0u);

  Engine::Options o;
  o.logToStderr = false;
  Engine engine(std::move(o));
  Component& owner = engine.CreateObject("Owner").AddComponent<Component>();
  // Sets fresh limits before each request, so the two fetches differ only in their CA file. The
  // result is captured by reference, which works because the stepping happens before the lambda
  // returns; if no callback came, a default result is returned.
  auto fetch = [&](const std::string& caFile) {
    HttpLimits limits;
    limits.caFile = caFile;
    engine.http().SetLimits(limits);
    std::optional<HttpResult> result;
    engine.http().Get(owner, server.base() + "a.php", [&](const HttpResult& r) { result = r; });
    EXPECT_TRUE(StepUntil(engine, [&] { return engine.http().pending() == 0; }));
    return result.value_or(HttpResult{});
  };
  const HttpResult untrusted = fetch("");
  EXPECT_FALSE(untrusted.ok);
  EXPECT_TRUE(untrusted.body.empty());
  EXPECT_FALSE(untrusted.error.empty());
  // The same engine and server as before, so the newly named CA file has to take effect on an
  // engine that has already refused this certificate.
  const HttpResult trusted = fetch(cert);
  EXPECT_TRUE(trusted.ok) << trusted.error;
  EXPECT_EQ(trusted.body, "trusted");
}

}  // namespace
}  // namespace engine
