/*
 * Turns the object at its first frame when the player is in the cohort; for other players the
 * rotation from the scene stays.
 */
#include "sdk/variants/RotateLightAB.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "sdk/config/CohortNames.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(RotateLightAB, "sdk.RotateLightAB")
{
    type.Field("NewEulerAngle", &RotateLightAB::NewEulerAngle);
}

void RotateLightAB::Start()
{
    if (IsPlayerCohort(CohortNames::kRotateLight))
        GetTransform().SetLocalEulerAngles(NewEulerAngle);
}

} // namespace sdk
