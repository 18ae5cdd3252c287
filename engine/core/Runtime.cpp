#include "engine/core/Runtime.h"

#include "engine/base/Assert.h"
#include "engine/core/CloneContext.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine
{

// The runtime's access to the scenes' insides.
struct SceneAccess
{
    static std::vector<GameObject*>& Roots(Scene& scene) { return scene.m_Roots; }
    static std::unique_ptr<Scene> Make(std::string name, bool running)
    {
        auto scene = std::make_unique<Scene>();
        scene->m_Name = std::move(name);
        scene->m_IsRunning = running;
        return scene;
    }
};

namespace
{
enum ListKind
{
    kUpdateList = 0,
    kFixedList = 1,
    kLateList = 2,
};

// Components enrolled for one callback, in the order they were enabled. Removal leaves a hole that is
// compacted when no pass is walking the list, so a pass never skips or repeats an entry.
struct CallbackList
{
    std::vector<Component*> items;
    int walking = 0;
    bool holes = false;
};

struct InvokeEntry
{
    ObjectId owner;
    std::string method;
    const MethodInfo* info = nullptr;
    const TypeInfo* declaring = nullptr;
    double next = 0;
    double interval = 0;
    bool repeat = false;
    bool cancelled = false;
};

struct DelayedDestroy
{
    ObjectId target;
    double at = 0;
};

struct Hook
{
    uint64_t id;
    FramePhase phase;
    std::function<void()> run;
};

struct RuntimeState
{
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Scene>> scenes; // loaded, in load order
    Scene* activeScene = nullptr;
    std::unique_ptr<Scene> keptScene;
    std::unique_ptr<Scene> templateScene;
    CallbackList lists[3];
    std::vector<Handle<Component>> appComponents; // woken components, in wake order
    std::vector<Handle<Component>> pendingStart;
    std::vector<ObjectId> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<InvokeEntry> invokes;
    std::vector<Hook> hooks;
    uint64_t nextHookId = 1;
    double physicsAccumulator = 0;
    bool realTimeFromClock = false;
    std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
    Handle<Component> mainCamera;
    bool quitRequested = false;
    bool hasQuit = false;
    bool hasFocus = true;
    bool flushing = false;

    RuntimeState()
    {
        keptScene = SceneAccess::Make("DontDestroyOnLoad", true);
        templateScene = SceneAccess::Make("Templates", false);
    }
};

RuntimeState& State()
{
    static RuntimeState state;
    return state;
}

void Enroll(CallbackList& list, Component& component, int& slot)
{
    slot = static_cast<int>(list.items.size());
    list.items.push_back(&component);
}

void Withdraw(CallbackList& list, int& slot)
{
    if (slot < 0)
        return;
    list.items[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    list.holes = true;
}

template <typename SlotOf> void Compact(CallbackList& list, SlotOf slotOf)
{
    if (list.walking > 0 || !list.holes)
        return;
    size_t write = 0;
    for (Component* component : list.items)
    {
        if (!component)
            continue;
        slotOf(*component) = static_cast<int>(write);
        list.items[write++] = component;
    }
    list.items.resize(write);
    list.holes = false;
}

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

std::vector<Handle<Component>> SnapshotComponents(const GameObject& object)
{
    std::vector<Handle<Component>> components;
    components.reserve(object.Components().size());
    for (const auto& component : object.Components())
        components.emplace_back(component.get());
    return components;
}

std::vector<GameObject*>& RootsOf(Scene& scene);
} // namespace

// ---- Frame ----

void Runtime::Tick(double unscaledDelta)
{
    RuntimeState& s = State();
    const double unscaled = std::clamp(unscaledDelta, 0.0, Time::MaximumDeltaTime());
    Time::s_FrameCount += 1;
    Time::s_UnscaledDeltaTime = unscaled;
    Time::s_DeltaTime = unscaled * Time::s_TimeScale;
    Time::s_Time += Time::s_DeltaTime;
    Time::s_UnscaledTime += unscaled;
    if (s.realTimeFromClock)
        Time::s_RealTime =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - s.clockStart).count();
    else
        Time::s_RealTime += std::max(unscaledDelta, 0.0);
    RunHooks(FramePhase::FrameStart);

    RunPhysicsSteps();
    RunHooks(FramePhase::Input);

    RunPendingStarts();
    RunPass(kUpdateList, &Component::Update);

    RoutineScheduler::ResumeFrameWaits();
    RunInvokes();
    RunDelayedDestroys();
    RunPendingStarts();
    RunPass(kLateList, &Component::LateUpdate);
    RunHooks(FramePhase::AfterUpdate);
    RunHooks(FramePhase::Render);

    FlushDestroyed();
    RunHooks(FramePhase::EndOfFrame);
    FlushDestroyed();
    if (s.quitRequested && !s.hasQuit)
        PerformQuit();
}

void Runtime::RunPass(int kind, void (Component::*callback)())
{
    // Walks the components enrolled when the pass begins; those enrolled during it join the next pass.
    CallbackList& list = State().lists[kind];
    ++list.walking;
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = list.items[i];
        if (component && component->m_Started && !component->m_MarkedForDestroy)
            (component->*callback)();
    }
    --list.walking;
    Compact(list, [kind](Component& c) -> int& { return c.m_ListSlot[kind]; });
}

