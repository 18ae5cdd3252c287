#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine
{
class MeshFilter;
class MeshRenderer;
class Rigidbody;
} // namespace engine

namespace run
{

// Makes a rigid body float on a flat water surface at world height Level. Eight buoys sit at the corners of
// the mesh's local bounding box (taken about the body's origin); Archimedes' push of the submerged part of
// the renderer's world box is shared among the buoys under water, deeper ones taking more, and each of them
// also takes a linear and a quadratic drag on its own motion. With ImmersionControl above 0 the liquid's
// density is chosen each step so that the body would rest with that fraction of its box under water.
// Works from the physics step; a kinematic body is left alone.
class Floater : public engine::Component
{
    ENGINE_TYPE(Floater, engine::Component)
public:
    static constexpr int kBuoyCount = 8;

    // One float point, in the body's space and in the world.
    class Buoy
    {
    public:
        engine::Vector3 LocalPosition;    // body space
        engine::Vector3 WorldPosition;    // as of the last step
        engine::Vector3 PreviousPosition; // as of the step before
        // The displacement since the previous physics step (world units per step, not per second).
        engine::Vector3 Speed;
        bool InWater = false;
        float Depth = 0;       // world y - Level; negative under water
        float ForceFactor = 0; // this buoy's share of the forces; kept while out of water
        bool IsInit = false;   // not read
    };

    float Level = 0;            // world height of the water surface
    float Density = 2;          // of the liquid, mass per unit volume
    float LowViscosity = 100;   // linear drag coefficient
    float HighViscosity = 100;  // quadratic drag coefficient
    float ImmersionControl = 0; // target immersion rate, 0 to 1; 0 or less: off (the chisel writes it)

    // Found on the object when not set; empty while missing.
    engine::Handle<engine::MeshFilter> MF;
    engine::Handle<engine::MeshRenderer> MR;
    engine::Handle<engine::Rigidbody> RB;

    std::vector<Buoy> Buoys;
    bool IsBuoyInit = false;
    float ArchimedesPush = 0; // total upward push of the step, force units
    float VolumeTotal = 0;    // of the body's world bounding box
    float VolumeInWater = 0;  // VolumeTotal x ImmersionRate
    float ImmersionRate = 0;  // submerged fraction of the box's height, 0 to 1

    // Takes the mesh filter, mesh renderer and rigid body of the object where not yet set.
    void Init();
    // Adds the eight buoys and places them, with zero first speeds.
    void InitBuoys();
    // ImmersionRate, the volumes and the push from the renderer's world box and the water level.
    void CalculVariable();
    // Sets Density to the one at which the body would rest at `targetImmersionRate`; leaves it unchanged
    // when the box has no volume or the rate is not positive.
    void SetImmersionRate(float targetImmersionRate);
    // Places the eight buoys at the mesh's corners, updates their speeds and depths and shares the forces
    // among those under water. Does nothing unless there are exactly eight.
    void ProcessBuoys();
    // The force a buoy under water receives this step (world space, force units).
    engine::Vector3 BuoyForce(const Buoy& buoy) const;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    // Mesh filter (with a mesh), renderer and body all present.
    bool HasEverything() const;
    void ApplyForces();

    bool m_MissingLogged = false;
};

} // namespace run
