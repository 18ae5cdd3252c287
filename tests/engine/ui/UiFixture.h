#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/support/RuntimeFixture.h"

#include <memory>
#include <string>

namespace engine::testing
{

// Where a rectangle goes in its parent: anchors, pivot, anchored position and size delta.
struct Placement
{
    Vector2 anchorMin = {0.5f, 0.5f};
    Vector2 anchorMax = {0.5f, 0.5f};
    Vector2 pivot = {0.5f, 0.5f};
    Vector2 position = Vector2::Zero();
    Vector2 size = {100.0f, 100.0f};
};

// A clean runtime with a 1080 x 1920 screen, a queued pointer and the event system installed after the
// input step, as the app does.
class UiFixture : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        Input::SetSource(m_Pointer);
        Input::SetScreenSize(1080, 1920);
        Runtime::AddHook(FramePhase::Input,
                         [] { Input::BeginFrame({.frameIndex = Time::FrameCount() - 1}); });
        EventSystem::Install();
    }
    // A root canvas scaled from 1080 x 1920, matching height.
    static Canvas& MakeCanvas(int sortingOrder = 0, std::string name = "Canvas")
    {
        GameObject& object = GameObject::Create(std::move(name), nullptr, RectTransform::StaticType());
        Canvas* canvas = object.AddComponent<Canvas>();
        object.AddComponent<CanvasScaler>();
        canvas->SetSortingOrder(sortingOrder);
        return *canvas;
    }
    static RectTransform& MakeRect(std::string name, Transform& parent, const Placement& placement = {})
    {
        GameObject& object = GameObject::Create(std::move(name), &parent, RectTransform::StaticType());
        auto& rect = static_cast<RectTransform&>(object.GetTransform());
        rect.SetAnchorMin(placement.anchorMin);
        rect.SetAnchorMax(placement.anchorMax);
        rect.SetPivot(placement.pivot);
        rect.SetAnchoredPosition(placement.position);
        rect.SetSizeDelta(placement.size);
        return rect;
    }
    static UiImage& MakeImage(std::string name, Transform& parent, const Placement& placement = {})
    {
        return *MakeRect(std::move(name), parent, placement).GetGameObject().AddComponent<UiImage>();
    }
    // The rectangle in screen pixels from its world corners: x, y of the lower-left, width, height.
    static Rect PixelRect(const RectTransform& rect)
    {
        const auto corners = rect.GetWorldCorners();
        return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    }

    // Queues pointer events for the next frame.
    void Press(float x, float y) { m_Pointer->Push(InputEvent::PointerDown({x, y})); }
    void Release(float x, float y) { m_Pointer->Push(InputEvent::PointerUp(ScreenPoint{x, y})); }
    void Move(float x, float y) { m_Pointer->Push(InputEvent::PointerMove({x, y})); }
    // A press and its release, a frame each.
    void Tap(float x, float y)
    {
        Press(x, y);
        RunFrames(1);
        Release(x, y);
        RunFrames(1);
    }

    std::shared_ptr<QueuedInputSource> m_Pointer = std::make_shared<QueuedInputSource>();
};

} // namespace engine::testing
