#include "run/chisel/ChiselScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/fx/CutParticlesScript.h"

namespace run
{

ENGINE_REGISTER_TYPE(ChiselScript, "run.ChiselScript")
{
    type.Field("ChiselVisual", &ChiselScript::ChiselVisual)
        .Field("SpiralRef", &ChiselScript::SpiralRef)
        .Field("CutParticles", &ChiselScript::CutParticles)
        .Field("Chisel", &ChiselScript::Chisel)
        .Field("SkinContainer", &ChiselScript::SkinContainer)
        .Field("DefaultHeight", &ChiselScript::DefaultHeight)
        .Field("BigSpiralLenght", &ChiselScript::BigSpiralLenght)
        .Field("FeverEffectRef", &ChiselScript::FeverEffectRef)
        .Field("FeverDuration", &ChiselScript::FeverDuration)
        .Field("FeverSpeed", &ChiselScript::FeverSpeed)
        .Field("SpeedWaveRef", &ChiselScript::SpeedWaveRef)
        .Field("SpeedTrailsRef", &ChiselScript::SpeedTrailsRef)
        .Field("IncreaseLenghtMultiplicator", &ChiselScript::IncreaseLenghtMultiplicator);
}

float ChiselScript::Acceleration()
{
    return 2;
}
float ChiselScript::SpeedMin()
{
    return 12;
}
float ChiselScript::SpeedMax()
{
    return 18;
}
bool ChiselScript::InvincibilityON() const
{
    return false;
}
bool ChiselScript::IsFeverON() const
{
    return false;
}
GameplayType ChiselScript::CurrentGameplay()
{
    return GameplayType::DEFAULT;
}
void ChiselScript::ChiselDown(float, float) {}
void ChiselScript::ChiselUp(float, float) {}
void ChiselScript::StartFlying() {}
void ChiselScript::StopFlying() {}
void ChiselScript::SetAngleY(float, float) {}
void ChiselScript::SetSpeed(float) {}
void ChiselScript::AddToSpeed(float) {}
void ChiselScript::IncreaseSpeed() {}
void ChiselScript::DecreaseSpeed(float) {}
void ChiselScript::ResetSpeed() {}
void ChiselScript::LockSpeed(float, float) {}
void ChiselScript::UnLockSpeed() {}
void ChiselScript::BreakSpiral() {}
void ChiselScript::Stop() {}
void ChiselScript::Play() {}
void ChiselScript::ResetLocalPosition() {}
engine::Vector3 ChiselScript::BladePosition() const
{
    return GetTransform().GetPosition();
}
void ChiselScript::Awake()
{
    s_CurrentChisel = this;
}
void ChiselScript::Start() {}
void ChiselScript::Update() {}
void ChiselScript::OnDestroy(engine::DestroyReason) {}

} // namespace run
