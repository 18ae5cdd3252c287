#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/CanvasMesh.h"

namespace engine
{

class RectTransform;
struct Rect;

// Something a canvas draws in its object's rectangle: an image, a raw image, text. Its colour is multiplied
// by a tint (a button's pressed look sets it) and by the canvas groups' alpha. A graphic with raycastTarget
// can be hit by the pointer (see EventSystem). Needs a RectTransform on its object; without one it draws
// nothing and is never hit.
class Graphic : public Component
{
    ENGINE_TYPE(Graphic, Component)
public:
    Color GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    bool GetRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }
    // A multiplier over the colour, owned by whoever drives the graphic's look (a button); white by default.
    Color GetTint() const { return m_Tint; }
    void SetTint(const Color& tint) { m_Tint = tint; }

    // The rectangle of this object; nullptr when the object has a plain transform.
    RectTransform* GetRectTransform() const;

    // Appends this graphic's triangles in screen pixels, its colour times the tint with the alpha times
    // `groupAlpha`. Nothing for a fully transparent result.
    void Populate(CanvasMesh& mesh, float groupAlpha) const;
    // Whether a screen point (pixels, y up) hits this graphic: inside its rectangle.
    virtual bool IsRaycastHit(const Vector2& screenPoint) const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Graphic>& type);

protected:
    // Adds the triangles: `local` is the rectangle in its object's local space; ToVertex places points.
    virtual void AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const = 0;
    // A vertex at a point of the local space.
    CanvasVertex ToVertex(const Vector2& local, const Vector2& uv, const Color& color) const;

private:
    Color m_Color = Color::White();
    Color m_Tint = Color::White();
    bool m_RaycastTarget = true;
};

} // namespace engine
