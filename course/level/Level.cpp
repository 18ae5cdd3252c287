/*
 * Supplies the path with its elements one at a time. Init fills a forced queue and a stock from
 * the premade level, filters them by player cohort, and opens the whole stock for drawing. From
 * then on each remaining element sits either in the drawable pool or in the stock, and the
 * authorize and reject methods move it between the two. GetPathElement empties the forced queue
 * first, then draws from the pool, and passes on to a continuation level when both are empty.
 */
#include "course/level/Level.h"

#include "course/level/LevelManagerScript.h"
#include "course/level/SpecificPremadeLevel.h"
#include "course/path/ITypedPathElement.h"
#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "sdk/Corvex.h"

#include <algorithm>

namespace course
{

namespace
{

bool Contains(const std::vector<PathElementType>& types, PathElementType type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// An element without types matches nothing here, so it is never extracted as forbidden.
bool HasAnyOf(const engine::TemplateRef& element, const std::vector<PathElementType>& types)
{
    const std::vector<PathElementType> elementTypes = ITypedPathElement::TypesOf(element);
    return std::any_of(elementTypes.begin(), elementTypes.end(),
                       [&](PathElementType type) { return Contains(types, type); });
}

// An element without types passes, since all_of is true on an empty list.
bool HasOnlyTypesIn(const engine::TemplateRef& element, const std::vector<PathElementType>& types)
{
    const std::vector<PathElementType> elementTypes = ITypedPathElement::TypesOf(element);
    return std::all_of(elementTypes.begin(), elementTypes.end(),
                       [&](PathElementType type) { return Contains(types, type); });
}

// Removes the elements that match, walking from the last to the first, and returns them in that order.
template <typename Predicate>
std::vector<engine::TemplateRef> ExtractFromLast(std::vector<engine::TemplateRef>& elements,
                                                 Predicate matches)
{
    std::vector<engine::TemplateRef> extracted;
    // Walking backwards keeps the indices still to be visited valid after an erase. With matches
    // at 1 and 3 the result holds 3, then 1; an empty list skips the loop.
    for (std::size_t i = elements.size(); i-- > 0;)
    {
        if (!matches(elements[i]))
            continue;
        extracted.push_back(elements[i]);
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return extracted;
}

void Append(std::vector<engine::TemplateRef>& to, const std::vector<engine::TemplateRef>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Appends the entries that name a template; an empty entry is bad content (one error per list).
void AppendAuthored(std::vector<engine::TemplateRef>& to, const std::vector<engine::TemplateRef>& from,
                    const char* listName)
{
    const auto empty = std::count_if(from.begin(), from.end(),
                                     [](const engine::TemplateRef& element) { return element.IsEmpty(); });
    if (empty > 0)
        engine::Log::Error("Level content: {} has {} empty path-element entries; they are left out", listName,
                           empty);
    std::copy_if(from.begin(), from.end(), std::back_inserter(to),
                 [](const engine::TemplateRef& element) { return !element.IsEmpty(); });
}

bool HasElements(const Level& level)
{
    return !level.PathElementsToCreateFirst().empty() || !level.PathElementsToCreate().empty();
}

} // namespace

engine::TemplateRef Level::GetPathElement()
{
    // The walk starts from this level on each call and follows the stored continuations. A pool
    // emptied by rejected types also leads on to the continuation, which has authorized types of
    // its own.
    Level* level = this;
    while (level)
    {
        level->EnsureInit();
        if (!level->m_PathElementsToCreateFirst.empty())
            return level->TakeForcedElement();
        if (!level->m_PathElementsToCreate.empty())
            return level->DrawFromPool();
        level = level->Continuation();
    }
    return {};
}

engine::TemplateRef Level::TakeForcedElement()
{
    engine::TemplateRef element = m_PathElementsToCreateFirst.front();
    m_PathElementsToCreateFirst.erase(m_PathElementsToCreateFirst.begin());
    return element;
}

int DrawIndexWithoutRepeat(int count, int lastIndex)
{
    // A single entry has to repeat, and a negative last index means nothing was drawn yet. The
    // count must be at least 1, which GetPathElement ensures by testing the pool first.
    if (count < 2 || lastIndex < 0)
        return engine::Random::Range(0, count);
    // One index fewer, stepping over the last one: the same entry never comes twice in a row.
    const int index = engine::Random::Range(0, count - 1);
    // With 4 entries and last index 1 the draw gives 0, 1 or 2, which become 0, 2 or 3, so the
    // remaining entries stay equally likely.
    return index >= lastIndex ? index + 1 : index;
}

engine::TemplateRef Level::DrawFromPool()
{
    const int index = DrawIndexWithoutRepeat(static_cast<int>(m_PathElementsToCreate.size()), m_LastIDCalled);
    m_LastIDCalled = index;
    // The element is copied and stays in the pool, unlike a forced one, so the pool does not run
    // out by drawing.
    return m_PathElementsToCreate[static_cast<std::size_t>(index)];
}

Level* Level::Continuation()
{
    if (m_InfiniteLevel)
        return m_InfiniteLevel.get();
    // A failed search is final: the flag stops later calls from asking the manager again and
    // logging the same error for each element.
    if (m_ContentEnded)
        return nullptr;
    LevelManagerScript* manager = LevelManagerScript::Instance();
    if (!manager)
    {
        EndContent("there is no level to continue with");
        return nullptr;
    }
    std::shared_ptr<Level> next = manager->GetLevel(-1);
    ENGINE_ASSERT(next && next.get() != this, "a level continues with a new level");
    // A continuation without elements of its own would ask for another one like it, without end.
    next->EnsureInit();
    if (!HasElements(*next))
    {
        EndContent("the level to continue with has no path elements either");
        return nullptr;
    }
    // Keeping the level here makes later calls reuse it, with its queue and last index, instead of
    // creating another.
    m_InfiniteLevel = std::move(next);
    return m_InfiniteLevel.get();
}

void Level::EndContent(const char* reason)
{
    m_ContentEnded = true;
    engine::Log::Error(
        "Level content: the level has no path elements left and {}; the path gets no more elements", reason);
}

engine::TemplateRef Level::GetFinishLine()
{
    EnsureInit();
    // The cast yields null both for a missing premade level and for one of another kind, and
    // either case falls through to the manager's line.
    if (const auto* specific = dynamic_cast<const SpecificPremadeLevel*>(m_PremadeLevel.get()))
        if (!specific->FinishLine.IsEmpty())
            return specific->FinishLine;
    if (LevelManagerScript* manager = LevelManagerScript::Instance())
        return manager->GetFinishLine();
    engine::Log::Error(
        "Level content: the level has no finish line of its own and no zone finish line was given");
    return {};
}

void Level::EnsureInit()
{
    if (!m_IsInit)
        Init();
}

void Level::Init()
{
    if (m_IsInit)
        return;
    // Set before the work starts, because AuthorizeAllTypes calls EnsureInit and would otherwise
    // come back here without end.
    m_IsInit = true;
    m_AllPathElementTypes = AllPathElementTypeValues();
    // Pushed before ForceOrderElements, so it is the first element handed out unless the filter
    // below removes it.
    if (!ForceFirstPathElement.IsEmpty())
        m_PathElementsToCreateFirst.push_back(ForceFirstPathElement);
    if (m_PremadeLevel)
    {
        AppendAuthored(m_PathElementsToCreateFirst, m_PremadeLevel->ForceOrderElements, "ForceOrderElements");
        if (std::shared_ptr<const LevelElement> pool = m_PremadeLevel->m_LevelElement.Get())
            AppendAuthored(m_PathElementsStock, pool->PathElements, "PathElements");
    }
    if (!m_DebugMode)
    {
        const std::vector<PathElementType> forbidden = GetABtestForbiddenTypes();
        // The extracted elements are dropped, not stocked, so authorizing their type later does
        // not bring them back. The forced queue is filtered as well; debug mode skips both.
        ExtractForbiddenPathElements(m_PathElementsToCreateFirst, forbidden);
        ExtractForbiddenPathElements(m_PathElementsStock, forbidden);
    }
    AuthorizeAllTypes();
}

void Level::AuthorizeAllTypes()
{
    EnsureInit();
    // The stock is cleared right after the copy; otherwise its elements would be in both lists and
    // be added again by the next authorization.
    Append(m_PathElementsToCreate, m_PathElementsStock);
    m_PathElementsStock.clear();
    m_AuthorizedTypes = AllPathElementTypeValues();
}

void Level::RejectAllTypes()
{
    EnsureInit();
    Append(m_PathElementsStock, m_PathElementsToCreate);
    m_PathElementsToCreate.clear();
    m_AuthorizedTypes.clear();
}

void Level::AuThorizeType(PathElementType type)
{
    AuthorizeTypes({type});
}

void Level::AuthorizeTypes(const std::vector<PathElementType>& types)
{
    EnsureInit();
    for (PathElementType type : types)
        if (!Contains(m_AuthorizedTypes, type))
            m_AuthorizedTypes.push_back(type);
    // The test uses the whole authorized set, not just the new types. An element of types A and B
    // stays in stock when A is authorized alone and moves once B is authorized too.
    Append(m_PathElementsToCreate, ExtractAuthorizedPathElements(m_PathElementsStock, m_AuthorizedTypes));
}

void Level::RejectType(PathElementType type)
{
    RejectTypes({type});
}

void Level::RejectTypes(const std::vector<PathElementType>& types)
{
    EnsureInit();
    // The authorized set has to shrink first, because the extraction below works from its inverse.
    // One rejected type is enough to send an element back to stock, even if its other types remain
    // authorized.
    std::erase_if(m_AuthorizedTypes, [&](PathElementType type) { return Contains(types, type); });
    Append(m_PathElementsStock,
           ExtractForbiddenPathElements(m_PathElementsToCreate, InverseTypes(m_AuthorizedTypes)));
}

std::vector<PathElementType> Level::GetABtestForbiddenTypes() const
{
    const std::string cohort = sdk::Corvex::GetPlayerCohortName();
    std::vector<PathElementType> forbidden;
    // Each type is open only to its own cohorts. A player in TurningLog_Concept1 loses only
    // STARTING_PLATFORM, while one whose cohort is none of these three names loses both types.
    if (cohort != "StartingPlatform")
        forbidden.push_back(PathElementType::STARTING_PLATFORM);
    if (cohort != "TurningLog_Concept1" && cohort != "TurningLog_Concept2")
        forbidden.push_back(PathElementType::TURNING_LOG);
    return forbidden;
}

std::vector<PathElementType> Level::InverseTypes(const std::vector<PathElementType>& types)
{
    std::vector<PathElementType> inverse;
    // An empty list gives back all the types, which is how a fully rejected set forbids every
    // typed element.
    for (PathElementType type : AllPathElementTypeValues())
        if (!Contains(types, type))
            inverse.push_back(type);
    return inverse;
}

std::vector<engine::TemplateRef>
Level::ExtractForbiddenPathElements(std::vector<engine::TemplateRef>& elements,
                                    const std::vector<PathElementType>& types)
{
    return ExtractFromLast(elements,
                           [&](const engine::TemplateRef& element) { return HasAnyOf(element, types); });
}

std::vector<engine::TemplateRef>
Level::ExtractAuthorizedPathElements(std::vector<engine::TemplateRef>& elements,
                                     const std::vector<PathElementType>& authorizedTypes)
{
    return ExtractFromLast(elements, [&](const engine::TemplateRef& element)
                           { return HasOnlyTypesIn(element, authorizedTypes); });
}

void Level::PrintTypes(const std::vector<PathElementType>& types)
{
    engine::Log::Info("{}", PathElementTypeList(types));
}

} // namespace course
