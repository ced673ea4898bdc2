#pragma once
// The popup where the player types a name before the duels. Closing it stores the name (the
// translated "namelessWarrior" when nothing usable was typed) under "name" and then opens the
// duel popup.

#include <string>
#include <string_view>

#include "engine/handle.h"
#include "ui/pop_up.h"

namespace engine {
class Text;
}

namespace game {

// The longest name kept, in characters (code points).
inline constexpr size_t kMaxPlayerNameLength = 24;

// What is kept of a typed name: valid UTF-8 without control characters, trimmed of spaces at
// both ends, at most kMaxPlayerNameLength characters. Empty when nothing usable was typed (only
// spaces, only malformed bytes).
std::string CleanPlayerName(std::string_view typed);

class NameSetPopup : public PopUp {
 public:
  engine::Ref<engine::Text> nameText;  // what the player typed
  engine::Ref<PopUp> duelPopup;        // opened next

  void Close() override;

  bool CallMethod(std::string_view name, const std::any& arg) override;
};

}  // namespace game
