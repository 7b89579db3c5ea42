#include "engine/storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<FileLock> FileLock::tryAcquire(const std::string& lockFile, Result& result) {
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileLock: cannot open %s: %s", lockFile.c_str(), std::strerror(errno));
        result = Result::Failed;
        return nullptr;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            result = Result::HeldElsewhere;
        } else {
            log("FileLock: cannot lock %s: %s", lockFile.c_str(), std::strerror(error));
            result = Result::Failed;
        }
        return nullptr;
    }
    result = Result::Acquired;
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
    ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace engine
