/*
 * Turns a trigger contact or a direct call into a single press, both through the guard in
 * PushButton. The pushed flag is never reset, so a button serves once. The effect and the gate are
 * each optional, and the button sinks without them.
 */
#include "course/obstacles/ButtonDoorScript.h"

#include "course/obstacles/GateScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "foundation/kit/MyLib.h"

namespace course
{

ENGINE_REGISTER_TYPE(ButtonDoorScript, "course.ButtonDoorScript")
{
    type.Implements<engine::CollisionListener>()
        .Field("Gate", &ButtonDoorScript::Gate)
        .Field("ExplosionRef", &ButtonDoorScript::ExplosionRef)
        .Method("PushButton", &ButtonDoorScript::PushButton);
}

namespace
{

constexpr float kPushDepth = 0.75f; // along the parent's down axis
constexpr float kPushTime = 0.1f;
constexpr double kEffectLifetime = 2; // as the obstacles' break effects: nothing else frees the copy

} // namespace

void ButtonDoorScript::OnTriggerEnter(engine::Collider&)
{
    PushButton();
}

void ButtonDoorScript::PushButton()
{
    // Without this guard each further collider entering the trigger would start another move,
    // another effect and another push on the doors.
    if (m_Pushed)
        return;
    m_Pushed = true;
    engine::Transform& transform = GetTransform();
    foundation::MyLib::MoveObjectFrom(transform, engine::Vector3::Down() * kPushDepth, transform.GetParent(),
                                      kPushTime, 0);
    if (engine::GameObject* effect = ExplosionRef.Instantiate())
    {
        // The copy takes the button's pose but is not attached to it here.
        effect->GetTransform().SetPositionAndRotation(transform.GetPosition(), transform.GetRotation());
        engine::Runtime::Destroy(effect, kEffectLifetime);
    }
    if (GateScript* gate = Gate.Get())
        gate->Open();
}

} // namespace course
