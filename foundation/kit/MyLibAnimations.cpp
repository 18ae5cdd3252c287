/*
 * Starts and stops the animations by adding components to the target's game object, or reusing the
 * ones there. Moves and rotations are first converted to the parent's space, then handed to a new
 * timed component; relative ones start from the target of the latest unfinished component, which
 * is why they can be chained. Pulses, spins and pointer probes are instead looked up and reused.
 * Parameters are written after the component is added, replacing whatever its Awake set.
 */
#include "foundation/kit/ChangeCameraColorComponent.h"
#include "foundation/kit/ChangeImageColorComponent.h"
#include "foundation/kit/ChangeMeshColorComponent.h"
#include "foundation/kit/ChangeSizeComponent.h"
#include "foundation/kit/ChangeSpriteRendererColorComponent.h"
#include "foundation/kit/ChangeTextColorComponent.h"
#include "foundation/kit/ConstantRotationComponent.h"
#include "foundation/kit/MoveObjectComponent.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/PressedClickedComponent.h"
#include "foundation/kit/RotateObjectComponent.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "foundation/kit/StartSizeOscillationsComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace foundation
{

namespace
{

// A point given in `referentiel`'s space (world when null), in the space of `object`'s parent.
engine::Vector3 PointInParentSpace(const engine::Transform& object, const engine::Transform* referentiel,
                                   const engine::Vector3& point)
{
    // World space is the meeting point: out of the reference space first, then into the parent's,
    // either step being skipped when its transform is null.
    const engine::Vector3 world = referentiel ? referentiel->TransformPoint(point) : point;
    const engine::Transform* parent = object.GetParent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

// Euler angles given in `referentiel`'s space, as local Euler angles under `object`'s parent.
engine::Vector3 AnglesInParentSpace(const engine::Transform& object, const engine::Transform* referentiel,
                                    const engine::Vector3& angles)
{
    engine::Quaternion world = engine::Quaternion::Euler(angles);
    // The reference rotation goes on the left, so the given angles are applied within its frame.
    if (referentiel)
        world = referentiel->GetRotation() * world;
    const engine::Transform* parent = object.GetParent();
    // Multiplying by the parent's inverse on the left removes its rotation, leaving what the
    // object must hold locally.
    return (parent ? engine::Quaternion::Inverse(parent->GetRotation()) * world : world).EulerAngles();
}

// The component of type T added last to the object that has not yet finished, or null.
template <typename T> T* LastAdded(const engine::Transform& object)
{
    std::vector<T*> found = object.GetGameObject().GetComponents<T>();
    // Walks from the back to meet the latest component first. Those marked for destruction can
    // still be listed, and their targets must not serve as a base for new moves.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (!(*it)->IsMarkedForDestroy())
            return *it;
    return nullptr;
}

// Adds a new component on every call, even when one of the same type is running. The caller sets
// the target itself on the returned component.
template <typename T> T* AddTimed(engine::GameObject& object, float smoothTime, float delay)
{
    T* component = object.AddComponent<T>();
    component->SmoothTime = smoothTime;
    component->Delay = delay;
    return component;
}

// The member pointer does two jobs: T is deduced from it, which selects the component to add, and
// it names the handle that receives the target. A new colour component therefore needs only a
// NewColor and a handle of its own to be used here.
template <typename T, typename Target>
void AddColor(Target& target, engine::Handle<Target> T::*slot, const engine::Color& newColor,
              float smoothTime, float delay)
{
    T* component = AddTimed<T>(target.GetGameObject(), smoothTime, delay);
    component->*slot = &target;
    component->NewColor = newColor;
}

engine::Color WithAlpha(engine::Color color, float alpha)
{
    color.a = alpha;
    return color;
}

// Follows the same rule as ChangeMeshColorComponent::ReadColor, so a transparency change keeps the
// red, green and blue that the animation will start from. The two should change together.
engine::Color FirstMaterialColor(const engine::MeshRenderer& renderer)
{
    const auto& materials = renderer.GetSharedMaterials();
    return !materials.empty() && materials.front() ? materials.front()->GetColor() : engine::Color::White();
}

} // namespace

void MyLib::MoveObject(engine::Transform& object, const engine::Vector3& destination,
                       const engine::Transform* referentiel, float smoothTime, float delay)
{
    // Converted once, at the call: if the reference or the parent moves later, Destination is not
    // recomputed.
    const engine::Vector3 local = PointInParentSpace(object, referentiel, destination);
    AddTimed<MoveObjectComponent>(object.GetGameObject(), smoothTime, delay)->Destination = local;
}

void MyLib::MoveObjectFrom(engine::Transform& object, const engine::Vector3& translation,
                           const engine::Transform* referentiel, float smoothTime, float delay)
{
    // Subtracting the converted origin cancels the offsets between the spaces and leaves a pure
    // displacement. With no parent and an unrotated, unscaled reference at (5, 0, 0), a
    // translation of (1, 0, 0) gives (6, 0, 0) - (5, 0, 0) = (1, 0, 0).
    const engine::Vector3 step = PointInParentSpace(object, referentiel, translation) -
                                 PointInParentSpace(object, referentiel, engine::Vector3::Zero());
    // Has to be looked up before AddTimed, or the new component would be found as its own
    // predecessor.
    const MoveObjectComponent* previous = LastAdded<MoveObjectComponent>(object);
    // From x = 0, two calls in a row with a step of 1 get the destinations 1 and 2, even though
    // the object has not moved yet.
    const engine::Vector3 base = previous ? previous->Destination : object.GetLocalPosition();
    AddTimed<MoveObjectComponent>(object.GetGameObject(), smoothTime, delay)->Destination = base + step;
}

void MyLib::RotateObjet(engine::Transform& object, const engine::Vector3& orientation,
                        const engine::Transform* referentiel, float smoothTime, float delay)
{
    // Like a move's destination, the orientation is fixed at the call and does not follow later
    // turns of the reference or the parent.
    const engine::Vector3 local = AnglesInParentSpace(object, referentiel, orientation);
    AddTimed<RotateObjectComponent>(object.GetGameObject(), smoothTime, delay)->Orientation = local;
}

void MyLib::RotateObjetFrom(engine::Transform& object, const engine::Vector3& rotation,
                            const engine::Transform* referentiel, float smoothTime, float delay)
{
    const engine::Vector3 turn = AnglesInParentSpace(object, referentiel, rotation) -
                                 AnglesInParentSpace(object, referentiel, engine::Vector3::Zero());
    // Searched before the new component is added, for the same reason as in MoveObjectFrom.
    const RotateObjectComponent* previous = LastAdded<RotateObjectComponent>(object);
    const engine::Vector3 base = previous ? previous->Orientation : object.GetLocalEulerAngles();
    AddTimed<RotateObjectComponent>(object.GetGameObject(), smoothTime, delay)->Orientation = base + turn;
}

void MyLib::ScaleObject(engine::Transform& object, const engine::Vector3& newScale, float smoothTime,
                        float delay)
{
    AddTimed<ScaleObjectComponent>(object.GetGameObject(), smoothTime, delay)->NewScale = newScale;
}

void MyLib::ChangeSize(engine::RectTransform& object, const engine::Vector2& newSize, float smoothTime,
                       float delay)
{
    auto* component = AddTimed<ChangeSizeComponent>(object.GetGameObject(), smoothTime, delay);
    component->RectT = &object;
    component->NewSize = newSize;
}

void MyLib::ChangeColor(engine::UiImage& object, const engine::Color& newColor, float smoothTime, float delay)
{
    AddColor(object, &ChangeImageColorComponent::ImageComponent, newColor, smoothTime, delay);
}

void MyLib::ChangeColor(engine::Text& object, const engine::Color& newColor, float smoothTime, float delay)
{
    AddColor(object, &ChangeTextColorComponent::TextComponent, newColor, smoothTime, delay);
}

void MyLib::ChangeColor(engine::MeshRenderer& object, const engine::Color& newColor, float smoothTime,
                        float delay)
{
    AddColor(object, &ChangeMeshColorComponent::MeshRendererComponent, newColor, smoothTime, delay);
}

void MyLib::ChangeColor(engine::SpriteRenderer& object, const engine::Color& newColor, float smoothTime,
                        float delay)
{
    AddColor(object, &ChangeSpriteRendererColorComponent::SpriteRendererComponent, newColor, smoothTime,
             delay);
}

void MyLib::ChangeColor(engine::Camera& object, const engine::Color& newColor, float smoothTime, float delay,
                        bool changeFog)
{
    // Set up by hand because AddColor returns nothing, and ChangeFog has to be set on the
    // component as well.
    auto* component = AddTimed<ChangeCameraColorComponent>(object.GetGameObject(), smoothTime, delay);
    component->CameraComponent = &object;
    component->NewColor = newColor;
    component->ChangeFog = changeFog;
}

void MyLib::ChangeTransparency(engine::UiImage& object, float transparency, float smoothTime, float delay)
{
    // The current red, green and blue are captured now and become part of the target, so the
    // animation eases all four channels, not alpha alone.
    ChangeColor(object, WithAlpha(object.GetColor(), transparency), smoothTime, delay);
}

void MyLib::ChangeTransparency(engine::Text& object, float transparency, float smoothTime, float delay)
{
    ChangeColor(object, WithAlpha(object.GetColor(), transparency), smoothTime, delay);
}

void MyLib::ChangeTransparency(engine::MeshRenderer& object, float transparency, float smoothTime,
                               float delay)
{
    // A renderer has one colour per material, so the first one stands for all: its red, green and
    // blue are then written to every material.
    ChangeColor(object, WithAlpha(FirstMaterialColor(object), transparency), smoothTime, delay);
}

void MyLib::ChangeTransparency(engine::SpriteRenderer& object, float transparency, float smoothTime,
                               float delay)
{
    ChangeColor(object, WithAlpha(object.GetColor(), transparency), smoothTime, delay);
}

void MyLib::StartSizeOscillations(engine::Transform& object, float frequence, float amplitude,
                                  float dephasageDegres)
{
    engine::GameObject& gameObject = object.GetGameObject();
    auto* pulse = gameObject.GetComponent<StartSizeOscillationsComponent>();
    // Only a missing pulse is created; the three settings below are replaced in either case.
    if (!pulse)
        pulse = gameObject.AddComponent<StartSizeOscillationsComponent>();
    pulse->Frequence = frequence;
    pulse->Amplitude = amplitude;
    pulse->DephasageDegres = dephasageDegres;
}

void MyLib::StopSizeOscillations(engine::Transform& object)
{
    auto* pulse = object.GetGameObject().GetComponent<StartSizeOscillationsComponent>();
    // A pulse already stopped may still be found until it is really destroyed; without this test a
    // second stop would add another scale animation.
    if (!pulse || pulse->IsMarkedForDestroy())
        return;
    // A quarter of the pulse's period: at 2 oscillations per second this is 0.125 s. The test also
    // avoids dividing by zero.
    const float smoothTime =
        pulse->Frequence > 0.0f ? 1.0f / (4.0f * pulse->Frequence) : kStopPulseSmoothTimeWithoutFrequency;
    // The initial scale is taken from the pulse before it is destroyed, and the easing runs in a
    // component of its own, so it outlives the pulse.
    ScaleObject(object, pulse->InitScale, smoothTime, 0.0f);
    engine::Runtime::Destroy(pulse);
}

void MyLib::StartConstantRotation(engine::Transform& object, const engine::Vector3& speed)
{
    engine::GameObject& gameObject = object.GetGameObject();
    auto* spin = gameObject.GetComponent<ConstantRotationComponent>();
    // Reusing the spin means a second call replaces the speed; two components would add their
    // speeds together.
    if (!spin)
        spin = gameObject.AddComponent<ConstantRotationComponent>();
    spin->Speed = speed;
}

void MyLib::StopConstantRotation(engine::Transform& object)
{
    // Does nothing when the object has no spin. The angles reached are kept, since nothing here
    // restores the earlier ones.
    if (auto* spin = object.GetGameObject().GetComponent<ConstantRotationComponent>())
        engine::Runtime::Destroy(spin);
}

} // namespace foundation

namespace foundation
{

namespace
{

// IsPressed and IsClicked share one probe per object, so whichever is called first adds it and the
// other reuses it.
PressedClickedComponent& ProbeOf(engine::Transform& object)
{
    engine::GameObject& gameObject = object.GetGameObject();
    auto* probe = gameObject.GetComponent<PressedClickedComponent>();
    return probe ? *probe : *gameObject.AddComponent<PressedClickedComponent>();
}

} // namespace

bool MyLib::IsPressed(engine::Transform& object)
{
    return ProbeOf(object).ispressed;
}

bool MyLib::IsClicked(engine::Transform& object)
{
    // Only reads the flag and does not reset it, so several callers can ask in the same frame.
    return ProbeOf(object).isclick;
}

} // namespace foundation
