#pragma once

#include "course/path/PathElementType.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace course
{

// What a level reads of a path-element template: the kinds the element counts as. The component on the root
// of every path-element template (the path element itself) implements it with
// `type.Implements<ITypedPathElement>()`.
class ITypedPathElement
{
    ENGINE_INTERFACE(ITypedPathElement)
public:
    virtual ~ITypedPathElement() = default;

    // The kinds this element counts as; empty when it counts as none (such an element is never filtered out).
    virtual std::vector<PathElementType> GetElementTypes() const = 0;

    // The kinds of the element that `elementTemplate` makes: those of the first component on the template's
    // root that implements this interface; none when the template is empty, fails to load (logged by the
    // loader) or has no such component.
    static std::vector<PathElementType> TypesOf(const engine::TemplateRef& elementTemplate);
};

} // namespace course
