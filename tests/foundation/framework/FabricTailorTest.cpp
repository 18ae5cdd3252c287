/*
 * Runs the tailor component through its whole life: waking, frames, focus changes, pause, quit and
 * destruction. Waking loads the record store and attaches the registered patches, after which the
 * tailor passes engine events on to the store and the services. The tests watch this through two
 * static members, a count of record writes and the service that the patch created, because the
 * record and the patch are made from their registered types and not by the tests. Both statics
 * outlive a test and are reset for each one.
 */
#include "foundation/framework/FabricTailor.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "tests/foundation/framework/FrameworkFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{

using TavrinPackages::Tool::Data::ProgressBase;
using TavrinPackages::Tool::Data::RecordIO;

// A progress record that counts how often it is written.
class WrittenRecord : public ProgressBase
{
    ENGINE_TYPE(WrittenRecord, ProgressBase)
public:
    static inline int writes = 0;
    void Serialize(RecordIO& io) override
    {
        ProgressBase::Serialize(io);
        // Loading goes through the same method, so only passes that write are counted.
        if (!io.IsReading())
            ++writes;
    }
};

// The one patch of this program: the boot component attaches it.
class TailorPatch : public FabricPatch
{
    ENGINE_TYPE(TailorPatch, FabricPatch)
public:
    static inline std::shared_ptr<CountingService<TestViewModel>> service;

protected:
    void FillCollections() override
    {
        service = std::make_shared<CountingService<TestViewModel>>("tailor");
        // The service waits for this view model, so it can complete only when the patch registers
        // both.
        m_ViewModels.push_back(std::make_shared<TestViewModel>("tailor VM"));
        m_Services.push_back(service);
    }
};

// The name must match the one in the index and the list below, as the store finds the record's
// type by it.
ENGINE_REGISTER_TYPE(WrittenRecord, "tests.framework.WrittenRecord") {}
ENGINE_REGISTER_TYPE(TailorPatch, "tests.framework.TailorPatch") {}

namespace
{
using TavrinPackages::Tool::Data::Database;

// Declares one list, "Written", whose contents are read from a separate file.
constexpr const char* kIndex = R"({"kind": "databaseInfo", "name": "DatabaseInfo", "IdCounter": 1,
    "registryInfo": [{"baseFullname": "TavrinPackages.Tool.Data.Progress",
        "parsingInfo": {"path": "Database/", "readingParams": [37], "writingParams": [37]},
        "dataLists": [{"parsingName": "Written", "fullName": "tests.framework.WrittenRecord"}]}]})";
constexpr const char* kWrittenList = R"({"kind": "dataList", "name": "Written",
    "type": "tests.framework.WrittenRecord", "records": [{"id": 1}]})";

// The configuration loader that activates the tailor comes later: the fixture plays its part.
class FabricTailorTest : public FrameworkFixture
{
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        // The index comes from the assets, while the list is a real file in the test's folder.
        engine::AssetSource::InstallMemory({{"data/Database/DatabaseInfo.json", kIndex}});
        // An output stream does not create missing folders, so they have to exist before the list
        // is written.
        std::filesystem::create_directories(Folder() / "Database/Release");
        std::ofstream(Folder() / "Database/Release/Written.json") << kWrittenList;
        WrittenRecord::writes = 0;
        TailorPatch::service.reset();
    }
    void TearDown() override
    {
        TailorPatch::service.reset();
        FrameworkFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }
    FabricTailor& ActivatedTailor()
    {
        engine::GameObject& object = engine::GameObject::Create("FabricTailor");
        // The object is inactive while the component is added, which puts off its waking until the
        // object is activated. The check in between proves that adding alone loads nothing.
        object.SetActive(false);
        auto* tailor = object.AddComponent<FabricTailor>();
        EXPECT_FALSE(Database::IsInit());
        object.SetActive(true);
        return *tailor;
    }
};

TEST_F(FabricTailorTest, WakingLoadsTheStoreAndAttachesEveryPatchOfTheProgram)
{
    FabricTailor& tailor = ActivatedTailor();
    EXPECT_TRUE(Database::IsInit());
    // The tailor moves its object to the kept scene.
    EXPECT_EQ(tailor.GetGameObject().GetScene(), &engine::Runtime::KeptScene());
    ASSERT_EQ(FabricFacade::fabric().Patches().size(), 1u);
    ASSERT_NE(TailorPatch::service, nullptr);
    EXPECT_EQ(FabricFacade::Retailer().Services().size(), 1u);
    EXPECT_EQ(TailorPatch::service->completions, 1);
    // Compared with the runtime's own state, so the test holds whether or not the program has
    // focus at this point.
    EXPECT_EQ(TailorPatch::service->IsRunning(), engine::Runtime::HasFocus());
}

TEST_F(FabricTailorTest, RunningServicesAreUpdatedAfterEveryFrameAndFollowTheFocus)
{
    ActivatedTailor();
    engine::Runtime::NotifyFocus(true);
    RunFrames(3);
    EXPECT_EQ(TailorPatch::service->updates, 3);
    engine::Runtime::NotifyFocus(false);
    RunFrames(2);
    // The two frames without focus add nothing to the three updates counted before.
    EXPECT_EQ(TailorPatch::service->updates, 3);
    EXPECT_FALSE(TailorPatch::service->IsRunning());
}

TEST_F(FabricTailorTest, APauseWritesTheStore)
{
    ActivatedTailor();
    engine::Runtime::NotifyPause(true);
    // The store holds a single record, so one save shows up as exactly one write.
    EXPECT_EQ(WrittenRecord::writes, 1);
    engine::Runtime::NotifyPause(false);
    // Resuming must not save again.
    EXPECT_EQ(WrittenRecord::writes, 1);
}

TEST_F(FabricTailorTest, QuitWritesTheStoreOnceAndDisposesEverything)
{
    FabricTailor& tailor = ActivatedTailor();
    EXPECT_TRUE(FabricFacade::Retailer().Services().size() == 1u);
    engine::Runtime::Quit();
    // Quitting and the destruction it brings could each save and dispose, so the count is read
    // after a further frame has run.
    RunFrames(1);
    EXPECT_TRUE(engine::Runtime::HasQuit());
    EXPECT_EQ(WrittenRecord::writes, 1);
    EXPECT_FALSE(Database::IsInit());
    EXPECT_TRUE(FabricFacade::Retailer().Services().empty());
    (void)tailor;
}

TEST_F(FabricTailorTest, DestroyingTheTailorWithoutAQuitDisposesOnce)
{
    FabricTailor& tailor = ActivatedTailor();
    // No quit is announced here, so the destruction itself has to save and dispose.
    engine::Runtime::Destroy(&tailor.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(WrittenRecord::writes, 1);
    EXPECT_TRUE(FabricFacade::fabric().Patches().empty());
}

} // namespace
} // namespace foundation::testing
