#include "engine/platform/Clipboard.h"

#include "tests/engine/platform/PlatformFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine
{
namespace
{
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAllForTests(); }
    void TearDown() override { ResetAllForTests(); }
};

TEST_F(ClipboardTest, WithoutAWindowTheTextIsHeldInMemory)
{
    ASSERT_FALSE(Clipboard::UsesDesktop());
    EXPECT_FALSE(Clipboard::HasText());
    Clipboard::SetText("debug info: ünïcode ✓");
    EXPECT_TRUE(Clipboard::HasText());
    EXPECT_EQ(Clipboard::GetText(), "debug info: ünïcode ✓");
    Clipboard::SetText("");
    EXPECT_FALSE(Clipboard::HasText());
}

// SDL's dummy video driver stands in for a desktop: its clipboard is SDL's own, so what we copy must be what
// SDL holds, and what another program copies (SDL_SetClipboardText) must be what we read.
TEST_F(ClipboardTest, OnceVideoRunsTheDesktopClipboardIsUsed)
{
    testing::ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(Clipboard::UsesDesktop());
    Clipboard::SetText("copied by the game");
    char* held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "copied by the game");
    SDL_free(held);
    SDL_SetClipboardText("copied elsewhere");
    EXPECT_EQ(Clipboard::GetText(), "copied elsewhere");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(Clipboard::GetText(), "copied by the game"); // the memory copy is still there
}

} // namespace
} // namespace engine
