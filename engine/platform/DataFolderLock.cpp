/*
 * Takes an exclusive flock on a file in the data folder without waiting, and keeps the descriptor
 * open for the object's life, since closing it drops the lock. On failure it keeps a reason
 * instead.
 */
#include "engine/platform/DataFolderLock.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine
{
namespace
{
std::string LockFailure(const std::filesystem::path& folder, int reason)
{
    if (reason == EWOULDBLOCK)
        return fmt::format("the data folder {} is in use by another launch", folder.string());
    return fmt::format("the data folder {} cannot be locked: {}", folder.string(), std::strerror(reason));
}
} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder)
{
    std::error_code created;
    // A failure here is not reported by itself: the open below then fails and supplies the reason.
    std::filesystem::create_directories(folder, created);
    const std::filesystem::path file = folder / kFileName;
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        m_Error = LockFailure(folder, errno);
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, because close may overwrite errno.
        const int reason = errno;
        ::close(descriptor);
        m_Error = LockFailure(folder, reason);
        return;
    }
    m_File = descriptor;
}

DataFolderLock::~DataFolderLock()
{
    if (m_File >= 0)
        ::close(m_File);
}

} // namespace engine
