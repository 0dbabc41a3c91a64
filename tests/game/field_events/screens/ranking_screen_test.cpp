// The record ranking screen: the rows and ranks as tables (ties share a
// dense rank, caps, six of seven lines), the deletions as written to block
// 28, and the screen on the home field driven by keys from command 437:
// two deletions in one list, the own line refused with message 39, B with
// nothing marked leaving the block byte-identical, an argument above 5
// ending at once. The detail of record 6 against its golden in the window.
#include "game/data/records/game_records.h"
#include "game/data/records/rankings.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/ranking_screen.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/ranking_screen_data.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// LockAll and ReleaseAll bracket the command, so the field gets its people back only after the
// screen has ended. The argument goes in as a 16-bit operand straight after the command.
std::vector<u8> RankingScene(u16 argument)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ShowRankingBoard).U16(argument);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// A flat list number splits into page and list within the page: list 6 and list 19 are the same
// record on pages 0 and 1. Values past RANKING_ENTRIES are dropped, and entries beyond the given
// values keep what they held.
void Fill(Rankings *block, u32 list, const std::vector<u32> &values)
{
    for (u32 i = 0; i < values.size() && i < RANKING_ENTRIES; ++i) {
        RankingEntry &entry = block->entries[list / RANKING_LISTS][list % RANKING_LISTS][i];
        // 0xFFFF ends a name, so filling the whole name first leaves the single letter below
        // properly ended. A name that starts with 0xFFFF marks a free entry, which is how Values
        // tells the two apart.
        std::fill(std::begin(entry.name), std::end(entry.name), u16 { 0xFFFF });
        // 'A' + i in the game's letters.
        entry.name[0] = static_cast<u16>(0x12B + i);
        entry.value = values[i];
        entry.groupId = 100 + i;
    }
    // The entries were written straight into the block, so its checksum has to be brought up to
    // date by hand here.
    SaveData_UpdateBlockCrc(28);
}

// Returns the used entries in stored order. Free entries are skipped wherever they stand, so a
// hole in the middle does not show in the result.
std::vector<u32> Values(const Rankings *block, u32 list)
{
    std::vector<u32> values;
    for (const RankingEntry &entry : block->entries[list / RANKING_LISTS][list % RANKING_LISTS]) {
        if (entry.name[0] != 0xFFFF) {
            values.push_back(entry.value);
        }
    }
    return values;
}

// Builds the list form that RankingScreen_BuildRows reads, with values only and everything else
// zero. Callers must not pass more values than list.entries holds.
RankingEntryList Saved(const std::vector<u32> &values)
{
    RankingEntryList list {};
    for (u32 value : values) {
        list.entries[list.count++].value = value;
    }
    return list;
}

// One printed line reduced to what the tests compare. The defaulted equality lets EXPECT_EQ check
// whole vectors, order included.
struct Shown {
    u32 value;
    u32 rank;
    bool own;
    bool operator==(const Shown &) const = default;
};

std::vector<Shown> Layout(const RankingRows &rows, u32 record)
{
    RankingShownLine out[RANKING_SCREEN_SHOWN_LINES] {};
    const u32 count = RankingScreen_LayoutLines(&rows, record, out);
    std::vector<Shown> shown;
    for (u32 i = 0; i < count; ++i) {
        // A printed line names its row by slot, not by its place on the screen; the two differ
        // once a row is hidden. The row's source then tells whether the line is the player's own.
        shown.push_back({ out[i].value, out[i].rank, rows.lines[out[i].slot].source == RANKING_SCREEN_OWN_LINE });
    }
    return shown;
}

