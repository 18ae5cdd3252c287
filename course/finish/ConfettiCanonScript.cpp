/*
 * Fire only raises a flag; Update, while the flag is up, adds frame time to Timer until it reaches
 * Delay, then resets both and calls InstantFire. InstantFire is public and touches neither, so
 * calling it directly leaves a pending request running.
 */
#include "course/finish/ConfettiCanonScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/kit/VibrationsScript.h"

namespace course
{

ENGINE_REGISTER_TYPE(ConfettiCanonScript, "course.ConfettiCanonScript")
{
    type.Field("Delay", &ConfettiCanonScript::Delay);
}

namespace
{

constexpr float kHapticWait = 0.1f;

} // namespace

void ConfettiCanonScript::Fire()
{
    FireRequested = true;
}

void ConfettiCanonScript::Update()
{
    if (!FireRequested)
        return;
    Timer += static_cast<float>(engine::Time::DeltaTime());
    // A Delay of 0 passes this test in the first Update after the request.
    if (Timer < Delay)
        return;
    Timer = 0;
    FireRequested = false;
    InstantFire();
}

void ConfettiCanonScript::InstantFire()
{
    for (engine::ParticleSystem* particles :
         GetGameObject().GetComponentsInChildren<engine::ParticleSystem>())
        particles->Play();
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(foundation::HapticTypes::MediumImpact, kHapticWait);
}

} // namespace course
