#include "port/save_upgrade.h"

#include <gtest/gtest.h>

#include "game/system/numbers/checksum.h"
#include "game/system/records/day_care.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "port/save_file.h"
#include "port/save_keep.h"
#include "sim/sim_message_box.h"
#include "support/fork_run.h"
#include "support/old_save_builder.h"
#include "support/process_usage.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

constexpr u32 kMagic = 0x20060623;

template <typename T>
T Get(const std::vector<u8> &bytes, u32 offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::vector<u8> OldImage(const test::OldSaveFields &fields)
{
    std::vector<u8> image = test::BuildOldSaveHalf(fields);
    image.resize(0x80000, 0xFF);
    return image;
}

class SaveUpgrade : public ::testing::Test {
protected:
    test::TempDir dir_;
    test::OldSaveFields fields_;
    std::vector<std::string> boxes_;
    SimMessageBoxHandler previous_ = SIM_SetMessageBoxHandler(
        [this](const char *title, const char *text) { boxes_.push_back(std::string(title) + ": " + text); });

    ~SaveUpgrade() override { SIM_SetMessageBoxHandler(previous_); }

    // A start-up over this save.bin that upgrades it and resets (the
    // re-executed process only records that it ran), leaving the original
    // in the backup; then the next start's container.
    SaveData *StartAfterUpgradeReset(const std::vector<u8> &original)
    {
        test::WriteBytes(SAVE_FILE_PATH, original);
        std::string probe = dir_.file("reset-probe");
        test::ChildResult child = test::ForkRun([&] {
            setenv(test::kArgvProbeVariable, probe.c_str(), 1);
            test::StartSaveContainer();
            return 3;
        });
        EXPECT_TRUE(child.exited);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_TRUE(test::FileExists(probe));
        EXPECT_EQ(test::ReadBytes(SAVE_FILE_BACKUP_PATH), original);
        return test::StartSaveContainer();
    }
};

TEST_F(SaveUpgrade, ConvertingAHalfMovesEveryFieldToItsNewPlace)
{
    std::vector<u8> half = test::BuildOldSaveHalf(fields_);
    ASSERT_EQ(SaveUpgrade_TryHalf(half.data()), 1u);

    EXPECT_EQ(Get<u64>(half, 0), fields_.rtcOffset);
    EXPECT_EQ(Get<u32>(half, 16 + 12), fields_.clockDay);
    EXPECT_EQ(Get<u64>(half, 16 + 36), fields_.clockSeconds);
    EXPECT_EQ(Get<u32>(half, 16 + 52), fields_.penaltyMinutes);
    EXPECT_EQ(half[72], fields_.giftMenu);
    EXPECT_EQ(Get<u32>(half, 76), fields_.firstProfileId);

    // Blocks of unchanged size move with the shift of the blocks before them.
    EXPECT_EQ(half[100], test::OldSavePatternByte(1, 0));
    EXPECT_EQ(half[4904 + 803], test::OldSavePatternByte(7, 803));
    EXPECT_EQ(half[6204], test::OldSavePatternByte(9, 0));
    EXPECT_EQ(half[53000 + 15], test::OldSavePatternByte(36, 15));

    const u32 dayCare = 5716;
    EXPECT_EQ(Get<u32>(half, dayCare + 236 + 232), fields_.slot1Steps);
    EXPECT_EQ(Get<u32>(half, dayCare + 472), fields_.eggPersonality);
    EXPECT_EQ(half[dayCare + 476], fields_.eggSteps);
    EXPECT_EQ(half[dayCare + 236], test::OldSavePatternByte(8, 240));

    const u32 boxes = 53036;
    EXPECT_EQ(Get<u32>(half, boxes), fields_.currentBox);
    EXPECT_EQ(half[boxes + 4 + 73440 - 1], fields_.lastBoxByte);
    EXPECT_EQ(half[boxes + 74182], fields_.extraWallpapers);

    for (u32 footer : { 0xCF18u, 0x1F0FCu }) {
        u32 start = footer == 0xCF18u ? 0 : 0xCF2Cu;
        SCOPED_TRACE(footer);
        EXPECT_EQ(Get<u32>(half, footer), fields_.globalCounter);
        EXPECT_EQ(Get<u32>(half, footer + 8), footer + 20 - start);
        EXPECT_EQ(Get<u32>(half, footer + 12), kMagic);
        EXPECT_EQ(Get<u16>(half, footer + 18), Crc16_Compute(half.data() + start, footer - start));
    }
    EXPECT_EQ(half[0x1F0FC + 16], 1);

    const u32 recording = 0x24000;
    EXPECT_EQ(Get<u32>(half, recording), fields_.recordingKey);
    EXPECT_EQ(Get<u32>(half, recording + 232), fields_.recordingBodyWord);
    EXPECT_EQ(Get<u16>(half, recording + 228), Crc16_Compute(half.data() + recording + 132, 88));
    EXPECT_EQ(Get<u32>(half, recording + 7504), kMagic);
    EXPECT_EQ(Get<u32>(half, recording + 7504 + 4), 3u);
    EXPECT_EQ(Get<u32>(half, recording + 7504 + 8), 7504u);
    EXPECT_EQ(Get<u16>(half, recording + 7504 + 12), 2u);
    EXPECT_EQ(Get<u16>(half, recording + 7504 + 14), Crc16_Compute(half.data() + recording, 7518));
}

TEST_F(SaveUpgrade, AHalfWithoutTheOldMagicIsLeftAlone)
{
    std::vector<u8> half(0x40000, 0x5A);
    EXPECT_EQ(SaveUpgrade_TryHalf(half.data()), 0u);
    EXPECT_EQ(half, std::vector<u8>(0x40000, 0x5A));
}

// A page or recording that fails the older layout's own check stays
// unusable after the move, rather than getting a fresh footer that passes.
TEST_F(SaveUpgrade, WhatFailedTheOlderCheckIsNotMadeValid)
{
    struct Case {
        const char *name;
        u32 damaged;
        u32 erasedFooter;
        u32 footerSize;
        u32 keptFooter;
    };
    const Case cases[] = {
        { "page 0 body", 200, 0xCF18, 20, 0x1F0FC },
        { "page 0 footer size", test::OLD_PAGE0_FOOTER + 8, 0xCF18, 20, 0x1F0FC },
        { "page 1 body", test::OLD_PAGE1_START + 100, 0x1F0FC, 20, 0xCF18 },
        { "page 1 footer id", test::OLD_PAGE1_FOOTER + 16, 0x1F0FC, 20, 0xCF18 },
        { "recording body", 0x24000 + 300, 0x24000 + 7504, 16, 0xCF18 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> half = test::BuildOldSaveHalf(fields_);
        half[c.damaged] ^= 0x10;
        ASSERT_EQ(SaveUpgrade_TryHalf(half.data()), 1u);
        EXPECT_EQ(std::vector<u8>(half.begin() + c.erasedFooter, half.begin() + c.erasedFooter + c.footerSize),
            std::vector<u8>(c.footerSize, 0xFF));
        EXPECT_EQ(Get<u32>(half, c.keptFooter + 12), kMagic);
    }
}

// The start after the upgrade of a save with a damaged page finds no usable
// save, as the older layout's load would have.
TEST_F(SaveUpgrade, ADamagedOlderSaveDoesNotLoadAfterTheUpgrade)
{
    std::vector<u8> original = OldImage(fields_);
    std::memset(original.data() + 4096, 0xFF, 4096);
    SaveData *save = StartAfterUpgradeReset(original);
    EXPECT_EQ(SaveData_Exists(save), 0u);
    EXPECT_EQ(SaveData_GetLoadFlags(save), static_cast<u32>(SAVE_LOAD_UNUSABLE));
}

// The original then goes where a file that did not load goes.
TEST_F(SaveUpgrade, ABackupThatCannotBeWrittenDoesNotStopTheConversion)
{
    std::vector<u8> original = OldImage(fields_);
    test::WriteBytes(SAVE_FILE_PATH, original);
    // A directory in the copy's place takes no file.
    std::filesystem::create_directory(SAVE_FILE_BACKUP_PATH);
    EXPECT_EQ(SaveUpgrade_Run(), 1u);
    EXPECT_EQ(Get<u32>(test::ReadBytes(SAVE_FILE_PATH), 0xCF24), kMagic);
    EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), original);
}

