#pragma once

namespace engine
{
class RectTransform;
}

namespace TavrinPackages::Tech
{

class RectTransformExtended
{
public:
    // Makes the rectangle fill its anchors exactly: offsets, local position, anchored position and size delta
    // to zero, pivot to the centre, no rotation.
    static void Reset(engine::RectTransform& rect);
};

} // namespace TavrinPackages::Tech
