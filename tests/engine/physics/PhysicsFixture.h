/*
 * Gives physics tests a fresh world and short helpers for making objects. The base set-up runs
 * first and the physics step is installed after it, so a derived fixture that overrides SetUp must
 * call this one before it creates objects. A helper object is static until AddBody gives it a
 * Rigidbody.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/RuntimeFixture.h"

#include <string>
#include <vector>

namespace engine::testing
{

// A clean runtime and physics world for each test (ResetAllForTests empties the world before the runtime
// frees objects), with the physics step installed.
class PhysicsFixture : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        Physics::Install();
    }

    // The size is the full edge length: height 1 centred at y = -0.5 puts the top at y = 0.
    static GameObject& MakeBox(const std::string& name, const Vector3& position,
                               const Vector3& size = Vector3::One())
    {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }
    static GameObject& MakeBall(const std::string& name, const Vector3& position, float radius = 0.5f)
    {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<SphereCollider>()->SetRadius(radius);
        return object;
    }
    // The body is dynamic unless `kinematic` is passed.
    static Rigidbody& AddBody(GameObject& object, bool kinematic = false)
    {
        Rigidbody* body = object.AddComponent<Rigidbody>();
        body->SetKinematic(kinematic);
        return *body;
    }
};

} // namespace engine::testing
