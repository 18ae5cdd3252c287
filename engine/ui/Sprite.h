#pragma once

#include "engine/math/Vector4.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace engine
{

class Texture;

// A region of a texture to draw in a UI image, with optional borders for nine-slice drawing.
struct Sprite
{
    std::shared_ptr<Texture> texture = nullptr; // may be null: the image draws its plain colour
    Rect rect = {};      // pixels of the texture, from its bottom-left; zero size = the whole texture
    Vector4 border = {}; // pixels kept unscaled when sliced: left (x), bottom (y), right (z), top (w)

    // The region in texture coordinates (0..1); the unit square without a texture or with a zero-size rect.
    Rect UvRect() const;
    // The region's size in pixels (the texture's size for a zero-size rect; 0 without a texture).
    Vector2 PixelSize() const;
};

} // namespace engine
