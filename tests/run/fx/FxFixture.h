/*
 * Sets up a scene in which effect tests can run without asset files: templates are written as JSON
 * text, served from memory and reached through the references of an effects manager. The paths tie
 * the two halves together, so a path in PointAtTemplates must match one in InstallTemplates. SetUp
 * installs the templates, makes the two managers and then sets the references. A test can swap
 * templates by calling InstallTemplates again before it runs Init.
 */
#pragma once

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Templates.h"
#include "foundation/tech/PoolManager.h"
#include "run/fx/FxManager.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace run::testing
{

// A clean runtime and physics world with small effect templates held in memory, a pool manager and an
// effects manager whose references point at those templates (Init not run yet).
class FxFixture : public engine::testing::PhysicsFixture
{
protected:
    using Files = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        PhysicsFixture::SetUp();
        InstallTemplates({});
        pools = engine::GameObject::Create("PoolManager").AddComponent<TavrinPackages::Tech::PoolManager>();
        fx = engine::GameObject::Create("FxManager").AddComponent<FxManager>();
        PointAtTemplates(*fx);
    }
    void TearDown() override
    {
        // The source is static, so it is emptied here to keep these files out of the next test.
        engine::AssetSource::InstallMemory({});
        PhysicsFixture::TearDown();
    }

    // The default templates, with `extra` files added or replacing them by path.
    static void InstallTemplates(Files extra)
    {
        // The wall's positions fit the brick's height of 0.25: two pieces rest on the ground with
        // their centres at y = 0.125, and the third lies on top at 0.375. The coin generator has
        // no steady rate and does not play on awake, so its particles come from its burst once
        // something plays it.
        Files files = {
            {"fx/CoinCollect.json", ParticleTemplate("CoinCollect", "CoinExplosion")},
            {"fx/WreckCollect.json", ParticleTemplate("WreckCollect", "WreckCollectExplosion")},
            {"fx/Brick.json", R"({"kind": "template", "root": {"name": "Brick", "components": [
                {"type": "engine.Rigidbody", "fields": {"mass": 2}},
                {"type": "engine.BoxCollider", "fields": {"size": [0.5, 0.25, 0.25]}},
                {"type": "run.Brick"}]}})"},
            {"fx/BrokenWall.json", BrokenWall({{-0.5f, 0.125f, 0}, {0.5f, 0.125f, 0}, {0, 0.375f, 0}})},
            {"fx/CoinGenerator.json",
             R"({"kind": "template", "root": {"name": "CoinGenerator", "components": [
                {"type": "engine.ParticleSystem", "fields": {
                    "main": {"playOnAwake": false, "looping": false, "duration": 1, "startLifetime": {"min": 1, "max": 1}},
                    "emission": {"rateOverTime": 0, "bursts": [{"time": 0.5, "count": 3, "cycles": 4}]}}}]}})"},
            {"fx/SpiralCollision.json", ParticleTemplate("SpiralCollision", "")},
            {"fx/PerfectSign.json", R"({"kind": "template", "root": {"name": "PerfectSign"}})"},
            {"fx/Magnet.json", R"({"kind": "template", "root": {"name": "Magnet", "components": [
                {"type": "run.MagnetFx"}]}})"},
        };
        for (auto& [path, text] : extra)
        {
            // The default at the same path is taken out first, so that a path occurs once and the
            // extra text wins.
            std::erase_if(files, [&path = path](const auto& file) { return file.first == path; });
            // The list was passed by value, so its texts can be moved out without touching the
            // caller's.
            files.emplace_back(path, std::move(text));
        }
        // Reset along with the files, so that a template loaded from the earlier texts is not used
        // in place of the new one.
        engine::Templates::ResetForTests();
        engine::AssetSource::InstallMemory(std::move(files));
    }

    // A template whose root carries a particle system (not playing on awake, a burst of 5 motionless
    // particles at the emitter, no rate) and `component`.
    static std::string ParticleTemplate(const std::string& name, const std::string& component)
    {
        std::string components =
            R"({"type": "engine.ParticleSystem", "fields": {
            "main": {"playOnAwake": false, "startSpeed": {"min": 0, "max": 0}}, "shape": {"radius": 0},
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]}}})";
        // The name is completed with the namespace, so "CoinExplosion" becomes the type
        // "run.CoinExplosion". Without a component the root has the particle system alone.
        if (!component.empty())
            components += R"(, {"type": "run.)" + component + R"("})";
        return R"({"kind": "template", "root": {"name": ")" + name + R"(", "components": [)" + components +
               "]}}";
    }

    // A broken wall with one child body per position, and a child without a body that the layout ignores.
    static std::string BrokenWall(const std::vector<engine::Vector3>& bricks)
    {
        // Placed far from the bricks, so that a layout which wrongly took it in would stand out.
        // As it comes first, each brick can simply begin with a comma.
        std::string children = R"({"name": "Decal", "position": [9, 9, 9]})";
        for (const engine::Vector3& p : bricks)
            children += R"(, {"name": "Piece", "position": [)" + std::to_string(p.x) + ", " +
                        std::to_string(p.y) + ", " + std::to_string(p.z) +
                        R"(], "components": [{"type": "engine.Rigidbody"}]})";
        // The root has a body of its own and stands away from the origin, so a layout that counted
        // that body, or mixed local with world positions, would give different results.
        return R"({"kind": "template", "root": {"name": "BrokenWall", "position": [4, 4, 4],
            "components": [{"type": "engine.Rigidbody"}], "children": [)" +
               children + "]}}";
    }

    // Takes the manager as a parameter, so that a test can also wire up one that it made itself.
    static void PointAtTemplates(FxManager& manager)
    {
        manager.m_CoinCollectRef = engine::TemplateRef("fx/CoinCollect.json");
        manager.m_CollectWreckFxRef = engine::TemplateRef("fx/WreckCollect.json");
        manager.m_BrickRef = engine::TemplateRef("fx/Brick.json");
        manager.m_BrokenWallRef = engine::TemplateRef("fx/BrokenWall.json");
        manager.m_CoinGenerator = engine::TemplateRef("fx/CoinGenerator.json");
        manager.m_SpiralCollisionRef = engine::TemplateRef("fx/SpiralCollision.json");
        manager.m_PerfectSignRef = engine::TemplateRef("fx/PerfectSign.json");
        manager.m_MagnetFxRef = engine::TemplateRef("fx/Magnet.json");
    }

    // A missing pool fails the test but does not end it, since EXPECT carries on. The static empty
    // pool gives the returned reference something that outlives the call.
    const TavrinPackages::Tech::PoolManager::Pool& PoolOf(std::string_view name) const
    {
        const TavrinPackages::Tech::PoolManager::Pool* pool = pools->FindPool(name);
        EXPECT_NE(pool, nullptr) << name;
        static const TavrinPackages::Tech::PoolManager::Pool kNone;
        return pool ? *pool : kNone;
    }
    // Compares addresses and not names, since copies of one template can share a name.
    static bool Holds(const std::vector<engine::Handle<engine::GameObject>>& copies,
                      const engine::GameObject* object)
    {
        for (const auto& copy : copies)
            if (copy.Get() == object)
                return true;
        return false;
    }

    // The runtime owns both managers, so these pointers are good only between SetUp and TearDown.
    TavrinPackages::Tech::PoolManager* pools = nullptr;
    FxManager* fx = nullptr;
};

} // namespace run::testing
