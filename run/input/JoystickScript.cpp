/*
 * Turns pointer movement into a steering value and four swipe events. Each frame Update takes the
 * pointer's movement, adds its scaled form to Swipe and compares that with the frame before to
 * detect a swipe. GetJoystick gives the same movement times the gain. Both are zero unless the
 * game state is PLAY.
 */
#include "run/input/JoystickScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "run/flow/GameStateManager.h"

#include <cmath>

namespace run
{

ENGINE_REGISTER_TYPE(JoystickScript, "run.JoystickScript")
{
    type.Field("AmplitudeFactor", &JoystickScript::AmplitudeFactor)
        .Field("ValueForSwipe", &JoystickScript::ValueForSwipe)
        .Field("SwipeRight", &JoystickScript::SwipeRight)
        .Field("SwipeLeft", &JoystickScript::SwipeLeft)
        .Field("SwipeUp", &JoystickScript::SwipeUp)
        .Field("SwipeDown", &JoystickScript::SwipeDown);
}

namespace
{
// The scale between the steering value before its gain and the drag that swipes are measured on.
constexpr float kSwipeScale = 100.0f;

engine::Vector2 PointerPosition()
{
    const engine::ScreenPoint pointer = engine::Input::PointerPosition();
    return {pointer.x, pointer.y};
}
} // namespace

void JoystickScript::Awake()
{
    s_Instance = this;
    // A joystick made during a run steers at once; otherwise the state event turns it on.
    if (const GameStateManager* manager = GameStateManager::Instance())
        m_IsControlAllowed = manager->CurrentState() == GameState::PLAY;
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(
        this, [this](GameState state) { m_IsControlAllowed = state == GameState::PLAY; });
}

void JoystickScript::OnDestroy(engine::DestroyReason)
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

void JoystickScript::Update()
{
    // Has to run before PreviousSwipe is copied: on release it zeroes Swipe, so both values are
    // zero and the reset isn't taken for a swipe back.
    TrackPointer();
    PreviousSwipe = Swipe;
    // GetJoystick() × 100 / AmplitudeFactor, without the gain that cancels out: a zero gain gives no swipe
    // rather than NaN.
    Swipe = Swipe + UnscaledJoystick() * kSwipeScale;
    DetectSwipe();
}

void JoystickScript::TrackPointer()
{
    if (engine::Input::GetPointer())
    {
        if (!Press)
        {
            Press = true;
            // Both points start at the touch, so the press frame has no movement and the jump from
            // the last touch doesn't steer.
            StartPoint = EndPoint = PointerPosition();
        }
        StartPoint = EndPoint;
        EndPoint = PointerPosition();
    }
    else if (Press)
    {
        Press = false;
        StartPoint = EndPoint = PointerPosition();
        SwipeLockLeft = SwipeLockRight = SwipeLockUp = SwipeLockDown = false;
        Swipe = engine::Vector2::Zero();
    }
}

void JoystickScript::DetectSwipe()
{
    const engine::Vector2 d = Swipe - PreviousSwipe;
    // Only this frame's change counts, so a slow drag gives no swipe however long it is. A change
    // equal to the threshold isn't enough, and the negated test also turns away NaN.
    if (!(d.Magnitude() > ValueForSwipe))
        return;
    // The larger axis wins and a tie goes to the vertical: (0.3, -0.2) is a right swipe, (0.2,
    // -0.2) a down swipe.
    if (std::abs(d.x) > std::abs(d.y))
    {
        if (d.x > 0)
            FireSwipe(SwipeRight, SwipeLockRight);
        else if (d.x < 0)
            FireSwipe(SwipeLeft, SwipeLockLeft);
    }
    else if (d.y > 0)
    {
        FireSwipe(SwipeUp, SwipeLockUp);
    }
    else if (d.y < 0)
    {
        FireSwipe(SwipeDown, SwipeLockDown);
    }
}

void JoystickScript::FireSwipe(engine::DataEvent& swipe, bool& lock)
{
    if (lock)
        return;
    swipe.Invoke();
    // Firing one direction frees the other three and locks itself, so right, right, left, right
    // fires right, left, right. Releasing the pointer frees all four.
    SwipeLockLeft = SwipeLockRight = SwipeLockUp = SwipeLockDown = false;
    lock = true;
}

engine::Vector2 JoystickScript::UnscaledJoystick() const
{
    if (!m_IsControlAllowed)
        return engine::Vector2::Zero();
    const float frameTime = static_cast<float>(engine::Time::DeltaTime());
    // Both axes are divided by the height, so equal drags count equally. A drag of 108 pixels on a
    // height of 1080 in a 0.02 s frame gives 0.002, which adds 0.2 to Swipe.
    return (EndPoint - StartPoint) * frameTime / static_cast<float>(engine::Input::ScreenHeight());
}

engine::Vector2 JoystickScript::GetJoystick() const
{
    return UnscaledJoystick() * AmplitudeFactor;
}

} // namespace run
