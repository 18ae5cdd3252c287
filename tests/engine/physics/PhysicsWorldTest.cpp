// Contact and trigger enter callbacks: which pairs report, when, how often, and what they carry.

#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{
namespace
{

// Static means that the object has no Rigidbody at all; the other two differ in the kinematic
// flag.
enum class Side
{
    Static,
    Kinematic,
    Dynamic,
};

// Describes two overlapping boxes and which kind of enter event both of them should receive.
struct PairCase
{
    const char* name;
    Side a;
    bool aTrigger;
    Side b;
    bool bTrigger;
    bool expectTrigger;
    bool expectCollision;
};

class PairRulesTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase>
{
protected:
    // The trigger flag is set before any frame runs, so a trigger box is not solid for even one
    // step. Gravity is off, so that the boxes meet through their overlap and not through falling.
    static ContactRecorder& Spawn(const char* name, Side side, bool trigger, const Vector3& position)
    {
        GameObject& object = MakeBox(name, position);
        object.GetComponent<BoxCollider>()->SetTrigger(trigger);
        if (side != Side::Static)
            AddBody(object, side == Side::Kinematic).SetUseGravity(false);
        return *object.AddComponent<ContactRecorder>();
    }
};

TEST_P(PairRulesTest, EnterEventsFollowTheTriggerAndBodyKinds)
{
    const PairCase& c = GetParam();
    // Overlapping at spawn: static pairs must stay silent even so.
    ContactRecorder& a = Spawn("a", c.a, c.aTrigger, {0, 0, 0});
    // Boxes of edge 1 placed 0.8 apart overlap by 0.2.
    ContactRecorder& b = Spawn("b", c.b, c.bTrigger, {0, 0.8f, 0});
    RunFrames(3);
    // Three frames with a single event expected: an enter is reported when the pair begins, not
    // once per step, and both sides hear it.
    EXPECT_EQ(a.triggers.size(), c.expectTrigger ? 1u : 0u);
    EXPECT_EQ(b.triggers.size(), c.expectTrigger ? 1u : 0u);
    EXPECT_EQ(a.collisions.size(), c.expectCollision ? 1u : 0u);
    EXPECT_EQ(b.collisions.size(), c.expectCollision ? 1u : 0u);
}

// Two rules give the whole table. With a trigger in the pair, an enter needs a body on at least
// one side, and kinematic is enough. Without a trigger, a collision needs at least one dynamic
// body, so kinematic against static or kinematic stays silent. No case expects both kinds of
// event.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairRulesTest,
    ::testing::Values(
        PairCase{"StaticTriggerStatic", Side::Static, true, Side::Static, false, false, false},
        PairCase{"StaticStatic", Side::Static, false, Side::Static, false, false, false},
        PairCase{"StaticTriggerKinematic", Side::Static, true, Side::Kinematic, false, true, false},
        PairCase{"KinematicTriggerStatic", Side::Kinematic, true, Side::Static, false, true, false},
        PairCase{"StaticTriggerDynamic", Side::Static, true, Side::Dynamic, false, true, false},
        PairCase{"DynamicTriggerDynamic", Side::Dynamic, true, Side::Dynamic, false, true, false},
        PairCase{"TriggerTriggerKinematic", Side::Kinematic, true, Side::Static, true, true, false},
        PairCase{"KinematicStatic", Side::Kinematic, false, Side::Static, false, false, false},
        PairCase{"KinematicKinematic", Side::Kinematic, false, Side::Kinematic, false, false, false},
        PairCase{"DynamicStatic", Side::Dynamic, false, Side::Static, false, false, true},
        PairCase{"DynamicKinematic", Side::Dynamic, false, Side::Kinematic, false, false, true},
        PairCase{"DynamicDynamic", Side::Dynamic, false, Side::Dynamic, false, false, true}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

class ContactEventsTest : public PhysicsFixture
{
protected:
    // A wide static floor whose top is at y = 0.
    static GameObject& MakeFloor() { return MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20}); }
};

