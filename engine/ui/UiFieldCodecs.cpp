/*
 * Reads rectangles and sprites from JSON values. The sprite reader accepts three shapes (null,
 * string, object) and passes nested values to the texture, Rect and Vector4 readers. A problem is
 * reported through the context and ends the read at once, with the caller's value left as it was.
 */
#include "engine/ui/UiFieldCodecs.h"

#include "engine/render/RenderAssets.h"

namespace engine
{

bool FieldCodec<Rect>::Read(const nlohmann::json& value, Rect& out, FieldReadContext& ctx)
{
    Vector4 read;
    if (!FieldCodec<Vector4>::Read(value, read, ctx))
        return false;
    // The four numbers are taken in order, so [10, 20, 64, 32] is a 64 by 32 rectangle at (10,
    // 20).
    out = {read.x, read.y, read.z, read.w};
    return true;
}

namespace
{
bool ReadTexture(const nlohmann::json& value, Sprite& out, FieldReadContext& ctx)
{
    if (!value.is_string())
        return ctx.Expected("a texture's asset path", value);
    out.texture = RenderAssets::LoadTexture(value.get<std::string>());
    if (!out.texture)
        return ctx.Fail("no texture at \"" + value.get<std::string>() + "\"");
    return true;
}
} // namespace

bool FieldCodec<Sprite>::Read(const nlohmann::json& value, Sprite& out, FieldReadContext& ctx)
{
    if (value.is_null())
    {
        out = Sprite{};
        return true;
    }
    // Filled in here and moved to out at the end, so an object that fails at its second key does
    // not leave a half-read sprite behind.
    Sprite sprite;
    if (value.is_string())
    {
        if (!ReadTexture(value, sprite, ctx))
            return false;
        out = std::move(sprite);
        return true;
    }
    if (!value.is_object())
        return ctx.Expected(
            "null, a texture's asset path or {\"texture\": ..., \"rect\": ..., \"border\": ...}", value);
    for (const auto& [key, entry] : value.items())
    {
        if (key == "texture")
        {
            if (!ReadTexture(entry, sprite, ctx))
                return false;
        }
        else if (key == "rect")
        {
            if (!FieldCodec<Rect>::Read(entry, sprite.rect, ctx))
                return false;
        }
        else if (key == "border")
        {
            if (!FieldCodec<Vector4>::Read(entry, sprite.border, ctx))
                return false;
        }
        else
        {
            return ctx.Fail("unknown sprite key \"" + key + "\" (expected texture, rect, border)");
        }
    }
    out = std::move(sprite);
    return true;
}

} // namespace engine
