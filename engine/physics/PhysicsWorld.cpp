#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine
{

namespace
{

// Below these speeds (units/s, radians/s) for about 2 s a body goes to sleep.
constexpr btScalar kSleepLinearSpeed = 0.1f;
constexpr btScalar kSleepAngularSpeed = 0.1f;
// Rays longer than this (world units) are cut: an infinite ray has no end point.
constexpr float kLongestRay = 1.0e5f;

std::unique_ptr<PhysicsWorld>& Instance()
{
    static std::unique_ptr<PhysicsWorld> instance;
    return instance;
}

const ProxyInfo* InfoOf(const btCollisionObject* object)
{
    return object ? static_cast<const ProxyInfo*>(object->getUserPointer()) : nullptr;
}

uint64_t PairKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

uint64_t IdKey(ObjectId id)
{
    return (uint64_t{id.index} << 32) | id.generation;
}

std::pair<uint64_t, uint64_t> IgnoreKey(const Collider& a, const Collider& b)
{
    const uint64_t ka = IdKey(a.GetId());
    const uint64_t kb = IdKey(b.GetId());
    return ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka);
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    const PhysicMaterial& ma = PhysicsWorld::MaterialOf(a);
    const PhysicMaterial& mb = PhysicsWorld::MaterialOf(b);
    return PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction,
                                   mb.frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    const PhysicMaterial& ma = PhysicsWorld::MaterialOf(a);
    const PhysicMaterial& mb = PhysicsWorld::MaterialOf(b);
    return PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
}

struct PairFilter : btOverlapFilterCallback
{
    explicit PairFilter(const PhysicsWorld& world) : m_World(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const ProxyInfo* a = InfoOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const ProxyInfo* b = InfoOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        return a && b && m_World.ProxiesMayCollide(*a, *b);
    }
    const PhysicsWorld& m_World;
};

struct AabbCollector : btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> objects;
};

// The pose of a collider's shape: its object's pose, moved by the scaled centre.
btTransform ShapePose(const Transform& transform, const Vector3& center, const Vector3& scale)
{
    const Quaternion rotation = transform.GetRotation();
    const Vector3 offset = rotation * Vector3::Scale(center, scale);
    return ToBullet(transform.GetPosition() + offset, rotation);
}

Vector3 ClosestPointOnSegment(const Vector3& point, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    const float lengthSq = ab.SqrMagnitude();
    if (lengthSq <= 0)
        return a;
    const float t = std::clamp(Vector3::Dot(point - a, ab) / lengthSq, 0.0f, 1.0f);
    return a + ab * t;
}

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c)
{
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const btScalar vc = d1 * d4 - d3 * d2;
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
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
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
    const btVector3 local = pose.invXform(center);
    switch (shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
    {
        const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
        return local.length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE:
    {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()),
                                std::clamp(local.y(), -half.y(), half.y()),
                                std::clamp(local.z(), -half.z(), half.z()));
        return (clamped - local).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        Vector3 axis;
        axis[capsule.getUpAxis()] = static_cast<float>(capsule.getHalfHeight());
        const Vector3 nearest = ClosestPointOnSegment(FromBullet(local), -axis, axis);
        const btScalar reach = radius + capsule.getRadius();
        return (ToBullet(nearest) - local).length2() <= reach * reach;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    {
        SphereTriangleTest test(local, radius);
        const btVector3 extent(radius, radius, radius);
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&test, local - extent, local + extent);
        return test.hit;
    }
    default:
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
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Configuration.get());
    m_Filter = std::make_unique<PairFilter>(*this);
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_World->setGravity(ToBullet(m_Gravity));
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    ResetLayerMatrix();
}

PhysicsWorld::~PhysicsWorld()
{
    // Whatever still takes part (Runtime::ResetForTests normally empties the world first) is detached.
    for (CharacterJoint* joint : m_Joints)
    {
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
        m_World->removeRigidBody(body->m_State->body.get());
        for (Collider* child : body->m_State->children)
            child->m_State.reset();
        body->m_State.reset();
    }
}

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

template <typename T>
void PhysicsWorld::NowOrAfterDispatch(T& component, bool whenOn, void (PhysicsWorld::*now)(T&))
{
    const bool deferred = Defer(
        [handle = Handle<T>(&component), this, whenOn, now]
        {
            if (T* target = handle.Get(); target && target->IsActiveAndEnabled() == whenOn)
                (this->*now)(*target);
        });
    if (!deferred)
        (this->*now)(component);
}

