/*
 * Keeps the cohorts a variant stands for and adds to them in two steps: a selection waits in
 * m_NotAppliedCohort until ApplyChange puts it in CurrentCohorts, the list IsVariantFor searches.
 */
#include "sdk/variants/Variant.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace sdk
{

ENGINE_REGISTER_TYPE(Variant, "sdk.Variant")
{
    Variant::DescribeFields(type);
}

void Variant::DescribeFields(engine::TypeBuilder<Variant>& type)
{
    type.Field("CurrentCohorts", &Variant::CurrentCohorts);
    type.Field("m_NotAppliedCohort", &Variant::m_NotAppliedCohort);
    type.Field("m_Cohort", &Variant::m_Cohort);
    type.Field("m_ChoiceIndex", &Variant::m_ChoiceIndex);
    type.Method("ApplyChange", &Variant::ApplyChange);
    type.Method("ClearList", &Variant::ClearList);
}

void Variant::ApplyChange()
{
    // The selection starts as this placeholder text, so equality means nothing was chosen; the
    // list and m_Cohort then keep their values.
    if (m_NotAppliedCohort == kMissingReference)
    {
        engine::Log::Error("{}", kNoCohortSelectedError);
        return;
    }
    if (!IsVariantFor(m_NotAppliedCohort))
        CurrentCohorts.push_back(m_NotAppliedCohort);
    m_Cohort = m_NotAppliedCohort;
}

bool Variant::IsVariantFor(std::string_view cohort) const
{
    return std::find(CurrentCohorts.begin(), CurrentCohorts.end(), cohort) != CurrentCohorts.end();
}

} // namespace sdk
