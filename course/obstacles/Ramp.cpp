/*
 * Breaks once into pieces gathered at creation, with the disabled trigger as the guard against a
 * second payment.
 */
#include "course/obstacles/Ramp.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "run/chisel/ChiselScript.h"

namespace course
{

ENGINE_REGISTER_TYPE(Ramp, "course.Ramp")
{
    type.Field("m_RampToDestroy", &Ramp::m_RampToDestroy)
        .Field("m_Trigger", &Ramp::m_Trigger)
        .Field("m_RampBroken", &Ramp::m_RampBroken)
        .Implements<run::IBreakable>();
}

namespace
{

constexpr int kResistance = 100;

} // namespace

void Ramp::Awake()
{
    PathObjectScript::Awake();
    m_RigidbodiesBroken = BrokenModel::BodiesOf(m_RampBroken.Get());
    SetResistance(kResistance);
}

void Ramp::Break(run::Breaker&)
{
    // Must stay ahead of PayCoins: a false result means there was no trigger left to disable, and
    // nothing may be paid.
    if (!BrokenModel::DisableTrigger(m_Trigger))
        return;
    BrokenModel::PayCoins(GetTransform());
    BrokenModel::ShowBroken(m_RampToDestroy, m_RampBroken);
    BrokenModel::ThrowPieces(m_RigidbodiesBroken);
}

bool Ramp::IsForceBreaker(const run::Breaker& breaker) const
{
    // A test of type alone, so a class derived from ChiselScript passes too and the resistance of
    // 100 plays no part.
    return dynamic_cast<const run::ChiselScript*>(&breaker) != nullptr;
}

} // namespace course
