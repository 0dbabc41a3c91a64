/*
 * Tests the cartridge slot library against a simulated slot, from device detection through flash
 * and static RAM access to the task thread and removal notices. The CartridgeSlot fixture starts
 * the message channel, sets the library up and restores the shared module info afterwards, since
 * tests edit it in place. Tests that need a chip attach a SoftFlash and then select a backup kind,
 * which identifies the chip before any sector is touched. Start-up and removal run in processes of
 * their own, because their effects last as long as the process.
 */
#include "ctrdg/ctrdg.h"

#include "os/startup/os_init.h"
#include "reg/reg_slot.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"
#include "support/soft_flash.h"
#include "support/thread_names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class CartridgeSlot : public testing::Test {
protected:
    void SetUp() override
    {
        test::StartPxiChannel();
        CTRDG_Setup();
        // A copy by value, taken after setup, so a test may change any field through the live
        // pointer.
        saved_ = *CTRDG_GetModuleInfo();
    }
    void TearDown() override
    {
        *CTRDG_GetModuleInfo() = saved_;
    }
    CtrdgModuleInfo saved_ {};
};

// The i >> 8 term makes 256-byte pages differ. Without it, i * 7 repeats every 256 bytes, and data
// written to the wrong page would go unnoticed; with it, byte 0 is seed and byte 256 is seed + 1.
std::vector<u8> Pattern(u32 size, u8 seed)
{
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; i++) {
        bytes[i] = static_cast<u8>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

TEST_F(CartridgeSlot, HoldsAPresentDeviceThatIsNotALegacyCartridge)
{
    EXPECT_TRUE(CTRDG_IsPresent());
    EXPECT_FALSE(CTRDG_IsLegacyCartridge());
    EXPECT_TRUE(CTRDG_IsOtherDevice());
    EXPECT_FALSE(CTRDG_IsRemoved());
    EXPECT_EQ(CTRDG_GetGameCode(), 0u);
    EXPECT_EQ(CTRDG_GetMakerCode(), 0u);
    EXPECT_EQ(CTRDG_GetModuleInfo()->flags & CTRDG_FLAG_REMOVED, 0);
}

// The slot library starts once per process: this runs in a new one.
TEST(CartridgeSlotStartUp, TheTaskThreadRunsAtPriorityTwentyAfterOsStartUp)
{
    // The same test body runs twice: the parent skips this branch and starts a child, and the
    // child does the real checks here. The return keeps the child from starting another one.
    if (test::InFreshProcess()) {
        PXI_InitRings();
        OS_Init();
        EXPECT_TRUE(CTRDG_IsTaskThreadRunning());
        EXPECT_EQ(CTRDG_GetTaskThreadPriority(), 20u);
        // The host thread names itself once it runs; 15 characters show.
        bool named = false;
        for (int i = 0; i < 1000 && !named; i++) {
            named = test::HasThreadNamed("CTRDGi_TaskThre");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(named);
        EXPECT_TRUE(CTRDG_IsOtherDevice());
        return;
    }
    test::ChildResult child = test::RerunInFreshProcess();
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST_F(CartridgeSlot, NoDeviceAnswersEveryQueryFalseWithoutTakingTheLock)
{
    // A device id of -1 stands for an empty slot.
    CTRDG_GetModuleInfo()->deviceId = -1;
    u32 locks = CTRDG_GetSlotLockCount();
    u8 byte = 0xAB;
    EXPECT_FALSE(CTRDG_IsPresent());
    EXPECT_FALSE(CTRDG_IsLegacyCartridge());
    EXPECT_FALSE(CTRDG_IsOtherDevice());
    EXPECT_FALSE(CTRDG_IsRemoved());
    EXPECT_FALSE(CTRDG_Read8(SlotRomImage, &byte));
    // A failed read must leave the destination as it was.
    EXPECT_EQ(byte, 0xAB);
    // Equal lock counts show that the queries were answered from the module info alone.
    EXPECT_EQ(CTRDG_GetSlotLockCount(), locks);
}

TEST_F(CartridgeSlot, AChangedLegacyCartridgeCountsAsRemovedForGood)
{
    CtrdgModuleInfo *info = CTRDG_GetModuleInfo();
    info->flags = CTRDG_FLAG_LEGACY;
    // The slot's ROM reads as zeros, so a nonzero code on a legacy cartridge no longer matches,
    // and the presence check records the removal.
    info->gameCode = 0x45565259;
    EXPECT_FALSE(CTRDG_IsPresent());
    EXPECT_NE(info->flags & CTRDG_FLAG_REMOVED, 0);
    // Taken after the removal was noticed: from here on the flag alone answers, and the slot is
    // not locked again.
    u32 locks = CTRDG_GetSlotLockCount();
    info->gameCode = 0; // matching again changes nothing once removed
    EXPECT_FALSE(CTRDG_IsPresent());
    EXPECT_TRUE(CTRDG_IsRemoved());
    EXPECT_EQ(CTRDG_GetSlotLockCount(), locks);
    EXPECT_EQ(CTRDG_EraseFlashSector(0), CTRDG_RESULT_REMOVED);
}

TEST_F(CartridgeSlot, CopiesReadTheZeroRomAndReportPresence)
{
    // Nonzero start values, so that zeros afterwards prove the copy took place.
    u8 bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_TRUE(CTRDG_CopyBytes(SlotRomImage + 0xAC, bytes, sizeof bytes));
    for (u8 byte : bytes) {
        EXPECT_EQ(byte, 0);
    }
    u32 word = 1;
    EXPECT_TRUE(CTRDG_Read32(reinterpret_cast<const volatile u32 *>(SlotRomImage), &word));
    EXPECT_EQ(word, 0u);
    // The destination may be null; the call then only reports presence.
    EXPECT_TRUE(CTRDG_Read16(reinterpret_cast<const volatile u16 *>(SlotRomImage), nullptr));
}

struct FamilyCase {
    const char *name;
    u32 kind;
    u8 maker;
    // What CTRDG_SelectBackup returns: 0 when the maker byte is known, 1 when it is not and the
    // default chip of that size is used. Even then the chip is set up and usable.
    u16 selected;
    u32 totalSize;
    u16 sectorCount;
    u32 accessSetting;
    u16 sector;
};

class FlashFamily : public CartridgeSlot, public testing::WithParamInterface<FamilyCase> {};

TEST_P(FlashFamily, IdentifiesItsChipThenErasesProgramsAndVerifiesASector)
{
    const FamilyCase &c = GetParam();
    test::SoftFlash chip(c.maker, 0x3D, c.totalSize);
    chip.Attach();
    EXPECT_EQ(CTRDG_SelectBackup(c.kind), c.selected);
    const CtrdgFlashInfo *info = CTRDG_GetFlashInfo();
    EXPECT_EQ(info->makerByte, c.maker);
    EXPECT_EQ(info->deviceByte, 0x3D);
    EXPECT_EQ(info->totalSize, c.totalSize);
    EXPECT_EQ(info->sectorCount, c.sectorCount);
    EXPECT_EQ(info->sectorSize, 4096u);
    EXPECT_EQ(info->accessSetting, c.accessSetting);

    std::vector<u8> data = Pattern(4096, 0x11);
    std::fill(chip.memory.begin(), chip.memory.end(), 0x00); // programmed bytes only clear bits
    // The chip starts out as all zeros, so the data can only appear if the write erases the sector
    // first.
    EXPECT_EQ(CTRDG_WriteFlashSector(c.sector, data.data()), 0);
    u32 at = u32 { c.sector } * 4096;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), chip.memory.begin() + at));
    EXPECT_EQ(CTRDG_VerifyFlash(c.sector, data.data(), 4096), 0u);
    std::vector<u8> back(100);
    // Starts 50 bytes into the sector, which checks that the offset is added to the sector's
    // address.
    EXPECT_EQ(CTRDG_ReadFlash(c.sector, 50, back.data(), 100), 0);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + 50));

    chip.memory[at + 9] ^= 0x01;
    // Verification returns the address of the first difference, or 0 when all bytes match. The
    // window shows 64 KB at a time, so sector 20, at 0x14000, reports its byte 9 as the window
    // base plus 0x4009.
    EXPECT_EQ(CTRDG_VerifyFlash(c.sector, data.data(), 4096), CTRDG_BACKUP_WINDOW_BASE + (at + 9) % 0x10000);
    EXPECT_EQ(CTRDG_EraseFlashSector(c.sector), 0);
    EXPECT_TRUE(std::all_of(chip.memory.begin() + at, chip.memory.begin() + at + 4096, [](u8 b) { return b == 0xFF; }));
    // Sectors count from 0, so the sector count itself is the first number out of range.
    EXPECT_EQ(CTRDG_EraseFlashSector(c.sectorCount), CTRDG_RESULT_SECTOR_RANGE);
}

