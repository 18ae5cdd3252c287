#pragma once

#include <cstdint>
#include <filesystem>

namespace engine
{

// How the app sets up the two folders at start-up. Every field may be left empty for its default.
struct PathsDef
{
    // The player's data folder (the app's `--data-dir`). Empty: DefaultDataFolder().
    std::filesystem::path dataFolder = {};
    // The read-only asset folder, winning over everything else. Empty: CHISELRUN_ASSETS, else
    // fallbackAssetFolder.
    std::filesystem::path assetFolder = {};
    // Used when CHISELRUN_ASSETS is unset; the app passes the source tree's assets/. Empty: "assets" under
    // the working directory.
    std::filesystem::path fallbackAssetFolder = {};
};

// The two folders the runtime reads and writes: the player's data folder (saved progress, preferences) and
// the read-only asset folder (authored content). Both are absolute once resolved. Nothing is created here:
// the data folder appears on the first write into it (see Files). Main thread only.
class Paths
{
public:
    // Replaces the whole set-up (both folders and the fallback asset folder).
    static void Configure(const PathsDef& def);

    // The data folder: the one set last, else DefaultDataFolder() resolved on first use and kept.
    static std::filesystem::path DataFolder();
    // An empty folder restores the default. Every call, even with the same folder, makes Preferences load
    // again from the new folder on its next use (unsaved preference changes are dropped: save first).
    static void SetDataFolder(const std::filesystem::path& folder);

    // The asset folder: the one set last, else CHISELRUN_ASSETS, else the fallback folder.
    static std::filesystem::path AssetFolder();
    // An empty folder restores the default.
    static void SetAssetFolder(const std::filesystem::path& folder);

    // $XDG_DATA_HOME/chiselrun (only when absolute, as the XDG rules ask), else $HOME/.local/share/chiselrun,
    // else ./chiselrun-data. Read from the environment at each call.
    static std::filesystem::path DefaultDataFolder();

    // Counts the changes of the data folder, so that data read from the old folder can tell it is stale.
    static std::uint64_t DataFolderGeneration();
};

} // namespace engine
