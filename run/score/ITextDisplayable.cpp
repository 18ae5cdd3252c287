/*
 * Registers ITextDisplayable with the type system as an interface.
 */
#include "run/score/ITextDisplayable.h"

namespace run
{

ENGINE_REGISTER_TYPE(ITextDisplayable, "run.ITextDisplayable")
{
    type.Interface();
}

} // namespace run
