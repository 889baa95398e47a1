// The device fixture with the preferences read afresh from its throwaway folder before and after each
// test, so no value set in one test reaches the next.
#pragma once

#include "engine/device/PlayerPrefs.h"
#include "tests/engine/device/DeviceFixture.h"

struct PrefsFixture : DeviceFixture {
  void SetUp() override {
    DeviceFixture::SetUp();
    PlayerPrefs::Reload();
  }
  void TearDown() override {
    PlayerPrefs::Reload();
    DeviceFixture::TearDown();
  }
};
