/*
 * Checks that one call on a TransformMultiplier changes local position, angles and scale together,
 * each axis with its own number. The fixture puts a tile at known values and fills in the nine
 * numbers; a test then calls ApplyPositionMult or ApplyPositionAdd once and compares the
 * transform. Rotations are compared as quaternions built from the expected angles.
 */
#include "run/behaviours/TransformMultiplier.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

class TransformMultiplierTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Object = &engine::GameObject::Create("tile").GetTransform();
        m_Object->SetLocalPosition({1, 2, 3});
        m_Object->SetLocalScale({2, 2, 2});
        m_Object->SetLocalEulerAngles({10, 20, 30});
        m_Multiplier = m_Object->GetGameObject().AddComponent<TransformMultiplier>();
        // The position numbers differ per axis, so a swapped axis shows up: multiplying (1, 2, 3)
        // gives (2, 6, -3) and adding gives (3, 5, 2).
        m_Multiplier->m_PosX = 2;
        m_Multiplier->m_PosY = 3;
        m_Multiplier->m_PosZ = -1;
        m_Multiplier->m_RotX = 2;
        m_Multiplier->m_RotY = 1;
        m_Multiplier->m_RotZ = 3;
        m_Multiplier->m_ScaleX = 0.5f;
        m_Multiplier->m_ScaleY = 1;
        m_Multiplier->m_ScaleZ = 4;
    }

    engine::Transform* m_Object = nullptr;
    TransformMultiplier* m_Multiplier = nullptr;
};

TEST_F(TransformMultiplierTest, MultipliesPositionAnglesAndScaleAxisByAxis)
{
    m_Multiplier->ApplyPositionMult();
    EXPECT_EQ(m_Object->GetLocalPosition(), engine::Vector3(2, 6, -3));
    EXPECT_EQ(m_Object->GetLocalScale(), engine::Vector3(1, 2, 8));
    EXPECT_EQ(m_Object->GetLocalRotation(), engine::Quaternion::Euler(20, 20, 90));
}

TEST_F(TransformMultiplierTest, AddsToPositionAnglesAndScaleAxisByAxis)
{
    m_Multiplier->ApplyPositionAdd();
    EXPECT_EQ(m_Object->GetLocalPosition(), engine::Vector3(3, 5, 2));
    EXPECT_EQ(m_Object->GetLocalScale(), engine::Vector3(2.5f, 3, 6));
    EXPECT_EQ(m_Object->GetLocalRotation(), engine::Quaternion::Euler(12, 21, 33));
}

TEST_F(TransformMultiplierTest, AnglesAreReadInZeroTo360BeforeTheyAreMultiplied)
{
    m_Object->SetLocalEulerAngles({0, -90, 0}); // read back as 270
    m_Multiplier->m_RotY = 0.5f;
    // 270 * 0.5 gives 135, while multiplying -90 would end at -45, a different rotation. X and z
    // are 0 and stay 0 whatever their factors.
    m_Multiplier->ApplyPositionMult();
    EXPECT_EQ(m_Object->GetLocalRotation(), engine::Quaternion::Euler(0, 135, 0));
}

} // namespace
} // namespace run