TEST(RankingRows, RanksAreDenseCappedAndAtMostSix)
{
    struct Case {
        const char *name;
        u32 record;
        std::vector<u32> saved;
        u32 own;
        std::vector<Shown> expected;
    };
    // Caps apply when lines are laid out, not when rows are sorted. In the record 5 case the saved
    // 12 sorts above the player's 7, then prints as 7, so both get rank 1 and the saved line still
    // comes first, unlike a true tie. In the last case the player's 0 is the seventh line and is
    // cut.
    const std::vector<Case> cases = {
        { "no saved entries", 6, {}, 40, { { 40, 1, true } } },
        { "ties put the player first and share a rank", 6, { 500, 300 }, 300,
            { { 500, 1, false }, { 300, 2, true }, { 300, 2, false } } },
        { "the player last", 6, { 500, 300 }, 10, { { 500, 1, false }, { 300, 2, false }, { 10, 3, true } } },
        { "dense after a tie", 6, { 9, 9, 8 }, 7,
            { { 9, 1, false }, { 9, 1, false }, { 8, 2, false }, { 7, 3, true } } },
        { "record 5 caps at 7", 5, { 12, 3 }, 7, { { 7, 1, false }, { 7, 1, true }, { 3, 2, false } } },
        { "record 11 caps at 100", 11, { 250 }, 0, { { 100, 1, false }, { 0, 2, true } } },
        { "seven lines print six", 6, { 60, 50, 40, 30, 20, 10 }, 0,
            { { 60, 1, false }, { 50, 2, false }, { 40, 3, false }, { 30, 4, false }, { 20, 5, false },
                { 10, 6, false } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RankingEntryList saved = Saved(c.saved);
        RankingRows rows {};
        RankingScreen_BuildRows(&rows, c.own, nullptr, &saved, nullptr);
        // The rows keep the player's line even when there are seven of them; the limit of six
        // belongs to the layout.
        EXPECT_EQ(rows.count, c.saved.size() + 1);
        EXPECT_EQ(Layout(rows, c.record), c.expected);
    }
}

TEST(RankingRows, AHiddenLineLetsTheSeventhPrint)
{
    const RankingEntryList saved = Saved({ 60, 50, 40, 30, 20, 10 });
    RankingRows rows {};
    RankingScreen_BuildRows(&rows, 0, nullptr, &saved, nullptr);
    // Hides the 50. The six lines left are 60, 40, 30, 20, 10 and the player's 0, and ranks count
    // only what is printed, so the 0 gets rank 6 and not 7.
    rows.lines[1].visible = 0;
    const std::vector<Shown> shown = Layout(rows, 6);
    // Must stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.back(), (Shown { 0, 6, true }));
}

// Runs the deletion code on a real save block without any field or screen. The directory member is
// constructed before SetUp and so exists when the save container is started.
class RankingCommitTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        block_ = SaveData_GetRankings(save_);
    }
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Rankings *block_ = nullptr;
};

TEST_F(RankingCommitTest, MarkedLinesLeaveTheirListsAndUnmarkedOnesChangeNothing)
{
    // Type 1, page 1: records 6-9 are lists 19-22.
    Fill(block_, 19, { 60, 50, 40, 30, 20, 10 });
    Fill(block_, 20, { 5, 4 });
    RankingRows rows[4] {};
    // These repeat the stored lists by hand, because the rows are built from lists and not from
    // the block. They must match the Fill calls above, or a row's source would point at a
    // different stored entry.
    RankingEntryList lists[4] = { Saved({ 60, 50, 40, 30, 20, 10 }), Saved({ 5, 4 }), Saved({}), Saved({}) };
    for (u32 i = 0; i < 4; ++i) {
        RankingScreen_BuildRows(&rows[i], 45, nullptr, &lists[i], nullptr);
    }
    // Copies the block so that the first commit, with each row still visible, can be shown to
    // change no byte of it.
    std::vector<u8> before(sizeof(Rankings));
    std::memcpy(before.data(), block_, sizeof(Rankings));
    RankingScreen_CommitDeletions(block_, 1, 1, rows);
    EXPECT_EQ(std::memcmp(before.data(), block_, sizeof(Rankings)), 0);

    // Lines 60 50 [own 45] 40 30 20 10: hide 50 (source 1) and 20 (source 4).
    rows[0].lines[1].visible = 0;
    rows[0].lines[5].visible = 0;
    rows[0].lines[2].visible = 0; // the own line is never written
    rows[1].lines[1].visible = 0; // [own 45] 5 4: the 5
    RankingScreen_CommitDeletions(block_, 1, 1, rows);
    // Both sources count from the list as it was before the commit. Had the second been applied to
    // the list already shortened to 60 40 30 20 10, entry 4 would have been the 10.
    EXPECT_EQ(Values(block_, 19), (std::vector<u32> { 60, 40, 30, 10 }));
    EXPECT_EQ(Values(block_, 20), (std::vector<u32> { 4 }));
    EXPECT_EQ(Values(block_, 6), (std::vector<u32> {})) << "page 0 untouched";
    // The commit itself must refresh the checksum; nothing in the test does so after it.
    EXPECT_EQ(SaveData_CheckBlockCrc(28), 1u);
}

