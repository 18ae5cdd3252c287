#pragma once

#include "engine/core/Handle.h"

#include <vector>

namespace engine
{
class Collider;
class GameObject;
class Rigidbody;
class Transform;
} // namespace engine

// What the obstacles that swap an intact model for a broken one share: the pinata, the ramp and the panes.
namespace course::BrokenModel
{

using Bodies = std::vector<engine::Handle<engine::Rigidbody>>;

// Shows or hides `object`; nothing when it is absent.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown);
// Hides `intact` and shows `broken`.
void ShowBroken(const engine::Handle<engine::GameObject>& intact,
                const engine::Handle<engine::GameObject>& broken);
// The rigid bodies under `model`, inactive ones included; none without a model.
Bodies BodiesOf(const engine::GameObject* model);
// Disables the obstacle's trigger, which is its break guard: false when the trigger is already disabled
// (the obstacle broke earlier, for instance on a second contact of the same step).
bool DisableTrigger(const engine::Handle<engine::Collider>& trigger);
// Adds 10 coins to the balance and plays a burst of 10 coins 5 units below `object`.
void PayCoins(const engine::Transform& object);
// Throws the pieces that still exist (ObstacleReactions::ThrowPieces).
void ThrowPieces(const Bodies& pieces);

} // namespace course::BrokenModel
