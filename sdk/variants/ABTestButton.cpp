#include "sdk/variants/ABTestButton.h"

#include "engine/core/GameObject.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/Button.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(ABTestButton, "sdk.ABTestButton") {}

void ABTestButton::Awake()
{
    m_Button = GetGameObject().GetComponentInChildren<engine::Button>(true);
    // Its own click does nothing: the scene binds the debug actions to the button.
    if (engine::Button* button = m_Button.Get())
        button->OnClick().AddListener([] {});
}

void ABTestButton::Start()
{
    GetGameObject().SetActive(engine::SystemInfo::IsDebugBuild());
}

} // namespace sdk
