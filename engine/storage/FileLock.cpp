#include "engine/storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<FileLock> FileLock::tryAcquire(const std::string& lockFile, Result& result,
                                               std::string* why) {
    auto fail = [&](int fd, const char* cause) -> std::unique_ptr<FileLock> {
        if (fd >= 0) ::close(fd);
        if (why) *why = lockFile + ": " + cause;
        result = Result::Failed;
        return nullptr;
    };
    // O_NOFOLLOW: O_CREAT through a dangling link would make a file somewhere else.
    // O_NONBLOCK: a FIFO in its place must not hold the start up.
    int fd =
        ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0)
        return fail(-1, errno == ELOOP ? "a symbolic link stands in its place" : std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(fd, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(fd, "not a regular file");
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            ::close(fd);
            result = Result::HeldElsewhere;
            return nullptr;
        }
        return fail(fd, std::strerror(error));
    }
    result = Result::Acquired;
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
    ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace engine
