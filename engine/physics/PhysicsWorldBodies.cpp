// Bodies and colliders entering and leaving the world: collider shapes, colliders with an object of their own
// (static ones and triggers), bodies with their compounds of child colliders, and their settings.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Below these speeds (units/s, radians/s) for about 2 s a body goes to sleep.
constexpr btScalar kSleepLinearSpeed = 0.1f;
constexpr btScalar kSleepAngularSpeed = 0.1f;

// A body's compound of child shapes, without the tree over its children: that tree's shape depends on
// where its nodes sit in memory, and with it the order of the contact points, so a run would not replay
// the same on every launch. Bodies carry a few children; going through them in order costs nothing.
std::unique_ptr<btCompoundShape> NewCompound(int capacity)
{
    // The first argument switches the tree off. The capacity only reserves room, so a compound
    // made with 0 still grows as children are added.
    return std::make_unique<btCompoundShape>(false, capacity);
}

} // namespace

void PhysicsWorld::AddCollider(Collider& collider)
{
    // IfOn drops the queued call when the collider has been switched off again by the end of the
    // dispatch.
    NowOrAfterDispatch(collider, AfterDispatch::IfOn, &PhysicsWorld::AddColliderNow);
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    // A collider that is on again when the dispatch ends skips this removal. It keeps its state
    // and pair id, and a queued add then returns at once because m_State is set.
    NowOrAfterDispatch(collider, AfterDispatch::IfOff, &PhysicsWorld::RemoveColliderNow);
}

void PhysicsWorld::RebuildCollider(Collider& collider, bool forgetPairs)
{
    NowOrAfterDispatch(collider, AfterDispatch::IfAlive, &PhysicsWorld::RebuildColliderNow, forgetPairs);
}

// Builds the state from scratch, so a changed shape, trigger flag or parent body is picked up.
// Pair keys are made from pair ids: putting the old id back lets the collider's pairs match the
// keys in m_Touching, while a fresh id matches none of them. With old id 7 and m_NextPairId at 12,
// the add hands out 12 and the last line restores 7.
void PhysicsWorld::RebuildColliderNow(Collider& collider, bool forgetPairs)
{
    if (!collider.m_State)
        return;
    // Read before the removal, which frees the state holding it.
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
    // A body that has not entered the world yet counts as no body. The collider starts as static,
    // and AddBodyNow moves it over later through RehomeColliders.
    state.body = body && body->m_State ? body : nullptr;
    state.proxy = {&collider, state.body, collider.IsTrigger()};
    const Transform& transform = collider.GetTransform();
    state.position = transform.GetPosition();
    state.rotation = transform.GetRotation();
    // The scale has to be stored before BuildColliderShape, which reads it from the state, as do
    // the pose calculations later on.
    state.scale = transform.GetLossyScale();
    state.layer = collider.GetGameObject().GetLayer();
    BuildColliderShape(collider);
    // Solid colliders of a body join its compound. A trigger keeps an object of its own even with
    // a body, since the no-response flag applies to a whole collision object.
    if (state.body && !collider.IsTrigger())
    {
        state.body->m_State->children.push_back(&collider);
        RebuildCompound(*state.body);
        return;
    }
    AddOwnObject(collider);
}

// Needs a collider with state. After true, m_State is gone and the caller must not touch it; after
// false, the caller still has to free it.
bool PhysicsWorld::RemoveIfOwnObject(Collider& collider)
{
    const ColliderState& state = *collider.m_State;
    // Both tests are needed: a collider with an empty shape has no object but is still listed in
    // m_OwnColliders.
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
        // Taken off the list first, so that the rebuild leaves it out of the new compound.
        children.erase(std::remove(children.begin(), children.end(), &collider), children.end());
        // The compound is rebuilt before the shape it points to is freed.
        RebuildCompound(*body);
    }
    collider.m_State.reset();
}

void PhysicsWorld::BuildColliderShape(Collider& collider)
{
    ColliderState& state = *collider.m_State;
    // Bullet does not collide moving triangle meshes with each other, so a solid collider on a
    // dynamic body needs a convex shape. Static colliders, kinematic bodies and triggers may use
    // the exact mesh.
    const bool convexOnly = state.body && !state.body->IsKinematic() && !collider.IsTrigger();
    // The old shape may still be in a body's compound: it is freed once the compound has been rebuilt.
    m_RetiredShapes.push_back(std::move(state.shape));
    state.shape = ColliderShape{};
    // A zero scale would make degenerate shapes: the smallest shape kept is 1e-4 units across.
    const auto atLeast = [](float value) { return std::abs(value) < 1e-4f ? 1e-4f : value; };
    // Values below the limit become +1e-4 whatever their sign, and larger ones keep theirs: 0 and
    // -0.00005 both give 0.0001, while -2 stays -2.
    const Vector3 scale{atLeast(state.scale.x), atLeast(state.scale.y), atLeast(state.scale.z)};
    collider.BuildShape(state.shape, scale, convexOnly);
}

