/*
 * Stretches a bar segment by handing its x scale to a tween, which the caller gets back to
 * control.
 */
#include "screens/widgets/ProgressUnit.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

namespace screens
{

ENGINE_REGISTER_TYPE(ProgressUnit, "screens.ProgressUnit")
{
    type.Field("m_ProgressVisual", &ProgressUnit::m_ProgressVisual);
}

engine::Tween ProgressUnit::SetProgressTo(float endValue, float duration, std::function<void()> callback)
{
    engine::Transform* visual = m_ProgressVisual.Get();
    if (!visual)
    {
        engine::Log::Error("ProgressUnit.SetProgressTo: '{}' has no m_ProgressVisual", GetName());
        return {};
    }
    // InBack first moves away from the target: a scale going from 0 to 1 dips briefly below 0
    // before it rises.
    engine::Tween tween = engine::Tweens::ScaleX(*visual, endValue, duration).SetEase(engine::Ease::InBack);
    if (callback)
        tween.OnComplete(std::move(callback));
    return tween;
}

} // namespace screens