void Runtime::RunPhysicsSteps()
{
    RuntimeState& s = State();
    s.physicsAccumulator += Time::s_DeltaTime;
    int steps = 0;
    // A small tolerance keeps float round-off from dropping a step when the frame equals the fixed step.
    while (s.physicsAccumulator + 1e-9 >= Time::s_FixedDeltaTime)
    {
        if (steps == Time::s_MaximumSteps)
        {
            s.physicsAccumulator = 0;
            break;
        }
        RunPendingStarts();
        s.physicsAccumulator -= Time::s_FixedDeltaTime;
        ++steps;
        Time::s_FixedTime += Time::s_FixedDeltaTime;
        if (Time::s_TimeScale > 0)
            Time::s_FixedUnscaledTime += Time::s_FixedDeltaTime / Time::s_TimeScale;
        Time::s_InFixedStep = true;
        RunPass(kFixedList, &Component::FixedUpdate);
        RunHooks(FramePhase::PhysicsStep);
        RoutineScheduler::ResumePhysicsWaits();
        Time::s_InFixedStep = false;
    }
}

void Runtime::RunPendingStarts()
{
    RuntimeState& s = State();
    while (!s.pendingStart.empty())
    {
        std::vector<Handle<Component>> batch;
        batch.swap(s.pendingStart);
        for (const Handle<Component>& handle : batch)
        {
            Component* component = handle.Get();
            if (!component)
                continue;
            component->m_StartQueued = false;
            if (component->m_Started || !component->m_IsOn || component->m_MarkedForDestroy)
                continue;
            component->m_Started = true;
            component->Start();
        }
    }
}

void Runtime::SetRealTimeFromClock(bool fromClock)
{
    State().realTimeFromClock = fromClock;
    State().clockStart =
        std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(Time::s_RealTime));
}

HookToken Runtime::AddHook(FramePhase phase, std::function<void()> hook)
{
    RuntimeState& s = State();
    s.hooks.push_back({s.nextHookId, phase, std::move(hook)});
    return {s.nextHookId++};
}

void Runtime::RemoveHook(HookToken token)
{
    auto& hooks = State().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == token.id; }),
                hooks.end());
}

void Runtime::RunHooks(FramePhase phase)
{
    const std::vector<Hook> hooks = State().hooks;
    for (const Hook& hook : hooks)
        if (hook.phase == phase)
            hook.run();
}

// ---- Objects and activation ----

GameObject& Runtime::NewObject(std::string name, Scene& scene, const TypeInfo& transformType)
{
    RuntimeState& s = State();
    auto object = std::make_unique<GameObject>();
    GameObject& created = *object;
    created.m_Components.reserve(4);
    created.m_Name = std::move(name);
    created.m_Scene = &scene;
    created.m_OwnerIndex = s.objects.size();
    s.objects.push_back(std::move(object));
    std::unique_ptr<Transform> transform = transformType.Create<Transform>();
    ENGINE_ASSERT(transform && &transform->GetType() == &transformType,
                  transformType.FullName() + " is not a concrete transform class declaring its own type");
    created.m_Transform = transform.get();
    transform->m_GameObject = &created;
    created.m_Components.push_back(std::move(transform));
    return created;
}

