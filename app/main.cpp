/*
 * Parses the arguments and answers --help and --version before a GameApp exists, so neither
 * creates the data folder; a bad command line exits with 2 even when --help is on it.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "soulstreet: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("soulstreet %s\n", SOULSTREET_VERSION);
    return 0;
  }
  app::GameApp game(std::move(parsed.options));
  return game.Run();
}
