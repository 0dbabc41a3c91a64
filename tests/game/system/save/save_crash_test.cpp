#include "game/system/save/save_data.h"

#include <gtest/gtest.h>

#include "port/save_file.h"
#include "port/save_keep.h"
#include "support/error_screen_tree.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr u8 kOld = 2;
constexpr u8 kNew = 3;
constexpr u32 kPage0Body = 53016;
constexpr u32 kPage1Body = 74192;
constexpr u32 kFooterSteps = 8 + 20;
// Every byte a full two-page save hands to the flash, in order.
constexpr u32 kFullSave = kPage0Body + kFooterSteps + kPage1Body + kFooterSteps;

// Cut points spread over the whole write, with extra ones inside each
// footer step, where a cut leaves a footer half old and half new.
std::vector<u32> CutPoints()
{
    std::vector<u32> cuts;
    for (u32 i = 0; i < 40; i++) {
        cuts.push_back(kFullSave / 40 * i + i * 37);
    }
    const u32 page1 = kPage0Body + kFooterSteps;
    const u32 extra[] = { kPage0Body - 1, kPage0Body + 4, kPage0Body + 8, kPage0Body + 8 + 10, page1 - 1,
        page1 + kPage1Body, page1 + kPage1Body + 8 + 4, page1 + kPage1Body + 8 + 18, kFullSave - 1, kFullSave };
    cuts.insert(cuts.end(), std::begin(extra), std::end(extra));
    return cuts;
}

// Which of the two saves the page holds; 0 for neither.
u8 PageTag(const SaveData *save, u32 page)
{
    if (test::SavePageHolds(save, page, kOld)) {
        return kOld;
    }
    return test::SavePageHolds(save, page, kNew) ? kNew : 0;
}

enum class CutSave { COMPLETED, HALTED, OTHER };

// The save with the write cut after cut bytes, in a child: a save cut short
// halts on the save-write screen, as a power cut ends the process. The
// screen draws from the data tree in the working folder.
CutSave SaveWithCut(SaveData *save, u32 cut)
{
    test::ChildResult child = test::RunUntilHalted([&] {
        SaveBackup_SetWriteBudget(cut);
        return SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 1;
    });
    if (!child.exited || child.exitCode != 0) {
        return CutSave::OTHER;
    }
    if (child.output.find("halted backdrop=6C21") != std::string::npos) {
        return CutSave::HALTED;
    }
    return child.output.find("returned") != std::string::npos ? CutSave::COMPLETED : CutSave::OTHER;
}

// Two saves, the newer one kOld: each slot holds a whole save.
void SaveTwice()
{
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, 1);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    test::FillSaveImage(save, kOld);
    SaveData_MarkBoxesChanged();
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
}

// Two saves first, so that the slot the third one writes holds an older
// valid copy: a cut there must never revive or mix in that copy.
TEST(SaveCrash, ACutAtAnyByteLeavesEitherTheOldOrTheNewSaveWhole)
{
    test::TempDir dir;
    test::WriteErrorScreenTree();
    SaveTwice();
    const std::vector<u8> before = test::ReadSaveFile();

    std::vector<u32> cuts = CutPoints();
    ASSERT_EQ(cuts.size(), 50u);
    int sawOld = 0;
    int sawNew = 0;
    for (u32 cut : cuts) {
        SCOPED_TRACE(cut);
        test::WriteBytes(SAVE_FILE_PATH, before);
        SaveData *running = test::StartSaveContainer();
        ASSERT_EQ(PageTag(running, 0), kOld);
        test::FillSaveImage(running, kNew);
        SaveData_MarkBoxesChanged();
        EXPECT_EQ(SaveWithCut(running, cut), cut >= kFullSave ? CutSave::COMPLETED : CutSave::HALTED);

        SaveData *fresh = test::StartSaveContainer();
        EXPECT_EQ(SaveData_Exists(fresh), 1u);
        // What a cut leaves behind is no damage: nothing is kept for it.
        EXPECT_EQ(SaveKeep_IsOwed(), 0u);
        u8 page0 = PageTag(fresh, 0);
        u8 page1 = PageTag(fresh, 1);
        EXPECT_NE(page0, 0);
        EXPECT_EQ(page0, page1);
        if (cut >= kFullSave) {
            EXPECT_EQ(page0, kNew);
        }
        sawOld += page0 == kOld;
        sawNew += page0 == kNew;
    }
    EXPECT_GT(sawOld, 40);
    EXPECT_GE(sawNew, 1);
}

