#include "game/system/save/save_data.h"

#include <gtest/gtest.h>

#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "port/save_file.h"
#include "port/save_keep.h"
#include "support/error_screen_tree.h"
#include "support/fork_run.h"
#include "support/process_usage.h"
#include "support/game_heaps.h"
#include "support/old_save_builder.h"
#include "support/save_fixture.h"
#include "support/save_flash.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <string>
#include <vector>

namespace {

constexpr u32 kFooterField[2] = { 53016, 127228 };
constexpr u8 kPlayed = 9;

// The tags of the two pages of a save the game wrote.
struct Written {
    u8 main;
    u8 boxes;
    bool operator==(const Written &) const = default;
};

struct History {
    std::vector<u8> flash;
    std::vector<Written> saves;
};

u32 Footer(u32 slot, u32 page)
{
    return slot * 0x40000 + kFooterField[page];
}

// Two two-page saves, one in each slot: tag 1 in slot 1, tag 2 in slot 0.
// With a save of page 0 alone after them (tag 3, the boxes unchanged), the
// newest save is page 0 of slot 1 with page 1 of slot 0.
History SavedHistory(bool thenPageZero)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 1);
    EXPECT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    test::FillSaveImage(save, 2);
    SaveData_MarkBoxesChanged();
    EXPECT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    if (!thenPageZero) {
        return { test::ReadSaveFile(), { { 1, 1 }, { 2, 2 } } };
    }
    test::FillSaveImage(save, 3);
    EXPECT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(save->currentSlot[0], 1);
    EXPECT_EQ(save->currentSlot[1], 0);
    return { test::ReadSaveFile(), { { 1, 1 }, { 2, 2 }, { 3, 2 } } };
}

History TwoSaves()
{
    return SavedHistory(false);
}

History TwoSavesAndAPageZeroSave()
{
    return SavedHistory(true);
}

// Two saves whose copies of page 0 both fail their check: nothing loads.
std::vector<u8> Unloadable()
{
    std::vector<u8> flash = TwoSaves().flash;
    flash[Footer(0, 0) + 18] ^= 1;
    flash[Footer(1, 0) + 18] ^= 1;
    return flash;
}

std::vector<u8> OlderLayoutImage()
{
    std::vector<u8> image = test::BuildOldSaveHalf(test::OldSaveFields {});
    image.resize(0x80000, 0xFF);
    return image;
}

u8 PageTag(const SaveData *save, u32 page)
{
    for (u8 tag = 1; tag <= kPlayed; tag++) {
        if (test::SavePageHolds(save, page, tag)) {
            return tag;
        }
    }
    return 0;
}

void AddToWord(std::vector<u8> &flash, u32 offset, s32 delta)
{
    u32 word;
    std::memcpy(&word, flash.data() + offset, 4);
    word += static_cast<u32>(delta);
    std::memcpy(flash.data() + offset, &word, 4);
}

using Damage = std::function<void(std::vector<u8> &)>;

struct DamageKind {
    std::string name;
    Damage apply;
    bool leavesOlderSaveWhole = false;
};

std::vector<DamageKind> CurrentLayoutDamage()
{
    std::vector<DamageKind> kinds;
    for (u32 slot = 0; slot < 2; slot++) {
        for (u32 page = 0; page < 2; page++) {
            std::string where = " of page " + std::to_string(page) + " in slot " + std::to_string(slot);
            u32 footer = Footer(slot, page);
            for (s32 delta : { 1, -1 }) {
                std::string by = delta > 0 ? " up one" : " down one";
                kinds.push_back({ "global counter" + where + by,
                    [=](std::vector<u8> &f) { AddToWord(f, footer, delta); } });
                kinds.push_back({ "page counter" + where + by,
                    [=](std::vector<u8> &f) { AddToWord(f, footer + 4, delta); } });
            }
            kinds.push_back({ "CRC byte" + where, [=](std::vector<u8> &f) { f[footer + 18] ^= 0xFF; } });
            kinds.push_back({ "footer magic" + where, [=](std::vector<u8> &f) { f[footer + 12] ^= 0x01; } });
            u32 half = test::SavePageCopyOffset(slot, page) + test::kSavePageSize[page] / 2;
            kinds.push_back({ "file ends halfway through page " + std::to_string(page) + " in slot "
                    + std::to_string(slot),
                [=](std::vector<u8> &f) { f.resize(half); } });
        }
        kinds.push_back({ "slot " + std::to_string(slot) + " erased",
            [=](std::vector<u8> &f) {
                f.resize(std::max<size_t>(f.size(), slot * 0x40000 + 0x20000));
                std::fill_n(f.begin() + slot * 0x40000, 0x20000, 0xFF);
            } });
    }
    return kinds;
}

