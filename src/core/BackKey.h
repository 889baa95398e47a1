// A dialog that the back key closes (Escape on a desktop, the phone's back key): the key does what the
// dialog's own close, cancel or "later" button does. The keyboard asks the topmost open dialog first.
#pragma once

class IBackKey {
 public:
  virtual ~IBackKey() = default;
  // True when the dialog took the key: it closes, or it is busy and nothing behind it may close either.
  // False when it is already on its way out, so the key goes to what lies behind.
  virtual bool OnBackKey() = 0;
};
