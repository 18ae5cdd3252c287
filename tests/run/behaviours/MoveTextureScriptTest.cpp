/*
 * Checks a texture scroller that works on a private copy of its renderer's material. The copy
 * exists from the component's first frame on, and later MoveTexture calls shift its offset along
 * V. A second log that keeps the shared material serves as the control, showing that neither the
 * stretched tiling nor the scrolling reaches other users of it.
 */
#include "run/behaviours/MoveTextureScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

// Two logs sharing one material with a texture scale of (2, 3); one of them scrolls.
class MoveTextureScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Created before the logs, because MakeLog hands this pointer to their renderers.
        m_Shared = engine::Material::Create("Lit", "Bark");
        m_Shared->SetMainTextureScale({2, 3});
        m_Scrolling = MakeLog("scrolling");
        m_Still = MakeLog("still");
        m_Script = m_Scrolling->GetGameObject().AddComponent<MoveTextureScript>();
        // Set before the first frame, in which the tiling is applied to the copy.
        m_Script->Tiling = 4;
    }
    engine::MeshRenderer* MakeLog(const std::string& name)
    {
        auto* renderer = engine::GameObject::Create(name).AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(m_Shared);
        return renderer;
    }

    std::shared_ptr<engine::Material> m_Shared;
    engine::MeshRenderer* m_Scrolling = nullptr;
    engine::MeshRenderer* m_Still = nullptr;
    MoveTextureScript* m_Script = nullptr;
};

TEST_F(MoveTextureScriptTest, GivesItsRendererACopyWithTheTilingStretched)
{
    RunFrames(1);
    ASSERT_NE(m_Script->MaterialCopy, nullptr);
    EXPECT_EQ(m_Scrolling->GetSharedMaterial(), m_Script->MaterialCopy);
    EXPECT_NE(m_Script->MaterialCopy, m_Shared);
    EXPECT_EQ(m_Script->MaterialCopy->GetName(), "Bark");
    EXPECT_EQ(m_Script->InitTiling, engine::Vector2(2, 3));
    // Only V is stretched: 3 x 4 = 12, while U keeps its 2.
    EXPECT_EQ(m_Script->MaterialCopy->GetMainTextureScale(), engine::Vector2(2, 12));
    EXPECT_EQ(m_Shared->GetMainTextureScale(), engine::Vector2(2, 3));
}

TEST_F(MoveTextureScriptTest, ScrollsOnlyItsOwnCopyAlongV)
{
    RunFrames(1);
    m_Script->MoveTexture(0.5f);
    m_Script->MoveTexture(1.0f);
    // Distances are scaled by the initial V tiling of 3, not by the stretched 12, and add up: (0.5
    // + 1) x 3 = 4.5.
    EXPECT_EQ(m_Script->MaterialCopy->GetMainTextureOffset(), engine::Vector2(0, 4.5f));
    EXPECT_EQ(m_Still->GetSharedMaterial()->GetMainTextureOffset(), engine::Vector2(0, 0));
}

TEST_F(MoveTextureScriptTest, TheOffsetWrapsBackByAHundred)
{
    RunFrames(1);
    // 33 x 3 = 99 stays just below the limit, so the next call is the one that crosses it.
    m_Script->MoveTexture(33); // 99
    EXPECT_FLOAT_EQ(m_Script->MaterialCopy->GetMainTextureOffset().y, 99.0f);
    m_Script->MoveTexture(1); // 102 -> 2
    EXPECT_FLOAT_EQ(m_Script->MaterialCopy->GetMainTextureOffset().y, 2.0f);
}

TEST_F(MoveTextureScriptTest, BeforeItsFirstFrameOrWithoutAMaterialNothingMoves)
{
    // There is no copy yet, so the call must do nothing; falling back on the renderer's material
    // would scroll both logs.
    m_Script->MoveTexture(1);
    EXPECT_EQ(m_Shared->GetMainTextureOffset(), engine::Vector2(0, 0));

    engine::LogCapture capture;
    // Has no renderer, hence nothing to copy: one error is logged and MoveTexture must cope with
    // the null copy.
    auto* bare = engine::GameObject::Create("bare").AddComponent<MoveTextureScript>();
    RunFrames(1);
    bare->MoveTexture(1);
    EXPECT_EQ(bare->MaterialCopy, nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "does not scroll"), 1);
}

} // namespace
} // namespace run
