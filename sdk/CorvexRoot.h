#pragma once

#include "engine/core/Component.h"

namespace sdk
{

// The SDK's root scene object, named "Corvex", kept across scene loads. Its creation starts the SDK once per
// process: the stand-ins read their settings, the launch is counted and logged, and init finishes after the
// settings' delay (or never). A second root (a "Preload" scene loaded again) destroys its own object at once
// and starts nothing.
class CorvexRoot final : public engine::Component
{
    ENGINE_TYPE(CorvexRoot, engine::Component)
public:
    static constexpr const char* kObjectName = "Corvex";

    // A new root object in the active scene (for tests, and boots whose scenes do not hold one).
    static CorvexRoot& Create();

protected:
    void Awake() override;

private:
    engine::Routine FinishInitAfter(double seconds);
};

} // namespace sdk