// With slot 0 emptied the compact list is 20, 10, while the block still stores them in slots 1 and
// 2. The positions array carries that mapping to the commit. Without it, hiding the second line
// would delete stored slot 1, the 20, instead of the 10.
TEST_F(RankingCommitTest, AHoleInAStoredListStillDeletesTheShownEntry)
{
    Fill(block_, 7, { 30, 20, 10 });
    block_->entries[0][7][0].name[0] = 0xFFFF;
    SaveData_UpdateBlockCrc(28);
    RankingEntryList *saved = Rankings_NewListEntries(block_, 7, HEAP_ID_APPLICATION);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->count, 2u);
    const u8 positions[RANKING_ENTRIES] = { 1, 2 };
    RankingRows rows[4] {};
    RankingScreen_BuildRows(&rows[1], 0, nullptr, saved, positions);
    rows[1].lines[1].visible = 0; // the 10, stored at 2
    // The second argument is the page and the third the type. On page 0, type 1 starts at record
    // 6, so rows[1] is record 7, stored in list 7.
    RankingScreen_CommitDeletions(block_, 0, 1, rows);
    EXPECT_EQ(Values(block_, 7), (std::vector<u32> { 20 }));
    // The list came from the application heap and is the caller's to give back.
    Rankings_FreeEntries(saved);
}

class RankingScreenTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::RankingBanks(); }
    void WriteExtraData() override { test::WriteRankingSpriteArchive(); }

    // Opens the scene and sets the player in front of the person whose script shows the ranking.
    // Tests call it first because block_ is set here; they fill the lists after it and before
    // Talk, so that the screen opens on their data.
    void Start(u16 argument)
    {
        Open(RankingScene(argument), { "x" });
        MapObject *player = Player();
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        Wait(3);
        block_ = SaveData_GetRankings(save_);
    }
    void Wait(int frames = 20)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
    // Tells the screen by the function of the field's current task. The null test comes first
    // because the field has no task before the talk and after the end.
    bool ScreenRuns() const
    {
        return fieldSystem_->task != nullptr && fieldSystem_->task->function == RankingScreen_Task;
    }
    u32 Message() { return RankingScreen_GetShownMessage(fieldSystem_->task); }
    // The frames after each press let the screen act on it before the next one. Steps that wait
    // for a message or a question pass a longer count.
    void Keys(std::initializer_list<SimButton> keys, int wait = 8)
    {
        for (SimButton key : keys) {
            Press(key);
            Wait(wait);
        }
    }
    void Talk()
    {
        Press(SIM_BUTTON_A);
        Wait(30);
    }
    // Copies the whole block, so a comparison also catches changes to names, group ids and unused
    // entries that Values would miss.
    std::vector<u8> Snapshot() const
    {
        std::vector<u8> bytes(sizeof(Rankings));
        std::memcpy(bytes.data(), block_, sizeof(Rankings));
        return bytes;
    }

    Rankings *block_ = nullptr;
};

