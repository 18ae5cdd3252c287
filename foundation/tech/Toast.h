#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine
{
class CanvasGroup;
class Text;
} // namespace engine

namespace TavrinPackages::Tech
{

// One toast message box: fades in, stays `m_Duration` real seconds, fades out, raises OnToastHide and
// destroys its object. Runs on real time, so it plays while the game is paused.
class Toast : public engine::Component
{
    ENGINE_TYPE(Toast, engine::Component)
public:
    engine::Event<Toast&> OnToastHide;

    // Stores its parts, sets the alpha to 0 and starts the fade.
    void Init(engine::CanvasGroup& canvasGroup, engine::Text& text, float duration);

    std::string Message() const;
    void SetMessage(std::string message);

private:
    engine::Routine Fade();

    engine::Handle<engine::Text> m_MessageTxt;
    engine::Handle<engine::CanvasGroup> m_CanvasGroup;
    float m_Duration = 0;
};

} // namespace TavrinPackages::Tech
