#include "run/roll/SpiralScrit.h"

#include "course/path/Section.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "run/chisel/ChiselScript.h"
#include "run/roll/SpiralMesh.h"

#include <algorithm>
#include <cmath>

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

namespace
{

constexpr float kRadToDeg = 57.29578f;
// A curve or an upgrade that gives no radius would make the step angle, the mass and the spin infinite.
constexpr float kMinRadius = 0.01f;

} // namespace

void SpiralScrit::AddToSpiral(float lenght, float width, float thickness)
{
    SpiralMesh* mesh = SpiralMeshComponent();
    if (!mesh)
        return;
    const float a = Angle;
    const float radius = GetRadius(a);
    const float step = lenght / radius * kRadToDeg;
    if (step > MinResolutionInDeg)
        AddSubSections(*mesh, a, step, radius, width, thickness);
    else
        mesh->AddSection(a + step, radius, width, thickness);
    Angle = a + step;
    engine::Transform& transform = GetTransform();
    transform.Rotate(engine::Vector3(step, 0, 0));
    transform.SetLocalPosition(InitPosition + engine::Vector3(0, thickness / 2 + radius, 0));
    UpdateCollider(*mesh);
}

void SpiralScrit::AddSubSections(SpiralMesh& mesh, float a, float step, float radius, float width,
                                 float thickness)
{
    const float t0 = GetCurrentThickness();
    const float w0 = GetCurrentWidth() == 0 ? width : GetCurrentWidth();
    const int n = static_cast<int>(std::ceil(step / MinResolutionInDeg));
    float r = radius;
    for (int i = 1; i <= n; ++i)
    {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        mesh.AddSection(a + step * g, r, w0 + (width - w0) * g, t0 + (thickness - t0) * g);
        r = GetRadius(a + step * g);
    }
}

void SpiralScrit::UpdateCollider(const SpiralMesh& mesh)
{
    engine::MeshCollider* collider = SpiralMC();
    if (!collider || mesh.Vertices().size() <= kColliderMinVertices)
        return;
    auto geometry = std::make_shared<engine::CollisionMesh>();
    geometry->vertices = mesh.Vertices();
    for (const std::vector<int>* list : {&mesh.TriangleMat1(), &mesh.TriangleMat2()})
        geometry->indices.insert(geometry->indices.end(), list->begin(), list->end());
    collider->SetMesh(std::move(geometry));
}

float SpiralScrit::GetRadius() const
{
    return GetRadius(Angle);
}

float SpiralScrit::GetRadius(float angleValue) const
{
    return std::max(RadiusByAngle.Evaluate(angleValue) * ChiselScript::SpiralSizeMultiplier(), kMinRadius);
}

float SpiralScrit::GetTotalLenght() const
{
    const SpiralMesh* mesh = SpiralMeshComponent();
    return mesh ? mesh->GetTotalLenght() : 0;
}

float SpiralScrit::GetCurrentThickness() const
{
    const SpiralMesh* mesh = SpiralMeshComponent();
    return mesh && !mesh->Sections().empty() ? mesh->Sections().back().Thickness : 0;
}

float SpiralScrit::GetCurrentWidth() const
{
    const SpiralMesh* mesh = SpiralMeshComponent();
    return mesh && !mesh->Sections().empty() ? mesh->Sections().back().Width : 0;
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
    InitPosition = GetTransform().GetLocalPosition();
    m_SpiralMesh = GetComponent<SpiralMesh>();
    m_SpiralMeshRenderer = GetComponent<engine::MeshRenderer>();
    m_SpiralRB = GetComponent<engine::Rigidbody>();
    m_SpiralMC = GetComponent<engine::MeshCollider>();
}
void SpiralScrit::Start() {}
void SpiralScrit::OnDestroy(engine::DestroyReason) {}

} // namespace run
