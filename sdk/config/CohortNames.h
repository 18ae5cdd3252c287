#pragma once

#include <string_view>

namespace sdk
{

// The A/B cohort names the game compares with Corvex::GetPlayerCohortName(), exactly and case-sensitively.
// "Default" (no cohort) matches none of them. Each one switches the feature named in its comment.
namespace CohortNames
{
inline constexpr std::string_view kNoInterstitialOnFirstLevel =
    "NoInterstitialOnFirstLevel";                               // no ad on levels 1-3
inline constexpr std::string_view kRotateLight = "RotateLight"; // a light's alternative orientation
inline constexpr std::string_view kContreControlV1_1 = "ContreControlV1_1"; // the swipe tutorial hint
inline constexpr std::string_view kContreControlV1_2 = "ContreControlV1_2"; // no stronger roll effect
inline constexpr std::string_view kContreControlV1_8 = "ContreControlV1_8"; // no improved digging particles
inline constexpr std::string_view kNoDeathCondition = "NoDeathCondition";   // an invincible chisel
inline constexpr std::string_view kSlowMotion = "SlowMotion"; // slow motion on rolls after the finish
inline constexpr std::string_view kRemoveFrustrationFeatures =
    "RemoveFrustrationFeatures";                                             // forgiving digging
inline constexpr std::string_view kBoxingGlove = "BoxingGlove";              // fever gives the boxing glove
inline constexpr std::string_view kMergeSpiral = "MergeSpiral";              // thrown rolls merge
inline constexpr std::string_view kSecondIncremental = "SECOND_Incremental"; // levels from unlocked elements
inline constexpr std::string_view kFirstIncremental = "FIRST_Incremental";   // roll size and throw upgrades
inline constexpr std::string_view kStartingPlatform = "StartingPlatform";    // starting platforms may appear
inline constexpr std::string_view kTurningLogConcept1 = "TurningLog_Concept1"; // turning logs may appear
inline constexpr std::string_view kTurningLogConcept2 = "TurningLog_Concept2"; // and use their second concept
inline constexpr std::string_view kBossLevel = "BossLevel";                    // every fifth level has a boss
inline constexpr std::string_view kOneRawLootBox = "1RawLootBox_WoodHoop_Pinata"; // one large loot-box row
inline constexpr std::string_view kScrapeAgain = "ScrapeAgain";                   // the scrape-again offer
inline constexpr std::string_view kMagnetWrecks = "MagnetWrecks";                 // the magnet pulls debris
inline constexpr std::string_view kBonusPlate = "BonusPlate";                 // bonus plates stay in levels
inline constexpr std::string_view kBackgroundProgress = "BackgroundProgress"; // the background shows progress
inline constexpr std::string_view kHandCharacter = "HandCharacter";           // the hand skin
inline constexpr std::string_view kStackColorCharacter = "StackColorCharacter"; // the woodman character
inline constexpr std::string_view kThreeLives = "3lives";                       // the mega revive
inline constexpr std::string_view kInGameRVUnlockSkin =
    "InGameRVUnlockSkin"; // the in-game skin-unlock mission
} // namespace CohortNames

// Whether the player's cohort is `name`.
bool IsPlayerCohort(std::string_view name);

} // namespace sdk
