/*
 * Animates a row of bulbs by swapping their renderers between a lit and an unlit material. Start
 * collects the child renderers into one list in which bulb b owns entries 2b and 2b + 1, so the
 * order of the list sets the order along the row. Update then advances the blink, wave or fill of
 * the current state, while the other states leave the materials as they are. The wave keeps no
 * pattern of its own: it reads the bulbs' present materials and passes them on.
 */
#include "course/finish/BulbLightScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/MathFunctions.h"
#include "engine/render/RenderAssets.h"

namespace course
{

ENGINE_REGISTER_TYPE(BulbLightScript, "course.BulbLightScript")
{
    type.Field("MaterialLightON", &BulbLightScript::MaterialLightON)
        .Field("MaterialLightOFF", &BulbLightScript::MaterialLightOFF)
        .Field("CurrentBulbState", &BulbLightScript::CurrentBulbState)
        .Field("BlinkFrequence", &BulbLightScript::BlinkFrequence)
        .Field("WaveFrequence", &BulbLightScript::WaveFrequence)
        .Field("WaveONLenght", &BulbLightScript::WaveONLenght)
        .Field("WaveOFFLenght", &BulbLightScript::WaveOFFLenght);
}

void BulbLightScript::Start()
{
    AllBulbRenderer.clear();
    for (engine::RendererComponent* renderer :
         GetGameObject().GetComponentsInChildren<engine::RendererComponent>())
        AllBulbRenderer.emplace_back(renderer);
    // Set directly, so a state stored in the registered field is replaced, and the bulbs keep
    // their materials until the first wave step.
    CurrentBulbState = BulbLightState::WAVE;
}

void BulbLightScript::Update()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    switch (CurrentBulbState)
    {
    case BulbLightState::BLINKING:
        Blink(deltaTime);
        break;
    case BulbLightState::WAVE:
        Wave(deltaTime);
        break;
    case BulbLightState::FILLING:
        Fill();
        break;
    case BulbLightState::ALL_OFF:
    case BulbLightState::ALL_ON:
    case BulbLightState::ROTATION:
        break;
    }
}

void BulbLightScript::ChangeState(BulbLightState state)
{
    if (state == CurrentBulbState)
        return;
    CurrentBulbState = state;
    if (state == BulbLightState::ALL_OFF || state == BulbLightState::FILLING)
        TurnAllBulbOFF();
    else if (state == BulbLightState::ALL_ON)
        TurnAllBulbON();
    // Every bulb is dark now: the next filling lights what its rate asks for, even the count of last time.
    if (state == BulbLightState::FILLING)
        CountBulbFilled = 0;
}

void BulbLightScript::Blink(float deltaTime)
{
    BlinkTimer += deltaTime;
    // Half a cycle: a BlinkFrequence of 2 toggles every 0.25 s, so on and off together take 0.5 s.
    const float period = 0.5f / BlinkFrequence;
    if (BlinkTimer <= period)
        return;
    BlinkTimer -= period;
    BlinkLightON = !BlinkLightON;
    if (BlinkLightON)
        TurnAllBulbON();
    else
        TurnAllBulbOFF();
}

void BulbLightScript::Wave(float deltaTime)
{
    WaveTimer += deltaTime;
    const float period = 1.0f / WaveFrequence;
    if (WaveTimer <= period)
        return;
    WaveTimer -= period;
    WaveStep();
}

void BulbLightScript::WaveStep()
{
    // Goes from the far end down, so each bulb copies its neighbour before that one is
    // overwritten; the other way round, bulb 0's material would fill the row in one step.
    for (int bulb = BulbCount() - 1; bulb >= 1; --bulb)
    {
        const engine::RendererComponent* before = AllBulbRenderer[static_cast<size_t>(2 * (bulb - 1))].Get();
        if (before)
            SetBulbMaterial(bulb, before->GetSharedMaterial());
    }
    const int phaseLenght = WaveON ? WaveONLenght : WaveOFFLenght;
    if (WaveCount < phaseLenght)
    {
        SetBulbMaterial(0, WaveON ? MaterialLightON : MaterialLightOFF);
        ++WaveCount;
        return;
    }
    WaveON = !WaveON;
    // Bulb 0 is not painted in this step and shows the old phase once more, hence the count from
    // 1: a length of 3 gives two painted steps and the switching one.
    WaveCount = 1;
}

void BulbLightScript::Fill()
{
    // Counts renderers, not bulbs: a rate of 0.25 with 20 renderers gives 5, which lights bulbs 0,
    // 1 and 2, as 2 x 2 is still below 5.
    const int filled = engine::RoundToInt(FillRate * static_cast<float>(AllBulbRenderer.size()));
    if (filled == CountBulbFilled)
        return;
    CountBulbFilled = filled;
    for (int bulb = 0; bulb < BulbCount(); ++bulb)
        SetBulbMaterial(bulb, 2 * bulb < filled ? MaterialLightON : MaterialLightOFF);
}

void BulbLightScript::SetBulbMaterial(int bulb, const std::shared_ptr<engine::Material>& material)
{
    for (size_t index : {static_cast<size_t>(2 * bulb), static_cast<size_t>(2 * bulb + 1)})
        if (engine::RendererComponent* renderer = AllBulbRenderer[index].Get())
            renderer->SetSharedMaterial(material);
}

void BulbLightScript::TurnAllBulbON()
{
    for (int bulb = 0; bulb < BulbCount(); ++bulb)
        SetBulbMaterial(bulb, MaterialLightON);
}

void BulbLightScript::TurnAllBulbOFF()
{
    for (int bulb = 0; bulb < BulbCount(); ++bulb)
        SetBulbMaterial(bulb, MaterialLightOFF);
}

void BulbLightScript::TurnBulbON(engine::RendererComponent& renderer)
{
    renderer.SetSharedMaterial(MaterialLightON);
}

void BulbLightScript::TurnBulbOFF(engine::RendererComponent& renderer)
{
    renderer.SetSharedMaterial(MaterialLightOFF);
}

bool BulbLightScript::IsBulbON(const engine::RendererComponent& renderer) const
{
    // Lit means holding the very same material object, not one that looks alike.
    return renderer.GetSharedMaterial() == MaterialLightON;
}

bool BulbLightScript::IsBulbLit(int bulb) const
{
    // The first renderer of the pair speaks for the bulb; a destroyed one reads as dark.
    const engine::RendererComponent* renderer = AllBulbRenderer[static_cast<size_t>(2 * bulb)].Get();
    return renderer && IsBulbON(*renderer);
}

} // namespace course
