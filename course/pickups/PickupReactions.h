#pragma once

namespace engine
{
struct Vector3;
}

// What collecting a coin or a key shares, and the wheel of fortune's magnet power-up they and the hoop read.
namespace course::PickupReactions
{

// A light impact, asked at most every 0.05 s, unless the chisel is digging (its own haptics then lead).
void CollectHaptic();
// The coin sound at `position`, volume 1, pitch 1 ± 0.005.
void CollectSound(const engine::Vector3& position);
// Coin-collect sparkles at `position`, from the effects factory's pool.
void CollectFx(const engine::Vector3& position);

} // namespace course::PickupReactions
