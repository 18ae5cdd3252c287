#pragma once

#include "course/obstacles/BreakableObstacle.h"
#include "course/obstacles/BrokenModel.h"
#include "course/obstacles/PathObjectScript.h"

namespace course
{

// A ramp: only the chisel breaks it (by force, whatever its strength; the glove too, by strength). It pays 10
// coins with a coin burst and throws its pieces; its break does not count for the score. The disabled trigger
// guards it: it pays once.
class Ramp : public PathObjectScript, public BreakableObstacle
{
    ENGINE_TYPE(Ramp, PathObjectScript)
public:
    engine::Handle<engine::GameObject> m_RampToDestroy; // the intact model
    engine::Handle<engine::Collider> m_Trigger;
    engine::Handle<engine::GameObject> m_RampBroken;
    // The bodies under the broken model, inactive ones included, collected at creation.
    BrokenModel::Bodies m_RigidbodiesBroken;

    void Break(run::Breaker& breaker) override;
    // True for the chisel.
    bool IsForceBreaker(const run::Breaker& breaker) const override;

protected:
    void Awake() override;
};

} // namespace course
