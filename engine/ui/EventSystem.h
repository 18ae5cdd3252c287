#pragma once

#include "engine/math/Vector2.h"

#include <vector>

namespace engine
{

class GameObject;
class Graphic;

// Turns the primary pointer into pointer events on UI objects, once per frame.
//
// A ray cast at a screen point looks through the root canvases from the highest sorting order down, and in a
// canvas from the top of the drawing order down (the last sibling first); the first graphic that is a
// raycastTarget, contains the point and is not below a canvas group that stops blocking ray casts, is hit.
// Nothing below it is considered.
//
// The press: on the frame the pointer goes down, the hit object and then its ancestors are searched for the
// first object with a PointerDownReceiver (else one with a PointerClickReceiver, else a PointerUpReceiver);
// that object takes the press and its down receivers are called. On the frame the pointer is released the
// pressed object's up receivers are called, wherever the pointer is; then, when the release ray cast leads to
// the same object (searched for a click receiver from the hit upwards), its click receivers are called once.
// A press that began over nothing produces nothing until the next press. Interactable state belongs to the
// receivers (a Button ignores clicks when it, or a canvas group above it, is not interactable).
//
// Install order: the step must run after Input::BeginFrame in FramePhase::Input. Hooks of a phase run in the
// order they were added, so call Install after the input hook is added (the app adds it in ConfigureInput).
// Main thread only.
class EventSystem
{
public:
    // Adds the step as a FramePhase::Input hook; installing again replaces the earlier hook.
    static void Install();
    static void Uninstall();

    // One step: reads engine::Input and dispatches the events of this frame.
    static void Process();

    // The top graphic hit at a screen point (pixels, y up), laid out first; nullptr when none.
    static Graphic* Raycast(const Vector2& screenPoint);

    // The object holding the current press; nullptr when none.
    static GameObject* PressedObject();

    // Forgets the press and removes the hook.
    static void ResetForTests();
};

} // namespace engine
