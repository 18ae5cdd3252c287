/*
 * Moves a button's background onto its shadow while it is held and swaps its icon, at once or with
 * an animation. Awake puts a ButtonPressed on the background and stores the resting position;
 * Update then polls that detector and places the background every frame. Clicks do not pass
 * through here: the detector invokes ButtonClickEvent itself.
 */
#include "screens/widgets/ButtonScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiImage.h"
#include "foundation/kit/LaidOutPosition.h"
#include "foundation/kit/MyLib.h"
#include "screens/widgets/ButtonPressed.h"

namespace screens
{

ENGINE_REGISTER_TYPE(ButtonScript, "screens.ButtonScript")
{
    type.Field("Background", &ButtonScript::Background)
        .Field("Shadow", &ButtonScript::Shadow)
        .Field("Icon", &ButtonScript::Icon)
        .Field("ButtonClickEvent", &ButtonScript::ButtonClickEvent);
}

void ButtonScript::Awake()
{
    engine::GameObject* background = Background.Get();
    if (!background)
    {
        engine::Log::Error("ButtonScript.Awake: button '{}' has no Background; it cannot be pressed",
                           GetName());
        return;
    }
    // A copy of a live button already has one: a second detector would click twice per release.
    ButtonPressed* pressed = background->GetComponent<ButtonPressed>();
    ThisButtonPressed = pressed ? pressed : background->AddComponent<ButtonPressed>();
    // Taken while the background is still at rest, since Update returns it to this position
    // whenever the button is not held.
    InitPos = foundation::LaidOutLocalPosition(background->GetTransform());
}

void ButtonScript::Update()
{
    engine::GameObject* background = Background.Get();
    const ButtonPressed* pressed = ThisButtonPressed.Get();
    // Also covers a button whose Awake stopped early for want of a Background.
    if (!background || !pressed)
        return;
    engine::GameObject* shadow = Shadow.Get();
    // The shadow's position is read anew each frame, so a press follows a shadow that has moved.
    // Without a shadow a pressed button stays at InitPos.
    const engine::Vector3 place =
        pressed->IsPressed() && shadow ? foundation::LaidOutLocalPosition(shadow->GetTransform()) : InitPos;
    foundation::SetLaidOutLocalPosition(background->GetTransform(), place);
}

void ButtonScript::ChangeSprite(const engine::Sprite& newSprite, bool instant)
{
    engine::GameObject* icon = Icon.Get();
    engine::UiImage* image = icon ? icon->GetComponent<engine::UiImage>() : nullptr;
    if (!image)
    {
        engine::Log::Error("ButtonScript.ChangeSprite: button '{}' has no Icon with an image", GetName());
        return;
    }
    if (instant)
    {
        image->SetSprite(newSprite);
        // An icon made by SwapIcon carries its picture as an override sprite, which has to go for
        // the sprite just set to count.
        image->SetOverrideSprite(std::nullopt);
        return;
    }
    SwapIcon(newSprite);
}

void ButtonScript::SwapIcon(const engine::Sprite& newSprite)
{
    using foundation::MyLib;
    // Dereferenced without a check: ChangeSprite has already made sure that the icon and its image
    // exist.
    engine::GameObject& oldIcon = *Icon;
    engine::GameObject& newIcon = engine::Runtime::Instantiate(oldIcon, oldIcon.GetTransform().GetParent());
    newIcon.SetName("Icon");
    // The copy takes over the old icon's scale and colour, so both starting values are set here:
    // it grows from nothing and fades in from alpha 0.
    newIcon.GetTransform().SetLocalScale(engine::Vector3::Zero());
    MyLib::ScaleObject(newIcon.GetTransform(), engine::Vector3::One(), kIconSwapTime, 0);
    engine::UiImage& newImage = *newIcon.GetComponent<engine::UiImage>();
    newImage.SetOverrideSprite(newSprite);
    engine::Color transparent = newImage.GetColor();
    transparent.a = 0;
    newImage.SetColor(transparent);
    MyLib::ChangeTransparency(newImage, 1, kIconSwapTime, 0);

    // The old icon shrinks and fades over the same time as the new one appears, so both exist
    // under the same parent during the swap.
    MyLib::ScaleObject(oldIcon.GetTransform(), engine::Vector3::Zero(), kIconSwapTime, 0);
    MyLib::ChangeTransparency(*oldIcon.GetComponent<engine::UiImage>(), 0, kIconSwapTime, 0);
    // Destruction is delayed so that the old icon is still there for its closing tweens.
    engine::Runtime::Destroy(&oldIcon, kOldIconLifetime);
    // Later changes must act on the new icon, as the old one is about to be destroyed.
    Icon = &newIcon;
}

} // namespace screens