void Runtime::AttachComponent(GameObject& object, std::unique_ptr<Component> component)
{
    Component& attached = *component;
    attached.m_GameObject = &object;
    if (object.m_MarkedForDestroy)
        attached.m_MarkedForDestroy = true;
    object.m_Components.push_back(std::move(component));
    if (object.m_ActiveInHierarchy)
        ActivateComponent(attached);
}

void Runtime::ActivateComponent(Component& component)
{
    if (component.m_MarkedForDestroy)
        return;
    Handle<Component> alive(&component);
    if (!component.m_Awoken)
    {
        component.m_Awoken = true;
        if (component.GetType().Callbacks() & kCallbackApplicationEvents)
            State().appComponents.emplace_back(&component);
        component.Awake();
        if (!alive || !component.GetGameObject().m_ActiveInHierarchy)
            return;
    }
    if (component.m_Enabled && !component.m_IsOn && !component.m_MarkedForDestroy)
        EnableComponent(component);
}

void Runtime::EnableComponent(Component& component)
{
    RuntimeState& s = State();
    component.m_IsOn = true;
    const uint32_t callbacks = component.GetType().Callbacks();
    if (callbacks & kCallbackUpdate)
        Enroll(s.lists[kUpdateList], component, component.m_ListSlot[kUpdateList]);
    if (callbacks & kCallbackFixedUpdate)
        Enroll(s.lists[kFixedList], component, component.m_ListSlot[kFixedList]);
    if (callbacks & kCallbackLateUpdate)
        Enroll(s.lists[kLateList], component, component.m_ListSlot[kLateList]);
    if (!component.m_Started && !component.m_StartQueued)
    {
        component.m_StartQueued = true;
        s.pendingStart.emplace_back(&component);
    }
    component.OnEnable();
}

void Runtime::DisableComponent(Component& component)
{
    if (!component.m_IsOn)
        return;
    RuntimeState& s = State();
    component.m_IsOn = false;
    for (int kind = 0; kind < 3; ++kind)
        Withdraw(s.lists[kind], component.m_ListSlot[kind]);
    component.OnDisable();
}

bool Runtime::FlipActiveState(GameObject& root, std::vector<Handle<GameObject>>& changed)
{
    const Transform* parent = root.m_Transform->GetParent();
    const bool parentActive =
        parent ? parent->GetGameObject().m_ActiveInHierarchy : root.m_Scene->IsRunning();
    const bool wanted = root.m_ActiveSelf && parentActive;
    if (wanted == root.m_ActiveInHierarchy)
        return wanted;
    // Children that are inactive in themselves keep their subtree as it is.
    auto flip = [&](auto& self, GameObject& object) -> void
    {
        object.m_ActiveInHierarchy = wanted;
        changed.emplace_back(&object);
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
        const bool active = object->m_ActiveInHierarchy;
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

void Runtime::RefreshActiveState(GameObject& root)
{
    // The flags of the whole affected subtree flip first, then the callbacks run.
    std::vector<Handle<GameObject>> changed;
    FlipActiveState(root, changed);
    RunActivationCallbacks(changed);
}

// ---- Destruction ----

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
        State().delayedDestroys.push_back({object->GetId(), Time::GameTime() + delay});
        return;
    }
    MarkSubtree(*object);
    State().destroyQueue.push_back(object->GetId());
}

void Runtime::Destroy(Component* component, double delay)
{
    if (!component || component->m_MarkedForDestroy)
        return;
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
    ENGINE_ASSERT(object.IsTemplate(), "DestroyTemplateNow takes template objects only");
    DestroyObjectNow(object, DestroyReason::Explicit);
}

