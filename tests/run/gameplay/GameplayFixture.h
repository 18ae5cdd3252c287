#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "run/gameplay/GameplayManager.h"
#include "run/gameplay/GameplayType.h"

#include <algorithm>
#include <vector>

namespace run::testing
{

// The gameplay manager of a test scene, with a record of the modes it went through: at the end of each frame,
// its mode when it differs from the one recorded before (DEFAULT at first, not recorded). Attach it again
// after each runtime reset.
class GameplayRecorder
{
public:
    GameplayManager& Attach()
    {
        m_Seen.clear();
        m_Last = GameplayType::DEFAULT;
        engine::Runtime::AddHook(engine::FramePhase::EndOfFrame, [this] { Poll(); });
        return *engine::GameObject::Create("GameplayManager").AddComponent<GameplayManager>();
    }

    const std::vector<GameplayType>& Seen() const { return m_Seen; }
    int Count(GameplayType gameplay) const { return static_cast<int>(std::ranges::count(m_Seen, gameplay)); }

private:
    void Poll()
    {
        const GameplayType current = GameplayManager::Current();
        if (current != m_Last)
            m_Seen.push_back(current);
        m_Last = current;
    }

    std::vector<GameplayType> m_Seen;
    GameplayType m_Last = GameplayType::DEFAULT;
};

} // namespace run::testing