std::vector<DamageKind> OlderLayoutDamage()
{
    std::vector<DamageKind> kinds = { { "no damage", [](std::vector<u8> &) {}, true } };
    struct Flip {
        const char *name;
        u32 offset;
        bool whole;
    };
    const Flip flips[] = {
        { "page 0 body", 4000, false },
        { "page 0 footer global counter", test::OLD_PAGE0_FOOTER, false },
        { "page 0 footer magic", test::OLD_PAGE0_FOOTER + 12, false },
        { "page 1 body", test::OLD_PAGE1_START + 5000, false },
        { "page 1 footer CRC", test::OLD_PAGE1_FOOTER + 18, false },
        { "battle recording", 0x24000 + 300, true },
    };
    for (const Flip &flip : flips) {
        u32 offset = flip.offset;
        kinds.push_back({ std::string("one byte flipped in ") + flip.name,
            [=](std::vector<u8> &f) { f[offset] ^= 0x04; }, flip.whole });
    }
    return kinds;
}

// Every file kept beside save.bin, by name.
std::vector<std::pair<std::string, std::vector<u8>>> KeptFiles()
{
    std::vector<std::pair<std::string, std::vector<u8>>> kept;
    for (const auto &entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (name.rfind(SAVE_KEEP_PATH, 0) == 0) {
            kept.emplace_back(name, test::ReadBytes(name));
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

bool IsKept(const std::vector<u8> &bytes)
{
    auto kept = KeptFiles();
    return std::any_of(kept.begin(), kept.end(), [&](const auto &file) { return file.second == bytes; });
}

// A start over this save.bin as the game makes it when it may hold an
// older layout: the start that converts it resets, and the start after the
// reset is the one that runs on.
SaveData *StartUpThroughReset()
{
    std::string probe = std::filesystem::absolute("reset-probe").string();
    test::ChildResult child = test::ForkRun([&] {
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        test::StartSaveContainer();
        return 3;
    });
    EXPECT_TRUE(child.exited) << child.output;
    std::filesystem::remove(probe);
    return test::StartSaveContainer();
}

struct Backup {
    bool present;
    std::vector<u8> bytes;
};

class SaveDamage : public ::testing::Test {
protected:
    // With a backup that holds a whole save of its own, or without one.
    void RunCurrentLayout(const History &history, const DamageKind &kind, const Backup &backup)
    {
        SCOPED_TRACE(kind.name + (backup.present ? ", with a backup" : ", without a backup"));
        test::TempDir dir;
        std::vector<u8> damaged = history.flash;
        kind.apply(damaged);
        test::WriteBytes(SAVE_FILE_PATH, damaged);
        if (backup.present) {
            test::WriteBytes(SAVE_FILE_BACKUP_PATH, backup.bytes);
        }

        SaveData *save = test::StartSaveContainer();
        std::vector<test::WholeSave> newest = test::NewestWholeSaves(damaged);
        bool loadedNewest = SaveData_Exists(save) && test::ContainerHoldsCopies(save, damaged)
            && std::any_of(newest.begin(), newest.end(), [&](const test::WholeSave &whole) {
                   return whole.slot[0] == save->currentSlot[0] && whole.slot[1] == save->currentSlot[1];
               });
        if (SaveData_Exists(save)) {
            Written loaded { PageTag(save, 0), PageTag(save, 1) };
            EXPECT_NE(std::find(history.saves.begin(), history.saves.end(), loaded), history.saves.end())
                << "pages of different saves: " << int(loaded.main) << " and " << int(loaded.boxes);
        }

        PlayAndSave(save);
        // The newest whole save loads whenever there is one; without one the
        // file is kept.
        if (!newest.empty()) {
            EXPECT_TRUE(loadedNewest) << "a whole save was not loaded";
        } else {
            EXPECT_TRUE(IsKept(damaged));
        }
        ExpectTheNextStartLoadsThePlayedGame();
        ExpectBackup(backup, {});
    }

    // Plays on, in the loaded game or a new one, and saves.
    void PlayAndSave(SaveData *save)
    {
        test::FillSaveImage(save, kPlayed);
        SaveData_MarkBoxesChanged();
        ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    }

    // The next start loads what was played and leaves every kept file as it
    // was.
    void ExpectTheNextStartLoadsThePlayedGame()
    {
        auto kept = KeptFiles();
        SaveData *again = test::StartSaveContainer();
        EXPECT_EQ(SaveData_GetLoadFlags(again), 0u);
        EXPECT_EQ(PageTag(again, 0), kPlayed);
        EXPECT_EQ(PageTag(again, 1), kPlayed);
        EXPECT_EQ(KeptFiles(), kept);
    }

    void ExpectBackup(const Backup &backup, const std::vector<u8> &converted)
    {
        if (backup.present) {
            EXPECT_EQ(test::ReadBytes(SAVE_FILE_BACKUP_PATH), backup.bytes);
        } else if (!converted.empty()) {
            EXPECT_EQ(test::ReadBytes(SAVE_FILE_BACKUP_PATH), converted);
        } else {
            EXPECT_FALSE(test::FileExists(SAVE_FILE_BACKUP_PATH));
        }
    }

    Backup backupWithASave_ { true, TwoSaves().flash };
};

TEST_F(SaveDamage, TheBackupUsedHoldsAWholeSave)
{
    EXPECT_FALSE(test::FindWholeSaves(backupWithASave_.bytes).empty());
}

TEST_F(SaveDamage, NoDamageKindLosesAWholeSaveOfTwoFullSaves)
{
    History history = TwoSaves();
    for (const DamageKind &kind : CurrentLayoutDamage()) {
        RunCurrentLayout(history, kind, {});
        RunCurrentLayout(history, kind, backupWithASave_);
    }
}

TEST_F(SaveDamage, NoDamageKindLosesAWholeSaveAfterAPageZeroSave)
{
    History history = TwoSavesAndAPageZeroSave();
    for (const DamageKind &kind : CurrentLayoutDamage()) {
        RunCurrentLayout(history, kind, {});
        RunCurrentLayout(history, kind, backupWithASave_);
    }
}

// A changed counter word of the newer slot leaves the older slot whole: that
// is the save that loads, and the newer one is kept before the first save.
TEST_F(SaveDamage, ADamagedCounterOfTheNewerSlotLoadsTheOlderSlot)
{
    History history = TwoSaves();
    for (u32 page = 0; page < 2; page++) {
        SCOPED_TRACE(page);
        test::TempDir dir;
        std::vector<u8> damaged = history.flash;
        AddToWord(damaged, Footer(0, page), 7);
        test::WriteBytes(SAVE_FILE_PATH, damaged);
        SaveData *save = test::StartSaveContainer();
        EXPECT_EQ(SaveData_Exists(save), 1u);
        EXPECT_EQ(SaveData_GetLoadFlags(save), static_cast<u32>(SAVE_LOAD_OLDER_COPY));
        EXPECT_EQ(PageTag(save, 0), 1);
        EXPECT_EQ(PageTag(save, 1), 1);
        EXPECT_EQ(save->currentSlot[0], 1);
        EXPECT_EQ(save->currentSlot[1], 1);
        ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
        EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), damaged);
    }
}

// Until the start-up chain shows the game's own notice, standard output
// says why the save did not load and where its bytes are.
TEST_F(SaveDamage, StandardOutputSaysWhyAndWhereTheBytesAre)
{
    History history = TwoSaves();
    test::TempDir dir;
    test::WriteFile(SAVE_KEEP_PATH, "kept by an earlier start");
    std::vector<u8> damaged = history.flash;
    damaged[Footer(0, 1) + 12] ^= 1;
    damaged[Footer(1, 1) + 12] ^= 1;
    test::WriteBytes(SAVE_FILE_PATH, damaged);
    testing::internal::CaptureStdout();
    SaveData *save = test::StartSaveContainer();
    std::string atStart = testing::internal::GetCapturedStdout();
    EXPECT_EQ(atStart,
        "save.bin could not be loaded, as no copies of its two pages that belong to one save pass their checks; "
        "a new game starts. Before anything is written over it, its bytes are kept in save.bin.unreadable.1.\n");

    testing::internal::CaptureStdout();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    std::string atSave = testing::internal::GetCapturedStdout();
    EXPECT_EQ(atSave, "save.bin is about to be written over: its bytes as they were are kept in "
                      "save.bin.unreadable.1.\n");
    EXPECT_EQ(test::ReadFile(SAVE_KEEP_PATH), "kept by an earlier start");
    EXPECT_EQ(test::ReadBytes(std::string(SAVE_KEEP_PATH) + ".1"), damaged);

    // A later save owes nothing and says nothing.
    testing::internal::CaptureStdout();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Keeping the same bytes twice, as after a start that never saved, reuses
// the name that holds them.
TEST_F(SaveDamage, TheSameBytesAreKeptOnce)
{
    const std::vector<u8> damaged = Unloadable();
    test::TempDir dir;
    test::WriteBytes(SAVE_FILE_PATH, damaged);
    test::WriteBytes(SAVE_KEEP_PATH, damaged);
    SaveData *save = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), damaged);
    EXPECT_FALSE(test::FileExists(std::string(SAVE_KEEP_PATH) + ".1"));
}

