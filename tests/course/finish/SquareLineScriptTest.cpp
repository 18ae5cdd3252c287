/*
 * Steps the outline of a plate through frames and checks the points, widths and colours it gives
 * its line renderer. MakeOutline builds the object switched off and leaves the renderer in the
 * fixture; a test then sets delays, start values and targets, switches the object on and runs 0.1
 * s frames. One test follows the growth with the fade pushed out of reach, the other counts how
 * many frames the object lives once the fade decides its end.
 */
#include "course/finish/SquareLineScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

class SquareLineScriptTest : public engine::testing::RuntimeFixture
{
protected:
    // An outline around a plate of half size (1, 0.5), created inactive so its data is set before it wakes.
    SquareLineScript& MakeOutline()
    {
        engine::GameObject& object = engine::GameObject::Create("SquareLine");
        object.SetActive(false);
        line = object.AddComponent<engine::LineRenderer>();
        SquareLineScript* outline = object.AddComponent<SquareLineScript>();
        outline->Shape = {1, 0.5f};
        outline->LineColor = engine::Color(1, 0.8f, 0, 1);
        return *outline;
    }

    // The renderer of the latest outline; a second MakeOutline in the same test replaces it.
    engine::LineRenderer* line = nullptr;
};

TEST_F(SquareLineScriptTest, AfterItsDelayTheSquareGrowsAroundThePlateAndWidens)
{
    SquareLineScript& outline = MakeOutline();
    outline.Retard = 0.45f;
    outline.ScaleInit = 0;
    outline.ScaleCible = 2;
    outline.SmoothTimeScale = 0.2f;
    outline.WidthInit = 0.1f;
    outline.WidthCible = 0.3f;
    // The whole run lasts 2.4 s, so a fade delay of 100 s keeps the colour constant and the object
    // alive throughout.
    outline.TransparencyRetard = 100;
    outline.GetGameObject().SetActive(true);

    // Four frames make 0.4 s, short of the 0.45 s delay; the fifth, at 0.5 s, is the first to
    // draw.
    RunFrames(4, 0.1);
    EXPECT_EQ(line->GetPositionCount(), 0) << "nothing before the delay";
    ASSERT_NE(line->GetSharedMaterial(), nullptr);
    EXPECT_EQ(line->GetSharedMaterial()->GetShader().name, SquareLineScript::kLineShaderName);
    EXPECT_EQ(line->GetSharedMaterial()->GetColor(), outline.LineColor);

    float lastScale = 0;
    float lastWidth = 0.1f;
    for (int frame = 0; frame < 20; ++frame)
    {
        RunFrames(1, 0.1);
        const float s = outline.Scale;
        ASSERT_EQ(line->GetPositionCount(), 4);
        // The scale is added to the half sizes, not multiplied with them: at s = 2 the corners lie
        // 3 from the centre in x and 2.5 in y.
        EXPECT_EQ(line->GetPosition(0), engine::Vector3(-s - 1, -s - 0.5f, 0));
        EXPECT_EQ(line->GetPosition(1), engine::Vector3(-s - 1, s + 0.5f, 0));
        EXPECT_EQ(line->GetPosition(2), engine::Vector3(s + 1, s + 0.5f, 0));
        EXPECT_EQ(line->GetPosition(3), engine::Vector3(s + 1, -s - 0.5f, 0));
        EXPECT_GT(s, lastScale);
        EXPECT_GE(line->GetStartWidth(), lastWidth);
        EXPECT_FLOAT_EQ(line->GetEndWidth(), line->GetStartWidth());
        lastScale = s;
        lastWidth = line->GetStartWidth();
    }
    EXPECT_NEAR(outline.Scale, 2, 0.01f);
    EXPECT_NEAR(line->GetStartWidth(), 0.3f, 0.01f);
    EXPECT_EQ(line->GetStartColor(), engine::Color::White()) << "no fade before its delay";
}

TEST_F(SquareLineScriptTest, ItFadesAndGoesOnlyAfterItsTransparencyDelay)
{
    // 0.1 s frames; the fade starts at the 10th (0.95 s).
    const auto framesAlive = [this](float transparencyInit)
    {
        SquareLineScript& outline = MakeOutline();
        outline.TransparencyRetard = 0.95f;
        outline.TransparencyInit = transparencyInit;
        outline.TransparencyCible = 0;
        outline.SmoothTimeTransparency = 0.2f;
        outline.GetGameObject().SetActive(true);
        // The handle turns false once the object is destroyed, which ends the loop; the raw
        // renderer pointer below may be read only while it still holds.
        const engine::Handle<engine::GameObject> object = &outline.GetGameObject();
        const engine::LineRenderer* drawn = line;
        int alive = 0;
        for (RunFrames(1, 0.1); object && alive < 100; RunFrames(1, 0.1))
        {
            ++alive;
            if (alive >= 10)
            {
                EXPECT_GT(drawn->GetStartColor().a, SquareLineScript::kDestroyAlpha) << "frame " << alive;
                EXPECT_FLOAT_EQ(drawn->GetStartColor().r, 1);
            }
        }
        return alive;
    };
    // The tenth frame, at 1.0 s, is the first past 0.95 s and already removes the faint outline,
    // so nine frames are counted.
    EXPECT_EQ(framesAlive(0.04f), 9) << "faint from the start, it still waits for the delay";
    const int opaque = framesAlive(1);
    EXPECT_GT(opaque, 10) << "it fades over several frames";
    EXPECT_LT(opaque, 100) << "and goes";
}

} // namespace
} // namespace course::testing
