#pragma once
// A working directory of its own for each test of the stored settings, the
// library's settings state forgotten before and after, and a 32-byte
// aligned work area.
#include "base/hlx_flash.h"
#include "base/hlx_init.h"
#include "base/hlx_settings.h"
#include "support/firmware_image.h"
#include "support/host_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace test {

class SettingsTest : public testing::Test {
protected:
    SettingsTest()
    {
        clock_.SetUtc(2026, 6, 1, 12, 0, 0);
        HLXi_ResetSettingsForTests();
        HLXi_SetFlashWriteFaultForTests(0);
    }
    ~SettingsTest() override
    {
        HLXi_SetFlashWriteFaultForTests(0);
        HLXi_ResetSettingsForTests();
    }
    void *Work() { return work_; }

    TempDir dir_;
    HostClock clock_;
    alignas(32) u8 work_[HLX_INIT_WORK_SIZE] {};
};

} // namespace test
