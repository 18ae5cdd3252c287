/*
 * Grows a roll from successive cutting steps, then handles what it hits, how it merges and what
 * its destruction means. Awake caches the components and replaces unusable data before growth
 * reads it. AddToSpiral turns a length into an angle, adds sections to the SpiralMesh, turns and
 * lifts the transform and refreshes the collider; Angle, InitPosition and the mesh's last section
 * carry the state between steps. The static handle to the newest roll decides which one answers
 * Break and which one can win the level.
 */
#include "run/roll/SpiralScrit.h"

#include "course/level/LevelManagerScript.h"
#include "course/level/Objective.h"
#include "course/lootboxes/IBox.h"
#include "course/obstacles/Pendulum.h"
#include "course/path/Section.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "run/ambience/SoundManager.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/fx/FxManager.h"
#include "run/roll/SpiralMesh.h"
#include "run/score/ScoreManager.h"
#include "sdk/config/CohortNames.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace run
{

// These three fields can come from data; RefuseUnusableData checks the first two in Awake.
ENGINE_REGISTER_TYPE(SpiralScrit, "run.SpiralScrit")
{
    type.Implements<IBreakable>()
        .Implements<engine::CollisionListener>()
        .Field("RadiusByAngle", &SpiralScrit::RadiusByAngle)
        .Field("MinResolutionInDeg", &SpiralScrit::MinResolutionInDeg)
        .Field("FinishSpiralPhysicMaterial", &SpiralScrit::FinishSpiralPhysicMaterial);
}

namespace
{

constexpr float kRadToDeg = 57.29578f;
// A curve or an upgrade that gives no radius would make the step angle, the mass and the spin infinite.
constexpr float kMinRadius = 0.01f;
// Stand-ins for refused data: a curl that starts tight and opens as it grows, 10 degrees per section.
constexpr float kDefaultStartRadius = 0.15f;
constexpr float kDefaultEndRadius = 0.8f;
constexpr float kDefaultEndAngle = 3600;
constexpr float kDefaultMinResolutionInDeg = 10;

// The layer of a thrown big roll (the chisel puts it there); only those merge.
constexpr int kBigThrownSpiralLayer = 9;
constexpr int kScorePerLevelPerBreak = 100;
// The mesh's end cap: four copies of the last section's corners, replaced at each add.
constexpr size_t kCapVertexCount = 4;
// How far a new corner may stick out of the collider's hull and still be left out: a roll that keeps its
// radius lays each turn on the last, whose corners would all stay on the hull. Far below the physics'
// margin around convex shapes.
constexpr float kHullTolerance = 0.002f;

// Merge numbers: the survivor grows, straightens, spins forward and is sent on along the centre line.
constexpr float kMergeScale = 1.2f;
constexpr float kMergeSpin = 7;     // radians per second about x
constexpr float kMergeLift = 0.2f;  // of the survivor's speed, upward
constexpr float kMergeCarry = 0.5f; // of the absorbed roll's forward speed
constexpr float kMergeVolume = 5;
constexpr float kMergeBasePitch = 1.2f;
constexpr float kMergesForFullPitch = 10; // the pitch rises by up to 1 over this many merges

constexpr float kKnockVolume = 0.5f;
constexpr float kKnockFullVolumeSpeed = 20; // units per second
constexpr float kKnockPitch = 1.2f;
constexpr float kKnockPitchSpread = 0.2f;

// Checks the keys only: a curve that dips to 0 or below between them passes here and is caught by
// the lower bound in GetRadius.
bool IsUsableRadiusCurve(const engine::AnimationCurve& curve)
{
    const auto& keys = curve.Keys();
    return !keys.empty() &&
           std::all_of(keys.begin(), keys.end(), [](const engine::Keyframe& key) { return key.value > 0; });
}

// The radius rises evenly with the angle: 0.15 at 0 degrees, 0.475 at 1800 and 0.8 at 3600, which
// is ten full turns.
engine::AnimationCurve DefaultRadiusCurve()
{
    return engine::AnimationCurve::Linear(0, kDefaultStartRadius, kDefaultEndAngle, kDefaultEndRadius);
}

// n = ceil(step / resolution), at most `cap`.
int SubSectionCount(float step, float resolution, int cap)
{
    // Step 35 at resolution 10 gives 4. The cap is applied while the value is still a float,
    // because converting one too large for an int is undefined.
    return static_cast<int>(std::min(std::ceil(step / resolution), static_cast<float>(cap)));
}

// Silent when there is no sound manager.
void PlaySound(Sounds sound, const engine::Vector3& position, float volume, float pitch)
{
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->PlaySound(sound, position, volume, pitch);
}

// Falls back to the world origin when the collision lists no contacts.
engine::Vector3 FirstContactPoint(const engine::Collision& collision)
{
    return collision.contacts.empty() ? engine::Vector3::Zero() : collision.contacts.front().point;
}

// The level being played; 1 without the level manager.
int CurrentLevelIndex()
{
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels ? levels->CurrentLevelIndex() : 1;
}

// Without a state manager the answer is false, so the roll is treated as made before the finish.
bool IsFinishState()
{
    const GameStateManager* states = GameStateManager::Instance();
    return states && states->CurrentState() == GameState::FINISH;
}

} // namespace

void SpiralScrit::Awake()
{
    m_Resistance = kResistance;
    SetStrength(0);
    // Each new roll takes over this handle, so older rolls stop reacting to Break and can no
    // longer win the level.
    s_LastSpiralCreated = this;
    // Read before any growth: AddToSpiral computes each position from this point instead of adding
    // to the last one, so the lifts do not pile up.
    InitPosition = GetTransform().GetLocalPosition();
    m_SpiralMesh = GetComponent<SpiralMesh>();
    m_SpiralMeshRenderer = GetComponent<engine::MeshRenderer>();
    m_SpiralRB = GetComponent<engine::Rigidbody>();
    m_SpiralMC = GetComponent<engine::MeshCollider>();
    // Decided once, at creation: a roll begun before FINISH does not become a finish line roll
    // later. The collider handle must already be set at this point.
    if (IsFinishState())
    {
        m_IsFinishLineSpiral = true;
        if (engine::MeshCollider* collider = SpiralMC())
            collider->SetMaterial(FinishSpiralPhysicMaterial);
    }
    m_MergeActive = sdk::IsPlayerCohort(sdk::CohortNames::kMergeSpiral);
    RefuseUnusableData();
}

void SpiralScrit::RefuseUnusableData()
{
    if (!IsUsableRadiusCurve(RadiusByAngle))
    {
        engine::Log::Error(
            "SpiralScrit.Awake: the roll \"{}\" has a RadiusByAngle curve without keys or with "
            "a radius at or below 0; the default curve is used",
            GetName());
        RadiusByAngle = DefaultRadiusCurve();
    }
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(MinResolutionInDeg > 0))
    {
        engine::Log::Error("SpiralScrit.Awake: the roll \"{}\" has MinResolutionInDeg {} (at or below 0); {} "
                           "is used",
                           GetName(), MinResolutionInDeg, kDefaultMinResolutionInDeg);
        MinResolutionInDeg = kDefaultMinResolutionInDeg;
    }
}

