#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/CanvasMesh.h"

#include <vector>

namespace engine
{

class Graphic;
class RectTransform;

// A screen-space overlay canvas: the root of a tree of UI rectangles drawn over the 3D frame. Its own
// rectangle covers the screen (Screen::Width x Height pixels divided by the scale factor, in canvas units);
// world positions inside it are screen pixels, y up from the bottom-left, like engine::Input. The root's
// local position and scale are driven by the canvas (its lower-left corner at pixel 0, 0; scaled by the
// scale factor).
//
// Only a canvas whose object has no rectangle parent is a root canvas; a canvas below another one is an
// ordinary part of that tree. Root canvases draw in ascending sorting order (ties: the order they were
// enabled), so the highest is on top and takes the pointer first. Inside a canvas, objects draw depth-first
// in sibling order: a later sibling is on top of an earlier one and of its subtree.
//
// Main thread only.
class Canvas : public Component
{
    ENGINE_TYPE(Canvas, Component)
public:
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    bool IsRootCanvas() const;
    // Pixels per canvas unit: the CanvasScaler's factor on this object, 1 without one.
    float GetScaleFactor() const;
    // The root rectangle's size in canvas units.
    Vector2 GetSize() const;
    RectTransform& GetRectTransform() const;

    // Refreshes every rectangle of the tree from the top down and lets layout groups place their children
    // (a group's children are placed before their own subtrees). Active objects only.
    void UpdateLayout();
    // The graphics that draw, in draw order (bottom first): active and enabled, on active objects.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    // Lays out, then rebuilds the canvas's screen-space mesh (see CanvasMesh). Valid until the next call.
    const CanvasMesh& BuildMesh();
    const CanvasMesh& Mesh() const { return m_Mesh; }

    // The enabled root canvases in draw order (ascending sorting order, then enabling order).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // Lays out and builds the mesh of every enabled root canvas; the result is in draw order and valid
    // until the next call or until a canvas goes. This is what a back end's overlay pass draws.
    static std::vector<const CanvasMesh*> BuildOverlay();
    // Makes BuildOverlay the renderer's overlay source (Renderer::SetOverlaySource): from then on each
    // rendered frame carries a copy of every root canvas's mesh. Enabling any canvas does this, so an app
    // only calls it to restore the source after replacing it; calling it again changes nothing.
    static void InstallOverlaySource();

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Canvas>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_SortingOrder = 0;
    CanvasMesh m_Mesh;
};

} // namespace engine
