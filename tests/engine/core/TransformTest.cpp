/*
 * Exercises the transform hierarchy: converting between local and world poses, reparenting,
 * turning, and the order of children and scene roots. The tests build small trees with Make, often
 * below the same turned and scaled parent, and many write a pose in one space and read it in the
 * other, so that a mistake in the conversion shows. Poses are compared with a tolerance because
 * floats pass through rotations and scales. Hierarchy tests mostly read a list of transforms as a
 * string of one-letter names.
 */
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/math/MathFixture.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine
{

using testing::ComponentsNear;
using testing::EulerAnglesNear;
using testing::SameRotation;
namespace
{

// Slack for positions, scales and unit vectors; angles in degrees are compared with a wider 1e-3
// or 1e-2.
constexpr float kTolerance = 1e-4f;

class TransformTest : public testing::RuntimeFixture
{
protected:
    // Without a parent the object becomes a root of the active scene.
    static Transform& Make(const std::string& name, Transform* parent = nullptr)
    {
        return GameObject::Create(name, parent).GetTransform();
    }
    // A parent at (1, 2, 3), turned 90 degrees about +y (its +z points along world +x), scaled by 2.
    static Transform& TurnedParent()
    {
        // A local point is doubled, turned and then moved: (0, 0, 1) becomes (2, 0, 0) after scale
        // and turn and lands on (3, 2, 3), the point that the reparenting tests use.
        Transform& parent = Make("Parent");
        parent.SetPosition({1, 2, 3});
        parent.SetRotation(Quaternion::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        return parent;
    }
    // Names of the transforms in order, concatenated ("ABC").
    static std::string Order(const std::vector<Transform*>& transforms)
    {
        std::string names;
        for (const Transform* transform : transforms)
            names += transform->GetName();
        return names;
    }
    // Gives the root objects as transforms, so that Order can read the roots in the same way as a
    // list of children.
    static std::vector<Transform*> SceneRoots()
    {
        std::vector<Transform*> roots;
        for (GameObject* root : Runtime::ActiveScene().RootObjects())
            roots.push_back(&root->GetTransform());
        return roots;
    }
};

TEST_F(TransformTest, SetParentKeepingTheWorldPoseUnderATurnedScaledParent)
{
    Transform& parent = TurnedParent();
    Transform& child = Make("Child");
    child.SetPosition({3, 2, 3});
    child.SetRotation(Quaternion::Euler(0, 135, 0));

    child.SetParent(&parent);
    EXPECT_TRUE(ComponentsNear(child.GetPosition(), {3, 2, 3}, kTolerance));
    EXPECT_TRUE(SameRotation(child.GetRotation(), Quaternion::Euler(0, 135, 0)));
    EXPECT_TRUE(ComponentsNear(child.GetLossyScale(), {1, 1, 1}, kTolerance));
    // (2, 0, 0) from the parent is its local +z, halved by its scale.
    EXPECT_TRUE(ComponentsNear(child.GetLocalPosition(), {0, 0, 1}, kTolerance));
    // The local values are what the parent does not already supply: 135 - 90 = 45 degrees of turn,
    // and 1 / 2 = 0.5 of scale.
    EXPECT_TRUE(EulerAnglesNear(child.GetLocalEulerAngles(), {0, 45, 0}, 1e-3f));
    EXPECT_TRUE(ComponentsNear(child.GetLocalScale(), {0.5f, 0.5f, 0.5f}, kTolerance));

    child.SetParent(nullptr); // and back out, still in place
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_TRUE(ComponentsNear(child.GetLocalPosition(), {3, 2, 3}, kTolerance));
    EXPECT_TRUE(EulerAnglesNear(child.GetLocalEulerAngles(), {0, 135, 0}, 1e-3f));
    EXPECT_TRUE(ComponentsNear(child.GetLocalScale(), {1, 1, 1}, kTolerance));
    // Coming last shows that an object leaving its parent is appended to the scene's roots.
    EXPECT_EQ(SceneRoots().back(), &child);
}

TEST_F(TransformTest, SetParentKeepingTheLocalPoseMovesTheObjectWithItsParent)
{
    Transform& parent = TurnedParent();
    Transform& child = Make("Child");
    child.SetLocalPosition({0, 0, 1});
    child.SetLocalRotation(Quaternion::Euler(0, 45, 0));

    // With false the local numbers stay and are read in the parent's space instead: the turn
    // becomes 90 + 45 = 135 degrees and the scale 1 * 2 = 2.
    child.SetParent(&parent, false);
    EXPECT_TRUE(ComponentsNear(child.GetLocalPosition(), {0, 0, 1}, kTolerance));
    EXPECT_TRUE(ComponentsNear(child.GetPosition(), {3, 2, 3}, kTolerance));
    EXPECT_TRUE(EulerAnglesNear(child.GetEulerAngles(), {0, 135, 0}, 1e-3f));
    EXPECT_TRUE(ComponentsNear(child.GetLossyScale(), {2, 2, 2}, kTolerance));
    EXPECT_TRUE(
        ComponentsNear(child.Forward(), Quaternion::Euler(0, 135, 0) * Vector3::Forward(), kTolerance));
}

// A world matrix once asked for is kept until some pose changes; every kind of change must show in the next
// one.
TEST_F(TransformTest, TheWorldMatrixFollowsEveryChangeOfItsOwnAndItsAncestorsPoses)
{
    Transform& root = Make("Root");
    Transform& middle = Make("Middle", &root);
    Transform& leaf = Make("Leaf", &middle);
    Transform& other = Make("Other");
    other.SetPosition({0, 50, 0});
    leaf.SetLocalPosition({1, 0, 0});
    // These run one after another on the same tree, so their order matters: the fifth moves the
    // leaf's chain from root to other, the sixth frees the leaf from middle, and the last puts it
    // directly under root without moving it in the world.
    const std::function<void()> changes[] = {
        [&] { root.SetPosition({3, 0, 0}); },
        [&] { middle.SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
        [&] { root.SetLocalScale({2, 2, 2}); },
        [&] { leaf.Translate({0, 1, 0}); },
        [&] { middle.SetParent(&other, false); },
        [&] { leaf.SetParent(nullptr, false); },
        [&] { leaf.SetParent(&root, true); },
    };
    // The matrix is asked for before each change so that there is a kept one to go out of date.
    // Without that call a matrix that failed to follow the change could go unnoticed.
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        (void)leaf.LocalToWorldMatrix();
        changes[i]();
        // Mapping the local origin picks out the translation part of the matrix, which must agree
        // with GetPosition.
        EXPECT_TRUE(ComponentsNear(leaf.LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), leaf.GetPosition(),
                                   kTolerance))
            << "change " << i;
    }
}

TEST_F(TransformTest, PointsDirectionsAndVectorsRoundTripThroughANestedScaledHierarchy)
{
    Transform& root = Make("Root");
    root.SetPosition({-4, 1, 2});
    root.SetRotation(Quaternion::Euler(10, 70, -20));
    // Uneven scales above turned children give the leaf's world matrix a shear, which no single
    // position, rotation and scale can express. Conversions that used only the world rotation and
    // the lossy scale would fail below.
    root.SetLocalScale({2, 1, 0.5f});
    Transform& middle = Make("Middle", &root);
    middle.SetLocalPosition({1, -2, 3});
    middle.SetLocalRotation(Quaternion::Euler(-35, 15, 80));
    middle.SetLocalScale({1.5f, 3, 1});
    Transform& leaf = Make("Leaf", &middle);
    leaf.SetLocalPosition({0.5f, 0.25f, -1});
    leaf.SetLocalScale({0.5f, 2, 4});

    const Vector3 point{1.5f, -2, 0.75f};
    const Vector3 world = leaf.TransformPoint(point);
    EXPECT_TRUE(ComponentsNear(world, leaf.LocalToWorldMatrix().MultiplyPoint3x4(point), kTolerance));
    EXPECT_TRUE(ComponentsNear(leaf.InverseTransformPoint(world), point, kTolerance));
    EXPECT_TRUE(ComponentsNear(leaf.WorldToLocalMatrix().MultiplyPoint3x4(world), point, kTolerance));
    // A local position is a point in the parent's space, so the parent's own transform must lead
    // to the same place.
    EXPECT_TRUE(ComponentsNear(leaf.GetPosition(), leaf.GetParent()->TransformPoint(leaf.GetLocalPosition()),
                               kTolerance));

    // Vectors are scaled, directions only turned.
    EXPECT_TRUE(ComponentsNear(leaf.TransformVector(point), leaf.LocalToWorldMatrix().MultiplyVector(point),
                               kTolerance));
    EXPECT_TRUE(ComponentsNear(leaf.InverseTransformVector(leaf.TransformVector(point)), point, kTolerance));
    const Vector3 direction = leaf.TransformDirection(Vector3::Forward());
    EXPECT_TRUE(ComponentsNear(direction, leaf.Forward(), kTolerance));
    // The length stays 1 although all three levels are scaled, since only their rotations apply to
    // a direction.
    EXPECT_NEAR(direction.Magnitude(), 1.0f, kTolerance);
    EXPECT_TRUE(ComponentsNear(leaf.InverseTransformDirection(direction), Vector3::Forward(), kTolerance));
}

TEST_F(TransformTest, SetPositionUnderAScaledParentLandsOnTheGivenWorldPoint)
{
    Transform& parent = TurnedParent();
    Transform& child = Make("Child", &parent);
    // The offset from the parent is (-3, 3, -2.5). Turned back and halved, it becomes a local
    // position of (1.25, 1.5, -1.5).
    child.SetPosition({-2, 5, 0.5f});
    EXPECT_TRUE(ComponentsNear(child.GetPosition(), {-2, 5, 0.5f}, kTolerance));
    // These are world angles. Taken as local ones, they would have the parent's 90 degrees added
    // and y would read back as 30.
    child.SetEulerAngles({20, 300, 0});
    EXPECT_TRUE(EulerAnglesNear(child.GetEulerAngles(), {20, 300, 0}, 1e-3f));
}

TEST_F(TransformTest, RotateAboutLocalAxesOrWorldAxes)
{
    // Facing +x; a quarter turn about x: about its own x (world -z) it then faces down, about world x it
    // keeps facing +x.
    Transform& self = Make("Self");
    self.SetRotation(Quaternion::Euler(0, 90, 0));
    self.Rotate({90, 0, 0}, Space::Self);
    EXPECT_TRUE(ComponentsNear(self.Forward(), Vector3::Down(), kTolerance));

    Transform& world = Make("World");
    world.SetRotation(Quaternion::Euler(0, 90, 0));
    world.Rotate({90, 0, 0}, Space::World);
    EXPECT_TRUE(ComponentsNear(world.Forward(), Vector3::Right(), kTolerance));
    // Forward lies on the axis of the turn and cannot show it, so the up axis is checked as well:
    // a positive quarter turn about x carries +y to +z.
    EXPECT_TRUE(ComponentsNear(world.Up(), Vector3::Forward(), kTolerance));

    // The axis-angle form, on a child of a turned parent: world axes stay world axes.
    Transform& parent = TurnedParent();
    Transform& child = Make("Child", &parent);
    // The child has no turn of its own yet and faces +x through its parent, so it must end up just
    // as the object above did.
    child.Rotate(Vector3::Right(), 90, Space::World);
    EXPECT_TRUE(ComponentsNear(child.Forward(), Vector3::Right(), kTolerance));
    EXPECT_TRUE(ComponentsNear(child.Up(), Vector3::Forward(), kTolerance));
    // Its right now points up; a negative turn about its own up swings forward to minus right.
    child.Rotate(Vector3::Up(), -90, Space::Self);
    EXPECT_TRUE(ComponentsNear(child.Forward(), Vector3::Down(), kTolerance));
    EXPECT_TRUE(ComponentsNear(child.Up(), Vector3::Forward(), kTolerance));
}

TEST_F(TransformTest, LookAtTurnsTheForwardAxisToTheTarget)
{
    struct Case
    {
        Vector3 target;
        Vector3 euler;
    };
    // The yaw comes from x and z, the pitch from the height. For (-1, -1, 0) the yaw is 270,
    // facing -x, and the drop equals the level distance, so the pitch is 45 downwards.
    const Case cases[] = {
        {{1, 0, 1}, {0, 45, 0}},
        {{0, 0, -3}, {0, 180, 0}},
        {{0, 1, 1}, {315, 0, 0}}, // looking up is a negative turn about x
        {{-1, -1, 0}, {45, 270, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.target));
        // A new object stands at the origin, so the direction to the target is the target vector
        // itself.
        Transform& looker = Make("Looker");
        looker.LookAt(c.target);
        EXPECT_TRUE(ComponentsNear(looker.Forward(), c.target.Normalized(), kTolerance));
        EXPECT_TRUE(EulerAnglesNear(looker.GetEulerAngles(), c.euler, 1e-2f));
    }

    // From inside a turned hierarchy, at its own position (no change).
    Transform& child = Make("Child", &TurnedParent());
    child.SetPosition({0, 0, 0});
    // The child now stands at the world origin although its parent is at (1, 2, 3), so the target
    // lies straight along world +z.
    child.LookAt({0, 0, 5});
    EXPECT_TRUE(ComponentsNear(child.Forward(), Vector3::Forward(), kTolerance));
    const Quaternion before = child.GetRotation();
    // Its own position gives no direction to turn to, so the rotation has to stay as it was.
    child.LookAt(child.GetPosition());
    EXPECT_TRUE(SameRotation(child.GetRotation(), before));
}

TEST_F(TransformTest, EulerAnglesReadBackInTheRangeZeroTo360)
{
    struct Case
    {
        Vector3 set;
        Vector3 read;
    };
    // Angles wrap by whole turns, so -30 reads as 330 and 370 as 10. The pitch stays within 90
    // degrees of level in these rows; beyond that the same rotation has another set of angles, and
    // the numbers set need not come back.
    const Case cases[] = {
        {{-30, -45, 370}, {330, 315, 10}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, -720, -90}, {45, 0, 270}},
        {{89, 180, 179}, {89, 180, 179}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.set));
        Transform& transform = Make("T");
        transform.SetLocalEulerAngles(c.set);
        EXPECT_TRUE(EulerAnglesNear(transform.GetLocalEulerAngles(), c.read, 1e-2f));
        // The object is a root, so its world angles are its local ones.
        EXPECT_TRUE(EulerAnglesNear(transform.GetEulerAngles(), c.read, 1e-2f));
    }
    // World angles of a child add up through its parent's turn.
    Transform& child = Make("Child", &TurnedParent());
    // 90 - 120 = -30, which reads back as 330.
    child.SetLocalEulerAngles({0, -120, 0});
    EXPECT_TRUE(EulerAnglesNear(child.GetEulerAngles(), {0, 330, 0}, 1e-3f));
}

