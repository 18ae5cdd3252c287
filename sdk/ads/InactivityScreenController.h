#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/config/ConfigRecords.h"

#include <functional>
#include <optional>

namespace sdk
{

struct CorvexInitCallbackResult;

// The medium-rectangle ad on inactivity, kept for the whole process. Once the SDK has finished initialising,
// the record MRECInactivityAdsConfig (the remote item, unless `isForceDefaultValue`; else the authored
// defaults) says whether the feature is on and after how long. While on: any key or touch restarts the idle
// timer (game time); after `InactityScreenMrecDuration` seconds without input, and only while the SDK has an
// MREC ad loaded (engine::Ads::IsAvailable(AdKind::Mrec)), the overlay shows with the ad's holder. It stays
// until its close button calls Hide; input while it shows only restarts the timer.
class InactivityScreenController : public engine::Component
{
    ENGINE_TYPE(InactivityScreenController, engine::Component)
public:
    static constexpr float kButtonShowDelay = 0.25f;   // seconds before the close button grows
    static constexpr float kButtonShowSeconds = 0.25f; // its growth to scale 1, OutBack
    static constexpr float kButtonHideSeconds = 0.15f; // its shrink to 0 before the overlay goes

    // The one controller; null before it wakes and once it is gone.
    static InactivityScreenController* Instance();

    // Authored fields; a null reference is skipped.
    engine::Handle<engine::CanvasGroup> _root;  // the overlay
    engine::Handle<engine::GameObject> _button; // the overlay's close button, animated
    engine::Handle<engine::GameObject> mrecAd;  // the ad's holder, active while the overlay shows
    bool isForceDefaultValue = false;           // ignore the remote item
    bool defaultIsInactivityEnabled = false;
    float defaultShowDelayTimeInSeconds = 12;

    // The feature is in force (after the SDK's init, when the record enables it).
    bool IsActive() const { return m_IsActive; }
    bool IsShowing() const { return m_IsActive && _isShowing; }
    // Seconds without input before the overlay may show; meaningful while active.
    double ShowDelay() const { return _showDelay; }
    // Told the new showing state after each Show and Hide; replaces any earlier callback (may be empty).
    void SubscribeInactivityScreenShown(std::function<void(bool)> callback);
    // The authored default when `isForceDefaultValue` is set or no remote item is held, else the item's.
    bool IsInactivityScreenEnabled() const;

    // Shows the overlay: opaque and blocking at once, interactable once the close button has grown.
    // Nothing when already showing.
    void Show();
    // Hides it (the close button's call): no longer interactable at once, transparent and no longer blocking
    // once the button has shrunk. Nothing when not showing.
    void Hide();

    // The SDK's init-finished handler: takes the remote item (when the SDK uses remote configuration) and
    // applies the configuration. The argument is not read.
    void OnCorvexInitFinished(const CorvexInitCallbackResult& result);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    void ApplyConfig();
    void SetRoot(float alpha, bool interactable, bool blocksRaycasts);
    void SetRootInteractable();
    static void RefreshButtons(const engine::CanvasGroup& root);
    void FinishHide();
    void StopAnimation();
    void TellShown(bool shown);

    double _time = 0;      // game time of the last input, seconds
    double _showDelay = 0; // seconds
    bool _isShowing = false;
    std::optional<MRECInactivityAdsConfig> _configFromVelmora;
    std::function<void(bool)> _shownCallback;
    bool m_IsActive = false;
    engine::EventToken m_InitFinishedToken;
    engine::Sequence m_ShowAnimation;
    engine::Tween m_HideAnimation;
};

} // namespace sdk
