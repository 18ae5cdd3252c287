/*
 * Registers the unlock asset's fields and answers which path-element types unlock at one level or
 * up to it. Both queries share one filter over the entries and differ only in the comparison they
 * pass.
 */
#include "course/level/LevelElementUnlockProgress.h"

#include "engine/core/FieldCodecs.h"

namespace course
{

ENGINE_REGISTER_TYPE(LevelElementUnlockProgress, "course.LevelElementUnlockProgress")
{
    type.Field("levelElement", &LevelElementUnlockProgress::levelElement)
        .Field("Levels", &LevelElementUnlockProgress::Levels);
}

namespace
{
template <typename Predicate>
std::vector<PathElementType> TypesWhere(const std::vector<LevelType>& entries, Predicate unlockedAt)
{
    std::vector<PathElementType> types;
    for (const LevelType& entry : entries)
        if (unlockedAt(entry.levelNumber))
            types.push_back(entry.pathElementType);
    return types;
}
} // namespace

std::vector<PathElementType> LevelElementUnlockProgress::GetLevelTypes(int levelNumber) const
{
    return TypesWhere(Levels, [levelNumber](int entryLevel) { return entryLevel == levelNumber; });
}

std::vector<PathElementType> LevelElementUnlockProgress::GetAllLevelTypes(int levelNumber) const
{
    // With entries at levels 0, 2 and 5, asking for 3 gives the first two; GetLevelTypes(3) gives
    // none.
    return TypesWhere(Levels, [levelNumber](int entryLevel) { return entryLevel <= levelNumber; });
}

} // namespace course