// The first material goes to sub-mesh 0 (outer face, sides and caps), the second to sub-mesh 1
// (inner face). Without a renderer or a section the materials stay as they are.
void SpiralScrit::Start()
{
    engine::MeshRenderer* renderer = m_SpiralMeshRenderer.Get();
    const course::Section* section = Section.Get();
    if (renderer && section)
        renderer->SetSharedMaterials({section->Material_IN, section->Material_OUT});
}

// Without a mesh component nothing changes, Angle included, so the angle never runs ahead of the
// sections.
void SpiralScrit::AddToSpiral(float lenght, float width, float thickness)
{
    SpiralMesh* mesh = SpiralMeshComponent();
    if (!mesh)
        return;
    const float a = Angle;
    const float radius = GetRadius(a);
    // Arc length over radius gives radians: length 0.1 at radius 0.5 is 0.2 rad, about 11.46
    // degrees. At resolution 10 that is split into two sections of about 5.73 degrees each.
    const float step = lenght / radius * kRadToDeg;
    if (step > MinResolutionInDeg)
        AddSubSections(*mesh, a, step, radius, width, thickness);
    else
        mesh->AddSection(a + step, radius, width, thickness);
    // Advances by the whole step, however many sections it took; the last one was placed at this
    // same angle.
    Angle = a + step;
    engine::Transform& transform = GetTransform();
    // The mesh places a section at its angle minus 90, so turning the roll by the same step brings
    // the newest one back to straight below the axis.
    transform.Rotate(engine::Vector3(step, 0, 0));
    // The lift is the outer radius, which keeps the newest section's outer face at the starting
    // height: radius 0.5 and thickness 0.1 put the axis 0.55 above InitPosition.
    transform.SetLocalPosition(InitPosition + engine::Vector3(0, thickness / 2 + radius, 0));
    UpdateCollider(*mesh);
}

