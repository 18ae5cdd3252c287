// The world: its lifetime and settings (gravity, the layer matrix, ignored pairs), the deferral of world
// changes made during a contact dispatch, the step with its pre-step sync and write-back, and the queries
// (ray casts, sphere overlaps). Bodies and colliders, joints and contacts are in PhysicsWorldBodies.cpp,
// PhysicsWorldJoints.cpp and PhysicsWorldContacts.cpp.

#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Rays longer than this (world units) are cut: an infinite ray has no end point.
constexpr float kLongestRay = 1.0e5f;

std::unique_ptr<PhysicsWorld>& Instance()
{
    static std::unique_ptr<PhysicsWorld> instance;
    return instance;
}

uint64_t IdKey(ObjectId id)
{
    // Index 2 with generation 5 gives 0x200000005, so two ids that share an index but not a
    // generation have different keys.
    return (uint64_t{id.index} << 32) | id.generation;
}

// The smaller key goes first, so (a, b) and (b, a) name the same entry in the set of ignored
// pairs.
std::pair<uint64_t, uint64_t> IgnoreKey(const Collider& a, const Collider& b)
{
    const uint64_t ka = IdKey(a.GetId());
    const uint64_t kb = IdKey(b.GetId());
    return ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka);
}

// The objects whose boxes overlap the box tested, in the order they entered the broadphase: the order the
// tree finds them in depends on where its nodes sit in memory, and a run must replay the same on every
// launch.
struct AabbCollector : btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        found.emplace_back(proxy->m_uniqueId, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> Objects()
    {
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<const btCollisionObject*> objects;
        objects.reserve(found.size());
        for (const auto& entry : found)
            objects.push_back(entry.second);
        return objects;
    }
    std::vector<std::pair<int, const btCollisionObject*>> found;
};

Vector3 ClosestPointOnSegment(const Vector3& point, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    const float lengthSq = ab.SqrMagnitude();
    // A segment without length would divide by zero below; both its ends are the answer.
    if (lengthSq <= 0)
        return a;
    // The position along the segment as a share of its length, held to its ends. With a at x = 0,
    // b at x = 10 and the point at x = 14, t is 1.4, is cut to 1 and gives b.
    const float t = std::clamp(Vector3::Dot(point - a, ab) / lengthSq, 0.0f, 1.0f);
    return a + ab * t;
}

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c)
{
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    // d1 to d6 measure p along ab and ac, seen from a, b and c in turn. When neither edge leads
    // from a towards p, corner a is nearest; the tests for b and c work alike.
    if (d1 <= 0 && d2 <= 0)
        return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // vc, vb and va are the unscaled weights of c, b and a; one that is not positive puts p beyond
    // the opposite edge. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is 4, d3
    // is -12 and vc is -128, so the result lies 4/16 along ab, at (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    // d4 - d3 and d5 - d6 measure p along bc from b and from c; neither is negative while p lies
    // between the two ends.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects inside the triangle: dividing by the sum makes the three weights add up to 1.
    const btScalar denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

struct SphereTriangleTest : btTriangleCallback
{
    SphereTriangleTest(const btVector3& localCenter, btScalar radius)
        : center(localCenter), radiusSq(radius * radius)
    {
    }
    void processTriangle(btVector3* triangle, int, int) override
    {
        // The callback returns nothing and so cannot end the traversal; once a triangle is hit,
        // the rest are passed over cheaply.
        if (!hit &&
            (ClosestPointOnTriangle(center, triangle[0], triangle[1], triangle[2]) - center).length2() <=
                radiusSq)
            hit = true;
    }
    btVector3 center;
    btScalar radiusSq;
    bool hit = false;
};

// Whether a sphere (world centre and radius) touches a shape at `pose`.
bool SphereTouchesShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& center,
                        btScalar radius)
{
    // The sphere, box, capsule and triangle cases work in the shape's own frame, where it is
    // centred and unrotated. A pose only rotates and moves, so the radius holds there unchanged.
    const btVector3 local = pose.invXform(center);
    switch (shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
    {
        // Squared lengths avoid a root, and equality counts as touching: radii 1 and 2 still touch
        // at distance 3, as 9 <= 9.
        const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
        return local.length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE:
    {
        // Bullet stores a box's half extents less its collision margin; this call gives the full
        // size back. The nearest point of the box is the centre clamped to it: at x = 3 with half
        // extent 1 the gap is 2, and a centre inside clamps to itself with no gap.
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()),
                                std::clamp(local.y(), -half.y(), half.y()),
                                std::clamp(local.z(), -half.z(), half.z()));
        return (clamped - local).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        // A capsule is all that lies within its radius of a core segment, so only the distance to
        // that segment is needed. The half height covers the segment without the round caps.
        Vector3 axis;
        axis[capsule.getUpAxis()] = static_cast<float>(capsule.getHalfHeight());
        const Vector3 nearest = ClosestPointOnSegment(FromBullet(local), -axis, axis);
        const btScalar reach = radius + capsule.getRadius();
        return (ToBullet(nearest) - local).length2() <= reach * reach;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    {
        SphereTriangleTest test(local, radius);
        // Only triangles near the sphere's box are visited. The mesh is a surface: a sphere wholly
        // inside it that reaches no triangle does not touch it.
        const btVector3 extent(radius, radius, radius);
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&test, local - extent, local + extent);
        return test.hit;
    }
    default:
        // Other convex shapes, such as hulls, go through GJK, which takes the world centre and the
        // pose instead of `local`. The radius is passed as a margin, so a distance of zero or less
        // means contact.
        if (shape.isConvex())
        {
            btGjkEpaSolver2::sResults results;
            return btGjkEpaSolver2::SignedDistance(center, radius, static_cast<const btConvexShape*>(&shape),
                                                   pose, results) <= 0;
        }
        return false;
    }
}

} // namespace