TEST_F(SaveUpgrade, RunBacksTheFileUpOnceAndWritesTheConversion)
{
    std::vector<u8> original = OldImage(fields_);
    test::WriteBytes(SAVE_FILE_PATH, original);
    EXPECT_EQ(SaveUpgrade_Run(), 1u);
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_BACKUP_PATH), original);
    std::vector<u8> converted = test::ReadBytes(SAVE_FILE_PATH);
    EXPECT_EQ(Get<u32>(converted, 0xCF24), kMagic);
    EXPECT_EQ(Get<u32>(converted, 0x40000 + 0xCF24), 0xFFFFFFFFu);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0],
        "zirbvandrel: Save data has been upgraded to the new format. It is now fully compatible with emulators "
        "and real hardware. The game will now soft reset.");
    EXPECT_FALSE(test::FileExists(SAVE_KEEP_PATH));
}

TEST_F(SaveUpgrade, NothingToConvertWritesNoFileAndShowsNoBox)
{
    EXPECT_EQ(SaveUpgrade_Run(), 0u);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(test::FileExists(SAVE_FILE_BACKUP_PATH));
    EXPECT_FALSE(test::FileExists(SAVE_KEEP_PATH));
}

// Only the original of a conversion is ever backed up, and only into a
// backup that holds nothing yet.
TEST_F(SaveUpgrade, OnlyAnOriginalBeingConvertedIsBackedUp)
{
    test::WriteBytes(SAVE_FILE_PATH, std::vector<u8>(0x80000, 0xFF));
    EXPECT_EQ(SaveUpgrade_Run(), 0u);
    EXPECT_FALSE(test::FileExists(SAVE_FILE_BACKUP_PATH));
    // A flash that holds a broken save, in no layout that converts.
    std::vector<u8> broken = OldImage(fields_);
    std::memcpy(broken.data() + 0xCF38, "\0\0\0\0", 4);
    std::memcpy(broken.data() + 0x1F124, "\x23\x06\x06\x20", 4);
    test::WriteBytes(SAVE_FILE_PATH, broken);
    EXPECT_EQ(SaveUpgrade_Run(), 0u);
    EXPECT_FALSE(test::FileExists(SAVE_FILE_BACKUP_PATH));
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH), broken);

    // A backup as an earlier build's first start left it holds nothing.
    test::WriteBytes(SAVE_FILE_BACKUP_PATH, std::vector<u8>(0x80000, 0));
    std::vector<u8> original = OldImage(fields_);
    test::WriteBytes(SAVE_FILE_PATH, original);
    EXPECT_EQ(SaveUpgrade_Run(), 1u);
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_BACKUP_PATH), original);
}

