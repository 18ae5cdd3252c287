#pragma once

#include "course/level/Level.h"
#include "engine/core/TemplateRef.h"

#include <vector>

namespace course
{

// A level over a given list of path elements, without forced order (boss levels, development test levels).
class LvlPathSpecific : public Level
{
public:
    // `debugModeActive`: cohort-forbidden types are kept.
    LvlPathSpecific(std::vector<engine::TemplateRef> elementToTest, bool debugModeActive);

    Level& DefineLevelContent() override;

private:
    std::vector<engine::TemplateRef> m_ElementToTest;
    bool m_DebugModeActive = false;
};

} // namespace course
