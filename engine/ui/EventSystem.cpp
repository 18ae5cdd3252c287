/*
 * Runs the press cycle from a per-frame hook: Process reads the pointer, ray casts for the graphic
 * under it, and sends down, up and click calls to receivers on the object that took the press. The
 * press is kept in one shared state between frames, from BeginPress to EndPress. Handlers can
 * change or destroy objects, so targets are held by handle and checked again between calls.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine
{

namespace
{
struct EventSystemState
{
    // A handle, since the object may go between press and release; EndPress sends nothing when it
    // reads null.
    Handle<GameObject> pressed;
    Vector2 pressPosition;
    HookToken hook;
    bool hookInstalled = false;
};

EventSystemState& State()
{
    static EventSystemState state;
    return state;
}

// Receivers are looked up by dynamic_cast on each component. Inactive ones are left out, so an
// object with only disabled receivers does not stop the search towards its ancestors.
template <typename Receiver> std::vector<Receiver*> ReceiversOn(const GameObject& object)
{
    std::vector<Receiver*> receivers;
    for (const auto& component : object.Components())
        if (auto* receiver = dynamic_cast<Receiver*>(component.get());
            receiver && component->IsActiveAndEnabled())
            receivers.push_back(receiver);
    return receivers;
}

// The hit object or its nearest ancestor with an active receiver of this kind; nullptr when none.
template <typename Receiver> GameObject* FindReceiverObject(GameObject* hit)
{
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->GetParent())
        if (!ReceiversOn<Receiver>(t->GetGameObject()).empty())
            return &t->GetGameObject();
    return nullptr;
}

// Each kind is searched through the whole ancestor chain before the next is tried, so a down
// receiver on a distant ancestor wins over a click receiver on the hit object itself.
GameObject* FindPressTarget(GameObject* hit)
{
    if (GameObject* down = FindReceiverObject<PointerDownReceiver>(hit))
        return down;
    if (GameObject* click = FindReceiverObject<PointerClickReceiver>(hit))
        return click;
    return FindReceiverObject<PointerUpReceiver>(hit);
}

template <typename Receiver, typename Call> void Send(GameObject& object, Call&& call)
{
    Handle<GameObject> target(&object);
    for (Receiver* receiver : ReceiversOn<Receiver>(object))
    {
        // An earlier receiver's handler may have destroyed the object; the remaining receivers are
        // then skipped.
        if (!target || target->IsMarkedForDestroy())
            return;
        call(*receiver);
    }
}

Vector2 PointerPosition()
{
    const ScreenPoint point = Input::PointerPosition();
    return {point.x, point.y};
}

GameObject* HitObject(const Vector2& point)
{
    Graphic* graphic = EventSystem::Raycast(point);
    return graphic ? &graphic->GetGameObject() : nullptr;
}

void BeginPress(const Vector2& position)
{
    EventSystemState& s = State();
    GameObject* hit = HitObject(position);
    GameObject* target = FindPressTarget(hit);
    // Stored before the handlers run, so PressedObject() already answers inside OnPointerDown. A
    // miss stores null and so drops any earlier press.
    s.pressed = Handle<GameObject>(target);
    s.pressPosition = position;
    if (!target)
        return;
    const PointerEventData data{position, position, target, hit};
    Send<PointerDownReceiver>(*target, [&](PointerDownReceiver& r) { r.OnPointerDown(data); });
}

void EndPress(const Vector2& position)
{
    EventSystemState& s = State();
    GameObject* target = s.pressed.Get();
    // Cleared before the handlers run, so they see no press in progress.
    s.pressed = nullptr;
    if (!target)
        return;
    Handle<GameObject> targetHandle(target);
    GameObject* hit = HitObject(position);
    PointerEventData data{position, s.pressPosition, target, hit};
    Send<PointerUpReceiver>(*target, [&](PointerUpReceiver& r) { r.OnPointerUp(data); });
    if (!targetHandle)
        return;
    // The ray is cast again because the up handlers may have moved or hidden things. Pressing one
    // child of a button and releasing over another still clicks, since both searches end at the
    // button; a target that is not the nearest click receiver gets no click.
    if (FindReceiverObject<PointerClickReceiver>(HitObject(position)) == target)
        Send<PointerClickReceiver>(*target, [&](PointerClickReceiver& r) { r.OnPointerClick(data); });
}
} // namespace

void EventSystem::Install()
{
    EventSystemState& s = State();
    // Without this removal, a second Install would run Process twice a frame. The new hook goes to
    // the end of its phase.
    if (s.hookInstalled)
        Runtime::RemoveHook(s.hook);
    s.hook = Runtime::AddHook(FramePhase::Input, [] { Process(); });
    s.hookInstalled = true;
}

void EventSystem::Uninstall()
{
    EventSystemState& s = State();
    if (s.hookInstalled)
        Runtime::RemoveHook(s.hook);
    s.hookInstalled = false;
}

void EventSystem::Process()
{
    const Vector2 position = PointerPosition();
    // A release read together with a press ends the earlier press first.
    if (Input::GetPointerUp())
        EndPress(position);
    if (Input::GetPointerDown())
        BeginPress(position);
}

Graphic* EventSystem::Raycast(const Vector2& screenPoint)
{
    std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas)
    {
        (*canvas)->UpdateLayout();
        std::vector<Graphic*> graphics = (*canvas)->GraphicsInDrawOrder();
        for (auto graphic = graphics.rbegin(); graphic != graphics.rend(); ++graphic)
        {
            if (!(*graphic)->GetRaycastTarget() || !(*graphic)->IsRaycastHit(screenPoint))
                continue;
            // Tested last, as it walks the ancestors. A graphic whose groups do not block lets the
            // ray go on to what lies beneath.
            if (CanvasGroup::StateOf((*graphic)->GetGameObject()).blocksRaycasts)
                return *graphic;
        }
    }
    return nullptr;
}

GameObject* EventSystem::PressedObject()
{
    return State().pressed.Get();
}

void EventSystem::ResetForTests()
{
    Uninstall();
    State().pressed = nullptr;
}
ENGINE_REGISTER_TEST_RESET(Engine, EventSystem, &EventSystem::ResetForTests);

} // namespace engine
