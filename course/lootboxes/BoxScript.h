#pragma once

#include "course/lootboxes/IBox.h"
#include "course/lootboxes/LootBoxType.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <string_view>

namespace run
{
enum class GameState : int32_t;
}

namespace course
{

class LootBoxPatternScript;

// What the active and the passive box share: the stored flags and their gate (in a finish-line pattern they
// count only during FINISH), the depth along the track, the owning pattern, the pending win that a return to
// PLAY cancels, and the scrape-again offer.
class BoxScript : public engine::Component, public IBox
{
    ENGINE_TYPE(BoxScript, engine::Component)
public:
    bool IsOpenable = false;
    bool IsAnimable = false;
    bool IsJackpot = false;
    bool IsDeadly = false;
    float BoxDepth = 1; // length along the track, world units
    // The owning pattern: the pattern on the parent, taken at the first frame (a template may set it
    // earlier); empty for a box outside a pattern.
    engine::Handle<LootBoxPatternScript> Pattern;

    bool Openable() const override { return Gated(IsOpenable); }
    void SetOpenable(bool openable) override { IsOpenable = openable; }
    bool Animable() const override { return Gated(IsAnimable); }
    void SetAnimable(bool animable) override { IsAnimable = animable; }
    bool Jackpot() const override { return IsJackpot; }
    void SetJackpot(bool jackpot) override { IsJackpot = jackpot; }
    bool Deadly() const override { return IsDeadly; }
    void SetDeadly(bool deadly) override { IsDeadly = deadly; }
    float Depth() const override { return BoxDepth; }

    engine::Transform& BoxTransform() override { return GetTransform(); }
    engine::Vector3 StartPosition() const override { return {}; }
    engine::Vector3 EndPosition() const override;
    void LockBox() override;

    // True while a win is waiting to be raised.
    bool HasPendingWin() const;
    // The layout of the owning pattern; ONE_RAW without one.
    LootBoxPatternType PatternType() const;
    bool InFinishLinePattern() const { return PatternType() == LootBoxPatternType::FINISH_LINE; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Takes the pattern on the parent.
    void FindPattern();
    // The camera follows the box (smooth time 0.5 s, no transition).
    void TrackWithCamera();
    // Raises Objective::NotifyWin `seconds` later unless the game returns to PLAY first.
    void StartPendingWin(float seconds);
    // LOOTBOX_JACKPOT for a jackpot, nothing for a deadly box, LOOTBOX otherwise; volume 1, pitch 1.
    void PlayOpenSound();
    // The pattern locks every box (unless it is multi-box openable); nothing outside a pattern.
    void LockPattern();
    // A finish-line box that is not a jackpot offers the scrape-again video under `placement` in the
    // "ScrapeAgain" cohort when a rewarded video is available, and switches to SCRAPE_AGAIN.
    void OfferScrapeAgain(std::string_view placement);

private:
    bool Gated(bool stored) const;
    void OnGameStateChanged(run::GameState state);
    engine::Routine WinAfter(float seconds);

    engine::RoutineHandle m_PendingWin;
    engine::EventToken m_StateToken;
};

} // namespace course
