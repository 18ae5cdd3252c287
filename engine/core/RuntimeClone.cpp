// Clone: Runtime::Instantiate copies an object and its subtree, field by field, with handles into the subtree
// remapped to the copies.
#include "engine/core/Runtime.h"

#include "engine/core/CloneContext.h"

namespace engine
{

namespace
{
// Recreates the objects, components and hierarchy depth-first, with layer, local pose and the
// active and enabled flags, but leaves the other fields alone. Each original is recorded with its
// copy, by id in `ctx` and by address in `pairs`, for Instantiate to copy the fields afterwards.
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
    // Starts at 1 because the copy already has its transform, which is paired above.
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
    // Runs only after the whole tree is recorded, since a field of the first object may hold a
    // handle to the last one. dynamic_cast to void* yields the address of the complete object,
    // matching the concrete type from GetType; a Component pointer may point elsewhere inside it.
    for (auto [source, target] : pairs)
        source->GetType().CopyFields(dynamic_cast<void*>(target), dynamic_cast<const void*>(source), ctx);

    Transform& transform = copy.GetTransform();
    if (parent && !worldPositionStays)
    {
        transform.SetParent(parent, false);
        return copy;
    }
    // The world pose is set while the copy is still a root, so that SetParent with true can keep
    // it under the new parent.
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

// Finds the component's index in its own object and returns the copy's component at the same
// index, so index 2 gives index 2. This relies on CopySubtree adding components in the original's
// order. Null when the copy's list is too short to reach that index.
Component* Runtime::MatchingComponent(const Component& original, const GameObject& copy)
{
    const GameObject& source = original.GetGameObject();
    for (size_t i = 0; i < source.Components().size() && i < copy.Components().size(); ++i)
        if (source.Components()[i].get() == &original)
            return copy.Components()[i].get();
    return nullptr;
}

} // namespace engine
