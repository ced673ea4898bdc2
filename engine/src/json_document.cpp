/*
 * Loads text and JSON files with a cap on size and on nesting depth, and reports problems as
 * messages instead of letting parser exceptions out. ReadJsonFile chains the file reader and the
 * parser, and puts the path in front of either one's message.
 */
#include "engine/json_document.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Thrown out of the parser callback to stop parsing; returning false there would only drop the
// value and carry on.
struct TooDeep {};
}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, size_t maxBytes,
                                        std::string* error) {
  auto fail = [&](const std::string& problem) -> std::optional<std::string> {
    if (error) *error = path.string() + ": " + problem;
    return std::nullopt;
  };
  std::error_code ec;
  // Opening a folder as a stream can succeed on Linux and fail only on reading, so it is caught
  // here with a clearer message.
  if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be opened");
  // Read in pieces so that an endless source (a device, a pipe) stops at the limit.
  std::string text;
  char buffer[64 * 1024];
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > maxBytes)
      return fail("is larger than " + std::to_string(maxBytes / 1024) + " KB");
  }
  // Reaching the end of the file also sets the fail bit, so only bad() tells a real read error.
  if (in.bad()) return fail("read error");
  return text;
}

std::string JsonProblem(const std::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception.", 0) == 0) {
    size_t end = what.find("] ");
    if (end != std::string::npos) what.erase(0, end + 2);
  }
  return what;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error) {
  using nlohmann::json;
  auto limitDepth = [](int depth, json::parse_event_t event, json&) {
    // The outermost object or array has depth 0, so exactly kMaxDocumentDepth levels are accepted.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxDocumentDepth)
      throw TooDeep{};
    return true;
  };
  try {
    out = json::parse(text.begin(), text.end(), limitDepth);
    return true;
  } catch (const TooDeep&) {
    if (error) *error = "nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels";
  } catch (const json::exception& e) {
    if (error) *error = JsonProblem(e);
  }
  out = json();
  return false;
}

bool ReadJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string* error) {
  auto text = ReadTextFile(path, kMaxDocumentBytes, error);
  if (!text) return false;
  std::string problem;
  if (ParseJson(*text, out, &problem)) return true;
  if (error) *error = path.string() + ": " + problem;
  return false;
}

}  // namespace engine
