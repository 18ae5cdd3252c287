#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace sdk
{

// Marks a screen template as the variant for the A/B cohorts in CurrentCohorts: the screen manager takes the
// first template of a screen type whose Variant lists the player's cohort, else the first one without a
// Variant. The other fields are the authoring tools' selection state.
class Variant : public engine::Component
{
    ENGINE_TYPE(Variant, engine::Component)
public:
    // The authoring tools' drop-down entry when nothing is selected.
    static constexpr std::string_view kMissingReference = "<!> Reference missing <!>";
    static constexpr std::string_view kNoCohortSelectedError =
        "No cohort selected. Please select a cohort from the drop down menu before applying.";

    std::vector<std::string> CurrentCohorts;

    const std::string& CurrentCohort() const { return m_Cohort; }
    // Selects a cohort; ApplyChange adds it to the list.
    void SetCurrentCohort(std::string cohort) { m_NotAppliedCohort = std::move(cohort); }

    // Adds the selected cohort to CurrentCohorts once (an error without a selection) and makes it current.
    void ApplyChange();
    void ClearList() { CurrentCohorts.clear(); }

    // Whether the list holds `cohort` (exactly).
    bool IsVariantFor(std::string_view cohort) const;

    static void DescribeFields(engine::TypeBuilder<Variant>& type);

private:
    std::string m_NotAppliedCohort = std::string(kMissingReference);
    std::string m_Cohort;
    int m_ChoiceIndex = 0;
};

} // namespace sdk
