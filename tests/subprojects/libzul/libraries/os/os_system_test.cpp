/*
 * Checks the system queries that read firmware settings, the MAC address, entropy and the boot
 * type. The inputs are global: simulator options, the system work area and the boot type word. A
 * test writes its input there first, then calls the query and compares the result.
 */
#include "os/os_system.h"

#include "reg/reg_system_work.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores a value low byte first, so 0x1234 becomes 0x34, 0x12.
void PutU16(u8 *bytes, int offset, u16 value)
{
    bytes[offset] = static_cast<u8>(value);
    bytes[offset + 1] = static_cast<u8>(value >> 8);
}

TEST(OsSystem, OwnerInfoMasksAndTerminatesTheSettings)
{
    SimOptions options;
    SimOptions_SetDefaults(&options);
    u8 *fw = options.firmwareUserSettings;
    std::memset(fw, 0, SIM_FW_USER_SETTINGS_SIZE);
    // Sets bits above the fields on purpose: colour 0xFB must come back as 0x0B, and options 0xFE
    // as language 6.
    fw[SIM_FW_FAVORITE_COLOR] = 0xFB;
    fw[SIM_FW_BIRTHDAY_MONTH] = 12;
    fw[SIM_FW_BIRTHDAY_DAY] = 31;
    fw[SIM_FW_OPTIONS] = 0xFE;
    // Uses the full ten characters, so the terminator must come from the query and not from a zero
    // left in the settings.
    for (int i = 0; i < 10; i++) {
        PutU16(fw, SIM_FW_NICKNAME + 2 * i, static_cast<u16>('A' + i));
    }
    PutU16(fw, SIM_FW_NICKNAME_LENGTH, 10);
    for (int i = 0; i < 26; i++) {
        PutU16(fw, SIM_FW_COMMENT + 2 * i, static_cast<u16>('a' + i));
    }
    PutU16(fw, SIM_FW_COMMENT_LENGTH, 26);
    for (int i = 0; i < 8; i++) {
        fw[SIM_FW_RTC_OFFSET + i] = static_cast<u8>(0x10 + i);
    }
    // Hands the local settings to the store that the query reads; filling the local options alone
    // would not reach it.
    SimOptions_CopyFirmwareUserSettings(&options);

    OsOwnerInfo info;
    // Filled with ones, so a zero terminator in the result must have been written by the call.
    std::memset(&info, 0xFF, sizeof info);
    OS_GetOwnerInfo(&info);
    EXPECT_EQ(info.language, 6);
    EXPECT_EQ(info.favoriteColor, 0x0B);
    EXPECT_EQ(info.birthdayMonth, 12);
    EXPECT_EQ(info.birthdayDay, 31);
    EXPECT_EQ(info.nickname[0], 'A');
    EXPECT_EQ(info.nickname[9], 'J');
    EXPECT_EQ(info.nickname[10], 0);
    EXPECT_EQ(info.nicknameLength, 10);
    EXPECT_EQ(info.comment[25], 'z');
    EXPECT_EQ(info.comment[26], 0);
    EXPECT_EQ(info.commentLength, 26);
    // The eight bytes 0x10 to 0x17 are read low byte first, so the last one ends up on top.
    EXPECT_EQ(OS_GetOwnerRtcOffset(), 0x1716151413121110);
}

TEST(OsSystem, MacAddressComesFromTheHostOptions)
{
    const u8 mac[6] = { 0x00, 0x09, 0xBF, 0x12, 0x34, 0x56 };
    std::memcpy(SIM_GetOptions()->macAddr, mac, 6);
    u8 out[6] = {};
    OS_GetMacAddress(out);
    EXPECT_EQ(std::memcmp(out, mac, 6), 0);
}

TEST(OsSystem, EntropyFollowsTheVBlankCounter)
{
    u32 before[OS_LOW_ENTROPY_WORDS];
    u32 after[OS_LOW_ENTROPY_WORDS];
    OS_GetLowEntropyData(before);
    OS_GetSystemWork()->vblankCount += 5;
    OS_GetLowEntropyData(after);
    // The counter is mixed into word 2 with exclusive or. Combining both samples cancels the rest
    // of the word and leaves old counter ^ new counter.
    EXPECT_EQ(before[2] ^ after[2], (OS_GetSystemWork()->vblankCount - 5) ^ OS_GetSystemWork()->vblankCount);
    EXPECT_EQ(before[0], after[0]);
}

TEST(OsSystem, SpecialBootIsBootTypeTwo)
{
    u16 *bootType = OS_GetBootTypeAddress();
    // The word is shared by the whole process, so the old value goes back at the end.
    u16 saved = *bootType;
    *bootType = 2;
    EXPECT_EQ(OS_IsSpecialBoot(), 1u);
    *bootType = 0;
    EXPECT_EQ(OS_IsSpecialBoot(), 0u);
    *bootType = saved;
}

} // namespace
