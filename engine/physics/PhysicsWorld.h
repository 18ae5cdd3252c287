#pragma once

// The Bullet side of the physics module: the world, the per-component Bullet state and the step. Private to
// engine/physics; game code uses Physics, Rigidbody, the colliders and CharacterJoint.

#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine
{

class CharacterJoint;
class Collider;
class Rigidbody;

// What a Bullet collision object stands for (its user pointer). A body's object stands for every non-trigger
// collider in its compound; any other object for one collider.
struct ProxyInfo
{
    Collider* collider = nullptr; // the collider of a collider's own object; nullptr for a body's compound
    Rigidbody* body = nullptr;    // the body it moves with; nullptr when static
    bool trigger = false;
};

// A built collision shape and the triangle data a mesh shape points into.
struct ColliderShape
{
    std::unique_ptr<btCollisionShape> shape; // null for an empty mesh
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
};

struct ColliderState
{
    ColliderShape shape;
    // The collider's own object (a static collider or a trigger); null when it is part of a body's compound.
    std::unique_ptr<btCollisionObject> object;
    ProxyInfo proxy;
    Rigidbody* body = nullptr;  // the attached body; it detaches its colliders before it leaves the world
    uint32_t pairId = 0;        // renewed when the collider's pairs are to be forgotten
    size_t ownIndex = SIZE_MAX; // position in PhysicsWorld::m_OwnColliders
    int layer = 0;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

struct BodyState
{
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape emptyShape; // the shape of a body without colliders
    std::unique_ptr<btRigidBody> body;
    ProxyInfo proxy;
    std::vector<Collider*> children; // compound child i is children[i]
    uint32_t layerBits = 0;
    size_t index = SIZE_MAX; // position in PhysicsWorld::m_Bodies
    Vector3 syncedPosition;  // the transform's pose when last written or read
    Quaternion syncedRotation;
    btTransform previousPose = btTransform::getIdentity();
    btVector3 stepStartVelocity = btVector3(0, 0, 0);
};

struct JointState
{
    std::unique_ptr<btConeTwistConstraint> constraint;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr; // nullptr when tied to the world
};

class PhysicsWorld
{
public:
    static PhysicsWorld& Get();
    // The world if one exists (destructors use it so as not to make one).
    static PhysicsWorld* Existing();
    // Detaches whatever still takes part, frees the world and restores the default settings.
    static void Reset();

    // Component lifecycle. Calls made while contact callbacks are dispatched are queued until the dispatch
    // ends.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider, bool forgetPairs);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RefreshBody(Rigidbody& body); // kinematic flag, mass or gravity changed
    // For destructors (objects freed without callbacks): take the component out without reading any
    // transform or other component, which may already be gone.
    void DropCollider(Collider& collider);
    void DropBody(Rigidbody& body);
    void DropJoint(CharacterJoint& joint);
    void AddJoint(CharacterJoint& joint);
    void RebuildJoint(CharacterJoint& joint);

    void Step(double seconds);

    Vector3 GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3& gravity);
    bool QueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const { return (m_LayerMatrix[layerA] >> layerB) & 1u; }
    void ResetLayerMatrix();
    void SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    std::vector<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    uint32_t layerMask, bool hitTriggers, bool all);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                         bool hitTriggers);

    // The object-level pair filter of the broadphase.
    bool ProxiesMayCollide(const ProxyInfo& a, const ProxyInfo& b) const;
    // The collider a contact or ray hit names: the object's own collider, or the body's compound child
    // `childIndex` (-1 or out of range: the first child). nullptr for a body without colliders.
    static Collider* ColliderOf(const ProxyInfo& proxy, int childIndex);
    static const std::vector<Collider*>& ChildrenOf(const Rigidbody& body);
    // The material a collision object contacts with (a body's: its first collider's).
    static const PhysicMaterial& MaterialOf(const btCollisionObject* object);

    ~PhysicsWorld();

