#pragma once

#include <vector>

namespace engine
{
class Rigidbody;
class TemplateRef;
class Transform;
struct Vector3;
} // namespace engine

// The pieces the obstacles' break reactions share.
namespace course::ObstacleReactions
{

// The obstacle's effect template, without parent, 0.5 above the object with its world angles turned 90°
// about its own x axis; destroyed after 2 s.
void BreakEffect(const engine::Transform& object, const engine::TemplateRef& effect);
// The wall-destruction sound at `position`, volume 1, pitch 1 ± 0.2.
void BreakSound(const engine::Vector3& position);
// A medium impact, asked at most every 0.1 s.
void BreakHaptic();
// Throws the pieces of a broken model forward, each with its own spread and spin.
void ThrowPieces(const std::vector<engine::Rigidbody*>& pieces);

} // namespace course::ObstacleReactions
