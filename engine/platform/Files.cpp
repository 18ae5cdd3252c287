/*
 * Carries out file operations on paths given relative to a root folder. Resolve checks such a
 * path, logs a refusal and yields the absolute path that the system calls then use. Whole-file
 * writes go through WriteAtomically, which prepares a temporary file and renames it over the
 * target; appends write straight to the target. Results come back as false, nullopt or an empty
 * list rather than as exceptions for file system errors. The counter behind the temporary names is
 * the only state kept between calls.
 */
#include "engine/platform/Files.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

// Interrupted writes leave files with this ending; List hides them.
constexpr std::string_view kTemporarySuffix = ".chiselrun-tmp";
// How many temporary names a write tries before it gives up (another process may hold the first ones).
constexpr int kTemporaryNameAttempts = 64;
constexpr std::string_view kCorruptSuffix = ".corrupt";

// What an operation does to its path; Resolve refuses Write under Assets.
enum class Access
{
    Read,
    Write,
};

// The path as the caller gave it, with control bytes (a NUL above all) spelled out so the log stays one line.
std::string Printable(std::string_view text)
{
    std::string printable;
    for (char c : text)
    {
        // A line feed comes out as \x0a. The cast to unsigned below matters where char is signed:
        // without it the bytes of non-ASCII UTF-8 text would be negative and count as control
        // bytes.
        if (c == '\0')
            printable += "\\0";
        else if (static_cast<unsigned char>(c) < 0x20)
            printable += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            printable += c;
    }
    return printable;
}

std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

fs::path RootFolder(FileRoot root)
{
    return root == FileRoot::Data ? Paths::DataFolder() : Paths::AssetFolder();
}

// Null when the path is acceptable, with its normalised form in `normal`; otherwise why it is refused.
const char* RefusalReason(std::string_view relativePath, fs::path& normal)
{
    // Tested before anything else because the system calls take C strings: they would stop at the
    // NUL and act on a shorter, different name.
    if (relativePath.find('\0') != std::string_view::npos)
        return "it holds a NUL byte";
    fs::path path{std::string(relativePath)};
    if (path.has_root_name() || path.has_root_directory())
        return "it is absolute";
    // Works on the text alone and never looks at the disk, so the file need not exist. "a/../b"
    // becomes "b", "a/.." becomes ".", and "a/../../x" becomes "../x".
    normal = path.lexically_normal();
    if (normal.empty() || normal == ".")
        return "it names no file";
    // Normalising a relative path leaves ".." only at its front, so the first element is enough to
    // tell. A name such as "..x" is a different element and passes.
    if (*normal.begin() == "..")
        return "it climbs out of its folder";
    return nullptr;
}

// The absolute path for an operation, or nullopt after logging why the operation is refused.
std::optional<fs::path> Resolve(std::string_view operation, FileRoot root, std::string_view relativePath,
                                Access access)
{
    fs::path normal;
    const char* reason = RefusalReason(relativePath, normal);
    if (!reason && access == Access::Write && root == FileRoot::Assets)
        reason = "the asset folder is read only";
    if (reason)
    {
        Log::Error("{}: refused {} path \"{}\": {}", operation, FileRootName(root), Printable(relativePath),
                   reason);
        return std::nullopt;
    }
    // Joining with an absolute path would discard the root; RefusalReason has already ruled that
    // out, so the result starts with the root folder.
    return RootFolder(root) / normal;
}

// Owns a file descriptor; closes it at the end of its scope unless Close() was called first.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    ~FileDescriptor()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    // The close result matters after writing: some file systems report write errors only here.
    bool Close()
    {
        // The member is cleared before closing, so the destructor cannot close the same number
        // again, even when this close fails. By then the system may have given that number to
        // another file.
        int fd = m_Fd;
        m_Fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_Fd = -1;
};

