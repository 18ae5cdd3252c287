/*
 * Constructing any spacer marker throws, MediumSpacerAttribute included through its base
 * constructor.
 */
#include "foundation/tech/InspectorMarkers.h"

#include <stdexcept>

SpacerAttribute::SpacerAttribute()
{
    throw std::logic_error("SpacerAttribute: not implemented");
}