TEST_F(SaveUpgrade, ABackupThatHoldsAnythingIsNeverReplaced)
{
    test::WriteFile(SAVE_FILE_BACKUP_PATH, "an earlier backup");
    std::vector<u8> original = OldImage(fields_);
    test::WriteBytes(SAVE_FILE_PATH, original);
    EXPECT_EQ(SaveUpgrade_Run(), 1u);
    EXPECT_EQ(test::ReadFile(SAVE_FILE_BACKUP_PATH), "an earlier backup");
    EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), original);
    EXPECT_EQ(Get<u32>(test::ReadBytes(SAVE_FILE_PATH), 0xCF24), kMagic);
}

// A save.bin that grew to 1 GiB is kept by a copy a piece at a time: the
// start takes under a second of processor time and under 16 MiB more
// memory. Copying a gibibyte is long work on a loaded machine, so the
// child's budget is two minutes of processor time.
TEST_F(SaveUpgrade, LongWork_AnOlderSaveThatGrewToAGibibyteIsKeptWithoutReadingItWhole)
{
    constexpr u64 kGrown = 1ull << 30;
    test::WriteFile(SAVE_FILE_BACKUP_PATH, "an earlier backup");
    std::vector<u8> original = OldImage(fields_);
    original[0x7FFFF] = 0x5A;
    test::WriteBytes(SAVE_FILE_PATH, original);
    std::filesystem::resize_file(SAVE_FILE_PATH, kGrown);
    test::ChildResult child = test::ForkRun([] {
        std::ofstream("/proc/self/clear_refs") << "5";
        u64 before = test::ProcessStatusKiB("VmRSS:");
        double start = test::ProcessCpuSeconds();
        u32 converted = SaveUpgrade_Run();
        double seconds = test::ProcessCpuSeconds() - start;
        u64 grown = test::ProcessStatusKiB("VmHWM:") - before;
        std::printf("converted %u in %.3f s, %llu KiB more\n", converted, seconds, static_cast<unsigned long long>(grown));
        return converted == 1 && seconds < 1.0 && grown < 16 * 1024 ? 0 : 1;
    }, 120);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("kept in save.bin.unreadable"), std::string::npos) << child.output;
    EXPECT_EQ(test::ReadFile(SAVE_FILE_BACKUP_PATH), "an earlier backup");
    EXPECT_EQ(std::filesystem::file_size(SAVE_KEEP_PATH), kGrown);
    std::ifstream kept(SAVE_KEEP_PATH, std::ios::binary);
    std::vector<u8> head(original.size());
    kept.read(reinterpret_cast<char *>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, original);
    kept.seekg(static_cast<std::streamoff>(kGrown - 1));
    EXPECT_EQ(kept.get(), 0);
    std::ifstream save(SAVE_FILE_PATH, std::ios::binary);
    std::vector<u8> converted(0xCF28);
    save.read(reinterpret_cast<char *>(converted.data()), static_cast<std::streamsize>(converted.size()));
    EXPECT_EQ(Get<u32>(converted, 0xCF24), kMagic) << "the conversion was written";
}