void PhysicsWorld::AddCollider(Collider& collider)
{
    NowOrAfterDispatch(collider, true, &PhysicsWorld::AddColliderNow);
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    NowOrAfterDispatch(collider, false, &PhysicsWorld::RemoveColliderNow);
}

void PhysicsWorld::RebuildCollider(Collider& collider, bool forgetPairs)
{
    if (Defer(
            [handle = Handle<Collider>(&collider), forgetPairs, this]
            {
                if (Collider* c = handle.Get())
                    RebuildCollider(*c, forgetPairs);
            }))
        return;
    if (!collider.m_State)
        return;
    const uint32_t pairId = collider.m_State->pairId;
    RemoveColliderNow(collider);
    AddColliderNow(collider);
    if (!forgetPairs)
        collider.m_State->pairId = pairId;
}

void PhysicsWorld::AddColliderNow(Collider& collider)
{
    if (collider.m_State)
        return;
    collider.m_State = std::make_unique<ColliderState>();
    ColliderState& state = *collider.m_State;
    state.pairId = m_NextPairId++;
    Rigidbody* body = collider.GetComponentInParent<Rigidbody>();
    state.body = body && body->m_State ? body : nullptr;
    state.proxy = {&collider, state.body, collider.IsTrigger()};
    const Transform& transform = collider.GetTransform();
    state.position = transform.GetPosition();
    state.rotation = transform.GetRotation();
    state.scale = transform.GetLossyScale();
    state.layer = collider.GetGameObject().GetLayer();
    BuildColliderShape(collider);
    if (state.body && !collider.IsTrigger())
    {
        state.body->m_State->children.push_back(&collider);
        RebuildCompound(*state.body);
        return;
    }
    AddOwnObject(collider);
}

bool PhysicsWorld::RemoveIfOwnObject(Collider& collider)
{
    const ColliderState& state = *collider.m_State;
    if (!state.object && state.ownIndex == SIZE_MAX)
        return false;
    RemoveOwnObject(collider);
    collider.m_State.reset();
    return true;
}

void PhysicsWorld::RemoveColliderNow(Collider& collider)
{
    if (!collider.m_State || RemoveIfOwnObject(collider))
        return;
    ColliderState& state = *collider.m_State;
    if (Rigidbody* body = state.body)
    {
        auto& children = body->m_State->children;
        children.erase(std::remove(children.begin(), children.end(), &collider), children.end());
        // The compound is rebuilt before the shape it points to is freed.
        RebuildCompound(*body);
    }
    collider.m_State.reset();
}

void PhysicsWorld::BuildColliderShape(Collider& collider)
{
    ColliderState& state = *collider.m_State;
    const bool convexOnly = state.body && !state.body->IsKinematic() && !collider.IsTrigger();
    // The old shape may still be in a body's compound: it is freed once the compound has been rebuilt.
    m_RetiredShapes.push_back(std::move(state.shape));
    state.shape = ColliderShape{};
    // A zero scale would make degenerate shapes: the smallest shape kept is 1e-4 units across.
    const auto atLeast = [](float value) { return std::abs(value) < 1e-4f ? 1e-4f : value; };
    const Vector3 scale{atLeast(state.scale.x), atLeast(state.scale.y), atLeast(state.scale.z)};
    collider.BuildShape(state.shape, scale, convexOnly);
}

void PhysicsWorld::AddOwnObject(Collider& collider)
{
    ColliderState& state = *collider.m_State;
    state.ownIndex = m_OwnColliders.size();
    m_OwnColliders.push_back(&collider);
    if (!state.shape.shape)
        return;
    state.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *state.object;
    object.setCollisionShape(state.shape.shape.get());
    object.setUserPointer(&state.proxy);
    object.setWorldTransform(ShapePose(collider.GetTransform(), collider.GetCenter(), state.scale));
    int flags = collider.IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (state.body)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object.setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object.setActivationState(ISLAND_SLEEPING);
    }
    object.setCollisionFlags(flags);
    m_World->addCollisionObject(&object);
    // A body asleep inside a new trigger still reports entering it.
    if (collider.IsTrigger())
        WakeBodiesTouching(object);
}

