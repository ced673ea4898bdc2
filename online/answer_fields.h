#pragma once
// Members of the server's JSON answers, read strictly: the answers come from outside the game.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

// An int member: absent or null reads as 0; a whole number within the int range is taken;
// anything else fails with `why` naming the key.
bool ReadIntField(const nlohmann::json& object, const char* key, int& out, std::string* why);
// A text member: absent or null reads as empty; a string is taken, and with `wholeNumbersAsText`
// a whole number is taken as its decimal text; anything else fails. Texts longer than
// `maxBytes` are cut at a character boundary.
bool ReadTextField(const nlohmann::json& object, const char* key, std::string& out,
                   std::string* why, bool wholeNumbersAsText = false, size_t maxBytes = 4096);

}  // namespace game
