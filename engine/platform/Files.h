#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// The two folders files live under (see Paths). Data is the player's, read and write; Assets is read only.
enum class FileRoot
{
    Data,
    Assets,
};

// "data" or "assets", for messages.
std::string_view FileRootName(FileRoot root);

// Files by path relative to a root. A path is refused, with one logged error naming the operation and the
// path, when it holds a NUL byte, is absolute, names no file ("", ".", "a/.."), or climbs out of its root
// once normalised ("../x", "a/../../x"); "a/../b" is the file b. Symbolic links inside a root are trusted.
// Writing, appending, renaming, deleting or creating folders under Assets is refused the same way.
//
// Absent files are not errors: reads give nullopt silently. A file that exists but cannot be read, and every
// failed write, logs one error with the absolute path and the system's reason.
//
// Every write is atomic: the bytes go to a temporary file in the target's folder, are flushed to the disk,
// and the temporary file is renamed over the target, so a crash leaves the old file or the new one, never
// part of one. Folders on the way (the data folder itself included) are created on the first write. Main
// thread only.
class Files
{
public:
    static std::optional<std::string> ReadText(FileRoot root, std::string_view relativePath);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(FileRoot root, std::string_view relativePath);

    // Replace the file's content atomically; false on refusal or failure (the old file is then untouched).
    static bool WriteText(FileRoot root, std::string_view relativePath, std::string_view text);
    static bool WriteBytes(FileRoot root, std::string_view relativePath, std::span<const std::uint8_t> bytes);

    // Adds to the end of the file, creating it when absent. A plain append, not atomic: it serves logs that
    // grow line by line, where rewriting the whole file each time would cost its full size per line, and
    // where a crash can at worst cut the last line short while everything before it stays intact. Progress
    // and settings are written whole with WriteText/WriteBytes instead.
    static bool AppendText(FileRoot root, std::string_view relativePath, std::string_view text);
    // Appends one line of a line log (a line break is added when `line` lacks one). A last line left
    // without its line break by a crash is ended first, so it cannot swallow the new line.
    static bool AppendLine(FileRoot root, std::string_view relativePath, std::string_view line);

    // Moves a file that cannot be read out of the way of the defaults that replace it, so the player's data
    // can be recovered by hand: to "<file>.corrupt", or ".corrupt.1", ".corrupt.2", ... when that is taken.
    // The name it got; nullopt (logged) when it could not be moved.
    static std::optional<std::string> KeepAside(FileRoot root, std::string_view relativePath);

    // Removes a file or an empty folder. True when something was removed; false when there was nothing there
    // (not logged) or on refusal or failure (logged).
    static bool Delete(FileRoot root, std::string_view relativePath);

    // Moves a file within its root, atomically replacing any file at toPath.
    static bool Rename(FileRoot root, std::string_view fromPath, std::string_view toPath);

    // Whether a file or folder is there; false (logged) for a refused path.
    static bool Exists(FileRoot root, std::string_view relativePath);

    // Names of the regular files directly in the folder ("" is the root itself), sorted by byte value. With
    // an extension (".json" or "json"), only names that end with it. A missing folder gives an empty list
    // silently; temporary files left by an interrupted write are never listed.
    static std::vector<std::string> List(FileRoot root, std::string_view folder = {},
                                         std::string_view extension = {});

    // Creates the folder and any missing parents; true when it is a folder afterwards.
    static bool CreateFolder(FileRoot root, std::string_view relativePath);

    // The absolute path of a file under the root, for code that hands paths to other libraries; nullopt
    // (logged) for a refused path. The file need not exist.
    static std::optional<std::filesystem::path> AbsolutePath(FileRoot root, std::string_view relativePath);
};

} // namespace engine
