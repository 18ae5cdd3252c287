/*
 * Reads JSON for the animation loaders and words their errors. A reader that fails returns false
 * and leaves its message and JSON path in the FieldReadContext, from which LoadError later builds
 * the full text.
 */
#include "engine/anim/AnimJson.h"

#include "engine/core/AssetSource.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

namespace engine::anim
{

void Report(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    else
        Log::Error("{}", message);
}

std::optional<nlohmann::json> ReadJsonAsset(std::string_view operation, std::string_view assetPath,
                                            std::string& error)
{
    std::optional<std::string> text = AssetSource::ReadText(assetPath);
    if (!text)
    {
        error = fmt::format("{} \"{}\": no such file", operation, assetPath);
        return std::nullopt;
    }
    std::string parseError;
    std::optional<nlohmann::json> json = ParseJsonText<nlohmann::json>(*text, parseError);
    if (!json)
        error = fmt::format("{} \"{}\": not valid JSON: {}", operation, assetPath, parseError);
    return json;
}

std::string LoadError(std::string_view operation, const FieldReadContext& ctx)
{
    // An empty path means the document's root and is shown as "/".
    return fmt::format("{} \"{}\" at {}: {}", operation, ctx.file, ctx.path.empty() ? "/" : ctx.path,
                       ctx.error);
}

bool CheckObject(const nlohmann::json& value, std::initializer_list<std::string_view> allowed,
                 FieldReadContext& ctx)
{
    if (!value.is_object())
        return ctx.Expected("an object", value);
    return fields::CheckKeys(value, allowed, ctx);
}

bool FindList(const nlohmann::json& object, std::string_view key, const nlohmann::json*& list,
              FieldReadContext& ctx)
{
    // Cleared first, so an absent key returns true with a null list, which callers must check
    // before use.
    list = nullptr;
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_array())
    {
        // The key stays on the path after the failure, so that the error names the list and not
        // the object around it.
        fields::PushPath(ctx, key);
        return ctx.Expected("a list", *it);
    }
    list = &*it;
    return true;
}

} // namespace engine::anim