TEST_F(ContactEventsTest, RestingBoxWithFourContactPointsEntersOnce)
{
    ContactRecorder& floor = *MakeFloor().AddComponent<ContactRecorder>();
    GameObject& box = MakeBox("box", {0, 1.0f, 0});
    AddBody(box);
    ContactRecorder& recorder = *box.AddComponent<ContactRecorder>();
    RunFrames(150);
    // Face on face touches at several points, yet the pair counts as one contact. Both the box and
    // the bodiless floor get one event.
    ASSERT_EQ(recorder.collisions.size(), 1u);
    EXPECT_EQ(floor.collisions.size(), 1u);
    EXPECT_NEAR(box.GetTransform().GetPosition().y, 0.5f, 0.02f);
}

TEST_F(ContactEventsTest, FallingBallReadsUpwardRelativeVelocityAndNormal)
{
    ContactRecorder& floor = *MakeFloor().AddComponent<ContactRecorder>();
    GameObject& ball = MakeBall("ball", {0, 3, 0});
    AddBody(ball);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    RunFrames(60);
    ASSERT_EQ(recorder.collisions.size(), 1u);
    const Collision& hit = recorder.collisions.front();
    // The value is the other side's velocity minus the receiver's own: the ball falls at about -7,
    // so it reads 0 - (-7) = 7.
    EXPECT_GT(hit.relativeVelocity.y, 5.0f); // about sqrt(2 g 2.5) = 7 units/s
    ASSERT_FALSE(hit.contacts.empty());
    // The normal points from the other collider towards the receiver, which is up for the ball.
    EXPECT_NEAR(hit.contacts.front().normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts.front().point.y, 0.0f, 0.1f);
    // The floor sees the ball coming down, with the normal pointing into it.
    ASSERT_EQ(floor.collisions.size(), 1u);
    // From the floor's side the same rule gives -7 - 0 = -7.
    EXPECT_LT(floor.collisions.front().relativeVelocity.y, -5.0f);
    EXPECT_NEAR(floor.collisions.front().contacts.front().normal.y, -1.0f, 1e-3f);
}

TEST_F(ContactEventsTest, ListenerOnTheBodyHearsItsChildCollider)
{
    MakeFloor();
    GameObject& root = GameObject::Create("root");
    root.GetTransform().SetPosition({0, 2, 0});
    AddBody(root);
    ContactRecorder& recorder = *root.AddComponent<ContactRecorder>();
    // The child has a collider but no body of its own, so its collider belongs to the root's body.
    // The event reaches the listener on the body and the one on the collider's object, once each.
    GameObject& child = GameObject::Create("child", &root.GetTransform());
    child.AddComponent<SphereCollider>();
    ContactRecorder& childRecorder = *child.AddComponent<ContactRecorder>();
    RunFrames(60);
    EXPECT_EQ(recorder.collisions.size(), 1u);
    EXPECT_EQ(childRecorder.collisions.size(), 1u);
    EXPECT_EQ(child.GetComponent<SphereCollider>()->GetAttachedRigidbody(), root.GetComponent<Rigidbody>());
}

// Starts each test with a kinematic ball resting inside a trigger and one enter already recorded.
// The ball is not moved, so a higher count means that the pair was forgotten and entered anew, not
// that the ball left and came back.
class ForgetPairsTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        GameObject& zone = MakeBox("zone", {0, 0, 0}, {4, 4, 4});
        trigger = zone.GetComponent<BoxCollider>();
        trigger->SetTrigger(true);
        GameObject& ball = MakeBall("ball", {0, 0, 0});
        AddBody(ball, true);
        recorder = ball.AddComponent<ContactRecorder>();
        RunFrames(3);
        // A fatal failure here keeps the test body from running on a wrong starting count.
        ASSERT_EQ(recorder->triggers.size(), 1u);
    }
    BoxCollider* trigger = nullptr;
    ContactRecorder* recorder = nullptr;
};

