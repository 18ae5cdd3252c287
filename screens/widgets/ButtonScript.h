#pragma once

#include "engine/core/Component.h"
#include "engine/core/DataEvent.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace engine
{
struct Sprite;
}

namespace screens
{

class ButtonPressed;

// A button drawn as a background over a shadow, with an icon. While the background is pressed it sits on the
// shadow; otherwise at its rest position. ButtonClickEvent fires on every release of a press that began on
// the background (see ButtonPressed).
class ButtonScript : public engine::Component
{
    ENGINE_TYPE(ButtonScript, engine::Component)
public:
    static constexpr float kIconSwapTime = 0.1f;    // s, grow and fade of the icons
    static constexpr double kOldIconLifetime = 2.0; // s of game time before the old icon is destroyed

    // Shows `newSprite` on the icon. Instant: the icon's image takes it as its sprite (and drops an override
    // left by an earlier swap, so that it shows). Otherwise a copy of the icon named "Icon" grows from 0 and
    // fades in with the sprite as its override, while the old icon shrinks, fades out and is destroyed after
    // 2 s; the copy becomes the icon.
    void ChangeSprite(const engine::Sprite& newSprite, bool instant);

    engine::Handle<engine::GameObject> Background; // with the graphic that takes the pointer
    engine::Handle<engine::GameObject> Shadow;
    engine::Handle<engine::GameObject> Icon; // with a UI image
    engine::DataEvent ButtonClickEvent;
    engine::Handle<ButtonPressed> ThisButtonPressed; // added to Background at creation
    engine::Vector3 InitPos;                         // the background's rest local position

protected:
    void Awake() override;
    void Update() override;

private:
    void SwapIcon(const engine::Sprite& newSprite);
};

} // namespace screens
