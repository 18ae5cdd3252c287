// Queries, the layer matrix and world settings.

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::testing
{
namespace
{

class PhysicsTest : public PhysicsFixture
{
};

class QueryTest : public PhysicsFixture
{
protected:
    // Boxes on the z axis at 15, 5 and 10 (made out of order), the one at 10 on layer 3.
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        MakeBox("far", {0, 0, 15});
        MakeBox("near", {0, 0, 5});
        MakeBox("middle", {0, 0, 10}).SetLayer(3);
    }
    // Keeps the order of the hits, so comparing the names also checks the sorting.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits)
    {
        std::vector<std::string> names;
        for (const RaycastHit& hit : hits)
            names.push_back(hit.collider->GetGameObject().GetName());
        return names;
    }
};

TEST_F(QueryTest, RaycastAllReturnsEveryHitNearestFirst)
{
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"near", "middle", "far"}));
    // A fatal check, because the lines below index up to hits[2] and would read past a shorter
    // list.
    ASSERT_EQ(hits.size(), 3u);
    // The boxes have edge 1, so each front face is 0.5 before its centre: 4.5, 9.5 and 14.5. The
    // normal points back along the ray.
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hits[2].point.z, 14.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-4f);
}

TEST_F(QueryTest, LayerMaskRemovesTheFilteredHits)
{
    const uint32_t allButThree = kAllLayers & ~Physics::LayerBit(3);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, allButThree)),
              (std::vector<std::string>{"near", "far"}));
    // The box at 5 stands in front but is masked out, so it must not block the ray on its way to
    // the one at 10.
    const auto onlyThree = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::LayerBit(3));
    ASSERT_TRUE(onlyThree);
    EXPECT_EQ(onlyThree->collider->GetGameObject().GetName(), "middle");
}

TEST_F(QueryTest, RaycastStopsAtItsLength)
{
    // The nearest face is at 4.5, so a length of 4.4 falls short and 4.6 reaches it, also with a
    // direction that is not of unit length. A length of 12 reaches the faces at 4.5 and 9.5 but
    // not the one at 14.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 2}, 4.6f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().GetName(), "near");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 12).size(), 2u);
    // A zero direction gives no hit, even though the default length is used.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(QueryTest, TriggersCountUnlessExcluded)
{
    // The front face of the zone is at 1.5, ahead of `near` at 4.5, so it is the first hit as long
    // as triggers count.
    GameObject& zone = MakeBox("zone", {0, 0, 2});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1})->collider->GetGameObject().GetName(), "zone");
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggerInteraction::Ignore)
                  ->collider->GetGameObject()
                  .GetName(),
              "near");
    // The world setting decides for queries that name no trigger mode; an explicit Collide
    // overrides it, as the next check shows.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 2}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 0.1f, kAllLayers, QueryTriggerInteraction::Collide).size(),
              1u);
}

TEST_F(QueryTest, RaycastReportsTheBodyOfADynamicCollider)
{
    // The hit must carry the same Rigidbody object that was added. No frame has run, so the ball
    // is still at z = 2 and its surface at 1.5.
    Rigidbody& body = AddBody(MakeBall("ball", {0, 0, 2}));
    const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
}

// One sphere query and whether it should touch something. The name also becomes the name of the
// test, so it has to be unique and made of letters, digits or underscores.
struct OverlapCase
{
    const char* name;
    Vector3 center;
    float radius;
    bool expected;
};

class OverlapSphereTest : public PhysicsFixture, public ::testing::WithParamInterface<OverlapCase>
{
};