TEST_F(ForgetPairsTest, DisabledAndReenabledTriggerEntersAgain)
{
    // Frames run while the trigger is off, so the world steps without the pair before it returns.
    trigger->SetEnabled(false);
    RunFrames(2);
    trigger->SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(recorder->triggers.size(), 2u);
}

TEST_F(ForgetPairsTest, TriggerFlagSwitchedOffAndOnEntersAgain)
{
    // No frame runs between the two calls, so the flag change itself must drop the pair; comparing
    // the state from step to step would see no difference.
    trigger->SetTrigger(false);
    trigger->SetTrigger(true);
    RunFrames(2);
    EXPECT_EQ(recorder->triggers.size(), 2u);
}

TEST_F(ForgetPairsTest, ResizingKeepsThePair)
{
    // The ball is inside both before and after the resize, so a second enter would be a false one.
    trigger->SetSize({5, 5, 5});
    RunFrames(2);
    EXPECT_EQ(recorder->triggers.size(), 1u);
}

TEST_F(ForgetPairsTest, NewMeshForgetsThePair)
{
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1}};
    mesh->indices = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    // The box is switched off, so that the second enter can come just from the mesh on the same
    // object.
    trigger->SetEnabled(false);
    GameObject& zone = trigger->GetGameObject();
    MeshCollider& meshTrigger = *zone.AddComponent<MeshCollider>();
    // The mesh goes in after the convex and trigger flags, so the collider has its final kind when
    // it gets a shape. The shape contains the origin, where the ball sits.
    meshTrigger.SetConvex(true);
    meshTrigger.SetTrigger(true);
    meshTrigger.SetMesh(mesh);
    RunFrames(2);
    ASSERT_EQ(recorder->triggers.size(), 2u);
    // Setting the very same mesh again also counts as new and brings a third enter.
    meshTrigger.SetMesh(mesh);
    RunFrames(2);
    EXPECT_EQ(recorder->triggers.size(), 3u);
}

TEST_F(ContactEventsTest, LayerMatrixFiltersCollisionsAndTriggers)
{
    GameObject& floor = MakeFloor();
    floor.SetLayer(8);
    // The zone spans y from 0.5 to 1.5 on the ball's way down, so the ball does pass through it
    // and silence comes from the layers.
    GameObject& zone = MakeBox("zone", {0, 1, 0}, {2, 1, 2});
    zone.SetLayer(8);
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    Physics::IgnoreLayerCollision(8, 9);
    GameObject& ball = MakeBall("ball", {0, 3, 0});
    ball.SetLayer(9);
    AddBody(ball);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    RunFrames(60);
    EXPECT_TRUE(recorder.collisions.empty());
    EXPECT_TRUE(recorder.triggers.empty());
    EXPECT_LT(ball.GetTransform().GetPosition().y, -1.0f); // fell through the floor
}

TEST_F(ContactEventsTest, LayerChangeAtRunTimeTakesEffect)
{
    // The rule is in place from the start but does not touch the ball until it moves to layer 9
    // below, when it is already in the world and falling.
    Physics::IgnoreLayerCollision(8, 9);
    MakeFloor().SetLayer(8);
    GameObject& ball = MakeBall("ball", {0, 3, 0});
    AddBody(ball);
    RunFrames(5);
    ball.SetLayer(9);
    RunFrames(60);
    EXPECT_LT(ball.GetTransform().GetPosition().y, -1.0f);
}

