/*
 * Fixes the rotation conventions of Quaternion and checks its conversions, composition and
 * interpolation against them. The first tests settle the turning direction and the Euler order by
 * rotating axis vectors; later ones rely on that and use Quaternion::Euler to state the expected
 * rotation. SameRotation compares by angle, so q and -q pass as equal, while ComponentsNear checks
 * where vectors end up. Degenerate input, such as zero vectors or a zero quaternion, is expected
 * to give the exact identity.
 */
#include "engine/math/Quaternion.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

namespace engine
{

using testing::ComponentsNear;
using testing::EulerAnglesNear;
using testing::SameRotation;

// A rotation in degrees, a direction to turn, and where that direction should land.
struct RotationCase
{
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionTest, PositiveRotationsTurnAxesTheLeftHandedWay)
{
    // Two different directions per axis fix the sense of each turn: about +y, forward goes to
    // right and right goes to back. With the opposite handedness the quarter turns would come out
    // negated.
    const RotationCase cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, 90, 0}, Vector3::Right(), Vector3::Back()},
        {{90, 0, 0}, Vector3::Up(), Vector3::Forward()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{0, 180, 0}, Vector3::Forward(), Vector3::Back()},
    };
    for (const RotationCase& c : cases)
    {
        EXPECT_TRUE(ComponentsNear(Quaternion::Euler(c.euler) * c.input, c.expected, 1e-6f))
            << "Euler" << ::testing::PrintToString(c.euler) << " * " << ::testing::PrintToString(c.input);
    }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY)
{
    const Vector3 angles{30.0f, 40.0f, 50.0f};
    // The rightmost factor acts first, so this product reads z, x, y from right to left. Three
    // different angles make any other order give a different rotation.
    const Quaternion composed = Quaternion::AngleAxis(angles.y, Vector3::Up()) *
                                Quaternion::AngleAxis(angles.x, Vector3::Right()) *
                                Quaternion::AngleAxis(angles.z, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(angles), composed, 1e-4f));
    // Worked: z = 90 takes +x to +y, then x = 90 takes +y to +z, then y = 90 takes +z to +x.
    EXPECT_TRUE(ComponentsNear(Quaternion::Euler(90, 90, 90) * Vector3::Right(), Vector3::Right(), 1e-6f));
    EXPECT_TRUE(ComponentsNear(Quaternion::Euler(90, 90, 0) * Vector3::Up(), Vector3::Right(), 1e-6f));
}

struct EulerReadBackCase
{
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360)
{
    // Many angle triples describe one rotation, so the result has to be one fixed choice. With x =
    // 90, forward points straight down and a roll of 30 about it equals a turn of -30 about the
    // vertical, read as 330. With x = 270 forward points up, so the same roll reads as +30.
    const EulerReadBackCase cases[] = {
        {{-90, 0, 0}, {270, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{370, 0, 0}, {10, 0, 0}},
        {{0, 720, 0}, {0, 0, 0}},
        {{0, -180, 0}, {0, 180, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{0, 0, 0}, {0, 0, 0}},
        {{45, 350, 5}, {45, 350, 5}},
        // Past the pole: x = 100 is the same rotation as x = 80 facing the other way.
        {{100, 0, 0}, {80, 180, 180}},
        // On the poles z reads as 0 and y carries the turn about the vertical.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 0, 30}, {90, 330, 0}},
        {{270, 0, 30}, {270, 30, 0}},
    };
    for (const EulerReadBackCase& c : cases)
    {
        const Vector3 angles = Quaternion::Euler(c.input).EulerAngles();
        // Near the poles, a tiny rounding error in the quaternion becomes a much larger error in
        // the angles, which this tolerance has to absorb.
        EXPECT_TRUE(EulerAnglesNear(angles, c.expected, 2e-3f))
            << "Euler" << ::testing::PrintToString(c.input);
    }
}

TEST(QuaternionTest, EulerRoundTripGivesTheSameRotationEverywhere)
{
    // The values crowd around the poles at 90 and 270 and around the wrap at 0 and 360, with some
    // beyond a full turn. The three loops combine them into 22 * 22 * 22 = 10648 rotations.
    const float values[] = {-450, -270,    -180, -135,  -90,      -89.99f, -45,     -0.001f,
                            0,    0.001f,  30,   89.9f, 89.999f,  90,      90.001f, 135,
                            180,  269.99f, 270,  300,   359.999f, 720};
    for (float x : values)
    {
        for (float y : values)
        {
            for (float z : values)
            {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 angles = q.EulerAngles();
                for (int i = 0; i < 3; ++i)
                {
                    ASSERT_GE(angles[i], 0.0f);
                    // A tiny negative angle plus 360 rounds to exactly 360 in float, so wrapping
                    // alone does not keep the result below the limit.
                    ASSERT_LT(angles[i], 360.0f);
                }
                // Compares rotations instead of angles, because the angles read back may differ
                // from x, y and z. The assertion ends the test at the first failure, which avoids
                // thousands of messages.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(angles), q, 2e-3f))
                    << "Euler(" << x << ", " << y << ", " << z << ") read back as "
                    << ::testing::PrintToString(angles);
            }
        }
    }
}

TEST(QuaternionTest, EulerAnglesOfAnUnnormalisedQuaternion)
{
    const Quaternion q = Quaternion::Euler(20, 30, 40);
    // Scaling the components by 3 leaves the rotation they describe unchanged but multiplies their
    // products by 9, so EulerAngles has to allow for the length.
    const Quaternion scaled{q.x * 3.0f, q.y * 3.0f, q.z * 3.0f, q.w * 3.0f};
    EXPECT_TRUE(EulerAnglesNear(scaled.EulerAngles(), {20, 30, 40}, 1e-3f));
}

TEST(QuaternionTest, AngleAxisRoundTrip)
{
    // The axis has length 2 and must be normalised first. Turning forward by 120 about +y gives x
    // = sin 120 = 0.866 and z = cos 120 = -0.5.
    const Quaternion q = Quaternion::AngleAxis(120.0f, {0.0f, 2.0f, 0.0f});
    EXPECT_TRUE(ComponentsNear(q * Vector3::Forward(), {0.8660254f, 0.0f, -0.5f}, 1e-6f));
    float angle = 0.0f;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-4f);
    EXPECT_TRUE(ComponentsNear(axis, Vector3::Up(), 1e-6f));

    // No turn means no particular axis, so +x is the agreed answer. Both variables still hold 120
    // and +y from above, so an output left unwritten would be noticed.
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Vector3::ExactlyEquals(axis, Vector3::Right()));
    // A zero axis cannot be normalised; the result is no rotation, whatever the angle.
    EXPECT_TRUE(
        Quaternion::ExactlyEquals(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity()));
}

