#pragma once
// Translation lookup, and the component that translates a fixed UI text when its screen starts.

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ui_text.h"

namespace game {

class Translator : public engine::Component {
 public:
  // Translate this object's UI text when the screen starts.
  bool translateText = false;
  // Translation key of that text.
  std::string id;
  // The object's UI text, taken when the screen starts.
  engine::Ref<engine::Text> text;
  // Carried; no picture is ever translated.
  bool translateImage = false;

  // The text for `textId` in the loaded dictionary, keys compared ignoring case; otherwise the key
  // is logged alone and the answer is "txt_not_found".
  static std::string TranslateText(std::string_view textId);

  // Before the first frame: replaces the UI text's content with the translation of `id`.
  void OnStart() override;
};

}  // namespace game
