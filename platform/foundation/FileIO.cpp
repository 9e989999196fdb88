#include "foundation/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "foundation/Error.h"

namespace foundation {

namespace {

Error fileIOError(int code, const std::string& action, const std::filesystem::path& path) {
    return Error(FileIO::errorDomain, code, action + " '" + path.string() + "': " + std::strerror(code));
}

Error fileIOError(const std::error_code& ec, const std::string& action, const std::filesystem::path& path) {
    return Error(FileIO::errorDomain, ec.value(), action + " '" + path.string() + "': " + ec.message());
}

// Closes a descriptor on every path out of a function.
struct FileIODescriptor {
    int fd = -1;
    ~FileIODescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string FileIO::read(const std::filesystem::path& path) {
    FileIODescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) throw fileIOError(errno, "Cannot open", path);
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileIOError(errno, "Cannot read", path);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

void FileIO::ensureDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return;
    std::filesystem::create_directories(path, ec);
    if (ec) throw fileIOError(ec, "Cannot create folder", path);
    if (!std::filesystem::is_directory(path, ec)) throw fileIOError(ENOTDIR, "Cannot create folder", path);
}

void FileIO::writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) ensureDirectory(path.parent_path());

    // A name unique within the process, so concurrent writers of the same
    // file never share a temporary.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));

    // The new content keeps the permissions of the file it replaces: a file
    // someone made private stays private. A new file is private to the user.
    // Only read, write and execute bits are carried over, never set-user-ID
    // and the like.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 0777;

    {
        FileIODescriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR)};
        if (file.fd < 0) throw fileIOError(errno, "Cannot create", temporary);
        // Set exactly, whatever the process's umask would have left.
        if (::fchmod(file.fd, mode) != 0) {
            int code = errno;
            ::unlink(temporary.c_str());
            throw fileIOError(code, "Cannot set the permissions of", temporary);
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
            if (n < 0) {
                if (errno == EINTR) continue;
                int code = errno;
                ::unlink(temporary.c_str());
                throw fileIOError(code, "Cannot write", temporary);
            }
            written += static_cast<std::size_t>(n);
        }
        if (::fsync(file.fd) != 0) {
            int code = errno;
            ::unlink(temporary.c_str());
            throw fileIOError(code, "Cannot flush", temporary);
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        throw fileIOError(code, "Cannot replace", path);
    }
    // The rename itself lives in the folder: flush it too, so the new file
    // and not the old one is there after a power loss. Failing here changes
    // nothing already done, so it is not an error.
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    FileIODescriptor directory{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd >= 0) ::fsync(directory.fd);
}

}  // namespace foundation
