#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class GameObject;
class Transform;

// Why a component's OnDestroy runs.
enum class DestroyReason
{
    Explicit,    // Destroy was called on it, its object or an ancestor
    SceneUnload, // its scene was replaced by a scene load
    Quit,        // the application is quitting
};

// A behaviour attached to a scene object. The runtime calls its callbacks (see docs/architecture.md, "The
// frame"): Awake once when its object is first active, OnEnable/OnDisable as it starts and stops taking part,
// Start once before its first Update, Update per frame, FixedUpdate per physics step, LateUpdate after all
// updates, OnDestroy once when it goes. Only components whose class overrides Update, FixedUpdate or
// LateUpdate are enrolled for them. Every component class registers itself (ENGINE_TYPE and
// ENGINE_REGISTER_TYPE).
class Component : public Object
{
    ENGINE_TYPE(Component, Object)
public:
    Component() = default;

    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;
    const std::string& GetName() const;

    // The component's own switch. A disabled component gets no Start/Update/FixedUpdate/LateUpdate; its
    // routines keep running (they stop with the object's deactivation).
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return m_IsOn; }

    // Convenience lookups on the owning object (see GameObject).
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a routine owned by this component: it runs at once until its first wait (!). Routines stop when
    // the owner's object is deactivated or destroyed, or by StopRoutine. A routine started on an inactive
    // object does not run (an error is logged) and the returned handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls a method registered by name (ENGINE_REGISTER_TYPE's type.Method) after `delay` seconds of game
    // time, or repeatedly every `interval` seconds after `delay`. Cancelled by CancelInvoke and when the
    // component is destroyed. An unknown name logs an error and schedules nothing.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // True from Destroy until the object is gone at the end of the frame.
    bool IsMarkedForDestroy() const { return m_MarkedForDestroy; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy(DestroyReason) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Runtime;
    friend class GameObject;

    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_IsOn = false; // OnEnable has run and OnDisable has not
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_MarkedForDestroy = false;
    int m_ListSlot[3] = {-1, -1, -1}; // positions in the update, fixed-update and late-update lists
    int m_AppSlot = -1;
};

// Callback mask of a component class, read once at registration.
template <typename T> struct TypeTraitsFiller<T, std::enable_if_t<std::is_base_of_v<Component, T>>>
{
    static constexpr bool kIsComponent = true;
    static uint32_t Callbacks()
    {
        uint32_t mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            mask |= kCallbackUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            mask |= kCallbackFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            mask |= kCallbackLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)> ||
                      !std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)> ||
                      !std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>)
            mask |= kCallbackApplicationEvents;
        return mask;
    }
};

} // namespace engine
