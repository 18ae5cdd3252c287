#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine
{
class Material;
}

namespace course
{

// An editing marker inside path-element templates: a box whose z scale is its length in track units. The path
// element replaces every marker by a straight section when it is inserted.
class SectionMarkerScript : public engine::Component
{
    ENGINE_TYPE(SectionMarkerScript, engine::Component)
public:
    int Lenght = 0;
    std::shared_ptr<engine::Material> ArrowMaterialRef;
    std::shared_ptr<engine::Material> ArrowMaterial;
};

} // namespace course
