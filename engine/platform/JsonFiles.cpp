/*
 * Converts between JSON text and documents, in memory and on disk. Parsing goes through one shared
 * template, so failures are logged in the same form whether the text came from a caller or a file.
 * ReadJson checks the file's size before loading its text, and WriteJson saves what DumpJson
 * produces.
 */
#include "engine/platform/JsonFiles.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <system_error>

namespace engine
{
namespace
{
constexpr int kPrettyIndent = 4;

// Shared by the ordered and the sorted document types; `operation` only labels the log line.
template <typename BasicJson>
std::optional<BasicJson> Parse(std::string_view operation, std::string_view text, std::string_view sourceName)
{
    std::string error;
    std::optional<BasicJson> document = ParseJsonText<BasicJson>(text, error);
    if (!document)
        Log::Error("{}: cannot parse \"{}\": {}", operation, sourceName, error);
    return document;
}

} // namespace

bool JsonFileWithinSize(std::string_view operation, const std::filesystem::path& path,
                        std::uintmax_t maxBytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The error has to be tested as well: on failure file_size returns the largest uintmax_t,
    // which would make a missing file look oversized. A file of exactly maxBytes passes.
    if (error || size <= maxBytes)
        return true;
    Log::Error("{}: \"{}\" is {} bytes, more than the {} bytes allowed for it; ignoring it", operation,
               path.string(), size, maxBytes);
    return false;
}

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view sourceName)
{
    return Parse<nlohmann::ordered_json>("ParseJson", text, sourceName);
}

std::optional<nlohmann::json> ParsePlainJson(std::string_view text, std::string_view sourceName)
{
    return Parse<nlohmann::json>("ParseJson", text, sourceName);
}

std::string DumpJson(const nlohmann::ordered_json& value, bool pretty)
{
    // The library's default handler throws on invalid UTF-8, which would make saving such a string
    // fail.
    constexpr auto kOnBadUtf8 = nlohmann::ordered_json::error_handler_t::replace;
    if (!pretty)
        return value.dump(-1, ' ', false, kOnBadUtf8);
    return value.dump(kPrettyIndent, ' ', false, kOnBadUtf8) + '\n';
}

std::optional<nlohmann::ordered_json> ReadJson(FileRoot root, std::string_view relativePath,
                                               std::uintmax_t maxBytes)
{
    std::optional<std::filesystem::path> path = Files::AbsolutePath(root, relativePath);
    // Messages show the absolute path when there is one, else the path as the caller gave it.
    const std::string name = path ? path->string() : std::string(relativePath);
    // Without an absolute path there is nothing to measure, so the size check is skipped and
    // ReadText decides the outcome.
    if (path && !JsonFileWithinSize("ReadJson", *path, maxBytes))
        return std::nullopt;
    std::optional<std::string> text = Files::ReadText(root, relativePath);
    if (!text)
        return std::nullopt;
    return Parse<nlohmann::ordered_json>("ReadJson", *text, name);
}

bool WriteJson(std::string_view relativePath, const nlohmann::ordered_json& value, bool pretty)
{
    return Files::WriteText(FileRoot::Data, relativePath, DumpJson(value, pretty));
}

} // namespace engine
