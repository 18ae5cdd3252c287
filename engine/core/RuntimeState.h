#pragma once

// The state the runtime's .cpp files share (Runtime.cpp and the Runtime*.cpp files beside it). Private to
// them: nothing outside engine/core includes it; everyone else uses Runtime.h.

#include "engine/core/Runtime.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace detail
{

// Every update pass, in the order of their callback lists.
inline constexpr std::array kUpdatePasses = {UpdatePass::Update, UpdatePass::FixedUpdate,
                                             UpdatePass::LateUpdate};

constexpr size_t Index(UpdatePass pass)
{
    return static_cast<size_t>(pass);
}

// Components enrolled for one callback, in the order they were enabled. Removal leaves a hole that is
// compacted when no pass is walking the list, so a pass never skips or repeats an entry.
struct CallbackList
{
    std::vector<Component*> items;
    int walking = 0;
    bool holes = false;
};

// A method called by name after a delay, once or repeatedly (Component::Invoke, InvokeRepeating).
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

// An object or component to destroy once game time reaches `at`.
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
    CallbackList lists[kUpdatePasses.size()];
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

    CallbackList& List(UpdatePass pass) { return lists[Index(pass)]; }
};

// The one runtime state of the process (defined in Runtime.cpp).
RuntimeState& State();

inline std::vector<GameObject*>& RootsOf(Scene& scene)
{
    return SceneAccess::Roots(scene);
}

} // namespace detail
} // namespace engine
