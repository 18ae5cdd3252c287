#pragma once

#include "engine/core/Component.h"

namespace course
{

// A confetti canon: Fire asks for a shot `Delay` seconds later (asking again meanwhile changes nothing);
// the shot plays every particle system under the canon with a medium haptic pulse.
class ConfettiCanonScript : public engine::Component
{
    ENGINE_TYPE(ConfettiCanonScript, engine::Component)
public:
    float Delay = 0;
    float Timer = 0;
    bool FireRequested = false;

    void Fire();
    void InstantFire();

protected:
    void Update() override;
};

} // namespace course
