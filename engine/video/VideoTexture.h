#pragma once

#include <memory>
#include <string>

namespace engine
{

class Texture;
class VideoPlayer;

// Copies the player's current frame (RGBA, rows from the top) into `texture` (rows from the bottom): into its
// pixels when it has the frame's size, else into a new texture named `name` that takes its place. False, with
// nothing changed, while the player has no whole frame (before it is prepared).
bool CopyVideoFrame(const VideoPlayer& player, std::shared_ptr<Texture>& texture, const std::string& name);

} // namespace engine
