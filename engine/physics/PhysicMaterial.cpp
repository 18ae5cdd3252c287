/*
 * Registers the material's data fields and reduces the values of two touching materials to one
 * value for the pair.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(PhysicMaterial, "engine.PhysicMaterial")
{
    type.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB)
{
    // Relies on the declaration order of the enumerators, so reordering them changes which mode
    // wins. Average against Multiply gives Multiply: 0.5 and 0.4 make 0.2, not 0.45.
    switch (std::max(modeA, modeB))
    {
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    case PhysicMaterialCombine::Average:
        break;
    }
    return (a + b) * 0.5f;
}

} // namespace engine
