#pragma once

#include "engine/core/Component.h"

namespace course
{

// The band across a tile where its props may appear: the object's world x plus or minus half its local x
// scale.
class PropsSpawnArea : public engine::Component
{
    ENGINE_TYPE(PropsSpawnArea, engine::Component)
public:
    float WidthMin() const;
    float WidthMax() const;
};

} // namespace course
