/*
 * Clones the chisel's skin container into spares, makes them trail the blade in a bobbing row, and
 * swaps one in when the chisel breaks. AddLife appends to Lives after its delay; Update lays out
 * the row from the list's order and lets Follow damp each spare towards its place. UseLife takes a
 * spare out of the list before handing it to the chisel, so that Update no longer moves it. Both
 * Update and UseLife drop entries whose object is gone before they touch the rest.
 */
#include "run/chisel/ChiselLivesManager.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Smoothing.h"
#include "foundation/kit/MoveObjectComponent.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/RotateObjectComponent.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "run/chisel/ChiselScript.h"
#include "run/skins/Skin.h"
#include "run/skins/SkinController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace run
{

ENGINE_REGISTER_TYPE(ChiselLivesManager, "run.ChiselLivesManager")
{
    type.Field("Spacing", &ChiselLivesManager::Spacing)
        .Field("Offset", &ChiselLivesManager::Offset)
        .Field("Scale", &ChiselLivesManager::Scale)
        .Field("SmoothTimePositionXY", &ChiselLivesManager::SmoothTimePositionXY)
        .Field("SmoothTimePositionZ", &ChiselLivesManager::SmoothTimePositionZ);
}

namespace
{

constexpr float kMaxAmplitude = 0.2f;
constexpr float kMinFrequence = 0.1f;
constexpr float kMaxFrequence = 0.5f;
constexpr float kSpawnBack = 10;
constexpr float kSpawnUp = 10;
constexpr float kFlyInSeconds = 0.5f;
constexpr float kInvincibleAfterUse = 2;

// The skin container of the chisel, or nullptr without a chisel or a container.
engine::GameObject* SkinContainerOf(const ChiselScript* chisel)
{
    return chisel ? chisel->SkinContainer.Get() : nullptr;
}

// Where a skin container hangs: the current container's parent, else the blade, else the chisel's root.
engine::Transform* SkinParentOf(ChiselScript& chisel)
{
    if (const engine::GameObject* container = chisel.SkinContainer.Get())
        return container->GetTransform().GetParent();
    return chisel.Chisel ? &chisel.Chisel->GetTransform() : &chisel.GetTransform();
}

template <typename T> void DestroyAll(engine::GameObject& object)
{
    for (T* component : object.GetComponents<T>())
        engine::Runtime::Destroy(component);
}

// The timed moves, turns and scales the copy took over from the skin container.
void StripTimedAnimations(engine::GameObject& copy)
{
    // Left on the copy, these would go on driving it towards the container's targets and work
    // against Follow and the spare's own scale.
    DestroyAll<foundation::MoveObjectComponent>(copy);
    DestroyAll<foundation::RotateObjectComponent>(copy);
    DestroyAll<foundation::ScaleObjectComponent>(copy);
}

// With an amplitude of 0.2 and 0.25 Hz, the offset is 0.2 after 1 s and back to 0 after 2 s. The
// sine is taken in double precision so that a long game time does not make it coarse.
float Bob(float amplitude, float frequence, double time)
{
    return amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequence * time));
}

} // namespace

// Entries whose object was destroyed can stay in the list until they are next dropped, so they are
// left out of the count here.
int ChiselLivesManager::LivesCount() const
{
    return static_cast<int>(
        std::ranges::count_if(Lives, [](const Life& life) { return bool(life.LifeObject); }));
}

void ChiselLivesManager::AddLife(float delay)
{
    StartRoutine(AddLifeAfter(delay));
}

engine::Routine ChiselLivesManager::AddLifeAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    // Looked up after the wait, so the spare copies the skin worn at that moment; if the chisel or
    // its container is gone by then, no life is added.
    const engine::GameObject* container = SkinContainerOf(ChiselScript::CurrentChisel());
    if (!container)
        co_return;
    Lives.push_back(MakeLife(*container));
}

ChiselLivesManager::Life ChiselLivesManager::MakeLife(const engine::GameObject& container) const
{
    Life life;
    life.AmplitudeX = engine::Random::Range(0.0f, kMaxAmplitude);
    life.AmplitudeY = engine::Random::Range(0.0f, kMaxAmplitude);
    life.AmplitudeZ = engine::Random::Range(0.0f, kMaxAmplitude);
    life.FrequenceX = engine::Random::Range(kMinFrequence, kMaxFrequence);
    life.FrequenceY = engine::Random::Range(kMinFrequence, kMaxFrequence);
    life.FrequenceZ = engine::Random::Range(kMinFrequence, kMaxFrequence);

    engine::GameObject& copy = engine::Runtime::Instantiate(container);
    engine::Transform& transform = copy.GetTransform();
    transform.SetPosition(container.GetTransform().GetPosition() + engine::Vector3::Back() * kSpawnBack +
                          engine::Vector3::Up() * kSpawnUp);
    transform.SetRotation(engine::Quaternion::Identity());
    transform.SetLocalScale(engine::Vector3::One() * Scale);
    StripTimedAnimations(copy);
    life.LifeObject = &copy;
    life.LifeTransform = &transform;
    return life;
}

