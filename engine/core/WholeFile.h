#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// Files named by the user on the command line or by a setting (an input script, a report, a screenshot),
// read and written whole, outside the data and asset folders. Neither call throws.

// The file's bytes; nothing when the path is not a regular file or cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `bytes` as the whole file at `path`; false, with errno set, when opening, writing or closing fails
// (a full disk shows only when the file is closed).
bool WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace engine