void Runtime::RunDelayedDestroys()
{
    RuntimeState& s = State();
    std::vector<DelayedDestroy> due;
    auto split = std::stable_partition(s.delayedDestroys.begin(), s.delayedDestroys.end(),
                                       [](const DelayedDestroy& d) { return d.at > Time::GameTime(); });
    due.assign(split, s.delayedDestroys.end());
    s.delayedDestroys.erase(split, s.delayedDestroys.end());
    for (const DelayedDestroy& entry : due)
    {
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
    if (s.flushing)
        return;
    s.flushing = true;
    while (!s.destroyQueue.empty())
    {
        std::vector<ObjectId> batch;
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
    component.m_MarkedForDestroy = true;
    DisableComponent(component);
    if (alive && component.m_Awoken)
        component.OnDestroy(reason);
    if (!alive)
        return;
    RoutineScheduler::StopAllOwnedBy(component.GetId());
    CancelInvokes(component, {}, true);
    auto& components = component.m_GameObject->m_Components;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != components.end())
        components.erase(it);
}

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
    }
    else
    {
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
        if (index + 1 != s.objects.size())
        {
            s.objects[index] = std::move(s.objects.back());
            s.objects[index]->m_OwnerIndex = index;
        }
        s.objects.pop_back();
        owned->m_Transform->m_Children.clear();
        owned->m_Transform->m_Parent = nullptr;
        owned.reset();
    }
}

void Runtime::DestroySceneObjects(Scene& scene, DestroyReason reason)
{
    while (!scene.m_Roots.empty())
    {
        GameObject* root = scene.m_Roots.front();
        DestroyObjectNow(*root, reason);
        if (!scene.m_Roots.empty() && scene.m_Roots.front() == root)
            scene.m_Roots.erase(scene.m_Roots.begin());
    }
}

// ---- Clone ----

namespace
{
void CopySubtree(const GameObject& source, GameObject& copy, CloneContext& ctx,
                 std::vector<std::pair<const Component*, Component*>>& pairs)
{
    copy.SetLayer(source.GetLayer());
    Transform& from = source.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.GetLocalPosition());
    to.SetLocalRotation(from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());
    ctx.Add(source.GetId(), copy.GetId());
    ctx.Add(from.GetId(), to.GetId());
    pairs.emplace_back(&from, &to);
    for (size_t i = 1; i < source.Components().size(); ++i)
    {
        const Component& original = *source.Components()[i];
        Component* added = copy.AddComponent(original.GetType());
        if (!added)
            continue;
        added->SetEnabled(original.IsEnabled());
        ctx.Add(original.GetId(), added->GetId());
        pairs.emplace_back(&original, added);
    }
    for (Transform* child : from.Children())
    {
        const GameObject& childSource = child->GetGameObject();
        GameObject& childCopy = GameObject::Create(childSource.GetName(), &to, child->GetType());
        if (!childSource.ActiveSelf())
            childCopy.SetActive(false);
        CopySubtree(childSource, childCopy, ctx, pairs);
    }
}
} // namespace

GameObject& Runtime::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays)
{
    // Build the copy among the templates, where nothing runs, then move it into place: its Awake and OnEnable
    // run once the whole tree exists with its fields set.
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    pairs.reserve(64);
    GameObject& copy =
        GameObject::CreateTemplate(original.GetName() + "(Clone)", original.GetTransform().GetType());
    if (!original.ActiveSelf())
        copy.SetActive(false);
    CopySubtree(original, copy, ctx, pairs);
    ctx.Seal();
    for (auto [source, target] : pairs)
        source->GetType().CopyFields(dynamic_cast<void*>(target), dynamic_cast<const void*>(source), ctx);

    Transform& transform = copy.GetTransform();
    if (parent && !worldPositionStays)
    {
        transform.SetParent(parent, false);
        return copy;
    }
    transform.SetPosition(original.GetTransform().GetPosition());
    transform.SetRotation(original.GetTransform().GetRotation());
    if (parent)
        transform.SetParent(parent, true);
    else
        AdoptRoots({&copy}, ActiveScene());
    return copy;
}

GameObject& Runtime::Instantiate(const GameObject& original, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent)
{
    GameObject& copy = Instantiate(original, parent, true);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return copy;
}

Component* Runtime::MatchingComponent(const Component& original, const GameObject& copy)
{
    const GameObject& source = original.GetGameObject();
    for (size_t i = 0; i < source.Components().size() && i < copy.Components().size(); ++i)
        if (source.Components()[i].get() == &original)
            return copy.Components()[i].get();
    return nullptr;
}

// ---- Scenes ----

namespace
{
std::vector<GameObject*>& RootsOf(Scene& scene)
{
    return SceneAccess::Roots(scene);
}
} // namespace

