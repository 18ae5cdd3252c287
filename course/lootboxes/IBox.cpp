/*
 * Registers the box contract as an interface in the type system.
 */
#include "course/lootboxes/IBox.h"

namespace course
{

ENGINE_REGISTER_TYPE(IBox, "course.IBox")
{
    type.Interface();
}

} // namespace course
