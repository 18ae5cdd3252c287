/*
 * Builds the screens and the scene that the framework tests run on. A test screen writes each call
 * to a static list, passes it on to the base View, and adds its own slides to the base's sequence.
 * Screens come from JSON text that is put together here and installed as files in memory. The
 * manager is made when the fixture starts in a cohort, so that has to happen before templates are
 * listed on it.
 */
#include "tests/screens/framework/FrameworkFixture.h"

#include "screens/framework/TweenHelper.h"

#include "engine/core/FieldCodecs.h"

namespace screens::testing
{

// The JSON from ViewTemplate and PartJson refers to types by these names, so a name changed here
// has to change there too.
ENGINE_REGISTER_TYPE(ScorePart, "screens.testing.ScorePart") {}
ENGINE_REGISTER_TYPE(SettingsPart, "screens.testing.SettingsPart") {}
ENGINE_REGISTER_TYPE(TestView, "screens.testing.TestView") {}
ENGINE_REGISTER_TYPE(MenuTestView, "screens.testing.MenuTestView") {}
ENGINE_REGISTER_TYPE(ResultTestView, "screens.testing.ResultTestView") {}

// A pure virtual destructor still needs a body, because the destructors of derived classes call
// it.
TestView::~TestView() = default;

// Cuts the type's name where "TestView" begins, so "MenuTestView" becomes "Menu". A name without
// that text comes back whole, since find then gives npos.
std::string ShortName(const View* view)
{
    if (!view)
        return "none";
    std::string name = view->GetType().Name();
    return name.substr(0, name.find("TestView"));
}

// Logs before the base call, so the hide of the previous screen, which happens during a show, is
// listed after it.
void TestView::Show(View* previousView)
{
    Calls.push_back(ShortName(this) + ".Show(" + ShortName(previousView) + ")");
    View::Show(previousView);
}

void TestView::Hide(View* nextView)
{
    Calls.push_back(ShortName(this) + ".Hide(" + ShortName(nextView) + ")");
    View::Hide(nextView);
}

void TestView::DefineShowAnim()
{
    Calls.push_back(ShortName(this) + ".DefineShowAnim");
    View::DefineShowAnim();
    SlideIn<ScorePart>(Tavrin::Helper::Edge::UP);
    SlideIn<SettingsPart>(Tavrin::Helper::Edge::RIGHT);
}

void TestView::DefineHideAnim()
{
    Calls.push_back(ShortName(this) + ".DefineHideAnim");
    View::DefineHideAnim();
    SlideOut<ScorePart>(Tavrin::Helper::Edge::UP);
    SlideOut<SettingsPart>(Tavrin::Helper::Edge::RIGHT);
    // Keeps a handle to the hide sequence, because a later show puts another one in m_Anim and a
    // test must still be able to ask whether this one is active.
    LastHideAnim = m_Anim;
}

// Brings a part to its initial anchors from the box SharedShowStart gives: the place of the same
// kind of part on the previous screen, or else the box beyond `edge`. A screen without such a part
// adds nothing to the sequence.
template <typename K> void TestView::SlideIn(Tavrin::Helper::Edge edge)
{
    K* part = nullptr;
    if (TryGetViewComponent(part) && part->Rect())
        Tavrin::Helper::TweenHelper::TranslateAnchors(m_Anim, *part->Rect(), 1, part->InitAnchors(),
                                                      SharedShowStart<K>(*part, edge), 0,
                                                      engine::Ease::OutExpo);
}

// The counterpart of SlideIn. No start box is passed, so the part leaves from wherever its anchors
// stand.
template <typename K> void TestView::SlideOut(Tavrin::Helper::Edge edge)
{
    K* part = nullptr;
    if (TryGetViewComponent(part) && part->Rect())
        Tavrin::Helper::TweenHelper::TranslateAnchors(m_Anim, *part->Rect(), 1, SharedHideEnd<K>(*part, edge),
                                                      0, engine::Ease::OutExpo);
}

// The pieces are joined without escaping, so names must not contain quotes. `children` is the
// inside of a JSON array, with commas between the objects, and `cohorts` is a whole array such as
// ["A"].
std::string ViewTemplate(const std::string& name, const std::string& viewType, const std::string& children,
                         const char* cohorts)
{
    std::string components =
        R"({"type": "screens.testing.)" + viewType + R"("}, {"type": "engine.CanvasGroup"})";
    if (cohorts)
        components +=
            R"(, {"type": "sdk.Variant", "fields": {"CurrentCohorts": )" + std::string(cohorts) + "}}";
    return R"({"kind": "template", "root": {"name": ")" + name +
           R"(", "transform": {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
           "components": [)" +
           components + R"(], "children": [)" + children + "]}}";
}

// `partType` is used both as the object's name and as the last word of the component's type.
std::string PartJson(const std::string& partType, float minX, float minY, float maxX, float maxY)
{
    const auto pair = [](float x, float y)
    { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; };
    return R"({"name": ")" + partType +
           R"(", "transform": {"type": "RectTransform", "fields": {"anchorMin": )" + pair(minX, minY) +
           R"(, "anchorMax": )" + pair(maxX, maxY) + R"(}}, "components": [{"type": "screens.testing.)" +
           partType + R"("}]})";
}

