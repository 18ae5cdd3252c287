#pragma once

#include "course/lootboxes/IBox.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "run/breaking/Breaker.h"
#include "run/chisel/ChiselScript.h"
#include "run/roll/SpiralScrit.h"
#include "tests/sdk/SdkFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace run
{
class SoundManager;
}

namespace course::testing
{

// A breaker of a set strength that is neither chisel nor roll: the boxing glove.
class GloveBreaker : public run::Breaker
{
    ENGINE_TYPE(GloveBreaker, run::Breaker)
};

// A loot box whose openable flag the test sets; counts its opening reactions.
class FakeBox : public engine::Component, public IBox
{
    ENGINE_TYPE(FakeBox, engine::Component)
public:
    bool openable = false;
    int openings = 0;

    bool Openable() const override { return openable; }
    void SetOpenable(bool value) override { openable = value; }
    bool Animable() const override { return true; }
    void SetAnimable(bool) override {}
    bool Jackpot() const override { return false; }
    void SetJackpot(bool) override {}
    bool Deadly() const override { return false; }
    void SetDeadly(bool) override {}
    float Depth() const override { return 1; }
    void SetDepth(float) override {}
    engine::Transform& BoxTransform() override { return GetTransform(); }
    engine::Vector3 StartPosition() const override { return {}; }
    engine::Vector3 EndPosition() const override { return {}; }
    void PlayOpenable() override { ++openings; }
    void PlayUnopenable() override {}
    void SetVisible(float, float) override {}
    void SetInvisible() override {}
    void LockBox() override { openable = false; }
};

// Physics, the null sound device and a sound manager that counts what it plays; every Breaker::OnBreak is
// recorded as (breaker, broken object).
class ObstacleMechanicsFixture : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active object named `name` carrying a fresh T (awake at once).
    template <typename T> static T& Make(const char* name, engine::Transform* parent = nullptr)
    {
        return *engine::GameObject::Create(name, parent).AddComponent<T>();
    }
    // A roll with its body: held on the chisel (kinematic) or thrown.
    static run::SpiralScrit& MakeRoll(bool held, int strength);
    static run::ChiselScript& MakeChisel(int strength);
    static GloveBreaker& MakeGlove();

    // How many times the wall-destruction sound played.
    int BreakSounds() const;

    using Break = std::pair<run::Breaker*, engine::Component*>;
    std::vector<Break> breaks;
    run::SoundManager* sounds = nullptr;

private:
    engine::EventToken m_BreakToken;
};

} // namespace course::testing
