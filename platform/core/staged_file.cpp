// What a staged file does the same on every system; the system's calls are
// in safe_file.cpp (POSIX) and safe_file_win32.cpp.
#include "platform/core/safe_file.h"

#include <utility>

namespace core {

StagedFile::StagedFile(QString target, QByteArray temporary, int fd, mode_t mode)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd), m_mode(mode) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::exchange(other.m_temporary, {})),
      m_fd(std::exchange(other.m_fd, -1)), m_mode(other.m_mode),
      m_complete(std::exchange(other.m_complete, false)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_mode = other.m_mode;
        m_complete = std::exchange(other.m_complete, false);
    }
    return *this;
}

StagedFile::~StagedFile() {
    Discard();
}

StagedFile StagedFile::Stage(const QString& target, QByteArrayView bytes) {
    StagedFile staged = Begin(target); // removes the file should a step fail
    staged.Append(bytes);
    staged.Complete();
    return staged;
}

bool WriteFileSafely(const QString& target, QByteArrayView bytes, Existing existing) {
    return StagedFile::Stage(target, bytes).Place(existing);
}

} // namespace core
