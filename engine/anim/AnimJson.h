#pragma once

// Helpers shared by the clip and controller loaders (private to engine/anim).

#include "engine/core/FieldCodecs.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::anim
{

// Gives `message` to the caller through `error` when given, else logs it.
void Report(std::string* error, const std::string& message);

// The parsed JSON of an asset file; nullopt with `error` "<operation> "<file>": ..." when missing or not
// JSON.
std::optional<nlohmann::json> ReadJsonAsset(std::string_view operation, std::string_view assetPath,
                                            std::string& error);

// "<operation> "<file>" at <path>: <message>", from a reader's context.
std::string LoadError(std::string_view operation, const FieldReadContext& ctx);

// Reads an optional key of `object` with the field codec of T; a missing key leaves `out` as it is.
template <typename T>
bool ReadOptional(const nlohmann::json& object, std::string_view key, T& out, FieldReadContext& ctx)
{
    auto it = object.find(key);
    if (it == object.end())
        return true;
    return fields::ReadNested(*it, out, ctx, key);
}

// Reads a required key; a missing key fails with ctx.path at the object.
template <typename T>
bool ReadRequired(const nlohmann::json& object, std::string_view key, T& out, FieldReadContext& ctx)
{
    if (object.find(key) == object.end())
        return ctx.Fail("missing required key \"" + std::string(key) + "\"");
    return ReadOptional(object, key, out, ctx);
}

// Fails unless `value` is a JSON object with only the `allowed` keys (comments aside).
bool CheckObject(const nlohmann::json& value, std::initializer_list<std::string_view> allowed,
                 FieldReadContext& ctx);

// Fails unless `object[key]`, when present, is a list; `list` points at it (nullptr when absent).
bool FindList(const nlohmann::json& object, std::string_view key, const nlohmann::json*& list,
              FieldReadContext& ctx);

// Runs `parse(element)` on each element of the optional list `object[key]`, with ctx.path at the element;
// stops at the first element it returns false for.
template <typename Parse>
bool ForEachElement(const nlohmann::json& object, std::string_view key, FieldReadContext& ctx, Parse parse)
{
    const nlohmann::json* list = nullptr;
    if (!FindList(object, key, list, ctx))
        return false;
    if (!list)
        return true;
    const std::size_t length = fields::PushPath(ctx, key);
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::size_t elementLength = fields::PushPath(ctx, std::to_string(i));
        if (!parse((*list)[i]))
            return false;
        ctx.path.resize(elementLength);
    }
    ctx.path.resize(length);
    return true;
}

// The asset at `assetPath` parsed by T::Parse, from `cache` when loaded before. On failure returns nullptr
// and reports the message (see Report).
template <typename T, typename Cache>
std::shared_ptr<const T> LoadCached(Cache& cache, std::string_view operation, std::string_view assetPath,
                                    std::string* error)
{
    if (auto it = cache.find(assetPath); it != cache.end())
        return it->second;
    std::string message;
    std::shared_ptr<const T> loaded;
    if (std::optional<nlohmann::json> json = ReadJsonAsset(operation, assetPath, message))
        loaded = T::Parse(*json, std::string(assetPath), message);
    if (!loaded)
    {
        Report(error, message);
        return nullptr;
    }
    cache.emplace(std::string(assetPath), loaded);
    return loaded;
}

} // namespace engine::anim
