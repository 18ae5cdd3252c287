/*
 * Registers the skin component, which reports an empty skin name.
 */
#include "meta/economy/SkinHelper.h"

#include "engine/core/TypeInfo.h"

namespace meta
{

ENGINE_REGISTER_TYPE(SkinHelper, "meta.SkinHelper") {}

std::string SkinHelper::GetCurrentSkin() const
{
    return {};
}

} // namespace meta
