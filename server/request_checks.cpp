/*
 * Decodes and validates text and numbers, sharing no state between calls. CountText walks UTF-8
 * and ParseInteger reads decimals; the id, name and items checks build on these two. An empty
 * result means opposite things in the two groups: from the parsers it is a refusal, from the
 * checks it is acceptance.
 */
#include "server/request_checks.h"

#include <charconv>
#include <vector>

namespace server {

std::optional<size_t> CountText(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      return std::nullopt;
    }
    // Must come before the loop below, which would otherwise read past the view when a sequence is
    // cut off at its end.
    if (i + len > s.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by sequence length. The bytes C0 AF decode to 0x2F, which is below 0x80, so they are
    // refused as an overlong form.
    static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    // The line and paragraph separators are refused along with the control characters, so accepted
    // text stays on one line.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) return std::nullopt;
    i += len;
    ++count;
  }
  return count;
}

std::optional<int64_t> ParseInteger(std::string_view s, int64_t min, int64_t max) {
  // The longest int64_t is a minus sign and 19 digits; a 20-digit number passes here and is
  // refused as overflow by from_chars.
  if (s.empty() || s.size() > 20) return std::nullopt;
  if (s[0] == '-' && min >= 0) return std::nullopt;
  if (s[0] == '+') return std::nullopt;
  // A lone "-" or a leading zero as in "007" is not plain decimal.
  const size_t digits = s[0] == '-' ? 1 : 0;
  if (s.size() == digits) return std::nullopt;
  if (s[digits] == '0' && s.size() > digits + 1) return std::nullopt;
  if (s == "-0") return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // An end short of the text means trailing characters, as in "12x".
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (v < min || v > max) return std::nullopt;
  return v;
}

std::optional<std::string> CheckPlayerId(std::string_view id, bool mayBeEmpty) {
  if (id.empty()) {
    if (mayBeEmpty) return std::nullopt;
    return "playerId is empty";
  }
  if (id.size() > kMaxPlayerIdBytes) return "playerId is too long";
  if (!CountText(id)) return "playerId is not valid text";
  return std::nullopt;
}

std::optional<std::string> CheckPlayerName(std::string_view name) {
  if (name.empty()) return "username is empty";
  if (name.size() > kMaxNameBytes) return "username is too long";
  // The limits agree: 64 code points of at most four bytes fill 256 bytes, so the byte check only
  // spares decoding long input.
  const auto n = CountText(name);
  if (!n) return "username is not valid UTF-8 text";
  if (*n > kMaxNameCodePoints) return "username is too long";
  if (name.find_first_not_of(' ') == std::string_view::npos) return "username is blank";
  return std::nullopt;
}

std::optional<std::string> CheckItemsList(std::string_view items) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t end = items.find(';', start);
    // Empty fields are kept, so "3;;;;;" splits into six and passes.
    fields.push_back(items.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() != 6) return "itemsList needs six fields";
  if (!ParseInteger(fields[0], 0, 1000)) return "itemsList has no weapon level";
  for (size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].size() > kMaxItemIdBytes) return "itemsList has an overlong item id";
    for (char c : fields[i]) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
      if (!ok) return "itemsList has a malformed item id";
    }
  }
  return std::nullopt;
}

}  // namespace server