// Gives -1 with errno set on failure; a call interrupted by a signal is tried again. O_CLOEXEC
// keeps the descriptor out of programs this process executes, and mode counts only when flags ask
// for a file to be created.
int OpenRetrying(const fs::path& path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes)
{
    // One write may take fewer bytes than offered: if the first call takes 4 of 10, the next round
    // offers the remaining 6. Empty input succeeds without a system call.
    while (!bytes.empty())
    {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// ENOTDIR means that a parent in the path is not a folder: when "a" is a plain file, nothing can
// exist at "a/b".
bool IsAbsence(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// Gives nullopt both for an absent file and for a failed read; only the failure is logged. Bytes
// read before a failure are dropped, so a caller never gets partial content.
std::optional<std::string> ReadWholeFile(std::string_view operation, const fs::path& path)
{
    FileDescriptor file(OpenRetrying(path, O_RDONLY));
    if (!file.IsOpen())
    {
        if (!IsAbsence(errno))
            Log::Error("{}: cannot open \"{}\": {}", operation, path.string(), SystemReason(errno));
        return std::nullopt;
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;)
    {
        ssize_t count = ::read(file.Get(), buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            Log::Error("{}: cannot read \"{}\": {}", operation, path.string(), SystemReason(errno));
            return std::nullopt;
        }
        // Zero marks the end of the file. An empty file therefore gives an empty string, not
        // nullopt.
        if (count == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

bool EnsureParentFolder(std::string_view operation, const fs::path& path)
{
    std::error_code error;
    // The return value is false when the folders already exist, so only the error code tells
    // success from failure.
    fs::create_directories(path.parent_path(), error);
    if (error)
    {
        Log::Error("{}: cannot create the folder \"{}\": {}", operation, path.parent_path().string(),
                   error.message());
        return false;
    }
    return true;
}

// Makes a finished rename survive a power cut. Best effort: some file systems cannot sync a folder, and the
// rename itself has already replaced the file whole either way.
void SyncFolder(const fs::path& folder)
{
    FileDescriptor directory(OpenRetrying(folder, O_RDONLY | O_DIRECTORY));
    if (directory.IsOpen())
        ::fsync(directory.Get());
}

// A new, empty temporary file beside the target: ".<name>.<process>-<counter>.chiselrun-tmp".
int CreateTemporaryBeside(const fs::path& target, fs::path& temporaryPath)
{
    // Carries on across calls, so one process does not start again from the same names. It is not
    // atomic and relies on the main-thread rule.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        std::string name =
            fmt::format(".{}.{}-{}{}", target.filename().string(), ::getpid(), ++counter, kTemporarySuffix);
        // The file must share the target's folder: rename replaces a file in one step only within
        // one file system.
        temporaryPath = target.parent_path() / name;
        // O_EXCL makes the open fail with EEXIST when the name is taken, instead of writing into
        // somebody else's file. The process's umask reduces the 0666 permissions.
        int fd = OpenRetrying(temporaryPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
        // Only a taken name is worth another attempt. Other errors, such as a full disk or denied
        // access, go back to the caller at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Returns false in every case, so that callers can log and fail in one statement. The error is
// passed in as a value because later calls may change errno.
bool FailWrite(std::string_view operation, const fs::path& target, const char* step, int error)
{
    Log::Error("{}: cannot write \"{}\" ({}): {}", operation, target.string(), step, SystemReason(error));
    return false;
}

bool WriteAtomically(std::string_view operation, const fs::path& target, std::string_view bytes)
{
    if (!EnsureParentFolder(operation, target))
        return false;
    fs::path temporaryPath;
    FileDescriptor file(CreateTemporaryBeside(target, temporaryPath));
    if (!file.IsOpen())
        return FailWrite(operation, target, "creating a temporary file", errno);

    // Each step runs only when those before it succeeded, so the target is replaced only after the
    // new bytes are flushed and the descriptor is closed. Renaming before the flush could leave an
    // empty or partial file under the target's name after a power cut.
    const char* failedStep = nullptr;
    if (!WriteAll(file.Get(), bytes))
        failedStep = "writing";
    else if (::fsync(file.Get()) != 0)
        failedStep = "flushing";
    else if (!file.Close())
        failedStep = "closing";
    else if (::rename(temporaryPath.c_str(), target.c_str()) != 0)
        failedStep = "replacing the old file";
    if (failedStep)
    {
        // Taken before unlink, which may overwrite errno. The target still has its old content
        // here, since the rename either did not run or failed.
        int error = errno;
        ::unlink(temporaryPath.c_str());
        return FailWrite(operation, target, failedStep, error);
    }
    SyncFolder(target.parent_path());
    return true;
}

// A view of the same memory, not a copy: the span's bytes must outlive its use.
std::string_view AsChars(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool IsTemporaryName(std::string_view name)
{
    return name.ends_with(kTemporarySuffix);
}

// The dot is optional in the extension but required in the name. For "a.json" and "json", the size
// check passes (6 > 4) and index 6 - 4 - 1 = 1 holds the dot. "xjson" fails because index 0 holds
// "x". A name equal to the extension fails the size check, which also keeps the index from
// wrapping below zero.
bool MatchesExtension(std::string_view name, std::string_view extension)
{
    if (extension.empty())
        return true;
    if (extension.front() == '.')
        extension.remove_prefix(1);
    return name.size() > extension.size() && name.ends_with(extension) &&
           name[name.size() - extension.size() - 1] == '.';
}
} // namespace

std::string_view FileRootName(FileRoot root)
{
    return root == FileRoot::Data ? "data" : "assets";
}

std::optional<std::string> Files::ReadText(FileRoot root, std::string_view relativePath)
{
    constexpr std::string_view kOperation = "Files::ReadText";
    std::optional<fs::path> path = Resolve(kOperation, root, relativePath, Access::Read);
    if (!path)
        return std::nullopt;
    return ReadWholeFile(kOperation, *path);
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(FileRoot root, std::string_view relativePath)
{
    constexpr std::string_view kOperation = "Files::ReadBytes";
    std::optional<fs::path> path = Resolve(kOperation, root, relativePath, Access::Read);
    if (!path)
        return std::nullopt;
    std::optional<std::string> content = ReadWholeFile(kOperation, *path);
    if (!content)
        return std::nullopt;
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

bool Files::WriteText(FileRoot root, std::string_view relativePath, std::string_view text)
{
    constexpr std::string_view kOperation = "Files::WriteText";
    std::optional<fs::path> path = Resolve(kOperation, root, relativePath, Access::Write);
    // A refused path, already logged by Resolve, stops here and nothing is written.
    return path && WriteAtomically(kOperation, *path, text);
}

bool Files::WriteBytes(FileRoot root, std::string_view relativePath, std::span<const std::uint8_t> bytes)
{
    constexpr std::string_view kOperation = "Files::WriteBytes";
    std::optional<fs::path> path = Resolve(kOperation, root, relativePath, Access::Write);
    return path && WriteAtomically(kOperation, *path, AsChars(bytes));
}

namespace
{
// Whether the open file is non-empty and does not end with a line break: a line cut short by a crash.
bool EndsInTornLine(int descriptor)
{
    // The descriptor must be readable. Moving its offset does no harm, as O_APPEND sends every
    // write to the end anyway. An empty file, or a failed seek or read, counts as not torn.
    const off_t size = ::lseek(descriptor, 0, SEEK_END);
    char last = '\n';
    return size > 0 && ::pread(descriptor, &last, 1, size - 1) == 1 && last != '\n';
}

bool Append(std::string_view operation, FileRoot root, std::string_view relativePath, std::string_view text,
            bool asLine)
{
    std::optional<fs::path> path = Resolve(operation, root, relativePath, Access::Write);
    if (!path || !EnsureParentFolder(operation, *path))
        return false;
    // Line mode also needs read access, because EndsInTornLine reads the last byte.
    FileDescriptor file(OpenRetrying(*path, (asLine ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND, 0666));
    if (!file.IsOpen())
        return FailWrite(operation, *path, "opening", errno);
    // With "one\ntw" in the file, appending "three" first adds a line break and then the line,
    // giving "one\ntw\nthree\n".
    if (asLine && EndsInTornLine(file.Get()) && !WriteAll(file.Get(), "\n"))
        return FailWrite(operation, *path, "ending the torn last line of", errno);
    // An empty line in line mode still adds its line break; a text that already ends with one gets
    // no second.
    if (!WriteAll(file.Get(), text) || (asLine && !text.ends_with('\n') && !WriteAll(file.Get(), "\n")))
        return FailWrite(operation, *path, "appending", errno);
    // There is no fsync on this path, so success does not promise that the text survives a power
    // cut.
    if (!file.Close())
        return FailWrite(operation, *path, "closing", errno);
    return true;
}
} // namespace

bool Files::AppendText(FileRoot root, std::string_view relativePath, std::string_view text)
{
    return Append("Files::AppendText", root, relativePath, text, false);
}

bool Files::AppendLine(FileRoot root, std::string_view relativePath, std::string_view line)
{
    return Append("Files::AppendLine", root, relativePath, line, true);
}

std::optional<std::string> Files::KeepAside(FileRoot root, std::string_view relativePath)
{
    constexpr int kMaxBackups = 1000;
    // The suffix follows the whole name: "save.json" becomes "save.json.corrupt", and at index 2
    // "save.json.corrupt.2".
    const std::string base = std::string(relativePath) + std::string(kCorruptSuffix);
    for (int index = 0; index < kMaxBackups; ++index)
    {
        std::string name = index == 0 ? base : fmt::format("{}.{}", base, index);
        // Needed because Rename would replace an earlier backup. Exists also gives false for a
        // refused path; Rename then refuses it as well, which ends the loop.
        if (Exists(root, name))
            continue;
        if (!Rename(root, relativePath, name))
            return std::nullopt;
        return name;
    }
    Log::Error("Files::KeepAside: no free name to keep \"{}\" aside", Printable(relativePath));
    return std::nullopt;
}

bool Files::Delete(FileRoot root, std::string_view relativePath)
{
    constexpr std::string_view kOperation = "Files::Delete";
    std::optional<fs::path> path = Resolve(kOperation, root, relativePath, Access::Write);
    if (!path)
        return false;
    std::error_code error;
    bool removed = fs::remove(*path, error);
    // An absent file normally gives false with no error; the extra test also keeps silent when a
    // parent in the path is not a folder.
    if (error && !IsAbsence(error.value()))
    {
        Log::Error("{}: cannot delete \"{}\": {}", kOperation, path->string(), error.message());
        return false;
    }
    return removed;
}

bool Files::Rename(FileRoot root, std::string_view fromPath, std::string_view toPath)
{
    constexpr std::string_view kOperation = "Files::Rename";
    std::optional<fs::path> from = Resolve(kOperation, root, fromPath, Access::Write);
    if (!from)
        return false;
    std::optional<fs::path> to = Resolve(kOperation, root, toPath, Access::Write);
    // Both paths are resolved before any folder is created, so a refused path leaves the disk
    // unchanged.
    if (!to || !EnsureParentFolder(kOperation, *to))
        return false;
    if (::rename(from->c_str(), to->c_str()) != 0)
    {
        Log::Error("{}: cannot rename \"{}\" to \"{}\": {}", kOperation, from->string(), to->string(),
                   SystemReason(errno));
        return false;
    }
    SyncFolder(to->parent_path());
    return true;
}

bool Files::Exists(FileRoot root, std::string_view relativePath)
{
    std::optional<fs::path> path = Resolve("Files::Exists", root, relativePath, Access::Read);
    // With an error code, exists does not throw on file system errors; one that stops the lookup,
    // such as denied access to a parent, gives false.
    std::error_code error;
    return path && fs::exists(*path, error);
}

std::vector<std::string> Files::List(FileRoot root, std::string_view folder, std::string_view extension)
{
    constexpr std::string_view kOperation = "Files::List";
    // Resolve would refuse an empty path as naming no file, so the root is taken directly.
    std::optional<fs::path> path = folder.empty() ? std::optional<fs::path>(RootFolder(root))
                                                  : Resolve(kOperation, root, folder, Access::Read);
    if (!path)
        return {};
    std::error_code error;
    fs::directory_iterator entries(*path, error);
    if (error)
    {
        if (!IsAbsence(error.value()))
            Log::Error("{}: cannot list \"{}\": {}", kOperation, path->string(), error.message());
        return {};
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries)
    {
        std::string name = entry.path().filename().string();
        // Separate for each entry, so one whose type cannot be read is left out without ending the
        // listing. The test follows symbolic links, so a link to a regular file is listed.
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && !IsTemporaryName(name) && MatchesExtension(name, extension))
            names.push_back(std::move(name));
    }
    // The order of directory iteration is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::CreateFolder(FileRoot root, std::string_view relativePath)
{
    constexpr std::string_view kOperation = "Files::CreateFolder";
    std::optional<fs::path> path = Resolve(kOperation, root, relativePath, Access::Write);
    if (!path)
        return false;
    std::error_code error;
    fs::create_directories(*path, error);
    // The second test catches a path already taken by something other than a folder when creation
    // reported no error. It reuses the error code, which is clear in that case, so the message
    // below falls back to its fixed text.
    if (error || !fs::is_directory(*path, error))
    {
        Log::Error("{}: cannot create \"{}\": {}", kOperation, path->string(),
                   error ? error.message() : std::string("a file is in the way"));
        return false;
    }
    return true;
}

std::optional<fs::path> Files::AbsolutePath(FileRoot root, std::string_view relativePath)
{
    // Asks for read access, so paths under Assets are accepted too; what the caller then does with
    // the path is not checked here.
    return Resolve("Files::AbsolutePath", root, relativePath, Access::Read);
}

} // namespace engine
