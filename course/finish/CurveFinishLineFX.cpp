/*
 * Turns the height of a thrown roll into a fill level for the bulbs and, at the first drop, into a
 * box to open. Update runs a chain of gates, asks FollowedRoll for the roll and sends its height
 * fraction to Climb or TurnBack. Rate is the link between the two: Climb raises it, and a height
 * below it means the roll is coming down. TurnBack sets Stop, after which Update does nothing
 * more.
 */
#include "course/finish/CurveFinishLineFX.h"

#include "course/finish/BulbLightScript.h"
#include "course/lootboxes/IBox.h"
#include "course/lootboxes/LootBoxCreatorScript.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"

namespace course
{

ENGINE_REGISTER_TYPE(CurveFinishLineFX, "course.CurveFinishLineFX")
{
    type.Field("BublLights", &CurveFinishLineFX::BublLights)
        .Field("LootBoxesCreator", &CurveFinishLineFX::LootBoxesCreator)
        .Field("ParticlesToStart", &CurveFinishLineFX::ParticlesToStart)
        .Field("MaxHeight", &CurveFinishLineFX::MaxHeight);
}

namespace
{

bool IsFinishState()
{
    const run::GameStateManager* states = run::GameStateManager::Instance();
    return states && states->CurrentState() == run::GameState::FINISH;
}

bool IsHeld(const run::SpiralScrit& roll)
{
    // A roll without a body counts as held, so it is not followed.
    const engine::Rigidbody* body = roll.SpiralRB();
    return !body || body->IsKinematic();
}

} // namespace

void CurveFinishLineFX::Start()
{
    engine::Transform& transform = GetTransform();
    // The difference is signed, so the children must be ordered from bottom to top for the
    // fraction to grow as the roll climbs.
    if (MaxHeight == 0 && transform.ChildCount() > 0)
        MaxHeight = transform.GetChild(transform.ChildCount() - 1)->GetPosition().y -
                    transform.GetChild(0)->GetPosition().y;
    if (!LootBoxesCreator)
        if (const engine::Transform* parent = transform.GetParent())
            LootBoxesCreator = parent->GetGameObject().GetComponentInChildren<LootBoxCreatorScript>(true);
}

void CurveFinishLineFX::Update()
{
    // The MaxHeight test also protects the division below.
    if (Stop || MaxHeight == 0 || !IsFinishState())
        return;
    // This gate runs before FollowedRoll on each frame, and FollowedRoll relies on it when it
    // dereferences the newest roll without a null check.
    const run::SpiralScrit* newest = run::SpiralScrit::LastSpiralCreated();
    if (!newest || !newest->IsFinishLineSpiral())
        return;
    const run::SpiralScrit* roll = FollowedRoll();
    if (!roll || IsHeld(*roll))
        return;
    const float height = (roll->GetTransform().GetPosition().y - GetTransform().GetPosition().y) / MaxHeight;
    // With the base at y 2 and MaxHeight 10, a roll at y 6 gives 0.4 and Rate becomes 0.4; at y
    // 5.5 it gives 0.35, which is a turn back at length 3.5. A height of 0 or less after that
    // matches neither branch.
    if (height >= Rate)
        Climb(height);
    else if (height > 0)
        TurnBack(height);
}

run::SpiralScrit* CurveFinishLineFX::FollowedRoll()
{
    // The flag is kept apart from the handle so that a destroyed roll yields nullptr here instead
    // of letting a later roll take its place.
    if (m_Followed)
        return TargetSpiral.Get();
    run::SpiralScrit* newest = run::SpiralScrit::LastSpiralCreated();
    if (IsHeld(*newest))
        return nullptr;
    TargetSpiral = newest;
    m_Followed = true;
    return newest;
}

void CurveFinishLineFX::Climb(float height)
{
    Rate = height;
    BulbLightScript* bulbs = BublLights.Get();
    if (!bulbs)
        return;
    if (!FillingModeON)
    {
        bulbs->ChangeState(BulbLightState::FILLING);
        FillingModeON = true;
    }
    bulbs->SetFillingRate(Rate);
}

void CurveFinishLineFX::TurnBack(float height)
{
    // Set before the lookup, so a missing creator, pattern or box also uses up the one attempt.
    Stop = true;
    const LootBoxCreatorScript* creator = LootBoxesCreator.Get();
    const LootBoxPatternScript* pattern = creator ? creator->CurrentPattern.Get() : nullptr;
    if (IBox* box = pattern ? pattern->GetBoxAtLenght(MaxHeight * height) : nullptr)
        Open(*box);
}

void CurveFinishLineFX::Open(IBox& box)
{
    // A box that cannot open any more (a roll already opened it) is left as it is.
    if (!box.Openable())
        return;
    box.PlayOpenable();
    if (!box.Jackpot())
        return;
    for (const engine::Handle<engine::ParticleSystem>& particles : ParticlesToStart)
        if (engine::ParticleSystem* system = particles.Get())
            system->Play();
}

} // namespace course
