/*
 * Keeps the boxes of a pattern and treats them as one row. Awake collects handles to the boxes on
 * the direct children; later access goes through Boxes(), which copies the surviving ones into a
 * shared buffer on each call. ResizeJackpot changes depths and then has OrganizeLootBoxes lay the
 * row out again, while the length and the flags' places are read from the positions the boxes have
 * at that moment.
 */
#include "course/lootboxes/LootBoxPatternScript.h"

#include "course/lootboxes/IBox.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "sdk/Corvex.h"
#include "sdk/config/CohortNames.h"

#include <algorithm>

namespace course
{

ENGINE_REGISTER_TYPE(LootBoxPatternScript, "course.LootBoxPatternScript")
{
    type.Field("PatternType", &LootBoxPatternScript::PatternType)
        .Field("FlagRef", &LootBoxPatternScript::FlagRef);
}

namespace
{

constexpr float kFlagInset = 0.25f;      // flags stand this far outside the row's two ends
constexpr float kPopUpInterval = 0.1f;   // s between two boxes appearing
constexpr float kPopUpSmoothTime = 0.1f; // s

// Across the track: the pattern's width and half the distance between its flags' poles.
struct Layout
{
    float width;
    float flagHalfWidth;
};

// The half distance is half the width plus 0.25: a width of 9 gives 4.5 + 0.25 = 4.75.
Layout LayoutOf(LootBoxPatternType type)
{
    switch (type)
    {
    case LootBoxPatternType::FINISH_LINE:
    case LootBoxPatternType::ONE_RAW_LARGE:
        return {10, 5.25f};
    case LootBoxPatternType::THREE_RAW:
        return {9, 4.75f};
    case LootBoxPatternType::ONE_RAW:
        break;
    }
    return {3, 1.75f};
}

float LocalZ(IBox& box)
{
    return box.BoxTransform().GetLocalPosition().z;
}

} // namespace

void LootBoxPatternScript::Awake()
{
    m_BoxHandles.clear();
    for (const engine::Transform* child : GetTransform().Children())
        if (IBox* box = child->GetGameObject().GetComponent<IBox>())
            m_BoxHandles.emplace_back(box);
}

const std::vector<IBox*>& LootBoxPatternScript::Boxes() const
{
    // The buffer is refilled in place, so a loop over the result must not call Boxes() or
    // GetLenght() on the same pattern.
    m_Boxes.clear();
    for (const engine::Handle<IBox>& handle : m_BoxHandles)
        if (IBox* box = handle.Get())
            m_Boxes.push_back(box);
    return m_Boxes;
}

void LootBoxPatternScript::Start()
{
    // A finish-line pattern leaves before the cohort check and keeps the multi-box flag it was
    // given.
    if (PatternType == LootBoxPatternType::FINISH_LINE)
    {
        OrganizeLootBoxes();
        return;
    }
    if (sdk::Corvex::GetPlayerCohortName() == sdk::CohortNames::kRemoveFrustrationFeatures)
        m_MultiBoxOpenable = true;
}

IBox* LootBoxPatternScript::GetBoxAtLenght(float lenght) const
{
    const std::vector<IBox*>& boxes = Boxes();
    // With boxes 2 deep at z 0, 2 and 4, a `lenght` of 2 gives the second box, since an end
    // exactly at `lenght` does not count; 9 gives the last.
    for (IBox* box : boxes)
        if (LocalZ(*box) + box->Depth() > lenght)
            return box;
    return boxes.empty() ? nullptr : boxes.back();
}

float LootBoxPatternScript::GetLenght() const
{
    float lenght = 0;
    for (IBox* box : Boxes())
        lenght = std::max(lenght, LocalZ(*box) + box->Depth());
    return lenght;
}

float LootBoxPatternScript::GetWidth() const
{
    return LayoutOf(PatternType).width;
}

void LootBoxPatternScript::LockAllBoxes()
{
    if (m_MultiBoxOpenable)
        return;
    for (IBox* box : Boxes())
        box->LockBox();
}

void LootBoxPatternScript::UnLockAllBoxes()
{
    for (IBox* box : Boxes())
    {
        box->SetOpenable(true);
        box->SetAnimable(true);
    }
}

void LootBoxPatternScript::ResizeJackpot(float scale)
{
    // With a scale of 2, a jackpot box 4 deep becomes 8 and a deadly one 2; a box with both flags
    // ends at 4 again. The scale must not be 0.
    for (IBox* box : Boxes())
    {
        if (box->Jackpot())
            box->SetDepth(box->Depth() * scale);
        if (box->Deadly())
            box->SetDepth(box->Depth() / scale);
    }
    OrganizeLootBoxes();
}

void LootBoxPatternScript::OrganizeLootBoxes()
{
    IBox* previous = nullptr;
    for (IBox* box : Boxes())
    {
        // A previous box at z 4 that ends at local 3 puts the next start at 7; if the next box
        // begins at local -1, its origin goes to 8. The offsets are added as they are, so this
        // needs boxes that are not rotated or scaled against the pattern.
        const engine::Vector3 start =
            previous ? previous->BoxTransform().GetLocalPosition() + previous->EndPosition()
                     : engine::Vector3::Zero();
        box->BoxTransform().SetLocalPosition(start - box->StartPosition());
        previous = box;
    }
}

void LootBoxPatternScript::AddFlags()
{
    if (Boxes().empty() || FlagRef.IsEmpty())
        return;
    const float h = LayoutOf(PatternType).flagHalfWidth;
    // For a ONE_RAW pattern 6 long the flags stand at z -0.25 and 6.25, both at x -1.75.
    const engine::Vector3 ends[] = {{-h, 0, -kFlagInset}, {-h, 0, GetLenght() + kFlagInset}};
    for (const engine::Vector3& position : ends)
        if (engine::GameObject* flag = FlagRef.Instantiate(&GetTransform()))
            flag->GetTransform().SetLocalPosition(position);
}

void LootBoxPatternScript::SetVisible(float delay)
{
    // A copy, so that a refill of the shared buffer during the calls cannot disturb the loop. With
    // a delay of 1 the boxes start at 1, 1.1 and 1.2 s.
    const std::vector<IBox*> boxes = Boxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->SetVisible(kPopUpSmoothTime, delay + kPopUpInterval * static_cast<float>(i));
}

void LootBoxPatternScript::SetInvisible()
{
    for (IBox* box : Boxes())
        box->SetInvisible();
}

} // namespace course