TEST_F(RankingScreenTest, TwoDeletionsInOneListRemoveTheRightEntries)
{
    Start(4); // type 1, page 1: record 6 is list 19
    Fill(block_, 19, { 60, 50, 40, 30, 20, 10 });
    Talk();
    ASSERT_TRUE(ScreenRuns());
    EXPECT_EQ(Message(), 22u);
    // A opens the detail of the first record, and SELECT then starts choosing a line to delete,
    // which message 37 asks for.
    Keys({ SIM_BUTTON_A, SIM_BUTTON_SELECT });
    EXPECT_EQ(Message(), 37u);
    // Line 1 (50), then yes.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A }, 40);
    EXPECT_EQ(Message(), 38u);
    Keys({ SIM_BUTTON_A }, 20);
    EXPECT_EQ(Message(), 37u);
    // Now 60 40 30 20 10 and the player's 0: line 3 is 20.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A }, 40);
    Keys({ SIM_BUTTON_A }, 20);
    EXPECT_EQ(Values(block_, 19), (std::vector<u32> { 60, 50, 40, 30, 20, 10 })) << "written only at the end";
    // One B each leaves the choice of a line, the detail and the screen. The block is written on
    // the way out.
    Keys({ SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B });
    RunUntilFree(120);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Values(block_, 19), (std::vector<u32> { 60, 40, 30, 10 }));
    EXPECT_EQ(SaveData_CheckBlockCrc(28), 1u);
    // Heap 80 exists only while the screen does, so finding it here would mean the screen's memory
    // was left behind.
    EXPECT_FALSE(Heap_Exists(80));
}

TEST_F(RankingScreenTest, TheOwnLineIsRefusedAndNoLeavesTheBlockAlone)
{
    Start(1); // type 1, page 0: record 6 is list 6
    Fill(block_, 6, { 500, 300 });
    // Game record 41 is the player's own value for record 6. It has to be set before the talk, and
    // 600 puts the own line above the saved 500.
    GameRecords_Set(SaveData_GetGameRecords(save_), 41, 600);
    const std::vector<u8> before = Snapshot();
    Talk();
    Keys({ SIM_BUTTON_A, SIM_BUTTON_SELECT });
    // The player's 600 heads the list.
    Keys({ SIM_BUTTON_A }, 60);
    EXPECT_EQ(Message(), RANKING_SCREEN_MSG_REFUSE);
    Keys({ SIM_BUTTON_A });
    EXPECT_EQ(Message(), 37u);
    // Line 1, then no.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A }, 40);
    // The question starts on yes, so one step down picks no. The list then asks for a line again
    // with nothing marked.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A }, 20);
    EXPECT_EQ(Message(), 37u);
    Keys({ SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B });
    RunUntilFree(120);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Snapshot(), before);
}

// The refusal plays its own sound and the question and the refusal tint
// the cursor with palette 2 until they are answered.
TEST_F(RankingScreenTest, TheRefusalSoundsAndTheCursorPaletteFollowsTheQuestion)
{
    // The observer lambda captures nothing, so it can only reach a variable with static storage.
    // That also means old contents must be cleared by hand.
    static std::vector<u32> sounds;
    sounds.clear();
    FieldSound_SetObserver([](u32 effect) { sounds.push_back(effect); });
    Start(1);
    Fill(block_, 6, { 500, 300 });
    GameRecords_Set(SaveData_GetGameRecords(save_), 41, 600);
    Talk();
    Keys({ SIM_BUTTON_A, SIM_BUTTON_SELECT });
    const u32 inList = RankingScreen_GetCursorPalette(fieldSystem_->task);
    // Drops the sounds of opening the screen, so the next copy holds just those of the refused
    // press.
    sounds.clear();
    Keys({ SIM_BUTTON_A }, 60); // the player's own line
    const std::vector<u32> refusal = sounds;
    const u32 refusing = RankingScreen_GetCursorPalette(fieldSystem_->task);
    Keys({ SIM_BUTTON_A });
    const u32 afterRefusal = RankingScreen_GetCursorPalette(fieldSystem_->task);
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A }, 40);
    EXPECT_EQ(Message(), 38u);
    const u32 asking = RankingScreen_GetCursorPalette(fieldSystem_->task);
    Keys({ SIM_BUTTON_B }, 20); // no
    const u32 answered = RankingScreen_GetCursorPalette(fieldSystem_->task);
    FieldSound_SetObserver(nullptr);
    EXPECT_NE(inList, 2u) << "the sprite's own palette until a question";
    EXPECT_EQ(refusal, (std::vector<u32> { 1500, 1522 }));
    EXPECT_EQ(refusing, 2u);
    EXPECT_EQ(afterRefusal, 1u);
    EXPECT_EQ(asking, 2u);
    EXPECT_EQ(answered, 1u);
    Keys({ SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B });
    RunUntilFree(120);
    // The screen's task is gone by now, and the getter answers that with a value of its own
    // instead of a palette.
    EXPECT_EQ(RankingScreen_GetCursorPalette(fieldSystem_->task), RANKING_SCREEN_NO_PALETTE);
}

