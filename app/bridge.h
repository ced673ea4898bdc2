#pragma once
// Where the executable meets the game: the dump written at exit, the startup error that stops
// it, the button lookup of scripted clicks, drawing a frame and typed text.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class RenderDevice;
}  // namespace engine

namespace app {

// One JSON object; a field whose owner does not exist yet is null.
nlohmann::json DumpState(engine::Engine& engine);
// Empty when the game started; otherwise one line naming the file and the problem.
std::string StartupError(engine::Engine& engine);
// Presses the first shown, interactable button bound to `method` (and `argument`, when given).
bool ClickButton(engine::Engine& engine, const std::string& method, const std::string* argument);

// Draws the current frame of every shown drawable (between BeginFrame and EndFrame).
void DrawScene(engine::Engine& engine, engine::RenderDevice& device);
// Gives the game's full-screen option the window: `set` is called when the player changes it,
// and at once when the saved choice is full screen.
void BindFullscreen(engine::Engine& engine, std::function<void(bool on)> set);
// The window went full screen or back by itself (F11): the saved choice follows it.
void FullscreenChanged(engine::Engine& engine, bool on);
// Hands text typed in the window to the focused text field.
void TypeText(engine::Engine& engine, const std::string& utf8);

}  // namespace app
