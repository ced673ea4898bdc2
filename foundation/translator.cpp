/*
 * Looks up texts in the dictionary held by SetupManager, for direct callers and for the text on
 * the component's own object.
 */
#include "foundation/translator.h"

#include "engine/engine.h"
#include "foundation/setup_manager.h"

namespace game {

std::string Translator::TranslateText(std::string_view textId) {
  const TranslationMap& dictionary = SetupManager::S().languageData;
  if (!textId.empty()) {
    auto it = dictionary.find(textId);
    if (it != dictionary.end()) return it->second;
  }
  // An empty id skips the lookup and ends here too.
  engine::Engine::Current().log().Write(textId);
  return "txt_not_found";
}

void Translator::OnStart() {
  if (!translateText) return;
  text = gameObject().GetComponent<engine::Text>();
  if (engine::Text* label = text.get()) label->text = TranslateText(id);
}

}  // namespace game
