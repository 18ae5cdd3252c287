/*
 * Collects a coin on touch and, with the plain magnet on, draws it towards the chisel. Awake
 * caches the state manager, and Start finds the counter anchor and the mesh that the collection
 * effects use later. Collect pays first, then launches the flight and the shrinking, which run on
 * until the delayed destruction. The collected flag separates the two movements: once it is set,
 * FixedUpdate leaves the transform to the flight.
 */
#include "course/pickups/CoinScript.h"

#include "course/pickups/PickupReactions.h"
#include "course/pickups/WOFManagerLinks.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "foundation/kit/MyLib.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "sdk/config/ABTestLoader.h"

namespace course
{

ENGINE_REGISTER_TYPE(CoinScript, "course.CoinScript")
{
    type.Implements<engine::CollisionListener>()
        .Field("RotationSpeed", &CoinScript::RotationSpeed)
        .Field("CoinsTarget", &CoinScript::CoinsTarget)
        .Field("CoinMeshRenderer", &CoinScript::CoinMeshRenderer)
        .Field("collected", &CoinScript::collected);
}

namespace
{

constexpr float kFxRise = 0.5f;
constexpr double kLifetimeAfterCollect = 2;
constexpr float kFlightSmoothTime = 0.5f;
constexpr float kFlightScale = 0.5f;
constexpr float kFlightScaleSmoothTime = 0.3f;
constexpr float kMeshShrinkDelay = 1.2f;
constexpr float kMeshShrinkSeconds = 0.1f;
constexpr float kMagnetSqrDistance = 50;
constexpr float kMagnetPullPerSecond = 5;

} // namespace

void CoinScript::Awake()
{
    PathObjectScript::Awake();
    m_StateManager = run::GameStateManager::Instance();
}

void CoinScript::Start()
{
    CoinsTarget = engine::GameObject::Find(c_CoinsTargetName);
    CoinMeshRenderer = GetComponentInChildren<engine::MeshRenderer>();
    foundation::MyLib::StartConstantRotation(GetTransform(), engine::Vector3::Up() * RotationSpeed);
}

bool CoinScript::IsPlaying() const
{
    const run::GameStateManager* states = m_StateManager.Get();
    return states && states->CurrentState() == run::GameState::PLAY;
}

void CoinScript::OnTriggerEnter(engine::Collider&)
{
    // Two colliders entering in one step both arrive before the coin goes: only the first pays.
    if (!collected && IsPlaying())
        Collect();
}

void CoinScript::Collect()
{
    collected = true;
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetCredits(game->Credits() + 1);
    PickupReactions::CollectHaptic();
    // Read before FlyToCounter takes over the transform, so that the effect and the sound stay at
    // the place of the touch.
    const engine::Vector3 position = GetTransform().GetPosition();
    FlyToCounter();
    ShrinkMesh();
    PickupReactions::CollectFx(position + engine::Vector3::Up() * kFxRise);
    PickupReactions::CollectSound(position);
    // The delay leaves room for the mesh to finish shrinking, which ends at 1.2 + 0.1 = 1.3 s.
    engine::Runtime::Destroy(&GetGameObject(), kLifetimeAfterCollect);
}

void CoinScript::FlyToCounter()
{
    engine::Camera* camera = engine::Camera::Main();
    const engine::GameObject* target = CoinsTarget.Get();
    // Without a camera or an anchor the coin stays in place, already paid, and still shrinks.
    if (!camera || !target)
        return;
    engine::Transform& transform = GetTransform();
    engine::Transform& cameraTransform = camera->GetTransform();
    // This comes first, keeping the world position, because the destination and the scale below
    // are relative to the camera. The coin then follows the camera in flight, and the halved scale
    // is read under the new parent, not the old one.
    transform.SetParent(&cameraTransform, true);
    const engine::Vector3 world = camera->ScreenToWorldPoint(target->GetTransform().GetPosition());
    foundation::MyLib::MoveObject(transform, cameraTransform.InverseTransformPoint(world), &cameraTransform,
                                  kFlightSmoothTime, 0);
    foundation::MyLib::ScaleObject(transform, transform.GetLocalScale() * kFlightScale,
                                   kFlightScaleSmoothTime, 0);
}

void CoinScript::ShrinkMesh()
{
    engine::MeshRenderer* mesh = CoinMeshRenderer.Get();
    if (!mesh)
        return;
    engine::Tweens::Scale(mesh->GetTransform(), 0, kMeshShrinkSeconds)
        .SetDelay(kMeshShrinkDelay)
        .SetEase(engine::Ease::InBounce);
}

bool CoinScript::IsPlainMagnetOn() const
{
    const sdk::ABTestLoader* configs = sdk::ABTestLoader::Instance();
    return configs && configs->wheelConfig.TraditionalMagnet && WOFManagerLinks::IsMagnetActive();
}

void CoinScript::FixedUpdate()
{
    if (collected || !IsPlaying() || !IsPlainMagnetOn())
        return;
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    if (!chisel)
        return;
    engine::Transform& transform = GetTransform();
    const engine::Vector3 chiselPosition = chisel->GetTransform().GetPosition();
    // Both sides are squared: an offset of (5, 0, 5) gives exactly 50 and is not pulled, while (4,
    // 0, 5) gives 41 and is.
    if ((chiselPosition - transform.GetPosition()).SqrMagnitude() >= kMagnetSqrDistance)
        return;
    transform.SetParent(nullptr, true);
    // Lerp clamps the fraction to [0, 1].
    const float pull = static_cast<float>(engine::Time::FixedDeltaTime()) * kMagnetPullPerSecond;
    // A physics step of 0.02 s gives a pull of 0.1, so a step covers a tenth of what is left: with
    // a chisel at rest, 5 units become 4.5, then 4.05.
    transform.SetPosition(engine::Vector3::Lerp(transform.GetPosition(), chiselPosition, pull));
}

} // namespace course
