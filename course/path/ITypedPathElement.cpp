/*
 * Registers the interface and tells which kinds a template counts as by asking the component on
 * the template's root object, not a copy made from it.
 */
#include "course/path/ITypedPathElement.h"

#include "engine/core/GameObject.h"

namespace course
{

ENGINE_REGISTER_TYPE(ITypedPathElement, "course.ITypedPathElement")
{
    type.Interface();
}

std::vector<PathElementType> ITypedPathElement::TypesOf(const engine::TemplateRef& elementTemplate)
{
    const engine::GameObject* root = elementTemplate.Get();
    if (!root)
        return {};
    const auto* element = root->GetComponent<ITypedPathElement>();
    return element ? element->GetElementTypes() : std::vector<PathElementType>{};
}

} // namespace course
