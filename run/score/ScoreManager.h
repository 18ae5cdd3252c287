#pragma once

#include "foundation/kit/SingletonMB.h"

#include "engine/core/Event.h"

#include <string_view>

namespace run
{

class Breaker;

// The run's score and the best score kept across launches. Every break announced through Breaker::OnBreak
// scores again here, with a floating text at the broken object.
class ScoreManager : public foundation::SingletonMB<ScoreManager>
{
    ENGINE_TYPE(ScoreManager, engine::Component)
public:
    static constexpr std::string_view c_BestScoreKey = "BestScore";

    static inline engine::Event<int> OnBestScoreChanged; // the new best score
    static inline engine::Event<int> OnScoreChanged;     // the new current score, after every assignment
    static inline engine::Event<int> OnScoreAdded;       // the gain of an assignment that raises the score

    int CurrentScore() const { return m_Score; }
    // Negative values store 0; a raise also reports its gain.
    void SetCurrentScore(int value);
    // CurrentScore + points, saturating at the int range instead of wrapping.
    void AddToCurrentScore(int points);
    // Read from the preferences on first use; 0 until a best score is stored.
    int BestScore();
    void SetBestScore(int value);

    // Handler of Breaker::OnBreak: level index × 100 points and their floating text, unless the breaker is an
    // invincible chisel.
    void ScoreBreak(Breaker& breaker, engine::Component& breakable);

protected:
    void Awake() override;
    void OnDestroySpecific() override;

private:
    // Logs, once per manager, that breaks score `scored` for want of the `missing` manager.
    void WarnMissingManager(std::string_view missing, std::string_view scored);

    int m_BestScore = -1;
    int m_Score = 0;
    engine::EventToken m_BreakToken;
    bool m_MissingManagerLogged = false;
};

} // namespace run
