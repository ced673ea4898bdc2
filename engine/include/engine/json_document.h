#pragma once
// Reading the JSON documents the game takes from disk (data files, settings, dictionaries) so
// that no document, however odd, can abort the process: every reader failure becomes an error
// text, files are read up to a size limit, and nesting is limited before anything recursive
// (copying, merging, writing) touches the tree.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Larger than any document the game ships by far; a file beyond it is refused unread.
inline constexpr size_t kMaxDocumentBytes = 8u << 20;
// Deeper than any document the game ships; beyond it a document is refused.
inline constexpr int kMaxDocumentDepth = 64;

// The whole file, read up to `maxBytes`; nullopt with `error` ("PATH: problem") for a missing
// or unreadable file, a folder, or a file larger than the limit.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, size_t maxBytes,
                                        std::string* error);

// Parses `text` into `out`; false with `error` set to the problem (without a path) for any
// document the reader rejects, a number beyond the range of a double, or nesting deeper than
// kMaxDocumentDepth.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error);

// The reader's message without its bracketed "[json.exception.…]" code.
std::string JsonProblem(const std::exception& e);

// Reads and parses a file in one step; the error names the file.
bool ReadJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string* error);

}  // namespace engine
