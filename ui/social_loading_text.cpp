/*
 * Joins the translated phrase and the service name once, at start; a later language change does
 * not rewrite the label.
 */
#include "ui/social_loading_text.h"

#include "engine/ui_text.h"
#include "foundation/service_seams.h"
#include "foundation/translator.h"

namespace game {

void SocialLoadingText::OnStart() {
  if (engine::Text* label = text.get())
    label->text = Translator::TranslateText("signingInTo") + " " + SocialServiceName();
}

}  // namespace game
