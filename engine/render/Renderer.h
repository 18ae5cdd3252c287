#pragma once

#include "engine/core/Runtime.h"
#include "engine/render/RenderBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine
{

// What the last frame cost and held.
struct RenderStats
{
    size_t renderers = 0;
    size_t draws = 0;
    size_t lights = 0;
    size_t overlayMeshes = 0;
    // CPU seconds spent building the frame and handing it to the back end (real time).
    double buildSeconds = 0.0;
    double submitSeconds = 0.0;
};

// Builds each frame from the main camera, the active renderers and lights and the render settings, and hands
// it to the installed back end. Without a main camera nothing is drawn: the target is cleared to black.
// Main thread only.
class Renderer
{
public:
    // Makes `backend` the back end and draws every frame in the Render phase from now on. Installing again
    // replaces the back end. Runtime::ResetForTests drops the hook: install again after it.
    static void Install(std::shared_ptr<RenderBackend> backend);
    // Removes the hook and the back end.
    static void Uninstall();
    // May be null.
    static RenderBackend* Backend();

    // Fills the frame's overlay meshes, in draw order (bottom first), each frame in the Render phase after
    // the scene is collected. The render module knows nothing of UI: engine/ui installs its canvases here
    // (Canvas::InstallOverlaySource, done when a canvas is enabled). The vector holds last frame's meshes
    // on entry; the source resizes and refills it. An empty function removes the source. Survives
    // Uninstall and runtime resets.
    using OverlaySource = std::function<void(std::vector<OverlayMesh>&)>;
    static void SetOverlaySource(OverlaySource source);

    // Fills `frame` from the main camera and the scene; false (frame untouched) without a main camera.
    // The frame of a screen without a camera: nothing but the canvases (false when there are none).
    static bool BuildOverlayOnlyFrame(FrameData& frame);
    static bool BuildFrame(FrameData& frame);
    // Builds the frame and gives it to the back end (what the Render hook does).
    static void RenderFrame();
    static const RenderStats& LastStats();
};

} // namespace engine
