/*
 * Keeps one process-wide reader and lister behind AssetSource's static functions. Install replaces
 * both together, InstallMemory builds the two over a map of files, and ReadText and List forward
 * to whatever is installed. Before an install, a read gives nullopt and a listing is empty.
 */
#include "engine/core/AssetSource.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine
{
namespace
{
struct Installed
{
    AssetSource::Reader reader;
    AssetSource::Lister lister;
};
Installed& State()
{
    static Installed installed;
    return installed;
}
} // namespace

void AssetSource::Install(Reader reader, Lister lister)
{
    State() = {std::move(reader), std::move(lister)};
}

void AssetSource::InstallMemory(std::vector<std::pair<std::string, std::string>> files)
{
    // Both lambdas share ownership of the map, so it lives as long as either is installed.
    auto shared =
        std::make_shared<std::map<std::string, std::string, std::less<>>>(files.begin(), files.end());
    Install(
        [shared](std::string_view path) -> std::optional<std::string>
        {
            auto it = shared->find(path);
            if (it == shared->end())
                return std::nullopt;
            return it->second;
        },
        [shared](std::string_view folder)
        {
            std::string prefix(folder);
            // The slash keeps "run" from matching "running/A.json". For "templates",
            // "templates/A.json" then gives "A.json", while "templates/run/Coin.json" is left out
            // because another slash follows the prefix.
            if (!prefix.empty() && prefix.back() != '/')
                prefix += '/';
            std::vector<std::string> names;
            for (const auto& [path, text] : *shared)
                if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos)
                    names.push_back(path.substr(prefix.size()));
            return names;
        });
}

std::optional<std::string> AssetSource::ReadText(std::string_view path)
{
    return State().reader ? State().reader(path) : std::nullopt;
}

std::vector<std::string> AssetSource::List(std::string_view folder)
{
    if (!State().lister)
        return {};
    std::vector<std::string> names = State().lister(folder);
    // Sorting here lets a lister return its names in any order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
