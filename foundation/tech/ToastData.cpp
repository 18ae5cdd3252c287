/*
 * Registers the toast style's fields so that a stored record can fill them.
 */
#include "foundation/tech/ToastData.h"

#include "engine/core/FieldCodecs.h"
#include "engine/ui/UiFieldCodecs.h"

namespace TavrinPackages::Tech
{

ENGINE_REGISTER_TYPE(ToastData, "TavrinPackages.Tech.ToastData")
{
    // Each string is separate from the C++ name: renaming a member alone leaves its data name
    // unchanged.
    type.Field("m_Duration", &ToastData::m_Duration)
        .Field("m_OrderInLayer", &ToastData::m_OrderInLayer)
        .Field("m_BackgroundImage", &ToastData::m_BackgroundImage)
        .Field("m_BackgroundColor", &ToastData::m_BackgroundColor)
        .Field("m_FontAsset", &ToastData::m_FontAsset)
        .Field("m_FontColor", &ToastData::m_FontColor);
}

} // namespace TavrinPackages::Tech