// A damaged save.bin that grew to 1 GiB is never read whole: start-up takes
// under a second and under 16 MiB more memory, and the first save keeps it
// by a copy a piece at a time before writing over it.
TEST_F(SaveDamage, ADamagedSaveThatGrewToAGibibyteStartsQuicklyAndIsKeptByACopy)
{
    constexpr u64 kGrown = 1ull << 30;
    const std::vector<u8> damaged = Unloadable();
    test::TempDir dir;
    test::WriteBytes(SAVE_FILE_PATH, damaged);
    std::filesystem::resize_file(SAVE_FILE_PATH, kGrown);
    test::ChildResult child = test::ForkRun([] {
        std::ofstream("/proc/self/clear_refs") << "5";
        const unsigned long long before = test::ProcessStatusKiB("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        SaveData *save = test::StartSaveContainer();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const unsigned long long grown = test::ProcessStatusKiB("VmHWM:") - before;
        std::printf("started in %.3f s, %llu KiB more\n", seconds, grown);
        const bool saved = SaveData_Save(save) == SAVE_RESULT_SUCCESS;
        return saved && seconds < 1.0 && grown < 16 * 1024 ? 0 : 1;
    }, 60);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("its bytes as they were are kept in save.bin.unreadable.\n"), std::string::npos)
        << child.output;
    ASSERT_EQ(std::filesystem::file_size(SAVE_KEEP_PATH), kGrown);
    std::ifstream kept(SAVE_KEEP_PATH, std::ios::binary);
    std::vector<u8> head(damaged.size());
    kept.read(reinterpret_cast<char *>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, damaged);
    std::ifstream save(SAVE_FILE_PATH, std::ios::binary);
    save.read(reinterpret_cast<char *>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_NE(head, damaged) << "the save was written after the keep";
}

// A file that cannot be kept is not written over: the save halts on the
// save-write screen and the file stays as it was.
TEST_F(SaveDamage, ASaveThatCannotKeepTheFileDoesNotWrite)
{
    const std::vector<u8> damaged = Unloadable();
    test::TempDir dir;
    test::WriteBytes(SAVE_FILE_PATH, damaged);
    SaveData *save = test::StartSaveContainer();
    // A directory at every name the keep could take.
    std::filesystem::create_directory(SAVE_KEEP_PATH);
    for (u32 n = 1; n < 1000; n++) {
        std::filesystem::create_directory(std::string(SAVE_KEEP_PATH) + "." + std::to_string(n));
    }
    test::WriteErrorScreenTree();
    test::ChildResult child = test::RunUntilHalted([&] {
        return SaveData_Save(save) + 10;
    });
    EXPECT_NE(child.output.find("halted backdrop=6C21"), std::string::npos) << child.output;
    EXPECT_EQ(test::ReadSaveFile(), damaged);
    EXPECT_EQ(SaveKeep_IsOwed(), 1u);
}

TEST_F(SaveDamage, NoByteFlippedInAnOlderLayoutSaveLosesTheOriginal)
{
    const std::vector<u8> original = OlderLayoutImage();
    for (const DamageKind &kind : OlderLayoutDamage()) {
        for (const Backup &backup : { Backup {}, backupWithASave_ }) {
            SCOPED_TRACE(kind.name + (backup.present ? ", with a backup" : ", without a backup"));
            test::TempDir dir;
            std::vector<u8> damaged = original;
            kind.apply(damaged);
            test::WriteBytes(SAVE_FILE_PATH, damaged);
            if (backup.present) {
                test::WriteBytes(SAVE_FILE_BACKUP_PATH, backup.bytes);
            }
            u32 magic;
            std::memcpy(&magic, damaged.data() + 0xCF38, 4);
            bool converts = magic == SAVE_FOOTER_MAGIC;

            SaveData *save = StartUpThroughReset();
            // The original went to the backup, or beside save.bin when the
            // backup already held a save or nothing was converted.
            if (converts && !backup.present) {
                EXPECT_EQ(test::ReadBytes(SAVE_FILE_BACKUP_PATH), damaged);
            }
            if (kind.leavesOlderSaveWhole) {
                EXPECT_EQ(SaveData_Exists(save), 1u);
                EXPECT_EQ(save->globalCounter, test::OldSaveFields {}.globalCounter);
            }
            PlayAndSave(save);
            if (!converts || backup.present) {
                EXPECT_TRUE(IsKept(damaged));
            }
            ExpectTheNextStartLoadsThePlayedGame();
            ExpectBackup(backup, converts ? damaged : std::vector<u8> {});
        }
    }
}

// Damage as it comes: flipped bits, changed counters, files cut short,
// erased or zeroed ranges, footers and whole copies moved between slots.
void DamageAtRandom(std::vector<u8> &flash, std::mt19937 &random)
{
    auto below = [&](u32 n) { return static_cast<u32>(random() % n); };
    auto bit = [&] { return static_cast<u8>(1 << below(8)); };
    u32 slot = below(2);
    u32 page = below(2);
    u32 copy = test::SavePageCopyOffset(slot, page);
    u32 other = test::SavePageCopyOffset(1 - slot, page);
    u32 footer = Footer(slot, page);
    flash.resize(std::max<size_t>(flash.size(), 0x80000), 0xFF);
    switch (below(10)) {
    case 0: // a bit of a footer
        flash[footer + below(20)] ^= bit();
        break;
    case 1: // a counter word, twice as often: near by, at the ends, anywhere
    case 2: {
        const u32 values[] = { 1, 0xFFFFFFFF, 2, 0xFFFFFFFE, 0, 0xFFFFFFFF, static_cast<u32>(random()) };
        u32 field = footer + 4 * below(2);
        u32 word;
        std::memcpy(&word, flash.data() + field, 4);
        u32 choice = below(7);
        word = choice < 4 ? word + values[choice] : values[choice];
        std::memcpy(flash.data() + field, &word, 4);
        break;
    }
    case 3: // a bit of a page body
        flash[copy + below(test::kSavePageSize[page] - 20)] ^= bit();
        break;
    case 4: // the file cut short
        flash.resize(below(0x80000 + 1));
        break;
    case 5: { // sectors erased
        u32 first = below(128);
        std::fill_n(flash.begin() + first * 4096, std::min(1 + below(32), 128 - first) * 4096, 0xFF);
        break;
    }
    case 6: { // a range zeroed
        u32 start = below(0x80000);
        std::fill_n(flash.begin() + start, std::min(1 + below(0x4000), 0x80000 - start), 0);
        break;
    }
    case 7: // the other slot's footer
        std::copy_n(flash.begin() + Footer(1 - slot, page), 20, flash.begin() + footer);
        break;
    case 8: // the other slot's whole copy
        std::copy_n(flash.begin() + other, test::kSavePageSize[page], flash.begin() + copy);
        break;
    default: // a whole slot erased
        std::fill_n(flash.begin() + slot * 0x40000, 0x20000, 0xFF);
        break;
    }
}

// The checks of the page copies of an image, taken from those of the image
// it was damaged from wherever a copy is still the same.
test::SavePageCopies JudgeCopies(const std::vector<u8> &damaged, const std::vector<u8> &base,
    const test::SavePageCopies &baseCopies)
{
    test::SavePageCopies copies;
    for (u32 slot = 0; slot < 2; slot++) {
        for (u32 page = 0; page < 2; page++) {
            u32 start = test::SavePageCopyOffset(slot, page);
            u32 end = start + test::kSavePageSize[page];
            bool same = end <= damaged.size() && end <= base.size()
                && std::memcmp(damaged.data() + start, base.data() + start, end - start) == 0;
            copies.copy[slot][page] = same ? baseCopies.copy[slot][page] : test::ReadSavePageCopy(damaged, slot, page);
        }
    }
    return copies;
}

// Whether a file kept beside save.bin holds these bytes, while every file is
// held in memory.
bool KeptInMemory(const std::vector<u8> &bytes)
{
    const auto &files = SaveFile_MemoryFiles();
    return std::any_of(files.begin(), files.end(), [&](const auto &file) {
        return file.first.rfind(SAVE_KEEP_PATH, 0) == 0 && file.second == bytes;
    });
}

// One damaged image through start-up; then, when the file did not load or
// when asked, the first save; and when asked the next start. Empty when
// nothing whole was lost, else what went wrong. Every file is held in
// memory.
std::string Judge(const std::vector<u8> &damaged, const test::SavePageCopies &copies, bool restart)
{
    auto &files = SaveFile_MemoryFiles();
    for (auto file = files.begin(); file != files.end();) {
        file = file->first == SAVE_FILE_PATH ? std::next(file) : files.erase(file);
    }
    std::vector<u8> &flash = files[SAVE_FILE_PATH];
    flash.resize(damaged.size());
    std::memcpy(flash.data(), damaged.data(), damaged.size());
    SaveData *save = SaveData_Init();
    std::vector<test::WholeSave> newest = test::NewestOf(test::FindWholeSaves(copies));
    bool loaded = SaveData_Exists(save) != 0;
    std::string wrong;
    if (!newest.empty()) {
        bool loadedNewest = loaded && test::ContainerHoldsCopies(save, damaged)
            && std::any_of(newest.begin(), newest.end(), [&](const test::WholeSave &whole) {
                   return whole.slot[0] == save->currentSlot[0] && whole.slot[1] == save->currentSlot[1];
               });
        if (!loadedNewest) {
            wrong = "the newest whole save was not loaded";
        }
    } else if (loaded) {
        wrong = "a save loaded where none was whole";
    }
    bool mustKeep = !loaded && !test::IsBlankFlash(damaged);
    if (wrong.empty() && (mustKeep || restart)) {
        if (restart) {
            test::FillSaveImage(save, kPlayed);
            SaveData_MarkBoxesChanged();
        }
        if (SaveData_Save(save) != SAVE_RESULT_SUCCESS) {
            wrong = "the first save failed";
        } else if (mustKeep && !KeptInMemory(damaged)) {
            wrong = "the file was not kept before the first save";
        }
    }
    if (wrong.empty() && restart) {
        auto kept = files;
        kept.erase(SAVE_FILE_PATH);
        Heap_Free(save);
        save = SaveData_Init();
        if (PageTag(save, 0) != kPlayed || PageTag(save, 1) != kPlayed) {
            wrong = "the save after start-up did not load";
        }
        auto keptAfter = files;
        keptAfter.erase(SAVE_FILE_PATH);
        if (wrong.empty() && keptAfter != kept) {
            wrong = "a kept file changed";
        }
    }
    Heap_Free(save);
    return wrong;
}

// The images of one worker: image i is damaged by a generator seeded from
// the fixed seed and i alone, so every run judges the same images however
// they are shared out.
int JudgeShare(const History *histories, u32 historyCount, u32 worker, u32 workers, u32 images)
{
    std::freopen("/dev/null", "w", stdout);
    SaveFile_UseMemory(true);
    test::ResetGameHeaps();
    Crc16_InitTable(HEAP_ID_SYSTEM);
    std::vector<test::SavePageCopies> baseCopies;
    for (u32 h = 0; h < historyCount; h++) {
        test::SavePageCopies copies;
        for (u32 slot = 0; slot < 2; slot++) {
            for (u32 page = 0; page < 2; page++) {
                copies.copy[slot][page] = test::ReadSavePageCopy(histories[h].flash, slot, page);
            }
        }
        baseCopies.push_back(copies);
    }
    std::vector<u8> damaged;
    u32 judged = 0;
    for (u32 i = worker; i < images; i += workers) {
        std::mt19937 random(20060623u + i);
        const std::vector<u8> &base = histories[i % historyCount].flash;
        // By memcpy: assignment copies byte by byte under the sanitizer.
        damaged.resize(base.size());
        std::memcpy(damaged.data(), base.data(), base.size());
        for (u32 n = 1 + random() % 3; n > 0; n--) {
            DamageAtRandom(damaged, random);
        }
        std::string wrong = Judge(damaged, JudgeCopies(damaged, base, baseCopies[i % historyCount]), i % 8 == 0);
        if (!wrong.empty()) {
            std::fprintf(stderr, "image %u: %s\n", i, wrong.c_str());
            return 1;
        }
        judged++;
    }
    std::fprintf(stderr, "judged %u\n", judged);
    return 0;
}

// Fixed seed, many images: no damage, however it combines, loses the newest
// whole save, and a file that did not load is always kept before the first
// save. The images are shared out to children working side by side, each
// with every file in memory and with the CRC table the game builds.
TEST(SaveDamageFuzz, NoDamagedImageLosesAWholeSave)
{
    constexpr u32 kImages = 10000;
    const History histories[] = { TwoSaves(), TwoSavesAndAPageZeroSave() };
    const u32 workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Nothing should reach the disk; if anything does, it lands here.
    test::TempDir dir;
    std::vector<std::function<int()>> shares;
    for (u32 w = 0; w < workers; w++) {
        shares.push_back([&, w] { return JudgeShare(histories, std::size(histories), w, workers, kImages); });
    }
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(shares, 110);
    u32 judged = 0;
    for (u32 w = 0; w < workers; w++) {
        EXPECT_TRUE(results[w].exited);
        EXPECT_EQ(results[w].exitCode, 0) << results[w].output;
        u32 count = 0;
        std::sscanf(results[w].output.c_str(), "judged %u", &count);
        judged += count;
    }
    EXPECT_EQ(judged, kImages);
}

} // namespace
