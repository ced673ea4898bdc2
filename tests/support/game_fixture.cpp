/*
 * Builds a quiet engine from the options, creates the game's setup component in it and steps it by
 * fixed frames. Without a store file, the prefs stay as the quiet options supply them.
 */
#include "support/game_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/setup_manager.h"
#include "support/quiet_engine.h"

namespace game::test {

namespace fs = std::filesystem;

GameFixture::GameFixture() : GameFixture(Options{}) {}

GameFixture::GameFixture(Options options) {
  // Capture is on before OpenFile runs, so whatever the opening reports is recorded.
  storeLog_.SetEchoToStderr(false);
  storeLog_.SetCapture(true);
  engine::Engine::Options o = testsupport::QuietOptions(options.seed);
  o.assetRoot = options.assetRoot;
  o.language = options.language;
  if (!options.storeFile.empty())
    o.prefs = engine::PrefStore::OpenFile(options.storeFile, storeLog_, options.storeVfs);
  engine_ = std::make_unique<engine::Engine>(std::move(o));
  engine_->log().SetCapture(true);
}

GameFixture::~GameFixture() = default;

bool GameFixture::Boot() {
  {
    engine::World::CreationBatch batch(engine_->world());
    engine_->CreateObject("SetupManager").AddComponent<SetupManager>();
  }
  return SetupManager::S().data != nullptr;
}

void GameFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
}

void GameFixture::StepSeconds(double seconds) {
  // Rounds to the nearest frame: 0.5 s divides to just under 30 because kFrame is a float, and
  // adding 0.5 keeps the cast from giving 29.
  Step(static_cast<int>(seconds / kFrame + 0.5));
}

std::string ShippedAsset(const std::string& relative) {
  std::ifstream in(fs::path(SOULSTREET_ASSET_DIR) / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace game::test