void SpiralScrit::AddSubSections(SpiralMesh& mesh, float a, float step, float radius, float width,
                                 float thickness)
{
    // Both start values must be read before the loop, because each AddSection changes what counts
    // as the last section. On a new roll the thickness grows from 0, while the width starts at its
    // full value.
    const float t0 = GetCurrentThickness();
    const float w0 = GetCurrentWidth() == 0 ? width : GetCurrentWidth();
    const int n = SubSectionCount(step, MinResolutionInDeg, kMaxSubSections);
    float r = radius;
    for (int i = 1; i <= n; ++i)
    {
        // Runs from 1/n to exactly 1, so the last section reaches the full step. With n = 2, a
        // thickness going from 0.04 to 0.08 passes through 0.06.
        const float g = static_cast<float>(i) / static_cast<float>(n);
        mesh.AddSection(a + step * g, r, w0 + (width - w0) * g, t0 + (thickness - t0) * g);
        // Read for the next section, so that the radius follows the curve within a wide step too.
        r = GetRadius(a + step * g);
    }
}

void SpiralScrit::UpdateCollider(const SpiralMesh& mesh)
{
    engine::MeshCollider* collider = SpiralMC();
    if (!collider || mesh.Vertices().size() <= kColliderMinVertices)
        return;
    // A convex collider gets only the hull's corners; any other gets the whole mesh.
    if (collider->IsConvex())
    {
        collider->SetMesh(GrownHull(mesh));
        return;
    }
    auto geometry = std::make_shared<engine::CollisionMesh>();
    geometry->vertices = mesh.Vertices();
    // Both lists index the same vertex array, so they can be joined without shifting any index.
    for (const std::vector<int>* list : {&mesh.TriangleMat1(), &mesh.TriangleMat2()})
        geometry->indices.insert(geometry->indices.end(), list->begin(), list->end());
    collider->SetMesh(std::move(geometry));
}

std::shared_ptr<engine::CollisionMesh> SpiralScrit::GrownHull(const SpiralMesh& mesh)
{
    const std::vector<engine::Vector3>& vertices = mesh.Vertices();
    // Goes back over the old end cap, whose slots have since been overwritten. With 24 vertices at
    // the last call and 32 now, it starts at 20 and covers the new section's eight and the new
    // cap's four. The test keeps the unsigned subtraction from wrapping on the first call, which
    // takes every vertex.
    const size_t from = m_HullVertexCount < kCapVertexCount ? 0 : m_HullVertexCount - kCapVertexCount;
    const std::span<const engine::Vector3> added(vertices.begin() + static_cast<std::ptrdiff_t>(from),
                                                 vertices.end());
    m_HullVertexCount = vertices.size();
    auto hull = std::make_shared<engine::CollisionMesh>(m_Hull.GrownBy(added, kHullTolerance));
    // Removed cap corners may stay in the hull: they were copies of corners that their section
    // still has.
    m_Hull = *hull;
    return hull;
}