PhysicsWorld& PhysicsWorld::Get()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new PhysicsWorld());
    return *instance;
}

// Null when no world exists, so a caller can look without creating one as Get would.
PhysicsWorld* PhysicsWorld::Existing()
{
    return Instance().get();
}

void PhysicsWorld::Reset()
{
    Instance().reset();
}

PhysicsWorld::PhysicsWorld()
{
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    // The bounds are 1e5 units each way on every axis, with room for 65536 handles. The last false
    // keeps Bullet's ray cast accelerator, the tree that ray casts and aabbTest go through.
    m_Broadphase = std::make_unique<bt32BitAxisSweep3>(btVector3(-1e5f, -1e5f, -1e5f),
                                                       btVector3(1e5f, 1e5f, 1e5f), 65536u, nullptr, false);
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Configuration.get());
    // Set before any object is added, since a pair is filtered at the moment it is found.
    m_Filter = MakePairFilter(*this);
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // The broadphase tree's shape depends on where its nodes sit in memory; the pairs it finds are sorted
    // by the proxies' ids before they are handled, so that a run replays the same on every launch.
    m_World->getDispatchInfo().m_deterministicOverlappingPairs = true;
    m_World->setGravity(ToBullet(m_Gravity));
    UseMaterialCombineRules();
    ResetLayerMatrix();
}

PhysicsWorld::~PhysicsWorld()
{
    // Whatever still takes part (Runtime::ResetForTests normally empties the world first) is detached.
    for (CharacterJoint* joint : m_Joints)
    {
        // A constraint refers to its bodies, so the joints go before any body is removed.
        DestroyJointConstraint(*joint);
        joint->m_State.reset();
    }
    for (Collider* collider : m_OwnColliders)
    {
        if (collider->m_State->object)
            m_World->removeCollisionObject(collider->m_State->object.get());
        collider->m_State.reset();
    }
    for (Rigidbody* body : m_Bodies)
    {
        // Removed while the state still holds the body; the reset at the end of this pass lets go
        // of it.
        m_World->removeRigidBody(body->m_State->body.get());
        for (Collider* child : body->m_State->children)
            child->m_State.reset();
        body->m_State.reset();
    }
}

// Returns false when no dispatch is running: nothing is queued and the caller has to make the
// change itself. Once queued, the action runs after this call has returned, so it must not capture
// the caller's locals by reference.
bool PhysicsWorld::Defer(std::function<void()> action)
{
    if (!m_Dispatching)
        return false;
    m_Deferred.push_back(std::move(action));
    return true;
}