void FrameworkFixture::SetUp()
{
    SdkFixture::SetUp();
    // The list is static and outlives a test, so without this a test would also see the calls of
    // the one before.
    TestView::Calls.clear();
    engine::Tweens::Install();
    engine::Input::SetScreenSize(1080, 1920);
}

// Drops the templates and replaces the files with an empty set, so the next test cannot find this
// one's screens. The base is torn down last, the reverse of SetUp.
void FrameworkFixture::TearDown()
{
    engine::Templates::ResetForTests();
    engine::AssetSource::InstallMemory({});
    SdkFixture::TearDown();
}

void FrameworkFixture::StartInCohort(const std::string& cohort)
{
    // Configured ahead of StartSdk, so that the SDK starts with the cohort in place.
    engine::Services::Configure({.cohort = cohort});
    StartSdk();
    engine::GameObject& root = engine::GameObject::Create("UIManager");
    engine::GameObject& canvas =
        engine::GameObject::Create("Canvas", &root.GetTransform(), engine::RectTransform::StaticType());
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    manager = root.AddComponent<UIManager>();
}

// Needs the manager, so StartInCohort must have run. Earlier files and list entries are replaced,
// not added to, and the order of `files` matters because it decides between templates that fit
// equally well.
void FrameworkFixture::UseTemplates(const std::vector<std::pair<std::string, std::string>>& files)
{
    engine::Templates::ResetForTests();
    engine::AssetSource::InstallMemory(files);
    manager->m_ViewPrefabs.clear();
    for (const auto& [path, text] : files)
        manager->m_ViewPrefabs.emplace_back(path);
}

// The two score boxes differ, so a test can tell a part in its own place from one in its
// neighbour's.
void FrameworkFixture::UseMenuAndResult()
{
    UseTemplates({
        {"ui/Menu.json", ViewTemplate("Menu", "MenuTestView",
                                      PartJson("ScorePart", 0.1f, 0.8f, 0.5f, 0.9f) + ", " +
                                          PartJson("SettingsPart", 0.8f, 0.9f, 0.95f, 0.95f))},
        {"ui/Result.json",
         ViewTemplate("Result", "ResultTestView", PartJson("ScorePart", 0.2f, 0.6f, 0.6f, 0.7f))},
    });
}

// Init comes last, when the manager exists and its templates are listed.
void FrameworkFixture::StartWithMenuAndResult()
{
    StartInCohort("");
    UseMenuAndResult();
    manager->Init();
}

} // namespace screens::testing
