#include "run/roll/SpiralScrit.h"

#include "course/path/Section.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "run/roll/SpiralMesh.h"

namespace run
{

ENGINE_REGISTER_TYPE(SpiralScrit, "run.SpiralScrit")
{
    type.Implements<IBreakable>()
        .Implements<engine::CollisionListener>()
        .Field("RadiusByAngle", &SpiralScrit::RadiusByAngle)
        .Field("MinResolutionInDeg", &SpiralScrit::MinResolutionInDeg)
        .Field("FinishSpiralPhysicMaterial", &SpiralScrit::FinishSpiralPhysicMaterial);
}

void SpiralScrit::AddToSpiral(float, float, float) {}
float SpiralScrit::GetRadius() const
{
    return GetRadius(Angle);
}
float SpiralScrit::GetRadius(float) const
{
    return 0;
}
float SpiralScrit::GetTotalLenght() const
{
    return 0;
}
float SpiralScrit::GetCurrentThickness() const
{
    return 0;
}
float SpiralScrit::GetCurrentWidth() const
{
    return 0;
}
void SpiralScrit::SetIsBigSpiral(bool value)
{
    m_IsBigSpiral = value;
}
SpiralMesh* SpiralScrit::SpiralMeshComponent() const
{
    return m_SpiralMesh.Get();
}
engine::Rigidbody* SpiralScrit::SpiralRB() const
{
    return m_SpiralRB.Get();
}
engine::MeshCollider* SpiralScrit::SpiralMC() const
{
    return m_SpiralMC.Get();
}
void SpiralScrit::Break(Breaker&) {}
bool SpiralScrit::IsForceBreaker(const Breaker&) const
{
    return false;
}
void SpiralScrit::OnTriggerEnter(engine::Collider&) {}
void SpiralScrit::OnCollisionEnter(const engine::Collision&) {}
void SpiralScrit::Awake()
{
    s_LastSpiralCreated = this;
}
void SpiralScrit::Start() {}
void SpiralScrit::OnDestroy(engine::DestroyReason) {}

} // namespace run
