/*
 * Checks how the screen manager chooses a template, makes a screen, switches between screens and
 * follows the game state. The tests start the fixture in a cohort, list templates and ask the
 * manager for screens by type. Showing a screen makes the current one hide, and the list of calls
 * kept by the test screens gives the order in which that happens. Positions of parts are read
 * right after a show for the start of a slide, and again once enough frames have run for its end.
 */
#include "screens/framework/UIManager.h"

#include "run/flow/GameStateManager.h"
#include "sdk/variants/Variant.h"
#include "tests/screens/framework/FrameworkFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace screens::testing
{
namespace
{

using Tavrin::Helper::Anchors;
using Tavrin::Helper::Edge;
using ::testing::ElementsAre;

// Compares where a part stands now with the displayed corners of a box, not the raw ones. The part
// must have a rectangle, because Rect() is dereferenced.
void ExpectAnchorsAt(const ViewComponent& part, const Anchors& box)
{
    EXPECT_NEAR(part.Rect()->GetAnchorMin().x, box.Min.x, 1e-5f);
    EXPECT_NEAR(part.Rect()->GetAnchorMin().y, box.Min.y, 1e-5f);
    EXPECT_NEAR(part.Rect()->GetAnchorMax().x, box.Max.x, 1e-5f);
    EXPECT_NEAR(part.Rect()->GetAnchorMax().y, box.Max.y, 1e-5f);
}

// Meant for a part the screen is known to have, because the result is a reference and cannot stand
// for a missing one.
template <typename Part> Part& PartOf(const View& view)
{
    Part* part = nullptr;
    EXPECT_TRUE(view.TryGetViewComponent(part));
    return *part;
}

// The template choice: a variant for "A" first in the list, then the plain template, then a variant for "B"
// and "A"; a template of another screen type between them.
struct ChoiceCase
{
    const char* cohort;
    // The root name of the template that must be picked.
    const char* chosen;
};

class TemplateChoiceTest : public FrameworkFixture, public ::testing::WithParamInterface<ChoiceCase>
{
};

// In cohort "B", ResultA is passed over because it lists "A" alone, and ResultB wins although the
// plain Result stands before it: a matching variant beats a plain template wherever it is in the
// list. In cohort "A" both variants match, and ResultA is taken because it comes first.
TEST_P(TemplateChoiceTest, TheFirstVariantListingTheCohortExactlyElseTheFirstPlainTemplate)
{
    StartInCohort(GetParam().cohort);
    UseTemplates({
        {"ui/ResultA.json", ViewTemplate("ResultA", "ResultTestView", "", R"(["A"])")},
        {"ui/Menu.json", ViewTemplate("Menu", "MenuTestView", "")},
        {"ui/Result.json", ViewTemplate("Result", "ResultTestView", "")},
        {"ui/ResultB.json", ViewTemplate("ResultB", "ResultTestView", "", R"(["B", "A"])")},
        {"ui/ResultLater.json", ViewTemplate("ResultLater", "ResultTestView", "")},
    });
    const engine::GameObject* prefab = manager->GetPrefab(ResultTestView::StaticType());
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->GetName(), GetParam().chosen);
}

// "a" differs from "A" by case and "A " by a trailing space, so both fall back to the plain
// template, as the unlisted "C" does. ResultLater is not chosen in any row, because Result is an
// earlier plain template.
INSTANTIATE_TEST_SUITE_P(Cohorts, TemplateChoiceTest,
                         ::testing::Values(ChoiceCase{"A", "ResultA"}, ChoiceCase{"B", "ResultB"},
                                           ChoiceCase{"a", "Result"}, ChoiceCase{"A ", "Result"},
                                           ChoiceCase{"", "Result"}, ChoiceCase{"C", "Result"}));

using UIManagerTest = FrameworkFixture;

// Covers two ways to have no usable template: the result screen has just a variant for another
// cohort, and the menu has none. The menu is asked for twice, so its count of 1 shows that the
// error is not repeated.
TEST_F(UIManagerTest, AScreenTypeWithoutAUsableTemplateLogsOnceAndShowsNothing)
{
    StartInCohort("C");
    UseTemplates({{"ui/ResultA.json", ViewTemplate("ResultA", "ResultTestView", "", R"(["A"])")},
                  {"ui/Missing.json", ""}});
    // Starts before the first request, so that the counts below take in the errors of both screen
    // types.
    engine::LogCapture capture;
    EXPECT_EQ(manager->GetView<ResultTestView>(), nullptr) << "only a variant of another cohort";
    EXPECT_EQ(manager->GetView<MenuTestView>(), nullptr) << "no template at all";
    EXPECT_EQ(manager->GetView<MenuTestView>(), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "ResultTestView"), 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "MenuTestView"), 1);
    EXPECT_EQ(manager->CurrentView(), nullptr);
}

