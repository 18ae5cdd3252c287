/*
 * Stores the wanted frame pacing in process-wide statics when a component wakes, so the last one
 * to wake decides, and the test reset puts back the values they start with.
 */
#include "sdk/boot/FPSscript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestReset.h"
#include "sdk/boot/PrintFPSscript.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(FPSscript, "sdk.FPSscript")
{
    type.Field("FPS", &FPSscript::FPS).Field("PrintFPS", &FPSscript::PrintFPS);
}

void FPSscript::Awake()
{
    s_VSync = false;
    s_TargetFrameRate = FPS;
    if (PrintFPS)
        GetGameObject().AddComponent<PrintFPSscript>();
}

void FPSscript::ResetForTests()
{
    s_TargetFrameRate = kNoTargetFrameRate;
    s_VSync = true;
}

ENGINE_REGISTER_TEST_RESET(AboveEngine, FPSscript, &FPSscript::ResetForTests);

} // namespace sdk
