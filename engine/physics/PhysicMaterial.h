#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/core/TypeInfo.h"

namespace engine
{

// How the values of two touching materials make the pair's value. When the two sides differ, the mode that
// comes later in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine
{
    Average,
    Minimum,
    Multiply,
    Maximum,
};
ENGINE_REGISTER_ENUM(PhysicMaterialCombine, {{"Average", PhysicMaterialCombine::Average},
                                             {"Minimum", PhysicMaterialCombine::Minimum},
                                             {"Multiply", PhysicMaterialCombine::Multiply},
                                             {"Maximum", PhysicMaterialCombine::Maximum}})

// Surface properties of a collider. Shared between colliders through shared_ptr (a change shows on every
// collider that holds it, from the next contact on); a collider without one uses the defaults below. Data
// gives it as {"type": "PhysicMaterial", "fields": {...}}; a cloned collider gets its own copy. The solver
// has one friction coefficient: dynamic friction is used, static friction is kept for data compatibility.
class PhysicMaterial
{
    ENGINE_ROOT_TYPE(PhysicMaterial)
public:
    virtual ~PhysicMaterial() = default;

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f; // 0: no bounce, 1: no energy lost
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The pair value of two materials' values under their combine modes.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

} // namespace engine
