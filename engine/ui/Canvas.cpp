/*
 * Lays out UI trees and turns them into meshes for the renderer's overlay. An enabled canvas joins
 * a shared list and installs a callback; when called, it takes the root canvases by sorting order
 * and has each one lay out its tree, collect its graphics and fill its own mesh. The meshes are
 * then copied into the renderer's list.
 */
#include "engine/ui/Canvas.h"

#include "engine/base/Assert.h"
#include "engine/core/EnabledInstances.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(Canvas, "engine.Canvas")
{
    Canvas::DescribeFields(type);
}

void Canvas::DescribeFields(TypeBuilder<Canvas>& type)
{
    type.Field("sortingOrder", &Canvas::m_SortingOrder);
}

namespace
{
EnabledInstances<Canvas>& Enabled()
{
    static EnabledInstances<Canvas> canvases;
    return canvases;
}

// Works from parent to child, and the order matters: the object fits itself, refreshes its
// position, arranges its children, and only then are the children laid out. Inactive children are
// skipped, and a child without a RectTransform ends the walk for its whole branch.
void LayOut(RectTransform& rect)
{
    for (LayoutSelfController* controller : rect.GetGameObject().GetComponents<LayoutSelfController>())
        if (controller->IsActiveAndEnabled())
            controller->FitSelf();
    rect.RefreshLocalPosition();
    for (LayoutGroup* group : rect.GetGameObject().GetComponents<LayoutGroup>())
        if (group->IsActiveAndEnabled())
            group->ArrangeChildren();
    for (Transform* child : rect.Children())
        if (child->GetGameObject().ActiveInHierarchy())
            if (auto* childRect = GameObject::Cast<RectTransform>(child))
                LayOut(*childRect);
}
} // namespace

void Canvas::OnEnable()
{
    // The list holds canvases by address, so OnDisable has to take this one out again.
    Enabled().Add(*this);
    InstallOverlaySource();
}

void Canvas::OnDisable()
{
    Enabled().Remove(*this);
}

RectTransform& Canvas::GetRectTransform() const
{
    auto* rect = GameObject::Cast<RectTransform>(&GetTransform());
    ENGINE_ASSERT(rect, "a canvas needs a RectTransform on \"" + GetName() + "\"");
    return *rect;
}

// A canvas is nested as soon as its direct parent has a RectTransform, whether or not a canvas is
// above it. Parents with a plain Transform still leave it a root.
bool Canvas::IsRootCanvas() const
{
    const Transform* parent = GetTransform().GetParent();
    return !parent || !GameObject::Cast<RectTransform>(const_cast<Transform*>(parent));
}

float Canvas::GetScaleFactor() const
{
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler)
        return 1.0f;
    return scaler->ScaleFactorFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

// Screen size in canvas units: 1920 × 1080 pixels at a scale factor of 2 give 960 × 540. The
// factor must not be 0.
Vector2 Canvas::GetSize() const
{
    const float scale = GetScaleFactor();
    return {static_cast<float>(Screen::Width()) / scale, static_cast<float>(Screen::Height()) / scale};
}

void Canvas::UpdateLayout()
{
    LayOut(GetRectTransform());
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const
{
    std::vector<Graphic*> graphics;
    GetGameObject().VisitHierarchy(false,
                                   [&](const GameObject& object)
                                   {
                                       for (Graphic* graphic : object.GetComponents<Graphic>())
                                           if (graphic->IsActiveAndEnabled())
                                               graphics.push_back(graphic);
                                       return true;
                                   });
    return graphics;
}

// Layout comes first because the graphics are populated from its result. The returned mesh is a
// member that is cleared and refilled by the next call, so a caller that keeps it must copy it.
const CanvasMesh& Canvas::BuildMesh()
{
    UpdateLayout();
    m_Mesh.Clear();
    for (const Graphic* graphic : GraphicsInDrawOrder())
        graphic->Populate(m_Mesh, CanvasGroup::StateOf(graphic->GetGameObject()).alpha);
    return m_Mesh;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder()
{
    std::vector<Canvas*> roots;
    Enabled().ForEach(
        [&](Canvas& canvas)
        {
            if (canvas.IsActiveAndEnabled() && canvas.IsRootCanvas())
                roots.push_back(&canvas);
        });
    // Stable, so canvases with equal orders keep their place in the enabled list: orders 1, 0, 1
    // become 0, then the two 1s as they were.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->m_SortingOrder < b->m_SortingOrder; });
    return roots;
}

// The pointers lead into the canvases and are valid only while those live.
std::vector<const CanvasMesh*> Canvas::BuildOverlay()
{
    std::vector<const CanvasMesh*> meshes;
    for (Canvas* canvas : RootCanvasesInDrawOrder())
        meshes.push_back(&canvas->BuildMesh());
    return meshes;
}

// Called on every enable, which just sets an equivalent callback again. It captures nothing, so it
// does not depend on the canvas that installed it.
void Canvas::InstallOverlaySource()
{
    Renderer::SetOverlaySource(
        [](std::vector<OverlayMesh>& overlay)
        {
            const std::vector<const CanvasMesh*> meshes = BuildOverlay();
            // Also drops entries left from a call with more canvases.
            overlay.resize(meshes.size());
            for (size_t i = 0; i < meshes.size(); ++i)
                overlay[i] = *meshes[i];
        });
}

} // namespace engine
