/*
 * Builds the canvas geometry for an image in one of three ways: one stretched quad, nine quads, or
 * a partial fill. AddGeometry picks the way from m_Type and m_FillMethod. The quad-based ways end
 * in AddRect, which drops empty pieces, while the radial fill sends its own polygon to the mesh.
 * Texture and coordinates come from ActiveSprite in each case, so an override sprite changes both
 * together.
 */
#include "engine/ui/UiImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiFieldCodecs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace engine
{

ENGINE_REGISTER_TYPE(UiImage, "engine.Image")
{
    UiImage::DescribeFields(type);
}

void UiImage::DescribeFields(TypeBuilder<UiImage>& type)
{
    type.Field("sprite", &UiImage::m_Sprite)
        .Field("type", &UiImage::m_Type)
        .Field("fillMethod", &UiImage::m_FillMethod)
        .Field("fillOrigin", &UiImage::m_FillOrigin)
        .Field("fillClockwise", &UiImage::m_FillClockwise)
        .Field("fillAmount", &UiImage::m_FillAmount);
}

namespace
{
// The texture coordinates of a local point, mapping `local` onto `uv`.
Vector2 UvAt(const Vector2& point, const Rect& local, const Rect& uv)
{
    // The fraction across local is reused across uv: a point a quarter of the way along gets the
    // coordinate a quarter of the way along. A side of zero length maps to the start of uv instead
    // of dividing by zero.
    const float u = local.width != 0 ? (point.x - local.x) / local.width : 0.0f;
    const float v = local.height != 0 ? (point.y - local.y) / local.height : 0.0f;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

// Where the ray from the centre at `angle` (radians) leaves the rectangle.
Vector2 EdgePoint(const Rect& local, float angle)
{
    const Vector2 centre = local.Center();
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    // The ray meets a vertical and a horizontal side line, and the nearer hit is on the rectangle.
    // In a 4 by 2 rectangle at 45 degrees the hits are at about 2.83 and 1.41, so the point is (1,
    // 1) from the centre. A direction almost parallel to a side skips that side; cosine and sine
    // are never both near zero, so t is always replaced.
    float t = std::numeric_limits<float>::max();
    if (std::abs(dx) > 1e-6f)
        t = std::min(t, local.width * 0.5f / std::abs(dx));
    if (std::abs(dy) > 1e-6f)
        t = std::min(t, local.height * 0.5f / std::abs(dy));
    return {centre.x + dx * t, centre.y + dy * t};
}

// The sweep's start direction for a radial origin: bottom, right, top, left.
float RadialStartAngle(int origin)
{
    constexpr float kQuarter = std::numbers::pi_v<float> * 0.5f;
    switch (origin)
    {
    case 1:
        return 0.0f;
    case 2:
        return kQuarter;
    case 3:
        return 2.0f * kQuarter;
    // Origin 0 and any number outside 1 to 3 start at the bottom.
    default:
        return -kQuarter;
    }
}
} // namespace

// The clamp keeps a linear fill inside the rectangle and a radial sweep within one turn, also for
// values that UiTweens::FillAmount sets through here.
void UiImage::SetFillAmount(float amount)
{
    m_FillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void UiImage::AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const
{
    if (local.width <= 0 || local.height <= 0)
        return;
    switch (m_Type)
    {
    case ImageType::Sliced:
        return AddSliced(mesh, local, color);
    case ImageType::Filled:
        if (m_FillMethod == FillMethod::Radial360)
            return AddRadialFill(mesh, local, color);
        return AddLinearFill(mesh, local, color);
    case ImageType::Simple:
        break;
    }
    AddRect(mesh, local, ActiveSprite().UvRect(), color);
}

// Corners run from the minimum corner along x, then to the maximum corner and back, with positions
// and texture coordinates in step. The size check lets AddSliced pass slices of no width or
// height, as when a border is 0.
void UiImage::AddRect(CanvasMesh& mesh, const Rect& local, const Rect& uv, const Color& color) const
{
    if (local.width <= 0 || local.height <= 0)
        return;
    const CanvasVertex corners[4] = {
        ToVertex(local.Min(), uv.Min(), color),
        ToVertex({local.x + local.width, local.y}, {uv.x + uv.width, uv.y}, color),
        ToVertex(local.Max(), uv.Max(), color),
        ToVertex({local.x, local.y + local.height}, {uv.x, uv.y + uv.height}, color),
    };
    mesh.AddQuad(corners, ActiveSprite().texture.get());
}

void UiImage::AddSliced(CanvasMesh& mesh, const Rect& local, const Color& color) const
{
    const Sprite& sprite = ActiveSprite();
    const Rect uv = sprite.UvRect();
    const Vector2 pixels = sprite.PixelSize();
    Vector4 border = sprite.border;
    // Borders wider than the rectangle shrink in proportion so the two sides meet.
    const float scaleX = border.x + border.z > local.width ? local.width / (border.x + border.z) : 1.0f;
    const float scaleY = border.y + border.w > local.height ? local.height / (border.y + border.w) : 1.0f;
    const float xs[4] = {local.x, local.x + border.x * scaleX, local.x + local.width - border.z * scaleX,
                         local.x + local.width};
    const float ys[4] = {local.y, local.y + border.y * scaleY, local.y + local.height - border.w * scaleY,
                         local.y + local.height};
    // Texture coordinate per sprite pixel: a uv width of 0.5 over 64 pixels makes a 16-pixel
    // border 0.125 wide. The borders are unscaled here, so a shrunken border still shows its whole
    // part of the sprite.
    const float du = pixels.x > 0 ? uv.width / pixels.x : 0.0f;
    const float dv = pixels.y > 0 ? uv.height / pixels.y : 0.0f;
    const float us[4] = {uv.x, uv.x + border.x * du, uv.x + uv.width - border.z * du, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + border.y * dv, uv.y + uv.height - border.w * dv, uv.y + uv.height};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            AddRect(mesh, {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]},
                    {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]}, color);
}

void UiImage::AddLinearFill(CanvasMesh& mesh, const Rect& local, const Color& color) const
{
    if (m_FillAmount <= 0.0f)
        return;
    const Rect uv = ActiveSprite().UvRect();
    Rect filled = local;
    // An origin other than 1 fills from the near edge.
    const bool fromFarEdge = m_FillOrigin == 1;
    if (m_FillMethod == FillMethod::Horizontal)
    {
        filled.width = local.width * m_FillAmount;
        if (fromFarEdge)
            filled.x = local.x + local.width - filled.width;
    }
    else
    {
        filled.height = local.height * m_FillAmount;
        if (fromFarEdge)
            filled.y = local.y + local.height - filled.height;
    }
    // The sprite is cropped rather than squeezed. A quarter fill from the right of a 200-wide
    // image covers 150 to 200 and shows the last quarter of the sprite.
    const Vector2 uvMin = UvAt(filled.Min(), local, uv);
    const Vector2 uvMax = UvAt(filled.Max(), local, uv);
    AddRect(mesh, filled, {uvMin.x, uvMin.y, uvMax.x - uvMin.x, uvMax.y - uvMin.y}, color);
}

void UiImage::AddRadialFill(CanvasMesh& mesh, const Rect& local, const Color& color) const
{
    if (m_FillAmount <= 0.0f)
        return;
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    const float start = RadialStartAngle(m_FillOrigin);
    const float direction = m_FillClockwise ? -1.0f : 1.0f;
    const float sweep = m_FillAmount * kTurn;

    // Distances along the sweep where the boundary turns a corner, then the end of the sweep.
    const Vector2 half = local.Size() * 0.5f;
    std::vector<float> stops = {0.0f};
    for (const Vector2 corner : {Vector2(half.x, half.y), Vector2(-half.x, half.y), Vector2(-half.x, -half.y),
                                 Vector2(half.x, -half.y)})
    {
        // The corner's angle measured from the start in the sweep's direction. The two added turns
        // keep the argument of fmod positive, so the result is from 0 up to one turn. Clockwise
        // from the bottom, the top-left corner is at -(135 + 90) + 720 = 495, which gives 135
        // degrees.
        const float along =
            std::fmod(direction * (std::atan2(corner.y, corner.x) - start) + 2.0f * kTurn, kTurn);
        if (along > 0.0f && along < sweep)
            stops.push_back(along);
    }
    // Corners were tested in a fixed order, but the outline must follow the sweep. A half fill of
    // a square clockwise from the bottom has stops at 0, 45, 135 and 180 degrees.
    std::sort(stops.begin(), stops.end());
    stops.push_back(sweep);

    const Rect uv = ActiveSprite().UvRect();
    std::vector<CanvasVertex> fan;
    fan.reserve(stops.size() + 1);
    // The centre comes first and the boundary points follow in sweep order; past half a turn the
    // outline is concave at the centre.
    fan.push_back(ToVertex(local.Center(), UvAt(local.Center(), local, uv), color));
    for (float along : stops)
    {
        const Vector2 point = EdgePoint(local, start + direction * along);
        fan.push_back(ToVertex(point, UvAt(point, local, uv), color));
    }
    mesh.AddPolygon(fan.data(), fan.size(), ActiveSprite().texture.get());
}

} // namespace engine
