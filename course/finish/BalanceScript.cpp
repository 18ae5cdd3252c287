/*
 * Runs the end bonus as two latched stages that share the Coins list. Start turns the level's
 * score into a coin count, removes rolls to suit and measures the mass that is left. Pointer input
 * then drops coins until the list reaches its limit, where PlateFull closes dropping for good and
 * asks for the claim button. RecoverCoins starts the second stage: Update takes coins off the end
 * of the list at a steady rate, pays a credit for each and finishes with GameWon. Start must come
 * first, since the drop limit and the coin mass rest on its results.
 */
#include "course/finish/BalanceScript.h"

#include "course/finish/AddToCounterWithDelay.h"
#include "course/level/LevelManagerScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TextMesh.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/flow/GameScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace course
{

ENGINE_REGISTER_TYPE(BalanceScript, "course.BalanceScript")
{
    type.Field("CoinRef", &BalanceScript::CoinRef)
        .Field("PlateWood", &BalanceScript::PlateWood)
        .Field("PlateGold", &BalanceScript::PlateGold)
        .Field("SpiralsParent", &BalanceScript::SpiralsParent)
        .Field("CounterText", &BalanceScript::CounterText)
        .Field("CounterLight", &BalanceScript::CounterLight)
        .Field("CoinsRate", &BalanceScript::CoinsRate)
        .Field("SpawnHeight", &BalanceScript::SpawnHeight)
        .Field("RandomPositionFactor", &BalanceScript::RandomPositionFactor)
        .Field("RandomOrientationFactor", &BalanceScript::RandomOrientationFactor)
        .Field("RecoveryTime", &BalanceScript::RecoveryTime)
        .Field("SpawnVelocity", &BalanceScript::SpawnVelocity)
        .Field("ScoreForMaxCoins", &BalanceScript::ScoreForMaxCoins)
        .Field("ScoreForMinCoins", &BalanceScript::ScoreForMinCoins)
        .Field("MaxCoins", &BalanceScript::MaxCoins)
        .Field("MinCoins", &BalanceScript::MinCoins)
        .Field("CoinsForSpiralPlateFull", &BalanceScript::CoinsForSpiralPlateFull)
        .Field("ExtraCoins", &BalanceScript::ExtraCoins)
        .Method("StartCreateCoins", &BalanceScript::StartCreateCoins)
        .Method("StopCreateCoins", &BalanceScript::StopCreateCoins)
        .Method("RecoverCoins", &BalanceScript::RecoverCoins);
}

namespace
{

constexpr float kCoinGrowSeconds = 0.15f;
constexpr float kCounterDelay = 1;       // a dropped coin shows on the counter this much later
// Longer than kCounterDelay, so the last dropped coin has reached the counter before the button is
// due.
constexpr float kClaimButtonDelay = 2;   // seconds from the full plate to the claim button
constexpr float kExposeCounterDelay = 1; // seconds from the full plate to the counter's show
constexpr float kCounterRise = 2;        // in the balance's space
constexpr float kCounterRiseSeconds = 0.25f;
constexpr float kCounterScale = 1.5f;
constexpr float kCounterScaleSeconds = 0.5f;
constexpr float kCounterLightAlpha = 0.9f;
constexpr float kCounterLightSeconds = 0.2f;
constexpr float kCounterLightSpin = 90; // degrees per second about z
constexpr float kFlightSeconds = 0.25f;
constexpr float kFlightTurnSeconds = 0.2f;
constexpr float kFlightShrinkSeconds = 0.25f;
// Past the 0.25 s of the flight, so the coin arrives before it starts to shrink.
constexpr float kFlightShrinkDelay = 0.3f;
// Outlasts the tweens: the shrink, the last to end, is over after 0.3 + 0.25 = 0.55 s.
constexpr float kFlownCoinLifetime = 2;
const engine::Vector3 kFlightOrientation{0, 90, 0}; // in the camera's space

run::GameScript* Game()
{
    return run::GameScript::Instance();
}

// A uniform draw in [-1, 1].
float Spread()
{
    return engine::Random::Range(-1.0f, 1.0f);
}

} // namespace

int BalanceScript::CoinsForScore(int scorePerLevel, int scoreForMinCoins, int scoreForMaxCoins, int minCoins,
                                 int maxCoins)
{
    float t = 0;
    if (scoreForMaxCoins != scoreForMinCoins)
        t = std::clamp(static_cast<float>(scorePerLevel - scoreForMinCoins) /
                           static_cast<float>(scoreForMaxCoins - scoreForMinCoins),
                       0.0f, 1.0f);
    // With the default fields, 50 points per level give t = 0.5 and 20 x 0.5 + 10 = 20 coins;
    // scores outside the range stay at 10 or 30.
    return engine::RoundToInt(static_cast<float>(maxCoins - minCoins) * t + static_cast<float>(minCoins));
}

float BalanceScript::Lerp(float a, float b, float t1, float t2, float t)
{
    const float fraction = t1 == t2 ? 0.0f : std::clamp((t - t1) / (t2 - t1), 0.0f, 1.0f);
    return a + (b - a) * fraction;
}

void BalanceScript::Start()
{
    CoinsTarget = engine::GameObject::Find(kCoinsTargetName);
    Spirals.clear();
    if (const engine::GameObject* parent = SpiralsParent.Get())
        for (engine::Rigidbody* body : parent->GetComponentsInChildren<engine::Rigidbody>())
            Spirals.emplace_back(body);
    CoinsToCreate = LevelCoins();
    // A plate that is never full keeps every roll.
    if (CoinsForSpiralPlateFull > 0)
        RemoveSomeSpiral(1 - static_cast<float>(CoinsToCreate) / static_cast<float>(CoinsForSpiralPlateFull));
    if (engine::GameObject* parent = SpiralsParent.Get())
        parent->GetTransform().SetLocalEulerAngles({0, engine::Random::Range(0.0f, 360.0f), 0});
    // Measured after the removal, so the coins are weighed against the rolls that stay.
    SpiralsMass = GetSpiralMass();
    if (run::GameScript* game = Game())
        game->CurrentBalance = this;
}

int BalanceScript::LevelCoins() const
{
    const run::GameScript* game = Game();
    LevelManagerScript* levels = LevelManagerScript::Instance();
    // A level index below 1 would divide by 0 or turn the score's sign: the score counts as level 1's.
    const int level = std::max(levels ? levels->CurrentLevelIndex() : 1, 1);
    // Integer division drops the remainder: 250 points at level 3 count as 83, which the default
    // fields turn into 20 x 0.83 + 10 = 26.6, so 27 coins. Without a run controller the score is
    // 0.
    const int scorePerLevel = (game ? game->GetLevelScore() : 0) / level;
    return CoinsForScore(scorePerLevel, ScoreForMinCoins, ScoreForMaxCoins, MinCoins, MaxCoins);
}

void BalanceScript::Update()
{
    if (engine::Input::GetPointerDown() && !StopCreate)
    {
        MustCreateCoins = true;
        // The press drops a coin at once, so a tap shorter than one period still yields one.
        CreateCoin();
    }
    if (engine::Input::GetPointerUp())
        StopCreateCoins();
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    // Recovery shuts out dropping. Both timers keep the remainder when they fire and fire at most
    // once a frame: at 10 coins per second and 0.04 s frames, the third frame reaches 0.12, drops
    // a coin and carries 0.02 over.
    if (MustRecoverCoins)
    {
        TimerRecovery += deltaTime;
        const float period = 1 / RecoveryRate;
        if (TimerRecovery >= period)
        {
            RecoverCoin();
            TimerRecovery -= period;
        }
    }
    else if (MustCreateCoins)
    {
        TimerSpawn += deltaTime;
        const float period = 1 / CoinsRate;
        if (TimerSpawn >= period)
        {
            CreateCoin();
            TimerSpawn -= period;
        }
    }
}

void BalanceScript::StartCreateCoins()
{
    if (StopCreate)
        return;
    MustCreateCoins = true;
    CreateCoin();
}

void BalanceScript::StopCreateCoins()
{
    MustCreateCoins = false;
    // Without the reset, part of a period left from this hold would bring the next hold's first
    // timed drop forward.
    TimerSpawn = 0;
}

void BalanceScript::CreateCoin()
{
    if (StopCreate)
        return;
    // The plate counts as full on the first attempt past the limit, not with the last coin: for 20
    // coins and no extra, the 21st call ends here. Handles of destroyed coins still count, since
    // the list is trimmed during recovery only.
    if (static_cast<int>(Coins.size()) >= CoinsToCreate + ExtraCoins)
    {
        PlateFull();
        return;
    }
    engine::GameObject* coin = CoinRef.Instantiate(&GetTransform());
    if (!coin)
        return;
    Coins.emplace_back(coin);
    DropCoin(*coin);
    AddToCounter(1, kCounterDelay);
}

void BalanceScript::DropCoin(engine::GameObject& coin)
{
    engine::Transform& transform = coin.GetTransform();
    const engine::GameObject* plate = PlateGold.Get();
    const engine::Vector3 base = plate ? plate->GetTransform().GetPosition() : GetTransform().GetPosition();
    const float dx = Spread() * RandomPositionFactor;
    const float dz = Spread() * RandomPositionFactor;
    transform.SetPosition(base + engine::Vector3::Up() * SpawnHeight + engine::Vector3(dx, 0, dz));
    const float ax = Spread();
    const float ay = Spread();
    const float az = Spread();
    transform.SetEulerAngles(transform.GetEulerAngles() +
                             engine::Vector3(ax, ay, az) * RandomOrientationFactor);
    // Read before the scale is zeroed, as it is the size the coin grows back to.
    const engine::Vector3 templateScale = transform.GetLocalScale();
    transform.SetLocalScale(engine::Vector3::Zero());
    foundation::MyLib::ScaleObject(transform, templateScale, kCoinGrowSeconds, 0);
    coin.SetLayer(GetGameObject().GetLayer());
    if (engine::Rigidbody* body = coin.GetComponent<engine::Rigidbody>())
    {
        body->AddForce(engine::Vector3::Down() * SpawnVelocity, engine::ForceMode::VelocityChange);
        // Without rolls or coins to share them, the coin keeps its template's mass.
        const float mass = CoinsToCreate > 0 ? SpiralsMass / static_cast<float>(CoinsToCreate) : 0;
        // Once CoinsToCreate coins lie on the plate they weigh as much as the remaining rolls: a
        // roll mass of 6 shared by 20 coins gives 0.3 each.
        if (mass > 0 && std::isfinite(mass))
            body->SetMass(mass);
    }
}

void BalanceScript::PlateFull()
{
    StopCreateCoins();
    // No code here clears it, and CreateCoin tests it first, so the full-plate steps run once.
    StopCreate = true;
    if (run::GameScript* game = Game())
    {
        game->HideGetGoldText(0);
        game->ShowClaimButton(kClaimButtonDelay);
    }
    ExposeCounter(kExposeCounterDelay);
}

void BalanceScript::RecoverCoins()
{
    if (StopRecover)
        return;
    ForgetDestroyedCoins();
    if (Coins.empty())
    {
        FinishRecovery();
        return;
    }
    MustRecoverCoins = true;
    // 30 coins in 2 s make 15 per second. A RecoveryTime of 0 or less gives an infinite rate,
    // hence a period of 0 in Update and one coin each frame.
    RecoveryRate = RecoveryTime > 0 ? static_cast<float>(Coins.size()) / RecoveryTime
                                    : std::numeric_limits<float>::infinity();
    RecoverCoin();
}

void BalanceScript::RecoverCoin()
{
    if (StopRecover)
        return;
    ForgetDestroyedCoins();
    if (!Coins.empty())
    {
        // The trim above leaves a live handle at the end of the list. The newest coin leaves
        // first.
        engine::GameObject& coin = *Coins.back().Get();
        Coins.pop_back();
        FlyToCounter(coin);
        if (run::GameScript* game = Game())
            game->SetCredits(game->Credits() + 1);
        SetCounter(CoinCounter - 1);
        engine::Runtime::Destroy(&coin, kFlownCoinLifetime);
    }
    // Tested after the removal, so the call that sends the last coin also ends the recovery.
    if (Coins.empty())
        FinishRecovery();
}

void BalanceScript::ForgetDestroyedCoins()
{
    while (!Coins.empty() && !Coins.back())
        Coins.pop_back();
}

void BalanceScript::FinishRecovery()
{
    MustRecoverCoins = false;
    TimerRecovery = 0;
    // Set before GameWon, so a claim made from within that call returns at once.
    StopRecover = true;
    if (run::GameScript* game = Game())
        game->GameWon();
}

void BalanceScript::FlyToCounter(engine::GameObject& coin)
{
    // A kinematic body with its colliders off neither falls nor bumps into other coins, leaving
    // the tweens alone to move the coin.
    if (engine::Rigidbody* body = coin.GetComponent<engine::Rigidbody>())
        body->SetKinematic(true);
    for (engine::Collider* collider : coin.GetComponents<engine::Collider>())
        collider->SetEnabled(false);
    engine::Transform& transform = coin.GetTransform();
    const engine::Camera* camera = engine::Camera::Main();
    if (const engine::GameObject* target = CoinsTarget.Get(); target && camera)
    {
        // The counter's screen point, as deep in front of the camera as the coin is.
        engine::Vector3 screen = target->GetTransform().GetPosition();
        screen.z = camera->WorldToScreenPoint(transform.GetPosition()).z;
        foundation::MyLib::MoveObject(transform, camera->ScreenToWorldPoint(screen), nullptr, kFlightSeconds,
                                      0);
    }
    if (camera)
        foundation::MyLib::RotateObjet(transform, kFlightOrientation, &camera->GetTransform(),
                                       kFlightTurnSeconds, 0);
    foundation::MyLib::ScaleObject(transform, engine::Vector3::Zero(), kFlightShrinkSeconds,
                                   kFlightShrinkDelay);
}

// The count is rounded down: a value of 0.5 with 9 rolls removes 4. A level with more coins than
// CoinsForSpiralPlateFull gives a negative value, and the loop does not run.
void BalanceScript::RemoveSomeSpiral(float value)
{
    const int count = static_cast<int>(std::floor(static_cast<float>(Spirals.size()) * value));
    for (int i = 0; i < count && !Spirals.empty(); ++i)
    {
        const int index = engine::Random::Range(0, static_cast<int>(Spirals.size()));
        if (engine::Rigidbody* body = Spirals[static_cast<size_t>(index)].Get())
            engine::Runtime::Destroy(&body->GetGameObject());
        // Erasing the handle keeps a roll from being drawn twice and leaves the survivors for
        // GetSpiralMass.
        Spirals.erase(Spirals.begin() + index);
    }
}

float BalanceScript::GetSpiralMass() const
{
    float mass = 0;
    for (const engine::Handle<engine::Rigidbody>& spiral : Spirals)
        if (const engine::Rigidbody* body = spiral.Get(); body && !body->GetGameObject().IsMarkedForDestroy())
            mass += body->GetMass();
    return mass;
}

void BalanceScript::AddToCounter(int value, float delay)
{
    // One component per addition lets several delays run side by side while coins keep dropping.
    AddToCounterWithDelay* adder = GetGameObject().AddComponent<AddToCounterWithDelay>();
    adder->Balance = this;
    adder->ValueToAdd = value;
    adder->Delay = delay;
}

void BalanceScript::AddToCounter(int value)
{
    SetCounter(CoinCounter + value);
    if (value != 1)
        return;
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->LightImpact();
}

void BalanceScript::SetCounter(int value)
{
    // Recovery subtracts one per coin, so the clamp keeps the display from going below 0.
    CoinCounter = std::max(value, 0);
    if (engine::TextMesh* text = CounterText.Get())
        text->SetText(kCounterSprite + std::to_string(CoinCounter));
}

void BalanceScript::ExposeCounter(float delay)
{
    engine::SpriteRenderer* light = CounterLight.Get();
    if (!light)
        return;
    engine::Transform& lightTransform = light->GetTransform();
    // The holder is moved and scaled, taking the light with it; the spin goes to the light alone.
    if (engine::Transform* holder = lightTransform.GetParent())
    {
        foundation::MyLib::MoveObjectFrom(*holder, {0, kCounterRise, 0}, &GetTransform(), kCounterRiseSeconds,
                                          delay);
        foundation::MyLib::ScaleObject(*holder, engine::Vector3::One() * kCounterScale, kCounterScaleSeconds,
                                       delay);
    }
    foundation::MyLib::ChangeTransparency(*light, kCounterLightAlpha, kCounterLightSeconds, delay);
    foundation::MyLib::StartConstantRotation(lightTransform, {0, 0, kCounterLightSpin});
}

} // namespace course
