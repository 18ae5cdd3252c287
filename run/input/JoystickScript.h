#pragma once

#include "engine/core/Component.h"
#include "engine/core/DataEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

namespace run
{

// Reads the finger's drag from frame to frame: a steering value for the chisel (GetJoystick) and swipes in
// four directions for events bound in data. Steering and swipes only work in state PLAY. Positions are
// pixels from the bottom-left of the screen, y up.
class JoystickScript : public engine::Component
{
    ENGINE_TYPE(JoystickScript, engine::Component)
public:
    // The joystick that woke last; nullptr when none lives.
    static JoystickScript* Instance() { return s_Instance.Get(); }

    // Steering gain (data; 1 until the scene sets it).
    float AmplitudeFactor = 1.0f;
    // Swipe threshold on one frame's accumulated drag (data; 1 until the scene sets it).
    float ValueForSwipe = 1.0f;
    // Invoked when a swipe of that direction fires (data).
    engine::DataEvent SwipeRight;
    engine::DataEvent SwipeLeft;
    engine::DataEvent SwipeUp;
    engine::DataEvent SwipeDown;

    // Pointer position in the previous frame and in this one; equal on the press frame and after a release.
    engine::Vector2 StartPoint;
    engine::Vector2 EndPoint;
    // The pointer is down.
    bool Press = false;
    // Drag accumulated over the press, this frame and the previous one; reset to zero at each release.
    engine::Vector2 Swipe;
    engine::Vector2 PreviousSwipe;
    // A swipe of that direction has fired and may not fire again until another direction fires or the
    // finger lifts.
    bool SwipeLockLeft = false;
    bool SwipeLockRight = false;
    bool SwipeLockUp = false;
    bool SwipeLockDown = false;

    // True in state PLAY; follows the state event.
    bool IsControlAllowed() const { return m_IsControlAllowed; }

    // The steering value: the finger's movement over the last frame × frame time (scaled seconds) / screen
    // height in pixels × AmplitudeFactor; (0, 0) outside PLAY.
    engine::Vector2 GetJoystick() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    // The steering value before the gain: what GetJoystick gives with AmplitudeFactor 1.
    engine::Vector2 UnscaledJoystick() const;
    void TrackPointer();
    void DetectSwipe();
    // Fires the swipe guarded by `lock` unless it is set: invokes `swipe`, sets `lock`, clears the others.
    void FireSwipe(engine::DataEvent& swipe, bool& lock);

    static inline engine::Handle<JoystickScript> s_Instance;
    bool m_IsControlAllowed = false;
    engine::EventToken m_StateToken;
};

} // namespace run
