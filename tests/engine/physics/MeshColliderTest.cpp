/*
 * Exercises mesh colliders as static triangle surfaces, as convex solids and on moving bodies, and
 * checks the convex hull builder apart from the physics world. The world tests build small meshes
 * with the helpers, place them through MakeMesh, and then either query straight away or run frames
 * and read where a body came to rest. The CollisionMeshTest cases need no world and call
 * ConvexHullOf and GrownBy directly. Expected numbers follow from the helpers' sizes, so changing
 * a helper shifts them.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine::testing
{
namespace
{

// A flat square of 2 × half units at y = 0, two triangles facing up.
std::shared_ptr<CollisionMesh> Square(float half)
{
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // The winding 0, 2, 1 matters: the cross product of the edges 0-2 and 0-1 points to +y, which
    // is the upward normal that the raycast test expects.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

// A cube of edge 1 around the origin as eight corners (its convex hull is the cube).
std::shared_ptr<CollisionMesh> Corners()
{
    auto mesh = std::make_shared<CollisionMesh>();
    // Bits 0, 1 and 2 of i choose the sign of x, y and z, so i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        mesh->vertices.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    // One triangle on the z = -0.5 side, far from a closed cube: a body that rests like a cube
    // must therefore be using the hull of the eight points.
    mesh->indices = {0, 1, 2};
    return mesh;
}

// The points of the box's corners, its face centres and its middle.
std::vector<Vector3> BoxWithInnerPoints(const Vector3& half)
{
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    // Two face centres per axis bring the list to 8 + 6 + 1 = 15 points, of which just the 8
    // corners belong in a hull.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3 centre;
            centre[axis] = side * half[axis];
            points.push_back(centre);
        }
    points.emplace_back(0, 0, 0);
    return points;
}

class MeshColliderTest : public PhysicsFixture
{
protected:
    static MeshCollider& MakeMesh(const std::string& name, const Vector3& position,
                                  std::shared_ptr<const CollisionMesh> mesh, bool convex)
    {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        auto* collider = object.AddComponent<MeshCollider>();
        // The convex flag is set before the mesh, so the mesh arrives with its final kind already
        // chosen.
        collider->SetConvex(convex);
        collider->SetMesh(std::move(mesh));
        return *collider;
    }
};

TEST_F(MeshColliderTest, StaticTrianglesCatchAFallingBall)
{
    MakeMesh("ground", {0, 0, 0}, Square(5), false);
    GameObject& ball = MakeBall("ball", {0, 2, 0});
    AddBody(ball);
    ContactRecorder& recorder = *ball.AddComponent<ContactRecorder>();
    RunFrames(100);
    EXPECT_EQ(recorder.collisions.size(), 1u);
    // The ball has radius 0.5, so its centre stops that far above the surface at y = 0.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

TEST_F(MeshColliderTest, MeshReplacedAtRunTimeMovesTheSurface)
{
    // This square ends at x = 1, so the ray at x = 3 misses it; the one with half size 5 covers
    // that point. No frame runs in this test, so queries have to see a new mesh without a step.
    MeshCollider& ground = MakeMesh("ground", {0, 0, 0}, Square(1), false);
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}) == std::nullopt);
    ground.SetMesh(Square(5));
    const auto hit = Physics::Raycast({3, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    ground.SetMesh(nullptr);
    // A ray through the middle would hit either square, so the miss shows that a null mesh removes
    // the surface.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(MeshColliderTest, ConvexMeshBodyRestsOnABoxLikeACube)
{
    MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    MeshCollider& cube = MakeMesh("cube", {0, 2, 0}, Corners(), true);
    AddBody(cube.GetGameObject());
    RunFrames(150);
    EXPECT_NEAR(cube.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

// Same drop and same resting height as the convex case, but with the convex flag off: the dynamic
// body alone must bring in the hull.
TEST_F(MeshColliderTest, ConcaveMeshOnADynamicBodyUsesItsHull)
{
    MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    MeshCollider& cube = MakeMesh("cube", {0, 2, 0}, Corners(), false);
    AddBody(cube.GetGameObject());
    RunFrames(150);
    EXPECT_NEAR(cube.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

TEST_F(MeshColliderTest, MeshWithoutValidTrianglesIsAnErrorAndTakesNoPart)
{
    LogCapture capture;
    auto broken = std::make_shared<CollisionMesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 7 is past the three vertices, so the single triangle is invalid and nothing usable
    // remains.
    broken->indices = {0, 1, 7};
    MakeMesh("broken", {0, 0, 0}, broken, false);
    EXPECT_EQ(capture.Count(LogLevel::Error, "'broken'"), 1);
    // The ray aims inside the triangle the vertices would form (0.2 + 0.2 < 1), so a miss means
    // the collider is absent, not that the ray went past it.
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, {0, -1, 0}));
}

TEST_F(MeshColliderTest, KinematicBodyKeepsItsTrianglesAndADynamicOneItsHull)
{
    // Inside a closed triangle mesh there is nothing to touch; inside its hull there is.
    MeshCollider& cube = MakeMesh("cube", {0, 0, 0}, Corners(), false);
    auto closed = std::make_shared<CollisionMesh>(*Corners());
    // Twelve triangles, two for each face of the cube, close the surface.
    closed->indices = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                       2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    cube.SetMesh(closed);
    Rigidbody& body = AddBody(cube.GetGameObject(), true);
    body.SetUseGravity(false);
    // The centre is 0.5 from each face, beyond the radius of 0.1, so the hollow surface is not
    // touched. At y = 0.45 the top face is 0.05 away and is touched.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0.45f, 0}, 0.1f).size(), 1u);
    body.SetKinematic(false);
    // The same query at the centre now hits, because the hull is solid. The switch of body kind
    // takes effect without a frame in between.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
}

TEST(CollisionMeshTest, TheHullOfPointsKeepsOnlyItsCornersWithoutTriangles)
{
    const CollisionMesh hull = CollisionMesh::ConvexHullOf(BoxWithInnerPoints({1, 2, 3}));
    EXPECT_TRUE(hull.hullCorners);
    EXPECT_TRUE(hull.indices.empty());
    ASSERT_EQ(hull.vertices.size(), 8u);
    for (const Vector3& corner : hull.vertices)
    {
        EXPECT_NEAR(std::abs(corner.x), 1, 1e-5f);
        EXPECT_NEAR(std::abs(corner.y), 2, 1e-5f);
        EXPECT_NEAR(std::abs(corner.z), 3, 1e-5f);
    }
    // An empty point list gives an empty hull rather than an error.
    EXPECT_TRUE(CollisionMesh::ConvexHullOf({}).vertices.empty());
}

TEST(CollisionMeshTest, AGrownHullLeavesOutOnlyThePointsWithinTheToleranceOfIt)
{
    const CollisionMesh box = CollisionMesh::ConvexHullOf(BoxWithInnerPoints({1, 1, 1}));
    ASSERT_EQ(box.hullPlanes.size(), 6u);
    // The first two points lie 0.005 and 0.009 outside a face and the third lies inside, all
    // within the tolerance of 0.01, so the vertices must come back unchanged.
    const std::vector<Vector3> close = {{1.005f, 0, 0}, {0, -1.009f, 0.5f}, {0.2f, 0.3f, 0.4f}};
    const CollisionMesh same = box.GrownBy(close, 0.01f);
    EXPECT_EQ(same.vertices, box.vertices);
    // These points lie 0.02 and 0.5 outside. Both become corners and the old eight stay corners,
    // which gives 10.
    const std::vector<Vector3> beyond = {{1.02f, 0, 0}, {0, 0, 1.5f}};
    const CollisionMesh grown = box.GrownBy(beyond, 0.01f);
    EXPECT_TRUE(grown.hullCorners);
    EXPECT_EQ(grown.vertices.size(), 10u);
    for (const Vector3& point : beyond)
        EXPECT_NE(std::find(grown.vertices.begin(), grown.vertices.end(), point), grown.vertices.end());
    // Points without a hull yet grow into the exact hull.
    CollisionMesh loose;
    // The tolerance of 0.5 must not drop points here: with no hull planes to measure from, the
    // result is the full 8 corners, and the starting point at the origin ends up inside.
    loose.vertices = {{0, 0, 0}};
    EXPECT_EQ(loose.GrownBy(BoxWithInnerPoints({1, 1, 1}), 0.5f).vertices.size(), 8u);
}

TEST_F(MeshColliderTest, AConvexColliderOfHullCornersIsTheSameSolidAsOfAllThePoints)
{
    auto all = std::make_shared<CollisionMesh>();
    all->vertices = BoxWithInnerPoints({1, 0.5f, 2});
    auto corners = std::make_shared<CollisionMesh>(CollisionMesh::ConvexHullOf(all->vertices));
    MakeMesh("all", {0, 0, 0}, all, true);
    // Ten units apart, so no ray aimed at one solid can meet the other.
    MakeMesh("corners", {10, 0, 0}, corners, true);
    const Vector3 directions[] = {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {-1, -1, 1}};
    for (const Vector3& direction : directions)
    {
        // Each ray starts 6 units from the centre, outside the half diagonal of about 2.29.
        // Straight down it hits at 6 - 0.5 = 5.5. The last direction is not of unit length, and
        // both rays still have to agree.
        const auto fromAll = Physics::Raycast(-direction.Normalized() * 6, direction);
        const auto fromCorners = Physics::Raycast(Vector3(10, 0, 0) - direction.Normalized() * 6, direction);
        ASSERT_TRUE(fromAll && fromCorners);
        EXPECT_NEAR(fromAll->distance, fromCorners->distance, 1e-3f);
    }
}

} // namespace
} // namespace engine::testing