// The sibling operations, applied in turn to three siblings A, B, C (children or scene roots).
void CheckSiblingOrder(Transform& a, Transform& b, Transform& c, const std::function<std::string()>& order)
{
    // Each step starts from the order the last one left, so steps cannot be moved or dropped
    // alone. The order comes through a callback because children and roots are read from different
    // lists.
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(a.GetSiblingIndex(), 0);
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_EQ(order(), "CAB");
    a.SetAsLastSibling();
    EXPECT_EQ(order(), "CBA");
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    b.SetSiblingIndex(0);
    EXPECT_EQ(order(), "BCA");
    // The index is the place held after the move: with B taken out, CA is left, and putting B in
    // at 1 gives CBA.
    b.SetSiblingIndex(1);
    EXPECT_EQ(order(), "CBA");
    c.SetSiblingIndex(99); // clamped to the last place
    EXPECT_EQ(order(), "BAC");
    c.SetSiblingIndex(-5); // and to the first
    EXPECT_EQ(order(), "CBA");
    EXPECT_EQ(b.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, SiblingIndexOfChildren)
{
    Transform& parent = Make("P");
    Transform& a = Make("A", &parent);
    Transform& b = Make("B", &parent);
    Transform& c = Make("C", &parent);
    CheckSiblingOrder(a, b, c, [&] { return Order(parent.Children()); });
    // The check leaves the children as CBA, and GetChild has to count in that same order.
    EXPECT_EQ(parent.GetChild(0), &c);
    EXPECT_EQ(parent.GetChild(2), &a);
}

TEST_F(TransformTest, SiblingIndexOfSceneRoots)
{
    // The expected strings hold only while the scene has no roots besides these three.
    Transform& a = Make("A");
    Transform& b = Make("B");
    Transform& c = Make("C");
    CheckSiblingOrder(a, b, c, [&] { return Order(SceneRoots()); });
}

TEST_F(TransformTest, GetChildOutOfRangeLogsAndReturnsNull)
{
    Transform& parent = Make("P");
    Make("A", &parent);
    LogCapture capture;
    // One place past the end and one before the start; each must log an error of its own.
    EXPECT_EQ(parent.GetChild(1), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "GetChild"), 2);
    EXPECT_EQ(parent.ChildCount(), 1);
}

