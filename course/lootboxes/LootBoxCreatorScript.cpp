#include "course/lootboxes/LootBoxCreatorScript.h"

#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(LootBoxCreatorScript, "course.LootBoxCreatorScript") {}

void LootBoxCreatorScript::CreatePattern(LootBoxPatternType, const std::string&) {}

void LootBoxCreatorScript::CreatePattern(const engine::TemplateRef&) {}

void LootBoxCreatorScript::Awake() {}

} // namespace course
