/*
 * Builds a debug page that shows the cohorts and offers a button for each row of a table. A row
 * pairs a title with an ABTestLoader method, and pressing the button calls that method. The labels
 * are read while the page is built, so a press doesn't itself update them.
 */
#include "sdk/config/ABTestDebugPage.h"

#include "engine/services/DebuggerScreen.h"
#include "sdk/Corvex.h"
#include "sdk/config/ABTestLoader.h"

#include <array>

namespace sdk
{

ENGINE_REGISTER_TYPE(ABTestDebugPage, "sdk.ABTestDebugPage") {}

namespace
{
struct DebugCohortButton
{
    const char* title;
    void (ABTestLoader::*store)();
};
// The title is button text only and may differ from the method's name, as WOFIngame does with
// CALLBACK_WOFStart. The array size must match the rows, since a larger one would leave entries
// with null pointers.
constexpr std::array<DebugCohortButton, 14> kButtons{{
    {"Control", &ABTestLoader::CALLBACK_Control},
    {"FasterGame", &ABTestLoader::CALLBACK_FasterGame},
    {"DoubleCoinRV", &ABTestLoader::CALLBACK_DoubleCoinsRV},
    {"ReduceFeverPoint", &ABTestLoader::CALLBACK_ReducedFeverPoint},
    {"Energy", &ABTestLoader::CALLBACK_Energy},
    {"Lives", &ABTestLoader::CALLBACK_Lives},
    {"AutoUnlock", &ABTestLoader::CALLBACK_AutoUnlock},
    {"AutoUnlockX5", &ABTestLoader::CALLBACK_AutoUnlockX5},
    {"WOFEnd", &ABTestLoader::CALLBACK_WOFEnd},
    {"WOFIngame", &ABTestLoader::CALLBACK_WOFStart},
    {"WOF3DEndGame", &ABTestLoader::CALLBACK_WOF3DEnd},
    {"WOF3DStart", &ABTestLoader::CALLBACK_WOF3DStart},
    {"AdvancedLootBoxes", &ABTestLoader::CALLBACK_AdvancedLootboxes},
    {"AdBeforeEnd", &ABTestLoader::CALLBACK_AdbeforeEnd},
}};
} // namespace

void ABTestDebugPage::SetupScreen(engine::DebuggerScreen& screen)
{
    ABTestLoader* loader = ABTestLoader::Instance();
    screen.AddHeading("Cohorts");
    screen.AddLabel("Player cohort", Corvex::GetPlayerCohortName());
    screen.AddLabel("Debug cohort", loader ? loader->DebugCohort() : std::string("no loader"));
    screen.AddHeading("Store a debug cohort (next configuration load)");
    for (const DebugCohortButton& button : kButtons)
        screen.AddButton(button.title,
                         [store = button.store]
                         {
                             // The loader is looked up at each press, because the one present at
                             // building time may be gone by then. With none, the press does
                             // nothing.
                             if (ABTestLoader* live = ABTestLoader::Instance())
                                 (live->*store)();
                         });
}

} // namespace sdk
