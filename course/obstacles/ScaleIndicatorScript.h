#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class Transform;
}

namespace course
{

// A scale's needle: it turns about its own x axis by `Factor` degrees per unit its height above `Reference`
// changes. The height is written to the log at the lowest level (info, printed only with --log-level info).
class ScaleIndicatorScript : public engine::Component
{
    ENGINE_TYPE(ScaleIndicatorScript, engine::Component)
public:
    engine::Handle<engine::Transform> Reference; // without it, the height is the needle's world y
    float Factor = 0;                            // degrees per unit of height
    float PreviousPosY = 0;                      // the height at the last frame

    // The needle's world y minus the reference's.
    float Height() const;

protected:
    void Awake() override;
    void Update() override;
};

} // namespace course
