#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Plays an AnimatorController on its object and the objects below it.
//
// Frame: the animator steps in the Update pass, in the order components were enabled (like any component);
// a parameter set by a component that updates after it is seen in the next frame. A step advances the state's
// time by the frame time (scaled, or unscaled with SetUnscaledTime) times Speed() times the state's speed,
// calls the clip events passed on the way, takes the first transition that can fire (one per step; a cut, the
// new state starts at time 0) and writes the pose of the current state's clip.
//
// Lifetime: each activation (OnEnable) restarts the default state with the controller's default parameter
// values; a disabled animator leaves the pose where it is. Targets of the curves are found by path below the
// object when a clip is first played and held by handle; a target destroyed since is skipped.
class Animator : public Component
{
    ENGINE_TYPE(Animator, Component)
public:
    // Name hash of a state or parameter, for the id overloads below.
    static int StringToHash(std::string_view name) { return HashAnimatorName(name); }

    // The controller; may be null (the animator then does nothing). Setting it restarts the default state.
    const std::shared_ptr<const AnimatorController>& GetController() const { return m_Controller; }
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // Multiplier of the frame time (0 pauses); 1 by default.
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    // Steps with the unscaled frame time (ignores Time::TimeScale) when true; false by default.
    bool GetUnscaledTime() const { return m_UnscaledTime; }
    void SetUnscaledTime(bool unscaled) { m_UnscaledTime = unscaled; }

    // Parameters by name or by StringToHash id. An unknown name, or one of another type, logs an error and
    // changes nothing (getters return false / 0). A trigger stays set until a transition consumes it or
    // ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Goes to the state at once, at `normalizedTime` (0 = its start); its pose is written at the next step.
    // An unknown state logs an error and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    void Play(int stateId, float normalizedTime = 0.0f);

    // Puts every transform the controller's clips drive back to its pose from before the animator first
    // moved it, and restarts the default state with default parameters (its pose is written at the next
    // step).
    void ResetToDefaultPose();

    // The current state ("" without a controller) and its time in seconds and normalised (passes counted).
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return GetCurrentStateName() == stateName; }
    float GetStateTime() const { return static_cast<float>(m_StateTime); }
    float GetNormalizedTime() const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Animator>& type);

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Binding;
    struct ClipBindings;

    int ParameterIndex(std::string_view name, AnimatorParameterType type, std::string_view operation) const;
    int ParameterIndex(int id, AnimatorParameterType type, std::string_view operation) const;
    std::string DescribeController() const;
    void SetValue(int index, float value);
    float Value(int index) const;
    void Restart();
    void EnterState(int state, double time);
    void Step(double delta);
    bool FireEvents(double from, double to);
    bool CallEvent(const ClipEvent& event);
    bool ExitTimeReached(float exitTime) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    const AnimatorTransition* FindTransition() const;
    void ConsumeTriggers(const AnimatorTransition& transition);
    void ApplyPose();
    ClipBindings& BindingsOf(const AnimationClip& clip);
    const AnimationClip* CurrentClip() const;
    void RememberDefaultPose(Transform& transform);

    std::shared_ptr<const AnimatorController> m_Controller;
    float m_Speed = 1.0f;
    bool m_UnscaledTime = false;

    std::vector<float> m_Values; // parameter values (triggers and bools 0 or 1)
    int m_State = -1;
    double m_StateTime = 0.0;      // seconds since the state began (passes counted)
    bool m_EventsFromStart = true; // events at the state's time 0 are still due
    unsigned m_StateSerial = 0;    // bumped on every state change, so that a step notices changes by events
    std::vector<std::unique_ptr<ClipBindings>> m_Bindings;
    struct SavedPose
    {
        Handle<Transform> transform;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<SavedPose> m_DefaultPose;
};

} // namespace engine
