// Commands 712 and 738-740 in a script on a field whose child process
// slot the test runs: the records board gets its mode, kind and 16-bit
// species and its block goes when it ends; the scratch cards write their
// prizes, 740 reads them and the script's own item command gives them.
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/field/process/field_map.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/minigames/records_board/records_board.h"
#include "game/minigames/scratch_cards/scratch_cards.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scratch_board_data.h"
#include "support/signature_pad_data.h"
#include "support/text_screen.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs script commands that open a child process, with the test playing the field's part of
// running that child. Start writes a script and begins it, FieldFrame then moves input, script,
// child, tasks and screen on by one frame, and Until repeats that up to a limit. Script variables
// carry operands in and results out, and kAfter shows that the script got past the commands under
// test. Child data may be read only while the child is in its main state, which Step and ChildData
// check.
constexpr u16 kA = 0x4000;
constexpr u16 kB = 0x4001;
constexpr u16 kC = 0x4002;
constexpr u16 kD = 0x4003;
constexpr u16 kGiven = 0x4004;
constexpr u16 kE = 0x4005;
constexpr u16 kF = 0x4006;
constexpr u16 kAfter = 0x4007;
constexpr u32 kArchiveItems = 15;

using Point = std::pair<u16, u16>;

class ScratchBoardCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The slot lives in the fixture, so the test can see the child that a command puts there
        // and run it itself.
        field_.processBlock = &processes_;
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x20000), 0);
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            // Member numbers count from 0, hence the + 1: a highest member of 9 needs 10 records.
            // Sizing by the maximum gives every item a record to read.
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(kArchiveItems,
            std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } })));
        // The touch panel answers through the channel to the second processor.
        test::StartPxiChannel();
        Input_Init();
        test::WriteDemoFontArchive();
        for (u32 font = 0; font < 3; font++) {
            // The fonts load from the archive written just above and live on the application heap,
            // so both must come first.
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        test::WriteTouchPanelArchive();
        test::WriteScratchCardData();
        test::WriteRecordsBoardData();
        TouchScreen_ResetSampling();
    }
    void TearDown() override
    {
        VBlank_SetCallback(nullptr, nullptr);
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        for (u32 font = 0; font < 3; font++) {
            Font_Unload(font);
        }
        TouchScreen_StopSampling();
        ScriptFixture::TearDown();
    }

    // Touch samples and keys go in before Input_Update, so the script and the child see them in
    // this same frame. The child slot runs after the script's frame, then the task lists, and the
    // vertical blank work comes last.
    void FieldFrame(const std::vector<Point> &samples = {}, std::vector<SimButton> keys = {})
    {
        for (const Point &p : samples) {
            // Each point is delivered as its own sample, so two points in one call make a short
            // stroke within a single frame.
            test::SetTouch(p.first, p.second, 1);
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
        }
        // A frame without points still reports a sample, with the pen up; this is what ends a
        // touch between two taps.
        if (samples.empty()) {
            test::SetTouch(0, 0, 0);
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
        }
        test::HoldButtons(keys);
        Input_Update();
        Frame();
        FieldSystem_RunProcessSlot(&processes_.childProcess);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Appends the kAfter mark and the end to the given commands, and runs the first frame. kAfter
    // is cleared beforehand so that 0x77 can only come from this run.
    void Start(const std::function<void(ScriptBuilder &)> &commands)
    {
        ScriptBuilder b;
        b.Script();
        commands(b);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        FieldFrame();
    }

    Process *Child() const { return processes_.childProcess; }
    u32 Step() const
    {
        // 99 stands for no child or one outside its main state, so a child still starting up with
        // subState 0 is not taken for step 0.
        return Child() != nullptr && Child()->state == PROCESS_STATE_MAIN ? Child()->subState : 99;
    }
    // The cast is unchecked: T must be the data type of the application the script started.
    // Outside the main state the result is null.
    template <typename T>
    T *ChildData() const
    {
        return Child() != nullptr && Child()->state == PROCESS_STATE_MAIN ? static_cast<T *>(Process_GetData(Child()))
                                                                          : nullptr;
    }

    // The condition is tested before each frame, so nothing runs if it already holds, and once
    // more after the last frame.
    bool Until(const std::function<bool()> &done, int limit = 3000)
    {
        for (int i = 0; i < limit && !done(); i++) {
            FieldFrame();
        }
        return done();
    }

    bool ScriptEnded()
    {
        return Until([&] { return !FieldSystem_HasTask(&field_); }, 50);
    }

    FieldProcessBlock processes_ {};
};

TEST_F(ScratchBoardCommandsTest, TheBoardGetsModeKindAndA16BitSpeciesAndItsBlockGoes)
{
    // 300 does not fit in a byte; cut to 8 bits it would arrive as 44.
    Var(kA) = 300;
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::ShowRecordsBoard).Value(1).Value(5).Var(kA); });
    ASSERT_TRUE(Until([&] { return ChildData<RecordsBoard>() != nullptr; }, 10));
    const RecordsBoard *board = ChildData<RecordsBoard>();
    EXPECT_EQ(board->mode, 1);
    EXPECT_EQ(board->kind, 5);
    EXPECT_EQ(board->species, 300) << "the species keeps its 16 bits";
    ASSERT_TRUE(Until([&] { return Step() == RECORDS_BOARD_WAIT_FOR_KEY; }, 200));
    EXPECT_TRUE(FieldSystem_HasTask(&field_)) << "the script waits for the board";
    for (int i = 0; i < 3; i++) {
        FieldFrame({}, { SIM_BUTTON_A });
    }
    ASSERT_TRUE(Until([&] { return Child() == nullptr; }, 100));
    ASSERT_TRUE(ScriptEnded());
    EXPECT_EQ(Var(kAfter), 0x77);
}

