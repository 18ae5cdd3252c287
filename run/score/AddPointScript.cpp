/*
 * Animates one floating score text from state kept between frames: the elapsed time, and a scale
 * and an alpha with their velocities. Each Update advances the time, picks the targets of the
 * current phase, lets Ease move both values toward them and has Apply write the result to the
 * scene.
 */
#include "run/score/AddPointScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Smoothing.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextMesh.h"

namespace run
{

ENGINE_REGISTER_TYPE(AddPointScript, "run.AddPointScript")
{
    type.Field("VitesseMontee", &AddPointScript::VitesseMontee);
}

void AddPointScript::Awake()
{
    TextPoint = GetComponent<engine::TextMesh>();
}

void AddPointScript::Start()
{
    // The fade from 0.6 s leaves about 0.4 s before this, two fade smoothing times.
    engine::Runtime::Destroy(&GetGameObject(), kLifetime);
}

void AddPointScript::Update()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    Temps += deltaTime;
    // At 0.05 s the scale heads for 6, at 0.3 s back to 1, and from 0.6 s only the alpha target
    // changes, to 0.
    if (Temps < kSwellEnd)
        Ease(kSwellScale, 1, kAppearSmoothTime, deltaTime);
    else if (Temps < kFadeStart)
        Ease(kRestScale, 1, kAppearSmoothTime, deltaTime);
    else
        Ease(kRestScale, 0, kFadeSmoothTime, deltaTime);
    Apply(deltaTime);
}

void AddPointScript::Ease(float scaleTarget, float alphaTarget, float alphaSmoothTime, float deltaTime)
{
    // The velocities carry over between phases, so a change of target bends the motion instead of
    // restarting it.
    Transparency = engine::SmoothDamp(Transparency, alphaTarget, Velocity2, alphaSmoothTime, deltaTime);
    Scale = engine::SmoothDamp(Scale, scaleTarget, Velocity1, kScaleSmoothTime, deltaTime);
}

void AddPointScript::Apply(float deltaTime)
{
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale({Scale, Scale, Scale});
    if (engine::TextMesh* text = TextPoint.Get())
        text->SetColor(text->GetColor().WithAlpha(Transparency));
    // Scaled by the frame time: 5 units per second over 0.02 s is 0.1 units.
    transform.SetPosition(transform.GetPosition() + engine::Vector3::Up() * (VitesseMontee * deltaTime));
    if (const engine::Camera* camera = engine::Camera::Main())
        transform.SetEulerAngles(camera->GetTransform().GetEulerAngles());
}

} // namespace run
