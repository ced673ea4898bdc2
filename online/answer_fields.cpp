/*
 * Reads single members of a parsed JSON object into an int or a string. A failed read returns
 * false and leaves out as it was, so a caller must check the result before using the value.
 */
#include "online/answer_fields.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace game {

namespace {
// The longest prefix of `text` of at most `maxBytes` that does not end inside a UTF-8 sequence.
void CutAtCharacter(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  // text[end] is the first byte dropped. While it is a continuation byte, the cut moves back to
  // the start of that character: with maxBytes 4 and a three-byte character at bytes 3 to 5, end
  // goes from 4 to 3.
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}
}  // namespace

bool ReadIntField(const nlohmann::json& object, const char* key, int& out, std::string* why) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    out = 0;
    return true;
  }
  // Unsigned values also count as integers in the JSON library, so they are tested first.
  // 3000000000 is refused here instead of wrapping to a negative int.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      out = static_cast<int>(v);
      return true;
    }
  } else if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return true;
    }
  }
  if (why) *why = std::string("\"") + key + "\" is not a whole number within range";
  return false;
}

bool ReadTextField(const nlohmann::json& object, const char* key, std::string& out,
                   std::string* why, bool wholeNumbersAsText, size_t maxBytes) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    out.clear();
    return true;
  }
  if (it->is_string()) {
    out = it->get<std::string>();
  } else if (wholeNumbersAsText && it->is_number_unsigned()) {
    out = std::to_string(it->get<uint64_t>());
  } else if (wholeNumbersAsText && it->is_number_integer()) {
    out = std::to_string(it->get<int64_t>());
  } else {
    if (why) *why = std::string("\"") + key + "\" is not a text";
    return false;
  }
  CutAtCharacter(out, maxBytes);
  return true;
}

}  // namespace game
