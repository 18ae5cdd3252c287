/*
 * Gives each test a fresh runtime, an offscreen GL backend and a camera, so that it can place
 * coloured meshes, render one frame and check the pixels. SetUp shares one backend between
 * Renderer, which draws with it, and the fixture, which reads the image back. Tests fill the scene
 * with Show and Unlit, call Frame to advance the runtime and get the image, then inspect it with
 * At, CountPixels and ExpectColor.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace engine::testing
{

constexpr int kSize = 64;

// Small offscreen frames of a camera at the origin looking along +z, with a blue background; skipped where
// EGL gives no context.
class OffscreenFrameTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        std::shared_ptr<OffscreenRenderBackend> backend = OffscreenRenderBackend::Create({kSize, kSize});
        // GTEST_SKIP returns from SetUp, so the camera and m_Backend stay null; gtest still runs
        // TearDown afterwards.
        if (!backend)
            GTEST_SKIP() << "no offscreen GL context (EGL with Mesa) on this machine";
        m_Backend = backend;
        Renderer::Install(backend);
        m_Camera = GameObject::Create("Camera").AddComponent<Camera>();
        m_Camera->SetAspect(1.0f);
        m_Camera->SetBackgroundColor(Color::Blue());
    }

    void TearDown() override
    {
        Renderer::Uninstall();
        RuntimeFixture::TearDown();
        m_Backend.reset();
    }

    static MeshRenderer& Show(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                              const Vector3& position)
    {
        // The name is read before the mesh pointer is moved away below.
        GameObject& object = GameObject::Create(mesh->GetName());
        object.GetTransform().SetPosition(position);
        object.AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    static std::shared_ptr<Material> Unlit(const Color& color)
    {
        auto material = Material::Create("Unlit");
        material->SetColor(color);
        return material;
    }

    Image Frame()
    {
        RunFrames(1);
        std::optional<Image> image = m_Backend->ReadPixels();
        // Not ASSERT_TRUE, which cannot be used in a function that returns a value; a failed read
        // gives an empty Image.
        EXPECT_TRUE(image.has_value());
        return image.value_or(Image{});
    }

    // Row 0 is the bottom row: (32, 52) in a 64-wide image is index 52 * 64 + 32 = 3360. Both
    // coordinates must lie inside the image.
    static Color32 At(const Image& image, int x, int yFromBottom)
    {
        return image.pixels[static_cast<size_t>(yFromBottom * image.width + x)];
    }

    static int CountPixels(const Image& image, const Color32& color)
    {
        return static_cast<int>(std::count(image.pixels.begin(), image.pixels.end(), color));
    }

    // Alpha is not compared.
    static void ExpectColor(const Color32& actual, const Color32& expected, int tolerance = 3)
    {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
    }

    std::shared_ptr<OffscreenRenderBackend> m_Backend;
    Camera* m_Camera = nullptr;
};

} // namespace engine::testing
