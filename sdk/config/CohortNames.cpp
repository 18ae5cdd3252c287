/*
 * Compares Corvex's cohort name with a given one, caching nothing here.
 */
#include "sdk/config/CohortNames.h"

#include "sdk/Corvex.h"

namespace sdk
{

bool IsPlayerCohort(std::string_view name)
{
    return Corvex::GetPlayerCohortName() == name;
}

} // namespace sdk
