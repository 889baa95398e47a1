// The device's local time as it goes into file names: "yyyyMMdd-HHmmss".
#pragma once

#include <cstdio>
#include <string>

#include "engine/device/DeviceClock.h"

inline std::string FileStamp() {
  const DateTime now = DeviceClock::Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  return buf;
}
