// Contacts and pair filters: which pairs of objects may collide and report, the materials a contact combines,
// and the contacts collected after the step and dispatched to the listeners.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <bit>

namespace engine
{

namespace
{

// Orders the two ids so that a pair has one key whichever side comes first: (7, 3) and (3, 7) both
// become 3 in the high half and 7 in the low half. Sorting by key therefore sorts by the smaller
// id, then by the larger.
uint64_t PairKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// Has the signature of Bullet's combine callback, which passes whole objects. Bullet works with
// one sliding coefficient per contact here, and it is built from the two dynamic frictions.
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

// Asks the world's pair rules for each broadphase pair, before Bullet makes contacts for it. It
// keeps a reference, so the world must outlive the filter.
struct PairFilter : btOverlapFilterCallback
{
    explicit PairFilter(const PhysicsWorld& world) : m_World(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const ProxyInfo* a = InfoOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const ProxyInfo* b = InfoOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        // An object without a ProxyInfo pairs with nothing, since the rules below need both sides
        // described.
        return a && b && m_World.ProxiesMayCollide(*a, *b);
    }
    const PhysicsWorld& m_World;
};

} // namespace

std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld& world)
{
    return std::make_unique<PairFilter>(world);
}

// Both callbacks are Bullet globals, so one call covers every dynamics world in the process.
void UseMaterialCombineRules()
{
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// The one set of pair rules, used by the broadphase filter for whole objects and by PairReports
// for single colliders. A proxy must name a collider or a body, because the layer lookup
// dereferences the body when there is no collider.
bool PhysicsWorld::ProxiesMayCollide(const ProxyInfo& a, const ProxyInfo& b) const
{
    // Parts of one body never collide with each other. The null test keeps two colliders without
    // bodies from matching here.
    if (a.body && a.body == b.body)
        return false;
    if (!a.body && !b.body)
        return false;
    // Solid pairs need at least one non-kinematic body, as nothing else can be pushed: kinematic
    // against static is refused. A trigger only reports, so a kinematic body passing through a
    // static trigger goes on to the layer test.
    if (!a.trigger && !b.trigger)
    {
        const bool dynamicSide = (a.body && !a.body->IsKinematic()) || (b.body && !b.body->IsKinematic());
        if (!dynamicSide)
            return false;
    }
    // A single collider gives one layer bit, while a body without a named collider gives the
    // combined bits kept in its state.
    const uint32_t layersA =
        a.collider ? Physics::LayerBit(a.collider->m_State->layer) : a.body->m_State->layerBits;
    const uint32_t layersB =
        b.collider ? Physics::LayerBit(b.collider->m_State->layer) : b.body->m_State->layerBits;
    bool anyLayerPair = false;
    // Visits the set bits of A from the lowest, as bits & (bits - 1) clears the lowest one. With
    // layersA = 0b1010 it looks up row 1, then row 3, and stops at the first row that shares a bit
    // with B.
    for (uint32_t bits = layersA; bits && !anyLayerPair; bits &= bits - 1)
        anyLayerPair = (m_LayerMatrix[std::countr_zero(bits)] & layersB) != 0;
    if (!anyLayerPair)
        return false;
    // The empty test comes first because this runs for broadphase pairs and AllPairsIgnored builds
    // vectors on every call.
    return m_IgnoredPairs.empty() || !AllPairsIgnored(a, b);
}

// A pair of objects is refused only when every collider of one ignores every collider of the
// other. A single pair that is not ignored keeps the objects together, and PairReports then sorts
// out the individual colliders.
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
    // With an empty side the loops find nothing to object to, so without this test a body with no
    // colliders would count as ignored.
    return !sideA.empty() && !sideB.empty();
}

