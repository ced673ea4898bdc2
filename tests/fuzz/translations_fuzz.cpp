// The translation dictionaries (Data/Translations/LANGUAGE): any document is either refused with
// one error naming the file, or read into a dictionary in which every text of the document is
// found by its key written in any case, and no two keys hide one another.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json_document.h"
#include "foundation/config_reader.h"
#include "fuzz_check.h"

namespace {

std::string WithCase(std::string s, int (*change)(int)) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(change(c));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto dictionary = game::ReadDictionary(text, "English.json", &error);
  if (!dictionary) {
    FUZZ_REQUIRE(error.rfind("English.json: ", 0) == 0 && error.size() > 14);
    return 0;
  }
  nlohmann::json doc;
  FUZZ_REQUIRE(engine::ParseJson(text, doc, &error) && doc.is_object());
  FUZZ_REQUIRE(dictionary->size() == doc.size());
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    for (const std::string& key :
         {it.key(), WithCase(it.key(), ::toupper), WithCase(it.key(), ::tolower)}) {
      auto found = dictionary->find(key);
      FUZZ_REQUIRE(found != dictionary->end() && found->second == it.value().get<std::string>());
    }
  }
  // The order of the keys is strict: each key sorts before the next and not after it.
  const game::IgnoreCaseLess less;
  const std::string* previous = nullptr;
  for (const auto& [key, value] : *dictionary) {
    FUZZ_REQUIRE(!less(key, key));
    if (previous) FUZZ_REQUIRE(less(*previous, key) && !less(key, *previous));
    previous = &key;
  }
  return 0;
}