// The disk fills while the grown save.bin is copied (a file size limit
// stands in for it): the keep is refused with the reason, the partial copy
// is removed and nothing is written over the original, though writes there
// would fit under the limit.
TEST_F(SaveUpgrade, AGrownSaveTheDiskCannotCopyIsRefusedAndLeftWhole)
{
    constexpr u32 kLimit = 1 << 20;
    std::vector<u8> grown = OldImage(fields_);
    grown.resize(3 * kLimit, 0x5A);
    test::WriteBytes(SAVE_FILE_PATH, grown);
    test::WriteFile(SAVE_FILE_BACKUP_PATH, "an earlier backup");
    test::ChildResult child = test::ForkRun([] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { kLimit, kLimit };
        setrlimit(RLIMIT_FSIZE, &limit);
        return SaveUpgrade_Run() == 0 ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("but the disk has no room for a copy of its 3145728 bytes beside it: nothing is "
                                "written over it."),
        std::string::npos)
        << child.output;
    EXPECT_FALSE(test::FileExists(SAVE_KEEP_PATH)) << "the partial copy is removed";
    EXPECT_EQ(test::ReadBytes(SAVE_FILE_PATH), grown);
    EXPECT_EQ(test::ReadFile(SAVE_FILE_BACKUP_PATH), "an earlier backup");
}

// A conversion that cannot be written back is not reported, or every start
// would reset into the same upgrade.
TEST_F(SaveUpgrade, AConversionThatCannotBeWrittenIsNotReported)
{
    test::WriteBytes(SAVE_FILE_PATH, OldImage(fields_));
    test::ChildResult child = test::ForkRun([] {
        SaveBackup_SetWriteBudget(0);
        return SaveUpgrade_Run() == 0 ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Start-up converts, resets, and the next start loads the converted save.
TEST_F(SaveUpgrade, StartUpConvertsResetsAndThenLoadsTheSave)
{
    SaveData *save = StartAfterUpgradeReset(OldImage(fields_));
    EXPECT_EQ(SaveData_Exists(save), 1u);
    EXPECT_EQ(SaveData_GetLoadFlags(save), 0u);
    EXPECT_EQ(save->globalCounter, fields_.globalCounter);
    EXPECT_EQ(SaveData_GetSaveClock(save)->penaltyMinutes, fields_.penaltyMinutes);
    EXPECT_EQ(SystemData_GetFirstProfileId(SaveData_GetSystemData(save)), fields_.firstProfileId);
    EXPECT_EQ(DayCare_GetEggPersonality(SaveData_GetDayCare(save)), fields_.eggPersonality);
    u32 currentBox;
    std::memcpy(&currentBox, SaveData_GetBoxStorage(save), 4);
    EXPECT_EQ(currentBox, fields_.currentBox);
}

} // namespace
