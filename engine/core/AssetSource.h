#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Where the core reads authored content (templates, scenes, data records) from: asset paths relative to the
// asset folder ("templates/run/Coin.json"). The platform layer installs the asset folder; tests install files
// held in memory.
class AssetSource
{
public:
    using Reader = std::function<std::optional<std::string>(std::string_view path)>;
    // Names (not paths) of the files directly in `folder`, sorted.
    using Lister = std::function<std::vector<std::string>(std::string_view folder)>;

    static void Install(Reader reader, Lister lister);
    // Files given as path -> text; replaces the installed source.
    static void InstallMemory(std::vector<std::pair<std::string, std::string>> files);
    static std::optional<std::string> ReadText(std::string_view path);
    static std::vector<std::string> List(std::string_view folder);
};

} // namespace engine
