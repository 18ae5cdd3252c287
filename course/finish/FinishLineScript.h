#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/physics/CollisionListener.h"

#include <string>

namespace engine
{
class GameObject;
}

namespace course
{

class EndOfTheRoadScript;
class LootBoxCreatorScript;

// The line of a finish-line element, on its trigger: the chisel crossing it raises OnFinishLine and switches
// the game to FINISH, once per line; a thrown roll crossing it is lifted. The newest line is the current one
// (the path grows no further while one is); a newer one disables the older one's end of the road.
class FinishLineScript : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(FinishLineScript, engine::Component)
public:
    // Lays out this line's box pattern; empty: the line has no boxes.
    engine::Handle<LootBoxCreatorScript> LootBoxCreator;

    static inline engine::Event<> OnFinishLine;

    // The most recently created line; nullptr when none (the path clears it when it starts).
    static FinishLineScript* CurrentFinishLine() { return s_CurrentFinishLine.Get(); }
    static void ClearCurrentFinishLine() { s_CurrentFinishLine = nullptr; }

    // The component is disabled and the end of the road under it stopped; EnableFinishLine undoes it.
    void DisableFinishLine();
    void EnableFinishLine();

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;

private:
    // The end of the road on this object or under it; nullptr when the template has none.
    EndOfTheRoadScript* EndOfTheRoad() const;
    // Lays out this line's boxes: the first pattern on level 1, else the replaced line's pattern by name
    // (random when it showed none), else a random one.
    void CreatePattern(const FinishLineScript* replaced);
    // The name of the pattern on show; empty without one.
    std::string CurrentPatternName() const;
    void CrossedByChisel();
    // The roll rises past the line: a constant acceleration of -2 x gravity, added once per roll.
    static void Lift(engine::GameObject& roll);

    static inline engine::Handle<FinishLineScript> s_CurrentFinishLine;
    bool m_Crossed = false; // the chisel has crossed this line
};

} // namespace course
