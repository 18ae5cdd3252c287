/*
 * Adds two scenes to the sandbox, one for lines and trails and one for particles. Each builder
 * makes a camera and its objects when the chosen scene is built; registration at program start
 * merely stores the builder. After that the runtime's frames drive the motion, with Orbiter moving
 * the heads that the trails follow.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tools/sandbox/SandboxScene.h"

#include <cmath>

namespace sandbox
{

// Moves its object on a horizontal circle (radius in units, turns per second of game time), so a trail
// follows.
class Orbiter final : public engine::Component
{
    ENGINE_TYPE(Orbiter, engine::Component)
public:
    float radius = 2.0f;
    // A negative value runs the circle backwards, as the angle then falls with time.
    float turnsPerSecond = 0.3f;
    float height = 0.0f;

protected:
    // Computes the position from the total game time rather than adding a step per frame, so the
    // path doesn't depend on the frame rate and can't drift. It overwrites any position set
    // elsewhere and circles the origin, starting at (radius, height, 0). The height swings by 0.5
    // three times per turn. At 0.3 turns per second a circle takes about 3.3 seconds.
    void Update() override
    {
        const float angle = static_cast<float>(engine::Time::GameTime()) * turnsPerSecond * 6.2831853f;
        GetTransform().SetPosition(
            {radius * std::cos(angle), height + 0.5f * std::sin(angle * 3.0f), radius * std::sin(angle)});
    }
};
ENGINE_REGISTER_TYPE(Orbiter, "sandbox.Orbiter") {}

namespace
{

using namespace engine;

void MakeCamera(const Vector3& position, const Vector3& euler, const Color& background)
{
    GameObject& object = GameObject::Create("Camera");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(Quaternion::Euler(euler));
    object.AddComponent<Camera>()->SetBackgroundColor(background);
}

// Makes a new material per call, so colouring one object leaves the others as they are. The
// shader's name doubles as the material's name.
std::shared_ptr<Material> Shaded(const char* shader, const Color& color)
{
    auto material = Material::Create(shader, shader);
    material->SetColor(color);
    return material;
}

void BuildLinesAndTrails()
{
    MakeCamera({0, 4, -8}, {25, 0, 0}, Color(0.12f, 0.12f, 0.16f));
    // A sine wave whose width and colour change along it, and a closed square loop in local space.
    auto* wave = GameObject::Create("Wave").AddComponent<LineRenderer>();
    // The 40 points run from x = -4 to 3.8 in steps of 0.2, at heights between 1.1 and 1.9. The
    // phase reaches 19.5 radians, about three full waves.
    std::vector<Vector3> points;
    for (int i = 0; i < 40; ++i)
        points.emplace_back(static_cast<float>(i) * 0.2f - 4.0f,
                            1.5f + 0.4f * std::sin(static_cast<float>(i) * 0.5f), 2);
    wave->SetPositions(std::move(points));
    wave->SetStartWidth(0.05f);
    wave->SetEndWidth(0.3f);
    wave->SetSharedMaterial(Shaded("Unlit", Color::White()));
    wave->SetStartColor(Color(1.0f, 0.8f, 0.2f));
    wave->SetEndColor(Color(0.9f, 0.2f, 0.1f));

    GameObject& square = GameObject::Create("Square");
    square.GetTransform().SetPosition({0, 0, 3});
    auto* loop = square.AddComponent<LineRenderer>();
    // The corners are relative to the object, so with the object at z = 3 the square spans z = 2
    // to 4. In world space its position would have no effect on the line.
    loop->SetUseWorldSpace(false);
    // The loop setting draws the edge from the fourth corner back to the first, so the first
    // corner isn't repeated in the list.
    loop->SetLoop(true);
    loop->SetPositions({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    loop->SetStartWidth(0.1f);
    loop->SetEndWidth(0.1f);
    loop->SetSharedMaterial(Shaded("Unlit", Color(0.3f, 0.6f, 1.0f)));

    // Two orbiting heads with trails added at run time, their widths narrowing along a curve.
    for (int i = 0; i < 2; ++i)
    {
        GameObject& head = GameObject::Create("Head");
        auto* orbit = head.AddComponent<Orbiter>();
        orbit->radius = 1.5f + static_cast<float>(i);
        // The heads turn in opposite directions, on circles of radius 1.5 and 2.5, so their trails
        // stay apart.
        orbit->turnsPerSecond = i == 0 ? 0.3f : -0.2f;
        auto* trail = head.AddComponent<TrailRenderer>();
        trail->SetTime(1.5f);
        trail->SetWidthCurve(AnimationCurve::Linear(0.0f, 0.3f, 1.0f, 0.0f));
        trail->SetSharedMaterial(Shaded("Unlit", i == 0 ? Color(0.4f, 1.0f, 0.6f) : Color(1.0f, 0.5f, 0.9f)));
    }
}

void BuildParticles()
{
    MakeCamera({0, 2, -8}, {10, 0, 0}, Color(0.08f, 0.08f, 0.1f));
    const std::vector<std::pair<ParticleShapeType, Color>> emitters = {
        {ParticleShapeType::Cone, Color(1.0f, 0.8f, 0.2f)},
        {ParticleShapeType::Sphere, Color(0.3f, 0.7f, 1.0f)},
        {ParticleShapeType::Box, Color(1.0f, 0.3f, 0.3f)}};
    for (size_t i = 0; i < emitters.size(); ++i)
    {
        GameObject& object = GameObject::Create("Emitter");
        // Centres the row of three on the camera: x is -3, 0 and 3.
        object.GetTransform().SetPosition({(static_cast<float>(i) - 1.0f) * 3.0f, 0, 2});
        auto* particles = object.AddComponent<ParticleSystem>();
        particles->Shape().type = emitters[i].first;
        particles->Main().startColor = emitters[i].second;
        particles->Main().startLifetime = ParticleRange(1.0f, 2.0f);
        particles->Main().startSpeed = ParticleRange(1.0f, 3.0f);
        particles->Main().startSize = ParticleRange(0.05f, 0.15f);
        // Gravity pulls on the cone's particles alone; those of the sphere and the box keep a
        // modifier of zero.
        particles->Main().gravityModifier = i == 0 ? 0.5f : 0.0f;
        particles->SetEmissionRate(60);
        // A burst of 30 every second on top of the steady rate.
        particles->SetBursts({ParticleBurst(0.0f, 30, 0, 1.0f)});
        particles->SetSharedMaterial(Shaded("Particles", Color::White()));
    }
}

// Runs before main. RegisterScene returns true, so the && goes on to the second scene and keeps
// the order as written.
const bool s_Registered =
    RegisterScene({"lines-and-trails", "a line with width and colour along it, a local loop, two trails",
                   BuildLinesAndTrails}) &&
    RegisterScene(
        {"particles", "cone, sphere and box emitters with a rate and a burst each second", BuildParticles});

} // namespace
} // namespace sandbox
