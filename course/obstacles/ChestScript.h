#pragma once

#include "course/lootboxes/IBox.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "run/breaking/IBreakable.h"

#include <vector>

namespace engine
{
class GameObject;
}

namespace course
{

// The breakable part of a loot box. Any hit opens it once its box is openable: its pieces fall, its particles
// play, it pays CoinsTogive and the box plays its opening. Until then hits leave it intact.
class ChestScript : public engine::Component, public run::IBreakable
{
    ENGINE_TYPE(ChestScript, engine::Component)
public:
    engine::Handle<engine::GameObject> AssociateBox; // carries the IBox
    int CoinsTogive = 0;
    std::vector<engine::Handle<engine::GameObject>> ObjectsToRemove; // destroyed at the opening

    // The box found on AssociateBox at creation; null without one (or once it is gone).
    IBox* Box() const;

    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    void Break(run::Breaker& breaker) override;
    bool IsForceBreaker(const run::Breaker&) const override { return false; }

protected:
    void Awake() override;

private:
    void ReleasePieces();

    int m_Resistance = 0;
    engine::Handle<engine::Component> m_Box;
    bool m_Opened = false;
};

} // namespace course