void ChiselLivesManager::DropDestroyedLives()
{
    std::erase_if(Lives, [](const Life& life) { return !life.LifeObject; });
}

void ChiselLivesManager::UseLife()
{
    DropDestroyedLives();
    ChiselScript* chisel = ChiselScript::CurrentChisel();
    if (Lives.empty() || !chisel)
        return;
    const auto used = Lives.begin() + static_cast<std::ptrdiff_t>(Lives.size() / 2);
    // The reference is taken first because erasing invalidates the iterator; the Life holds just a
    // handle, so the object outlives its entry.
    engine::GameObject& spare = *used->LifeObject;
    Lives.erase(used);

    // Read while the old container still exists, since the spare is to hang from the same parent.
    engine::Transform* parent = SkinParentOf(*chisel);
    engine::Transform& transform = spare.GetTransform();
    transform.SetParent(parent, true);
    foundation::MyLib::MoveObject(transform, engine::Vector3::Zero(), parent, kFlyInSeconds, 0);
    foundation::MyLib::RotateObjet(transform, engine::Vector3::Zero(), parent, kFlyInSeconds, 0);
    foundation::MyLib::ScaleObject(transform, engine::Vector3::One(), kFlyInSeconds, 0);

    // The old container goes before the field is reassigned: SkinContainerOf reads that field, and
    // afterwards it would name the spare.
    engine::Runtime::Destroy(SkinContainerOf(chisel));
    chisel->SkinContainer = &spare;
    if (SkinController* skins = chisel->m_SkinController.Get())
    {
        skins->SetActiveContainer(&transform);
        skins->SetActiveSkin(spare.GetComponentInChildren<Skin>(true));
    }
    // ShowChisel reads SkinContainer when its delay is over, so it scales the spare and not the
    // old skin; it also clears m_IsBroken.
    chisel->ShowChisel(0);
    chisel->StartInvincibility(kInvincibleAfterUse);
}

void ChiselLivesManager::Update()
{
    const ChiselScript* chisel = ChiselScript::CurrentChisel();
    if (!chisel)
        return;
    DropDestroyedLives();
    const engine::Vector3 centre = chisel->BladePosition() + Offset;
    const double time = engine::Time::GameTime();
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    const float count = static_cast<float>(Lives.size());
    for (std::size_t i = 0; i < Lives.size(); ++i)
    {
        Life& life = Lives[i];
        // Centres the row: with a Spacing of 1, three spares stand at -1, 0 and 1, and four at
        // -1.5, -0.5, 0.5 and 1.5. When one is used, the others get new places and glide together
        // to close the gap.
        const float s = Spacing * static_cast<float>(i) - Spacing * (count - 1) * 0.5f;
        const engine::Vector3 bobbing{Bob(life.AmplitudeX, life.FrequenceX, time),
                                      Bob(life.AmplitudeY, life.FrequenceY, time),
                                      Bob(life.AmplitudeZ, life.FrequenceZ, time)};
        Follow(life, centre + engine::Vector3::Right() * s + bobbing, deltaTime);
    }
}

// The velocities are kept in the Life from frame to frame because SmoothDamp needs them back; x
// and y share a smooth time while z has its own.
void ChiselLivesManager::Follow(Life& life, const engine::Vector3& target, float deltaTime) const
{
    engine::Transform* transform = life.LifeTransform.Get();
    if (!transform)
        return;
    engine::Vector3 position = transform->GetPosition();
    position.x =
        engine::SmoothDamp(position.x, target.x, life.PositionVelocityX, SmoothTimePositionXY, deltaTime);
    position.y =
        engine::SmoothDamp(position.y, target.y, life.PositionVelocityY, SmoothTimePositionXY, deltaTime);
    position.z =
        engine::SmoothDamp(position.z, target.z, life.PositionVelocityZ, SmoothTimePositionZ, deltaTime);
    transform->SetPosition(position);
}

} // namespace run
