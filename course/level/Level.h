#pragma once

#include "course/level/PremadeLevel.h"
#include "course/path/PathElementType.h"
#include "engine/core/TemplateRef.h"

#include <memory>
#include <vector>

namespace course
{

class Level;
class LevelMode;

// A uniform index in [0, count) that is not `lastIndex` when there is a choice (two entries or more and a
// last index of 0 or more): one draw over one index fewer, stepping over the last one. count > 0.
int DrawIndexWithoutRepeat(int count, int lastIndex);

// The content source of one path: hands out path-element templates in the order the path asks for them. First
// the forced queue (the forced first element, then the premade level's forced order), then random draws from
// the pool that never repeat the same pool entry twice in a row, then, once the pool is empty, the elements
// of an infinite continuation obtained from the level manager (LevelManagerScript::GetLevel(-1)). Which
// elements are in the pool is filtered by path-element type: cohort-forbidden types are dropped at
// initialisation, and types can be authorised and rejected later (the incremental level unlocks them with the
// obstacle-unlock upgrade).
//
// Created by the level manager, which defines its content at once; it initialises lazily at the first
// request. The level owns its lists; the templates and data assets are shared and read-only. Main thread
// only.
class Level
{
public:
    virtual ~Level() = default;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // The level's goal rule; set by the level manager; may be null.
    std::shared_ptr<LevelMode> Mode;
    // Handed out first when set before the level initialises; empty for none. Set by the level manager.
    engine::TemplateRef ForceFirstPathElement;

    // Chooses the content (the premade level) and marks it defined; returns the level itself.
    virtual Level& DefineLevelContent() = 0;

    // The next element for the path. Empty when the content has run out: the pool is empty and no
    // continuation with elements of its own can be had (no level manager, or its level has no elements
    // either; logged once).
    engine::TemplateRef GetPathElement();
    // The premade level's own finish line when it is a specific premade level that has one; otherwise the
    // level manager's finish line of the current zone. Empty (logged) without a level manager.
    engine::TemplateRef GetFinishLine();

    // Fills the lists from the content (see the class comment). Runs once: every other operation runs it
    // first when it has not run, and a second call does nothing.
    void Init();
    // The stock joins the pool and every type is authorised.
    void AuthorizeAllTypes();
    // The pool joins the stock and no type is authorised.
    void RejectAllTypes();
    // Adds each type not yet authorised; then every stock element all of whose types are authorised moves to
    // the pool.
    void AuThorizeType(PathElementType type);
    void AuthorizeTypes(const std::vector<PathElementType>& types);
    // The types stop being authorised; then every pool element that has a type no longer authorised moves to
    // the stock.
    void RejectType(PathElementType type);
    void RejectTypes(const std::vector<PathElementType>& types);
    // The cohort-forbidden types: STARTING_PLATFORM outside the cohort "StartingPlatform", TURNING_LOG
    // outside the cohorts "TurningLog_Concept1" and "TurningLog_Concept2".
    std::vector<PathElementType> GetABtestForbiddenTypes() const;

    // Every type not in `types`, in value order.
    static std::vector<PathElementType> InverseTypes(const std::vector<PathElementType>& types);
    // Removes from `elements`, walking from the last to the first, every element that has one of `types`, and
    // returns them in that (reverse) order.
    static std::vector<engine::TemplateRef>
    ExtractForbiddenPathElements(std::vector<engine::TemplateRef>& elements,
                                 const std::vector<PathElementType>& types);
    // The same for the elements none of whose types lies outside `authorizedTypes` (untyped elements
    // included).
    static std::vector<engine::TemplateRef>
    ExtractAuthorizedPathElements(std::vector<engine::TemplateRef>& elements,
                                  const std::vector<PathElementType>& authorizedTypes);
    // Logs the type names, each followed by " / " (a development aid).
    static void PrintTypes(const std::vector<PathElementType>& types);

    bool IsLevelContentInit() const { return m_IsLevelContentInit; }
    // The content; null when none was found.
    const std::shared_ptr<const PremadeLevel>& GetPremadeLevel() const { return m_PremadeLevel; }
    // The forced queue, handed out front first.
    const std::vector<engine::TemplateRef>& PathElementsToCreateFirst() const
    {
        return m_PathElementsToCreateFirst;
    }
    // The random pool (authorised elements); handing out never removes entries.
    const std::vector<engine::TemplateRef>& PathElementsToCreate() const { return m_PathElementsToCreate; }
    // Elements set aside (not authorised).
    const std::vector<engine::TemplateRef>& PathElementsStock() const { return m_PathElementsStock; }
    const std::vector<PathElementType>& AuthorizedTypes() const { return m_AuthorizedTypes; }
    const std::vector<PathElementType>& AllPathElementTypes() const { return m_AllPathElementTypes; }
    // The continuation, once one was needed; lives as long as this level. May be null.
    const std::shared_ptr<Level>& InfiniteLevel() const { return m_InfiniteLevel; }
    bool IsInit() const { return m_IsInit; }
    // Cohort-forbidden types are not removed.
    bool DebugMode() const { return m_DebugMode; }
    // The pool index handed out last; -1 before the first draw.
    int LastIDCalled() const { return m_LastIDCalled; }

protected:
    Level() = default;

    void SetPremadeLevel(std::shared_ptr<const PremadeLevel> premadeLevel)
    {
        m_PremadeLevel = std::move(premadeLevel);
    }
    void MarkLevelContentInit() { m_IsLevelContentInit = true; }
    void SetDebugMode(bool debugMode) { m_DebugMode = debugMode; }

private:
    void EnsureInit();
    engine::TemplateRef TakeForcedElement();
    engine::TemplateRef DrawFromPool();
    // The continuation to hand out from once the pool is empty, obtained on first need; null when there is
    // none.
    Level* Continuation();
    void EndContent(const char* reason);

    bool m_IsLevelContentInit = false;
    std::shared_ptr<const PremadeLevel> m_PremadeLevel;
    std::vector<engine::TemplateRef> m_PathElementsToCreateFirst;
    std::vector<engine::TemplateRef> m_PathElementsToCreate;
    std::vector<engine::TemplateRef> m_PathElementsStock;
    std::vector<PathElementType> m_AuthorizedTypes;
    std::vector<PathElementType> m_AllPathElementTypes;
    std::shared_ptr<Level> m_InfiniteLevel;
    bool m_IsInit = false;
    bool m_DebugMode = false;
    int m_LastIDCalled = -1;
    bool m_ContentEnded = false; // no continuation can be had: asked once, never again
};

} // namespace course
