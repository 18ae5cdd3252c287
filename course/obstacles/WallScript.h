#pragma once

#include "course/obstacles/PathObjectScript.h"
#include "engine/core/Handle.h"
#include "run/breaking/IBreakable.h"
#include "run/score/ITextDisplayable.h"

#include <vector>

namespace engine
{
class BoxCollider;
class GameObject;
} // namespace engine

namespace run
{
class TextPlaceHolder;
}

namespace course
{

// A brick wall across the track. Broken once: its model gives way to pooled bricks (FxManager::BreakWall),
// and the walls named in Friends fall with it, their breaks announced before its own.
class WallScript : public PathObjectScript, public run::IBreakable, public run::ITextDisplayable
{
    ENGINE_TYPE(WallScript, PathObjectScript)
public:
    engine::Handle<engine::GameObject> UnbrokenWall; // the intact model, hidden at the break
    std::vector<engine::Handle<WallScript>> Friends; // walls that fall together; empty entries are skipped
    float BrickMassOverride = 0;                     // above 0: the mass of each brick, kg
    engine::Handle<engine::BoxCollider> Trigger;     // the wall's box collider, taken at the first frame
    bool IsBroke = false;

    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    void Break(run::Breaker& breaker) override;
    bool IsForceBreaker(const run::Breaker&) const override { return false; }

    // Where the floating break score appears; null without a placeholder under the wall.
    run::TextPlaceHolder* GetTextPlaceHolder() override;

    // Destroys the wall's object (at the end of the frame).
    void ResetWall();

protected:
    void Awake() override;
    void Start() override;

private:
    void BreakFriends(run::Breaker& breaker);

    int m_Resistance = 0;
    engine::Handle<run::TextPlaceHolder> m_TextPlaceHolder;
};

} // namespace course