// The first GetView makes the screen and the second returns the same pointer. Making a screen
// neither shows it nor changes the current view.
TEST_F(UIManagerTest, AScreenIsMadeOnceUnderTheCanvasAndCollectsItsActivePartsAtCreation)
{
    StartWithMenuAndResult();
    MenuTestView* menu = manager->GetView<MenuTestView>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(manager->GetView<MenuTestView>(), menu);
    EXPECT_EQ(menu->GetGameObject().GetTransform().GetParent(), &manager->Canvas()->GetTransform());
    EXPECT_TRUE(menu->HasViewComponent<ScorePart>());
    EXPECT_TRUE(menu->HasViewComponent<SettingsPart>());
    EXPECT_TRUE(menu->HasViewComponent<ViewComponent>()) << "a base type finds the first part";
    EXPECT_TRUE(TestView::Calls.empty()) << "nothing is shown at creation";
    EXPECT_EQ(manager->CurrentView(), nullptr);

    ResultTestView* result = manager->GetView<ResultTestView>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->HasViewComponent<SettingsPart>());
    // A failed lookup returns false and leaves the pointer null.
    SettingsPart* settings = nullptr;
    EXPECT_FALSE(result->TryGetViewComponent(settings));
    EXPECT_EQ(settings, nullptr);

    engine::Runtime::Destroy(&PartOf<SettingsPart>(*menu).GetGameObject());
    // A frame is run so that the destruction has been carried out by the time the part is looked
    // up again.
    RunFrames(1);
    EXPECT_FALSE(menu->HasViewComponent<SettingsPart>()) << "a destroyed part no longer counts";
}

TEST_F(UIManagerTest, TheOutgoingScreenBuildsItsHideBeforeTheIncomingBuildsItsShow)
{
    StartWithMenuAndResult();
    MenuTestView& menu = *manager->GetView<MenuTestView>();
    ResultTestView& result = *manager->GetView<ResultTestView>();

    // There is no current screen yet, so null is passed and no Hide appears in the calls.
    menu.Show(manager->CurrentView());
    EXPECT_THAT(TestView::Calls, ElementsAre("Menu.Show(none)", "Menu.DefineShowAnim"));
    EXPECT_EQ(manager->CurrentView(), &menu);
    EXPECT_TRUE(menu.IsInteractable());

    TestView::Calls.clear();
    // The test does not call Hide itself: the menu is hidden in the course of this Show, before
    // the result screen builds its own sequence.
    result.Show(manager->CurrentView());
    EXPECT_THAT(TestView::Calls, ElementsAre("Result.Show(Menu)", "Menu.Hide(Result)", "Menu.DefineHideAnim",
                                             "Result.DefineShowAnim"));
    EXPECT_EQ(manager->CurrentView(), &result);
    EXPECT_EQ(result.PreviousView(), &menu);
    EXPECT_EQ(menu.NextView(), &result);
    // The outgoing screen stops taking input at once, while its parts are still sliding away. It
    // stays opaque, since they leave by moving and not by fading.
    EXPECT_FALSE(menu.IsInteractable());
    EXPECT_FALSE(menu.GetComponent<engine::CanvasGroup>()->GetBlocksRaycasts());
    EXPECT_FLOAT_EQ(menu.Alpha(), 1) << "a hidden screen keeps its alpha";
    EXPECT_TRUE(result.IsInteractable());

    TestView::Calls.clear();
    // The screen takes over from itself, so it hides and then shows. That order lets the state set
    // by the show remain: the screen ends up interactable with an active sequence, and the hide
    // sequence is dead.
    result.Show(manager->CurrentView());
    EXPECT_THAT(TestView::Calls, ElementsAre("Result.Show(Result)", "Result.Hide(Result)",
                                             "Result.DefineHideAnim", "Result.DefineShowAnim"));
    EXPECT_FALSE(result.LastHideAnim.IsActive()) << "the show kills the hide sequence it follows";
    EXPECT_TRUE(result.Anim().IsActive());
    EXPECT_TRUE(result.IsInteractable());
}