TEST_F(ContactEventsTest, IgnoredColliderPairPassesThroughWithoutEvents)
{
    GameObject& floor = MakeFloor();
    GameObject& ball = MakeBall("ball", {0, 3, 0});
    AddBody(ball);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    Physics::IgnoreCollision(*floor.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    // Asked in the opposite order from the call above: the ignored pair has no direction.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*ball.GetComponent<Collider>(), *floor.GetComponent<Collider>()));
    RunFrames(60);
    EXPECT_TRUE(recorder.collisions.empty());
    EXPECT_LT(ball.GetTransform().GetPosition().y, -1.0f);
}

TEST_F(ContactEventsTest, IgnoredPairReportsNoTriggerEnter)
{
    GameObject& zone = MakeBox("zone", {0, 0, 0}, {4, 4, 4});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    // The two zones span -2 to 2 and 3 to 7 in x, so the ball is inside exactly one of them at
    // each of its two positions.
    GameObject& other = MakeBox("other", {5, 0, 0}, {4, 4, 4});
    other.GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject& ball = MakeBall("ball", {0, 0, 0});
    AddBody(ball).SetUseGravity(false);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    Physics::IgnoreCollision(*zone.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    RunFrames(2);
    EXPECT_TRUE(recorder.triggers.empty());
    // Moving the ball into the second zone shows that the ignore covers one pair and not every
    // trigger the ball meets.
    ball.GetComponent<Rigidbody>()->SetPosition({5, 0, 0});
    RunFrames(2);
    EXPECT_EQ(recorder.triggers, (std::vector<std::string>{"other"}));
}

TEST_F(ContactEventsTest, SleepingBodyEntersATriggerMadeAroundIt)
{
    MakeFloor();
    GameObject& box = MakeBox("box", {0, 0.5f, 0});
    Rigidbody& body = AddBody(box);
    ContactRecorder& recorder = *box.AddComponent<ContactRecorder>();
    RunFrames(200);
    // Fatal, because with an awake body the rest would pass without testing anything about sleep.
    ASSERT_TRUE(body.IsSleeping());
    // The zone spans y from -1 to 2 and encloses the box. It becomes a trigger before the next
    // frame, so it does not push the box, and the sleeping body must still get the enter.
    MakeBox("zone", {0, 0.5f, 0}, {3, 3, 3}).GetComponent<BoxCollider>()->SetTrigger(true);
    RunFrames(2);
    EXPECT_EQ(recorder.triggers, (std::vector<std::string>{"zone"}));
}

TEST_F(ContactEventsTest, ObjectDestroyedInsideItsOwnCallbackIsSafe)
{
    MakeFloor();
    GameObject& ball = MakeBall("ball", {0, 2, 0});
    AddBody(ball);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    // A handle turns false once its object is gone. After the frames below, `ball` and `recorder`
    // may no longer be used, so the checks read just the handle and the local counter.
    Handle<GameObject> handle = &ball;
    int calls = 0;
    recorder.onCollision = [&](const Collision&)
    {
        ++calls;
        Runtime::Destroy(&ball);
    };
    RunFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle);
}

TEST_F(ContactEventsTest, VelocitySetInACallbackAppliesAtOnceAndNewCollidersWait)
{
    MakeFloor();
    GameObject& ball = MakeBall("ball", {0, 2, 0});
    Rigidbody& body = AddBody(ball);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    // Starts as true so that the check fails if the callback does not run at all.
    bool seenInside = true;
    recorder.onCollision = [&](const Collision&)
    {
        body.SetVelocity({0, 10, 0});
        EXPECT_FLOAT_EQ(body.GetVelocity().y, 10.0f);
        MakeBox("late", {10, 5, 0});
        // A collider made inside the callback is not yet visible to a query there. Once the frame
        // has ended, the same query finds it without a further frame.
        seenInside = !Physics::OverlapSphere({10, 5, 0}, 0.1f).empty();
    };
    // Stops in the frame of the first contact, since the recorder stores the event before it runs
    // the hook. The limit of 100 frames keeps a missed contact from looping for ever.
    while (recorder.collisions.empty() && Time::FrameCount() < 100)
        RunFrames(1);
    EXPECT_FALSE(seenInside);
    EXPECT_EQ(Physics::OverlapSphere({10, 5, 0}, 0.1f).size(), 1u);
    RunFrames(1);
    // At rest the centre would be near 0.5, so a height above 0.6 shows that the upward speed set
    // in the callback was kept.
    EXPECT_GT(ball.GetTransform().GetPosition().y, 0.6f);
}

} // namespace
} // namespace engine::testing
