#pragma once

#include "engine/core/FieldCodecs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine
{

// Fields that hold a rectangle: [x, y, width, height].
template <> struct FieldCodec<Rect> : fields::CopiedByValue<Rect>
{
    static std::string TypeName() { return "Rect"; }
    static bool Read(const nlohmann::json& value, Rect& out, FieldReadContext& ctx);
};

// Fields that hold a sprite: null (none), a texture's asset path (the whole texture), or
//   {"texture": "sprites/Panel.png", "rect": [x, y, width, height], "border": [left, bottom, right, top]}
// with the rectangle and borders in texture pixels (both optional). Clones share the texture.
template <> struct FieldCodec<Sprite> : fields::CopiedByValue<Sprite>
{
    static std::string TypeName() { return "Sprite"; }
    static bool Read(const nlohmann::json& value, Sprite& out, FieldReadContext& ctx);
};

} // namespace engine