float SpiralScrit::GetRadius() const
{
    return GetRadius(Angle);
}

float SpiralScrit::GetRadius(float angleValue) const
{
    // The lower bound comes after the multiplier, so neither the curve nor the upgrade can bring
    // the radius below kMinRadius, and AddToSpiral can divide by it.
    return std::max(RadiusByAngle.Evaluate(angleValue) * ChiselScript::SpiralSizeMultiplier(), kMinRadius);
}

float SpiralScrit::GetTotalLenght() const
{
    const SpiralMesh* mesh = SpiralMeshComponent();
    return mesh ? mesh->GetTotalLenght() : 0;
}

// AddSubSections relies on the 0 returned for an empty mesh to taper the start of the roll.
float SpiralScrit::GetCurrentThickness() const
{
    const SpiralMesh* mesh = SpiralMeshComponent();
    return mesh && !mesh->Sections().empty() ? mesh->Sections().back().Thickness : 0;
}

float SpiralScrit::GetCurrentWidth() const
{
    const SpiralMesh* mesh = SpiralMeshComponent();
    return mesh && !mesh->Sections().empty() ? mesh->Sections().back().Width : 0;
}

// Setting true again on a big roll does nothing. The flag and the strength are set before the
// event goes out, so listeners see a big roll, and one that sets true again does not raise the
// event a second time.
void SpiralScrit::SetIsBigSpiral(bool value)
{
    if (value && !m_IsBigSpiral)
    {
        m_IsBigSpiral = true;
        SetStrength(1);
        OnStrongerSpiral.Raise(*this);
    }
    m_IsBigSpiral = value;
}

SpiralMesh* SpiralScrit::SpiralMeshComponent() const
{
    return m_SpiralMesh.Get();
}

engine::Rigidbody* SpiralScrit::SpiralRB() const
{
    return m_SpiralRB.Get();
}

engine::MeshCollider* SpiralScrit::SpiralMC() const
{
    return m_SpiralMC.Get();
}

