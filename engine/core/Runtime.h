#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

// Points of the frame where the other engine modules plug in (see docs/architecture.md, "The frame").
enum class FramePhase
{
    FrameStart,  // after the clocks advance (the wall clock follows game frames here in headless runs)
    PhysicsStep, // once per physics step, after the physics-step callbacks: simulate, then contacts
    Input,       // poll the pointer and keys, dispatch UI pointer events
    AfterUpdate, // after the after-update callbacks: tweens, the framework's services
    Render,      // draw the frame
    EndOfFrame,  // after deferred destruction: scene loads
};

// The per-frame passes a component may take part in (Update, FixedUpdate, LateUpdate). Each has its own
// callback list, walked in the order its components were enabled.
enum class UpdatePass
{
    Update,
    FixedUpdate,
    LateUpdate,
};

struct HookToken
{
    uint64_t id = 0;
};

// The scene runtime: objects, their lifecycle and the frame. One per process; everything is static.
class Runtime
{
public:
    // Runs one frame, `unscaledDelta` seconds after the previous one (the real time elapsed with a window,
    // the fixed frame step headless).
    static void Tick(double unscaledDelta);
    // With a window, real time since start-up reads the monotonic clock; headless (the default) it advances
    // by each frame's unscaled delta.
    static void SetRealTimeFromClock(bool fromClock);

    static HookToken AddHook(FramePhase phase, std::function<void()> hook);
    static void RemoveHook(HookToken token);

    // Marks the object (its children with it) or the component for destruction at the end of the frame, or
    // after `delay` seconds of game time. From then on it gets no callbacks; handles to it read as empty once
    // it is gone. Destroying twice is harmless; a transform cannot be destroyed apart from its object.
    static void Destroy(GameObject* object, double delay = 0);
    static void Destroy(Component* component, double delay = 0);
    // Frees a template object (one outside every running scene) and its subtree at once. Templates never ran
    // callbacks, so none run now; handles to them read as empty on return. For loaders dropping templates.
    static void DestroyTemplateNow(GameObject& object);
    // Keeps a root object (or the root of the given object) across scene loads.
    static void DontDestroyOnLoad(GameObject& object);

    // Copies an object and its subtree (a template or a live object): components field by field, handles into
    // the subtree remapped to the copies. The copy of the root is named "<name>(Clone)". Under a parent it
    // takes the original's local pose (or keeps its world pose when worldPositionStays); as a root, the
    // original's world pose. Awake and OnEnable of the copies run inside this call when they are active.
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject& Instantiate(const GameObject& original, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
    // Clones the component's object and returns the copy's matching component.
    template <typename T> static T& Instantiate(const T& original, Transform* parent = nullptr)
    {
        const Component& component = original;
        GameObject& copy = Instantiate(component.GetGameObject(), parent);
        return static_cast<T&>(*MatchingComponent(component, copy));
    }

    // Moves root objects (templates built by a loader, or roots of another scene) into `scene`, then
    // activates them in order: every object is in place before the first Awake runs.
    static void AdoptRoots(const std::vector<GameObject*>& roots, Scene& scene);

    // Loaded scenes in load order, then the kept objects' scene.
    static std::vector<Scene*> LookupScenes();
    static std::vector<Scene*> LoadedScenes();
    static Scene& ActiveScene();
    static Scene& KeptScene();
    static Scene& TemplateScene();

    // Visits every object of the lookup scenes depth-first in hierarchy order; `visit` returns false to stop.
    template <typename Visit> static void VisitObjects(bool includeInactive, Visit&& visit)
    {
        for (Scene* scene : LookupScenes())
        {
            const std::vector<GameObject*> roots = scene->RootObjects();
            for (GameObject* root : roots)
                if (!root->VisitHierarchy(includeInactive, visit))
                    return;
        }
    }
    // The first component of type T (derived classes and interfaces included) on an object active in the
    // hierarchy, in lookup order.
    template <typename T> static T* FindObjectOfType(bool includeInactive = false)
    {
        T* found = nullptr;
        VisitObjects(includeInactive,
                     [&](const GameObject& object)
                     {
                         found = object.GetComponent<T>();
                         return found == nullptr;
                     });
        return found;
    }
    template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false)
    {
        std::vector<T*> found;
        VisitObjects(includeInactive,
                     [&](const GameObject& object)
                     {
                         for (T* match : object.GetComponents<T>())
                             found.push_back(match);
                         return true;
                     });
        return found;
    }
    static size_t ObjectCount();

    // The camera that renders the scene (set by the renderer's camera component); may be empty.
    static Handle<Component> MainCamera();
    static void SetMainCamera(Component* camera);

    // Application notifications: focus and pause go to components that are active and enabled; quit to every
    // component that has woken. A quit asked for by the game happens at the end of the frame: focus loss,
    // quit, then everything is destroyed (DestroyReason::Quit).
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static void Quit();
    // Quits at once, between frames (the window was closed, the headless run ended).
    static void Shutdown();
    static bool IsQuitRequested();
    static bool HasQuit();
    static bool HasFocus();

    // Destroys everything at once and resets clocks, scenes and queues.
    static void ResetForTests();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    static Component* MatchingComponent(const Component& original, const GameObject& copy);
    // `transformType` is a concrete class assignable to Transform (GameObject::Create checks it).
    static GameObject& NewObject(std::string name, Scene& scene, const TypeInfo& transformType);
    static void AttachComponent(GameObject& object, std::unique_ptr<Component> component);
    static void RefreshActiveState(GameObject& root);
    static bool FlipActiveState(GameObject& root, std::vector<Handle<GameObject>>& changed);
    static void RunActivationCallbacks(const std::vector<Handle<GameObject>>& changed);
    static void EnableComponent(Component& component);
    static void DisableComponent(Component& component);
    static void ActivateComponent(Component& component);
    static void MarkSubtree(GameObject& object);
    static void DestroyObjectNow(GameObject& object, DestroyReason reason);
    static void DestroyComponentNow(Component& component, DestroyReason reason);
    static void FlushDestroyed();
    static void DestroySceneObjects(Scene& scene, DestroyReason reason);
    static Scene& AddScene(std::string name, int buildIndex);
    static void RemoveScene(Scene& scene);
    static void SetActiveScene(Scene& scene);
    static void RunPendingStarts();
    static void RunPass(UpdatePass pass, void (Component::*callback)());
    static void RunHooks(FramePhase phase);
    static void RunPhysicsSteps();
    static void RunInvokes();
    static void RunDelayedDestroys();
    static void PerformQuit();
    static void ScheduleInvoke(Component& owner, std::string_view method, double delay, double interval,
                               bool repeat);
    static void CancelInvokes(const Component& owner, std::string_view method, bool all);
    static bool HasInvoke(const Component& owner, std::string_view method, bool any);
};

} // namespace engine
