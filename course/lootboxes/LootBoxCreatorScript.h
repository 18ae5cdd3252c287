#pragma once

#include "course/lootboxes/LootBoxType.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <string>
#include <vector>

namespace course
{

class LootBoxPatternScript;

// Makes a pattern of loot boxes under itself, drawn from the template lists by type (or found by name). The
// finish line, the invisible-box button's element and the loot-box elements of the path carry one.
class LootBoxCreatorScript : public engine::Component
{
    ENGINE_TYPE(LootBoxCreatorScript, engine::Component)
public:
    bool CreateOnAwake = true;
    LootBoxPatternType PatternType = LootBoxPatternType::ONE_RAW;
    bool AddFlags = false;
    bool MultiBoxOpenable = false;
    std::vector<engine::TemplateRef> PatternsOneRawRef;
    std::vector<engine::TemplateRef> PatternsThreeRawRef;
    std::vector<engine::TemplateRef> PatternsFinishLineRef;
    std::vector<engine::TemplateRef> PatternsOneLargeRawRef;
    // The pattern created last.
    engine::Handle<LootBoxPatternScript> CurrentPattern;

    // A pattern of `patternType`: drawn at random with an empty name, else the template of that name (each
    // copy bears its template's name, so a copy's name finds its template again). A missing name or an empty
    // list logs an error and leaves CurrentPattern as it was.
    void CreatePattern(LootBoxPatternType patternType, const std::string& name);
    // A copy of the template under the creator becomes CurrentPattern, with flags when AddFlags is set and
    // the creator's MultiBoxOpenable.
    void CreatePattern(const engine::TemplateRef& patternToCreate);

protected:
    void Awake() override;

private:
    // The list of the type; ONE_RAW_LARGE draws from the one-large-row list.
    const std::vector<engine::TemplateRef>& PatternsOf(LootBoxPatternType patternType) const;
};

} // namespace course
