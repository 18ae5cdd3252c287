#pragma once

#include "foundation/kit/SingletonMB.h"
#include "run/ambience/ColorTheme.h"

#include "engine/core/Handle.h"
#include "engine/math/Color.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine
{
class Material;
}

namespace run
{

// Gives each level a colour theme: the main camera's background (and the fog with it) eased to the theme's
// background, the shared saw material's main colour and the shared brick material's "_ColorLine" set at once.
// The theme is drawn from the level index at each return to the main menu and applied on the next frame; the
// two shared materials get back the colours they had at Init when the manager is destroyed.
class ThemeManagerScript : public foundation::SingletonMB<ThemeManagerScript>
{
    ENGINE_TYPE(ThemeManagerScript, engine::Component)
public:
    static constexpr int kLevelSeedOffset = 3; // the theme's draw is seeded with the level index plus this
    static constexpr std::string_view kBrickLineProperty = "_ColorLine";

    std::shared_ptr<engine::Material> SawMaterial;   // shared by the saws; may be null
    std::shared_ptr<engine::Material> BrickMaterial; // shared by bricks and walls; may be null
    std::vector<engine::Handle<ColorTheme>> ColorThemes;
    float SmoothTime = 1; // seconds of the background's change
    float Delay = 0;      // seconds before the background's change
    engine::Handle<ColorTheme> CurrentTheme;
    engine::Handle<ColorTheme> PreviousCurrentTheme; // the theme last applied
    int ThemeID = 0;                                 // index of CurrentTheme in ColorThemes
    engine::Color InitSawColor;
    engine::Color InitBrickColor;

    // Remembers the shared materials' colours (the run controller's start-up).
    void Init();
    // Draws the current level's theme: the shared generator is seeded with the level index + 3, so a level
    // always gets the same theme, then reseeded from the wall clock's milliseconds. Nothing with no themes or
    // no level manager.
    void ChangeTheme();
    // The next theme of the list; on the last one nothing changes.
    void NextTheme();
    // The previous theme of the list; on the first one nothing changes.
    void PreviousTheme();
    // The theme at ThemeID modulo the number of themes; nullptr with no themes.
    ColorTheme* NextThemeToUnlock() const;
    // Applies CurrentTheme: the camera's background and the fog eased after Delay over SmoothTime, the
    // materials at once. Nothing when the theme is gone.
    void RefreshTheme();

protected:
    void Update() override;
    void OnDestroySpecific() override;

private:
    int ThemeCount() const { return static_cast<int>(ColorThemes.size()); }
    void SetMaterialColors(const engine::Color& saw, const engine::Color& brick);

    bool m_ColorsRemembered = false; // Init has read the materials: the destroy may restore them
};

} // namespace run
