#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "foundation/kit/Anchors.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Transform;
class RectTransform;
class UiImage;
class Text;
class MeshRenderer;
class SpriteRenderer;
class Camera;
} // namespace engine

namespace foundation
{

// The game's static helpers: number text, a clamped linear map, colour and float comparisons, and integer
// lists kept in the key-value preferences.
class MyLib
{
public:
    // The canvas's reference resolution, in pixels.
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    static constexpr std::string_view kScoreHistoryKey = "ScoreHistory";

    // Number text with `separateur` between groups of three digits ("12 345"). With 0 decimals the number
    // is floored (NaN gives "0"; values beyond the int range give its ends). With decimals (at most 9),
    // it is rounded to that many and they follow `virgule`, padded with zeros ("3.50").
    static std::string NormalizeNumber(float nombre, int nbrChiffresApresVirgule, std::string_view virgule,
                                       std::string_view separateur);

    // y1 + (y2 - y1) * t with t = (x - x1) / (x2 - x1) clamped to [0, 1]; y1 when x1 equals x2.
    static float MyLerp(float x1, float x2, float y1, float y2, float x);

    // Every channel of c2 within tolerance / 100 of c1's, bounds included.
    static bool IsSameColor(const engine::Color& c1, const engine::Color& c2, float tolerance);
    static bool IsApproximativelyEqual(float a, float b, float tolerance);
    // Even numbers, negative ones included.
    static bool IsPair(int nbr);
    // One draw of the shared random source: true below 0.5.
    static bool RandomBoolean();
    static bool IntToBool(int value) { return value != 0; }
    static int BoolToInt(bool value) { return value ? 1 : 0; }

    // A list under key K is the int preference K + "count" and the entries K + "0", K + "1", ... Storing a
    // shorter list leaves the old tail stored but unread.
    static void PlayerPrefs_SetList(std::string_view key, const std::vector<int>& inputList);
    // The list stored under the key; empty when none.
    static std::vector<int> PlayerPrefs_GetList(std::string_view key);
    // Appends a score to "ScoreHistory", dropping the oldest entry once when the list grows past the maximum.
    static void AddInScoreHistory(int value, int historyMaxLenght);

    // The anchor box's size in reference pixels: width x 1080, height x 1920.
    static engine::Vector2 GetSizeDeltaFromAnchors(const Tavrin::Helper::Anchors& anchors);

    // Timed animations: each call adds a self-removing component to the object (see TimedAnimationComponent:
    // it waits `delay` seconds of game time, eases with a spring of `smoothTime` seconds, snaps and removes
    // itself; a newer one of the same kind ends a running one). `referentiel` may be null (world space).
    // Objects must be alive (asserted).

    // Moves to `destination` given in `referentiel`'s space.
    static void MoveObject(engine::Transform& object, const engine::Vector3& destination,
                           const engine::Transform* referentiel, float smoothTime, float delay);
    // Moves by `translation` (in `referentiel`'s space) from the target of the move added just before on the
    // object, else from the current local position: chained calls add up before the earlier ones finish.
    static void MoveObjectFrom(engine::Transform& object, const engine::Vector3& translation,
                               const engine::Transform* referentiel, float smoothTime, float delay);
    // Turns to the Euler angles `orientation` (degrees) given in `referentiel`'s space.
    static void RotateObjet(engine::Transform& object, const engine::Vector3& orientation,
                            const engine::Transform* referentiel, float smoothTime, float delay);
    // Turns by `rotation` (degrees) from the target of the rotation added just before, else the current
    // angles.
    static void RotateObjetFrom(engine::Transform& object, const engine::Vector3& rotation,
                                const engine::Transform* referentiel, float smoothTime, float delay);
    static void ScaleObject(engine::Transform& object, const engine::Vector3& newScale, float smoothTime,
                            float delay);
    static void ChangeSize(engine::RectTransform& object, const engine::Vector2& newSize, float smoothTime,
                           float delay);

    static void ChangeColor(engine::UiImage& object, const engine::Color& newColor, float smoothTime,
                            float delay);
    static void ChangeColor(engine::Text& object, const engine::Color& newColor, float smoothTime,
                            float delay);
    static void ChangeColor(engine::MeshRenderer& object, const engine::Color& newColor, float smoothTime,
                            float delay);
    static void ChangeColor(engine::SpriteRenderer& object, const engine::Color& newColor, float smoothTime,
                            float delay);
    // With `changeFog`, the fog colour follows the main camera's background colour.
    static void ChangeColor(engine::Camera& object, const engine::Color& newColor, float smoothTime,
                            float delay, bool changeFog);

    // ChangeColor with the current red, green and blue and `transparency` as alpha.
    static void ChangeTransparency(engine::UiImage& object, float transparency, float smoothTime,
                                   float delay);
    static void ChangeTransparency(engine::Text& object, float transparency, float smoothTime, float delay);
    // The current colour is the first material's main colour (white with no material).
    static void ChangeTransparency(engine::MeshRenderer& object, float transparency, float smoothTime,
                                   float delay);
    static void ChangeTransparency(engine::SpriteRenderer& object, float transparency, float smoothTime,
                                   float delay);

    // Pulses the size; reusing the object's pulse keeps its initial scale and its elapsed time.
    static void StartSizeOscillations(engine::Transform& object, float frequence, float amplitude,
                                      float dephasageDegres);
    // Eases back to the initial scale over 1 / (4 frequence) seconds (0.1 s when the frequency is not
    // positive) and removes the pulse; nothing without a pulse.
    static void StopSizeOscillations(engine::Transform& object);
    static constexpr float kStopPulseSmoothTimeWithoutFrequency = 0.1f; // seconds

    // Spins at `speed` degrees per second about the world axes, until stopped.
    static void StartConstantRotation(engine::Transform& object, const engine::Vector3& speed);
    static void StopConstantRotation(engine::Transform& object);

    // Pointer probe on a UI object: the first call adds the probe, so it sees presses from then on.
    static bool IsPressed(engine::Transform& object);
    // True during the one frame whose pointer up ended a press on the object.
    static bool IsClicked(engine::Transform& object);
};

} // namespace foundation