void PhysicsWorld::RemoveOwnObject(Collider& collider)
{
    ColliderState& state = *collider.m_State;
    if (state.object)
        m_World->removeCollisionObject(state.object.get());
    state.object.reset();
    if (state.ownIndex != SIZE_MAX)
    {
        Collider* last = m_OwnColliders.back();
        m_OwnColliders[state.ownIndex] = last;
        last->m_State->ownIndex = state.ownIndex;
        m_OwnColliders.pop_back();
        state.ownIndex = SIZE_MAX;
    }
}

void PhysicsWorld::Refilter(btCollisionObject& object)
{
    // Pairs are filtered when the broadphase finds them: taking the object out and back in filters again.
    if (auto* rigid = btRigidBody::upcast(&object))
    {
        m_World->removeRigidBody(rigid);
        m_World->addRigidBody(rigid);
        return;
    }
    m_World->removeCollisionObject(&object);
    m_World->addCollisionObject(&object);
}

void PhysicsWorld::AddBody(Rigidbody& body)
{
    NowOrAfterDispatch(body, true, &PhysicsWorld::AddBodyNow);
}
void PhysicsWorld::RemoveBody(Rigidbody& body)
{
    NowOrAfterDispatch(body, false, &PhysicsWorld::RemoveBodyNow);
}

void PhysicsWorld::RefreshBody(Rigidbody& body)
{
    if (Defer(
            [handle = Handle<Rigidbody>(&body), this]
            {
                if (Rigidbody* b = handle.Get())
                    RefreshBody(*b);
            }))
        return;
    if (!body.m_State)
        return;
    // Dynamic bodies carry convex shapes only: the children's shapes follow the kinematic flag.
    for (Collider* child : body.m_State->children)
        BuildColliderShape(*child);
    RebuildCompound(body);
}

void PhysicsWorld::DropCollider(Collider& collider)
{
    if (!collider.m_State || RemoveIfOwnObject(collider))
        return;
    ColliderState& state = *collider.m_State;
    Rigidbody* body = state.body;
    if (!body || !body->m_State)
    {
        collider.m_State.reset();
        return;
    }
    // The new compound keeps the other children where the old one had them.
    BodyState& bodyState = *body->m_State;
    btRigidBody& rigid = *bodyState.body;
    m_World->removeRigidBody(&rigid);
    std::unique_ptr<btCompoundShape> previous = std::move(bodyState.compound);
    std::vector<Collider*> children;
    const int count = previous ? previous->getNumChildShapes() : 0;
    for (int i = 0; i < count; ++i)
    {
        Collider* child = bodyState.children[static_cast<size_t>(i)];
        if (child == &collider)
            continue;
        if (!bodyState.compound)
            bodyState.compound = std::make_unique<btCompoundShape>();
        bodyState.compound->addChildShape(previous->getChildTransform(i), previous->getChildShape(i));
        children.push_back(child);
    }
    for (size_t i = static_cast<size_t>(count); i < bodyState.children.size(); ++i)
        if (bodyState.children[i] != &collider)
            children.push_back(bodyState.children[i]);
    bodyState.children = std::move(children);
    rigid.setCollisionShape(bodyState.compound ? static_cast<btCollisionShape*>(bodyState.compound.get())
                                               : &bodyState.emptyShape);
    ApplyBodySettings(*body);
    m_World->addRigidBody(&rigid);
    collider.m_State.reset();
}

void PhysicsWorld::DropBody(Rigidbody& body)
{
    if (!body.m_State)
        return;
    BodyState& state = *body.m_State;
    for (CharacterJoint* joint : m_Joints)
        if (joint->m_State && (joint->m_State->bodyA == &body || joint->m_State->bodyB == &body))
            DestroyJointConstraint(*joint);
    for (Collider* child : state.children)
        child->m_State.reset();
    for (size_t i = 0; i < m_OwnColliders.size();)
    {
        Collider* own = m_OwnColliders[i];
        if (own->m_State->body != &body)
        {
            ++i;
            continue;
        }
        RemoveOwnObject(*own);
        own->m_State.reset();
    }
    m_World->removeRigidBody(state.body.get());
    Rigidbody* last = m_Bodies.back();
    m_Bodies[state.index] = last;
    last->m_State->index = state.index;
    m_Bodies.pop_back();
    body.m_State.reset();
}

