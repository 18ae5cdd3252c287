/*
 * Derives the canvas scale from the ratio of screen size to reference size.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/FieldCodecs.h"

#include <algorithm>
#include <cmath>

namespace engine
{

ENGINE_REGISTER_TYPE(CanvasScaler, "engine.CanvasScaler")
{
    CanvasScaler::DescribeFields(type);
}

void CanvasScaler::DescribeFields(TypeBuilder<CanvasScaler>& type)
{
    type.Field("referenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const
{
    // Zero or negative sizes would break the division or the logarithm below.
    if (screenWidth <= 0 || screenHeight <= 0 || m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0)
        return 1.0f;
    const float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
    // With a 1080 x 1920 reference, a 2160 x 1920 screen gives logs 1 and 0: match 0 scales by 2,
    // match 1 by 1, and 0.5 by about 1.41.
    const float logWidth = std::log2(screenWidth / m_ReferenceResolution.x);
    const float logHeight = std::log2(screenHeight / m_ReferenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace engine
