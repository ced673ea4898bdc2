/*
 * Turns whatever the player typed into a storable name, keeps it in SetupManager and the
 * preferences, and passes on to the duel popup. CleanPlayerName decodes the text to code points,
 * filters, trims and cuts it there, and encodes it again, so a character is never split.
 */
#include "ui/name_set_popup.h"

#include "engine/engine.h"
#include "engine/ui_text.h"
#include "engine/utf8.h"
#include "foundation/setup_manager.h"
#include "foundation/translator.h"

namespace game {

namespace {

bool IsSpace(char32_t c) {
  // Zero-width space and U+FEFF count as spaces too, so a name made only of invisible ones trims
  // to empty.
  return c == U' ' || c == U'\u00A0' || c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200B') ||
         c == U'\u202F' || c == U'\u205F' || c == U'\u3000' || c == U'\uFEFF';
}

// Control characters (line breaks, tabs, escapes) never belong in a name.
bool IsKept(char32_t c) {
  return !(c < 0x20 || (c >= 0x7F && c < 0xA0));
}

// Encodes one code point as one to four UTF-8 bytes: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that
// is C3 A9.
void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string CleanPlayerName(std::string_view typed) {
  std::u32string kept;
  for (size_t pos = 0; pos < typed.size();) {
    bool wellFormed = true;
    const char32_t c = engine::NextCodePoint(typed, &pos, &wellFormed);
    if (wellFormed && IsKept(c)) kept.push_back(c);
  }
  size_t begin = 0, end = kept.size();
  while (begin < end && IsSpace(kept[begin])) ++begin;
  // The cut comes between the two trims because it can expose a space: 23 letters, a space and
  // more letters are cut to 24, and the loop below then leaves 23.
  end = std::min(end, begin + kMaxPlayerNameLength);
  while (end > begin && IsSpace(kept[end - 1])) --end;
  std::string out;
  for (size_t i = begin; i < end; ++i) Append(out, kept[i]);
  return out;
}

void NameSetPopup::Close() {
  const engine::Text* typed = nameText.get();
  std::string name = CleanPlayerName(typed ? std::string_view(typed->text) : std::string_view());
  if (name.empty()) name = Translator::TranslateText("namelessWarrior");
  SetupManager::S().playerName = name;
  engine().prefs().SetString("name", name);
  PopUp::Close();
  if (PopUp* next = duelPopup.get()) next->Open();
}

bool NameSetPopup::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<NameSetPopup> table(
      engine::Method("Close", &NameSetPopup::Close));
  return table.Call(*this, name, arg) || PopUp::CallMethod(name, arg);
}

}  // namespace game
