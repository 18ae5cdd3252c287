/*
 * Drives an ad overlay from an idle timer. Awake keeps a single controller, Start waits for the
 * SDK's init event, and its handler copies the settings that Update then tests each frame. Show
 * and Hide take turns through _isShowing, and each first stops the other's animation, whose late
 * callback would otherwise change the overlay under the new state. Lambdas that may run later hold
 * a Handle and look the controller up again.
 */
#include "sdk/ads/InactivityScreenController.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/services/Ads.h"
#include "engine/services/RemoteConfig.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/Corvex.h"

#include <utility>

namespace sdk
{

ENGINE_REGISTER_TYPE(InactivityScreenController, "sdk.InactivityScreenController")
{
    type.Field("_root", &InactivityScreenController::_root)
        .Field("_button", &InactivityScreenController::_button)
        .Field("mrecAd", &InactivityScreenController::mrecAd)
        .Field("isForceDefaultValue", &InactivityScreenController::isForceDefaultValue)
        .Field("defaultIsInactivityEnabled", &InactivityScreenController::defaultIsInactivityEnabled)
        .Field("defaultShowDelayTimeInSeconds", &InactivityScreenController::defaultShowDelayTimeInSeconds);
    type.Method("Show", &InactivityScreenController::Show);
    type.Method("Hide", &InactivityScreenController::Hide);
}

namespace
{
engine::Handle<InactivityScreenController> s_Instance;

// Sums of frame times drift by round-off: 12 s of 0.02 s frames may read 11.9999999.
constexpr double kTimeTolerance = 1e-6;
} // namespace

InactivityScreenController* InactivityScreenController::Instance()
{
    return s_Instance.Get();
}

void InactivityScreenController::Awake()
{
    // Comes before the duplicate check, so a copy that is about to be destroyed is made
    // transparent and stops blocking input too.
    SetRoot(0, false, false);
    if (InactivityScreenController* existing = Instance(); existing && existing != this)
    {
        engine::Runtime::Destroy(&GetGameObject());
        return;
    }
    s_Instance = this;
    engine::Runtime::DontDestroyOnLoad(GetGameObject());
}

void InactivityScreenController::Start()
{
    // The lambda holds a handle and not this, so a call that arrives once the controller is gone
    // finds null and does nothing.
    engine::Handle<InactivityScreenController> self(this);
    m_InitFinishedToken = Corvex::SubscribeOnInitFinishedEvent(
        [self](const CorvexInitCallbackResult& result)
        {
            if (InactivityScreenController* controller = self.Get())
                controller->OnCorvexInitFinished(result);
        });
}

void InactivityScreenController::OnDestroy(engine::DestroyReason)
{
    Corvex::UnSubscribeOnInitFinishedEvent(m_InitFinishedToken);
    StopAnimation();
}

void InactivityScreenController::OnCorvexInitFinished(const CorvexInitCallbackResult&)
{
    // The SDK's settings are final once it has initialised.
    if (engine::RemoteConfig::IsInUse())
        _configFromVelmora = Corvex::GetItemOrDefault<MRECInactivityAdsConfig>();
    // Runs even when no remote item was taken, so that the authored defaults come into force.
    ApplyConfig();
}

void InactivityScreenController::ApplyConfig()
{
    // The defaults are filled in first and a remote item then replaces the record as a whole. With
    // a default delay of 12 and a remote one of 30, the result is 30, or 12 when
    // isForceDefaultValue is set.
    MRECInactivityAdsConfig record;
    record.IsEnabled = defaultIsInactivityEnabled;
    record.InactityScreenMrecDuration = defaultShowDelayTimeInSeconds;
    if (!isForceDefaultValue && _configFromVelmora)
        record = *_configFromVelmora;
    m_IsActive = record.IsEnabled;
    if (m_IsActive)
    {
        // Idle time counts from this moment. With _time left at 0, an init that finishes at game
        // time 15 would already be past a delay of 12 and the overlay could show at once.
        _time = engine::Time::GameTime();
        _showDelay = record.InactityScreenMrecDuration;
    }
}

// Makes the same choice as ApplyConfig but reads the fields directly, so before the init event it
// gives the authored default while IsActive is still false.
bool InactivityScreenController::IsInactivityScreenEnabled() const
{
    if (isForceDefaultValue || !_configFromVelmora)
        return defaultIsInactivityEnabled;
    return _configFromVelmora->IsEnabled;
}

void InactivityScreenController::SubscribeInactivityScreenShown(std::function<void(bool)> callback)
{
    _shownCallback = std::move(callback);
}

void InactivityScreenController::Update()
{
    if (!m_IsActive)
        return;
    const double now = engine::Time::GameTime();
    // Input on a frame rules out showing on that frame. With the last input at 100 and a delay of
    // 12, Show is called from about 112 on, at the first frame with an ad ready. While the overlay
    // is up the call may repeat each frame, and Show returns at its own check.
    if (engine::Input::AnyKey() || engine::Input::TouchCount() > 0)
        _time = now;
    else if (now - _time + kTimeTolerance >= _showDelay && engine::Ads::IsAvailable(engine::AdKind::Mrec))
        Show();
}

void InactivityScreenController::Show()
{
    if (_isShowing)
        return;
    // Set before TellShown, so the callback already sees the new state and a Show called from
    // inside it returns at once.
    _isShowing = true;
    // A hide still animating would make the overlay transparent under the new showing.
    StopAnimation();
    // Blocking without being interactable keeps taps from what lies below while the close button
    // can't be used yet.
    SetRoot(1, false, true);
    if (engine::GameObject* holder = mrecAd.Get())
        holder->SetActive(true);
    if (engine::GameObject* button = _button.Get())
    {
        engine::Transform& transform = button->GetTransform();
        // Scale 0 hides the button through the 0.25 s wait. It then grows for 0.25 s, so the
        // overlay becomes interactable about 0.5 s after Show.
        transform.SetLocalScale({0, 0, 0});
        engine::Handle<InactivityScreenController> self(this);
        // Real time, as UI: a paused game does not leave the overlay blocking and unclosable.
        m_ShowAnimation = engine::Tweens::NewSequence();
        m_ShowAnimation.AppendInterval(kButtonShowDelay)
            .Append(engine::Tweens::Scale(transform, 1.0f, kButtonShowSeconds).SetEase(engine::Ease::OutBack))
            .AppendCallback(
                [self]
                {
                    if (InactivityScreenController* controller = self.Get())
                        controller->SetRootInteractable();
                })
            .SetIgnoreTimeScale()
            .SetTarget(this);
    }
    else
    {
        // With no button there is no growth to wait for, and no sequence whose callback would do
        // this later.
        SetRootInteractable();
    }
    TellShown(true);
}

void InactivityScreenController::Hide()
{
    if (!_isShowing)
        return;
    _isShowing = false;
    // A showing still animating would make the overlay interactable again after this.
    StopAnimation();
    // Alpha and blocking stay on during the 0.15 s shrink, so a tap in that time doesn't fall
    // through. FinishHide turns both off.
    SetRoot(1, false, true);
    if (engine::GameObject* holder = mrecAd.Get())
        holder->SetActive(false);
    if (engine::GameObject* button = _button.Get())
    {
        engine::Handle<InactivityScreenController> self(this);
        m_HideAnimation = engine::Tweens::Scale(button->GetTransform(), 0.0f, kButtonHideSeconds)
                              .SetIgnoreTimeScale()
                              .OnComplete(
                                  [self]
                                  {
                                      if (InactivityScreenController* controller = self.Get())
                                          controller->FinishHide();
                                  });
    }
    else
    {
        FinishHide();
    }
    TellShown(false);
}

void InactivityScreenController::FinishHide()
{
    // Undoes the shrink in the same call that makes the overlay transparent, so the button rests
    // at full scale while hidden.
    if (engine::GameObject* button = _button.Get())
        button->GetTransform().SetLocalScale({1, 1, 1});
    SetRoot(0, false, false);
}

// Stops both animations, since Show may meet a running hide, Hide a running show, and OnDestroy
// either one.
void InactivityScreenController::StopAnimation()
{
    m_ShowAnimation.Kill();
    m_HideAnimation.Kill();
}

// Sets the whole state of the overlay in one place and then refreshes the buttons, whose look
// depends on it. Without an overlay it does nothing, and the callers carry on with the ad holder
// and the button.
void InactivityScreenController::SetRoot(float alpha, bool interactable, bool blocksRaycasts)
{
    engine::CanvasGroup* root = _root.Get();
    if (!root)
        return;
    root->SetAlpha(alpha);
    root->SetInteractable(interactable);
    root->SetBlocksRaycasts(blocksRaycasts);
    RefreshButtons(*root);
}

// Changes interactability alone, so the alpha and blocking that Show has set stay as they are.
void InactivityScreenController::SetRootInteractable()
{
    if (engine::CanvasGroup* root = _root.Get())
    {
        root->SetInteractable(true);
        RefreshButtons(*root);
    }
}

void InactivityScreenController::RefreshButtons(const engine::CanvasGroup& root)
{
    // Buttons take their disabled or normal look from the groups above them only when asked.
    for (engine::Button* button : root.GetGameObject().GetComponentsInChildren<engine::Button>(true))
        button->RefreshLook();
}

void InactivityScreenController::TellShown(bool shown)
{
    // Calls a copy, so a callback that subscribes another one in its place doesn't destroy the
    // function that is still running.
    if (std::function<void(bool)> callback = _shownCallback)
        callback(shown);
}

} // namespace sdk
