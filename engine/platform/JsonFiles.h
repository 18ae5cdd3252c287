#pragma once

#include "engine/platform/Files.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// JSON documents keep their keys in file order (nlohmann::ordered_json), so a file read and written back
// reads the same way, and written files follow the order the code built them in.

// Parses a document; on a syntax error logs one error naming `sourceName` and the parser's message, and gives
// nullopt.
std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view sourceName);

// The document as text: pretty with four-space indents and a final line break, or compact on one line.
// Strings that are not valid UTF-8 are written with replacement characters rather than failing.
std::string DumpJson(const nlohmann::ordered_json& value, bool pretty = true);

// Reads and parses a file under the root. Nullopt when it is absent (silently), unreadable or not JSON (one
// logged error with the file and the reason).
std::optional<nlohmann::ordered_json> ReadJson(FileRoot root, std::string_view relativePath);

// Writes a file under the data folder atomically (see Files::WriteText); false (logged) on failure.
bool WriteJson(std::string_view relativePath, const nlohmann::ordered_json& value, bool pretty = true);

} // namespace engine
