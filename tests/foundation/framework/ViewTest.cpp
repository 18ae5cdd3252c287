/*
 * Exercises View through TestView, a small subclass that waits for one TestViewModel and records
 * what happens to it. Most tests start with BoundView, which loads the store, creates the view,
 * sets its authored fields and runs one frame so that it binds; fades then advance frame by frame
 * under the TimeManager made in SetUp. Results are read from the view itself, from the fabric's
 * list of bound views and from the shared Trace, which the base fixture empties before each test.
 */
#include "foundation/framework/View.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/tech/TimeManager.h"
#include "foundation/tech/Timer.h"
#include "tests/foundation/framework/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace foundation::testing
{

// A view waiting for a TestViewModel; it takes the view-model when it is registered later.
class TestView : public View
{
    ENGINE_TYPE(TestView, View)
public:
    int readyCalls = 0;
    std::shared_ptr<TestViewModel> found;

protected:
    // Covers a view-model registered before the view; one registered later arrives through
    // OnViewModelAdded instead.
    void OnInitialization(FabricRetailer& retailer) override { found = WaitFor<TestViewModel>(retailer); }
    void OnViewModelAdded(FabricRetailer&, const std::shared_ptr<IViewModel>& viewModel) override
    {
        // The hook takes any IViewModel, so the cast filters out other types; a derived
        // OtherViewModel would pass it too.
        if (auto typed = std::dynamic_pointer_cast<TestViewModel>(viewModel))
        {
            found = typed;
            // Without this call the view would go on waiting, and OnViewModelsReady would not
            // follow when the view-model completes.
            AcceptViewModel(viewModel);
        }
    }
    void OnViewModelsReady() override { ++readyCalls; }
    void DisposeManaged() override { Trace().emplace_back("dispose view"); }
};

ENGINE_REGISTER_TYPE(TestView, "tests.framework.TestView") {}

namespace
{
using TavrinPackages::Tech::Times::TimeManager;
using TavrinPackages::Tool::Data::Database;

constexpr const char* kEmptyIndex =
    R"({"kind": "databaseInfo", "name": "DatabaseInfo", "IdCounter": 1, "registryInfo": []})";

class ViewTest : public FrameworkFixture
{
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        // The index has to be in place before a test calls Database::Initialize, which is why it
        // is installed here and not in BoundView.
        engine::AssetSource::InstallMemory({{"data/Database/DatabaseInfo.json", kEmptyIndex}});
        m_Manager = engine::GameObject::Create("TimeManager").AddComponent<TimeManager>();
    }
    void TearDown() override
    {
        FrameworkFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }
    // A bound view (the store loaded, its first frame run), given its authored fields.
    TestView& BoundView(Visibility start = Visibility::Visible, float duration = 1)
    {
        // The order matters: the view binds in the frame run below, so the authored fields must be
        // set before it.
        Database::Initialize({});
        TestView* view = engine::GameObject::Create("View").AddComponent<TestView>();
        view->visibility = start;
        view->fadingDuration = duration;
        RunFrames(1);
        // 0.5 s is 25 frames; rounding avoids losing a frame when the division lands just under a
        // whole number.
        return *view;
    }
    // Frames of 0.02 s, one physics step each.
    static void Seconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds / 0.02))); }

    TimeManager* m_Manager = nullptr;
};

TEST_F(ViewTest, AViewBindsAtItsFirstFrameOnceTheStoreIsLoaded)
{
    auto* view = engine::GameObject::Create("View").AddComponent<TestView>();
    RunFrames(1);
    EXPECT_TRUE(FabricFacade::GetViews<TestView>().empty());
    int added = 0;
    // Subscribed before the store loads, because the binding happens inside Initialize, with no
    // further frame.
    FabricFacade::fabric().viewAdded.Subscribe([&](View&) { ++added; });
    Database::Initialize({});
    EXPECT_EQ(FabricFacade::GetViews<TestView>(), std::vector<TestView*>{view});
    EXPECT_EQ(FabricFacade::fabric().GetView<TestView>(), view);
    EXPECT_EQ(FabricFacade::fabric().GetView<View>(), nullptr) << "exact type";
    EXPECT_EQ(added, 1);
}

TEST_F(ViewTest, AViewWaitsForItsViewModelsBeforeItIsReady)
{
    TestView& view = BoundView();
    EXPECT_EQ(view.AwaitedViewModelCount(), 1);
    EXPECT_EQ(view.readyCalls, 0);
    // Passing false keeps the view-model unfinished after its initialization, so registration and
    // readiness can be checked apart.
    auto viewModel = std::make_shared<TestViewModel>("A", false);
    FabricFacade::Retailer().AddViewModel(viewModel);
    EXPECT_EQ(view.readyCalls, 0);
    viewModel->BecomeReady();
    EXPECT_EQ(view.readyCalls, 1);
    EXPECT_EQ(view.found, viewModel);
}

