/*
 * Checks the retailer, which registers services and view models, the services' wait for their view
 * models, and the patches that attach both in groups. A service subscribes to the retailer and to
 * view models that are not ready, completes once when the last awaited one is ready, and then
 * stops listening. Order is checked through a shared trace to which the test types write their
 * initialisation, completion and disposal. The trace outlives a test, so tests that compare it
 * need it emptied first.
 */
#include "foundation/framework/Fabric.h"

#include "tests/foundation/framework/FrameworkFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{
namespace
{

// Differs from its base in type alone, which is all the lookup test needs.
class DerivedService : public CountingService<>
{
};

TEST(FabricRetailerTest, LookupsCompareTheExactRuntimeType)
{
    FabricRetailer retailer;
    retailer.AddService(std::make_shared<DerivedService>());
    // A service of a derived type is registered, yet asking for the base type finds nothing.
    EXPECT_EQ(retailer.GetService<CountingService<>>(), nullptr);
    EXPECT_NE(retailer.GetService<DerivedService>(), nullptr);

    retailer.AddViewModel(std::make_shared<OtherViewModel>());
    EXPECT_EQ(retailer.GetViewModel<TestViewModel>(), nullptr);
    EXPECT_NE(retailer.GetViewModel<OtherViewModel>(), nullptr);
}

TEST(FabricRetailerTest, HasServiceIgnoresItsArgumentAndServicesAddedAsTheInterfaceAllRegister)
{
    FabricRetailer retailer;
    auto first = std::make_shared<CountingService<>>();
    EXPECT_FALSE(retailer.HasService(first));
    retailer.AddService(first);
    auto second = std::make_shared<CountingService<>>();
    EXPECT_TRUE(retailer.HasService(second)) << "a service of the type is registered";
    // The type is already registered, so the second service is refused and never initialised,
    // which its completion count of 0 shows.
    retailer.AddService(second);
    EXPECT_EQ(second->completions, 0);
    EXPECT_EQ(retailer.Services().size(), 1u);

    // Held as the interface, a service escapes the check for its type: even the same object goes
    // in twice, which makes 1 + 2 = 3.
    std::shared_ptr<IService> asInterface = std::make_shared<CountingService<>>();
    retailer.AddService(asInterface);
    retailer.AddService(asInterface);
    EXPECT_EQ(retailer.Services().size(), 3u);
}

TEST(FabricRetailerTest, AViewModelOfARegisteredRuntimeTypeIsRefused)
{
    Trace().clear();
    FabricRetailer retailer;
    int added = 0;
    retailer.viewModelAdded.Subscribe([&](FabricRetailer&, const std::shared_ptr<IViewModel>&) { ++added; });
    std::shared_ptr<IViewModel> first = std::make_shared<TestViewModel>("A");
    retailer.AddViewModel(first);
    // Unlike services, view models are compared by runtime type, so holding the first as the
    // interface makes no difference. The refused one is neither initialised nor announced.
    retailer.AddViewModel(std::make_shared<TestViewModel>("B"));
    EXPECT_EQ(retailer.ViewModels().size(), 1u);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"init A"}));
    Trace().clear();
}

class ServiceReadinessTest : public ::testing::Test
{
protected:
    void TearDown() override { Trace().clear(); }
    FabricRetailer m_Retailer;
};

TEST_F(ServiceReadinessTest, AViewModelReadyBeforeTheServiceCompletesItInsideInitialize)
{
    m_Retailer.AddViewModel(std::make_shared<TestViewModel>());
    auto service = std::make_shared<CountingService<TestViewModel>>();
    // Nothing is left to wait for, so completion happens before Initialize returns.
    service->Initialize(m_Retailer);
    EXPECT_EQ(service->completions, 1);
    EXPECT_EQ(service->AwaitedViewModelCount(), 0);
}

TEST_F(ServiceReadinessTest, TwoViewModelsReadyInEitherOrderCompleteOnceAfterTheSecond)
{
    // The order in which view models become ready must not matter, so both orders are played with
    // fresh objects.
    for (bool firstBeforeSecond : {true, false})
    {
        SCOPED_TRACE(firstBeforeSecond);
        FabricRetailer retailer;
        auto a = std::make_shared<TestViewModel>("A", false);
        auto b = std::make_shared<OtherViewModel>("B", false);
        retailer.AddViewModel(a);
        retailer.AddViewModel(b);
        auto service = std::make_shared<CountingService<TestViewModel, OtherViewModel>>();
        service->Initialize(retailer);
        EXPECT_EQ(service->AwaitedViewModelCount(), 2);
        (firstBeforeSecond ? static_cast<TestViewModel&>(*a) : *b).BecomeReady();
        EXPECT_EQ(service->completions, 0);
        (firstBeforeSecond ? static_cast<TestViewModel&>(*b) : *a).BecomeReady();
        EXPECT_EQ(service->completions, 1);
        // Dropping readiness and regaining it raises the event again, which would complete the
        // service twice if it were still subscribed.
        a->SetIsReady(false);
        a->BecomeReady();
        EXPECT_EQ(service->completions, 1) << "no longer listening";
    }
}

TEST_F(ServiceReadinessTest, ViewModelsRegisteredLaterAreTakenAsTheyComeAndBecomeReady)
{
    auto service = std::make_shared<CountingService<TestViewModel, OtherViewModel>>();
    service->Initialize(m_Retailer);
    EXPECT_EQ(service->AwaitedViewModelCount(), 2);
    m_Retailer.AddViewModel(std::make_shared<TestViewModel>("A", true));
    // The view model arrived ready, so the count falls at once, from 2 to 1.
    EXPECT_EQ(service->AwaitedViewModelCount(), 1);
    auto b = std::make_shared<OtherViewModel>("B", false);
    // This one is registered but not ready, so the service must now wait for its event as well.
    m_Retailer.AddViewModel(b);
    EXPECT_EQ(service->completions, 0);
    b->BecomeReady();
    EXPECT_EQ(service->completions, 1);
}