void PhysicsWorld::FlushDeferred()
{
    // An action may queue nothing further (dispatch has ended), so one pass empties the queue.
    std::vector<std::function<void()>> actions;
    actions.swap(m_Deferred);
    for (auto& action : actions)
        action();
}

void PhysicsWorld::SetGravity(const Vector3& gravity)
{
    m_Gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
}

void PhysicsWorld::ResetLayerMatrix()
{
    std::fill(std::begin(m_LayerMatrix), std::end(m_LayerMatrix), kAllLayers);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide)
{
    const uint32_t bitA = Physics::LayerBit(layerA);
    const uint32_t bitB = Physics::LayerBit(layerB);
    // Both rows are written to keep the matrix symmetric: ignoring 3 with 5 clears bit 0x20 in row
    // 3 and bit 0x8 in row 5. The layers are not checked here and must lie in 0..31.
    m_LayerMatrix[layerA] = collide ? (m_LayerMatrix[layerA] | bitB) : (m_LayerMatrix[layerA] & ~bitB);
    m_LayerMatrix[layerB] = collide ? (m_LayerMatrix[layerB] | bitA) : (m_LayerMatrix[layerB] & ~bitA);
    // Pairs found under the old matrix are dropped and filtered again.
    for (Collider* collider : m_OwnColliders)
        if (collider->m_State->object)
            Refilter(*collider->m_State->object);
    for (Rigidbody* body : m_Bodies)
        Refilter(*body->m_State->body);
}

