#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class TextMesh;
}

namespace run
{

// The length multiplier shown as "X" and a number above the roll. The chisel steps it up while a roll grows
// and resets it when the roll is released (and places the object above the roll); the run controller's
// length points read it. The text is hidden at 1 and pops each time the value rises.
class MultiplicatorScript : public engine::Component
{
    ENGINE_TYPE(MultiplicatorScript, engine::Component)
public:
    static constexpr float kShowSmoothTime = 0.05f; // seconds, plain scale to 1 and the hide to 0
    static constexpr float kPopSmoothTime = 0.06f;  // seconds, each step of the pop
    static constexpr float kPopSettleDelay = 0.15f; // seconds before the pop settles back
    static constexpr float kPopScale = 2;
    static constexpr float kPopStartAngle = 20; // degrees about z
    static constexpr float kPopSwingAngle = -30;

    // The last created multiplier; nullptr when none lives.
    static MultiplicatorScript* Instance() { return s_Instance.Get(); }

    // Data: the "X" text, child of this object; its transform is animated. May be empty (the value still
    // counts).
    engine::Handle<engine::TextMesh> MultiplicatorText;

    // State: never below 1.
    int Multiplicator = 1;

    // SetMultiplicator(Multiplicator + 1); the step given is ignored, as the chisel always steps by 1.
    void AddToMultiplicator(int value);
    // At 1 or below hides the text and stores 1; above 1 shows "X" and the value, with a pop when it rises
    // (and also a plain scale to 1 when it jumps from 1 straight to 3 or more).
    void SetMultiplicator(int value);
    void ResetMultiplicator() { SetMultiplicator(1); }
    int GetMultiplicator() const { return Multiplicator; }

protected:
    void Awake() override;

private:
    void Hide(engine::TextMesh& text);
    void Pop(engine::TextMesh& text);

    static inline engine::Handle<MultiplicatorScript> s_Instance;
};

} // namespace run
