#include "run/roll/SpiralMesh.h"

#include "engine/core/TypeInfo.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace run
{

ENGINE_REGISTER_TYPE(SpiralMesh, "run.SpiralMesh") {}

void SpiralMesh::AddSection(float, float, float, float) {}
void SpiralMesh::OnDestroy(engine::DestroyReason) {}

} // namespace run
