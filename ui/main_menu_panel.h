#pragma once
// The main menu, the hub of the game: its buttons lead to the items screen, the packs screen, a
// survival run and the leaderboards, and open the store popup. Before its first frame it asks
// the server for the player's data when a social id is known. Going to the leaderboards first
// signs the player in with the social service, hands over a high score kept while offline and
// authenticates with the leaderboard server.

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class MainMenuPanel : public engine::Component {
 public:
  engine::ObjectRef loadingObject;  // the waiting indicator (scene content)
  // The store's button: shown only while a store popup can be opened.
  engine::ObjectRef storeButton;

  void OnStart() override;
  void OnUpdate() override;

  void ItemsClicked();
  void PacksClicked();
  void SurvivalClicked();
  void StoreClickled();
  // `showDaily` has no effect: the leaderboards screen picks its own board.
  void RankingsClicked(bool showDaily);

  bool CallMethod(std::string_view name, const std::any& arg) override;

 private:
  void ShowLoading(bool shown);
  // Signed in: ties the profile to the user, sends a kept high score, authenticates and goes.
  void HandOver();
};

}  // namespace game
