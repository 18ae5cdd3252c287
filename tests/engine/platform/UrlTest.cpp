/*
 * Checks which addresses Url::Open passes on and which it refuses. The fixture swaps the opener
 * for a lambda that records each address and returns a settable result, so a test can compare what
 * Open returned with what reached the opener. Refusals are also checked through the captured log.
 */
#include "engine/platform/Url.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{
// Records what would have been opened; no browser is ever started by these tests.
class UrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this, so it must not outlive the fixture; TearDown replaces it with
        // an empty function before the fixture goes away.
        Url::SetOpener(
            [this](const std::string& url)
            {
                m_Opened.push_back(url);
                return m_OpenerSucceeds;
            });
    }
    void TearDown() override { Url::SetOpener({}); }

    std::vector<std::string> m_Opened;
    bool m_OpenerSucceeds = true;
};

TEST_F(UrlTest, HttpAndHttpsAddressesAreHandedOverUnchanged)
{
    const std::vector<std::string> allowed = {
        "https://example.org",
        "http://example.org/privacy?lang=en#top",
        "HTTPS://Example.org/a%20b",
        "https://user@host:8443/path",
    };
    for (const std::string& url : allowed)
    {
        // A new capture for each address keeps one address's messages out of the next one's check.
        LogCapture capture;
        EXPECT_TRUE(Url::Open(url)) << url;
        EXPECT_TRUE(capture.Messages().empty()) << url;
    }
    EXPECT_EQ(m_Opened, allowed);
}

TEST_F(UrlTest, EverythingElseIsRefusedWithOneErrorAndNeverReachesTheDesktop)
{
    // The entries cover other schemes, a missing host, a malformed separator, a leading dash, and
    // then a space, a newline, 0x7f and a non-ASCII letter inside otherwise valid addresses.
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.org",
        "ftp://example.org",
        "https://",
        "https:///path-without-host",
        "https//example.org",
        "example.org",
        "-https://example.org",
        "https://example.org/a b",
        "https://example.org/\n--version",
        "https://example.org/\x7f",
        "https://exämple.org",
    };
    for (const char* url : refused)
    {
        LogCapture capture;
        EXPECT_FALSE(Url::Open(url)) << url;
        EXPECT_EQ(capture.Count(LogLevel::Error, "Url::Open: refused"), 1) << url;
    }
    EXPECT_TRUE(m_Opened.empty());
}

TEST_F(UrlTest, ShellCharactersAreHarmlessBecauseNoShellSeesTheAddress)
{
    EXPECT_TRUE(Url::Open("https://example.org/$(reboot);ls|x"));
    EXPECT_EQ(m_Opened, std::vector<std::string>{"https://example.org/$(reboot);ls|x"});
}

TEST_F(UrlTest, AnOpenerThatFailsMakesOpenFail)
{
    m_OpenerSucceeds = false;
    EXPECT_FALSE(Url::Open("https://example.org"));
    // The address was recorded, so the false came from the opener and not from a refusal.
    EXPECT_EQ(m_Opened.size(), 1u);
}

} // namespace
} // namespace engine