TEST_F(RankingScreenTest, LeavingWithBAndNothingMarkedKeepsTheBlockByteIdentical)
{
    Start(0);
    Fill(block_, 0, { 9, 8, 7 });
    const std::vector<u8> before = Snapshot();
    Talk();
    ASSERT_TRUE(ScreenRuns());
    // No line is being chosen here, so two Bs are enough: one for the detail, one for the screen.
    Keys({ SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_B });
    RunUntilFree(120);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(Heap_Exists(80));
}

TEST_F(RankingScreenTest, AnArgumentAboveFiveEndsAtOnce)
{
    Start(6);
    Fill(block_, 12, { 9 });
    const std::vector<u8> before = Snapshot();
    // Presses A directly instead of calling Talk, whose 30 frames would pass unwatched. The loop
    // looks at each frame, so even a screen or heap that lived for one frame is noticed.
    Press(SIM_BUTTON_A);
    bool seen = false;
    for (int i = 0; i < 60; ++i) {
        Frame();
        seen = seen || ScreenRuns() || Heap_Exists(80);
    }
    EXPECT_FALSE(seen);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Snapshot(), before);
}

TEST(RankingScreenScreenshot, TheDetailOfRecordSixWithATie)
{
    test::TempDir dir;
    // The scene runs in a child process, so it reports through its exit code and printed lines,
    // which the parent checks below.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(RankingScene(1), { "x" }, {}, test::RankingBanks());
        test::WriteDemoFontArchive();
        test::WriteRankingSpriteArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, RankingScene(1));
        if (!scene.OpenWindowOn(tree)) {
            // 90 marks a window that could not be opened and cannot be mixed up with the 0 or 1 of
            // the picture comparison.
            return 90;
        }
        scene.RunUntilOpen(60);
        SaveData *save = scene.field->saveData;
        Fill(SaveData_GetRankings(save), 6, { 500, 300 });
        // Equal to the second saved value, so the picture shows 500 at rank 1, then ME and the
        // saved 300 both at rank 2.
        GameRecords_Set(SaveData_GetGameRecords(save), 41, 300);
        // The player "ME" in the game's letters.
        const u16 name[] = { 0x137, 0x12F, 0xFFFF };
        TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), name);
        scene.TalkToPersonOne();
        auto wait = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                scene.Frame();
            }
        };
        wait(60);
        scene.Press(SIM_BUTTON_A);
        wait(30);
        const bool shown = scene.field->task != nullptr && scene.field->task->function == RankingScreen_Task;
        std::printf("detail shown %d\n", shown ? 1 : 0);
        int failures = scene.Compare(__FILE__, "ranking_record_6.png") != 0;
        for (SimButton key : { SIM_BUTTON_B, SIM_BUTTON_B }) {
            scene.Press(key);
            wait(10);
        }
        // The limit turns a screen that does not end into "over 0" instead of an endless loop.
        for (int i = 0; i < 120 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Frame();
        }
        std::printf("over %d\n", FieldSystem_HasTask(scene.field) ? 0 : 1);
        std::printf("failures %d\n", failures);
        // Pushes out buffered lines before the child ends, so the parent can find them.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    // The exit code means something only if the child ended normally, so this has to stop the test
    // first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("detail shown 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("over 1\n"), std::string::npos) << child.output;
}

} // namespace
