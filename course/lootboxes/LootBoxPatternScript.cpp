#include "course/lootboxes/LootBoxPatternScript.h"

#include "course/lootboxes/IBox.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(LootBoxPatternScript, "course.LootBoxPatternScript") {}

IBox* LootBoxPatternScript::GetBoxAtLenght(float) const
{
    return m_Boxes.empty() ? nullptr : m_Boxes.back();
}

float LootBoxPatternScript::GetLenght() const
{
    return 0;
}

float LootBoxPatternScript::GetWidth() const
{
    return 0;
}

void LootBoxPatternScript::LockAllBoxes() {}

void LootBoxPatternScript::UnLockAllBoxes() {}

void LootBoxPatternScript::ResizeJackpot(float) {}

void LootBoxPatternScript::OrganizeLootBoxes() {}

void LootBoxPatternScript::AddFlags() {}

void LootBoxPatternScript::SetVisible(float) {}

void LootBoxPatternScript::SetInvisible() {}

void LootBoxPatternScript::Awake() {}

void LootBoxPatternScript::Start() {}

} // namespace course
