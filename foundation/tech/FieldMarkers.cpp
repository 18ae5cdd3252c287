/*
 * The constructor throws std::logic_error, so creating a SpacerAttribute never succeeds.
 */
#include "foundation/tech/FieldMarkers.h"

#include <stdexcept>

SpacerAttribute::SpacerAttribute()
{
    throw std::logic_error("SpacerAttribute: not implemented");
}
