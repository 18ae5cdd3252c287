/*
 * Creates game objects and keeps their links to scene, parent and components consistent. Create
 * puts an object into a live scene or under a parent, while CreateTemplate puts it into the
 * separate template scene; both get the object with its transform from Runtime::NewObject. Invalid
 * requests are logged and then ignored or replaced by a default, so callers of AddComponent must
 * check for nullptr.
 */
#include "engine/core/GameObject.h"

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine
{

ENGINE_REGISTER_TYPE(GameObject, "engine.GameObject") {}

namespace
{
const TypeInfo& CheckedTransformType(const TypeInfo& type, const std::string& name)
{
    if (type.IsAssignableTo(Transform::StaticType()) && !type.IsAbstract())
        return type;
    Log::Error("GameObject::Create: {} is not a concrete transform class (for \"{}\"); using Transform",
               type.FullName(), name);
    return Transform::StaticType();
}
} // namespace

GameObject& GameObject::Create(std::string name, Transform* parent)
{
    return Create(std::move(name), parent, Transform::StaticType());
}

GameObject& GameObject::Create(std::string name, Transform* parent, const TypeInfo& transformType)
{
    // The class is checked before the name is moved away, because the error message needs the
    // name.
    const TypeInfo& type = CheckedTransformType(transformType, name);
    // A child joins its parent's scene, which need not be the active one.
    Scene& scene = parent ? *parent->GetGameObject().GetScene() : Runtime::ActiveScene();
    GameObject& object = Runtime::NewObject(std::move(name), scene, type);
    if (parent)
    {
        // Both directions of the link are set by hand. A child is listed only by its parent; the
        // scene's root list is for objects without one.
        object.m_Transform->m_Parent = parent;
        Transform::PoseChanged();
        parent->m_Children.push_back(object.m_Transform);
    }
    else
    {
        scene.m_Roots.push_back(&object);
    }
    // This comes last, when the object already has its place in the hierarchy.
    Runtime::RefreshActiveState(object);
    return object;
}

GameObject& GameObject::CreateTemplate(std::string name)
{
    return CreateTemplate(std::move(name), Transform::StaticType());
}

GameObject& GameObject::CreateTemplate(std::string name, const TypeInfo& transformType)
{
    const TypeInfo& type = CheckedTransformType(transformType, name);
    Scene& scene = Runtime::TemplateScene();
    GameObject& object = Runtime::NewObject(std::move(name), scene, type);
    // A new template is a root until the caller moves it, as FileBuilder::Place does for children.
    scene.m_Roots.push_back(&object);
    return object;
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31)
    {
        Log::Error("SetLayer: layer {} of \"{}\" is outside 0..31", layer, m_Name);
        return;
    }
    m_Layer = layer;
}

void GameObject::SetActive(bool active)
{
    // Setting the same value again returns early and triggers no refresh.
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    Runtime::RefreshActiveState(*this);
}

Scene* GameObject::GetScene() const
{
    return m_Scene;
}
bool GameObject::IsTemplate() const
{
    // An object without a scene is not a template.
    return m_Scene && !m_Scene->IsRunning();
}

Component* GameObject::AddComponent(const TypeInfo& type)
{
    if (!type.IsComponent() || type.IsAbstract())
    {
        Log::Error("AddComponent: {} is not a concrete component class (on \"{}\")", type.FullName(), m_Name);
        return nullptr;
    }
    if (type.IsAssignableTo(Transform::StaticType()))
    {
        Log::Error("AddComponent: \"{}\" already has its transform", m_Name);
        return nullptr;
    }
    std::unique_ptr<Component> component = type.Create<Component>();
    if (!component)
    {
        Log::Error("AddComponent: {} cannot be created without arguments", type.FullName());
        return nullptr;
    }
    // Types are compared by address. A subclass that does not declare its own type would report
    // that of its base and be treated as the wrong class.
    ENGINE_ASSERT(&component->GetType() == &type,
                  type.FullName() + " does not declare its own type (ENGINE_TYPE missing in a subclass?)");
    // The raw pointer is taken first, because the unique_ptr is empty after the move.
    Component* added = component.get();
    Runtime::AttachComponent(*this, std::move(component));
    return added;
}

GameObject* GameObject::Find(std::string_view name)
{
    GameObject* found = nullptr;
    Runtime::VisitObjects(false,
                          [&](const GameObject& object)
                          {
                              if (object.GetName() == name)
                                  found = const_cast<GameObject*>(&object);
                              // Returning false after the first match asks the visit to stop.
                              return found == nullptr;
                          });
    return found;
}

} // namespace engine