// Every 128 KB row uses a sector from 16 up, which lies at 0x10000 or above, so those rows pass
// only if the upper half of the chip is reached.
INSTANTIATE_TEST_SUITE_P(Families, FlashFamily,
    testing::Values(FamilyCase { "bf", CTRDG_BACKUP_FLASH_64K, 0xBF, 0, 0x10000, 16, 1, 3 },
        FamilyCase { "1f", CTRDG_BACKUP_FLASH_64K, 0x1F, 0, 0x10000, 16, 3, 5 },
        FamilyCase { "32", CTRDG_BACKUP_FLASH_64K, 0x32, 0, 0x10000, 16, 0, 15 },
        FamilyCase { "default64", CTRDG_BACKUP_FLASH_64K, 0x55, 1, 0x10000, 16, 1, 0 },
        FamilyCase { "c2", CTRDG_BACKUP_FLASH_128K, 0xC2, 0, 0x20000, 32, 3, 20 },
        FamilyCase { "62", CTRDG_BACKUP_FLASH_128K, 0x62, 0, 0x20000, 32, 3, 31 },
        FamilyCase { "default128", CTRDG_BACKUP_FLASH_128K, 0x11, 1, 0x20000, 32, 3, 16 }),
    [](const testing::TestParamInfo<FamilyCase> &info) { return std::string(info.param.name); });

