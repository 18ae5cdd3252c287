/*
 * Does the part of drawing and hit testing that graphics share. Populate settles the rectangle and
 * final colour, then calls the derived class's AddGeometry, which places its points with ToVertex.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

ENGINE_REGISTER_TYPE(Graphic, "engine.Graphic")
{
    Graphic::DescribeFields(type);
}

void Graphic::DescribeFields(TypeBuilder<Graphic>& type)
{
    type.Field("color", &Graphic::m_Color).Field("raycastTarget", &Graphic::m_RaycastTarget);
}

RectTransform* Graphic::GetRectTransform() const
{
    // The rectangle is the object's own transform, so this is a cast and not a component search.
    return GameObject::Cast<RectTransform>(&GetTransform());
}

void Graphic::Populate(CanvasMesh& mesh, float groupAlpha) const
{
    const RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    // Alpha 0.8 with tint alpha 0.5 in a group at 0.5 ends as 0.2.
    Color color(m_Color.r * m_Tint.r, m_Color.g * m_Tint.g, m_Color.b * m_Tint.b,
                m_Color.a * m_Tint.a * groupAlpha);
    if (color.a <= 0.0f)
        return;
    AddGeometry(mesh, rect->GetRect(), color);
}

bool Graphic::IsRaycastHit(const Vector2& screenPoint) const
{
    const RectTransform* rect = GetRectTransform();
    return rect && rect->ContainsWorldPoint(screenPoint);
}

CanvasVertex Graphic::ToVertex(const Vector2& local, const Vector2& uv, const Color& color) const
{
    // World x and y inside a canvas are already screen pixels, so z is simply dropped.
    const Vector3 world = GetTransform().TransformPoint({local.x, local.y, 0.0f});
    return {{world.x, world.y}, uv, color};
}

} // namespace engine
