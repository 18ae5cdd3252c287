#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine
{

class Text;
struct AdOnScreen;

// The plain full-screen panel a windowed run shows over an interstitial or a rewarded video: what plays, a
// countdown to its end and a close button (closing a rewarded video early forfeits the reward). It follows
// Ads::OnScreen() each frame and destroys its canvas once the ad has closed.
class AdPanel : public Component
{
    ENGINE_TYPE(AdPanel, Component)
public:
    static constexpr int kSortingOrder = 30000;

    // The panel up, else a new one over the ad on screen; null when there is neither.
    static AdPanel* Open();
    static AdPanel* Current();

    // "Reward in 3 s" / "Ends in 3 s", whole seconds rounded up; "Closing" once the ad is over or closed.
    static std::string CountdownText(const AdOnScreen& ad);

    void Update() override;

private:
    void Build(const AdOnScreen& ad);

    Handle<Text> m_KindLine;
    Handle<Text> m_Countdown;
};

} // namespace engine
