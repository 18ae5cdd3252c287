#pragma once

#include "screens/framework/UIManager.h"
#include "screens/framework/View.h"
#include "screens/framework/ViewComponent.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/sdk/SdkFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace screens::testing
{

// Two kinds of part that several test screens share.
class ScorePart final : public ViewComponent
{
    ENGINE_TYPE(ScorePart, ViewComponent)
};
class SettingsPart final : public ViewComponent
{
    ENGINE_TYPE(SettingsPart, ViewComponent)
};

// A test screen that writes its shows, hides and sequence builds to Calls ("Menu.Hide(Result)") and slides
// its parts as the screens do: the score through the top edge, the settings button through the right one,
// each for 1 s with OutExpo, shared with the neighbour screen when it has the same kind of part.
class TestView : public View
{
    ENGINE_TYPE(TestView, View)
public:
    ~TestView() override = 0;

    static inline std::vector<std::string> Calls;

    void Show(View* previousView) override;
    void Hide(View* nextView) override;

    engine::Sequence LastHideAnim;

protected:
    void DefineShowAnim() override;
    void DefineHideAnim() override;

private:
    template <typename K> void SlideIn(Tavrin::Helper::Edge edge);
    template <typename K> void SlideOut(Tavrin::Helper::Edge edge);
};

class MenuTestView final : public TestView
{
    ENGINE_TYPE(MenuTestView, TestView)
};
class ResultTestView final : public TestView
{
    ENGINE_TYPE(ResultTestView, TestView)
};

// The short name a test screen logs under ("Menu", "Result"), "none" for no screen.
std::string ShortName(const View* view);

// A template file of a test screen: `viewType` on a root named `name` with a canvas group, the parts given
// as JSON children, and, when `cohorts` is not null, a sdk::Variant listing them.
std::string ViewTemplate(const std::string& name, const std::string& viewType, const std::string& children,
                         const char* cohorts = nullptr);
// A child object carrying the part `partType` at the anchors (minX, minY, maxX, maxY).
std::string PartJson(const std::string& partType, float minX, float minY, float maxX, float maxY);

// The SDK started in a cohort, tweens installed, a 1080 x 1920 screen, and a screen manager with a canvas
// child; templates are installed as files held in memory.
class FrameworkFixture : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void StartInCohort(const std::string& cohort);
    // Installs the template files and lists them, in order, as the manager's screen templates.
    void UseTemplates(const std::vector<std::pair<std::string, std::string>>& files);
    // The menu (score and settings) and the result screen (score only, lower on the screen).
    void UseMenuAndResult();
    // No cohort, the menu and the result screen, and the manager started.
    void StartWithMenuAndResult();

    UIManager* manager = nullptr;
};

} // namespace screens::testing
