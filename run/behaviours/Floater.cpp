/*
 * Computes buoyancy and drag at each physics step and applies them at the corners of the mesh's
 * box. A step runs in a fixed order: CalculVariable measures the submerged volume and the push,
 * SetImmersionRate may retune Density, ProcessBuoys moves the buoys and splits the load, and
 * ApplyForces hands each wet buoy's force to the body. The stages communicate through the member
 * fields, so changing their order mixes values of different steps.
 */
#include "run/behaviours/Floater.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

namespace run
{

ENGINE_REGISTER_TYPE(Floater, "run.Floater")
{
    type.Field("Level", &Floater::Level)
        .Field("Density", &Floater::Density)
        .Field("LowViscosity", &Floater::LowViscosity)
        .Field("HighViscosity", &Floater::HighViscosity)
        .Field("ImmersionControl", &Floater::ImmersionControl)
        .Field("MF", &Floater::MF)
        .Field("MR", &Floater::MR)
        .Field("RB", &Floater::RB);
}

void Floater::Start()
{
    Init();
}

void Floater::Init()
{
    if (!MF)
        MF = GetComponent<engine::MeshFilter>();
    if (!MR)
        MR = GetComponent<engine::MeshRenderer>();
    if (!RB)
        RB = GetComponent<engine::Rigidbody>();
}

bool Floater::HasEverything() const
{
    return MF && MF->GetMesh() && MR && RB;
}

void Floater::FixedUpdate()
{
    if (!HasEverything())
    {
        // Retried each step, so components added later are found and floating starts without
        // another call.
        Init();
        // A mesh may come later (procedural ones are built at run time); a missing component is content.
        if (!m_MissingLogged && !(MF && MR && RB))
        {
            m_MissingLogged = true;
            engine::Log::Error(
                "Floater.FixedUpdate: object '{}' lacks a mesh filter, a mesh renderer or a rigid "
                "body; it does not float",
                GetName());
        }
        return;
    }
    if (RB->IsKinematic())
        return;
    if (!IsBuoyInit)
        InitBuoys();
    CalculVariable();
    // Needs the VolumeTotal just measured. The push was already computed with the previous
    // Density, so a new one reaches the drag in this step and the push in the next.
    if (ImmersionControl > 0)
        SetImmersionRate(ImmersionControl);
    ProcessBuoys();
    ApplyForces();
}

void Floater::InitBuoys()
{
    Buoys.assign(kBuoyCount, Buoy{});
    // This first pass measures speeds from the world origin. The pass FixedUpdate makes right
    // after it starts from these positions, so the first forces see no false motion.
    ProcessBuoys();
    for (Buoy& buoy : Buoys)
        buoy.PreviousPosition = buoy.WorldPosition;
    IsBuoyInit = true;
}

void Floater::CalculVariable()
{
    if (!MR)
        return;
    const engine::Bounds box = MR->GetBounds();
    const float bottom = box.center.y - box.extents.y;
    const float top = box.center.y + box.extents.y;
    // With the water at 0 and a box from -1 to 3, the rate is 1 / 4 = 0.25. A box without height
    // counts as dry, which avoids dividing by 0.
    ImmersionRate = bottom == top ? 0.0f : engine::Clamp01((Level - bottom) / (top - bottom));
    const engine::Vector3 size = box.Size();
    // The box is aligned to the world axes, so this volume changes as the body turns.
    VolumeTotal = size.x * size.y * size.z;
    VolumeInWater = VolumeTotal * ImmersionRate;
    // Gravity's y is negative when it points down, so the minus makes the push upward: volume 3,
    // density 2 and gravity -10 give 60.
    ArchimedesPush = VolumeInWater * -Density * engine::Physics::GetGravity().y;
}

void Floater::SetImmersionRate(float targetImmersionRate)
{
    // mass x g / (volume x rate x g), with g cancelled so that a world without gravity does not divide by 0.
    if (!RB || VolumeTotal <= 0 || targetImmersionRate <= 0)
        return;
    // Mass 10, volume 4 and target 0.5 give density 5: the 2 units under water then weigh as much
    // as the body.
    Density = RB->GetMass() / (VolumeTotal * targetImmersionRate);
}

void Floater::ProcessBuoys()
{
    if (static_cast<int>(Buoys.size()) != kBuoyCount || !MF || !MF->GetMesh())
        return;
    const engine::Vector3 e = MF->GetMesh()->GetBounds().extents;
    const engine::Vector3 corners[kBuoyCount] = {{e.x, e.y, e.z},   {e.x, e.y, -e.z},  {e.x, -e.y, e.z},
                                                 {e.x, -e.y, -e.z}, {-e.x, e.y, e.z},  {-e.x, e.y, -e.z},
                                                 {-e.x, -e.y, e.z}, {-e.x, -e.y, -e.z}};
    const engine::Transform& body = GetTransform();
    // Dividing each wet depth by this sum gives shares that add up to 1: depths -1 and -3 give
    // 0.25 and 0.75.
    float depthSum = 0;
    for (int i = 0; i < kBuoyCount; ++i)
    {
        Buoy& buoy = Buoys[i];
        buoy.LocalPosition = corners[i];
        // Must be saved before WorldPosition is overwritten, or the speed would be 0.
        buoy.PreviousPosition = buoy.WorldPosition;
        buoy.WorldPosition = body.TransformPoint(buoy.LocalPosition);
        buoy.Speed = buoy.WorldPosition - buoy.PreviousPosition;
        buoy.Depth = buoy.WorldPosition.y - Level;
        buoy.InWater = buoy.Depth < 0;
        if (buoy.InWater)
            depthSum += buoy.Depth;
    }
    // Every depth in the sum is negative, so the sum is not 0 when any buoy is under water.
    for (Buoy& buoy : Buoys)
        if (buoy.InWater)
            buoy.ForceFactor = buoy.Depth / depthSum;
}

engine::Vector3 Floater::BuoyForce(const Buoy& buoy) const
{
    const engine::Vector3 v = buoy.Speed;
    // Multiplying by the absolute value keeps the sign, so -3 gives -9 and the subtraction below
    // still opposes the motion.
    const engine::Vector3 squared = {v.x * std::abs(v.x), v.y * std::abs(v.y), v.z * std::abs(v.z)};
    const float liquidMass = VolumeInWater * Density;
    return (engine::Vector3::Up() * ArchimedesPush - v * (liquidMass * LowViscosity) -
            squared * (liquidMass * HighViscosity)) *
           buoy.ForceFactor;
}

void Floater::ApplyForces()
{
    // Forces act at the corners, not at the centre of mass, so a deeper side is pushed harder and
    // the body also turns.
    for (const Buoy& buoy : Buoys)
        if (buoy.InWater)
            RB->AddForceAtPosition(BuoyForce(buoy), buoy.WorldPosition, engine::ForceMode::Force);
}

} // namespace run
