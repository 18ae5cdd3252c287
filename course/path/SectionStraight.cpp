#include "course/path/SectionStraight.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(SectionStraight, "course.SectionStraight") {}

void SectionStraight::Init(int) {}
void SectionStraight::AddStartExtremity() {}
void SectionStraight::AddEndExtremity() {}
void SectionStraight::RemoveStartExtremity() {}
void SectionStraight::RemoveEndExtremity() {}
void SectionStraight::DetachEndExtremity(float) {}
void SectionStraight::AddDigPoint(const engine::Vector3&) {}
void SectionStraight::Awake() {}

} // namespace course
