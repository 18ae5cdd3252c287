/*
 * Turns the rectangle into a single textured quad, pairing each corner of the rectangle with the
 * matching corner of uvRect. The texture is set from code and is not among the registered data
 * fields.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiFieldCodecs.h"

namespace engine
{

ENGINE_REGISTER_TYPE(RawImage, "engine.RawImage")
{
    RawImage::DescribeFields(type);
}

void RawImage::DescribeFields(TypeBuilder<RawImage>& type)
{
    type.Field("uvRect", &RawImage::m_UvRect);
}

void RawImage::AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const
{
    if (local.width <= 0 || local.height <= 0)
        return;
    const Rect& uv = m_UvRect;
    // Counter-clockwise from the lower-left with y up; positions and texture coordinates must keep
    // the same order or the picture twists.
    const CanvasVertex corners[4] = {
        ToVertex(local.Min(), uv.Min(), color),
        ToVertex({local.x + local.width, local.y}, {uv.x + uv.width, uv.y}, color),
        ToVertex(local.Max(), uv.Max(), color),
        ToVertex({local.x, local.y + local.height}, {uv.x, uv.y + uv.height}, color),
    };
    // The mesh gets a plain pointer, null without a texture; ownership stays with this component.
    mesh.AddQuad(corners, m_Texture.get());
}

} // namespace engine