TEST_F(ViewTest, AViewWhoseViewModelIsReadyIsReadyAtOnce)
{
    FabricFacade::Retailer().AddViewModel(std::make_shared<TestViewModel>());
    TestView& view = BoundView();
    EXPECT_EQ(view.readyCalls, 1);
}

TEST_F(ViewTest, TheAuthoredVisibilitySetsAlphaAndActivation)
{
    struct Case
    {
        Visibility start;
        float alpha;
        bool active;
    };
    // The two fading states settle at once on their end state: FadingIn starts like Visible,
    // FadingOut like Hidden.
    for (const Case& c : {Case{Visibility::Visible, 1, true}, Case{Visibility::FadingIn, 1, true},
                          Case{Visibility::Hidden, 0, false}, Case{Visibility::FadingOut, 0, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.start));
        TestView& view = BoundView(c.start);
        EXPECT_EQ(view.Alpha(), c.alpha);
        EXPECT_EQ(view.GetGameObject().ActiveSelf(), c.active);
    }
}

TEST_F(ViewTest, AFadeOutIgnoresRepeatsAndAShowRequestAndEndsHidden)
{
    TestView& view = BoundView();
    int changes = 0;
    view.visibilityChanged.Subscribe([&](View&) { ++changes; });
    view.SetVisibility(false);
    Seconds(0.5);
    // After 25 of 50 frames alpha is about 0.5; the tolerance of 0.03 allows one frame's change of
    // 0.02.
    EXPECT_NEAR(view.Alpha(), 0.5f, 0.03f);
    view.SetVisibility(false);
    view.SetVisibility(true);
    // Neither the repeated hide nor the show during the fade raises the event, so only the first
    // request counts.
    EXPECT_EQ(changes, 1);
    // 0.5 s and 0.6 s make 1.1 s, just past the fade's 1 s.
    Seconds(0.6);
    EXPECT_EQ(view.Alpha(), 0.0f);
    EXPECT_EQ(view.GetVisibility(), Visibility::Hidden);
    EXPECT_FALSE(view.GetGameObject().ActiveSelf());

    view.SetVisibility(true);
    EXPECT_TRUE(view.GetGameObject().ActiveSelf());
    Seconds(1.1);
    EXPECT_EQ(view.Alpha(), 1.0f);
    EXPECT_EQ(view.GetVisibility(), Visibility::Visible);
    // The second change is the accepted show; reaching the end of a fade raises no event of its
    // own.
    EXPECT_EQ(changes, 2);
}

TEST_F(ViewTest, AFadeOfNoDurationEndsAtOnce)
{
    TestView& view = BoundView(Visibility::Visible, 1);
    view.SetVisibility(false);
    Seconds(1.1);
    // The first fade has already run for 1 s. No frame runs after this point, so each request must
    // finish inside SetVisibility.
    view.fadingDuration = 0;
    view.SetVisibility(true);
    EXPECT_EQ(view.GetVisibility(), Visibility::Visible) << "not the timer's previous 1 s";
    EXPECT_EQ(view.Alpha(), 1.0f);
    view.SetVisibility(false);
    EXPECT_FALSE(view.GetGameObject().ActiveSelf());
}

TEST_F(ViewTest, ADestroyedViewIsUnboundDisposedOnceAndItsTimerLeavesTheManager)
{
    TestView& view = BoundView();
    view.SetVisibility(false);
    RunFrames(2);
    // Proves that the fade has a running timer, otherwise the empty list after the destruction
    // would show nothing.
    ASSERT_EQ(m_Manager->Timers().size(), 1u);
    engine::Runtime::Destroy(&view.GetGameObject());
    RunFrames(2);
    EXPECT_TRUE(m_Manager->Timers().empty());
    EXPECT_TRUE(FabricFacade::GetViews<TestView>().empty());
    // Destruction has already disposed the view; a second disposal by the fabric would add another
    // entry to the trace.
    FabricFacade::Dispose();
    EXPECT_EQ(Trace(), std::vector<std::string>{"dispose view"});
}

TEST_F(ViewTest, DisposingTheFabricDisposesBoundViews)
{
    TestView& view = BoundView();
    FabricFacade::Dispose();
    EXPECT_TRUE(view.IsDisposed());
    EXPECT_TRUE(FabricFacade::GetViews<TestView>().empty());
}

} // namespace
} // namespace foundation::testing
