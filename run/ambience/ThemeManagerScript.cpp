/*
 * Picks one entry of ColorThemes and pushes its colours to the camera and two shared materials.
 * The selecting methods write only ThemeID and CurrentTheme; Update sees that CurrentTheme differs
 * from PreviousCurrentTheme and calls RefreshTheme once per change. Init has to run before the
 * first theme is applied, or the colours kept for the restore on destruction would be a theme's
 * own.
 */
#include "run/ambience/ThemeManagerScript.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/WallClock.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "foundation/kit/MyLib.h"

#include <cstdint>

namespace run
{

ENGINE_REGISTER_TYPE(ThemeManagerScript, "run.ThemeManagerScript")
{
    type.Field("SawMaterial", &ThemeManagerScript::SawMaterial)
        .Field("BrickMaterial", &ThemeManagerScript::BrickMaterial)
        .Field("ColorThemes", &ThemeManagerScript::ColorThemes)
        .Field("SmoothTime", &ThemeManagerScript::SmoothTime)
        .Field("Delay", &ThemeManagerScript::Delay)
        .Field("CurrentTheme", &ThemeManagerScript::CurrentTheme)
        .Field("PreviousCurrentTheme", &ThemeManagerScript::PreviousCurrentTheme)
        .Field("ThemeID", &ThemeManagerScript::ThemeID)
        .Field("InitSawColor", &ThemeManagerScript::InitSawColor)
        .Field("InitBrickColor", &ThemeManagerScript::InitBrickColor);
}

void ThemeManagerScript::Init()
{
    if (SawMaterial)
        InitSawColor = SawMaterial->GetColor();
    if (BrickMaterial)
        InitBrickColor = BrickMaterial->GetColor(kBrickLineProperty);
    // Until this is set, the Init colours are only field values, and restoring them would
    // overwrite the shared materials with colours they never had.
    m_ColorsRemembered = true;
}

void ThemeManagerScript::ChangeTheme()
{
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    if (ColorThemes.empty() || !levels)
        return;
    // Level index 4 seeds with 7 on each visit, so the draw below repeats for that level as long
    // as the number of themes stays the same.
    engine::Random::InitState(static_cast<std::uint32_t>(levels->CurrentLevelIndex() + kLevelSeedOffset));
    ThemeID = engine::Random::Range(0, ThemeCount());
    CurrentTheme = ColorThemes[ThemeID];
    // The generator is shared: without this reseed, random draws made after the theme's would also
    // repeat for each level.
    engine::Random::InitState(static_cast<std::uint32_t>(engine::WallClock::Now().Millisecond()));
}

void ThemeManagerScript::NextTheme()
{
    if (ColorThemes.empty())
        return;
    // The index moves first and is pulled back at the end: with 3 themes, 2 becomes 3, then 2
    // again, and CurrentTheme is not touched.
    ++ThemeID;
    if (ThemeID < ThemeCount())
        CurrentTheme = ColorThemes[ThemeID];
    else
        ThemeID = ThemeCount() - 1;
}

void ThemeManagerScript::PreviousTheme()
{
    if (ColorThemes.empty())
        return;
    --ThemeID;
    if (ThemeID < 0)
        ThemeID = 0;
    else
        CurrentTheme = ColorThemes[ThemeID];
}

ColorTheme* ThemeManagerScript::NextThemeToUnlock() const
{
    if (ColorThemes.empty())
        return nullptr;
    const int count = ThemeCount();
    // The remainder of a negative number is negative in C++, hence the added count: with 3 themes,
    // -1 gives -1, then 2, and 3 wraps to 0.
    return ColorThemes[((ThemeID % count) + count) % count].Get();
}

void ThemeManagerScript::RefreshTheme()
{
    const ColorTheme* theme = CurrentTheme.Get();
    if (!theme)
        return;
    if (engine::Camera* camera = engine::Camera::Main())
        foundation::MyLib::ChangeColor(*camera, theme->Background, SmoothTime, Delay, true);
    SetMaterialColors(theme->Obstacle, theme->Brick);
}

void ThemeManagerScript::Update()
{
    if (CurrentTheme == PreviousCurrentTheme)
        return;
    // Stored before applying, so a theme that resolves to null is tried once and not again every
    // frame.
    PreviousCurrentTheme = CurrentTheme;
    RefreshTheme();
}

void ThemeManagerScript::OnDestroySpecific()
{
    if (m_ColorsRemembered)
        SetMaterialColors(InitSawColor, InitBrickColor);
}

void ThemeManagerScript::SetMaterialColors(const engine::Color& saw, const engine::Color& brick)
{
    if (SawMaterial)
        SawMaterial->SetColor(saw);
    if (BrickMaterial)
        BrickMaterial->SetColor(kBrickLineProperty, brick);
}

} // namespace run
