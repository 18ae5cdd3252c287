#pragma once

#include "engine/platform/Preferences.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/QelPluginStandIn.h"
#include "sdk/adnetwork/QelSdk.h"
#include "tests/sdk/SdkFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sdk::testing
{

// SdkFixture (whose reset gives a fresh ad network client and plug-in stand-in for each test) with a restart
// that keeps only what was saved to the data folder.
class QelFixture : public SdkFixture
{
protected:
    static void ResetAdNetwork()
    {
        QelSdk::ResetForTests();
        engine::NativeBridge::ResetForTests();
        engine::QelPluginStandIn::ResetForTests();
    }

    // A new process on the same data folder: the preferences are saved first (as at a pause) and read back.
    static void RestartProcess()
    {
        engine::Preferences::Save();
        Restart();
        engine::Preferences::ResetForTests();
        ResetAdNetwork();
    }

    // The last payload the plug-in received, parsed (keys in their order).
    static nlohmann::ordered_json LastPayload()
    {
        return nlohmann::ordered_json::parse(engine::QelPluginStandIn::LastPayload());
    }

    // The plug-in's calls as "method(arg, ...)".
    static std::vector<std::string> CallTexts()
    {
        std::vector<std::string> texts;
        for (const engine::QelPluginCall& call : engine::QelPluginStandIn::Calls())
        {
            std::string text = call.method + "(";
            for (std::size_t i = 0; i < call.args.size(); ++i)
            {
                const engine::NativeValue& arg = call.args[i];
                const bool isPayload = call.method == "setExtraParameters";
                text += (i ? ", " : "") + (isPayload ? std::string("<json>") : engine::NativeValueText(arg));
            }
            texts.push_back(text + ")");
        }
        return texts;
    }
};

} // namespace sdk::testing