// One collider of each kind around the origin of its own column: a box (x = 0), a sphere (x = 10), a capsule
// along z (x = 20), a convex mesh and a triangle mesh (x = 30, x = 40), and a box on a body (x = 50).
TEST_P(OverlapSphereTest, TouchesEachShapeExactly)
{
    MakeBox("box", {0, 0, 0}, {2, 2, 2});
    MakeBall("sphere", {10, 0, 0}, 1);
    GameObject& capsule = GameObject::Create("capsule");
    capsule.GetTransform().SetPosition({20, 0, 0});
    auto* capsuleCollider = capsule.AddComponent<CapsuleCollider>();
    capsuleCollider->SetDirection(CapsuleDirection::Z);
    capsuleCollider->SetRadius(0.5f);
    // The height includes both round ends, so the capsule reaches z = -2 and z = 2 and its
    // straight part ends at 1.5 on either side.
    capsuleCollider->SetHeight(4);
    auto tetra = std::make_shared<CollisionMesh>();
    tetra->vertices = {{-1, -1, -1}, {1, -1, -1}, {0, -1, 1}, {0, 1, 0}};
    // Four triangles close the surface: the base lies at y = -1 and the apex at y = 1.
    tetra->indices = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
    // Both objects use the same mesh and differ in the convex flag, so a different answer comes
    // from solid against hollow and not from the outline.
    for (int i = 0; i < 2; ++i)
    {
        GameObject& mesh = GameObject::Create(i == 0 ? "hull" : "triangles");
        mesh.GetTransform().SetPosition({30.0f + 10 * i, 0, 0});
        auto* collider = mesh.AddComponent<MeshCollider>();
        collider->SetConvex(i == 0);
        collider->SetMesh(tetra);
    }
    AddBody(MakeBox("body", {50, 0, 0}, {2, 2, 2})).SetUseGravity(false);

    const OverlapCase& c = GetParam();
    const std::vector<Collider*> found = Physics::OverlapSphere(c.center, c.radius);
    // The columns are 10 apart and the radii are at most 1, so a query can reach just one object
    // and the count is 1 or 0.
    EXPECT_EQ(found.size(), c.expected ? 1u : 0u);
}