void PhysicsWorld::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore)
{
    if (ignore)
        m_IgnoredPairs.insert(IgnoreKey(a, b));
    else
        m_IgnoredPairs.erase(IgnoreKey(a, b));
    for (const Collider* collider : {&a, &b})
    {
        // A collider that is not in the world has nothing to refilter; the pair is remembered by
        // id all the same.
        if (!collider->m_State)
            continue;
        // A collider that is part of a body's compound has no collision object of its own, so the
        // whole body is refiltered in its place.
        if (collider->m_State->object)
            Refilter(*collider->m_State->object);
        else if (collider->m_State->body)
            Refilter(*collider->m_State->body->m_State->body);
    }
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const
{
    return !m_IgnoredPairs.empty() && m_IgnoredPairs.count(IgnoreKey(a, b)) > 0;
}

void PhysicsWorld::Refilter(btCollisionObject& object)
{
    // Pairs are filtered when the broadphase finds them: taking the object out and back in filters again.
    if (auto* rigid = btRigidBody::upcast(&object))
    {
        // A rigid body has to go through the rigid body calls, which also maintain the world's
        // separate list of bodies. Either way the cached pairs and their contact points are lost
        // and are found anew by a later step.
        m_World->removeRigidBody(rigid);
        m_World->addRigidBody(rigid);
        return;
    }
    m_World->removeCollisionObject(&object);
    m_World->addCollisionObject(&object);
}

void PhysicsWorld::SyncOwnColliders()
{
    // Index loop: a rebuild below swaps entries within the list but keeps its size.
    for (size_t i = 0; i < m_OwnColliders.size(); ++i)
    {
        Collider& collider = *m_OwnColliders[i];
        ColliderState& state = *collider.m_State;
        const Transform& transform = collider.GetTransform();
        const Vector3 scale = transform.GetLossyScale();
        const int layer = collider.GetGameObject().GetLayer();
        // The scale is baked into the shape and the layer decides the pairs, so a change of either
        // needs a rebuild; a plain move only needs a new pose.
        if (!Vector3::ExactlyEquals(scale, state.scale) || layer != state.layer)
        {
            RebuildCollider(collider, false);
            continue;
        }
        if (!state.object)
            continue;
        const Vector3 position = transform.GetPosition();
        const Quaternion rotation = transform.GetRotation();
        if (Vector3::ExactlyEquals(position, state.position) &&
            Quaternion::ExactlyEquals(rotation, state.rotation))
            continue;
        state.position = position;
        state.rotation = rotation;
        // A collider attached to a body just gets its new pose; no sleeping neighbours are woken
        // for it.
        if (state.body)
        {
            state.object->setWorldTransform(ShapePose(transform, collider.GetCenter(), scale));
            continue;
        }
        // Bodies asleep on or next to a static collider wake when it moves, from where it was or to where it
        // is.
        WakeBodiesTouching(*state.object);
        state.object->setWorldTransform(ShapePose(transform, collider.GetCenter(), scale));
        m_World->updateSingleAabb(state.object.get());
        WakeBodiesTouching(*state.object);
    }
}

void PhysicsWorld::WakeBodiesTouching(const btCollisionObject& object)
{
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    // Widens the box by 0.05 units on each side, so that a body resting with a small gap is found
    // too. Only boxes are compared, so a body that does not quite touch may also wake.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    AabbCollector candidates;
    m_Broadphase->aabbTest(low - margin, high + margin, candidates);
    for (const btCollisionObject* candidate : candidates.Objects())
        if (const btRigidBody* rigid = btRigidBody::upcast(candidate);
            rigid && !rigid->isActive() && !rigid->isStaticOrKinematicObject())
            const_cast<btRigidBody*>(rigid)->activate(true);
}

// Compares each child with what the compound was built from, and returns true when the caller must
// run RebuildCompound. `toBody` is the inverse of the body's pose. The loop does not stop at the
// first difference, because it also brings every child's recorded layer and scale up to date.
bool PhysicsWorld::ChildrenChanged(Rigidbody& body, const btTransform& toBody)
{
    BodyState& state = *body.m_State;
    const Transform& bodyTransform = body.GetTransform();
    // The children with a shape come first in the list, in the compound's order; those from this
    // index on have no built pose to compare with.
    const size_t inCompound = state.compound ? static_cast<size_t>(state.compound->getNumChildShapes()) : 0;
    bool changed = false;
    for (size_t i = 0; i < state.children.size(); ++i)
    {
        Collider& child = *state.children[i];
        ColliderState& childState = *child.m_State;
        const int layer = child.GetGameObject().GetLayer();
        if (layer != childState.layer)
        {
            childState.layer = layer;
            changed = true;
        }
        const Transform& childTransform = child.GetTransform();
        const Vector3 scale = childTransform.GetLossyScale();
        if (!Vector3::ExactlyEquals(scale, childState.scale))
        {
            childState.scale = scale;
            BuildColliderShape(child);
            changed = true;
            continue;
        }
        // A collider on a child object may have been moved within the body.
        if (&childTransform == &bodyTransform || i >= inCompound)
            continue;
        // The child's world pose seen from the body: with the body at x = 10 and the child at x =
        // 12, both unrotated, the offset is 2.
        const btTransform local = toBody * ShapePose(childTransform, child.GetCenter(), scale);
        const btTransform& built = state.compound->getChildTransform(static_cast<int>(i));
        // The offset is computed anew each step and carries rounding, so an exact comparison would
        // rebuild the compound of a body that merely moves. The absolute value of the dot product
        // is used because q and -q are the same rotation.
        const btScalar kMoved = 1e-5f;
        if ((local.getOrigin() - built.getOrigin()).length2() > kMoved * kMoved ||
            std::abs(local.getRotation().dot(built.getRotation())) < 1 - kMoved)
            changed = true;
    }
    return changed;
}

void PhysicsWorld::SyncBodiesBeforeStep(double seconds)
{
    for (Rigidbody* body : m_Bodies)
    {
        BodyState& state = *body->m_State;
        btRigidBody& rigid = *state.body;
        const Transform& transform = body->GetTransform();
        const Vector3 position = transform.GetPosition();
        const Quaternion rotation = transform.GetRotation();
        // Uses the transform's pose, not the rigid body's, which lags behind until the teleport
        // below. Children that moved along with their parent thus show no change.
        if (ChildrenChanged(*body, ToBullet(position, rotation).inverse()))
            RebuildCompound(*body);
        // The synced values are what the transform read back after the last write, so a difference
        // means that something other than the step moved it.
        if (!Vector3::ExactlyEquals(position, state.syncedPosition) ||
            !Quaternion::ExactlyEquals(rotation, state.syncedRotation))
        {
            // The transform was moved: the body teleports there, keeping its velocity.
            state.syncedPosition = position;
            state.syncedRotation = rotation;
            rigid.setWorldTransform(ToBullet(position, rotation));
            // Bullet derives a kinematic body's velocity from the distance between this pose and
            // the new one, so for such a body the old pose is left in place. A dynamic body is
            // merely put elsewhere, so both poses are made equal.
            if (!body->IsKinematic())
                rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
            rigid.activate(true);
        }
        // Taken after the teleport, so it is the pose from which the step really starts.
        state.previousPose = rigid.getWorldTransform();
        if (body->IsKinematic() || !rigid.isActive())
        {
            state.stepStartVelocity = rigid.getLinearVelocity();
            continue;
        }
        const btScalar step = static_cast<btScalar>(seconds);
        // Dividing slows the body without turning it round, however large the drag, where a factor
        // of 1 - drag * step would go negative. Velocity 10 with drag 0.5 and step 0.02 becomes 10
        // / 1.01, about 9.9.
        rigid.setLinearVelocity(rigid.getLinearVelocity() / (1 + body->GetDrag() * step));
        rigid.setAngularVelocity(rigid.getAngularVelocity() / (1 + body->GetAngularDrag() * step));
        // Kept because the solver changes the velocities during the step, while a collision
        // reports those from its start.
        state.stepStartVelocity = rigid.getLinearVelocity();
    }
}

void PhysicsWorld::WriteBodiesBack()
{
    for (Rigidbody* body : m_Bodies)
    {
        BodyState& state = *body->m_State;
        btRigidBody& rigid = *state.body;
        if (!body->IsKinematic())
        {
            const btVector3 angular = rigid.getAngularVelocity();
            const btScalar cap = body->GetMaxAngularVelocity();
            // Scales the whole vector, so the axis of rotation is kept: speed 14 under a cap of 7
            // is halved.
            if (angular.length2() > cap * cap)
                rigid.setAngularVelocity(angular * (cap / angular.length()));
        }
        const btTransform& pose = rigid.getWorldTransform();
        const Vector3 position = FromBullet(pose.getOrigin());
        const Quaternion rotation = FromBullet(pose.getRotation());
        // A body that did not move leaves its transform untouched.
        if (Vector3::ExactlyEquals(position, state.syncedPosition) &&
            Quaternion::ExactlyEquals(rotation, state.syncedRotation))
            continue;
        body->GetTransform().SetPositionAndRotation(position, rotation);
        // What the transform reads back, so that rounding in the hierarchy is not taken for a move.
        state.syncedPosition = body->GetTransform().GetPosition();
        state.syncedRotation = body->GetTransform().GetRotation();
    }
}

void PhysicsWorld::Step(double seconds)
{
    ENGINE_ASSERT(!m_Dispatching, "PhysicsWorld::Step called from a contact callback");
    if (seconds <= 0)
        return;
    // The order matters: joints and moved colliders go in before the simulation, and poses are
    // written back before the enter callbacks, which therefore see the transforms of this step.
    // Retired shapes are released only when simulation and callbacks are both over.
    BuildPendingJoints();
    SyncOwnColliders();
    SyncBodiesBeforeStep(seconds);
    // With 0 as the maximum of substeps, Bullet takes a single step of exactly `seconds` instead
    // of cutting the time into fixed parts.
    m_World->stepSimulation(static_cast<btScalar>(seconds), 0);
    WriteBodiesBack();
    CollectEnters();
    DispatchEnters();
    m_RetiredShapes.clear();
}

bool PhysicsWorld::QueryAccepts(const Collider& collider, uint32_t layerMask, bool hitTriggers) const
{
    if (collider.IsTrigger() && !hitTriggers)
        return false;
    return (layerMask & Physics::LayerBit(collider.GetGameObject().GetLayer())) != 0;
}

namespace
{

// Filters in two stages: needsCollision decides per collision object before any shape is tested,
// and addSingleResult decides again per hit, when the child of a compound is known.
struct RayCollector : btCollisionWorld::RayResultCallback
{
    RayCollector(std::function<bool(const Collider&)> accepts, bool all)
        : m_Accepts(std::move(accepts)), m_All(all)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const ProxyInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!info)
            return false;
        if (info->collider)
            return m_Accepts(*info->collider);
        // One acceptable child is enough to let the body's compound be tested; hits on its other
        // children are turned down later.
        for (const Collider* child : PhysicsWorld::ChildrenOf(*info->body))
            if (m_Accepts(*child))
                return true;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const ProxyInfo* info = InfoOf(result.m_collisionObject);
        // A compound's child reports its index as a triangle index of part -1.
        const auto* shapeInfo = result.m_localShapeInfo;
        const int child = shapeInfo && shapeInfo->m_shapePart == -1 ? shapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::ColliderOf(*info, child);
        // Returning the current fraction leaves the ray at its length, so a rejected collider does
        // not hide what lies behind it.
        if (!collider || !m_Accepts(*collider))
            return m_closestHitFraction;
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace)
            normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
        hits.push_back({collider, result.m_hitFraction, normal.normalized()});
        // For the nearest hit the ray is shortened, so farther shapes drop out. Closer hits are
        // still appended after farther ones, which is why the caller sorts in this mode too. For
        // all hits the ray keeps its full length.
        if (!m_All)
            m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        return m_All ? m_closestHitFraction : result.m_hitFraction;
    }

    struct Hit
    {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

private:
    std::function<bool(const Collider&)> m_Accepts;
    bool m_All;
};

} // namespace

