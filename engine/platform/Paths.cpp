/*
 * Works out where the data and asset folders are, from explicit settings, environment variables
 * and built-in fallbacks. The setters store an absolute folder, or nothing when given an empty
 * path, and the getters fill the gap with a default. The two defaults behave differently: the data
 * folder's is stored on first use, while the asset folder's is worked out again at each call.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine
{
namespace
{
constexpr std::string_view kAppFolderName = "chiselrun";

struct PathsState
{
    // Empty until set or first asked for; DataFolder() then stores the default here too.
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> assetFolder;
    // Kept as given, so a relative fallback is resolved against the working directory at each use.
    std::filesystem::path fallbackAssetFolder;
    std::uint64_t dataFolderGeneration = 0;
};

PathsState& State()
{
    static PathsState state;
    return state;
}

// The variable's value, or an empty view when it is unset or empty. Valid until the environment changes.
std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// Relative folders are taken from the working directory now, so a later change of it moves nothing.
std::filesystem::path MadeAbsolute(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // If the path cannot be made absolute, the folder is kept as given instead of throwing.
    // Normalising works on the text alone: "/work/./chiselrun-data" becomes
    // "/work/chiselrun-data", and symbolic links are not followed.
    return (error ? folder : absolute).lexically_normal();
}

std::optional<std::filesystem::path> ChosenFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return std::nullopt;
    return MadeAbsolute(folder);
}

std::filesystem::path DefaultAssetFolder()
{
    std::string_view fromEnvironment = Environment("CHISELRUN_ASSETS");
    if (!fromEnvironment.empty())
        return MadeAbsolute(fromEnvironment);
    const std::filesystem::path& fallback = State().fallbackAssetFolder;
    return MadeAbsolute(fallback.empty() ? std::filesystem::path("assets") : fallback);
}
} // namespace

void Paths::Configure(const PathsDef& def)
{
    State().fallbackAssetFolder = def.fallbackAssetFolder;
    SetAssetFolder(def.assetFolder);
    // Raises the generation even when def.dataFolder is empty, so each Configure call makes loaded
    // preferences stale.
    SetDataFolder(def.dataFolder);
}

std::filesystem::path Paths::DataFolder()
{
    PathsState& state = State();
    // Storing the default means later changes to the environment or working directory do not move
    // the player's data. The generation stays the same, as no earlier folder is being replaced.
    if (!state.dataFolder)
        state.dataFolder = MadeAbsolute(DefaultDataFolder());
    return *state.dataFolder;
}

void Paths::SetDataFolder(const std::filesystem::path& folder)
{
    PathsState& state = State();
    state.dataFolder = ChosenFolder(folder);
    // Preferences compares this number with the one it saved at load time to decide whether to
    // read its file again.
    ++state.dataFolderGeneration;
}

std::filesystem::path Paths::AssetFolder()
{
    const PathsState& state = State();
    return state.assetFolder ? *state.assetFolder : DefaultAssetFolder();
}

void Paths::SetAssetFolder(const std::filesystem::path& folder)
{
    State().assetFolder = ChosenFolder(folder);
}

std::filesystem::path Paths::DefaultDataFolder()
{
    std::filesystem::path xdgDataHome(Environment("XDG_DATA_HOME"));
    // An unset variable gives an empty path, which is not absolute, so it falls through to HOME
    // just as a relative value does.
    if (xdgDataHome.is_absolute())
        return xdgDataHome / kAppFolderName;
    std::string_view home = Environment("HOME");
    if (!home.empty())
        return std::filesystem::path(home) / ".local" / "share" / kAppFolderName;
    // Relative as returned here; DataFolder() makes it absolute before storing it.
    return std::filesystem::path(".") / "chiselrun-data";
}

std::uint64_t Paths::DataFolderGeneration()
{
    return State().dataFolderGeneration;
}

} // namespace engine
