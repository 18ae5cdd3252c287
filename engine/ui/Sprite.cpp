/*
 * Derives a sprite's pixel size and texture coordinates from its region, falling back to the whole
 * texture when the region has no area.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture.h"

namespace engine
{

Vector2 Sprite::PixelSize() const
{
    if (!texture)
        return Vector2::Zero();
    if (rect.width <= 0 || rect.height <= 0)
        return {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return rect.Size();
}

Rect Sprite::UvRect() const
{
    if (!texture || rect.width <= 0 || rect.height <= 0 || texture->Width() <= 0 || texture->Height() <= 0)
        return {0, 0, 1, 1};
    const auto width = static_cast<float>(texture->Width());
    const auto height = static_cast<float>(texture->Height());
    // In a 256 by 128 texture, x 64 becomes 0.25 and y 64 becomes 0.5.
    return {rect.x / width, rect.y / height, rect.width / width, rect.height / height};
}

} // namespace engine