private:
    struct PairContacts
    {
        uint64_t key = 0; // the two colliders' pair ids
        Handle<Collider> a;
        Handle<Collider> b;
        bool trigger = false;
        Vector3 velocityA;
        Vector3 velocityB;
        std::vector<ContactPoint> contacts; // normals point from b towards a
    };

    PhysicsWorld();

    // What a call queued during a dispatch needs of its component when the dispatch ends: that it still
    // exists, and for IfOn and IfOff that it is, or is not, active and enabled by then.
    enum class AfterDispatch
    {
        IfAlive,
        IfOn,
        IfOff,
    };

    bool Defer(std::function<void()> action);
    // Runs `now(component, args...)` at once, or, during a dispatch, afterwards when the component still
    // meets `when` (PhysicsWorldInternal.h). Every world change that a contact callback may make goes through
    // here.
    template <typename T, typename... Args>
    void NowOrAfterDispatch(T& component, AfterDispatch when, void (PhysicsWorld::*now)(T&, Args...),
                            Args... args);
    void RebuildColliderNow(Collider& collider, bool forgetPairs);
    void RefreshBodyNow(Rigidbody& body);
    void AddJointNow(CharacterJoint& joint);
    void AddColliderNow(Collider& collider);
    void RemoveColliderNow(Collider& collider);
    // A collider that is a world object of its own (static or a trigger without a body) leaves the world and
    // loses its state; false, with nothing done, for a child of a body.
    bool RemoveIfOwnObject(Collider& collider);
    void AddBodyNow(Rigidbody& body);
    void RemoveBodyNow(Rigidbody& body);
    // Takes the body out of the Bullet world and off the body list, and frees its state.
    void LeaveWorld(Rigidbody& body);
    void RebuildCompound(Rigidbody& body);
    void ApplyBodySettings(Rigidbody& body);
    void RehomeColliders(Rigidbody& body);
    void BuildColliderShape(Collider& collider);
    void AddOwnObject(Collider& collider);
    void RemoveOwnObject(Collider& collider);
    void DestroyJointConstraint(CharacterJoint& joint);
    // Destroys the constraints of the joints tied to `body`; they are built again once both bodies take part.
    void DestroyJointsOf(const Rigidbody& body);
    void BuildPendingJoints();
    void BuildJoint(CharacterJoint& joint);
    void Refilter(btCollisionObject& object);

    void SyncOwnColliders();
    void WakeBodiesTouching(const btCollisionObject& object);
    void SyncBodiesBeforeStep(double seconds);
    // Reads the layers, scales and poses of the body's colliders; true when its compound must be rebuilt.
    bool ChildrenChanged(Rigidbody& body, const btTransform& toBody);
    void WriteBodiesBack();
    void CollectEnters();
    void DispatchEnters();
    void FlushDeferred();

    bool PairReports(const Collider& a, const Collider& b) const;
    bool AllPairsIgnored(const ProxyInfo& a, const ProxyInfo& b) const;
    Vector3 VelocityForEvents(const Rigidbody* body) const;
    bool QueryAccepts(const Collider& collider, uint32_t layerMask, bool hitTriggers) const;

    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;

    std::vector<Collider*> m_OwnColliders; // colliders with an object of their own, for the pre-step sync
    std::vector<Rigidbody*> m_Bodies;
    std::vector<CharacterJoint*> m_Joints;

    Vector3 m_Gravity = {0.0f, -9.81f, 0.0f};
    bool m_QueriesHitTriggers = true;
    uint32_t m_LayerMatrix[kLayerCount];
    std::set<std::pair<uint64_t, uint64_t>> m_IgnoredPairs; // object ids of the two colliders, ordered
    uint32_t m_NextPairId = 1;

    std::vector<uint64_t> m_Touching; // sorted pair keys touching after the last step
    std::vector<PairContacts> m_Pairs;
    std::unordered_map<uint64_t, int> m_PairIndex; // -1: a pair that does not report
    std::vector<size_t> m_Enters;                  // indices into m_Pairs

    std::vector<ColliderShape> m_RetiredShapes; // replaced shapes, kept until no compound points to them
    bool m_Dispatching = false;
    std::vector<std::function<void()>> m_Deferred;
};

} // namespace engine
