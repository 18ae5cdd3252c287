#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class RawImage;
}

namespace screens
{

// Scrolls a raw image's texture to the right: each frame its texture rectangle moves by the physics step
// times m_ScrollSpeed, so every frame moves by the same amount whatever the frame rate.
class TextureAutoScroller : public engine::Component
{
    ENGINE_TYPE(TextureAutoScroller, engine::Component)
public:
    engine::Handle<engine::RawImage> m_Image; // found at creation; nothing scrolls without one
    float m_ScrollSpeed = 0;                  // texture widths per second of physics step

protected:
    void Awake() override;
    void Update() override;
};

} // namespace screens
