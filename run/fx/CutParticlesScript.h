#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/render/ParticleSystem.h"

#include <vector>

namespace run
{

// Which cutting particles play: none, or the holders of one template.
enum class DiggingParticleStatus
{
    OFF = 0,
    DEFAULT = 1,
    GOLD_AB = 2,
    DEFAULT_AB = 3,
};
ENGINE_REGISTER_ENUM(DiggingParticleStatus, {{"OFF", DiggingParticleStatus::OFF},
                                             {"DEFAULT", DiggingParticleStatus::DEFAULT},
                                             {"GOLD_AB", DiggingParticleStatus::GOLD_AB},
                                             {"DEFAULT_AB", DiggingParticleStatus::DEFAULT_AB}})

// Which sides of the blade play.
enum class DiggingParticleMode
{
    ALL = 0,
    ONLY_LEFT = 1,
    ONLY_RIGHT = 2,
};
ENGINE_REGISTER_ENUM(DiggingParticleMode, {{"ALL", DiggingParticleMode::ALL},
                                           {"ONLY_LEFT", DiggingParticleMode::ONLY_LEFT},
                                           {"ONLY_RIGHT", DiggingParticleMode::ONLY_RIGHT}})

// The wood chips thrown up on both sides of the chisel's blade while it cuts. Two copies of a particle holder
// template sit under this object, one per side (the left one turned 180° about y), half the cut's width out;
// they are kept between rolls and replaced only when the kind of particles changes (the old ones are
// destroyed m_HolderDestroyDelay seconds later, so the chips in the air finish).
class CutParticlesScript final : public engine::Component
{
    ENGINE_TYPE(CutParticlesScript, engine::Component)
public:
    // Particle holder templates, each holding one or more particle systems.
    engine::TemplateRef DefaultParticles;
    engine::TemplateRef ABtestGoldParticles;
    engine::TemplateRef ABtestDefaultParticles;
    DiggingParticleStatus CurrentParticleStatus = DiggingParticleStatus::OFF;
    DiggingParticleStatus PreviousPlayingParticleType = DiggingParticleStatus::OFF;
    // The instantiated holders (empty until the first play, and after a change of kind) and their systems.
    engine::Handle<engine::GameObject> ParticleRightHolder;
    engine::Handle<engine::GameObject> ParticleLeftHolder;
    std::vector<engine::Handle<engine::ParticleSystem>> ParticlesRight;
    std::vector<engine::Handle<engine::ParticleSystem>> ParticlesLeft;
    float m_HolderDestroyDelay = 3.0f; // seconds of game time before replaced holders are destroyed

    // Plays the particles of the current gameplay and level for a cut `width` units wide: the default
    // particles on the left side only in the turning-log gameplay, else the gold ones on a bonus level (the
    // level manager's; none without a manager), else the default ones on both sides.
    void PlayParticles(float width);
    void StopParticles();
    // Switches to `particleType`. Nothing when it is the current status (width and mode are not reapplied).
    // OFF stops both sides and keeps the holders; another type places the holders `width` / 2 out on each
    // side (making them first when needed) and plays the sides `particleMode` names.
    void SetParticles(DiggingParticleStatus particleType, float width, DiggingParticleMode particleMode);
    DiggingParticleStatus GetCurrentStatus() const { return CurrentParticleStatus; }

protected:
    void Start() override;

private:
    const engine::TemplateRef& TemplateFor(DiggingParticleStatus type) const;
    void RemoveHolders();
    void MakeHolders(DiggingParticleStatus type);
    engine::GameObject* MakeHolder(const engine::GameObject& holderTemplate, float yAngle,
                                   std::vector<engine::Handle<engine::ParticleSystem>>& systems);
    void PlaceHolders(float width);
};

} // namespace run