TEST(QuaternionTest, LookRotationMapsForwardAndKeepsUpAsFarAsPossible)
{
    const Vector3 forward = Vector3{1.0f, 1.0f, 0.0f}.Normalized();
    // The direction is not of unit length, and no up vector is given, so +y is used.
    const Quaternion q = Quaternion::LookRotation({2.0f, 2.0f, 0.0f});
    EXPECT_TRUE(ComponentsNear(q * Vector3::Forward(), forward, 1e-6f));
    // Up goes to the unit vector in the plane of forward and +y, perpendicular to forward.
    EXPECT_TRUE(ComponentsNear(q * Vector3::Up(), Vector3{-1.0f, 1.0f, 0.0f}.Normalized(), 1e-6f));
    EXPECT_TRUE(ComponentsNear(q * Vector3::Right(), Vector3::Back(), 1e-6f));

    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Back()), Quaternion::Euler(0, 180, 0)));
    // Forward stays where it is and only the roll changes: -90 about +z takes +y to the requested
    // up, +x.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()),
                             Quaternion::Euler(0, 0, -90)));
}

TEST(QuaternionTest, LookRotationEdgeCases)
{
    EXPECT_TRUE(Quaternion::ExactlyEquals(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    // Forward parallel to up: forward is still honoured.
    EXPECT_TRUE(
        ComponentsNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up(), 1e-6f));
    // Only forward is checked: when it is parallel to up their cross product is zero, so the up
    // vector leaves the roll undecided.
    EXPECT_TRUE(ComponentsNear(Quaternion::LookRotation(Vector3::Down()) * Vector3::Forward(),
                               Vector3::Down(), 1e-6f));
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionIntoAnother)
{
    // Pairing the list with itself also covers equal and exactly opposite directions. For
    // opposites the cross product vanishes and any perpendicular axis will do, so the checks below
    // do not ask for a particular one.
    const Vector3 directions[] = {Vector3::Forward(), Vector3::Back(),    Vector3::Right(),
                                  Vector3::Left(),    Vector3::Up(),      Vector3::Down(),
                                  {1.0f, 2.0f, 3.0f}, {-3.0f, 0.5f, 1.0f}};
    for (const Vector3& from : directions)
    {
        for (const Vector3& to : directions)
        {
            // Doubling one input shows that lengths do not matter.
            const Quaternion q = Quaternion::FromToRotation(from * 2.0f, to);
            EXPECT_TRUE(ComponentsNear(q * from.Normalized(), to.Normalized(), 1e-5f))
                << ::testing::PrintToString(from) << " -> " << ::testing::PrintToString(to);
            // An extra twist about the target direction would still pass the check above, but it
            // would turn further than the angle between the two vectors. This makes the rotation
            // the shortest one.
            EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(from, to), 1e-3f);
        }
    }
    EXPECT_TRUE(Quaternion::ExactlyEquals(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()),
                                          Quaternion::Identity()));
}