void PhysicsWorld::AddBodyNow(Rigidbody& body)
{
    if (body.m_State)
        return;
    body.m_State = std::make_unique<BodyState>();
    BodyState& state = *body.m_State;
    state.proxy = {nullptr, &body, false};
    const Transform& transform = body.GetTransform();
    state.syncedPosition = transform.GetPosition();
    state.syncedRotation = transform.GetRotation();
    btRigidBody::btRigidBodyConstructionInfo info(body.m_Mass, nullptr, &state.emptyShape);
    state.body = std::make_unique<btRigidBody>(info);
    state.body->setUserPointer(&state.proxy);
    state.body->setWorldTransform(ToBullet(state.syncedPosition, state.syncedRotation));
    state.body->setInterpolationWorldTransform(state.body->getWorldTransform());
    state.previousPose = state.body->getWorldTransform();
    state.index = m_Bodies.size();
    m_Bodies.push_back(&body);
    RebuildCompound(body);
    state.body->setLinearVelocity(ToBullet(body.m_Velocity));
    state.body->setAngularVelocity(ToBullet(body.m_AngularVelocity));
    RehomeColliders(body);
}

void PhysicsWorld::RehomeColliders(Rigidbody& body)
{
    // Colliders below the body that were static (or belonged to a body higher up) now move with it.
    for (Collider* collider : body.GetGameObject().GetComponentsInChildren<Collider>())
    {
        if (!collider->m_State || collider->m_State->body == &body)
            continue;
        Rigidbody* nearest = collider->GetComponentInParent<Rigidbody>();
        if (nearest == &body)
        {
            const uint32_t pairId = collider->m_State->pairId;
            RemoveColliderNow(*collider);
            AddColliderNow(*collider);
            collider->m_State->pairId = pairId;
        }
    }
}

void PhysicsWorld::RemoveBodyNow(Rigidbody& body)
{
    if (!body.m_State)
        return;
    BodyState& state = *body.m_State;
    body.m_Velocity = FromBullet(state.body->getLinearVelocity());
    body.m_AngularVelocity = FromBullet(state.body->getAngularVelocity());
    for (CharacterJoint* joint : m_Joints)
        if (joint->m_State && (joint->m_State->bodyA == &body || joint->m_State->bodyB == &body))
            DestroyJointConstraint(*joint);
    std::vector<Collider*> attached;
    for (Collider* child : state.children)
        attached.push_back(child);
    for (Collider* own : m_OwnColliders)
        if (own->m_State->body == &body)
            attached.push_back(own);
    for (Collider* collider : attached)
    {
        if (collider->m_State->object || collider->m_State->ownIndex != SIZE_MAX)
            RemoveOwnObject(*collider);
        collider->m_State.reset();
    }
    state.children.clear();
    m_World->removeRigidBody(state.body.get());
    Rigidbody* last = m_Bodies.back();
    m_Bodies[state.index] = last;
    last->m_State->index = state.index;
    m_Bodies.pop_back();
    body.m_State.reset();
    // Colliders still taking part become static, or join a body higher up.
    for (Collider* collider : attached)
        if (collider->IsActiveAndEnabled() && !collider->IsMarkedForDestroy() &&
            collider->GetGameObject().ActiveInHierarchy() && !collider->GetGameObject().IsMarkedForDestroy())
            AddColliderNow(*collider);
}

