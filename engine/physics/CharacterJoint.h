#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine
{

class Rigidbody;
struct JointState;

// Ties the body on its object to `connectedBody` (or to the world when empty) at `anchor`, letting it twist
// about `axis` within [lowTwistLimit, highTwistLimit] and swing away from it by up to swing1Limit (about
// `swingAxis`) and swing2Limit (about the third axis); degrees. The connected anchor is where the anchor is
// when the joint is made. Needs a Rigidbody on its object; built at the first step where both bodies are in
// the world, and rebuilt when a setter changes it.
class CharacterJoint final : public Component
{
    ENGINE_TYPE(CharacterJoint, Component)
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Rigidbody* GetConnectedBody() const { return m_ConnectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 GetAnchor() const { return m_Anchor; } // local to this object
    void SetAnchor(const Vector3& anchor);
    Vector3 GetAxis() const { return m_Axis; }
    void SetAxis(const Vector3& axis);
    Vector3 GetSwingAxis() const { return m_SwingAxis; }
    void SetSwingAxis(const Vector3& axis);
    void SetTwistLimits(float lowDegrees, float highDegrees);
    void SetSwingLimits(float swing1Degrees, float swing2Degrees);
    float GetLowTwistLimit() const { return m_LowTwistLimit; }
    float GetHighTwistLimit() const { return m_HighTwistLimit; }
    float GetSwing1Limit() const { return m_Swing1Limit; }
    float GetSwing2Limit() const { return m_Swing2Limit; }
    // True once the constraint is in the world.
    bool IsBuilt() const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<CharacterJoint>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Changed();

    Handle<Rigidbody> m_ConnectedBody;
    Vector3 m_Anchor;
    Vector3 m_Axis = Vector3::Right();
    Vector3 m_SwingAxis = Vector3::Up();
    float m_LowTwistLimit = -20.0f;
    float m_HighTwistLimit = 70.0f;
    float m_Swing1Limit = 40.0f;
    float m_Swing2Limit = 40.0f;
    std::unique_ptr<JointState> m_State;
};

} // namespace engine
