#include "course/path/SectionStraight.h"

#include "course/path/DugWaveScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(SectionStraight, "course.SectionStraight")
{
    type.Field("TrunkLenght", &SectionStraight::TrunkLenght)
        .Field("TrunkRef", &SectionStraight::TrunkRef)
        .Field("BranchRef", &SectionStraight::BranchRef)
        .Field("StartExtremityRef", &SectionStraight::StartExtremityRef)
        .Field("EndExtremityRef", &SectionStraight::EndExtremityRef)
        .Field("m_PerfectSign", &SectionStraight::m_PerfectSign)
        .Field("DugWave", &SectionStraight::DugWave);
}

void SectionStraight::Init(int) {}
void SectionStraight::AddStartExtremity() {}
void SectionStraight::AddEndExtremity() {}
void SectionStraight::RemoveStartExtremity() {}
void SectionStraight::RemoveEndExtremity() {}
void SectionStraight::DetachEndExtremity(float) {}
void SectionStraight::AddDigPoint(const engine::Vector3&) {}
void SectionStraight::Awake() {}

} // namespace course
