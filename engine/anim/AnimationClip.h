#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/math/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// What a clip curve drives.
enum class ClipProperty
{
    LocalPosition,    // Transform local position, one axis
    LocalEulerAngles, // Transform local Euler angles in degrees, one axis
    LocalScale,       // Transform local scale, one axis
    Field,            // a registered float, double or bool field of a component (bool: value > 0.5)
    ColorField,       // one channel of a registered Color field of a component
};

// One animated value: a curve over clip time (seconds) and the property it drives on the object found by
// `path` below the animator's object.
struct ClipCurve
{
    // Child names joined by '/' ("Arm/Hand"), relative to the animator's object; empty for the object itself.
    std::string path;
    // Registered class of the component that holds the field (full or unique simple name); empty for
    // transform properties.
    std::string className;
    // The property as authored ("localPosition.x", "Intensity", "Tint.a").
    std::string property;
    ClipProperty kind = ClipProperty::LocalPosition;
    // Vector axis or colour channel (0..3); unused for plain fields.
    int axis = 0;
    // The field name for Field and ColorField.
    std::string field;
    AnimationCurve curve;
};

// A registered method called when playback passes `time` (seconds of clip time), on every component of the
// animator's object that registers it.
struct ClipEvent
{
    float time = 0.0f;
    std::string method;
    MethodArgument argument;
};

// Curves and events over a span of clip time. Immutable once loaded and shared by every animator that plays
// it (std::shared_ptr<const AnimationClip>). The JSON format is in docs/anim.md.
class AnimationClip
{
public:
    // Seconds of one pass; a looping clip wraps at this time, a non-looping one holds its last pose.
    float Length() const { return m_Length; }
    bool IsLooping() const { return m_Loop; }
    // The asset path it was loaded from (or the name given to Parse).
    const std::string& Name() const { return m_Name; }
    const std::vector<ClipCurve>& Curves() const { return m_Curves; }
    // Sorted by time.
    const std::vector<ClipEvent>& Events() const { return m_Events; }

    // The clip of an asset file, loaded once and cached by path. On failure returns nullptr and either sets
    // `*error` (when given) or logs it; the message names the file and the JSON path.
    static std::shared_ptr<const AnimationClip> Load(std::string_view assetPath,
                                                     std::string* error = nullptr);
    // A clip from JSON; `name` is used in messages. nullptr with `error` set on failure.
    static std::shared_ptr<const AnimationClip> Parse(const nlohmann::json& json, std::string name,
                                                      std::string& error);
    static void ClearCache();

private:
    float m_Length = 0.0f;
    bool m_Loop = false;
    std::string m_Name;
    std::vector<ClipCurve> m_Curves;
    std::vector<ClipEvent> m_Events;
};

} // namespace engine