void PhysicsWorld::RebuildCompound(Rigidbody& body)
{
    BodyState& state = *body.m_State;
    btRigidBody& rigid = *state.body;
    if (rigid.isInWorld())
        m_World->removeRigidBody(&rigid);
    std::unique_ptr<btCompoundShape> previous = std::move(state.compound);
    state.layerBits = 0;
    const Transform& bodyTransform = body.GetTransform();
    const btTransform bodyPose = ToBullet(bodyTransform.GetPosition(), bodyTransform.GetRotation());
    const btTransform toBody = bodyPose.inverse();
    std::vector<Collider*> kept;
    for (Collider* child : state.children)
    {
        if (!child->m_State->shape.shape)
            continue;
        kept.push_back(child);
    }
    if (!kept.empty())
    {
        state.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kept.size()));
        for (Collider* child : kept)
        {
            ColliderState& childState = *child->m_State;
            const btTransform local =
                toBody * ShapePose(child->GetTransform(), child->GetCenter(), childState.scale);
            state.compound->addChildShape(local, childState.shape.shape.get());
        }
    }
    for (Collider* child : state.children)
        state.layerBits |= Physics::LayerBit(child->m_State->layer);
    // Children with empty shapes sit at the end, outside the compound.
    for (Collider* child : state.children)
        if (!child->m_State->shape.shape)
            kept.push_back(child);
    state.children = std::move(kept);
    rigid.setCollisionShape(state.compound ? static_cast<btCollisionShape*>(state.compound.get())
                                           : &state.emptyShape);
    ApplyBodySettings(body);
    m_World->addRigidBody(&rigid);
    if (!body.IsKinematic())
        rigid.activate(true);
    m_RetiredShapes.clear();
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& body)
{
    BodyState& state = *body.m_State;
    btRigidBody& rigid = *state.body;
    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.IsKinematic())
    {
        rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        rigid.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        const btScalar mass = body.GetMass();
        if (state.compound && state.compound->getNumChildShapes() == 1)
        {
            // One shape: its own inertia, moved to the body's origin (parallel axes).
            state.compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
            const btVector3 d = state.compound->getChildTransform(0).getOrigin();
            inertia += btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                 d.x() * d.x() + d.y() * d.y()) *
                       mass;
        }
        else if (state.compound)
            state.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass / 6);
        rigid.setMassProps(mass, inertia);
        if (rigid.getActivationState() == DISABLE_DEACTIVATION)
            rigid.forceActivationState(ACTIVE_TAG);
    }
    rigid.updateInertiaTensor();
    rigid.setDamping(0, 0);
    rigid.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    if (body.GetUseGravity())
    {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(ToBullet(m_Gravity));
    }
    else
    {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::AddJoint(CharacterJoint& joint)
{
    if (Defer(
            [handle = Handle<CharacterJoint>(&joint), this]
            {
                if (CharacterJoint* j = handle.Get(); j && j->IsActiveAndEnabled())
                    AddJoint(*j);
            }))
        return;
    if (std::find(m_Joints.begin(), m_Joints.end(), &joint) == m_Joints.end())
        m_Joints.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(CharacterJoint& joint)
{
    if (Defer(
            [handle = Handle<CharacterJoint>(&joint), this]
            {
                if (CharacterJoint* j = handle.Get(); j && !j->IsActiveAndEnabled())
                    RemoveJoint(*j);
            }))
        return;
    DestroyJointConstraint(joint);
    joint.m_State.reset();
    m_Joints.erase(std::remove(m_Joints.begin(), m_Joints.end(), &joint), m_Joints.end());
}

void PhysicsWorld::DropJoint(CharacterJoint& joint)
{
    DestroyJointConstraint(joint);
    m_Joints.erase(std::remove(m_Joints.begin(), m_Joints.end(), &joint), m_Joints.end());
}

void PhysicsWorld::RebuildJoint(CharacterJoint& joint)
{
    if (Defer(
            [handle = Handle<CharacterJoint>(&joint), this]
            {
                if (CharacterJoint* j = handle.Get())
                    RebuildJoint(*j);
            }))
        return;
    DestroyJointConstraint(joint);
}

void PhysicsWorld::DestroyJointConstraint(CharacterJoint& joint)
{
    if (!joint.m_State)
        return;
    if (joint.m_State->constraint)
        m_World->removeConstraint(joint.m_State->constraint.get());
    joint.m_State.reset();
}

void PhysicsWorld::BuildPendingJoints()
{
    for (CharacterJoint* joint : m_Joints)
        if (!joint->m_State)
            BuildJoint(*joint);
}

void PhysicsWorld::BuildJoint(CharacterJoint& joint)
{
    Rigidbody* bodyA = joint.GetComponent<Rigidbody>();
    if (!bodyA || !bodyA->m_State)
        return;
    Rigidbody* bodyB = joint.GetConnectedBody();
    if (bodyB && !bodyB->m_State)
        return;
    if (bodyB == bodyA)
        return;
    // The joint frame: x along the twist axis, y along the swing axis, turned about x to the middle of the
    // twist range so that Bullet's symmetric twist span covers [low, high].
    const Vector3 twist = joint.GetAxis().Normalized();
    const Vector3 third = Vector3::Cross(twist, joint.GetSwingAxis()).Normalized();
    const Vector3 swing = Vector3::Cross(third, twist);
    btMatrix3x3 basis(twist.x, swing.x, third.x, twist.y, swing.y, third.y, twist.z, swing.z, third.z);
    const float middle = (joint.GetLowTwistLimit() + joint.GetHighTwistLimit()) * 0.5f;
    const btScalar kRadians = SIMD_PI / 180;
    basis *= btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle * kRadians));
    const Vector3 scale = joint.GetTransform().GetLossyScale();
    const btTransform frameA(basis, ToBullet(Vector3::Scale(joint.GetAnchor(), scale)));
    btRigidBody& rigidA = *bodyA->m_State->body;
    btRigidBody& rigidB = bodyB ? *bodyB->m_State->body : btTypedConstraint::getFixedBody();
    const btTransform frameB = rigidB.getWorldTransform().inverse() * rigidA.getWorldTransform() * frameA;
    joint.m_State = std::make_unique<JointState>();
    joint.m_State->bodyA = bodyA;
    joint.m_State->bodyB = bodyB;
    joint.m_State->constraint = std::make_unique<btConeTwistConstraint>(rigidA, rigidB, frameA, frameB);
    const float twistSpan = std::max(0.0f, (joint.GetHighTwistLimit() - joint.GetLowTwistLimit()) * 0.5f);
    // Bullet's first swing span turns about the frame's z axis, the second about its y axis.
    joint.m_State->constraint->setLimit(joint.GetSwing2Limit() * kRadians, joint.GetSwing1Limit() * kRadians,
                                        twistSpan * kRadians);
    m_World->addConstraint(joint.m_State->constraint.get(), true);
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
        if (!collider->m_State)
            continue;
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

bool PhysicsWorld::ProxiesMayCollide(const ProxyInfo& a, const ProxyInfo& b) const
{
    if (a.body && a.body == b.body)
        return false;
    if (!a.body && !b.body)
        return false;
    if (!a.trigger && !b.trigger)
    {
        const bool dynamicSide = (a.body && !a.body->IsKinematic()) || (b.body && !b.body->IsKinematic());
        if (!dynamicSide)
            return false;
    }
    const uint32_t layersA =
        a.collider ? Physics::LayerBit(a.collider->m_State->layer) : a.body->m_State->layerBits;
    const uint32_t layersB =
        b.collider ? Physics::LayerBit(b.collider->m_State->layer) : b.body->m_State->layerBits;
    bool anyLayerPair = false;
    for (uint32_t bits = layersA; bits && !anyLayerPair; bits &= bits - 1)
        anyLayerPair = (m_LayerMatrix[std::countr_zero(bits)] & layersB) != 0;
    if (!anyLayerPair)
        return false;
    return m_IgnoredPairs.empty() || !AllPairsIgnored(a, b);
}

bool PhysicsWorld::AllPairsIgnored(const ProxyInfo& a, const ProxyInfo& b) const
{
    const auto collidersOf = [](const ProxyInfo& proxy)
    { return proxy.collider ? std::vector<Collider*>{proxy.collider} : ChildrenOf(*proxy.body); };
    const std::vector<Collider*> sideA = collidersOf(a);
    const std::vector<Collider*> sideB = collidersOf(b);
    for (const Collider* x : sideA)
        for (const Collider* y : sideB)
            if (!IsIgnored(*x, *y))
                return false;
    return !sideA.empty() && !sideB.empty();
}

bool PhysicsWorld::PairReports(const Collider& a, const Collider& b) const
{
    const ColliderState& sa = *a.m_State;
    const ColliderState& sb = *b.m_State;
    ProxyInfo pa{const_cast<Collider*>(&a), sa.body, a.IsTrigger()};
    ProxyInfo pb{const_cast<Collider*>(&b), sb.body, b.IsTrigger()};
    return ProxiesMayCollide(pa, pb);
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
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    AabbCollector candidates;
    m_Broadphase->aabbTest(low - margin, high + margin, candidates);
    for (const btCollisionObject* candidate : candidates.objects)
        if (const btRigidBody* rigid = btRigidBody::upcast(candidate);
            rigid && !rigid->isActive() && !rigid->isStaticOrKinematicObject())
            const_cast<btRigidBody*>(rigid)->activate(true);
}

bool PhysicsWorld::ChildrenChanged(Rigidbody& body, const btTransform& toBody)
{
    BodyState& state = *body.m_State;
    const Transform& bodyTransform = body.GetTransform();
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
        const btTransform local = toBody * ShapePose(childTransform, child.GetCenter(), scale);
        const btTransform& built = state.compound->getChildTransform(static_cast<int>(i));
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
        if (ChildrenChanged(*body, ToBullet(position, rotation).inverse()))
            RebuildCompound(*body);
        if (!Vector3::ExactlyEquals(position, state.syncedPosition) ||
            !Quaternion::ExactlyEquals(rotation, state.syncedRotation))
        {
            // The transform was moved: the body teleports there, keeping its velocity.
            state.syncedPosition = position;
            state.syncedRotation = rotation;
            rigid.setWorldTransform(ToBullet(position, rotation));
            if (!body->IsKinematic())
                rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
            rigid.activate(true);
        }
        state.previousPose = rigid.getWorldTransform();
        if (body->IsKinematic() || !rigid.isActive())
        {
            state.stepStartVelocity = rigid.getLinearVelocity();
            continue;
        }
        const btScalar step = static_cast<btScalar>(seconds);
        rigid.setLinearVelocity(rigid.getLinearVelocity() / (1 + body->GetDrag() * step));
        rigid.setAngularVelocity(rigid.getAngularVelocity() / (1 + body->GetAngularDrag() * step));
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
            if (angular.length2() > cap * cap)
                rigid.setAngularVelocity(angular * (cap / angular.length()));
        }
        const btTransform& pose = rigid.getWorldTransform();
        const Vector3 position = FromBullet(pose.getOrigin());
        const Quaternion rotation = FromBullet(pose.getRotation());
        if (Vector3::ExactlyEquals(position, state.syncedPosition) &&
            Quaternion::ExactlyEquals(rotation, state.syncedRotation))
            continue;
        body->GetTransform().SetPositionAndRotation(position, rotation);
        // What the transform reads back, so that rounding in the hierarchy is not taken for a move.
        state.syncedPosition = body->GetTransform().GetPosition();
        state.syncedRotation = body->GetTransform().GetRotation();
    }
}

