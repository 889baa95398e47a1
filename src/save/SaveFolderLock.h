// One game per data folder: a lock on a small file in the folder, held while the game runs and let go
// by the system however the game ends (a kill included), so a second copy on the same folder is
// refused instead of writing over the first one's save.
#pragma once

#include <string>

class SaveFolderLock {
 public:
  enum class Result { Locked, HeldByAnother, CannotWrite };
  static constexpr const char* FILE_NAME = "hakoniwa-tap.lock";

  SaveFolderLock() = default;
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

  // Takes the lock of `folder` (made when missing). `why` names the folder and the reason when it fails.
  Result Acquire(const std::string& folder, std::string& why);

 private:
  int fd_ = -1;
};
