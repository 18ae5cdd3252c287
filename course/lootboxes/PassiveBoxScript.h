#pragma once

#include "course/lootboxes/BoxScript.h"

#include "engine/core/DataEvent.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>

namespace engine
{
class GameObject;
class Material;
class TextMesh;
} // namespace engine

namespace course
{

// The flat passive box: when it opens it fires its confetti, plays its sound and, unless it is deadly, wins
// the level 2 s later; what else it does is bound in its template (ActionOpenable, ActionUnopenable). It pays
// no coins and raises no OnLootBoxOpened. It cannot be hidden or shown.
class PassiveBoxScript : public BoxScript
{
    ENGINE_TYPE(PassiveBoxScript, BoxScript)
public:
    static constexpr const char* kVisibilityError = "Can't Set PassiveBox invisible/visible for now";
    static constexpr const char* kScrapeAgainPlacement = "PassiveBox_ScrapeAgain_ABTest";

    engine::Handle<engine::GameObject> Frame;        // may be empty
    engine::Handle<engine::GameObject> CenterHolder; // kept at the middle of the box; may be empty
    engine::Handle<engine::TextMesh> BoxText;        // may be empty
    std::shared_ptr<engine::Material> BoxMaterial;
    engine::Color BoxColor = {1, 1, 1, 1};
    std::string Text;
    engine::Color TextColor = {1, 1, 1, 1};
    engine::DataEvent ActionOpenable; // a deadly box's template binds SkullBox.KillChisel here
    engine::DataEvent ActionUnopenable;

    void SetDepth(float newDepth) override;
    void PlayOpenable() override;
    void PlayUnopenable() override;
    void SetVisible(float smoothTime, float delay) override;
    void SetInvisible() override;

    void ResizeBox();
    void UpdateColor();
    void UpdateText();
    void LaunchFirework(float delay);
    void ScrapeAgainABtest();

protected:
    void Start() override;
};

} // namespace course
