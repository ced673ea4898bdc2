// The desktop's stand-in for the social sign-in.
#include "engine/social_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace engine {
namespace {

// Drives the settings-backed social service on an engine stepped by hand. Each case builds an
// engine whose settings hold one user id and name, asks for a sign-in, steps fixed frames and
// checks that one answer arrives after a delay, true when both values are non-empty and false when
// either is empty.
Engine::Options WithUser(const char* id, const char* name) {
  Engine::Options o;
  o.logToStderr = false;
  o.settings = Settings(nlohmann::json::object(
      {{"socialUserId", std::string(id)}, {"socialUserName", std::string(name)}}));
  return o;
}

TEST(SettingsSocialService, AnswersOnceAfterARealTimeWaitByTheSettings) {
  struct Case {
    const char* id;
    const char* name;
    bool success;
  };
  for (Case c : {Case{"local-player", "Kenji", true}, Case{"local-player", "", false},
                 Case{"", "Kenji", false}}) {
    SCOPED_TRACE(std::string(c.id) + "/" + c.name);
    Engine e(WithUser(c.id, c.name));
    // With the time scale at zero an answer can arrive only if the wait counts unscaled time: not
    // after 60 steps (1 s), but by 90 (1.5 s).
    e.SetTimeScale(0);
    SocialService& s = SocialService::Of(e);
    EXPECT_FALSE(s.IsSignedIn());
    std::vector<bool> answers;
    s.SignIn([&answers](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "never at once";
    for (int i = 0; i < 60; ++i) e.Step(1.0f / 60);
    EXPECT_TRUE(answers.empty()) << "the waiting indicator is seen for a while";
    for (int i = 0; i < 30; ++i) e.Step(1.0f / 60);
    EXPECT_EQ(answers, std::vector<bool>{c.success});
    EXPECT_EQ(s.IsSignedIn(), c.success);
    EXPECT_EQ(s.UserId(), c.id);
    EXPECT_EQ(s.ServiceName(), "Soul Street Online");
    for (int i = 0; i < 120; ++i) e.Step(1.0f / 60);
    EXPECT_EQ(answers.size(), 1u);
  }
}

}  // namespace
}  // namespace engine
