#pragma once
// What the executable reports about the game: the dump written at exit, the startup error that
// stops it, and the button lookup that scripted clicks use.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

// One JSON object; a field whose owner does not exist yet is null.
nlohmann::json DumpState(engine::Engine& engine);
// Empty when the game started; otherwise one line naming the file and the problem.
std::string StartupError(engine::Engine& engine);
// Presses the first shown, interactable button bound to `method` (and `argument`, when given).
bool ClickButton(engine::Engine& engine, const std::string& method, const std::string* argument);

}  // namespace app
