#include "support/game_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/setup_manager.h"

namespace game::test {

namespace fs = std::filesystem;

GameFixture::GameFixture() : GameFixture(Options{}) {}

GameFixture::GameFixture(Options options) {
  storeLog_.SetEchoToStderr(false);
  engine::Engine::Options o;
  o.seed = options.seed;
  o.assetRoot = options.assetRoot;
  o.language = options.language;
  o.logToStderr = false;
  if (!options.storeFile.empty())
    o.prefs = engine::PrefStore::OpenFile(options.storeFile, storeLog_);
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
  Step(static_cast<int>(seconds / kFrame + 0.5));
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "soulstreet-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

std::string ShippedAsset(const std::string& relative) {
  std::ifstream in(fs::path(SOULSTREET_ASSET_DIR) / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace game::test
