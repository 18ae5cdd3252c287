#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

#include <vector>

namespace engine
{
class GameObject;
class Rigidbody;
class SpriteRenderer;
class TextMesh;
} // namespace engine

namespace course
{

// The balance bonus at the end of a level: a scale whose wooden plate carries rolls and whose gold plate
// fills with gold coins while the player holds a finger on the screen. The better the level was played (its
// score per level number), the more coins; each coin weighs the rolls' mass divided by the coin count. Full,
// it asks the run controller for the claim button; the claim flies the coins one by one to the coin counter,
// one coin of balance each, and the last one wins the level. Each stage happens once.
class BalanceScript : public engine::Component
{
    ENGINE_TYPE(BalanceScript, engine::Component)
public:
    static constexpr const char* kCoinsTargetName = "CoinsTarget";
    static constexpr const char* kCounterSprite = "<sprite=0>";

    engine::TemplateRef CoinRef; // one gold coin with its body and collider
    engine::Handle<engine::GameObject> PlateWood;
    engine::Handle<engine::GameObject> PlateGold;
    engine::Handle<engine::GameObject> SpiralsParent; // holder of the rolls' bodies
    engine::Handle<engine::TextMesh> CounterText;
    engine::Handle<engine::SpriteRenderer> CounterLight; // glow behind the counter
    float CoinsRate = 10;                                // coins dropped per second while holding
    float SpawnHeight = 2;                               // drop height above the gold plate
    float RandomPositionFactor = 0.2f;                   // horizontal spread of a dropped coin
    float RandomOrientationFactor = 30;                  // degrees of angular spread of a dropped coin
    float RecoveryTime = 2;                              // seconds to fly every coin to the counter
    float SpawnVelocity = 2;                             // downward speed of a dropped coin
    int ScoreForMaxCoins = 100;                          // score per level number giving MaxCoins
    int ScoreForMinCoins = 0;                            // score per level number giving MinCoins
    int MaxCoins = 30;
    int MinCoins = 10;
    int CoinsForSpiralPlateFull = 30; // coin count for which every roll stays on its plate
    std::vector<engine::Handle<engine::GameObject>> Coins; // on the gold plate, in drop order
    std::vector<engine::Handle<engine::Rigidbody>> Spirals;
    engine::Handle<engine::GameObject> CoinsTarget; // found by name at the first frame; may be empty
    bool MustCreateCoins = false;
    bool MustRecoverCoins = false;
    float TimerSpawn = 0;    // seconds towards the next drop
    float TimerRecovery = 0; // seconds towards the next recovery
    float RecoveryRate = 0;  // coins flown to the counter per second
    float SpiralsMass = 0;   // total mass of the rolls that stay
    int CoinsToCreate = 0;
    int ExtraCoins = 0; // coins allowed beyond CoinsToCreate
    bool StopCreate = false;
    bool StopRecover = false;
    int CoinCounter = 0; // the number the counter shows

    // The coins of a level: (MaxCoins - MinCoins) x t + MinCoins rounded half to even, t being where the
    // score per level number lies between the two scores, clamped to [0, 1] (0 when the scores are equal).
    static int CoinsForScore(int scorePerLevel, int scoreForMinCoins, int scoreForMaxCoins, int minCoins,
                             int maxCoins);
    // a + (b - a) x clamp((t - t1) / (t2 - t1), 0, 1); the fraction is 0 when t1 equals t2.
    static float Lerp(float a, float b, float t1, float t2, float t);

    void StartCreateCoins();
    void StopCreateCoins();
    // The claim: flies every coin to the counter within RecoveryTime; the last one wins the level. With no
    // coin on the plate the level is won at once.
    void RecoverCoins();
    void CreateCoin();
    void RecoverCoin();
    // Destroys floor(roll count x value) rolls drawn at random (none when that is 0 or less).
    void RemoveSomeSpiral(float value);
    float GetSpiralMass() const;
    // Adds `value` to the counter `delay` seconds from now.
    void AddToCounter(int value, float delay);
    // Adds `value` to the counter now; a light haptic for a single coin.
    void AddToCounter(int value);
    void SetCounter(int value);
    // After `delay`: the counter rises, grows and lights up, its glow spinning.
    void ExposeCounter(float delay);

protected:
    void Start() override;
    void Update() override;

private:
    // The coin count of this level from the run controller's score and the level manager's level.
    int LevelCoins() const;
    void PlateFull();
    void DropCoin(engine::GameObject& coin);
    void FlyToCounter(engine::GameObject& coin);
    // Drops coins whose object was destroyed from the end of Coins.
    void ForgetDestroyedCoins();
    void FinishRecovery();
};

} // namespace course
