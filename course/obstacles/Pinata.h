#pragma once

#include "course/obstacles/BreakableObstacle.h"
#include "course/obstacles/BrokenModel.h"
#include "course/obstacles/PathObjectScript.h"
#include "engine/core/TemplateRef.h"

namespace course
{

// A pinata: broken by a big roll, it pays 10 coins with a coin burst and confetti and throws its pieces.
// Its break does not count for the score. The disabled trigger guards it: it pays once.
class Pinata : public PathObjectScript, public BreakableObstacle
{
    ENGINE_TYPE(Pinata, PathObjectScript)
public:
    engine::TemplateRef m_ConteffiExplosion;              // confetti, destroyed after 2 s
    engine::Handle<engine::GameObject> m_PinataToDestroy; // the intact model
    engine::Handle<engine::Collider> m_Trigger;
    engine::Handle<engine::GameObject> m_BrokenPinata;
    // The bodies under the broken model, inactive ones included, collected at creation.
    BrokenModel::Bodies m_RigidbodiesBroken;

    void Break(run::Breaker& breaker) override;

protected:
    void Awake() override;

private:
    void PlayConfetti(const engine::Vector3& position) const;
};

} // namespace course
