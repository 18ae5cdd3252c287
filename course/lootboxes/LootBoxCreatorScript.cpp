/*
 * Turns lists of pattern templates into a live pattern under the creator. On waking it may swap a
 * list for one cohort, clears its children and, if asked, requests a pattern. A request picks the
 * list by type, then a template at random or by name, and hands it to the overload that copies it,
 * records it as CurrentPattern and passes on the flag settings. A request that fails leaves
 * CurrentPattern alone.
 */
#include "course/lootboxes/LootBoxCreatorScript.h"

#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "sdk/Corvex.h"
#include "sdk/config/CohortNames.h"

#include <vector>

namespace course
{

ENGINE_REGISTER_TYPE(LootBoxCreatorScript, "course.LootBoxCreatorScript")
{
    type.Field("CreateOnAwake", &LootBoxCreatorScript::CreateOnAwake)
        .Field("PatternType", &LootBoxCreatorScript::PatternType)
        .Field("AddFlags", &LootBoxCreatorScript::AddFlags)
        .Field("MultiBoxOpenable", &LootBoxCreatorScript::MultiBoxOpenable)
        .Field("PatternsOneRawRef", &LootBoxCreatorScript::PatternsOneRawRef)
        .Field("PatternsThreeRawRef", &LootBoxCreatorScript::PatternsThreeRawRef)
        .Field("PatternsFinishLineRef", &LootBoxCreatorScript::PatternsFinishLineRef)
        .Field("PatternsOneLargeRawRef", &LootBoxCreatorScript::PatternsOneLargeRawRef)
        .Field("CurrentPattern", &LootBoxCreatorScript::CurrentPattern);
}

namespace
{

// The name a template's copies bear: its root's name; empty when the template does not load.
std::string TemplateName(const engine::TemplateRef& pattern)
{
    const engine::GameObject* root = pattern.Get();
    return root ? root->GetName() : std::string();
}

} // namespace

void LootBoxCreatorScript::Awake()
{
    // The swap must come before the creation below. It changes this creator's own list, so later
    // THREE_RAW requests also draw from the large-row templates.
    if (sdk::Corvex::GetPlayerCohortName() == sdk::CohortNames::kOneRawLootBox)
        PatternsThreeRawRef = PatternsOneLargeRawRef;
    // Cleared before creation, so the new pattern is not among the children destroyed.
    for (engine::Transform* mark : GetTransform().Children())
        engine::Runtime::Destroy(&mark->GetGameObject());
    if (CreateOnAwake)
        CreatePattern(PatternType, "");
}

const std::vector<engine::TemplateRef>& LootBoxCreatorScript::PatternsOf(LootBoxPatternType patternType) const
{
    switch (patternType)
    {
    case LootBoxPatternType::ONE_RAW:
        return PatternsOneRawRef;
    case LootBoxPatternType::THREE_RAW:
        return PatternsThreeRawRef;
    case LootBoxPatternType::FINISH_LINE:
        return PatternsFinishLineRef;
    case LootBoxPatternType::ONE_RAW_LARGE:
        return PatternsOneLargeRawRef;
    }
    // A value outside the enum ends here and is treated as ONE_RAW.
    return PatternsOneRawRef;
}

void LootBoxCreatorScript::CreatePattern(LootBoxPatternType patternType, const std::string& name)
{
    const std::vector<engine::TemplateRef>& patterns = PatternsOf(patternType);
    if (patterns.empty())
    {
        engine::Log::Error("LootBoxCreatorScript.CreatePattern: object '{}' has no {} pattern; no boxes",
                           GetName(), engine::EnumName(patternType));
        return;
    }
    if (name.empty())
    {
        // Range has to leave out its upper bound here: three templates must give index 0, 1 or 2.
        CreatePattern(patterns[engine::Random::Range(0, static_cast<int>(patterns.size()))]);
        return;
    }
    // The first match wins when templates share a name. One that does not load yields an empty
    // name and cannot match, since `name` is not empty here.
    for (const engine::TemplateRef& pattern : patterns)
        if (TemplateName(pattern) == name)
        {
            CreatePattern(pattern);
            return;
        }
    engine::Log::Error("Can't find Pattern with name : {}", name);
}

void LootBoxCreatorScript::CreatePattern(const engine::TemplateRef& patternToCreate)
{
    engine::GameObject* copy = patternToCreate.Instantiate(&GetTransform());
    if (!copy)
        return;
    copy->SetName(TemplateName(patternToCreate));
    LootBoxPatternScript* pattern = copy->GetComponent<LootBoxPatternScript>();
    if (!pattern)
    {
        engine::Log::Error(
            "LootBoxCreatorScript.CreatePattern: the template \"{}\" has no LootBoxPatternScript "
            "on its root",
            patternToCreate.Path());
        return;
    }
    CurrentPattern = pattern;
    // AddFlags measures the boxes and does nothing when there are none, so the pattern must have
    // collected them by this point.
    if (AddFlags)
        pattern->AddFlags();
    pattern->SetMultiBoxOpenable(MultiBoxOpenable);
}

} // namespace course