// Most pairs sit just inside and just outside a surface. At the box face, 1.4 - 0.5 = 0.9 is under
// the half size of 1, while 1.6 - 0.5 = 1.1 is over it. At the corner, an offset of 0.5 per axis
// is 0.87 away, beyond the radius of 0.8, though a test on bounding boxes would report a hit; an
// offset of 0.4 is 0.69 away and touches. The hollow case is about 0.33 from the nearest triangle.
INSTANTIATE_TEST_SUITE_P(Shapes, OverlapSphereTest,
                         ::testing::Values(OverlapCase{"BoxFace", {0, 1.4f, 0}, 0.5f, true},
                                           OverlapCase{"BoxGap", {0, 1.6f, 0}, 0.5f, false},
                                           OverlapCase{"BoxCornerMiss", {1.5f, 1.5f, 1.5f}, 0.8f, false},
                                           OverlapCase{"BoxCornerHit", {1.4f, 1.4f, 1.4f}, 0.8f, true},
                                           OverlapCase{"BoxInside", {0, 0, 0}, 0.1f, true},
                                           OverlapCase{"SphereHit", {11.9f, 0, 0}, 1, true},
                                           OverlapCase{"SphereMiss", {12.1f, 0, 0}, 1, false},
                                           OverlapCase{"CapsuleCap", {20, 0, 2.4f}, 0.5f, true},
                                           OverlapCase{"CapsuleBeyondCap", {20, 0, 2.6f}, 0.5f, false},
                                           OverlapCase{"CapsuleSide", {20.9f, 0, 1.0f}, 0.5f, true},
                                           OverlapCase{"HullApex", {30, 1.3f, 0}, 0.4f, true},
                                           OverlapCase{"HullAbove", {30, 1.5f, 0}, 0.4f, false},
                                           OverlapCase{"TrianglesSurface", {40, -1.2f, 0}, 0.3f, true},
                                           OverlapCase{
                                               "TrianglesInsideIsHollow", {40, -0.5f, 0}, 0.1f, false},
                                           OverlapCase{"BodyBox", {51.4f, 0, 0}, 0.5f, true},
                                           OverlapCase{"BodyBoxMiss", {51.6f, 0, 0}, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OverlapSphereFiltersByLayerMask)
{
    MakeBox("a", {0, 0, 0});
    // Both boxes are within reach of the sphere, so the mask alone explains the single result
    // below.
    MakeBox("b", {0.5f, 0, 0}).SetLayer(5);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 2u);
    const std::vector<Collider*> onlyFive = Physics::OverlapSphere({0, 0, 0}, 1, Physics::LayerBit(5));
    ASSERT_EQ(onlyFive.size(), 1u);
    EXPECT_EQ(onlyFive.front()->GetGameObject().GetName(), "b");
}

TEST_F(PhysicsTest, MovedStaticColliderIsFoundAtItsNewPlaceAfterAStep)
{
    GameObject& box = MakeBox("box", {0, 0, 0});
    box.GetTransform().SetPosition({5, 0, 0});
    // The box has no body, so its collider follows the changed transform when the step runs.
    RunFrames(1);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, BodyCollidersFollowMovesAndScalesWithinTheBody)
{
    GameObject& root = GameObject::Create("root");
    AddBody(root).SetUseGravity(false);
    GameObject& child = MakeBox("child", {0, 0, 0});
    child.GetTransform().SetParent(&root.GetTransform());
    // Set after the parent, so that 3 is measured from the body's object.
    child.GetTransform().SetLocalPosition({3, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    child.GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    RunFrames(1);
    // The scale of 0.2 shrinks the box to 2.9 to 3.1 in x. A sphere reaching from 3.2 to 3.4 would
    // have touched the old size, which ended at 3.5, and now misses. The one at 3.05 still
    // touches.
    EXPECT_TRUE(Physics::OverlapSphere({3.3f, 0, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({3.05f, 0, 0}, 0.1f).size(), 1u);
    root.GetTransform().SetLocalScale({0, 0, 0}); // degenerate, but must not break the world
    RunFrames(2);
    // With a root scale of zero the child's offset of 3 collapses as well, so nothing is left at
    // its old place.
    EXPECT_TRUE(Physics::OverlapSphere({3, 0, 0}, 0.1f).empty());
}

TEST_F(PhysicsTest, CollisionMatrixLoadsFromData)
{
    LogCapture capture;
    EXPECT_TRUE(Physics::LoadCollisionMatrix(nlohmann::json::parse(R"({"ignore": [[8, 9], [3, 3]]})"),
                                             "layers.json"));
    // An entry works in both directions, and a layer can be paired with itself. Ignoring 8 with 9
    // does not make layer 8 ignore itself.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);

    // A reload replaces the matrix; bad entries are named and skipped.
    EXPECT_FALSE(Physics::LoadCollisionMatrix(nlohmann::json::parse(R"({"ignore": [[1, 40], "x", [2, 4]]})"),
                                              "layers.json"));
    // The pair from the first load is gone, and the good entry [2, 4] applies although the load
    // returned false. Layer 40 is out of range and "x" is not a pair, so each has its own error
    // with its index.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 4));
    EXPECT_EQ(capture.Count(LogLevel::Error, "layers.json: ignore[0]"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "layers.json: ignore[1]"), 1);
    // The top level has to be an object; an array fails as a whole, with one error that names the
    // source.
    EXPECT_FALSE(Physics::LoadCollisionMatrix(nlohmann::json::parse("[]"), "broken.json"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "broken.json"), 1);
}

TEST_F(PhysicsTest, LayerOutOfRangeIsABrokenInvariant)
{
    // Valid layers run from 0 to 31, so 32 is the first one refused, with an exception instead of
    // a logged error.
    EXPECT_THROW(Physics::IgnoreLayerCollision(0, 32), std::logic_error);
}

TEST_F(PhysicsTest, StepFollowsTheRuntimeFixedStep)
{
    Time::SetFixedDeltaTime(0.01);
    Rigidbody& body = AddBody(MakeBall("ball", {0, 0, 0}));
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    RunFrames(1, 0.02); // two steps of 0.01
    // At 1 unit per second, 0.02 seconds move the body 0.02.
    EXPECT_NEAR(body.GetPosition().x, 0.02f, 1e-5f);
}

} // namespace
} // namespace engine::testing
