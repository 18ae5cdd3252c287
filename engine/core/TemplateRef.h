#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>
#include <utility>

namespace engine
{

// A reference to a template asset by path, loaded on first use. Read from {"template": "templates/x.json"}
// (null for none); the file must exist when the field is read, but it is only built when first asked for, so
// a template may refer to itself (a spawner of its own kind).
class TemplateRef
{
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : m_Path(std::move(path)) {}

    const std::string& Path() const { return m_Path; }
    bool IsEmpty() const { return m_Path.empty(); }

    // The template's root (Templates::Load); nullptr when empty or when it fails to load.
    GameObject* Get() const;
    // A copy of the template (Runtime::Instantiate); nullptr when empty or when it fails to load.
    GameObject* Instantiate(Transform* parent = nullptr) const;

    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.m_Path == b.m_Path; }

private:
    std::string m_Path;
    mutable Handle<GameObject> m_Loaded; // empty until loaded, and again after Templates::ClearCache
};

} // namespace engine
