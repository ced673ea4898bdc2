// The equipped-items string: any text reads as a weapon level and five ids, never failing; the
// level is one a figure can wear, the ids are the text's own fields, and what reads is written
// back as a string that reads to the same items and is written the same again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "progression/equipped_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const game::EquippedItems items = game::ReadEquippedItems(raw);
  FUZZ_REQUIRE(items.level >= 0);

  const auto fields = game::SplitEquippedItems(raw);
  FUZZ_REQUIRE(fields.empty() == raw.empty());
  size_t joined = fields.empty() ? 0 : fields.size() - 1;
  for (std::string_view f : fields) {
    FUZZ_REQUIRE(f.find(';') == std::string_view::npos);
    joined += f.size();
  }
  FUZZ_REQUIRE(joined == raw.size());
  const std::string* ids[] = {&items.weapon, &items.hat, &items.bracelet, &items.cape, &items.skin};
  for (size_t i = 0; i < 5; ++i)
    FUZZ_REQUIRE(*ids[i] == (i + 1 < fields.size() ? fields[i + 1] : std::string_view{}));

  const std::string written = game::WriteEquippedItems(items);
  FUZZ_REQUIRE(game::SplitEquippedItems(written).size() == 6);
  const game::EquippedItems again = game::ReadEquippedItems(written);
  FUZZ_REQUIRE(again == items);
  FUZZ_REQUIRE(game::WriteEquippedItems(again) == written);
  return 0;
}
