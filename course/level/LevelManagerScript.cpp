#include "course/level/LevelManagerScript.h"

#include "course/level/Level.h"
#include "course/level/LevelElementUnlockProgress.h"
#include "course/level/LevelMode.h"
#include "course/path/PathScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "run/chisel/ChiselScript.h"

namespace course
{

ENGINE_REGISTER_TYPE(LevelManagerScript, "course.LevelManagerScript")
{
    type.Field("ChiselRef", &LevelManagerScript::ChiselRef)
        .Field("FirstBonusLevel", &LevelManagerScript::FirstBonusLevel)
        .Field("IntervalBonusLevel", &LevelManagerScript::IntervalBonusLevel)
        .Field("BonusSectionRef", &LevelManagerScript::BonusSectionRef)
        .Field("TrunkSectionRef", &LevelManagerScript::TrunkSectionRef)
        .Field("FinishSectionRef", &LevelManagerScript::FinishSectionRef)
        .Field("LenghtToDig", &LevelManagerScript::LenghtToDig)
        .Field("PremadeLevels", &LevelManagerScript::PremadeLevels)
        .Field("SpecificPremadeLevels", &LevelManagerScript::SpecificPremadeLevels)
        .Field("InfinitePremadeLevel", &LevelManagerScript::InfinitePremadeLevel)
        .Field("Starting", &LevelManagerScript::Starting)
        .Field("FinishLine", &LevelManagerScript::FinishLine)
        .Field("PathElmentsToTest", &LevelManagerScript::PathElmentsToTest)
        .Field("levelElementUnlockProgress", &LevelManagerScript::levelElementUnlockProgress)
        .Field("CurveFinishLine", &LevelManagerScript::CurveFinishLine);
}

int LevelManagerScript::CurrentLevelIndex()
{
    return 1;
}
void LevelManagerScript::SetCurrentLevelIndex(int) {}
float LevelManagerScript::GetLenghtToDig()
{
    return 0;
}
void LevelManagerScript::SetLenghtRecovered(float value)
{
    m_LenghtRecovered = value;
}
void LevelManagerScript::AddToRecoveredLength(float) {}
void LevelManagerScript::Init() {}
void LevelManagerScript::AddPath()
{
    if (CurrentPath())
        return;
    engine::GameObject& pathObject = engine::GameObject::Create("Path");
    m_CurrentPath = pathObject.AddComponent<PathScript>();
    m_CurrentPath->Init(GetLevel(CurrentLevelIndex()));
}
void LevelManagerScript::RemovePath() {}
void LevelManagerScript::ResetPath() {}
std::shared_ptr<Level> LevelManagerScript::GetLevel(int)
{
    return nullptr;
}
std::shared_ptr<LevelMode> LevelManagerScript::DefineMode(int)
{
    return nullptr;
}
void LevelManagerScript::RevivePlayer() {}
void LevelManagerScript::ReplayFinishLine() {}
engine::TemplateRef LevelManagerScript::GetFinishLine()
{
    return {};
}
void LevelManagerScript::ResetChisel() {}
bool LevelManagerScript::IsBonusLevel() const
{
    return false;
}
bool LevelManagerScript::IsBossLevel() const
{
    return false;
}
void LevelManagerScript::OnEnable() {}
void LevelManagerScript::OnDisable() {}

} // namespace course