TEST(QuaternionTest, CompositionAppliesTheRightOperandFirst)
{
    const Quaternion a = Quaternion::Euler(0, 90, 0);
    const Quaternion b = Quaternion::Euler(90, 0, 0);
    // b takes +y to +z, then a takes +z to +x.
    EXPECT_TRUE(ComponentsNear((a * b) * Vector3::Up(), Vector3::Right(), 1e-6f));
    // In this order a comes first and leaves +y alone, since that is its own axis; then b takes it
    // to +z.
    EXPECT_TRUE(ComponentsNear((b * a) * Vector3::Up(), Vector3::Forward(), 1e-6f));
    const Vector3 v{0.3f, -2.0f, 1.5f};
    EXPECT_TRUE(ComponentsNear((a * b) * v, a * (b * v), 1e-5f));
}

TEST(QuaternionTest, InverseUndoesTheRotation)
{
    const Quaternion q = Quaternion::Euler(25, -70, 140);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    const Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(ComponentsNear(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
    const Quaternion doubled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    const Quaternion inverse = Quaternion::Inverse(doubled);
    // The inverse is the conjugate divided by the squared length: for 2q that is 2 / 4 = half the
    // conjugate of q, so four times it equals twice the conjugate. Returning just the conjugate
    // would fail here. Vector4 supplies the indexing that ComponentsNear needs.
    EXPECT_TRUE(ComponentsNear(Vector4{inverse.x, inverse.y, inverse.z, inverse.w} * 4.0f,
                               Vector4{-q.x, -q.y, -q.z, q.w} * 2.0f, 1e-6f));
}

TEST(QuaternionTest, NormalizedAndEquality)
{
    // The length is 5, so the unit form is 3 / 5 = 0.6 and 4 / 5 = 0.8.
    const Quaternion scaled{0.0f, 0.0f, 3.0f, 4.0f};
    const Quaternion unit = scaled.Normalized();
    EXPECT_TRUE(ComponentsNear(Vector4{unit.x, unit.y, unit.z, unit.w}, {0.0f, 0.0f, 0.6f, 0.8f}, 1e-6f));
    EXPECT_TRUE(Quaternion::ExactlyEquals(Quaternion{0, 0, 0, 0}.Normalized(), Quaternion::Identity()));
    EXPECT_TRUE(unit == Quaternion(0.0f, 0.0f, 0.6f, 0.8f));
    // Equality has to be tight enough to tell rotations one degree apart.
    EXPECT_FALSE(Quaternion::Identity() == Quaternion::Euler(0, 1, 0));
}

TEST(QuaternionTest, AngleTreatsOppositeSignsAsTheSameRotation)
{
    const Quaternion q = Quaternion::Euler(0, 40, 0);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 40.0f, 1e-4f);
    // The dot product of q and -q is -1, so its sign must be ignored to get 0 degrees instead of
    // 360.
    EXPECT_NEAR(Quaternion::Angle(q, negated), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, too little for a float, so an
    // arc cosine of the float dot product would return 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-5f);
}

TEST(QuaternionTest, SlerpAndLerpFollowTheShorterArc)
{
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 110, 0);
    // The arc is 100 degrees, so a quarter of the way is 10 + 25 = 35. Unclamped, 1.5 gives 10 +
    // 150 = 160 and -0.5 gives 10 - 50 = -40.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.25f), Quaternion::Euler(0, 35, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 2.0f), to));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(from, to, 1.5f), Quaternion::Euler(0, 160, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(from, to, -0.5f), Quaternion::Euler(0, -40, 0)));
    // A blend of components is symmetric at the midpoint, so it matches the arc there; at other
    // fractions it could drift from it.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::Euler(0, 60, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, -1.0f), from));

    // 170 to -170 is 20 degrees through 180, not 340 degrees through 0, whichever sign the quaternions have.
    const Quaternion a = Quaternion::Euler(0, 170, 0);
    const Quaternion b = Quaternion::Euler(0, -170, 0);
    // The dot product of a and b is cos 170, which is negative, while with negatedB it is
    // positive. The two Slerp calls therefore cover both signs, and one input has to be negated in
    // the first case to stay on the short arc.
    const Quaternion negatedB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negatedB, 0.5f), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 180, 0)));
    // Nearly equal rotations still interpolate smoothly.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, Quaternion::Euler(0, 10.02f, 0), 0.5f),
                             Quaternion::Euler(0, 10.01f, 0), 1e-4f));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle)
{
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30.0f), Quaternion::Euler(0, 30, 0)));
    // The step is larger than the 90 degrees left, so it ends on the target without overshooting.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 120.0f), to));
    // With no angle left, a fraction of step over angle would divide by zero; the target must come
    // back unchanged.
    EXPECT_TRUE(Quaternion::ExactlyEquals(Quaternion::RotateTowards(to, to, 5.0f), to));
}

} // namespace engine
