/*
 * Registers the probe's fields and methods under string names, the names clip JSON uses for a
 * curve's property or an event's method.
 */
#include "tests/engine/anim/AnimFixture.h"

#include "engine/core/FieldCodecs.h"

namespace engine::testing
{

ENGINE_REGISTER_TYPE(AnimProbe, "tests.anim.AnimProbe")
{
    type.Field("Intensity", &AnimProbe::m_Intensity);
    type.Field("Lit", &AnimProbe::m_Lit);
    type.Field("Tint", &AnimProbe::m_Tint);
    type.Method("OnHit", &AnimProbe::OnHit);
    type.Method("Record", &AnimProbe::Record);
    type.Method("PlayOther", &AnimProbe::PlayOther);
}

} // namespace engine::testing