Collider* PhysicsWorld::ColliderOf(const ProxyInfo& proxy, int childIndex)
{
    if (proxy.collider)
        return proxy.collider;
    const auto& children = proxy.body->m_State->children;
    if (children.empty())
        return nullptr;
    // A compound reports its child's index, unless a mesh inside it reported a triangle instead.
    const int count = proxy.body->m_State->compound ? proxy.body->m_State->compound->getNumChildShapes() : 0;
    if (count <= 1 || childIndex < 0 || childIndex >= count)
        return children.front();
    return children[static_cast<size_t>(childIndex)];
}

const std::vector<Collider*>& PhysicsWorld::ChildrenOf(const Rigidbody& body)
{
    return body.m_State->children;
}

const PhysicMaterial& PhysicsWorld::MaterialOf(const btCollisionObject* object)
{
    static const PhysicMaterial kDefault;
    const ProxyInfo* info = InfoOf(object);
    if (!info)
        return kDefault;
    if (info->collider)
        return info->collider->EffectiveMaterial();
    if (info->body && info->body->m_State && !info->body->m_State->children.empty())
        return info->body->m_State->children.front()->EffectiveMaterial();
    return kDefault;
}

Vector3 PhysicsWorld::VelocityForEvents(const Rigidbody* body) const
{
    if (!body || !body->m_State)
        return Vector3::Zero();
    // A dynamic body's velocity as it came into the step (the solver has stopped it since); a kinematic
    // body's velocity follows from its move in the step.
    const BodyState& state = *body->m_State;
    return FromBullet(body->IsKinematic() ? state.body->getLinearVelocity() : state.stepStartVelocity);
}

