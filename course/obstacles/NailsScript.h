#pragma once

#include "engine/core/Component.h"

namespace course
{

// A marker with no data and no behaviour: it tags the path elements that carry nails.
class NailsScript : public engine::Component
{
    ENGINE_TYPE(NailsScript, engine::Component)
};

} // namespace course
