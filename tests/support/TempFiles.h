#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::testing
{

// A path in the temporary folder that no other test process uses: ctest runs the cases of one binary as
// parallel processes, so a fixed name would let two of them write and remove each other's file.
inline std::filesystem::path UniqueTempPath(std::string_view name)
{
    return std::filesystem::temp_directory_path() /
           ("chiselrun-" + std::to_string(::getpid()) + "-" + std::string(name));
}

} // namespace engine::testing