TEST_F(TransformTest, FindLooksAtDirectChildrenOnlyInactiveOnesIncluded)
{
    Transform& body = Make("Body");
    Transform& arm = Make("Arm", &body);
    Make("Hand", &arm);
    arm.GetGameObject().SetActive(false);
    // This one is active and the first is not, so finding the first shows that order decides and
    // not the active state.
    Transform& second = Make("Arm", &body);
    EXPECT_EQ(body.Find("Arm"), &arm); // the first of two with the name
    EXPECT_NE(body.Find("Arm"), &second);
    // Hand is a grandchild and Body is the searching transform itself, so neither is a match.
    EXPECT_EQ(body.Find("Hand"), nullptr);
    EXPECT_EQ(body.Find("Body"), nullptr);
    EXPECT_EQ(body.Find(""), nullptr);
}

TEST_F(TransformTest, SetParentRefusesACycle)
{
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    Transform& c = Make("C", &b);
    LogCapture capture;
    // Both calls must leave the tree as it was. A loop would cut A off from the scene's roots and
    // make a walk up the parents endless.
    a.SetParent(&c);
    a.SetParent(&a);
    EXPECT_EQ(capture.Count(LogLevel::Error, "SetParent"), 2);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_EQ(Order(SceneRoots()), "A");
    EXPECT_EQ(&c.GetRoot(), &a);
    EXPECT_TRUE(c.IsChildOf(a));
    EXPECT_FALSE(a.IsChildOf(c));
}