std::vector<Scene*> Runtime::LookupScenes()
{
    std::vector<Scene*> scenes = LoadedScenes();
    scenes.push_back(State().keptScene.get());
    return scenes;
}

std::vector<Scene*> Runtime::LoadedScenes()
{
    std::vector<Scene*> scenes;
    for (auto& scene : State().scenes)
        scenes.push_back(scene.get());
    return scenes;
}

Scene& Runtime::ActiveScene()
{
    RuntimeState& s = State();
    if (!s.activeScene)
        s.activeScene = &AddScene("Untitled", -1);
    return *s.activeScene;
}

Scene& Runtime::KeptScene()
{
    return *State().keptScene;
}
Scene& Runtime::TemplateScene()
{
    return *State().templateScene;
}

Scene& Runtime::AddScene(std::string name, int buildIndex)
{
    auto scene = std::make_unique<Scene>();
    scene->m_Name = std::move(name);
    scene->m_BuildIndex = buildIndex;
    Scene& added = *scene;
    State().scenes.push_back(std::move(scene));
    if (!State().activeScene)
        State().activeScene = &added;
    return added;
}

void Runtime::RemoveScene(Scene& scene)
{
    RuntimeState& s = State();
    DestroySceneObjects(scene, DestroyReason::SceneUnload);
    scene.m_IsLoaded = false;
    auto it =
        std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& owned) { return owned.get() == &scene; });
    if (it == s.scenes.end())
        return;
    const bool wasActive = s.activeScene == &scene;
    s.scenes.erase(it);
    if (wasActive)
        s.activeScene = s.scenes.empty() ? nullptr : s.scenes.front().get();
}

void Runtime::AdoptRoots(const std::vector<GameObject*>& roots, Scene& scene)
{
    for (GameObject* root : roots)
    {
        ENGINE_ASSERT(!root->m_Transform->m_Parent, "AdoptRoots takes root objects only");
        auto& from = RootsOf(*root->m_Scene);
        from.erase(std::remove(from.begin(), from.end(), root), from.end());
        RootsOf(scene).push_back(root);
        root->VisitHierarchy(true,
                             [&](const GameObject& object)
                             {
                                 const_cast<GameObject&>(object).m_Scene = &scene;
                                 return true;
                             });
    }
    // Every adopted object is active before the first Awake runs, so Awake finds the whole scene.
    std::vector<Handle<GameObject>> changed;
    for (GameObject* root : roots)
        FlipActiveState(*root, changed);
    RunActivationCallbacks(changed);
}

void Runtime::SetActiveScene(Scene& scene)
{
    State().activeScene = &scene;
}

void Runtime::DontDestroyOnLoad(GameObject& object)
{
    GameObject& root = object.GetTransform().GetRoot().GetGameObject();
    if (root.m_Scene == State().keptScene.get() || !root.m_Scene->IsRunning())
        return;
    auto& roots = RootsOf(*root.m_Scene);
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    RootsOf(*State().keptScene).push_back(&root);
    root.VisitHierarchy(true,
                        [&](const GameObject& visited)
                        {
                            const_cast<GameObject&>(visited).m_Scene = State().keptScene.get();
                            return true;
                        });
}

size_t Runtime::ObjectCount()
{
    return State().objects.size();
}

Handle<Component> Runtime::MainCamera()
{
    return State().mainCamera;
}
void Runtime::SetMainCamera(Component* camera)
{
    State().mainCamera = camera;
}

// ---- Application ----

namespace
{
template <typename Call> void NotifyWoken(bool onlyOn, Call call)
{
    const std::vector<Handle<Component>> components = State().appComponents;
    for (const Handle<Component>& handle : components)
    {
        Component* component = handle.Get();
        if (!component || component->IsMarkedForDestroy())
            continue;
        if (!(component->GetType().Callbacks() & kCallbackApplicationEvents))
            continue;
        if (onlyOn && !component->IsActiveAndEnabled())
            continue;
        call(*component);
    }
    auto& all = State().appComponents;
    all.erase(std::remove_if(all.begin(), all.end(), [](const Handle<Component>& h) { return !h; }),
              all.end());
}
} // namespace

void Runtime::NotifyFocus(bool focused)
{
    State().hasFocus = focused;
    NotifyWoken(true, [&](Component& component) { component.OnApplicationFocus(focused); });
}

