#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Services.h"
#include "run/breaking/Breaker.h"
#include "tests/sdk/SdkFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace course
{
class GlassScript;
class Pinata;
class Ramp;
class Target;
} // namespace course

namespace course::testing
{

// A breaker of a given strength: a roll, the glove, a pendulum's weight.
class TestBreaker : public run::Breaker
{
    ENGINE_TYPE(TestBreaker, run::Breaker)
};

// One Breaker::OnBreak: the breaker and the broken object.
struct BreakRecord
{
    const run::Breaker* breaker;
    const engine::Component* broken;
    bool operator==(const BreakRecord&) const = default;
};

// Obstacles built in code, as their templates build them, with the physics installed, the SDK started in a
// cohort of the test's choice and every Breaker::OnBreak recorded.
class ObstacleFixture : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the SDK with `cohort` as the player's cohort name ("" for none).
    void UseCohort(const std::string& cohort);

    // A breaker at `position`, with a gravity-free body of mass 1 when `withBody`.
    static TestBreaker& MakeBreaker(int strength, const engine::Vector3& position = {},
                                    bool withBody = false);
    // A chisel (never woken: only its type and strength matter to an obstacle) of `strength`.
    static run::Breaker& MakeChisel(int strength);
    // The run controller with a coin balance of `coins`.
    static void MakeGame(int coins = 0);
    static int Coins();

    // A model of `pieces` gravity-free bodies of mass 1 under `parent`, inactive when `hidden`.
    static engine::GameObject& MakeModel(const std::string& name, engine::Transform& parent, int pieces,
                                         bool hidden, int layer = 0);
    // The bodies of a model, in order.
    static std::vector<engine::Rigidbody*> BodiesOf(const engine::GameObject& model);

    // A pane at `position`, its forward axis turned by `yaw` degrees, with a glass and an ice look of
    // `shards` shards each.
    static GlassScript& MakeGlass(const engine::Vector3& position = {}, float yaw = 0, int shards = 3);
    static Pinata& MakePinata(const engine::Vector3& position = {});
    static Ramp& MakeRamp(const engine::Vector3& position = {});
    // An obstacle of a component class added on a plain object with a trigger.
    template <typename T> static T& MakeObstacle()
    {
        engine::GameObject& object = engine::GameObject::Create(T::StaticType().Name());
        object.AddComponent<engine::BoxCollider>()->SetTrigger(true);
        return *object.AddComponent<T>();
    }
    static Target& MakeTarget(bool inheritsSpeed, const engine::Vector3& position = {});

    std::vector<BreakRecord> breaks;

private:
    engine::EventToken m_BreakToken;
};

} // namespace course::testing