// The first save over a file that did not load keeps the file first. A cut
// anywhere in that save leaves the kept copy as it was; whatever the cut
// left behind is kept under a name of its own before the next save.
TEST(SaveCrash, ACutInTheFirstSaveAfterAFailedLoadLeavesTheKeptBytesIntact)
{
    test::TempDir dir;
    test::WriteErrorScreenTree();
    SaveTwice();
    test::CorruptSaveByte(kPage0Body + 18);
    test::CorruptSaveByte(0x40000 + kPage0Body + 18);
    const std::vector<u8> damaged = test::ReadSaveFile();

    // A new game's save first wipes the four old footers.
    const u32 wipe = 4 * 20;
    std::vector<u32> cuts = { 0, 10, 30, wipe - 1 };
    for (u32 cut : CutPoints()) {
        cuts.push_back(wipe + cut);
    }
    int completed = 0;
    for (u32 cut : cuts) {
        SCOPED_TRACE(cut);
        std::filesystem::remove(SAVE_KEEP_PATH);
        std::filesystem::remove(std::string(SAVE_KEEP_PATH) + ".1");
        test::WriteBytes(SAVE_FILE_PATH, damaged);
        SaveData *running = test::StartSaveContainer();
        ASSERT_EQ(SaveData_GetLoadFlags(running), static_cast<u32>(SAVE_LOAD_UNUSABLE));
        test::FillSaveImage(running, kNew);
        SaveData_MarkBoxesChanged();
        CutSave result = SaveWithCut(running, cut);
        EXPECT_NE(result, CutSave::OTHER);
        EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), damaged);

        SaveData *fresh = test::StartSaveContainer();
        if (SaveData_Exists(fresh)) {
            EXPECT_EQ(PageTag(fresh, 0), kNew);
            EXPECT_EQ(PageTag(fresh, 1), kNew);
        }
        completed += result == CutSave::COMPLETED;
        ASSERT_EQ(SaveData_Save(fresh), SAVE_RESULT_SUCCESS);
        EXPECT_EQ(test::ReadBytes(SAVE_KEEP_PATH), damaged);
        EXPECT_FALSE(test::FileExists(std::string(SAVE_KEEP_PATH) + ".2"));
    }
    EXPECT_GE(completed, 1);
}

// A save cut short halts; the next start loads the save before it and
// saves again cleanly over the slot the cut save was writing.
TEST(SaveCrash, AfterASaveCutShortTheNextStartLoadsTheSaveBeforeAndSavesAgain)
{
    test::TempDir dir;
    test::WriteErrorScreenTree();
    SaveData *save = test::StartSaveContainer();
    test::FillSaveImage(save, kOld);
    ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
    test::FillSaveImage(save, kNew);
    SaveData_MarkBoxesChanged();
    EXPECT_EQ(SaveWithCut(save, kPage0Body + kFooterSteps + 100), CutSave::HALTED);

    SaveData *restarted = test::StartSaveContainer();
    EXPECT_EQ(PageTag(restarted, 0), kOld);
    EXPECT_EQ(PageTag(restarted, 1), kOld);
    EXPECT_EQ(restarted->globalCounter, 1u);
    test::FillSaveImage(restarted, kNew);
    SaveData_MarkBoxesChanged();
    ASSERT_EQ(SaveData_Save(restarted), SAVE_RESULT_SUCCESS);
    SaveData *fresh = test::StartSaveContainer();
    EXPECT_EQ(SaveData_GetLoadFlags(fresh), 0u);
    EXPECT_EQ(PageTag(fresh, 0), kNew);
    EXPECT_EQ(PageTag(fresh, 1), kNew);
}

} // namespace