TEST_F(ServiceReadinessTest, ADisposedOrDestroyedServiceHearsNothing)
{
    auto a = std::make_shared<TestViewModel>("A", false);
    m_Retailer.AddViewModel(a);
    // With one view model registered but not ready and the other absent, the service listens in
    // both places: to the view model and to the retailer.
    auto disposed = std::make_shared<CountingService<TestViewModel, OtherViewModel>>();
    disposed->Initialize(m_Retailer);
    disposed->Dispose();
    {
        // The block releases the only pointer, so the destructor has to unsubscribe without a call
        // to Dispose.
        auto destroyed = std::make_shared<CountingService<TestViewModel, OtherViewModel>>();
        destroyed->Initialize(m_Retailer);
    }
    a->BecomeReady();
    m_Retailer.AddViewModel(std::make_shared<OtherViewModel>());
    EXPECT_EQ(disposed->completions, 0);
    // The destroyed service can no longer be asked, so the empty listener lists stand as proof for
    // it.
    EXPECT_EQ(a->ReadyStateChanged().ListenerCount(), 0u);
    EXPECT_EQ(m_Retailer.viewModelAdded.ListenerCount(), 0u);
}

TEST(ServiceTest, SettingIsRunningToANewValueCallsPaused)
{
    CountingService<> service;
    service.SetIsRunning(true);
    service.SetIsRunning(true);
    service.SetIsRunning(false);
    // The argument is the opposite of the running state: starting reports false, the repeated
    // start reports nothing, and stopping reports true.
    EXPECT_EQ(service.pauses, (std::vector<bool>{false, true}));
}

// Patches that log their members' lives.
template <int N> class NumberedPatch : public FabricPatch
{
public:
    // Public so that a test can read the counters of the service it attached through the patch.
    std::shared_ptr<CountingService<>> service = std::make_shared<CountingService<>>("S" + std::to_string(N));

protected:
    void FillCollections() override
    {
        m_ViewModels.push_back(std::make_shared<TestViewModel>("VM" + std::to_string(N)));
        m_Services.push_back(service);
    }
};
// Each patch needs a type of its own, because a second patch of the same type is refused.
class FirstPatch : public NumberedPatch<1>
{
};
class SecondPatch : public NumberedPatch<2>
{
};

class FabricTest : public FrameworkFixture
{
};

TEST_F(FabricTest, AttachRegistersViewModelsThenServicesAndRefusesASecondPatchOfAType)
{
    auto first = std::make_shared<FirstPatch>();
    FabricFacade::AttachPatch(first);
    FabricFacade::AttachPatch(std::make_shared<FirstPatch>());
    // One pair of entries shows that the members of the refused patch were not initialised either.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"init VM1", "complete S1"}));
    EXPECT_EQ(FabricFacade::fabric().Patches().size(), 1u);
    EXPECT_EQ(FabricFacade::Retailer().Services().size(), 1u);
}

TEST_F(FabricTest, DisposeDetachesFromTheLastPatchServicesFirst)
{
    FabricFacade::AttachPatch(std::make_shared<FirstPatch>());
    FabricFacade::AttachPatch(std::make_shared<SecondPatch>());
    Trace().clear();
    FabricFacade::Dispose();
    // The reverse of attaching, so a service is gone before the view models of its patch are.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"dispose S2", "dispose VM2", "dispose S1", "dispose VM1"}));
    EXPECT_TRUE(FabricFacade::fabric().Patches().empty());
    EXPECT_TRUE(FabricFacade::Retailer().ViewModels().empty());
}

TEST_F(FabricTest, DetachingNeedsAnAttachedPatchOfTheType)
{
    // Never attached, so detaching it must leave its members undisposed.
    SecondPatch stranger;
    FabricFacade::DettachPatch(stranger);
    EXPECT_TRUE(Trace().empty());
    auto first = std::make_shared<FirstPatch>();
    FabricFacade::AttachPatch(first);
    FabricFacade::DettachPatch(*first);
    EXPECT_TRUE(FabricFacade::Retailer().Services().empty());
    // Detaching also empties the patch's own collection, not just the retailer's.
    EXPECT_TRUE(first->Services().empty());
}

TEST_F(FabricTest, UpdateReachesRunningServicesOnlyAndFocusStartsAndStopsThem)
{
    auto first = std::make_shared<FirstPatch>();
    auto second = std::make_shared<SecondPatch>();
    FabricFacade::AttachPatch(first);
    FabricFacade::AttachPatch(second);
    FabricFacade::Update();
    // Attaching does not start a service, so an update before the focus arrives reaches none.
    EXPECT_EQ(first->service->updates, 0);
    FabricFacade::OnApplicationFocus(true);
    // Gaining focus started both services; stopping one by hand shows that each update looks at
    // the service's own state.
    second->service->SetIsRunning(false);
    FabricFacade::Update();
    EXPECT_EQ(first->service->updates, 1);
    EXPECT_EQ(second->service->updates, 0);
    FabricFacade::OnApplicationFocus(false);
    FabricFacade::Update();
    // Losing focus stopped the first service as well, so its count stays at 1.
    EXPECT_EQ(first->service->updates, 1);
}

} // namespace
} // namespace foundation::testing
