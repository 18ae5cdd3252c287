#pragma once

#include "engine/render/Overlay.h"

namespace engine
{

// A canvas's draw data is the render module's overlay mesh (engine/render/Overlay.h): vertices in screen
// pixels, indices, and batches of triangles per texture. The canvas names stay for the UI code.
using CanvasVertex = OverlayVertex;
using CanvasBatch = OverlayBatch;
using CanvasMesh = OverlayMesh;

} // namespace engine