void Runtime::NotifyPause(bool paused)
{
    NotifyWoken(true, [&](Component& component) { component.OnApplicationPause(paused); });
}

void Runtime::Quit()
{
    State().quitRequested = true;
}
bool Runtime::IsQuitRequested()
{
    return State().quitRequested;
}
bool Runtime::HasQuit()
{
    return State().hasQuit;
}
bool Runtime::HasFocus()
{
    return State().hasFocus;
}

void Runtime::Shutdown()
{
    if (!State().hasQuit)
        PerformQuit();
}

void Runtime::PerformQuit()
{
    RuntimeState& s = State();
    s.hasQuit = true;
    if (s.hasFocus)
        NotifyFocus(false);
    NotifyWoken(false, [](Component& component) { component.OnApplicationQuit(); });
    for (Scene* scene : LookupScenes())
        DestroySceneObjects(*scene, DestroyReason::Quit);
    FlushDestroyed();
}

void Runtime::ResetForTests()
{
    RuntimeState& s = State();
    // Free everything without callbacks: a test's objects may refer to state the test has already torn down.
    RoutineScheduler::ResetForTests();
    s.objects.clear();
    s.scenes.clear();
    s.activeScene = nullptr;
    s.keptScene->m_Roots.clear();
    s.templateScene->m_Roots.clear();
    for (CallbackList& list : s.lists)
        list = {};
    s.appComponents.clear();
    s.pendingStart.clear();
    s.destroyQueue.clear();
    s.delayedDestroys.clear();
    s.invokes.clear();
    s.hooks.clear();
    s.physicsAccumulator = 0;
    s.realTimeFromClock = false;
    s.mainCamera = {};
    s.quitRequested = false;
    s.hasQuit = false;
    s.hasFocus = true;
    s.flushing = false;
    Time::ResetForTests();
    SceneManager::ResetForTests();
}

// ---- Delayed calls by name ----

void Runtime::ScheduleInvoke(Component& owner, std::string_view method, double delay, double interval,
                             bool repeat)
{
    const TypeInfo* declaring = nullptr;
    const MethodInfo* info = owner.GetType().FindMethod(method, &declaring);
    if (!info)
    {
        Log::Error("Invoke: {} has no method \"{}\" registered", owner.GetType().Name(), method);
        return;
    }
    if (repeat && interval <= 0)
    {
        Log::Error("InvokeRepeating: \"{}\" needs an interval above 0, got {}", method, interval);
        return;
    }
    State().invokes.push_back({owner.GetId(), std::string(method), info, declaring,
                               Time::GameTime() + std::max(delay, 0.0), interval, repeat, false});
}

void Runtime::RunInvokes()
{
    RuntimeState& s = State();
    const size_t count = s.invokes.size();
    for (size_t i = 0; i < count && i < s.invokes.size(); ++i)
    {
        InvokeEntry& entry = s.invokes[i];
        if (entry.cancelled || entry.next > Time::GameTime())
            continue;
        auto* owner = dynamic_cast<Component*>(ObjectTable::Resolve(entry.owner));
        if (!owner || owner->IsMarkedForDestroy())
        {
            entry.cancelled = true;
            continue;
        }
        if (entry.repeat)
            entry.next += entry.interval;
        else
            entry.cancelled = true;
        const MethodInfo* info = entry.info;
        void* target = owner->GetType().UpcastTo(*entry.declaring, dynamic_cast<void*>(owner));
        info->call(target, {}); // may add or cancel invokes: `entry` is not used after this
    }
    s.invokes.erase(
        std::remove_if(s.invokes.begin(), s.invokes.end(), [](const InvokeEntry& e) { return e.cancelled; }),
        s.invokes.end());
}

void Runtime::CancelInvokes(const Component& owner, std::string_view method, bool all)
{
    for (InvokeEntry& entry : State().invokes)
        if (entry.owner == owner.GetId() && (all || entry.method == method))
            entry.cancelled = true;
}

bool Runtime::HasInvoke(const Component& owner, std::string_view method, bool any)
{
    for (const InvokeEntry& entry : State().invokes)
        if (!entry.cancelled && entry.owner == owner.GetId() && (any || entry.method == method))
            return true;
    return false;
}

} // namespace engine
