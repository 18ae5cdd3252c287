#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Scene;

// A scene object: a name, an active flag, a layer (0..31), a transform and components in the order added.
// Created with GameObject::Create (or by cloning), destroyed with Runtime::Destroy at the end of the frame.
class GameObject : public Object
{
    ENGINE_TYPE(GameObject, Object)
public:
    // A new active object, a root of the active scene, or a child of `parent` (local pose at the origin).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same, with a transform of a registered concrete Transform subclass (a UI rectangle, say) in place
    // of the plain one. Any other type logs an error and gives a plain Transform.
    static GameObject& Create(std::string name, Transform* parent, const TypeInfo& transformType);
    // A new object outside every scene: a template, which never runs callbacks and is only cloned.
    static GameObject& CreateTemplate(std::string name = "GameObject");
    static GameObject& CreateTemplate(std::string name, const TypeInfo& transformType);

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);

    // Active in itself, and active in the hierarchy (itself and every ancestor active, in a running scene).
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    // Activation runs Awake (first time) and OnEnable of the components now active, parents first;
    // deactivation runs OnDisable and stops the routines of the objects that stop being active.
    void SetActive(bool active);

    Transform& GetTransform() const { return *m_Transform; }
    Scene* GetScene() const;
    bool IsTemplate() const;
    bool IsMarkedForDestroy() const { return m_MarkedForDestroy; }

    // Adds a component of a registered class. On an object active in the hierarchy its Awake and OnEnable
    // run inside this call. Returns nullptr (and logs) for an abstract or unknown class.
    template <typename T> T* AddComponent() { return static_cast<T*>(AddComponent(T::StaticType())); }
    Component* AddComponent(const TypeInfo& type);

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    // The first component of type T (derived classes and interfaces included) on this object.
    template <typename T> T* GetComponent() const
    {
        for (const auto& component : m_Components)
            if (auto* found = Cast<T>(component.get()))
                return found;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : m_Components)
            if (auto* match = Cast<T>(component.get()))
                found.push_back(match);
        return found;
    }
    // This object first, then its descendants depth-first in hierarchy order; inactive objects only when
    // asked.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitHierarchy(includeInactive,
                       [&](const GameObject& object)
                       {
                           found = object.GetComponent<T>();
                           return found == nullptr;
                       });
        return found;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        VisitHierarchy(includeInactive,
                       [&](const GameObject& object)
                       {
                           for (T* match : object.GetComponents<T>())
                               found.push_back(match);
                           return true;
                       });
        return found;
    }
    // This object first, then its ancestors up to the root.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const Transform* t = m_Transform; t; t = t->GetParent())
        {
            const GameObject& object = t->GetGameObject();
            if (!includeInactive && !object.ActiveInHierarchy())
                continue;
            if (T* found = object.GetComponent<T>())
                return found;
        }
        return nullptr;
    }

    // The first object active in the hierarchy with this name, across loaded scenes and kept objects, in
    // lookup order (see Runtime::VisitObjects); nullptr when none.
    static GameObject* Find(std::string_view name);

    template <typename T> static T* Cast(Component* component)
    {
        if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>)
            return component->GetType().IsAssignableTo(T::StaticType()) ? static_cast<T*>(component)
                                                                        : nullptr;
        else
            return dynamic_cast<T*>(component);
    }

    // Walks this object and its descendants depth-first; `visit` returns false to stop. Inactive objects (and
    // their subtrees) are skipped unless includeInactive.
    template <typename Visit> bool VisitHierarchy(bool includeInactive, Visit&& visit) const
    {
        if (!includeInactive && !m_ActiveInHierarchy)
            return true;
        if (!visit(*this))
            return false;
        for (Transform* child : m_Transform->Children())
            if (!child->GetGameObject().VisitHierarchy(includeInactive, visit))
                return false;
        return true;
    }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;

    std::string m_Name;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_MarkedForDestroy = false;
    int m_Layer = 0;
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr; // the scene of this object (roots and children alike)
    size_t m_OwnerIndex = 0;  // position in the runtime's object list
    std::vector<std::unique_ptr<Component>> m_Components;
};

template <typename T> T* Component::GetComponent() const
{
    return m_GameObject->GetComponent<T>();
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return m_GameObject->GetComponentInParent<T>(includeInactive);
}

} // namespace engine