// Repeats the rules with each collider's own layer and trigger flag. A body with children on
// layers 2 and 5 may have passed the broadphase through layer 5 alone; a touch by the child on
// layer 2 is refused here. The casts only fit ProxyInfo's pointer type, and the proxies are passed
// on as const.
bool PhysicsWorld::PairReports(const Collider& a, const Collider& b) const
{
    const ColliderState& sa = *a.m_State;
    const ColliderState& sb = *b.m_State;
    ProxyInfo pa{const_cast<Collider*>(&a), sa.body, a.IsTrigger()};
    ProxyInfo pb{const_cast<Collider*>(&b), sb.body, b.IsTrigger()};
    return ProxiesMayCollide(pa, pb);
}

// Finds which collider a contact point belongs to. Returns null for a body without children, which
// callers must check.
Collider* PhysicsWorld::ColliderOf(const ProxyInfo& proxy, int childIndex)
{
    if (proxy.collider)
        return proxy.collider;
    const auto& children = proxy.body->m_State->children;
    if (children.empty())
        return nullptr;
    // A compound reports its child's index, unless a mesh inside it reported a triangle instead.
    const int count = proxy.body->m_State->compound ? proxy.body->m_State->compound->getNumChildShapes() : 0;
    // With three child shapes, index 2 picks the third child, while -1 or 7 falls back to the
    // first. The lookup relies on the children list keeping the same order as the compound's
    // shapes.
    if (count <= 1 || childIndex < 0 || childIndex >= count)
        return children.front();
    return children[static_cast<size_t>(childIndex)];
}

// The returned reference may be to the static default, so it is valid even for an object with no
// info or no colliders.
const PhysicMaterial& PhysicsWorld::MaterialOf(const btCollisionObject* object)
{
    static const PhysicMaterial kDefault;
    const ProxyInfo* info = InfoOf(object);
    if (!info)
        return kDefault;
    if (info->collider)
        return info->collider->EffectiveMaterial();
    // The combine callbacks receive no child index, so a body made of several colliders uses the
    // material of its first child for all its contacts.
    if (info->body && info->body->m_State && !info->body->m_State->children.empty())
        return info->body->m_State->children.front()->EffectiveMaterial();
    return kDefault;
}

// A collider without a body counts as standing still.
Vector3 PhysicsWorld::VelocityForEvents(const Rigidbody* body) const
{
    if (!body || !body->m_State)
        return Vector3::Zero();
    // A dynamic body's velocity as it came into the step (the solver has stopped it since); a kinematic
    // body's velocity follows from its move in the step.
    const BodyState& state = *body->m_State;
    return FromBullet(body->IsKinematic() ? state.body->getLinearVelocity() : state.stepStartVelocity);
}

// Groups the step's contact points by collider pair, since several manifolds may feed one pair.
// m_PairIndex maps a key to a slot in m_Pairs, and m_Enters holds slots rather than pointers
// because m_Pairs may reallocate as it grows.
void PhysicsWorld::CollectEnters()
{
    m_Pairs.clear();
    m_PairIndex.clear();
    m_Enters.clear();
    // Built aside, because m_Touching must still hold the previous step's pairs while the loop
    // searches it.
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
                // A positive distance is a gap. A new pair with a point at 0.01 is skipped without
                // an index entry, so a later point at -0.002 in the same step can still start it.
                if (point.getDistance() > 0 && !wasTouching)
                    continue;
                // -1 is stored for a refused pair, so its remaining points are skipped without
                // running PairReports again.
                int index = -1;
                if (PairReports(*a, *b))
                {
                    index = static_cast<int>(m_Pairs.size());
                    PairContacts pair;
                    pair.key = key;
                    pair.a = a;
                    pair.b = b;
                    pair.trigger = a->IsTrigger() || b->IsTrigger();
                    // Velocities are stored before any listener runs, so a listener that changes a
                    // body's speed does not alter the events told after it.
                    pair.velocityA = VelocityForEvents(a->m_State->body);
                    pair.velocityB = VelocityForEvents(b->m_State->body);
                    m_Pairs.push_back(std::move(pair));
                    // Only reporting pairs are remembered. A pair that was refused and is later
                    // allowed while still in contact therefore counts as an enter.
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
            // Another manifold may list the same two colliders the other way round. Normals are
            // stored in the pair's own orientation, pointing from pair.b towards pair.a, so those
            // points are negated.
            const bool flipped = pair.a.Get() != a;
            ContactPoint contact;
            contact.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            contact.normal = FromBullet(flipped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            contact.separation = static_cast<float>(point.getDistance());
            pair.contacts.push_back(contact);
        }
    }
    // The binary search of the next call needs sorted keys.
    std::sort(touching.begin(), touching.end());
    m_Touching = std::move(touching);
    // Enters are told in the order of the pairs' ids, not in the order the broadphase found them (which
    // follows where its nodes sit in memory), so that a run replays the same on every launch.
    std::sort(m_Enters.begin(), m_Enters.end(),
              [this](size_t x, size_t y) { return m_Pairs[x].key < m_Pairs[y].key; });
}

