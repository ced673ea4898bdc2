#include "foundation/translator.h"

#include "engine/engine.h"
#include "foundation/setup_manager.h"
#include "foundation/text_target.h"

namespace game {

std::string Translator::TranslateText(std::string_view textId) {
  const TranslationMap& dictionary = SetupManager::S().languageData;
  if (!textId.empty()) {
    auto it = dictionary.find(textId);
    if (it != dictionary.end()) return it->second;
  }
  engine::Engine::Current().log().Write(textId);
  return "txt_not_found";
}

void Translator::OnStart() {
  if (!translateText) return;
  for (const auto& component : gameObject().components()) {
    if (auto* target = dynamic_cast<TextTarget*>(component.get())) {
      text = engine::Ref<engine::Component>(component.get());
      target->SetText(TranslateText(id));
      return;
    }
  }
}

}  // namespace game
