#include "engine/platform/JsonFiles.h"

#include "engine/core/Log.h"

namespace engine
{
namespace
{
constexpr int kPrettyIndent = 4;

std::optional<nlohmann::ordered_json> Parse(std::string_view operation, std::string_view text,
                                            std::string_view sourceName)
{
    try
    {
        return nlohmann::ordered_json::parse(text);
    }
    catch (const nlohmann::ordered_json::exception& error)
    {
        Log::Error("{}: cannot parse \"{}\": {}", operation, sourceName, error.what());
        return std::nullopt;
    }
}
} // namespace

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view sourceName)
{
    return Parse("ParseJson", text, sourceName);
}

std::string DumpJson(const nlohmann::ordered_json& value, bool pretty)
{
    constexpr auto kOnBadUtf8 = nlohmann::ordered_json::error_handler_t::replace;
    if (!pretty)
        return value.dump(-1, ' ', false, kOnBadUtf8);
    return value.dump(kPrettyIndent, ' ', false, kOnBadUtf8) + '\n';
}

std::optional<nlohmann::ordered_json> ReadJson(FileRoot root, std::string_view relativePath)
{
    std::optional<std::string> text = Files::ReadText(root, relativePath);
    if (!text)
        return std::nullopt;
    std::optional<std::filesystem::path> path = Files::AbsolutePath(root, relativePath);
    return Parse("ReadJson", *text, path ? path->string() : std::string(relativePath));
}

bool WriteJson(std::string_view relativePath, const nlohmann::ordered_json& value, bool pretty)
{
    return Files::WriteText(FileRoot::Data, relativePath, DumpJson(value, pretty));
}

} // namespace engine
