/*
 * Each poll passes a fresh World through the policy, whose intent the finger turns into pointer
 * events.
 */
#include "app/autoplay/AutoplayInput.h"

namespace app::autoplay
{

void ScriptedPlayer::Play(const World& world, std::vector<engine::InputEvent>& events)
{
    m_Finger.Act(m_Policy.Decide(world), world, events);
}

void AutoplayInput::Poll(const engine::InputFrame&, std::vector<engine::InputEvent>& events)
{
    m_Player.Play(ReadWorld(), events);
}

} // namespace app::autoplay
