/*
 * Turns breaks into points and keeps the current and the best score. Awake subscribes ScoreBreak
 * to the break event; an accepted break passes through AddToCurrentScore to SetCurrentScore, which
 * alone writes the score and raises its events, and then gets a floating text. The best score is a
 * separate value cached over the preferences, and nothing here compares it with the current score.
 */
#include "run/score/ScoreManager.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Preferences.h"
#include "run/breaking/Breaker.h"
#include "run/chisel/ChiselScript.h"
#include "run/score/ITextDisplayable.h"
#include "run/score/TextDisplayManager.h"
#include "run/score/TextPlaceHolder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace run
{

ENGINE_REGISTER_TYPE(ScoreManager, "run.ScoreManager") {}

namespace
{

constexpr int kPointsPerLevelPerBreak = 100;
constexpr float kBreakTextFontSize = 10;

// The events are static and outlive a manager, so handlers left by one test would still be called
// in the next.
void ResetForTests()
{
    ScoreManager::OnBestScoreChanged.Clear();
    ScoreManager::OnScoreChanged.Clear();
    ScoreManager::OnScoreAdded.Clear();
}

bool IsInvincibleChisel(const Breaker& breaker)
{
    const auto* chisel = dynamic_cast<const ChiselScript*>(&breaker);
    return chisel && chisel->InvincibilityON();
}

// Where a break's text appears: the placeholder of a breakable that offers one, else the breakable itself.
engine::Vector3 TextPosition(engine::Component& breakable)
{
    // A cast across to the interface; it gives null for a breakable that does not implement it.
    if (auto* displayable = dynamic_cast<ITextDisplayable*>(&breakable))
        if (const TextPlaceHolder* placeHolder = displayable->GetTextPlaceHolder())
            return placeHolder->GetTransform().GetPosition();
    return breakable.GetTransform().GetPosition();
}

} // namespace

ENGINE_REGISTER_TEST_RESET(AboveEngine, ScoreManager, &ResetForTests);

void ScoreManager::SetCurrentScore(int value)
{
    // The gain needs the old score, so it is raised before the assignment: going from 300 to 500
    // reports 200, going back reports nothing. Handlers of OnScoreAdded still read the old value
    // from CurrentScore.
    if (value > 0 && value > m_Score)
        OnScoreAdded.Raise(value - m_Score);
    m_Score = std::max(value, 0);
    OnScoreChanged.Raise(m_Score);
}

void ScoreManager::AddToCurrentScore(int points)
{
    // Added in 64 bits because an int sum could overflow. At 2147483600 plus 100 the clamp gives
    // 2147483647; a negative sum passes through and is stored as 0.
    const std::int64_t sum = static_cast<std::int64_t>(m_Score) + points;
    SetCurrentScore(static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

int ScoreManager::BestScore()
{
    // -1 means not read yet. While no key is stored it stays -1, so the next call looks again.
    if (m_BestScore < 0 && engine::Preferences::HasKey(c_BestScoreKey))
        m_BestScore = engine::Preferences::GetInt(c_BestScoreKey);
    return std::max(m_BestScore, 0);
}

void ScoreManager::SetBestScore(int value)
{
    // The value replaces the best score even when it is lower. The cache is set before the event,
    // so a handler that calls BestScore gets the new value.
    m_BestScore = std::max(value, 0);
    OnBestScoreChanged.Raise(m_BestScore);
    engine::Preferences::SetInt(c_BestScoreKey, m_BestScore);
}

void ScoreManager::ScoreBreak(Breaker& breaker, engine::Component& breakable)
{
    if (IsInvincibleChisel(breaker))
        return;
    const engine::Vector3 position = TextPosition(breakable);
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    if (!levels)
    {
        WarnMissingManager("level manager", "no points and no text");
        return;
    }
    // Level index 3 gives 300 points for each break.
    const int points = levels->CurrentLevelIndex() * kPointsPerLevelPerBreak;
    AddToCurrentScore(points);
    // The points are already added here, so they count even when no text can be shown.
    TextDisplayManager* texts = TextDisplayManager::Instance();
    if (!texts)
    {
        WarnMissingManager("text display manager", "their points without a text");
        return;
    }
    texts->Display(std::to_string(points), position, kBreakTextFontSize);
}

void ScoreManager::WarnMissingManager(std::string_view missing, std::string_view scored)
{
    // One flag serves both managers: after a warning about either, no other is logged.
    if (m_MissingManagerLogged)
        return;
    m_MissingManagerLogged = true;
    engine::Log::Warning("ScoreManager::ScoreBreak: no {} in the scene; breaks score {}", missing, scored);
}

void ScoreManager::Awake()
{
    // The handler captures this, so the token is kept for the unsubscription in OnDestroySpecific.
    m_BreakToken = Breaker::OnBreak.Subscribe(this, [this](Breaker& breaker, engine::Component& breakable)
                                              { ScoreBreak(breaker, breakable); });
}

void ScoreManager::OnDestroySpecific()
{
    Breaker::OnBreak.Unsubscribe(m_BreakToken);
}

} // namespace run