TEST_F(ScratchBoardCommandsTest, ModesAndKindsOfAnyByteEndTheBoard)
{
    for (u16 kind : { 0, 7, 255, 300 }) {
        for (u16 mode : { 0, 4, 255 }) {
            // All 4 x 3 = 12 pairs use the same field, so each board and script must be over
            // before the next Start rewrites the map scripts.
            Start([&](ScriptBuilder &b) { b.Op(ScriptOp::ShowRecordsBoard).Value(mode).Value(kind).Value(0xFFFF); });
            ASSERT_TRUE(Until([&] { return Step() == RECORDS_BOARD_WAIT_FOR_KEY; }, 200)) << kind << " " << mode;
            FieldFrame({}, { SIM_BUTTON_B });
            FieldFrame({}, { SIM_BUTTON_B });
            ASSERT_TRUE(Until([&] { return Child() == nullptr; }, 100));
            ASSERT_TRUE(ScriptEnded());
        }
    }
}

TEST_F(ScratchBoardCommandsTest, AWonCardsPrizeGoesIntoTheBagThroughTheScript)
{
    // Non-zero marks, so that the zeros expected at the end prove that the command wrote both
    // variables.
    Var(kE) = 0xBEEF;
    Var(kF) = 0xBEEF;
    Start([](ScriptBuilder &b) {
        b.Op(ScriptOp::PlayScratchCards);
        // Results are read before FreeScratchCards. The item command takes item and amount
        // straight from kA and kB.
        b.Op(ScriptOp::GetScratchCardResult).Value(0).Var(kA).Var(kB);
        b.Op(ScriptOp::AddItem).Var(kA).Var(kB).Var(kGiven);
        b.Op(ScriptOp::GetScratchCardResult).Value(1).Var(kC).Var(kD);
        b.Op(ScriptOp::GetScratchCardResult).Value(3).Var(kE).Var(kF);
        b.Op(ScriptOp::FreeScratchCards);
    });
    ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_FADE_IN; }, 10));
    for (int choice = 0; choice < 3; choice++) {
        ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_CHOOSE_CARD; }));
        FieldFrame({ { 150, 100 }, { 150, 100 } });
        // The empty frame lifts the pen, so the next tap counts as a new touch.
        FieldFrame();
    }
    ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_PLAY; }));
    for (int i = 0; i < 40; i++) {
        FieldFrame();
    }
    auto *game = ChildData<ScratchCardGame>();
    // Fixed symbols make the result certain: the first three panels, the ones scratched below, all
    // hold symbol 2.
    const u8 symbols[SCRATCH_PANELS] = { 2, 2, 2, 1, 1, 3, 3, SCRATCH_WILD, SCRATCH_WILD };
    ScratchCard_SetPanelSymbols(game, symbols);
    // Read now, because the game's data is out of reach once the child has ended.
    const u16 prize = ScratchCard_GetCardPrizes(game)[2];
    const u32 corners[3][2] = { { 42, 27 }, { 117, 27 }, { 189, 27 } };
    for (const auto &corner : corners) {
        // For the first panel y takes 28, 32, 36, 40, 44 and x takes 43, 51, 59, 67: 20 frames,
        // each a stroke 4 pixels long.
        for (u32 y = corner[1] + 1; y < corner[1] + 21; y += 4) {
            for (u32 x = corner[0] + 1; x < corner[0] + 26; x += 8) {
                FieldFrame({ { static_cast<u16>(x), static_cast<u16>(y) }, { static_cast<u16>(x + 4), static_cast<u16>(y) } });
            }
        }
        FieldFrame();
    }
    // Give up the other two cards.
    for (u32 card = 1; card < 3; card++) {
        ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_SLIDE_OUT_CARD; }));
        ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_PLAY; }));
        for (int i = 0; i < 40; i++) {
            FieldFrame();
        }
        // This touch asks to give the card up, and the touches at (210, 80) repeat until the
        // confirmation is gone.
        FieldFrame({ { 120, 170 }, { 120, 170 } });
        FieldFrame();
        for (int i = 0; i < 3; i++) {
            FieldFrame();
        }
        for (int i = 0; i < 30 && ScratchCard_IsConfirming(ChildData<ScratchCardGame>()); i++) {
            FieldFrame({ { 210, 80 }, { 210, 80 } });
        }
    }
    ASSERT_TRUE(Until([&] { return Child() == nullptr; }, 400));
    ASSERT_TRUE(ScriptEnded());
    EXPECT_EQ(Var(kA), prize);
    // The prize is whatever the card holds, so both amounts are allowed for: 1 of the single
    // prize, 3 of the others.
    EXPECT_EQ(Var(kB), prize == SCRATCH_SINGLE_PRIZE ? 1 : 3);
    EXPECT_EQ(Var(kGiven), 1) << "the item command gave it";
    // The bag holds exactly the script's amount; a second gift of 3 would make it 6.
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), prize, HEAP_ID_FIELD), Var(kB));
    EXPECT_EQ(Var(kC), 0);
    EXPECT_EQ(Var(kD), 0);
    EXPECT_EQ(Var(kE), 0) << "there is no card 3";
    EXPECT_EQ(Var(kF), 0);
    // Exactly one report: cards 0 and 1 are read without one, even though card 1 was given up.
    EXPECT_EQ(LogCount("scratch card 3 has no result"), 1u);
    EXPECT_EQ(Var(kAfter), 0x77);
}

} // namespace
