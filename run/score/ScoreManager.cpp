#include "run/score/ScoreManager.h"

#include "engine/core/TypeInfo.h"

namespace run
{

ENGINE_REGISTER_TYPE(ScoreManager, "run.ScoreManager") {}

void ScoreManager::SetCurrentScore(int value)
{
    m_Score = value;
}

int ScoreManager::BestScore()
{
    return m_BestScore < 0 ? 0 : m_BestScore;
}

void ScoreManager::SetBestScore(int value)
{
    m_BestScore = value;
}

void ScoreManager::ScoreBreak(Breaker&, engine::Component&) {}

void ScoreManager::Awake() {}

void ScoreManager::OnDestroySpecific() {}

} // namespace run
