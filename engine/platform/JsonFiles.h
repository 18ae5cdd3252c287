#pragma once

#include "engine/core/JsonText.h"
#include "engine/platform/Files.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// JSON documents keep their keys in file order (nlohmann::ordered_json), so a file read and written back
// reads the same way, and written files follow the order the code built them in.

// Upper bounds on the size of JSON files read, by kind. A larger file is refused with one logged error naming
// it, as if it were unreadable.
// Assets shipped with the game (scenes, animations, tables): the largest is well under 1 MiB.
inline constexpr std::uintmax_t kMaxAssetJsonBytes = 16u << 20;
// Settings and remote configuration (services.json, the remote configuration file).
inline constexpr std::uintmax_t kMaxConfigJsonBytes = 4u << 20;
// Small records the game writes itself (preferences, analytics storage, saved tables).
inline constexpr std::uintmax_t kMaxRecordJsonBytes = 4u << 20;

// Parses a document; on a syntax error or a document nested too deeply logs one error naming `sourceName` and
// the reason, and gives nullopt.
std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view sourceName);
// The same for code that keeps documents in nlohmann::json (keys sorted).
std::optional<nlohmann::json> ParsePlainJson(std::string_view text, std::string_view sourceName);

// Whether the file at `path` is at most maxBytes long (or cannot be measured, left to the read to report);
// otherwise logs one error naming `operation` and the file.
bool JsonFileWithinSize(std::string_view operation, const std::filesystem::path& path,
                        std::uintmax_t maxBytes);

// The document as text: pretty with four-space indents and a final line break, or compact on one line.
// Strings that are not valid UTF-8 are written with replacement characters rather than failing.
std::string DumpJson(const nlohmann::ordered_json& value, bool pretty = true);

// Reads and parses a file under the root. Nullopt when it is absent (silently), unreadable, larger than
// maxBytes or not JSON (one logged error with the file and the reason).
std::optional<nlohmann::ordered_json> ReadJson(FileRoot root, std::string_view relativePath,
                                               std::uintmax_t maxBytes = kMaxAssetJsonBytes);

// Writes a file under the data folder atomically (see Files::WriteText); false (logged) on failure.
bool WriteJson(std::string_view relativePath, const nlohmann::ordered_json& value, bool pretty = true);

} // namespace engine