// A thrown roll is no longer kinematic and ignores this, as does any roll but the newest. The flag
// is set first, so it can already be read while the chisel lets go.
void SpiralScrit::Break(Breaker&)
{
    const engine::Rigidbody* body = SpiralRB();
    if (LastSpiralCreated() != this || !body || !body->IsKinematic())
        return;
    m_BrokenByObstacle = true;
    if (course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
        if (ChiselScript* chisel = levels->ChiselGroup())
            chisel->BreakSpiral();
}

bool SpiralScrit::IsForceBreaker(const Breaker& breaker) const
{
    return breaker.GetGameObject().GetComponent<course::Pendulum>() != nullptr;
}

void SpiralScrit::OnTriggerEnter(engine::Collider& other)
{
    IBreakable* breakable = other.GetGameObject().GetComponent<IBreakable>();
    if (!breakable || !CanBreak(*breakable))
        return;
    // The score grows with the level: 300 for a break in level 3. Without a score manager the
    // object still breaks.
    if (ScoreManager* score = ScoreManager::Instance())
        score->AddToCurrentScore(CurrentLevelIndex() * kScorePerLevelPerBreak);
    breakable->Break(*this);
}

void SpiralScrit::OnCollisionEnter(const engine::Collision& collision)
{
    const engine::GameObject* other = collision.gameObject;
    if (!other)
        return;
    // Contact with this layer ends here, even when the object has no SpiralScrit, so it neither
    // shakes a box nor knocks.
    if (other->GetLayer() == kBigThrownSpiralLayer && m_MergeActive)
    {
        if (SpiralScrit* roll = other->GetComponent<SpiralScrit>())
        {
            Merge(*roll);
            // Read after Merge, so the survivor's pitch counts the merge just made: 1.3 after the
            // first one, 2.2 from the tenth on.
            const float pitch =
                kMergeBasePitch + std::min(static_cast<float>(m_NbMerge) / kMergesForFullPitch, 1.0f);
            PlaySound(Sounds::SPIRAL_MERGE, FirstContactPoint(collision), kMergeVolume, pitch);
        }
        return;
    }
    ShakeBox(collision);
    KnockOnWood(collision);
}

// Relies on OnCollisionEnter having checked that collision.gameObject is not null; KnockOnWood
// does too.
void SpiralScrit::ShakeBox(const engine::Collision& collision)
{
    course::IBox* box = collision.gameObject->GetComponent<course::IBox>();
    if (!box || !box->Animable())
        return;
    if (engine::Rigidbody* body = SpiralRB())
    {
        const engine::Vector3 velocity = body->GetVelocity();
        // Only the vertical part is replaced; the roll keeps its sideways and forward speed.
        body->SetVelocity({velocity.x, collision.relativeVelocity.y, velocity.z});
    }
    if (box->Openable())
        box->PlayOpenable();
    else
        box->PlayUnopenable();
}

void SpiralScrit::Merge(SpiralScrit& other)
{
    if (GetTotalLenght() <= other.GetTotalLenght())
    {
        engine::Runtime::Destroy(&GetGameObject());
        return;
    }
    engine::Transform& transform = GetTransform();
    if (FxManager* fx = FxManager::Instance())
        if (engine::ParticleSystem* effect = fx->CreateSpiralCollisionFX(transform.GetPosition()))
            effect->Play();
    // Growth is by scale alone: the other roll's length is not added to this one's. Repeated
    // merges multiply, so two give 1.44.
    transform.SetLocalScale(transform.GetLocalScale() * kMergeScale);
    transform.SetLocalRotation(engine::Quaternion::Identity());
    if (engine::Rigidbody* body = SpiralRB())
    {
        body->SetAngularVelocity({kMergeSpin, 0, 0});
        // The whole speed, whatever its direction, is turned forward. At speed 10, absorbing a
        // roll with forward speed 8, the result is (0, 2, 14).
        const float c = body->GetVelocity().Magnitude();
        const engine::Rigidbody* otherBody = other.SpiralRB();
        const float carried = otherBody ? kMergeCarry * otherBody->GetVelocity().z : 0;
        body->SetVelocity({0, kMergeLift * c, c + carried});
    }
    const engine::Vector3 position = transform.GetPosition();
    transform.SetPosition({0, position.y, position.z});
    // Counts add up along the longer chain: rolls with 2 and 3 merges leave a survivor with 4.
    m_NbMerge = std::max(m_NbMerge, other.m_NbMerge) + 1;
}

void SpiralScrit::KnockOnWood(const engine::Collision& collision) const
{
    // The hit object must be a direct child of a section; other surfaces make no knock.
    const engine::Transform* parent = collision.gameObject->GetTransform().GetParent();
    if (!parent || !parent->GetGameObject().GetComponent<course::Section>())
        return;
    // Half volume at most: a hit at 10 units per second gives 0.25, and from 20 on it stays at
    // 0.5. The pitch varies between 1.0 and 1.4.
    const float volume =
        kKnockVolume * std::min(collision.relativeVelocity.Magnitude() / kKnockFullVolumeSpeed, 1.0f);
    const float pitch = kKnockPitch + engine::Random::Range(-kKnockPitchSpread, kKnockPitchSpread);
    PlaySound(Sounds::WOOD_IMPACT_LIGHT, FirstContactPoint(collision), volume, pitch);
}

void SpiralScrit::OnDestroy(engine::DestroyReason reason)
{
    if (WinsAtDestruction(reason))
        course::Objective::NotifyWin.Raise();
}

// All four conditions must hold, so neither an older roll nor one begun before the finish raises
// the win.
bool SpiralScrit::WinsAtDestruction(engine::DestroyReason reason) const
{
    return reason == engine::DestroyReason::Explicit && IsFinishState() && LastSpiralCreated() == this &&
           m_IsFinishLineSpiral;
}

} // namespace run
