/*
 * Registers the marker component TextPlaceHolder, which has no fields to list.
 */
#include "run/score/TextPlaceHolder.h"

#include "engine/core/TypeInfo.h"

namespace run
{

ENGINE_REGISTER_TYPE(TextPlaceHolder, "run.TextPlaceHolder") {}

} // namespace run
