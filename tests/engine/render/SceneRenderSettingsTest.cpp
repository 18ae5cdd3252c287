/*
 * Loads a scene from memory, runs frames and checks that the settings component in it has written
 * its fog and ambient light to the static RenderSettings.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class SceneRenderSettingsTest : public testing::RuntimeFixture
{
protected:
    void TearDown() override
    {
        AssetSource::InstallMemory({});
        // RenderSettings is static and outlives the scene, so without the reset this fog would
        // carry over into later tests.
        RenderSettings::ResetForTests();
        testing::RuntimeFixture::TearDown();
    }
};

TEST_F(SceneRenderSettingsTest, ALoadedSceneSetsItsFogAndAmbientLight)
{
    AssetSource::InstallMemory({{"scenes/foggy.json", R"({"kind": "scene", "name": "Foggy", "objects": [
        {"name": "Settings", "components": [{"type": "engine.SceneRenderSettings", "fields": {"fog": true,
            "fogColor": "#336699", "fogStart": 40, "fogEnd": 120, "ambientLight": [0.3, 0.3, 0.3, 1]}}]}]})"}});

    ASSERT_TRUE(Templates::LoadScene("scenes/foggy.json", Runtime::ActiveScene()));
    // The settings are read back only after frames have run, not straight after the load.
    RunFrames();

    EXPECT_TRUE(RenderSettings::GetFog());
    Color blue;
    // Parsing the same string gives the exact floats to compare with: 0x33 is 51, and 51 / 255 =
    // 0.2.
    ASSERT_TRUE(TryParseHtmlString("#336699", blue));
    EXPECT_EQ(RenderSettings::GetFogColor(), blue);
    EXPECT_FLOAT_EQ(RenderSettings::GetFogStartDistance(), 40);
    EXPECT_FLOAT_EQ(RenderSettings::GetFogEndDistance(), 120);
    EXPECT_EQ(RenderSettings::GetAmbientLight(), Color(0.3f, 0.3f, 0.3f, 1));
}

} // namespace
} // namespace engine