// Follows the score part, which both screens have, and the settings part, which the menu alone
// has, through a first show, a switch of screens and a show whose neighbour has been destroyed.
TEST_F(UIManagerTest, SharedPartsStayInPlaceAndTheOthersLeaveThroughTheirEdges)
{
    StartWithMenuAndResult();
    MenuTestView& menu = *manager->GetView<MenuTestView>();
    ResultTestView& result = *manager->GetView<ResultTestView>();
    ScorePart& menuScore = PartOf<ScorePart>(menu);
    SettingsPart& menuSettings = PartOf<SettingsPart>(menu);
    ScorePart& resultScore = PartOf<ScorePart>(result);

    menu.Show(nullptr);
    // No frame has run yet, but a slide with a start box puts the part there while it is being
    // built.
    ExpectAnchorsAt(menuScore, Tavrin::Helper::GetOffScreenAnchors(menuScore.InitAnchors(), Edge::UP));
    // 60 frames are 1.2 s, past the end of the 1 s slides.
    RunFrames(60);
    ExpectAnchorsAt(menuScore, menuScore.InitAnchors());
    ExpectAnchorsAt(menuSettings, menuSettings.InitAnchors());

    result.Show(&menu);
    ExpectAnchorsAt(resultScore, menuScore.InitAnchors()); // it starts where the menu's score stands
    RunFrames(60);
    ExpectAnchorsAt(resultScore, resultScore.InitAnchors());
    // A shared part of the outgoing screen shrinks to the middle of its own box. With no covered
    // edges, (0.1, 0.8) to (0.5, 0.9) becomes the point (0.3, 0.85), while the settings part
    // leaves to the right with x from 1 to 1.15.
    ExpectAnchorsAt(menuScore, Tavrin::Helper::GetCenterAnchors(menuScore.InitAnchors()));
    ExpectAnchorsAt(menuSettings,
                    Tavrin::Helper::GetOffScreenAnchors(menuSettings.InitAnchors(), Edge::RIGHT));

    engine::Runtime::Destroy(&menu.GetGameObject());
    RunFrames(1);
    result.Show(result.PreviousView()); // a neighbour screen that is gone shares nothing
    ExpectAnchorsAt(resultScore, Tavrin::Helper::GetOffScreenAnchors(resultScore.InitAnchors(), Edge::UP));
}

TEST_F(UIManagerTest, EveryStateNamesItsScreenAndAStateWithoutOneShowsNothing)
{
    using run::GameState;
    // Several states lead to one screen: START, MAINMENU and IDLE to the main menu, PLAY and
    // FINISH to the game. The two cast numbers have no screen and must give an empty name.
    const std::pair<GameState, std::string_view> table[] = {
        {GameState::START, "MainMenuView"},        {GameState::MAINMENU, "MainMenuView"},
        {GameState::IDLE, "MainMenuView"},         {GameState::PLAY, "GameView"},
        {GameState::FINISH, "GameView"},           {GameState::WIN, "VictoryView"},
        {GameState::LOSE, "DefeatView"},           {GameState::SCRAPE_AGAIN, "ScrapeAgainView"},
        {GameState::SHOP, "ShopHolderView"},       {GameState::WOF2D, "WOF2DView"},
        {GameState::ENERGYUSED, "EnergyUsedView"}, {static_cast<GameState>(11), ""},
        {static_cast<GameState>(-1), ""},
    };
    for (const auto& [state, name] : table)
        EXPECT_EQ(UIManager::ViewNameForState(state), name) << static_cast<int>(state);

    // Init has subscribed the manager to state changes, so the changes below reach it without a
    // direct call.
    StartWithMenuAndResult();
    run::GameStateManager& states =
        *engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
    engine::LogCapture capture;
    // IDLE is entered twice with PLAY in between, so the main menu is asked for a second time and
    // its note must still count as one.
    states.ChangeState(GameState::IDLE);
    states.ChangeState(GameState::PLAY);
    states.ChangeState(GameState::IDLE);
    EXPECT_EQ(manager->CurrentView(), nullptr);
    EXPECT_TRUE(TestView::Calls.empty());
    // No screen class of the state table is in the program yet: a note once per screen, not an error.
    EXPECT_EQ(capture.Count(engine::LogLevel::Info, "MainMenuView"), 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Info, "GameView"), 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

// The events are static and outlive the manager, so a listener left behind would be called for a
// destroyed object.
TEST_F(UIManagerTest, InitSubscribesOnceAndTheManagerLetsGoWhenDestroyed)
{
    StartInCohort("");
    UseMenuAndResult();
    // Counts are compared with those taken before Init, because other listeners may already be on
    // these events.
    const size_t before = View::OnBeforeShow.ListenerCount();
    const size_t statesBefore = run::GameStateManager::OnGameStateChanged.ListenerCount();
    manager->Init();
    // The second Init must add nothing, or each show and each state change would be handled twice.
    manager->Init();
    EXPECT_EQ(View::OnBeforeShow.ListenerCount(), before + 1);
    EXPECT_EQ(run::GameStateManager::OnGameStateChanged.ListenerCount(), statesBefore + 1);
    engine::Runtime::Destroy(&manager->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(View::OnBeforeShow.ListenerCount(), before);
    EXPECT_EQ(run::GameStateManager::OnGameStateChanged.ListenerCount(), statesBefore);
}

} // namespace
} // namespace screens::testing
