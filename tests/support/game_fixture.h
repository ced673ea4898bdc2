#pragma once
// A booted game on the fixed clock, for tests. The engine has a seeded random source, the
// shipped assets from the source tree (SOULSTREET_ASSET_DIR), a log that is captured and not
// echoed, and an in-memory store; a test that launches twice gives a store file instead.
//
//   game::test::GameFixture game;                 // or
//   game(GameFixture::Options().Language("French")) game.prefs().SetInt("tutorial1Played", 1);   //
//   a returning player, before the boot ASSERT_TRUE(game.Boot()); game.Step(); // one frame of 1/60
//   s

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace game::test {

// The game tests reach the shared temporary folder by their namespace's name too.
using testsupport::TempDir;

class GameFixture {
 public:
  struct Options {
    uint64_t seed = 1;
    std::string language = "English";
    std::filesystem::path assetRoot = SOULSTREET_ASSET_DIR;
    std::string storeFile;  // empty: an in-memory store
    std::string storeVfs;   // the SQLite VFS the store file is opened through (tests of faults)

    Options& Seed(uint64_t value) { return seed = value, *this; }
    Options& Language(std::string value) { return language = std::move(value), *this; }
    Options& Assets(std::filesystem::path value) { return assetRoot = std::move(value), *this; }
    Options& StoreFile(std::string value) { return storeFile = std::move(value), *this; }
    Options& StoreVfs(std::string value) { return storeVfs = std::move(value), *this; }
  };

  GameFixture();
  explicit GameFixture(Options options);
  GameFixture(const GameFixture&) = delete;
  GameFixture& operator=(const GameFixture&) = delete;
  ~GameFixture();

  engine::Engine& engine() { return *engine_; }
  engine::PrefStore& prefs() { return engine_->prefs(); }
  engine::Log& log() { return engine_->log(); }
  bool Logged(std::string_view text) const { return engine_->log().Contains(text); }
  // Where a store file reports (captured): its opening and its failed writes.
  const engine::Log& storeLog() const { return storeLog_; }

  // Creates the bootstrap on its own object, as the opening scene does, inside a scene build.
  // True when startup completed.
  bool Boot();

  static constexpr float kFrame = 1.0f / 60.0f;
  void Step(int frames = 1);
  void StepSeconds(double seconds);

 private:
  engine::Log storeLog_;  // the store file reports here; declared first so it outlives the store
  std::unique_ptr<engine::Engine> engine_;
};

// The text of a shipped asset file ("Data/Config.json").
std::string ShippedAsset(const std::string& relative);

}  // namespace game::test
