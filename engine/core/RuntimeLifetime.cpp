// The lifetime of objects and components: creation, activation and deactivation with their callbacks, and
// destruction, deferred to the end of the frame or after a delay.
#include "engine/core/Runtime.h"

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{
using detail::CallbackList;
using detail::DelayedDestroy;
using detail::Index;
using detail::kUpdatePasses;
using detail::RootsOf;
using detail::RuntimeState;
using detail::State;

namespace
{
// Stores the index in `slot`, so Withdraw needs no search. The list holds a raw pointer, so the
// component must be withdrawn before it is freed.
void Enroll(CallbackList& list, Component& component, int& slot)
{
    slot = static_cast<int>(list.items.size());
    list.items.push_back(&component);
}

void Withdraw(CallbackList& list, int& slot)
{
    // A negative slot means not enrolled, which makes a repeated call harmless.
    if (slot < 0)
        return;
    // Nulling the entry keeps the other components' slots valid and does not disturb a pass that
    // is under way.
    list.items[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    list.holes = true;
}

// Returns handles because callbacks run between taking this list and using it, and they may free
// or move objects.
std::vector<Handle<GameObject>> CollectSubtree(GameObject& root)
{
    std::vector<Handle<GameObject>> subtree;
    root.VisitHierarchy(true,
                        [&](const GameObject& object)
                        {
                            subtree.emplace_back(const_cast<GameObject*>(&object));
                            return true;
                        });
    return subtree;
}

// Callbacks may add or remove components, which would upset a direct walk over the object's own
// list.
std::vector<Handle<Component>> SnapshotComponents(const GameObject& object)
{
    std::vector<Handle<Component>> components;
    components.reserve(object.Components().size());
    for (const auto& component : object.Components())
        components.emplace_back(component.get());
    return components;
}
} // namespace

// The object gets its scene pointer but is not entered among the scene's roots, and no callback
// runs here; linking and activation are left to the caller.
GameObject& Runtime::NewObject(std::string name, Scene& scene, const TypeInfo& transformType)
{
    RuntimeState& s = State();
    auto object = std::make_unique<GameObject>();
    GameObject& created = *object;
    created.m_Components.reserve(4);
    created.m_Name = std::move(name);
    created.m_Scene = &scene;
    // The object's place in the owner list, which DestroyObjectNow uses to remove it without
    // searching. It must be updated whenever the entry moves.
    created.m_OwnerIndex = s.objects.size();
    s.objects.push_back(std::move(object));
    std::unique_ptr<Transform> transform = transformType.Create<Transform>();
    // Catches a type that creates nothing, or a subclass that still reports its parent's type.
    ENGINE_ASSERT(transform && &transform->GetType() == &transformType,
                  transformType.FullName() + " is not a concrete transform class declaring its own type");
    created.m_Transform = transform.get();
    transform->m_GameObject = &created;
    // The transform is owned as the first component; m_Transform is a plain pointer to it.
    created.m_Components.push_back(std::move(transform));
    return created;
}

void Runtime::AttachComponent(GameObject& object, std::unique_ptr<Component> component)
{
    Component& attached = *component;
    attached.m_GameObject = &object;
    // A component added to an object awaiting destruction shares its fate: ActivateComponent then
    // returns at once, so it never gets Awake.
    if (object.m_MarkedForDestroy)
        attached.m_MarkedForDestroy = true;
    object.m_Components.push_back(std::move(component));
    if (object.m_ActiveInHierarchy)
        ActivateComponent(attached);
}

// Gives the component its Awake the first time it becomes active, then switches it on if it is
// enabled. A disabled component still gets Awake, but not OnEnable.
void Runtime::ActivateComponent(Component& component)
{
    if (component.m_MarkedForDestroy)
        return;
    Handle<Component> alive(&component);
    if (!component.m_Awoken)
    {
        // Set before the call, so activation triggered from inside Awake does not run Awake again.
        component.m_Awoken = true;
        if (component.GetType().Callbacks() & kCallbackApplicationEvents)
            State().appComponents.emplace_back(&component);
        component.Awake();
        // Awake may have destroyed the component or deactivated its object; `component` must not
        // be touched once the handle is empty.
        if (!alive || !component.GetGameObject().m_ActiveInHierarchy)
            return;
    }
    // Awake may also have switched it on already; enrolling twice would overwrite the slot and
    // leave a stale entry behind.
    if (component.m_Enabled && !component.m_IsOn && !component.m_MarkedForDestroy)
        EnableComponent(component);
}

void Runtime::EnableComponent(Component& component)
{
    RuntimeState& s = State();
    component.m_IsOn = true;
    const uint32_t callbacks = component.GetType().Callbacks();
    auto enroll = [&](UpdatePass pass)
    { Enroll(s.List(pass), component, component.m_ListSlot[Index(pass)]); };
    if (callbacks & kCallbackUpdate)
        enroll(UpdatePass::Update);
    if (callbacks & kCallbackFixedUpdate)
        enroll(UpdatePass::FixedUpdate);
    if (callbacks & kCallbackLateUpdate)
        enroll(UpdatePass::LateUpdate);
    // The two flags give one Start per lifetime, even when the component is switched off and on
    // again before it has run.
    if (!component.m_Started && !component.m_StartQueued)
    {
        component.m_StartQueued = true;
        s.pendingStart.emplace_back(&component);
    }
    // Comes last, so if OnEnable disables the component again, DisableComponent finds the slots
    // filled and can undo them.
    component.OnEnable();
}

void Runtime::DisableComponent(Component& component)
{
    // Pairs the callbacks: OnDisable runs only for a component that was switched on.
    if (!component.m_IsOn)
        return;
    RuntimeState& s = State();
    component.m_IsOn = false;
    // Withdrawn before OnDisable, which may do anything to the component. Passes it never enrolled
    // for have a negative slot and are skipped.
    for (UpdatePass pass : kUpdatePasses)
        Withdraw(s.List(pass), component.m_ListSlot[Index(pass)]);
    component.OnDisable();
}

// Sets flags only and runs no callbacks. Appends each object that changed to `changed`, parents
// before children, for RunActivationCallbacks.
bool Runtime::FlipActiveState(GameObject& root, std::vector<Handle<GameObject>>& changed)
{
    const Transform* parent = root.m_Transform->GetParent();
    // A root takes its scene's running flag in place of a parent's, which keeps template objects
    // inactive whatever their own setting.
    const bool parentActive =
        parent ? parent->GetGameObject().m_ActiveInHierarchy : root.m_Scene->IsRunning();
    const bool wanted = root.m_ActiveSelf && parentActive;
    // If the root's state holds, nothing below it can change either.
    if (wanted == root.m_ActiveInHierarchy)
        return wanted;
    // Children that are inactive in themselves keep their subtree as it is.
    auto flip = [&](auto& self, GameObject& object) -> void
    {
        object.m_ActiveInHierarchy = wanted;
        changed.emplace_back(&object);
        // Activating a root whose child is active in itself but whose grandchild is not flips the
        // root and the child only.
        for (Transform* child : object.m_Transform->Children())
            if (child->GetGameObject().m_ActiveSelf)
                self(self, child->GetGameObject());
    };
    flip(flip, root);
    return wanted;
}

void Runtime::RunActivationCallbacks(const std::vector<Handle<GameObject>>& changed)
{
    // Parents first; each object is checked again before its turn, since a callback may have changed the
    // hierarchy.
    for (const Handle<GameObject>& handle : changed)
    {
        GameObject* object = handle.Get();
        if (!object)
            continue;
        // The state to announce. If a callback flips the object again, the remaining components
        // are skipped here, since that later change makes its own calls.
        const bool active = object->m_ActiveInHierarchy;
        // Routines stop before the first OnDisable, and none outlives its object's active state.
        if (!active)
            RoutineScheduler::StopAllOnObject(object->GetId());
        for (const Handle<Component>& componentHandle : SnapshotComponents(*object))
        {
            Component* component = componentHandle.Get();
            if (!component || object->m_ActiveInHierarchy != active)
                continue;
            if (active)
                ActivateComponent(*component);
            else
                DisableComponent(*component);
        }
    }
}

// Callbacks therefore see the final state of the whole subtree, never a half-switched one.
void Runtime::RefreshActiveState(GameObject& root)
{
    // The flags of the whole affected subtree flip first, then the callbacks run.
    std::vector<Handle<GameObject>> changed;
    FlipActiveState(root, changed);
    RunActivationCallbacks(changed);
}

// The mark works at once although freeing comes later: marked components get no more updates,
// Start or activation.
void Runtime::MarkSubtree(GameObject& object)
{
    object.VisitHierarchy(true,
                          [](const GameObject& visited)
                          {
                              auto& target = const_cast<GameObject&>(visited);
                              target.m_MarkedForDestroy = true;
                              for (auto& component : target.m_Components)
                                  component->m_MarkedForDestroy = true;
                              return true;
                          });
}

void Runtime::Destroy(GameObject* object, double delay)
{
    if (!object || object->m_MarkedForDestroy)
        return;
    if (delay > 0)
    {
        // The object is not marked yet, so it lives on as usual and may still be destroyed
        // earlier.
        State().delayedDestroys.push_back({object->GetId(), Time::GameTime() + delay});
        return;
    }
    // Marking also makes a second Destroy in the same frame do nothing, so the object is queued
    // once.
    MarkSubtree(*object);
    State().destroyQueue.push_back(object->GetId());
}

void Runtime::Destroy(Component* component, double delay)
{
    if (!component || component->m_MarkedForDestroy)
        return;
    // Other code follows m_Transform without a null check, so an object must keep its transform
    // for as long as it lives.
    if (component == component->m_GameObject->m_Transform)
    {
        Log::Error("Destroy: the transform of \"{}\" cannot be destroyed apart from its object",
                   component->GetName());
        return;
    }
    if (delay > 0)
    {
        State().delayedDestroys.push_back({component->GetId(), Time::GameTime() + delay});
        return;
    }
    component->m_MarkedForDestroy = true;
    State().destroyQueue.push_back(component->GetId());
}

void Runtime::DestroyTemplateNow(GameObject& object)
{
    // Freed on the spot instead of through the queue, so the caller must not use the object
    // afterwards.
    ENGINE_ASSERT(object.IsTemplate(), "DestroyTemplateNow takes template objects only");
    DestroyObjectNow(object, DestroyReason::Explicit);
}

void Runtime::RunDelayedDestroys()
{
    RuntimeState& s = State();
    std::vector<DelayedDestroy> due;
    // Entries still in the future stay in front: at time 5, entries due at 4, 7 and 5 leave 7
    // waiting and yield 4 and 5, in the order they were requested.
    auto split = std::stable_partition(s.delayedDestroys.begin(), s.delayedDestroys.end(),
                                       [](const DelayedDestroy& d) { return d.at > Time::GameTime(); });
    due.assign(split, s.delayedDestroys.end());
    s.delayedDestroys.erase(split, s.delayedDestroys.end());
    for (const DelayedDestroy& entry : due)
    {
        // Entries hold ids because the target may have gone in the meantime; a null result matches
        // neither cast and is skipped.
        Object* target = ObjectTable::Resolve(entry.target);
        if (auto* object = dynamic_cast<GameObject*>(target))
            Destroy(object);
        else if (auto* component = dynamic_cast<Component*>(target))
            Destroy(component);
    }
}

void Runtime::FlushDestroyed()
{
    RuntimeState& s = State();
    // A flush requested from inside OnDisable or OnDestroy returns here; the outer loop takes up
    // whatever was queued.
    if (s.flushing)
        return;
    s.flushing = true;
    while (!s.destroyQueue.empty())
    {
        std::vector<ObjectId> batch;
        // Swapped out because the callbacks may push to the queue; the loop repeats until it stays
        // empty.
        batch.swap(s.destroyQueue);
        for (ObjectId id : batch)
        {
            Object* target = ObjectTable::Resolve(id);
            if (auto* object = dynamic_cast<GameObject*>(target))
                DestroyObjectNow(*object, DestroyReason::Explicit);
            else if (auto* component = dynamic_cast<Component*>(target))
                DestroyComponentNow(*component, DestroyReason::Explicit);
        }
    }
    s.flushing = false;
}

void Runtime::DestroyComponentNow(Component& component, DestroyReason reason)
{
    Handle<Component> alive(&component);
    // Marked first, so OnDisable cannot bring the component back on.
    component.m_MarkedForDestroy = true;
    DisableComponent(component);
    // OnDestroy answers Awake: a component that was never woken gets neither.
    if (alive && component.m_Awoken)
        component.OnDestroy(reason);
    if (!alive)
        return;
    // These need the component's id, so they come before the erase that frees it.
    RoutineScheduler::StopAllOwnedBy(component.GetId());
    CancelInvokes(component, {}, true);
    auto& components = component.m_GameObject->m_Components;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != components.end())
        components.erase(it);
}

// Works in stages over the subtree: switch everything off, call OnDestroy, unlink the root, free
// the objects. OnDestroy can thus still reach other objects of the subtree that no callback has
// freed.
void Runtime::DestroyObjectNow(GameObject& root, DestroyReason reason)
{
    RuntimeState& s = State();
    MarkSubtree(root);
    const std::vector<Handle<GameObject>> subtree = CollectSubtree(root);
    for (const Handle<GameObject>& handle : subtree)
    {
        GameObject* object = handle.Get();
        if (!object)
            continue;
        RoutineScheduler::StopAllOnObject(object->GetId());
        if (object->m_ActiveInHierarchy)
        {
            // Cleared before the callbacks, so ActivateComponent's check after Awake and similar
            // tests see the object as inactive.
            object->m_ActiveInHierarchy = false;
            for (const Handle<Component>& component : SnapshotComponents(*object))
                if (component)
                    DisableComponent(*component.Get());
        }
    }
    for (const Handle<GameObject>& handle : subtree)
    {
        GameObject* object = handle.Get();
        if (!object)
            continue;
        for (const Handle<Component>& componentHandle : SnapshotComponents(*object))
        {
            Component* component = componentHandle.Get();
            if (!component)
                continue;
            if (component->m_Awoken)
                component->OnDestroy(reason);
            // OnDestroy may have freed the component, so the handle is tested again.
            if (componentHandle)
            {
                RoutineScheduler::StopAllOwnedBy(component->GetId());
                CancelInvokes(*component, {}, true);
            }
        }
    }
    if (!root.m_MarkedForDestroy)
        return;
    // Unlink the root, then free the subtree children first.
    if (Transform* parent = root.m_Transform->m_Parent)
    {
        auto& siblings = parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), root.m_Transform), siblings.end());
        root.m_Transform->m_Parent = nullptr;
        Transform::PoseChanged();
    }
    else
    {
        // A root without a parent is listed in its scene, and that entry must go before the object
        // is freed.
        auto& roots = RootsOf(*root.m_Scene);
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    {
        GameObject* object = it->Get();
        if (!object)
            continue;
        const size_t index = object->m_OwnerIndex;
        ENGINE_ASSERT(index < s.objects.size() && s.objects[index].get() == object,
                      "object list out of step");
        std::unique_ptr<GameObject> owned = std::move(s.objects[index]);
        // The last object fills the gap, so removal shifts nothing: freeing B from {A, B, C, D}
        // gives {A, D, C}, and D's owner index becomes 1.
        if (index + 1 != s.objects.size())
        {
            s.objects[index] = std::move(s.objects.back());
            s.objects[index]->m_OwnerIndex = index;
        }
        s.objects.pop_back();
        // The children come earlier in this reversed walk, so these pointers may already be stale.
        owned->m_Transform->m_Children.clear();
        owned->m_Transform->m_Parent = nullptr;
        Transform::PoseChanged();
        owned.reset();
    }
}

void Runtime::DestroySceneObjects(Scene& scene, DestroyReason reason)
{
    // Takes the front root each time instead of iterating, since callbacks may add or remove
    // roots.
    while (!scene.m_Roots.empty())
    {
        GameObject* root = scene.m_Roots.front();
        DestroyObjectNow(*root, reason);
        // If the root is still listed it is taken out here, so the loop moves on instead of
        // meeting it again.
        if (!scene.m_Roots.empty() && scene.m_Roots.front() == root)
            scene.m_Roots.erase(scene.m_Roots.begin());
    }
}

} // namespace engine