TEST_F(CartridgeSlot, UnknownKindsSelectNothing)
{
    EXPECT_EQ(CTRDG_SelectBackup(3), 1);
}

TEST_F(CartridgeSlot, SectorSixteenOfASixtyFourKilobyteChipIsOutOfRange)
{
    test::SoftFlash chip(0xBF, 0xD4, 0x10000);
    chip.Attach();
    CTRDG_SelectBackup(CTRDG_BACKUP_FLASH_64K);
    // A 0x10000-byte chip holds 16 sectors of 4,096 bytes, numbered 0 to 15.
    EXPECT_EQ(CTRDG_EraseFlashSector(16), 0x80FF);
    std::vector<u8> data(4096, 0);
    EXPECT_EQ(CTRDG_WriteFlashSector(16, data.data()), 0x80FF);
}

TEST_F(CartridgeSlot, AChipThatNeverFinishesTimesOutInItsPhase)
{
    test::SoftFlash chip(0xBF, 0xD4, 0x10000);
    chip.Attach();
    CTRDG_SelectBackup(CTRDG_BACKUP_FLASH_64K);
    // Set after the selection, so that only the erase calls meet a chip that never becomes ready.
    chip.neverReady = true;
    // The result combines the phase that failed with the kind of failure, so a caller can tell a
    // sector erase from a chip erase.
    EXPECT_EQ(CTRDG_EraseFlashSector(2), CTRDG_PHASE_SECTOR_ERASE | CTRDG_RESULT_TIMEOUT);
    EXPECT_EQ(CTRDG_EraseFlashChip(), CTRDG_PHASE_CHIP_ERASE | CTRDG_RESULT_TIMEOUT);
}

TEST_F(CartridgeSlot, AStatusChipReportingAnErrorGivesAChipError)
{
    test::SoftFlash chip(0xC2, 0x09, 0x20000);
    chip.Attach();
    CTRDG_SelectBackup(CTRDG_BACKUP_FLASH_128K);
    chip.neverReady = true;
    // The chip is still not ready as well, yet the reported error wins over the timeout.
    chip.chipError = true;
    EXPECT_EQ(CTRDG_EraseFlashSector(1), CTRDG_PHASE_SECTOR_ERASE | CTRDG_RESULT_CHIP_ERROR);
    // The failed erase is tried once more on these chips.
    EXPECT_EQ(chip.erases, 2);
}

TEST_F(CartridgeSlot, WriteAndVerifyTriesAgainAfterAFailedWrite)
{
    test::SoftFlash chip(0x32, 0x1B, 0x10000);
    chip.Attach();
    CTRDG_SelectBackup(CTRDG_BACKUP_FLASH_64K);
    std::vector<u8> data = Pattern(4096, 0x40);
    // The first byte does not take: that write times out in its program
    // phase, and the second write goes through and verifies.
    chip.refusePrograms = 1;
    EXPECT_EQ(CTRDG_WriteFlashSector(4, data.data()), CTRDG_PHASE_PROGRAM | CTRDG_RESULT_TIMEOUT);
    // The refusal was used up by the write above, so it is armed again for the first attempt of
    // this call.
    chip.refusePrograms = 1;
    EXPECT_EQ(CTRDG_WriteAndVerifyFlashSector(4, data.data(), 4096), 0u);
    // Each write erases once: one for the plain write, then two for the failed and the repeated
    // attempt inside the verifying call.
    EXPECT_EQ(chip.erases, 3);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), chip.memory.begin() + 4 * 4096));
}

