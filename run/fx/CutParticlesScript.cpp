/*
 * Plays digging particles from two holders, one at each edge of the cut. PlayParticles chooses the
 * particle type and the sides from the gameplay mode and level, and SetParticles carries out the
 * change. Holders are built from a template when first needed, kept while particles are off, and
 * replaced when another type is asked for. The two lists of systems belong to the holders and are
 * filled and cleared together with them.
 */
#include "run/fx/CutParticlesScript.h"

#include "course/level/LevelManagerScript.h"
#include "course/path/PathScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "run/gameplay/GameplayManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(CutParticlesScript, "run.CutParticlesScript")
{
    type.Field("DefaultParticles", &CutParticlesScript::DefaultParticles)
        .Field("ABtestGoldParticles", &CutParticlesScript::ABtestGoldParticles)
        .Field("ABtestDefaultParticles", &CutParticlesScript::ABtestDefaultParticles)
        .Field("m_HolderDestroyDelay", &CutParticlesScript::m_HolderDestroyDelay);
}

namespace
{

using Systems = std::vector<engine::Handle<engine::ParticleSystem>>;

// Without a level manager the level counts as an ordinary one.
bool IsBonusLevel()
{
    const course::LevelManagerScript* manager = course::LevelManagerScript::Instance();
    return manager && manager->IsBonusLevel();
}

// A system destroyed along with its holder leaves an empty handle in the list, which is skipped.
void PlayAll(const Systems& systems)
{
    for (const auto& system : systems)
        if (engine::ParticleSystem* particles = system.Get())
            particles->Play();
}

void StopAll(const Systems& systems)
{
    for (const auto& system : systems)
        if (engine::ParticleSystem* particles = system.Get())
            particles->Stop();
}

} // namespace

void CutParticlesScript::Start()
{
    SetParticles(DiggingParticleStatus::OFF, 1.0f, DiggingParticleMode::ALL);
}

void CutParticlesScript::PlayParticles(float width)
{
    // Tested before the bonus level, so a turning log in a bonus level gets the default particles
    // on the left side, not the gold ones.
    if (GameplayManager::Current() == GameplayType::TURNING_LOG)
        SetParticles(DiggingParticleStatus::DEFAULT_AB, width, DiggingParticleMode::ONLY_LEFT);
    else if (IsBonusLevel())
        SetParticles(DiggingParticleStatus::GOLD_AB, width, DiggingParticleMode::ALL);
    else
        SetParticles(DiggingParticleStatus::DEFAULT_AB, width, DiggingParticleMode::ALL);
}

void CutParticlesScript::StopParticles()
{
    // The width and mode are placeholders: SetParticles returns for OFF before it reads them.
    SetParticles(DiggingParticleStatus::OFF, 1.0f, DiggingParticleMode::ALL);
}

void CutParticlesScript::SetParticles(DiggingParticleStatus particleType, float width,
                                      DiggingParticleMode particleMode)
{
    // Repeated calls while digging do not restart the particles. It also means that a new width or
    // mode takes effect only together with a change of status, for example after a stop.
    if (particleType == CurrentParticleStatus)
        return;
    CurrentParticleStatus = particleType;
    if (particleType == DiggingParticleStatus::OFF)
    {
        // The holders and PreviousPlayingParticleType are left alone, so DEFAULT_AB, OFF,
        // DEFAULT_AB reuses one pair, whereas DEFAULT_AB, OFF, GOLD_AB builds a second.
        StopAll(ParticlesRight);
        StopAll(ParticlesLeft);
        return;
    }
    if (particleType != PreviousPlayingParticleType)
    {
        RemoveHolders();
        PreviousPlayingParticleType = particleType;
    }
    // True after a change of type, on the first play, and when a holder was destroyed from
    // outside.
    if (!ParticleRightHolder || !ParticleLeftHolder)
        MakeHolders(particleType);
    // If no template was found the holders are empty and the lists too, so placing and playing do
    // nothing.
    PlaceHolders(width);
    if (particleMode != DiggingParticleMode::ONLY_LEFT)
        PlayAll(ParticlesRight);
    if (particleMode != DiggingParticleMode::ONLY_RIGHT)
        PlayAll(ParticlesLeft);
}

const engine::TemplateRef& CutParticlesScript::TemplateFor(DiggingParticleStatus type) const
{
    switch (type)
    {
    case DiggingParticleStatus::GOLD_AB:
        return ABtestGoldParticles;
    case DiggingParticleStatus::DEFAULT_AB:
        return ABtestDefaultParticles;
    default:
        return DefaultParticles;
    }
}

// Detaches the current pair. The objects live on for m_HolderDestroyDelay seconds, but their
// handles and lists are emptied at once, so a new pair can be made while the old one is still
// there.
void CutParticlesScript::RemoveHolders()
{
    StopAll(ParticlesRight);
    StopAll(ParticlesLeft);
    for (engine::Handle<engine::GameObject>* holder : {&ParticleRightHolder, &ParticleLeftHolder})
    {
        if (engine::GameObject* object = holder->Get())
            engine::Runtime::Destroy(object, m_HolderDestroyDelay);
        *holder = nullptr;
    }
    ParticlesRight.clear();
    ParticlesLeft.clear();
}

void CutParticlesScript::MakeHolders(DiggingParticleStatus type)
{
    // A holder lost on its own (destroyed with a skin, say) is replaced along with its partner.
    RemoveHolders();
    const engine::TemplateRef& holderRef = TemplateFor(type);
    const engine::GameObject* holderTemplate = holderRef.Get();
    if (!holderTemplate)
    {
        // The status has already been changed by now, so further calls with the same type return
        // early and do not repeat this error.
        engine::Log::Error("CutParticlesScript::SetParticles: no particle holder template for {} (\"{}\")",
                           engine::EnumName(type), holderRef.Path());
        return;
    }
    // Both sides share one template; the left one is turned 180 degrees about the y axis to face
    // the opposite way.
    ParticleRightHolder = MakeHolder(*holderTemplate, 0.0f, ParticlesRight);
    ParticleLeftHolder = MakeHolder(*holderTemplate, 180.0f, ParticlesLeft);
}

engine::GameObject* CutParticlesScript::MakeHolder(const engine::GameObject& holderTemplate, float yAngle,
                                                   Systems& systems)
{
    // Made a child of this object, so the angles and positions set on the holder are local and it
    // moves along with the object.
    engine::GameObject& holder = engine::Runtime::Instantiate(holderTemplate, &GetTransform());
    holder.GetTransform().SetLocalEulerAngles({0.0f, yAngle, 0.0f});
    // A new holder plays only the sides asked for, whatever its template's play-on-awake says.
    for (engine::ParticleSystem* particles : holder.GetComponentsInChildren<engine::ParticleSystem>(true))
    {
        particles->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        systems.emplace_back(particles);
    }
    return &holder;
}

// Centres the pair on this object: a width of 3 puts the right holder at x = 1.5 and the left one
// at x = -1.5.
void CutParticlesScript::PlaceHolders(float width)
{
    const float halfWidth = width * 0.5f;
    if (engine::GameObject* right = ParticleRightHolder.Get())
        right->GetTransform().SetLocalPosition({halfWidth, 0.0f, 0.0f});
    if (engine::GameObject* left = ParticleLeftHolder.Get())
        left->GetTransform().SetLocalPosition({-halfWidth, 0.0f, 0.0f});
}

} // namespace run
