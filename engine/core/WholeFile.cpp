/*
 * Moves whole files between disk and memory in binary mode, so bytes pass unchanged, and reports
 * failure through the return value.
 */
#include "engine/core/WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine
{

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // The error_code overload turns a failed lookup into false instead of an exception.
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code))
        return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    try
    {
        return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    }
    catch (const std::ios_base::failure&) // the stream buffer throws on a read error
    {
        return std::nullopt;
    }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closes whatever the write returned, so the handle is released even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace engine