TEST_F(CartridgeSlot, StaticRamIsWrittenVerifiedAndRead)
{
    test::SoftFlash ram(0, 0, 0x8000);
    ram.staticRam = true;
    ram.Attach();
    EXPECT_EQ(CTRDG_SelectBackup(CTRDG_BACKUP_SRAM), 0);
    std::vector<u8> data = Pattern(300, 0x22);
    // The static RAM calls take an address in the backup window, not an offset; 0x100 past its
    // base is byte 0x100 of the chip's memory.
    u32 address = CTRDG_BACKUP_WINDOW_BASE + 0x100;
    EXPECT_EQ(CTRDG_WriteAndVerifySram(address, data.data(), 300), 0u);
    std::vector<u8> back(300);
    CTRDG_ReadSram(address, back.data(), 300);
    EXPECT_EQ(back, data);
    ram.memory[0x100 + 17] ^= 0xFF;
    // As with flash, the answer is the address of the first byte that differs, and 0 means equal.
    EXPECT_EQ(CTRDG_VerifySram(address, data.data(), 300), address + 17);
}

// These three are atomic because the test thread and the task thread both use them.
std::atomic<int> sCallbacks;
std::atomic<u16> sLastResult;
std::atomic<bool> sRelease;

// Keeps the task thread busy until the test sets sRelease, so a second post surely meets a pending
// task. The return value ends up in the task's result field, where Count reads it.
u16 WaitForRelease(CtrdgTask *)
{
    while (!sRelease) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0x1234;
}

void Count(CtrdgTask *task)
{
    // Stored before the count goes up, so a test that sees the new count also sees the result that
    // belongs to it.
    sLastResult = task->result;
    sCallbacks++;
}

TEST_F(CartridgeSlot, TheTaskThreadRunsOneTaskAtATime)
{
    sCallbacks = 0;
    sRelease = false;
    // The task lives on this stack while another thread uses it, so the test has to wait for its
    // callback before it goes on.
    CtrdgTask slow { false, WaitForRelease, Count, 0, 0, nullptr, nullptr, 0, 0 };
    ASSERT_TRUE(CTRDG_PostTask(&slow));
    CtrdgTask second { false, WaitForRelease, Count, 0, 0, nullptr, nullptr, 0, 0 };
    // A second post while the first is pending is refused, not overwritten.
    EXPECT_FALSE(CTRDG_PostTask(&second));
    sRelease = true;
    // Gives up after 2,000 rounds of at least 1 ms, so a lost callback fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && sCallbacks == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sCallbacks, 1);
    EXPECT_EQ(sLastResult, 0x1234);

    test::SoftFlash chip(0xBF, 0xD4, 0x10000);
    chip.Attach();
    CTRDG_SelectBackup(CTRDG_BACKUP_FLASH_64K);
    // All zeros, so that 0xFF at the start of sector 3 can only come from the erase.
    chip.memory.assign(chip.memory.size(), 0);
    ASSERT_TRUE(CTRDG_EraseFlashSectorAsync(3, Count));
    // The first task already left the count at 1, so the wait lasts until it moves on from there.
    for (int i = 0; i < 2000 && sCallbacks == 1; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sCallbacks, 2);
    EXPECT_EQ(sLastResult, 0);
    EXPECT_EQ(chip.memory[3 * 4096], 0xFF);
}

// A plain int is enough: the notices are delivered by direct calls, and the child process has its
// own copy.
int sRemovals;

s32 OnRemoval()
{
    sRemovals++;
    return 0;
}

TEST_F(CartridgeSlot, OnlyTheFirstRemovalNoticeCallsTheCallback)
{
    // Runs in a forked child, so the callback and the removed state never reach the other tests.
    // The callback count comes back as the exit code, and printed text as the output.
    test::ChildResult child = test::ForkRun([] {
        CTRDG_SetRemovalCallback(OnRemoval);
        // This notice carries an error value: it prints the one line expected below and does not
        // call the callback.
        CTRDG_OnRemovalNotice(CTRDG_PXI_TAG, 0x05, 3);
        CTRDG_OnRemovalNotice(CTRDG_PXI_TAG, 0x11, 0);
        // The same notice once more; the total of 1 shows that it no longer reaches the callback.
        CTRDG_OnRemovalNotice(CTRDG_PXI_TAG, 0x11, 0);
        CTRDG_OnRemovalNotice(CTRDG_PXI_TAG, 0x07, 0);
        return sRemovals;
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.output, ">>>tag[d] data[5] err[3]\n");
}

} // namespace
