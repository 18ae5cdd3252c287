#pragma once

#include "course/obstacles/PathObjectScript.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"
#include "run/breaking/IBreakable.h"

namespace course
{

// A circular saw swinging across the track on a sine of game time about world x = 0. Broken once: it is
// replaced by the pieces of its broken model, which fly on with the saw's measured speed, then it goes.
class SawScript : public PathObjectScript, public run::IBreakable
{
    ENGINE_TYPE(SawScript, PathObjectScript)
public:
    engine::TemplateRef SawExplosionRef; // effect played where the saw breaks
    engine::TemplateRef BrokenSawRef;    // the broken saw: its child bodies are the pieces
    float Amplitude = 0;                 // world units either side of x = 0
    float Frequence = 0;                 // swings per second (Hz)
    float Dephasage = 0;                 // phase, radians; drawn at the first frame
    engine::Vector3 Speed;               // world units per second, measured each frame
    engine::Vector3 PreviousPos;
    bool IsBroke = false;

    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    void Break(run::Breaker& breaker) override;
    bool IsForceBreaker(const run::Breaker&) const override { return false; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Detaches the pieces of `brokenSaw`, keeps them from hitting each other, throws them with the saw's
    // speed, starts their magnets and lets them go after their lifetime.
    void ReleasePieces(engine::GameObject& brokenSaw) const;

    int m_Resistance = 0;
};

} // namespace course
