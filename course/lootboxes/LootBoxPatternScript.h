#pragma once

#include "course/lootboxes/LootBoxType.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <vector>

namespace course
{

class IBox;

// The root of a pattern template: its boxes are its direct children, chained end to start along its forward
// axis. Opening one box locks the others unless the pattern is multi-box openable.
class LootBoxPatternScript : public engine::Component
{
    ENGINE_TYPE(LootBoxPatternScript, engine::Component)
public:
    LootBoxPatternType PatternType = LootBoxPatternType::ONE_RAW;
    engine::TemplateRef FlagRef;

    bool MultiBoxOpenable() const { return m_MultiBoxOpenable; }
    void SetMultiBoxOpenable(bool value) { m_MultiBoxOpenable = value; }
    // The boxes of the direct children, in child order, collected at creation; those destroyed since are
    // left out. Valid until the next call.
    const std::vector<IBox*>& Boxes() const;

    // The first box whose far end (local z + depth) lies beyond `lenght`; the last box when none does;
    // nullptr without boxes.
    IBox* GetBoxAtLenght(float lenght) const;
    float GetLenght() const;
    float GetWidth() const;
    void LockAllBoxes();
    void UnLockAllBoxes();
    void ResizeJackpot(float scale);
    void OrganizeLootBoxes();
    void AddFlags();
    void SetVisible(float delay);
    void SetInvisible();

protected:
    void Awake() override;
    void Start() override;

private:
    bool m_MultiBoxOpenable = false;
    std::vector<engine::Handle<IBox>> m_BoxHandles;
    mutable std::vector<IBox*> m_Boxes; // the live ones of m_BoxHandles, refreshed by Boxes()
};

} // namespace course
