#pragma once
// What the items screen and the packs screen show inside a menu screen: `content` is the
// screen's layer (a full design-size rectangle under a canvas) and `popups` the layer drawn over
// it. The items screen also places the showcase figure in the world, with a camera and the menu
// backdrop behind it, since the world draws under every canvas.

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class ItemsPanel;
class PacksPanel;

ItemsPanel& BuildItemsContent(engine::Engine& engine, engine::GameObject& content,
                              engine::GameObject& popups);
PacksPanel& BuildPacksContent(engine::Engine& engine, engine::GameObject& content,
                              engine::GameObject& popups);

}  // namespace game
