#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace engine
{

class Texture;

// A whole texture (or a part of it by uvRect, in texture coordinates; may go beyond 0..1 to repeat where the
// texture wraps) stretched over the rectangle. Without a texture it draws its plain colour.
class RawImage : public Graphic
{
    ENGINE_TYPE(RawImage, Graphic)
public:
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { m_Texture = std::move(texture); }
    Rect GetUvRect() const { return m_UvRect; }
    void SetUvRect(const Rect& uv) { m_UvRect = uv; }

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<RawImage>& type);

protected:
    void AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const override;

private:
    std::shared_ptr<Texture> m_Texture;
    Rect m_UvRect = {0, 0, 1, 1};
};

} // namespace engine
