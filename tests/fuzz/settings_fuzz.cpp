// The player's settings file (DATA/settings.json) merged over the shipped defaults: whatever the
// file holds, the game starts with the defaults and at most one log line, keeps every default the
// file does not name, and the readers of the settings take only values they can use.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ad_service.h"
#include "engine/json_document.h"
#include "engine/link_opener.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "fuzz_check.h"

namespace {

const std::string kDefaults = SOULSTREET_ASSET_DIR "/Data/Settings.json";

bool Unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// A store link keeps its base and carries the id percent-encoded: no character of the id can
// end the query or start another.
void CheckStoreLink(const engine::Settings& settings) {
  const std::string id = settings.GetString("gameStoreId");
  const std::string base = settings.GetString("storePageUrl");
  const std::string link = engine::StorePageLink(id, base);
  const std::string start = base.empty() ? engine::StorePageLink("") : base;
  FUZZ_REQUIRE(link.rfind(start, 0) == 0);
  const std::string escaped = link.substr(start.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%') {
      FUZZ_REQUIRE(i + 2 < escaped.size());
      FUZZ_REQUIRE(std::isxdigit(static_cast<unsigned char>(escaped[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(escaped[i + 2])));
      i += 2;
    } else {
      FUZZ_REQUIRE(Unreserved(escaped[i]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string overridePath = fuzz::ScratchFile("settings.json");
  {
    std::ofstream out(overridePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_REQUIRE(out.good());
  }
  engine::Log log;
  log.SetEchoToStderr(false);
  log.SetCapture(true);
  engine::Settings settings;
  std::string error;
  FUZZ_REQUIRE(settings.Load(kDefaults, overridePath, log, &error));
  FUZZ_REQUIRE(log.captured().size() <= 1);

  static const engine::Settings defaults = [] {
    engine::Log quiet;
    engine::Settings shipped;
    std::string why;
    if (!shipped.Load(kDefaults, "", quiet, &why)) fuzz::Fail(why.c_str(), __FILE__, __LINE__);
    return shipped;
  }();
  const nlohmann::json& values = settings.values();
  FUZZ_REQUIRE(values.is_object());
  for (auto it = defaults.values().begin(); it != defaults.values().end(); ++it)
    FUZZ_REQUIRE(values.contains(it.key()));
  if (log.captured().size() == 1) FUZZ_REQUIRE(values == defaults.values());

  // A whole number is read only within the range of an int; anything else reads as the fallback.
  for (auto it = values.begin(); it != values.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = *it;
    FUZZ_REQUIRE(settings.Get(key) == v);
    const int n = settings.GetInt(key, -7);
    if (!v.is_number_integer()) FUZZ_REQUIRE(n == -7);
    if (n != -7) FUZZ_REQUIRE(v.is_number_integer() && v == n);
  }

  // The ad service plays a video of a usable length, however the lengths are written.
  engine::LocalAdService ads(settings);
  double seconds = -1, skipAfter = -1;
  ads.SetPresenter([&](const engine::LocalAdService::Playback& p) {
    seconds = p.seconds;
    skipAfter = p.skipAfter;
    return true;
  });
  if (ads.IsReady()) {
    ads.Show("fuzz", nullptr);
    FUZZ_REQUIRE(std::isfinite(seconds) && seconds > 0);
    FUZZ_REQUIRE(std::isfinite(skipAfter) && skipAfter >= 0);
  }

  CheckStoreLink(settings);

  // A copy reads the same; a moved-from settings reads as empty.
  engine::Settings copy = settings;
  FUZZ_REQUIRE(copy.values() == values);
  engine::Settings moved = std::move(copy);
  FUZZ_REQUIRE(moved.values() == values && copy.values().empty());
  return 0;
}