void PhysicsWorld::CollectEnters()
{
    m_Pairs.clear();
    m_PairIndex.clear();
    m_Enters.clear();
    std::vector<uint64_t> touching;
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        const ProxyInfo* infoA = InfoOf(manifold->getBody0());
        const ProxyInfo* infoB = InfoOf(manifold->getBody1());
        if (!infoA || !infoB)
            continue;
        for (int p = 0; p < points; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* a = ColliderOf(*infoA, point.m_index0);
            Collider* b = ColliderOf(*infoB, point.m_index1);
            if (!a || !b || a == b)
                continue;
            const uint64_t key = PairKey(a->m_State->pairId, b->m_State->pairId);
            auto found = m_PairIndex.find(key);
            if (found == m_PairIndex.end())
            {
                // A pair starts touching when its shapes overlap; once touching it stays so while the
                // manifold keeps a point, so that a resting contact does not flicker.
                const bool wasTouching = std::binary_search(m_Touching.begin(), m_Touching.end(), key);
                if (point.getDistance() > 0 && !wasTouching)
                    continue;
                int index = -1;
                if (PairReports(*a, *b))
                {
                    index = static_cast<int>(m_Pairs.size());
                    PairContacts pair;
                    pair.a = a;
                    pair.b = b;
                    pair.trigger = a->IsTrigger() || b->IsTrigger();
                    pair.velocityA = VelocityForEvents(a->m_State->body);
                    pair.velocityB = VelocityForEvents(b->m_State->body);
                    m_Pairs.push_back(std::move(pair));
                    touching.push_back(key);
                    if (!wasTouching)
                        m_Enters.push_back(static_cast<size_t>(index));
                }
                found = m_PairIndex.emplace(key, index).first;
            }
            if (found->second < 0)
                continue;
            PairContacts& pair = m_Pairs[static_cast<size_t>(found->second)];
            if (pair.trigger)
                continue;
            const bool flipped = pair.a.Get() != a;
            ContactPoint contact;
            contact.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            contact.normal = FromBullet(flipped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            contact.separation = static_cast<float>(point.getDistance());
            pair.contacts.push_back(contact);
        }
    }
    std::sort(touching.begin(), touching.end());
    m_Touching = std::move(touching);
}

