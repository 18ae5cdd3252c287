/*
 * Breaks once, with no trigger or payment involved: the model is swapped, the collider disabled,
 * and the event raised whatever the breaker. When InheritsSpeed is set, Update keeps measuring the
 * target's own movement, and ShowBrokenModel passes the last value to the pieces.
 */
#include "course/obstacles/Target.h"

#include "course/obstacles/BrokenModel.h"
#include "course/obstacles/ObstacleReactions.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "run/breaking/Breaker.h"

namespace course
{

ENGINE_REGISTER_TYPE(Target, "course.Target")
{
    type.Field("TargetUnbroken", &Target::TargetUnbroken)
        .Field("TargetBroken", &Target::TargetBroken)
        .Field("TargetExplosionRef", &Target::TargetExplosionRef)
        .Field("InheritsSpeed", &Target::InheritsSpeed)
        .Implements<run::IBreakable>();
}

void Target::Awake()
{
    PreviousPosition = GetTransform().GetPosition();
    SetResistance(0);
}

void Target::Update()
{
    const double delta = engine::Time::DeltaTime();
    // A zero-length frame keeps the previous speed and avoids a division by zero.
    if (!InheritsSpeed || delta <= 0)
        return;
    const engine::Vector3 position = GetTransform().GetPosition();
    // Moving 0.3 units in 0.02 s gives 15 units/s.
    InheritedSpeed = (position - PreviousPosition) / static_cast<float>(delta);
    PreviousPosition = position;
}

void Target::Break(run::Breaker& breaker)
{
    if (Broken)
        return;
    // Raised before anything else, so a Break called again from an OnBreak listener returns at
    // once.
    Broken = true;
    ShowBrokenModel();
    if (engine::Collider* collider = GetComponent<engine::Collider>())
        collider->SetEnabled(false);
    ObstacleReactions::BreakHaptic();
    ObstacleReactions::BreakEffect(GetTransform(), TargetExplosionRef);
    run::Breaker::OnBreak.Raise(breaker, *this);
    ObstacleReactions::BreakSound(GetTransform().GetPosition());
}

void Target::ShowBrokenModel()
{
    BrokenModel::ShowBroken(TargetUnbroken, TargetBroken);
    engine::GameObject* broken = TargetBroken.Get();
    if (!broken)
        return;
    // Done with or without inherited speed, so that the pieces stop following the target's
    // transform.
    broken->GetTransform().SetParent(GetTransform().GetParent(), true);
    if (!InheritsSpeed)
        return;
    // Added on top of whatever velocity the piece has, as a direct change that ignores its mass.
    for (engine::Rigidbody* piece : broken->GetComponentsInChildren<engine::Rigidbody>())
        piece->AddForce(InheritedSpeed, engine::ForceMode::VelocityChange);
}

} // namespace course
