#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <functional>
#include <vector>

// How far sideways the chisel may steer: the lateral bounds of the elements and of the path.
namespace course
{

namespace
{

bool HasSections(const std::vector<engine::Handle<Section>>& sections)
{
    return std::ranges::any_of(sections,
                               [](const engine::Handle<Section>& section) { return bool(section); });
}

// An element's bound, cached in `bound` once it lies on the far side of 0 (or at 0): otherwise every
// section's local x beyond it moves it. `beyond(a, b)` is true when a lies further out than b.
template <typename Beyond>
float ElementBound(float& bound, const std::vector<engine::Handle<Section>>& sections, Beyond beyond)
{
    if (!beyond(0.0f, bound))
        return bound;
    if (!HasSections(sections))
        return 0;
    for (const engine::Handle<Section>& section : sections)
    {
        if (!section)
            continue;
        const float x = section->GetTransform().GetLocalPosition().x;
        if (beyond(x, bound))
            bound = x;
    }
    return bound;
}

// The path's running bound, moved out by every element's bound beyond it and never back.
template <typename Beyond>
float PathBound(float& bound, const std::vector<engine::Handle<PathElementScript>>& elements,
                float (PathElementScript::*elementBound)(), Beyond beyond)
{
    for (const engine::Handle<PathElementScript>& element : elements)
    {
        if (!element)
            continue;
        const float x = (element.Get()->*elementBound)();
        if (beyond(x, bound))
            bound = x;
    }
    return bound;
}

} // namespace

float PathElementScript::GetPosXmin()
{
    return ElementBound(PosXmin, Sections, std::less<float>());
}

float PathElementScript::GetPosXmax()
{
    return ElementBound(PosXmax, Sections, std::greater<float>());
}

float PathScript::GetPosXmin()
{
    return PathBound(CurrentPosXmin, PathElements, &PathElementScript::GetPosXmin, std::less<float>());
}

float PathScript::GetPosXmax()
{
    return PathBound(CurrentPosXmax, PathElements, &PathElementScript::GetPosXmax, std::greater<float>());
}

} // namespace course
