#pragma once
// The scene loader's overlay as scene content: on a canvas above every screen, the loading
// picture of the current background set, the soul emblem that pulses and the "loading" caption.
// The opening scene brings it and it stays for the whole process; a scene that brings another
// copy gets the live one back (a copy made anyway removes itself).

namespace engine {
class Engine;
}

namespace game {

class SceneLoader;

// The live loader (an earlier one when there is one: the new copy removes itself).
SceneLoader* AddSceneLoader(engine::Engine& engine);

// The pictures of each background set behind the menus and the loading overlay; an id outside
// the sets shows the first.
inline constexpr int kBackgroundSets = 3;
const char* MenuBackgroundPicture(int backgroundId);
const char* LoadingBackgroundPicture(int backgroundId);

}  // namespace game
