/*
 * Registers MeshFilter under the name "engine.MeshFilter" and describes m_Mesh as its "mesh"
 * field.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/RenderAssets.h"

namespace engine
{

ENGINE_REGISTER_TYPE(MeshFilter, "engine.MeshFilter")
{
    MeshFilter::DescribeFields(type);
}

void MeshFilter::DescribeFields(TypeBuilder<MeshFilter>& type)
{
    type.Field("mesh", &MeshFilter::m_Mesh);
}

} // namespace engine