TEST_F(TransformTest, ReparentingMovesTheObjectBetweenChildListsAndRoots)
{
    Transform& a = Make("A");
    Transform& b = Make("B");
    Transform& c = Make("C", &a);
    c.SetParent(&b);
    EXPECT_EQ(a.ChildCount(), 0);
    EXPECT_EQ(Order(b.Children()), "C");
    // B takes C along, so the root of C becomes A although C itself was not reparented.
    b.SetParent(&a);
    EXPECT_EQ(Order(SceneRoots()), "A");
    EXPECT_EQ(Order(a.Children()), "B");
    EXPECT_EQ(&c.GetRoot(), &a);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesTheSubtree)
{
    Transform& asleep = Make("Asleep");
    asleep.GetGameObject().SetActive(false);
    Transform& child = Make("Child");
    Transform& grandchild = Make("Grandchild", &child);
    child.SetParent(&asleep);
    // An object's own flag and its state in the hierarchy are separate: reparenting leaves the
    // first alone and changes only the second. That is why moving the child back out wakes the
    // subtree without a call to SetActive.
    EXPECT_TRUE(child.GetGameObject().ActiveSelf());
    EXPECT_FALSE(child.GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(grandchild.GetGameObject().ActiveInHierarchy());
    child.SetParent(nullptr);
    EXPECT_TRUE(grandchild.GetGameObject().ActiveInHierarchy());
}

TEST_F(TransformTest, TranslateInLocalOrWorldAxes)
{
    Transform& self = Make("Self");
    self.SetRotation(Quaternion::Euler(0, 90, 0));
    self.SetLocalScale({3, 3, 3}); // scale does not stretch a translation
    // Its own +z points along world +x, so it moves to (2, 0, 0); with the scale applied it would
    // land at 6.
    self.Translate({0, 0, 2});
    EXPECT_TRUE(ComponentsNear(self.GetPosition(), {2, 0, 0}, kTolerance));
    // The call above named no space and moved along the object's own axes, so world axes have to
    // be asked for.
    self.Translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(ComponentsNear(self.GetPosition(), {2, 0, 2}, kTolerance));
}

} // namespace
} // namespace engine
