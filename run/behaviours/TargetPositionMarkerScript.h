#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace run
{

// A marker of where a target is, with a centre (its first child) that pops in and out. It starts hidden:
// the marker at scale 0 at once, the centre shrinking to 0. Every scaling eases through MyLib::ScaleObject.
class TargetPositionMarkerScript : public engine::Component
{
    ENGINE_TYPE(TargetPositionMarkerScript, engine::Component)
public:
    static constexpr float kMarkerScaleTime = 0.2f; // s
    static constexpr float kCenterScaleTime = 0.1f; // s

    // The marker that woke last; nullptr when none, or once it is destroyed.
    static TargetPositionMarkerScript* Instance() { return s_Instance.Get(); }

    // Grows the marker to its initial scale / shrinks it to 0.
    void Show();
    void Hide();
    // Brings the centre back to its initial scale, only while it is hidden.
    void ShowCenter();
    // Shrinks the centre to 0, only while it is shown.
    void HideCenter();
    // Scales the centre to its initial scale times `scale`; the hidden flag stays as it is.
    void SetCenterScale(float scale);

    engine::Handle<engine::Transform> Center; // the first child; empty when the marker has none
    engine::Vector3 CenterInitScale = engine::Vector3::One();
    engine::Vector3 InitScale = engine::Vector3::One();
    bool CenterHidden = true;

protected:
    void Awake() override;

private:
    void ScaleCenter(const engine::Vector3& scale);

    static inline engine::Handle<TargetPositionMarkerScript> s_Instance;
};

} // namespace run
