#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/math/Vector2.h"

namespace engine
{

class GameObject;

// The primary pointer as the event system saw it for one event.
struct PointerEventData
{
    Vector2 position;      // now, screen pixels from the bottom-left, y up
    Vector2 pressPosition; // where the press began
    // The object that took the press (the down's receiver); null outside a press. Valid during the call.
    GameObject* pointerPress = nullptr;
    // The object whose graphic is under the pointer now; may be null. Valid during the call.
    GameObject* pointerCurrent = nullptr;
};

// Interfaces of components that take pointer events from the EventSystem. Components list them with
// `type.Implements<PointerDownReceiver>()` (and so on). Only enabled components on active objects get calls.

// The pointer went down over this object's graphic or a descendant's.
class PointerDownReceiver
{
    ENGINE_INTERFACE(PointerDownReceiver)
public:
    virtual ~PointerDownReceiver() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// The pointer that went down on this object was released, wherever it is now.
class PointerUpReceiver
{
    ENGINE_INTERFACE(PointerUpReceiver)
public:
    virtual ~PointerUpReceiver() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// The pointer went down and was released over this object: one call per press.
class PointerClickReceiver
{
    ENGINE_INTERFACE(PointerClickReceiver)
public:
    virtual ~PointerClickReceiver() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

} // namespace engine
