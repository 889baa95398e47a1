/*
 * Creates the folder, takes a non-blocking exclusive flock on a file inside it, then tests that
 * the folder is writable with a throwaway file. The descriptor is stored only once all of that has
 * worked, and the lock then lasts until the destructor closes it. A failure after the lock file is
 * opened closes it before returning.
 */
#include "save/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

SaveFolderLock::~SaveFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

SaveFolderLock::Result SaveFolderLock::Acquire(const std::string& folder, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    why = "the data folder " + folder + " cannot be written: " + ec.message();
    return Result::CannotWrite;
  }
  const std::string path = folder + "/" + FILE_NAME;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "the data folder " + folder + " cannot be written: " + std::strerror(errno);
    return Result::CannotWrite;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno; EWOULDBLOCK alone means another holder, any
    // other code is reported as CannotWrite.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      why = "another copy of the game is already running on the data folder " + folder;
      return Result::HeldByAnother;
    }
    why = "the data folder " + folder + " cannot be locked: " + std::strerror(err);
    return Result::CannotWrite;
  }
  // The folder must take a new file, or the save could never be written.
  const std::string probe = folder + "/.write-test";
  const int p = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (p < 0 || ::write(p, "x", 1) != 1) {
    why = "the data folder " + folder + " cannot be written: " + std::strerror(errno);
    if (p >= 0) ::close(p);
    ::unlink(probe.c_str());
    ::close(fd);
    return Result::CannotWrite;
  }
  ::close(p);
  ::unlink(probe.c_str());
  fd_ = fd;
  return Result::Locked;
}