std::vector<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                              float maxDistance, uint32_t layerMask, bool hitTriggers,
                                              bool all)
{
    std::vector<RaycastHit> hits;
    const float length = direction.Magnitude();
    // A zero direction cannot be normalised. The negated comparison also turns away a maxDistance
    // that is NaN.
    if (length <= 0 || !(maxDistance > 0))
        return hits;
    const float distance = std::min(maxDistance, kLongestRay);
    const Vector3 unit = direction / length;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * distance);
    RayCollector collector([&](const Collider& c) { return QueryAccepts(c, layerMask, hitTriggers); }, all);
    m_World->rayTest(from, to, collector);
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const RayCollector::Hit& a, const RayCollector::Hit& b) { return a.fraction < b.fraction; });
    for (const RayCollector::Hit& hit : collector.hits)
    {
        // A ray can cross several triangles of one mesh collider. The hits are sorted, so the
        // first per collider is its nearest and the rest are dropped.
        const bool seen = std::any_of(hits.begin(), hits.end(),
                                      [&](const RaycastHit& h) { return h.collider == hit.collider; });
        if (seen)
            continue;
        RaycastHit out;
        // The fraction refers to the ray as cast, so it is multiplied by the cut distance and not
        // by maxDistance: 0.25 of a 40 unit ray is 10.
        out.distance = static_cast<float>(hit.fraction) * distance;
        out.point = origin + unit * out.distance;
        out.normal = FromBullet(hit.normal);
        out.collider = hit.collider;
        out.rigidbody = hit.collider->GetAttachedRigidbody();
        hits.push_back(out);
        if (!all)
            break;
    }
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers)
{
    std::vector<Collider*> found;
    // Turns away negative and NaN radii. Zero passes and tests a single point.
    if (!(radius >= 0))
        return found;
    const btVector3 c = ToBullet(center);
    const btVector3 extent(radius, radius, radius);
    AabbCollector candidates;
    // Finds candidates by the box around the sphere; its corners reach beyond the sphere, so each
    // shape is then tested exactly.
    m_Broadphase->aabbTest(c - extent, c + extent, candidates);
    for (const btCollisionObject* object : candidates.Objects())
    {
        const ProxyInfo* info = InfoOf(object);
        if (!info)
            continue;
        if (info->collider)
        {
            if (QueryAccepts(*info->collider, layerMask, hitTriggers) &&
                SphereTouchesShape(*object->getCollisionShape(), object->getWorldTransform(), c, radius))
                found.push_back(info->collider);
            continue;
        }
        const BodyState& state = *info->body->m_State;
        if (!state.compound)
            continue;
        for (int i = 0; i < state.compound->getNumChildShapes(); ++i)
        {
            // Child shape i belongs to entry i of the body's children, an order that the two lists
            // must keep. Each child is judged on its own, so one body can add several colliders.
            Collider* child = state.children[static_cast<size_t>(i)];
            if (!QueryAccepts(*child, layerMask, hitTriggers))
                continue;
            const btTransform pose = object->getWorldTransform() * state.compound->getChildTransform(i);
            if (SphereTouchesShape(*state.compound->getChildShape(i), pose, c, radius))
                found.push_back(child);
        }
    }
    return found;
}

} // namespace engine
