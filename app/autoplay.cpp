#include "app/autoplay.h"

namespace app::autoplay {

void Step(engine::Engine&, Bot&) {}

bool Finished(engine::Engine&, const Bot& bot) {
  return bot.finished;
}

}  // namespace app::autoplay