void PhysicsWorld::AddOwnObject(Collider& collider)
{
    ColliderState& state = *collider.m_State;
    // The index is taken before the push, so it names the slot the collider is about to fill.
    // Colliders without a shape are listed too, but get no Bullet object.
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
        // Only triggers get here with a body. They follow it as kinematic objects and never fall
        // asleep.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object.setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Bullet skips a pair when both of its objects are inactive. A static object marked as
        // sleeping is therefore tested only against objects that are awake.
        object.setActivationState(ISLAND_SLEEPING);
    }
    object.setCollisionFlags(flags);
    // Shape and pose are set by now because Bullet computes the broadphase box from them when the
    // object is added.
    m_World->addCollisionObject(&object);
    // A body asleep inside a new trigger still reports entering it.
    if (collider.IsTrigger())
        WakeBodiesTouching(object);
}

// Leaves the world before the object is freed, then fills the gap in the list with the last entry.
// Removing index 1 of four moves the collider at 3 to 1 and updates its ownIndex. If the collider
// is itself the last, it is written onto itself and popped. The state stays for the caller to
// free.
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

void PhysicsWorld::AddBody(Rigidbody& body)
{
    NowOrAfterDispatch(body, AfterDispatch::IfOn, &PhysicsWorld::AddBodyNow);
}
void PhysicsWorld::RemoveBody(Rigidbody& body)
{
    NowOrAfterDispatch(body, AfterDispatch::IfOff, &PhysicsWorld::RemoveBodyNow);
}

void PhysicsWorld::RefreshBody(Rigidbody& body)
{
    NowOrAfterDispatch(body, AfterDispatch::IfAlive, &PhysicsWorld::RefreshBodyNow);
}

// Mass and gravity changes come through here as well, because RebuildCompound ends by applying the
// body's settings.
void PhysicsWorld::RefreshBodyNow(Rigidbody& body)
{
    if (!body.m_State)
        return;
    // Dynamic bodies carry convex shapes only: the children's shapes follow the kinematic flag.
    for (Collider* child : body.m_State->children)
        BuildColliderShape(*child);
    RebuildCompound(body);
}

