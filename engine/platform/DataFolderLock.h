#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine
{

// An exclusive, advisory lock on a data folder, held from construction to destruction, so that two launches
// never read and write one folder's saved files at once. The lock is taken on kFileName inside the folder
// (created with the folder when missing; the file is left in place afterwards). The system drops the lock
// when the process ends, however it ends, so a crashed launch never leaves the folder locked.
//
// A second lock on a held folder fails at once, never waits: in another process, and in this one through
// another DataFolderLock object.
class DataFolderLock
{
public:
    static constexpr std::string_view kFileName = "chiselrun.lock";

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool IsHeld() const { return m_File >= 0; }
    // Why the lock is not held, in one line naming the folder; empty while it is held.
    const std::string& Error() const { return m_Error; }

private:
    int m_File = -1;
    std::string m_Error;
};

} // namespace engine
