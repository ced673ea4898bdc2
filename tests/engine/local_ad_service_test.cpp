// The video ad stand-in: readiness from the settings and the presenter, and exactly one result
// for each video whatever the presenter reports.

#include "engine/ad_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/settings.h"

namespace engine {
namespace {

TEST(LocalAdServiceTest, AVideoIsReadyOnlyWithAPresenterAndAdsReady) {
  struct Case {
    nlohmann::json settings;
    bool presenter;
    bool ready;
  };
  const Case cases[] = {{nlohmann::json::object(), true, true},
                        {{{"adsReady", false}}, true, false},
                        {{{"adsReady", true}}, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.dump() + (c.presenter ? " with a view" : " without a view"));
    LocalAdService ads{Settings(c.settings)};
    int shown = 0;
    if (c.presenter)
      ads.SetPresenter([&shown](const LocalAdService::Playback&) { return ++shown, true; });
    EXPECT_EQ(ads.IsReady(), c.ready);
    std::vector<ShowResult> results;
    ads.Show("normal", [&results](ShowResult r) { results.push_back(r); });
    if (c.ready) {
      EXPECT_EQ(shown, 1);
      EXPECT_TRUE(results.empty());  // the view answers when the video ends
    } else {
      EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    }
  }
}

TEST(LocalAdServiceTest, EachVideoAnswersOnceWithItsLengthsFromTheSettings) {
  LocalAdService ads{Settings(nlohmann::json{{"adSeconds", 3.5}, {"adSkipAfterSeconds", 1}})};
  LocalAdService::Playback seen;
  ads.SetPresenter([&seen](const LocalAdService::Playback& p) {
    seen = p;
    return true;
  });
  std::vector<ShowResult> results;
  ads.Show({}, [&results](ShowResult r) { results.push_back(r); });
  EXPECT_DOUBLE_EQ(seen.seconds, 3.5);
  EXPECT_DOUBLE_EQ(seen.skipAfter, 1);
  seen.finish(ShowResult::Finished);
  seen.finish(ShowResult::Finished);
  seen.finish(ShowResult::Skipped);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
  // A view that cannot show the video makes it a failure, reported once.
  ads.SetPresenter([](const LocalAdService::Playback& p) {
    p.finish(ShowResult::Failed);
    return false;
  });
  results.clear();
  ads.Show({}, [&results](ShowResult r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}

}  // namespace
}  // namespace engine