namespace
{

// Calls `deliver` on every enabled listener on the collider's object and on its body's object.
template <typename Deliver> void DeliverTo(Collider& collider, Deliver&& deliver)
{
    GameObject* objects[2] = {&collider.GetGameObject(), nullptr};
    if (Rigidbody* body = collider.GetAttachedRigidbody(); body && &body->GetGameObject() != objects[0])
        objects[1] = &body->GetGameObject();
    for (GameObject* object : objects)
    {
        if (!object || object->IsMarkedForDestroy())
            continue;
        for (CollisionListener* listener : object->GetComponents<CollisionListener>())
        {
            auto* component = dynamic_cast<Component*>(listener);
            if (component && component->IsActiveAndEnabled() && !component->IsMarkedForDestroy() &&
                !object->IsMarkedForDestroy())
                deliver(*listener);
        }
    }
}

Collision CollisionFor(Collider& other, const Vector3& relativeVelocity,
                       const std::vector<ContactPoint>& contacts, Collider& receiver, bool flip)
{
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.GetAttachedRigidbody();
    collision.gameObject = &other.GetGameObject();
    collision.relativeVelocity = relativeVelocity;
    collision.contacts.reserve(contacts.size());
    for (ContactPoint contact : contacts)
    {
        if (flip)
            contact.normal = -contact.normal;
        contact.thisCollider = &receiver;
        contact.otherCollider = &other;
        collision.contacts.push_back(contact);
    }
    return collision;
}

} // namespace

void PhysicsWorld::DispatchEnters()
{
    m_Dispatching = true;
    for (size_t index : m_Enters)
    {
        const PairContacts& pair = m_Pairs[index];
        Collider* a = pair.a.Get();
        Collider* b = pair.b.Get();
        if (!a || !b)
            continue;
        if (pair.trigger)
        {
            DeliverTo(*a, [&](CollisionListener& listener) { listener.OnTriggerEnter(*b); });
            DeliverTo(*b, [&](CollisionListener& listener) { listener.OnTriggerEnter(*a); });
            continue;
        }
        const Collision forA = CollisionFor(*b, pair.velocityB - pair.velocityA, pair.contacts, *a, false);
        DeliverTo(*a, [&](CollisionListener& listener) { listener.OnCollisionEnter(forA); });
        const Collision forB = CollisionFor(*a, pair.velocityA - pair.velocityB, pair.contacts, *b, true);
        DeliverTo(*b, [&](CollisionListener& listener) { listener.OnCollisionEnter(forB); });
    }
    m_Dispatching = false;
    FlushDeferred();
}

void PhysicsWorld::Step(double seconds)
{
    ENGINE_ASSERT(!m_Dispatching, "PhysicsWorld::Step called from a contact callback");
    if (seconds <= 0)
        return;
    BuildPendingJoints();
    SyncOwnColliders();
    SyncBodiesBeforeStep(seconds);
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
        if (!collider || !m_Accepts(*collider))
            return m_closestHitFraction;
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace)
            normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
        hits.push_back({collider, result.m_hitFraction, normal.normalized()});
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
        const bool seen = std::any_of(hits.begin(), hits.end(),
                                      [&](const RaycastHit& h) { return h.collider == hit.collider; });
        if (seen)
            continue;
        RaycastHit out;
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
    if (!(radius >= 0))
        return found;
    const btVector3 c = ToBullet(center);
    const btVector3 extent(radius, radius, radius);
    AabbCollector candidates;
    m_Broadphase->aabbTest(c - extent, c + extent, candidates);
    for (const btCollisionObject* object : candidates.objects)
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
