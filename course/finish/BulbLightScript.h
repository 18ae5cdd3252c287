#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Handle.h"
#include "engine/render/RendererComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace course
{

// The animations of a column of light bulbs.
enum class BulbLightState : int32_t
{
    ALL_OFF = 0,
    ALL_ON = 1,
    BLINKING = 2,
    WAVE = 3,
    FILLING = 4,
    ROTATION = 5,
};
ENGINE_REGISTER_ENUM(BulbLightState, {{"ALL_OFF", BulbLightState::ALL_OFF},
                                      {"ALL_ON", BulbLightState::ALL_ON},
                                      {"BLINKING", BulbLightState::BLINKING},
                                      {"WAVE", BulbLightState::WAVE},
                                      {"FILLING", BulbLightState::FILLING},
                                      {"ROTATION", BulbLightState::ROTATION}})

// A column of light bulbs lit by swapping each renderer's material between a lit and a dark one. Renderers
// come in pairs: renderers 2k and 2k + 1 are bulb k, bulb 0 at the start of the column; a last lone renderer
// (an odd count) belongs to no bulb and is left alone. The column always starts in WAVE.
class BulbLightScript : public engine::Component
{
    ENGINE_TYPE(BulbLightScript, engine::Component)
public:
    std::shared_ptr<engine::Material> MaterialLightON;
    std::shared_ptr<engine::Material> MaterialLightOFF;
    BulbLightState CurrentBulbState = BulbLightState::WAVE;
    // Every renderer under the column, in hierarchy order, collected at the first frame.
    std::vector<engine::Handle<engine::RendererComponent>> AllBulbRenderer;
    bool BlinkLightON = false;
    float BlinkTimer = 0;
    float BlinkFrequence = 2; // blinks per second
    float WaveFrequence = 10; // wave steps per second
    int WaveONLenght = 2;     // lit bulbs per wave
    int WaveOFFLenght = 5;    // dark bulbs between waves
    float WaveTimer = 0;
    int WaveCount = 0; // steps in the current wave phase
    bool WaveON = false;
    float FillRate = 0;      // fraction of the renderers lit in FILLING, 0 to 1
    int CountBulbFilled = 0; // renderers lit by the last filling

    // A new state becomes current: ALL_OFF and FILLING turn every bulb off at once, ALL_ON turns every bulb
    // on; the animated states act from the next frame. The current state again changes nothing.
    void ChangeState(BulbLightState state);
    void SetFillingRate(float rate) { FillRate = rate; }
    void TurnAllBulbON();
    void TurnAllBulbOFF();
    void TurnBulbON(engine::RendererComponent& renderer);
    void TurnBulbOFF(engine::RendererComponent& renderer);
    // The renderer shows the lit material.
    bool IsBulbON(const engine::RendererComponent& renderer) const;

    // Bulbs in the column: half the renderers, rounded down.
    int BulbCount() const { return static_cast<int>(AllBulbRenderer.size() / 2); }
    // Bulb k (in [0, BulbCount())) is lit: its first renderer shows the lit material.
    bool IsBulbLit(int bulb) const;

protected:
    void Start() override;
    void Update() override;

private:
    void Blink(float deltaTime);
    void Wave(float deltaTime);
    void WaveStep();
    void Fill();
    void SetBulbMaterial(int bulb, const std::shared_ptr<engine::Material>& material);
};

} // namespace course
