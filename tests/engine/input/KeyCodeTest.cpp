/*
 * Checks the table that links key codes to script names in both directions. Looking up a name
 * accepts several spellings for one key, while asking for a key's name gives a single one.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine
{
namespace
{

TEST(KeyCodeTest, EveryKeyHasAUniqueNameThatReadsBack)
{
    std::set<std::string_view> names;
    // A key added to the enum without a name, or with one already taken, fails here.
    for (int i = 1; i < kKeyCodeCount; ++i)
    {
        const KeyCode key = static_cast<KeyCode>(i);
        const std::string_view name = KeyCodeName(key);
        EXPECT_FALSE(name.empty()) << i;
        // Insertion reports false for a duplicate.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
}

TEST(KeyCodeTest, NamesUsedByScripts)
{
    // Letter case does not matter.
    EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("SPACE"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("a"), KeyCode::A);
    EXPECT_EQ(KeyCodeFromName("Z"), KeyCode::Z);
    EXPECT_EQ(KeyCodeFromName("0"), KeyCode::Alpha0);
    EXPECT_EQ(KeyCodeFromName("9"), KeyCode::Alpha9);
    EXPECT_EQ(KeyCodeFromName("f1"), KeyCode::F1);
    EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
    EXPECT_EQ(KeyCodeFromName("left"), KeyCode::LeftArrow);
    EXPECT_EQ(KeyCodeFromName("up"), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromName("right-ctrl"), KeyCode::RightControl);
    EXPECT_EQ(KeyCodeFromName("left-alt"), KeyCode::LeftAlt);
    EXPECT_EQ(KeyCodeFromName("enter"), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromName("esc"), KeyCode::Escape);
    // "enter" is accepted when reading, but the key's own name is "return".
    EXPECT_EQ(KeyCodeName(KeyCode::Return), "return");
}

TEST(KeyCodeTest, UnknownNamesGiveNone)
{
    // Modifiers need their side, and neither spaces nor partial matches are forgiven.
    for (const char* name : {"", "spcae", "f13", "shift", "ctrl", "aa", " space"})
        EXPECT_EQ(KeyCodeFromName(name), KeyCode::None) << '"' << name << '"';
    EXPECT_EQ(KeyCodeName(KeyCode::None), "");
    EXPECT_EQ(KeyCodeName(KeyCode::Count), "");
}

} // namespace
} // namespace engine
