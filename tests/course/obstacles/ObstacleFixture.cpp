/*
 * Builds breakers, a game object and obstacles straight in code, filling the fields the components
 * read. The glass, pinata and ramp builders start from an inactive root, attach trigger, component
 * and models, then activate it, so waking finds everything in place; the target is built on an
 * active object instead. MakeModel supplies the broken version for all four. Between SetUp and
 * TeardDown each break adds two pointers to breaks, usable only while those objects live.
 */
#include "tests/course/obstacles/ObstacleFixture.h"

#include "course/obstacles/GlassScript.h"
#include "course/obstacles/GlassVisual.h"
#include "course/obstacles/Pinata.h"
#include "course/obstacles/Ramp.h"
#include "course/obstacles/Target.h"
#include "engine/core/TypeInfo.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"

namespace course::testing
{

ENGINE_REGISTER_TYPE(TestBreaker, "course_tests.TestBreaker") {}

namespace
{

// Distance between neighbouring pieces of a model, far wider than their 0.2 boxes so that they
// start without touching: three pieces stand at x = 0, 3 and 6.
constexpr float kPieceSpacing = 3;

// The caller must activate the root once its fields are set. On an active object a component wakes
// as soon as it is added, before those pointers could be assigned.
engine::GameObject& MakeHiddenRoot(const std::string& name, const engine::Vector3& position)
{
    engine::GameObject& root = engine::GameObject::Create(name);
    root.SetActive(false);
    root.GetTransform().SetPosition(position);
    return root;
}

engine::BoxCollider& AddTrigger(engine::GameObject& object)
{
    engine::BoxCollider& trigger = *object.AddComponent<engine::BoxCollider>();
    trigger.SetTrigger(true);
    return trigger;
}

} // namespace

void ObstacleFixture::SetUp()
{
    SdkFixture::SetUp();
    engine::Physics::Install();
    m_BreakToken = run::Breaker::OnBreak.Subscribe(
        [this](run::Breaker& breaker, engine::Component& broken) {
            breaks.push_back({&breaker, &broken});
        });
}

void ObstacleFixture::TearDown()
{
    // Goes first because OnBreak is static and outlives the fixture: a handler left behind would
    // write into a destroyed breaks vector at the next break.
    run::Breaker::OnBreak.Unsubscribe(m_BreakToken);
    SdkFixture::TearDown();
}

void ObstacleFixture::UseCohort(const std::string& cohort)
{
    // Comes before StartSdk so that the cohort is already configured when the SDK starts.
    engine::Services::Configure({.cohort = cohort});
    StartSdk();
}

TestBreaker& ObstacleFixture::MakeBreaker(int strength, const engine::Vector3& position, bool withBody)
{
    engine::GameObject& object = engine::GameObject::Create("Breaker");
    object.GetTransform().SetPosition(position);
    if (withBody)
        object.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    TestBreaker& breaker = *object.AddComponent<TestBreaker>();
    breaker.SetStrength(strength);
    return breaker;
}

run::Breaker& ObstacleFixture::MakeChisel(int strength)
{
    engine::GameObject& object = engine::GameObject::Create("ChiselGroup");
    object.SetActive(false);
    run::ChiselScript& chisel = *object.AddComponent<run::ChiselScript>();
    chisel.SetStrength(strength);
    return chisel;
}

// The three components share one active object and wake in the order they are added, so both
// helpers exist before GameScript does. The balance is set last, after waking.
void ObstacleFixture::MakeGame(int coins)
{
    engine::GameObject& object = engine::GameObject::Create("Game");
    object.AddComponent<meta::CurrencyHelper>();
    object.AddComponent<meta::SkinHelper>();
    object.AddComponent<run::GameScript>()->SetCredits(coins);
}

// Gives -1 when there is no GameScript, which keeps a missing game apart from a balance of 0.
int ObstacleFixture::Coins()
{
    const run::GameScript* game = run::GameScript::Instance();
    return game ? game->Credits() : -1;
}

engine::GameObject& ObstacleFixture::MakeModel(const std::string& name, engine::Transform& parent, int pieces,
                                               bool hidden, int layer)
{
    engine::GameObject& model = engine::GameObject::Create(name, &parent);
    model.GetTransform().SetLocalPosition({});
    // Set before the pieces are made, so those of a hidden model sleep until something shows it.
    model.SetActive(!hidden);
    for (int i = 0; i < pieces; ++i)
    {
        engine::GameObject& piece =
            engine::GameObject::Create("Piece" + std::to_string(i), &model.GetTransform());
        piece.GetTransform().SetLocalPosition({kPieceSpacing * static_cast<float>(i), 0, 0});
        piece.SetLayer(layer);
        piece.AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        piece.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    }
    return model;
}

// Passes true to include inactive children, because broken models start hidden and would otherwise
// yield no bodies.
std::vector<engine::Rigidbody*> ObstacleFixture::BodiesOf(const engine::GameObject& model)
{
    return model.GetComponentsInChildren<engine::Rigidbody>(true);
}

GlassScript& ObstacleFixture::MakeGlass(const engine::Vector3& position, float yaw, int shards)
{
    engine::GameObject& root = MakeHiddenRoot("GlassPane", position);
    root.GetTransform().SetEulerAngles({0, yaw, 0});
    AddTrigger(root);
    // Builds one look: an active Intact child and a hidden Broken model on layer 20. It runs
    // twice, so the default of 3 shards gives a pane 6 bodies. The returned pointer is to the
    // component on the object, not to a local, and stays valid after the lambda ends.
    const auto look = [&](const char* name)
    {
        engine::GameObject& object = engine::GameObject::Create(name, &root.GetTransform());
        object.GetTransform().SetLocalPosition({});
        GlassVisual& visual = *object.AddComponent<GlassVisual>();
        visual.m_IntactObject = &engine::GameObject::Create("Intact", &object.GetTransform());
        visual.m_BrokenObject = &MakeModel("Broken", object.GetTransform(), shards, true, 20);
        return &visual;
    };
    GlassVisual* glass = look("Glass");
    GlassVisual* ice = look("Ice");
    GlassScript& pane = *root.AddComponent<GlassScript>();
    pane.m_Glass = glass;
    pane.m_Ice = ice;
    root.SetActive(true);
    return pane;
}

Pinata& ObstacleFixture::MakePinata(const engine::Vector3& position)
{
    engine::GameObject& root = MakeHiddenRoot("Pinata", position);
    engine::BoxCollider& trigger = AddTrigger(root);
    Pinata& pinata = *root.AddComponent<Pinata>();
    pinata.m_Trigger = &trigger;
    pinata.m_PinataToDestroy = &engine::GameObject::Create("Intact", &root.GetTransform());
    pinata.m_BrokenPinata = &MakeModel("Broken", root.GetTransform(), 3, true);
    root.SetActive(true);
    return pinata;
}

Ramp& ObstacleFixture::MakeRamp(const engine::Vector3& position)
{
    engine::GameObject& root = MakeHiddenRoot("Ramp", position);
    engine::BoxCollider& trigger = AddTrigger(root);
    Ramp& ramp = *root.AddComponent<Ramp>();
    ramp.m_Trigger = &trigger;
    ramp.m_RampToDestroy = &engine::GameObject::Create("Intact", &root.GetTransform());
    ramp.m_RampBroken = &MakeModel("Broken", root.GetTransform(), 3, true);
    root.SetActive(true);
    return ramp;
}

// The root is active here, so Target wakes before InheritsSpeed and the two models are assigned.
// The position is set on the root, and Mover is its parent, so moving Mover carries the target
// along.
Target& ObstacleFixture::MakeTarget(bool inheritsSpeed, const engine::Vector3& position)
{
    engine::GameObject& mover = engine::GameObject::Create("Mover");
    engine::GameObject& root = engine::GameObject::Create("Target", &mover.GetTransform());
    root.GetTransform().SetPosition(position);
    AddTrigger(root);
    Target& target = *root.AddComponent<Target>();
    target.InheritsSpeed = inheritsSpeed;
    target.TargetUnbroken = &engine::GameObject::Create("Unbroken", &root.GetTransform());
    target.TargetBroken = &MakeModel("Broken", root.GetTransform(), 2, true);
    return target;
}

} // namespace course::testing
