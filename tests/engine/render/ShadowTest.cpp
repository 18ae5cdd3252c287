/*
 * Tests shadows at three levels. The first tests work on the matrix alone: where the shadow box
 * lies, how it moves with the camera and which casters reach it. The next ones check that the
 * switches on lights and renderers survive JSON, cloning and the trip into LightData and DrawItem.
 * The last group renders a small scene offscreen and compares pixels with greys worked out by
 * hand, so its positions, colours and light angles depend on one another and have to be changed
 * together.
 */
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/OffscreenFrameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace engine
{
namespace
{

using testing::kSize;

// Where a world point lands in the shadow map, in texels from the map's corner.
Vector3 TexelOf(const Matrix4x4& viewProjection, const Vector3& world, const ShadowMapDef& def)
{
    // Clip x and y run from -1 to 1 across the map, so 0 lands on size / 2 and 0.5 on three
    // quarters of the size. Depth is passed through unscaled.
    const Vector3 clip = viewProjection.MultiplyPoint3x4(world);
    const float size = static_cast<float>(def.size);
    return {(clip.x + 1.0f) * 0.5f * size, (clip.y + 1.0f) * 0.5f * size, clip.z};
}

std::string Describe(const Vector3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

Color32 Grey(int level)
{
    // The level has to be within 0 to 255, as the cast wraps: 300 would become 44.
    const auto byte = static_cast<uint8_t>(level);
    return {byte, byte, byte, 255};
}

float Fraction(float value)
{
    // floor rounds down for negative values too, so -0.25 gives 0.75 and the result stays at or
    // above 0 on both sides of the map's corner.
    return value - std::floor(value);
}

CameraData CameraAt(const Vector3& position, const Vector3& forward)
{
    // Whatever is not set here keeps its CameraData default.
    CameraData camera;
    camera.position = position;
    camera.forward = forward;
    return camera;
}

// The way the light travels, so subtracting it from a point moves toward the sun. It is tilted off
// the world axes, which keeps the matrix tests from passing on an axis-aligned special case.
const Vector3 kSunDirection = Quaternion::Euler(50, -30, 0) * Vector3::Forward();

TEST(ShadowMapTest, TheBoxHoldsWhatIsAheadOfTheCameraAndNotWhatIsFarAcross)
{
    const ShadowMapDef def;
    const CameraData camera = CameraAt({3, 12, -40}, Quaternion::Euler(25, -20, 0) * Vector3::Forward());
    const Matrix4x4 matrix = ShadowViewProjection(camera, kSunDirection, def);
    // The box is centred on the point def.ahead units in front of the camera, not on the camera.
    // The match is close rather than exact because the box has to move in whole texels, as the
    // next test demands.
    const Vector3 target = camera.position + camera.forward * def.ahead;
    const Vector3 centre = matrix.MultiplyPoint3x4(target);
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-3f);

    // At right angles to the light, so a step along it moves sideways in the map and not in depth.
    // The extent is the full width of the box: 0.45 of it is 0.45 / 0.5 = 0.9 in clip space, just
    // inside, and 0.55 gives 1.1, just outside.
    const Vector3 across = Vector3::Cross(Vector3::Up(), kSunDirection).Normalized();
    EXPECT_LT(std::fabs(matrix.MultiplyPoint3x4(target + across * (def.extent * 0.45f)).x), 1.0f);
    EXPECT_GT(std::fabs(matrix.MultiplyPoint3x4(target + across * (def.extent * 0.55f)).x), 1.0f);
    EXPECT_LT(std::fabs(matrix.MultiplyPoint3x4(camera.position).x), 1.0f) << "the camera's own spot";

    // Nearer the sun is shallower: a caster above its receiver hides it.
    const float above = matrix.MultiplyPoint3x4(target - kSunDirection * 10.0f).z;
    const float below = matrix.MultiplyPoint3x4(target + kSunDirection * 10.0f).z;
    EXPECT_LT(above, below);
    // Ten units either way must also stay within the depth range, or the two depths would lie
    // outside the map.
    EXPECT_GT(above, -1.0f);
    EXPECT_LT(below, 1.0f);
}

TEST(ShadowMapTest, AWorldPointKeepsItsPlaceInItsTexelWhileTheCameraMoves)
{
    const ShadowMapDef def;
    // The direction stays fixed, so between two matrices only the camera's position differs.
    const Vector3 forward = Quaternion::Euler(25, -20, 0) * Vector3::Forward();
    const Vector3 point(1.234f, 0.5f, 7.89f);
    const Vector3 first =
        TexelOf(ShadowViewProjection(CameraAt({0, 10, -20}, forward), kSunDirection, def), point, def);
    // Moves of a fraction of a texel, of several texels and of many units, along and across the light.
    for (const Vector3& move : {Vector3(0.004f, 0, 0), Vector3(0, 0.011f, 0.007f), Vector3(0.37f, 0, -0.21f),
                                Vector3(5.1f, -2.3f, 17.77f)})
    {
        const Vector3 moved =
            TexelOf(ShadowViewProjection(CameraAt(Vector3(0, 10, -20) + move, forward), kSunDirection, def),
                    point, def);
        // The whole texel number may change, but the fraction may not. If it drifted, shadow edges
        // would shimmer as the camera moves.
        EXPECT_NEAR(Fraction(moved.x), Fraction(first.x), 2e-3f) << Describe(move);
        EXPECT_NEAR(Fraction(moved.y), Fraction(first.y), 2e-3f) << Describe(move);
    }
}

TEST(ShadowMapTest, ALightAlongWorldUpOrOfNoLengthStillGivesABox)
{
    const CameraData camera = CameraAt({0, 10, 0}, Vector3::Down());
    // Down and Up are parallel to world up, so a cross product with it vanishes, and the zero
    // vector has no direction to normalise. Unhandled, these would bring NaN into the matrix,
    // which isfinite catches.
    for (const Vector3& direction : {Vector3::Down(), Vector3::Up(), Vector3::Zero()})
    {
        const Matrix4x4 matrix = ShadowViewProjection(camera, direction, {});
        const Vector3 ground = matrix.MultiplyPoint3x4({5, -10, 5});
        EXPECT_TRUE(std::isfinite(ground.x) && std::isfinite(ground.y) && std::isfinite(ground.z))
            << Describe(direction);
        EXPECT_LT(std::fabs(ground.x), 1.0f);
        EXPECT_LT(std::fabs(ground.y), 1.0f);
    }
}

TEST(ShadowMapTest, OnlyCastersThatReachTheBoxAreDrawn)
{
    const ShadowMapDef def;
    const CameraData camera = CameraAt({0, 10, 0}, Vector3::Forward());
    const Matrix4x4 matrix = ShadowViewProjection(camera, kSunDirection, def);
    const Bounds unitBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    struct Case
    {
        const char* name;
        Matrix4x4 localToWorld;
        bool reaches;
    };
    // The cases step out of the box ahead, sideways and in depth. The last two bracket the reach
    // toward the sun: a caster 90 units up the light still counts, one at 150 does not. The log's
    // centre is at z = 120, so its 250-unit scale along z has to be taken into account.
    const Case cases[] = {
        {"at the box's centre", Matrix4x4::Translate({0, 10, 20}), true},
        {"far ahead on the track", Matrix4x4::Translate({0, 10, 200}), false},
        {"far to the side", Matrix4x4::Translate({-120, 10, 20}), false},
        {"a long log from far ahead into the box",
         Matrix4x4::TRS({0, 10, 120}, Quaternion::Identity(), {1, 1, 250}), true},
        {"high above, toward the sun", Matrix4x4::Translate(Vector3(0, 10, 20) - kSunDirection * 90.0f),
         true},
        {"beyond the box's depth toward the sun",
         Matrix4x4::Translate(Vector3(0, 10, 20) - kSunDirection * 150.0f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReachesShadowBox(matrix, unitBox, c.localToWorld), c.reaches) << c.name;
}

// Works on components, light data and draw lists directly, so these tests need a runtime but draw
// no frame.
class ShadowDataTest : public testing::RuntimeFixture
{
};

TEST_F(ShadowDataTest, LightAndRendererSwitchesReadFromData)
{
    GameObject& object = GameObject::Create("Sun");
    object.SetActive(false);
    Light& light = *object.AddComponent<Light>();
    MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
    EXPECT_EQ(light.GetShadows(), LightShadows::None) << "lights cast no shadows unless told";
    EXPECT_TRUE(renderer.GetCastShadows());
    EXPECT_TRUE(renderer.GetReceiveShadows());

    FieldReadContext ctx;
    ASSERT_TRUE(fields::ReadFields(Light::StaticType(), &light,
                                   nlohmann::json::parse(R"({"shadows": "Soft", "shadowStrength": 0.4})"),
                                   ctx))
        << ctx.error;
    EXPECT_EQ(light.GetShadows(), LightShadows::Soft);
    EXPECT_FLOAT_EQ(light.GetShadowStrength(), 0.4f);
    ASSERT_TRUE(
        fields::ReadFields(MeshRenderer::StaticType(), &renderer,
                           nlohmann::json::parse(R"({"castShadows": false, "receiveShadows": false})"), ctx))
        << ctx.error;
    EXPECT_FALSE(renderer.GetCastShadows());
    EXPECT_FALSE(renderer.GetReceiveShadows());

    // Instantiating a component clones its whole object and returns the matching component of the
    // clone, which is why the light can be found beside it.
    MeshRenderer& copy = Runtime::Instantiate(renderer);
    EXPECT_FALSE(copy.GetCastShadows()) << "clones keep the switches";
    EXPECT_FALSE(copy.GetReceiveShadows());
    EXPECT_EQ(copy.GetComponent<Light>()->GetShadows(), LightShadows::Soft);

    // A fresh context, so the error text can only come from this read.
    FieldReadContext bad;
    EXPECT_FALSE(fields::ReadFields(Light::StaticType(), &light,
                                    nlohmann::json::parse(R"({"shadows": "Blurry"})"), bad));
    EXPECT_NE(bad.error.find("Blurry"), std::string::npos) << bad.error;
}

TEST_F(ShadowDataTest, TheLightHandsItsShadowsToTheFrameWithTheStrengthClamped)
{
    Light& light = *GameObject::Create("Sun").AddComponent<Light>();
    light.SetShadows(LightShadows::Hard);
    // Only the first pair spells out its type; the other two take it over. A strength within 0 to
    // 1 passes through, -2 becomes 0 and 7 becomes 1.
    for (const auto& [strength, drawn] : {std::pair{0.3f, 0.3f}, {-2.0f, 0.0f}, {7.0f, 1.0f}})
    {
        light.SetShadowStrength(strength);
        const LightData data = light.ToData();
        EXPECT_EQ(data.shadows, LightShadows::Hard);
        EXPECT_FLOAT_EQ(data.shadowStrength, drawn) << strength;
    }
}

TEST_F(ShadowDataTest, DrawsCarryTheRendererSwitchesAndSpritesAndParticlesNeither)
{
    auto lit = Material::Create("Lit");
    GameObject& meshObject = GameObject::Create("Box");
    meshObject.AddComponent<MeshFilter>()->SetMesh(Primitives::Box());
    MeshRenderer& mesh = *meshObject.AddComponent<MeshRenderer>();
    mesh.SetSharedMaterial(lit);

    LineRenderer& line = *GameObject::Create("Line").AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {0, 0, 5}});
    // The four renderers share one lit material, so a difference in their flags comes from the
    // kind of renderer and not from the shader.
    line.SetSharedMaterial(lit);

    SpriteRenderer& sprite = *GameObject::Create("Hand").AddComponent<SpriteRenderer>();
    sprite.SetSprite(WorldSprite::Create(
        {.texture = std::make_shared<Texture>(2, 2, std::vector<Color32>(4, Color32(255, 255, 255, 255)))}));
    sprite.SetSharedMaterial(lit);

    ParticleSystem& particles = *GameObject::Create("Sparks").AddComponent<ParticleSystem>();
    particles.SetSharedMaterial(lit);
    // Gives the system something to draw. The three particles still make up a single draw item.
    particles.Emit(3);

    const auto flagsOf = [](const RendererComponent& renderer)
    {
        DrawList list;
        renderer.CollectDraws(list);
        EXPECT_EQ(list.Size(), 1u) << renderer.GetName();
        // The fallback avoids reading a missing item. By then the EXPECT above has already failed
        // the test, even where both flags are expected to be false.
        return list.Size() == 1 ? std::pair{list.Items()[0].castShadows, list.Items()[0].receiveShadows}
                                : std::pair{false, false};
    };
    EXPECT_EQ(flagsOf(mesh), std::pair(true, true));
    EXPECT_EQ(flagsOf(line), std::pair(true, true));
    EXPECT_EQ(flagsOf(sprite), std::pair(false, false));
    EXPECT_EQ(flagsOf(particles), std::pair(false, false));

    // One switch is turned off on each renderer, which shows that the two flags do not affect one
    // another.
    mesh.SetCastShadows(false);
    line.SetReceiveShadows(false);
    EXPECT_EQ(flagsOf(mesh), std::pair(false, true));
    EXPECT_EQ(flagsOf(line), std::pair(true, false));
}

// A grey lit plane on the ground and a 2-unit box 3 units above it, seen from 10 units straight above, in
// the sun (travelling down and along +z, 30° off the vertical): the box's shadow falls on the ground past it
// along +z, where the camera sees it beside the box.
class ShadowFrameTest : public testing::OffscreenFrameTest
{
protected:
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        // GTEST_SKIP only returns from the function it is used in, so a skip in the base SetUp
        // would otherwise let the lines below run without a prepared camera.
        if (IsSkipped())
            return;
        m_Camera->GetTransform().SetPosition({0, 10, 0});
        m_Camera->GetTransform().SetRotation(Quaternion::Euler(90, 0, 0));
        RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
        m_Sun = GameObject::Create("Sun").AddComponent<Light>();
        m_Sun->GetTransform().SetRotation(Quaternion::Euler(60, 0, 0));
        m_Sun->SetIntensity(0.8f);
        m_Sun->SetShadows(LightShadows::Soft);
        auto grey = Material::Create("Lit");
        grey->SetColor(Color(0.5f, 0.5f, 0.5f));
        m_Ground = &Show(Primitives::Plane(), grey, {0, 0, 0});
        m_Box = &Show(Primitives::Box({2, 2, 2}), grey, {0, 3, 0});
    }

    // The pixel where the camera sees a world point.
    Color32 Seen(const Image& image, const Vector3& world) const
    {
        // Viewport coordinates run from 0 to 1 and are scaled to pixels, then truncated. There is
        // no range check here, so the point has to be in view.
        const Vector3 viewport = m_Camera->WorldToViewportPoint(world);
        return At(image, static_cast<int>(viewport.x * kSize), static_cast<int>(viewport.y * kSize));
    }

    void MoveEverything(const Vector3& offset)
    {
        // The sun is left out on purpose: the shadow has to follow from its direction, not its
        // position.
        for (Transform* transform :
             {&m_Camera->GetTransform(), &m_Ground->GetTransform(), &m_Box->GetTransform()})
            transform->SetPosition(transform->GetPosition() + offset);
    }

    // These point to components that belong to the scene's objects, and stay null when SetUp stops
    // at the skip.
    Light* m_Sun = nullptr;
    MeshRenderer* m_Ground = nullptr;
    MeshRenderer* m_Box = nullptr;
};

// Grey 0.5 under ambient 0.2 and the sun's 0.8 at cos 30°: 0.5 × (0.2 + 0.69) lit, 0.5 × 0.2 in full shadow.
constexpr int kLit = 114;
// In bytes, full light is 0.446 × 255 = 113.8, rounded to 114, and ambient alone is 0.1 × 255 =
// 25.5, rounded to 26.
constexpr int kAmbient = 26;
// The light moves 0.577 along z per unit of height. The box's top edge at y = 4, z = 1 thus lands
// at z = 3.31, while from above the box hides the ground up to 10 / 6 = 1.67. 2.6 lies well
// between, clear of soft edges.
const Vector3 kInShadow(0, 0, 2.6f);
// On the sunward side, past both the shadow and the 1.67 units the box hides.
const Vector3 kBeside(0, 0, -3);
// Level with the shadow along z but outside it on x, where the shadow reaches only from -1 to 1.
const Vector3 kAcross(2.5f, 0, 2.6f);
const Vector3 kBoxTop(0, 4, 0);

TEST_F(ShadowFrameTest, TheBoxDarkensTheGroundUnderItOnlyAsTheSwitchesSay)
{
    struct Case
    {
        const char* name;
        LightShadows shadows;
        float strength;
        bool boxCasts;
        bool groundReceives;
        const char* boxShader;
        // Expected grey at kInShadow. Half strength lies midway between lit and ambient: (114 +
        // 26) / 2 = 70.
        int shadowed;
        // Meshes drawn into the shadow map. The ground counts too, hence 2 with the box and 1
        // without it. With no strength or the light switched off nothing is drawn, whereas a
        // ground that does not receive leaves both casters in.
        size_t casters;
    };
    const Case cases[] = {
        {"soft", LightShadows::Soft, 1.0f, true, true, "Lit", kAmbient, 2},
        {"hard", LightShadows::Hard, 1.0f, true, true, "Lit", kAmbient, 2},
        {"half strength", LightShadows::Soft, 0.5f, true, true, "Lit", 70, 2},
        {"no strength", LightShadows::Soft, 0.0f, true, true, "Lit", kLit, 0},
        {"light's switch off", LightShadows::None, 1.0f, true, true, "Lit", kLit, 0},
        {"caster's switch off", LightShadows::Soft, 1.0f, false, true, "Lit", kLit, 1},
        {"receiver's switch off", LightShadows::Soft, 1.0f, true, false, "Lit", kLit, 2},
        {"unlit caster", LightShadows::Soft, 1.0f, true, true, "Unlit", kLit, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case sets all the switches again, since the scene is shared and would keep those of
        // the case before.
        m_Sun->SetShadows(c.shadows);
        m_Sun->SetShadowStrength(c.strength);
        m_Box->SetCastShadows(c.boxCasts);
        m_Ground->SetReceiveShadows(c.groundReceives);
        m_Box->SetSharedMaterial(Material::Create(c.boxShader));
        const Image image = Frame();
        ExpectColor(Seen(image, kInShadow), Grey(c.shadowed), 3);
        ExpectColor(Seen(image, kBeside), Grey(kLit), 2);
        ExpectColor(Seen(image, kAcross), Grey(kLit), 2);
        EXPECT_EQ(m_Backend->Gl().LastFrameShadowCasters(), c.casters);
    }
}

TEST_F(ShadowFrameTest, LitSurfacesThatCastDoNotShadowThemselves)
{
    m_Box->SetSharedMaterial(Material::Create("Lit"));
    const Image image = Frame();
    // White under 0.2 + 0.8 cos 30°: the box's top and the open ground both keep the whole light.
    ExpectColor(Seen(image, kBoxTop), Grey(228), 2);
    // Counts dark ground over the whole image, so speckles of false shadow anywhere would add up,
    // not just at a few sampled points.
    int darkened = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Color32 pixel = At(image, x, y);
            // Grey ground only: the blue background shows past the plane's corners.
            darkened += pixel.r == pixel.b && pixel.r < kLit - 2 ? 1 : 0;
        }
    // Only the shadow's patch: about 2 × 1.64 units of ground seen 5.5 pixels to the unit, blurred edges.
    EXPECT_GT(darkened, 60);
    // The patch comes to about 2 × 1.64 × 5.5² = 99 pixels. Fewer than the lower limit means a
    // missing shadow, more than the upper one means surfaces shadowing themselves.
    EXPECT_LT(darkened, 140);
}

TEST_F(ShadowFrameTest, TheShadowFollowsTheCameraFarFromTheOrigin)
{
    // A shadow box fixed at the origin would miss the scene here; one that follows the camera
    // gives the same greys as before.
    MoveEverything({400, 0, 900});
    const Image image = Frame();
    ExpectColor(Seen(image, kInShadow + Vector3(400, 0, 900)), Grey(kAmbient), 3);
    ExpectColor(Seen(image, kBeside + Vector3(400, 0, 900)), Grey(kLit), 2);
}

TEST_F(ShadowFrameTest, ThePostProcessedFrameKeepsTheShadow)
{
    RenderSettings::SetPostProcessing(true);
    const Image image = Frame();
    // Post-processing changes the greys, so only their ratio is checked. Unprocessed it would be
    // 26 × 3 = 78 against 114.
    EXPECT_LT(Seen(image, kInShadow).r * 3, Seen(image, kBeside).r);
    // The setting is static and is switched back so that it does not stay on after this test.
    RenderSettings::SetPostProcessing(false);
}

} // namespace
} // namespace engine
