/*
 * Resolves a template path to its built root on demand and keeps only a handle to it, so a root
 * freed by a cache clear is loaded again on the next call.
 */
#include "engine/core/TemplateRef.h"

#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"

namespace engine
{

GameObject* TemplateRef::Get() const
{
    if (GameObject* loaded = m_Loaded.Get())
        return loaded;
    if (m_Path.empty())
        return nullptr;
    GameObject* root = Templates::Load(m_Path);
    m_Loaded = Handle<GameObject>(root);
    return root;
}

GameObject* TemplateRef::Instantiate(Transform* parent) const
{
    GameObject* root = Get();
    return root ? &Runtime::Instantiate(*root, parent) : nullptr;
}

} // namespace engine