// Takes the remaining children's local poses from the old compound, so no transform is read. The
// first `count` children match the compound's children, and those with empty shapes follow. With
// children A, B, C, E, where E is empty, dropping B gives a compound of A, C and the list A, C, E.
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
    // Kept until the function ends: its child poses are copied below, and the rigid body points to
    // it until the new shape is set.
    std::unique_ptr<btCompoundShape> previous = std::move(bodyState.compound);
    std::vector<Collider*> children;
    const int count = previous ? previous->getNumChildShapes() : 0;
    for (int i = 0; i < count; ++i)
    {
        Collider* child = bodyState.children[static_cast<size_t>(i)];
        if (child == &collider)
            continue;
        // Made on the first child that stays, so a body that loses its last shape falls back to
        // emptyShape.
        if (!bodyState.compound)
            bodyState.compound = NewCompound(0);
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

// Unlike RemoveBodyNow, this saves no velocities and puts no collider back into the world, since
// both would touch components that may be gone. The attached colliders simply lose their state.
void PhysicsWorld::DropBody(Rigidbody& body)
{
    if (!body.m_State)
        return;
    BodyState& state = *body.m_State;
    DestroyJointsOf(body);
    for (Collider* child : state.children)
        child->m_State.reset();
    // Index loop: taking a collider out moves the last one into its place.
    for (size_t i = 0; i < m_OwnColliders.size();)
    {
        if (Collider* own = m_OwnColliders[i]; own->m_State->body == &body)
            RemoveIfOwnObject(*own);
        else
            ++i;
    }
    LeaveWorld(body);
}

// Frees the btRigidBody, so joints tied to it must be destroyed beforehand. The last body takes
// the freed slot and its index is updated.
void PhysicsWorld::LeaveWorld(Rigidbody& body)
{
    BodyState& state = *body.m_State;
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
    // Bullet derives a kinematic body's velocity from the change between this transform and the
    // world transform. Left at the identity, a body placed at x = 10 would seem to move at 500
    // units/s in a 0.02 s step.
    state.body->setInterpolationWorldTransform(state.body->getWorldTransform());
    state.previousPose = state.body->getWorldTransform();
    state.index = m_Bodies.size();
    m_Bodies.push_back(&body);
    // With no children yet, this gives the body its empty shape, mass and settings and adds it to
    // the Bullet world.
    RebuildCompound(body);
    state.body->setLinearVelocity(ToBullet(body.m_Velocity));
    state.body->setAngularVelocity(ToBullet(body.m_AngularVelocity));
    // Comes last because attaching a collider needs the body's state and its btRigidBody in place.
    RehomeColliders(body);
}

void PhysicsWorld::RehomeColliders(Rigidbody& body)
{
    // Colliders below the body that were static (or belonged to a body higher up) now move with it.
    for (Collider* collider : body.GetGameObject().GetComponentsInChildren<Collider>())
    {
        if (!collider->m_State || collider->m_State->body == &body)
            continue;
        // A collider below a nested body belongs to that body and is left alone. Those that do
        // move keep their pair ids, so contacts they already have are not forgotten.
        Rigidbody* nearest = collider->GetComponentInParent<Rigidbody>();
        if (nearest == &body)
            RebuildColliderNow(*collider, false);
    }
}

void PhysicsWorld::RemoveBodyNow(Rigidbody& body)
{
    if (!body.m_State)
        return;
    BodyState& state = *body.m_State;
    // Saved on the component, from where AddBodyNow restores them if the body enters the world
    // again.
    body.m_Velocity = FromBullet(state.body->getLinearVelocity());
    body.m_AngularVelocity = FromBullet(state.body->getAngularVelocity());
    DestroyJointsOf(body);
    // Copied first, because the removals below reorder m_OwnColliders and free the states being
    // tested.
    std::vector<Collider*> attached;
    for (Collider* child : state.children)
        attached.push_back(child);
    for (Collider* own : m_OwnColliders)
        if (own->m_State->body == &body)
            attached.push_back(own);
    for (Collider* collider : attached)
        if (!RemoveIfOwnObject(*collider))
            collider->m_State.reset();
    state.children.clear();
    // Must come before the colliders are added again: with m_State null, AddColliderNow cannot
    // attach them to this body. They receive new pair ids there.
    LeaveWorld(body);
    // Colliders still taking part become static, or join a body higher up.
    for (Collider* collider : attached)
        if (collider->IsActiveAndEnabled() && !collider->IsMarkedForDestroy() &&
            collider->GetGameObject().ActiveInHierarchy() && !collider->GetGameObject().IsMarkedForDestroy())
            AddColliderNow(*collider);
}

// Every change to a body's solid colliders or settings made here ends in this rebuild. The body
// leaves the world meanwhile, so that Bullet drops the cached pairs made for the old shape.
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
    // Brings world poses into the body's space: with an unrotated body at (10, 0, 0), a shape at
    // (12, 1, 0) lands at (2, 1, 0).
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
        state.compound = NewCompound(static_cast<int>(kept.size()));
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
    // Keeps the rule that compound child i is children[i], which ColliderOf needs to name the
    // collider from a contact's child index.
    state.children = std::move(kept);
    rigid.setCollisionShape(state.compound ? static_cast<btCollisionShape*>(state.compound.get())
                                           : &state.emptyShape);
    // Applied before the body is added, because Bullet picks its collision group and world gravity
    // from the flags and mass at that moment.
    ApplyBodySettings(body);
    m_World->addRigidBody(&rigid);
    // A sleeping body would otherwise stay still even if its new shape no longer rests on
    // anything.
    if (!body.IsKinematic())
        rigid.activate(true);
    // The list is shared by all bodies. After BuildColliderShape on a child, its own body must be
    // rebuilt before any other, or the compound would point to a freed shape.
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
        // Zero mass also makes Bullet set its static flag; the setMassProps call in the dynamic
        // branch clears it again.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        rigid.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        const btScalar mass = body.GetMass();
        // For a single shape, mass 3 at offset (2, 0, 0) adds (0, 12, 12) to its own inertia. With
        // several, Bullet uses the box around them all. A body without shapes gets that of a unit
        // cube, mass / 6 per axis.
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
        // setActivationState would not replace DISABLE_DEACTIVATION, so a body that was kinematic
        // has to be forced back before it can sleep again.
        if (rigid.getActivationState() == DISABLE_DEACTIVATION)
            rigid.forceActivationState(ACTIVE_TAG);
    }
    // setMassProps changes the local inertia; this brings the world-space tensor in line with it
    // and the current rotation.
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
        // The flag stops Bullet from giving the body the world's gravity when it is added. The
        // value must still be zeroed, or the earlier gravity would keep acting.
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
}

// The body must be in the world. The list is rewritten by each compound rebuild, so do not hold
// iterators across one.
const std::vector<Collider*>& PhysicsWorld::ChildrenOf(const Rigidbody& body)
{
    return body.m_State->children;
}

} // namespace engine