namespace
{

// Calls `deliver` on every enabled listener on the collider's object and on its body's object.
template <typename Deliver> void DeliverTo(Collider& collider, Deliver&& deliver)
{
    // The body's object is added only when it differs from the collider's, otherwise its listeners
    // would be called twice.
    GameObject* objects[2] = {&collider.GetGameObject(), nullptr};
    if (Rigidbody* body = collider.GetAttachedRigidbody(); body && &body->GetGameObject() != objects[0])
        objects[1] = &body->GetGameObject();
    for (GameObject* object : objects)
    {
        if (!object || object->IsMarkedForDestroy())
            continue;
        for (CollisionListener* listener : object->GetComponents<CollisionListener>())
        {
            // The enabled state lives in Component, so the listener is cast across to it; a
            // listener that is no Component is passed over. The state is read just before each
            // call, as an earlier listener may have disabled or destroyed this one.
            auto* component = dynamic_cast<Component*>(listener);
            if (component && component->IsActiveAndEnabled() && !component->IsMarkedForDestroy() &&
                !object->IsMarkedForDestroy())
                deliver(*listener);
        }
    }
}

// Describes the contact as the receiver sees it: `other` is what it hit.
Collision CollisionFor(Collider& other, const Vector3& relativeVelocity,
                       const std::vector<ContactPoint>& contacts, Collider& receiver, bool flip)
{
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.GetAttachedRigidbody();
    collision.gameObject = &other.GetGameObject();
    collision.relativeVelocity = relativeVelocity;
    collision.contacts.reserve(contacts.size());
    // Each point is copied, so turning the normal for one receiver leaves the pair's stored
    // contacts as they were for the other.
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

// Tells only the pairs that began touching, in the order CollectEnters sorted them. The flag is up
// while listeners run and is lowered before the deferred work is flushed.
void PhysicsWorld::DispatchEnters()
{
    m_Dispatching = true;
    for (size_t index : m_Enters)
    {
        const PairContacts& pair = m_Pairs[index];
        // A listener called earlier in this loop may have destroyed either collider, so the
        // handles are resolved again here.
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
        // Relative velocity is the other side's minus the receiver's. If A falls at (0, -5, 0)
        // onto a static B, A is told (0, 5, 0) and B is told (0, -5, 0). Normals point towards the
        // receiver in both cases, hence the flip for B.
        const Collision forA = CollisionFor(*b, pair.velocityB - pair.velocityA, pair.contacts, *a, false);
        DeliverTo(*a, [&](CollisionListener& listener) { listener.OnCollisionEnter(forA); });
        const Collision forB = CollisionFor(*a, pair.velocityA - pair.velocityB, pair.contacts, *b, true);
        DeliverTo(*b, [&](CollisionListener& listener) { listener.OnCollisionEnter(forB); });
    }
    m_Dispatching = false;
    FlushDeferred();
}

} // namespace engine
