/*
 * Replaces, reads and renames whole files with POSIX calls. Write carries one success flag through
 * its steps: the first failure skips the later ones, leaves its reason in the caller's string and
 * removes the temporary file. That file's name is fixed for each target, so two writes to the same
 * path must not overlap.
 */
#include "engine/device/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
// Reads errno, so it must run right after the failing call, before a close or unlink can overwrite
// it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// A rename is an entry in the folder, which needs its own flush to survive a power cut. Failure is
// ignored because the new file is already in place.
void SyncFolder(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view data, mode_t mode, std::string& error) {
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());  // left over from an interrupted write
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    error = Reason("cannot create", tmp);
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  if (!ok) error = Reason("cannot set the mode of", tmp);
  for (std::size_t done = 0; ok && done < data.size();) {
    // One call may take only part of the data: if 4096 of 10000 bytes go out, the next starts at
    // 4096 with 5904 left.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("cannot write", tmp);
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // Must come before the rename, or a crash could leave the final name on contents that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    error = Reason("cannot flush", tmp);
    ok = false;
  }
  // Closes after a failure too, but then keeps the earlier reason.
  if (::close(fd) != 0 && ok) {
    error = Reason("cannot close", tmp);
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot replace", path);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot open", path);
    return false;
  }
  // Cleared only once the file is open; a read error later leaves the part read so far.
  out.clear();
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("cannot read", path);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string AtomicFile::MoveAside(const std::string& path, const std::string& suffix) {
  std::string target = path + "." + suffix;
  // Looks for a free name first, since rename would silently replace an existing file.
  for (int i = 2; i < 1000 && ::access(target.c_str(), F_OK) == 0; ++i)
    target = path + "." + suffix + "." + std::to_string(i);
  if (::rename(path.c_str(), target.c_str()) != 0) return "";
  return target;
}
