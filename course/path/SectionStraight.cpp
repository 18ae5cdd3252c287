/*
 * Builds a straight log from template copies parented to the section and turns the chisel's blade
 * positions into cuts of the groove mesh. Init works out Lenght first, since the groove, the
 * branches, the end cap and the clamp on dig points rely on it, so it has to run before
 * AddEndExtremity and AddDigPoint. Width and the two materials must be set before Init. The cap
 * handles also record whether a cap exists, which keeps one from being made twice.
 */
#include "course/path/SectionStraight.h"

#include "course/path/DugWaveScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RendererComponent.h"

namespace course
{

ENGINE_REGISTER_TYPE(SectionStraight, "course.SectionStraight")
{
    type.Field("TrunkLenght", &SectionStraight::TrunkLenght)
        .Field("TrunkRef", &SectionStraight::TrunkRef)
        .Field("BranchRef", &SectionStraight::BranchRef)
        .Field("StartExtremityRef", &SectionStraight::StartExtremityRef)
        .Field("EndExtremityRef", &SectionStraight::EndExtremityRef)
        .Field("m_PerfectSign", &SectionStraight::m_PerfectSign)
        .Field("DugWave", &SectionStraight::DugWave);
}

namespace
{

constexpr float kBranchMinStep = 1.0f;
constexpr float kBranchMaxStep = 2.5f;
constexpr float kBranchDepth = -0.5f;       // times Width, below the log's axis
constexpr float kBranchTurnBase = 180.0f;   // degrees about the branch's own z
constexpr float kBranchTurnSpread = 100.0f; // degrees either way
constexpr float kBranchLift = 0.8f;         // times Width, along the branch's own up axis
constexpr float kBranchMinScale = 0.5f;     // times Width
constexpr float kBranchMaxScale = 0.75f;    // times Width
constexpr float kBranchEndMargin = 1.0f;    // no branch past Lenght minus this

constexpr float kDetachMinPushX = 2.0f;
constexpr float kDetachMaxPushX = 4.0f;
constexpr float kDetachPushY = 0.5f;  // times the chisel's speed
constexpr float kDetachPushZ = 1.25f; // times the chisel's speed
constexpr float kDetachMinSpinX = 4.0f;
constexpr float kDetachMaxSpinX = 8.0f;
constexpr float kDetachMinSpinY = 0.0f;
constexpr float kDetachMaxSpinY = 4.0f;
constexpr double kDetachedLifetime = 5.0; // seconds of game time

void ScaleAcross(engine::Transform& transform, float width)
{
    // Works from the template's own scale and leaves z alone, so widening a trunk does not change
    // its length along the track.
    const engine::Vector3 scale = transform.GetLocalScale();
    transform.SetLocalScale({scale.x * width, scale.y * width, scale.z});
}

void DestroyAndForget(engine::Handle<engine::GameObject>& object)
{
    if (engine::GameObject* target = object.Get())
        engine::Runtime::Destroy(target);
    object = nullptr;
}

} // namespace

void SectionStraight::Awake()
{
    TypeOfSection = SectionType::STRAIGHT;
}

void SectionStraight::Init(int trunkCount)
{
    TrunkCount = trunkCount;
    Lenght = TrunkLenght * static_cast<float>(trunkCount);
    if (DugWaveScript* wave = DugWave.Get())
    {
        // The groove's inputs are set before wave->Init. DepthMax is multiplied in place, so this
        // counts on one Init per section: at Width 2 a depth of 1 becomes 2, and a second call
        // would make it 4.
        wave->LenghtMax = Lenght;
        wave->DepthMax *= Width;
        wave->Width = Width;
        wave->Init();
        if (auto* renderer = wave->GetComponent<engine::RendererComponent>())
            renderer->SetSharedMaterials({Material_IN, Material_OUT});
    }
    CreateTrunks();
    CreateBranches();
}

void SectionStraight::CreateTrunks()
{
    if (TrunkRef.IsEmpty())
        return;
    for (int i = 0; i < TrunkCount; ++i)
    {
        engine::GameObject* trunk = TrunkRef.Instantiate(&GetTransform());
        if (!trunk)
            return;
        trunk->GetTransform().SetLocalPosition({0, 0, TrunkLenght * static_cast<float>(i)});
        ScaleAcross(trunk->GetTransform(), Width);
        Trunks.emplace_back(trunk);
    }
}

void SectionStraight::CreateBranches()
{
    if (BranchRef.IsEmpty())
        return;
    // Each branch lies one random step past the previous one. With Lenght 24 and the last branch
    // at 22, a step of 1.5 gives 23.5, past the limit of 23, so that copy is destroyed and the
    // loop ends.
    while (engine::GameObject* branch = BranchRef.Instantiate(&GetTransform()))
    {
        engine::Transform& transform = branch->GetTransform();
        float z = engine::Random::Range(kBranchMinStep, kBranchMaxStep);
        if (!Branches.empty())
            if (const engine::GameObject* last = Branches.back().Get())
                z += last->GetTransform().GetLocalPosition().z;
        transform.SetLocalPosition({0, kBranchDepth * Width, z});
        // Turned before it is lifted, because the lift follows the branch's own up axis. With
        // section and template unrotated and Width 1, a turn of 180 points that axis down and the
        // branch goes from y -0.5 to -1.3.
        transform.Rotate(engine::Vector3::Forward(),
                         kBranchTurnBase + engine::Random::Range(-kBranchTurnSpread, kBranchTurnSpread));
        transform.SetPosition(transform.GetPosition() + transform.Up() * (kBranchLift * Width));
        const float scale = engine::Random::Range(kBranchMinScale * Width, kBranchMaxScale * Width);
        transform.SetLocalScale({scale, scale, scale});
        if (transform.GetLocalPosition().z > Lenght - kBranchEndMargin)
        {
            engine::Runtime::Destroy(branch);
            return;
        }
        Branches.emplace_back(branch);
    }
}

void SectionStraight::AddStartExtremity()
{
    AddExtremity(StartExtremity, StartExtremityRef, 0);
}

void SectionStraight::AddEndExtremity()
{
    HaveEnd = true;
    AddExtremity(EndExtremity, EndExtremityRef, Lenght);
}

void SectionStraight::AddExtremity(engine::Handle<engine::GameObject>& cap,
                                   const engine::TemplateRef& capTemplate, float alongZ)
{
    if (capTemplate.IsEmpty() || cap)
        return;
    engine::GameObject* copy = capTemplate.Instantiate(&GetTransform());
    if (!copy)
        return;
    engine::Transform& transform = copy->GetTransform();
    transform.SetLocalPosition(transform.GetLocalPosition() + engine::Vector3(0, 0, alongZ));
    ScaleAcross(transform, Width);
    cap = copy;
}

void SectionStraight::RemoveStartExtremity()
{
    DestroyAndForget(StartExtremity);
}

void SectionStraight::RemoveEndExtremity()
{
    // Cleared even without a cap object, since AddEndExtremity sets it whether or not it makes
    // one. The sign goes only together with a cap.
    HaveEnd = false;
    if (!EndExtremity)
        return;
    DestroyAndForget(EndExtremity);
    DestroyAndForget(m_PerfectSign);
}

void SectionStraight::DetachEndExtremity(float speed)
{
    engine::GameObject* cap = EndExtremity.Get();
    engine::Rigidbody* body = cap ? cap->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body)
        return;
    // Taken off the section so it no longer moves with it, and made non-kinematic before the
    // impulses, which a kinematic body would not respond to. At speed 8 the push is 4 up and 10
    // forward.
    cap->GetTransform().SetParent(nullptr);
    body->SetKinematic(false);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    const float pushX = engine::Random::Range(kDetachMinPushX, kDetachMaxPushX);
    body->AddForce({pushX, speed * kDetachPushY, speed * kDetachPushZ}, engine::ForceMode::Impulse);
    const float spinX = engine::Random::Range(kDetachMinSpinX, kDetachMaxSpinX);
    const float spinY = engine::Random::Range(kDetachMinSpinY, kDetachMaxSpinY);
    body->AddTorque({spinX, spinY, 0}, engine::ForceMode::Impulse);
    engine::Runtime::Destroy(cap, kDetachedLifetime);
}

// The end is tested in the section's space, but depth and length are world y and z differences, so
// the section is expected to lie along world z. With the origin at y 3, z 100 and Lenght 48, a
// point at y 2.5, z 150 is brought back to z 148 and gives Depth 0.5, Length 48. A point before
// the start is not clamped and gives a negative Length.
SectionStraight::DigPortion SectionStraight::PortionAt(const engine::Vector3& worldPoint) const
{
    const engine::Transform& transform = GetTransform();
    engine::Vector3 point = worldPoint;
    const engine::Vector3 local = transform.InverseTransformPoint(worldPoint);
    if (local.z > Lenght)
        point = transform.TransformPoint({local.x, local.y, Lenght});
    const engine::Vector3 origin = transform.GetPosition();
    return {.Depth = origin.y - point.y, .Length = point.z - origin.z};
}

void SectionStraight::AddDigPoint(const engine::Vector3& worldPoint)
{
    if (DugWaveScript* wave = DugWave.Get())
    {
        const DigPortion portion = PortionAt(worldPoint);
        wave->AddPortion(portion.Depth, portion.Length);
    }
}

} // namespace course
