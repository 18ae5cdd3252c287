/*
 * Scrolls a raw image by shifting its texture rectangle a little on each Update, using the image
 * that Awake looked up.
 */
#include "screens/widgets/TextureAutoScroller.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"

namespace screens
{

ENGINE_REGISTER_TYPE(TextureAutoScroller, "screens.TextureAutoScroller")
{
    type.Field("m_ScrollSpeed", &TextureAutoScroller::m_ScrollSpeed);
}

void TextureAutoScroller::Awake()
{
    m_Image = GetComponent<engine::RawImage>();
}

void TextureAutoScroller::Update()
{
    engine::RawImage* image = m_Image.Get();
    if (!image)
        return;
    engine::Rect uv = image->GetUvRect();
    // With a physics step of 0.02 s and a speed of 0.5, each frame adds 0.01 to x.
    uv.x += static_cast<float>(engine::Time::FixedDeltaTime()) * m_ScrollSpeed;
    image->SetUvRect(uv);
}

} // namespace screens
