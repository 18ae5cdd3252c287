#pragma once

#include "course/lootboxes/BoxScript.h"
#include "course/lootboxes/LootBoxType.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class GameObject;
class Light;
class Material;
class MeshRenderer;
class TextMesh;
} // namespace engine

namespace course
{

class ConfettiCanonScript;

// The active loot box: an open-topped box whose lid body jumps when it opens, paying its coins at once (with
// a coin burst a moment later), firing its confetti, lighting up and, on the finish line, winning the level
// 2 s later. Opening one box locks the rest of its pattern unless the pattern is multi-box openable.
class LootBoxScript : public BoxScript
{
    ENGINE_TYPE(LootBoxScript, BoxScript)
public:
    // Raised when a box opens: its kind, its pattern's layout and the coins it pays.
    static inline engine::Event<LootBoxType, LootBoxPatternType, int> OnLootBoxOpened;

    engine::Handle<engine::GameObject> Box;   // the moving body (lid and content); may be empty
    engine::Handle<engine::GameObject> Frame; // stretched to the depth; may be empty
    engine::Handle<engine::TextMesh> LootText;
    engine::Handle<engine::Light> BoxLight; // switched on when the box opens
    // Outline shown while the box is invisible; hidden at creation.
    engine::Handle<engine::MeshRenderer> InvisibleFrame;
    std::shared_ptr<engine::Material> BoxMaterial; // base of the box colour; none keeps the authored ones
    engine::Color BoxColor = {1, 0, 0, 1};
    engine::Color TextColor = {1, 1, 1, 1};
    std::string Text;
    int CoinsInside = 0;
    // The canons among the box's children, taken at the first frame.
    std::vector<engine::Handle<ConfettiCanonScript>> ConfettiCanons;

    void SetDepth(float newDepth) override;
    void PlayOpenable() override;
    void PlayUnopenable() override;
    void SetVisible(float smoothTime, float delay) override;
    void SetInvisible() override;

    // "+" and the coins inside while the end-game multipliers are in use, else `newText`.
    void SetText(const std::string& newText);
    // A copy of BoxMaterial in `newColor` on the box's mesh renderers, up to the first one on a 3D text.
    void SetBoxColor(const engine::Color& newColor);
    void LaunchConfetis(float delay);
    // A burst of `count` coins after the opening's coin delay, unless the box is gone by then.
    void CreateCoins(int count);
    void ScrapeAgainABtest();

    static constexpr const char* kScrapeAgainPlacement = "LootBox_ScrapeAgain_ABTest";

protected:
    void Awake() override;
    void Start() override;

private:
    // How the box opens: on the finish line it dips, then jumps higher and later, for the camera.
    struct Opening
    {
        float lift;
        float liftTime;
        float liftDelay;
        float confettiDelay;
        float coinDelay;
        engine::Vector3 coinCentre;
    };
    const Opening& OpeningValues() const;
    void MoveBox(const engine::Vector3& localTarget, float smoothTime, float delay);
    void PayCoins();
    engine::Routine CloseAfterOpening();
};

} // namespace course
