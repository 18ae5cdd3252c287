#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <optional>

namespace engine
{

enum class ImageType
{
    Simple, // the sprite stretched over the rectangle
    Sliced, // nine-slice: the borders keep their size (in canvas units, one per sprite pixel), the centre
            // stretches
    Filled, // only the fillAmount part, by fillMethod
};
ENGINE_REGISTER_ENUM(ImageType, {{"Simple", ImageType::Simple},
                                 {"Sliced", ImageType::Sliced},
                                 {"Filled", ImageType::Filled}})

enum class FillMethod
{
    Horizontal, // origin 0: from the left edge, 1: from the right
    Vertical,   // origin 0: from the bottom edge, 1: from the top
    Radial360,  // a sweep about the centre starting at origin 0: bottom, 1: right, 2: top, 3: left
};
ENGINE_REGISTER_ENUM(FillMethod, {{"Horizontal", FillMethod::Horizontal},
                                  {"Vertical", FillMethod::Vertical},
                                  {"Radial360", FillMethod::Radial360}})

// A sprite (or a plain colour) in its rectangle. The override sprite, when set, draws in place of the sprite.
// Data names the class "Image" (engine.Image); in C++ it is UiImage, as engine::Image is a decoded picture
// (engine/render/ImageCodec.h).
class UiImage : public Graphic
{
    ENGINE_TYPE(UiImage, Graphic)
public:
    const Sprite& GetSprite() const { return m_Sprite; }
    void SetSprite(Sprite sprite) { m_Sprite = std::move(sprite); }
    const std::optional<Sprite>& GetOverrideSprite() const { return m_OverrideSprite; }
    void SetOverrideSprite(std::optional<Sprite> sprite) { m_OverrideSprite = std::move(sprite); }
    // The override sprite when there is one, else the sprite.
    const Sprite& ActiveSprite() const { return m_OverrideSprite ? *m_OverrideSprite : m_Sprite; }

    ImageType GetImageType() const { return m_Type; }
    void SetImageType(ImageType type) { m_Type = type; }
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    int GetFillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    // Radial fills: clockwise (the default) or counter-clockwise from the origin.
    bool GetFillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    // 0..1 (clamped when set); only a Filled image uses it.
    float GetFillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<UiImage>& type);

protected:
    void AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const override;

private:
    void AddRect(CanvasMesh& mesh, const Rect& local, const Rect& uv, const Color& color) const;
    void AddSliced(CanvasMesh& mesh, const Rect& local, const Color& color) const;
    void AddLinearFill(CanvasMesh& mesh, const Rect& local, const Color& color) const;
    void AddRadialFill(CanvasMesh& mesh, const Rect& local, const Color& color) const;

    Sprite m_Sprite;
    std::optional<Sprite> m_OverrideSprite;
    ImageType m_Type = ImageType::Simple;
    FillMethod m_FillMethod = FillMethod::Horizontal;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
    float m_FillAmount = 1.0f;
};

} // namespace engine
