// The base decoration mode opened from the own PC: placing in front of the
// PC refused, the obstacles' limits and the count left announced, a
// cancelled move putting the goods back, and leaving writing the layout
// (removed obstacles gone, entries the mode cannot size kept as they were,
// flag 2418, the own base's copy refreshed, the PC menu back).
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/underground/menus/underground_base_pc_menu.h"
#include "game/underground/menus/underground_decoration.h"
#include "game/underground/underground_base_pc.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_field_access.h"
#include "support/map_data_builder.h"
#include "support/pxi_channel.h"
#include "support/underground_goods_builder.h"
#include "support/underground_menu_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Index of the record word that holds the flag counter; SetFlags writes it to choose how many
// obstacles the mode lets go.
constexpr u32 kFlagCountWord = 14;
constexpr u32 kDecoratedFlag = 2418;

// Map props the seam's field would not place: slot by model and position.
std::map<u32, std::array<s32, 3>> sProps;
// The last blink phase set for each prop slot. Removing a prop does not erase its entry, so a
// check has to ask sProps first whether the slot is still in use.
std::map<u32, u32> sBlinks;
// The field's task chain: the one step it runs, the figure and camera.
s32 (*sFieldStep)(void *);
// The pointer handed over with the step. It is passed back on each run and read only while
// sFieldStep is set.
void *sFieldWork;
// Each value passed to hideAvatar, in call order, so a test can check the sequence and not just
// the final state.
std::vector<u32> sHidden;
s32 sCameraX;
s32 sCameraZ;
u32 sCameraMoves;
u32 sNextProp;

// Drives the decoration mode through button presses and frames, on a copy of the seam's field
// access whose callbacks record into the statics above. The callbacks are plain function pointers
// and cannot capture the fixture, which is why their state sits at file scope. Start enters the
// mode through the PC menu, Reach waits for a state, and Leave waits for the PC menu to return.
class UndergroundDecorationTest : public test::UndergroundMenuScreen {
protected:
    void SetUp() override
    {
        test::UndergroundMenuScreen::SetUp();
        // Goods 6 (obstacles) and 7 are 1 x 1, 10 is 3 x 3, 20 is 3 x 1.
        test::WriteDataFile("arm9.bin", test::BuildProgramImage(20'000, { { 1'000, test::BuildUndergroundGoodsTable() } }));
        // With the overlay file empty, the table can only be found in the program image; the
        // source check below depends on that.
        test::WriteDataFile("arm9ovt.bin", {});
        // Captured and dropped, so that whatever the table search prints stays out of the test
        // output.
        testing::internal::CaptureStdout();
        UndergroundGoods_LocateTable();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(UndergroundGoods_GetSource(), UNDERGROUND_GOODS_SOURCE_PROGRAM);
        // Starts from the seam's own callbacks, so those not replaced below keep working. The copy
        // is a member because its address is what gets registered.
        access_ = test::kSeamField;
        access_.addProp = [](FieldSystem *, u32 model, s32 x, s32 z) -> u32 {
            // Slots run from 0 to 63 and then start again: the 65th prop made in a test gets slot
            // 0 and replaces what was noted there.
            const u32 slot = sNextProp++ % 64;
            sProps[slot] = { static_cast<s32>(model), x, z };
            return slot;
        };
        access_.removeProp = [](FieldSystem *, u32 slot, u32) { sProps.erase(slot); };
        access_.setPropBlink = [](FieldSystem *, u32 slot, u32 phase) { sBlinks[slot] = phase; };
        // One step at a time: a second start is refused while the first is pending. A step left
        // over from an earlier test would therefore block the mode, so it is cleared further down.
        access_.startTask = [](FieldSystem *, s32 (*step)(void *), void *work) {
            if (sFieldStep != nullptr) {
                return false;
            }
            sFieldStep = step;
            sFieldWork = work;
            test::Seam().fieldTask = true;
            return true;
        };
        access_.hideAvatar = [](FieldSystem *, u32 hidden) { sHidden.push_back(hidden); };
        // The test's camera: each tile 8 pixels square from the corner.
        access_.screenToTile = [](FieldSystem *, u32 sx, u32 sy, u32 *x, u32 *z) {
            *x = sx / 8 % 32;
            *z = sy / 8 % 32;
            return true;
        };
        access_.moveCamera = [](FieldSystem *, s32 dx, s32 dz) {
            sCameraX += dx;
            sCameraZ += dz;
            sCameraMoves++;
        };
        // The statics outlive a fixture, so each test has to begin by clearing what the previous
        // one left.
        sFieldStep = nullptr;
        sHidden.clear();
        sCameraX = 0;
        sCameraZ = 0;
        sCameraMoves = 0;
        // Plays the field's part: the step runs once after each frame until it returns non-zero,
        // which ends the task and lets another start.
        afterFrame = [] {
            if (sFieldStep != nullptr && sFieldStep(sFieldWork) != 0) {
                sFieldStep = nullptr;
                test::Seam().fieldTask = false;
            }
        };
        Underground_RegisterFieldAccess(&access_);
        sProps.clear();
        sBlinks.clear();
        sNextProp = 0;
        Frame();
        s_.wirelessOff = 1;
        // The order matters: goods 7 becomes PC goods 0 and goods 10 becomes PC goods 1, and the
        // tests name them by these indexes.
        Underground_AddGoods(Data(), 7);
        Underground_AddGoods(Data(), 10);
    }
    void TearDown() override
    {
        test::UndergroundMenuScreen::TearDown();
        UndergroundGoods_UseKnownRows();
    }
    UndergroundBaseRecord *Base() const { return UndergroundBaseRecord_Get(save_); }
    void SetFlags(u32 count) { block_->records[kFlagCountWord] = count; }
    // `count` obstacles from slot 16 on row 14 from x 10 on, then row 15.
    void PutObstacles(u32 count)
    {
        // Twelve to a row: i = 0 is slot 16 at (10, 14), i = 6 is slot 22 at (16, 14), and i = 12
        // is slot 28 at (10, 15).
        for (u32 i = 0; i < count; i++) {
            UndergroundBaseRecord_SetSlotPosition(Base(), 16 + i, 10 + i % 12, 14 + i / 12);
        }
    }
    void Start()
    {
        const std::vector<u8> own { 0, 0, 0 };
        UndergroundBasePc_HandlePcCommand(0, 3, own.data(), nullptr);
        ASSERT_EQ(UndergroundBasePc_IsOpen(), 1u);
        Frame();
        // Brings the cursor to the first row before A, so the choice does not depend on the row
        // the menu opened on.
        Press(SIM_BUTTON_UP, 6);
        Press(SIM_BUTTON_A);
        // The screens go dark first.
        for (u32 i = 0; i < 60 && UndergroundDecoration_IsRunning() == 0; i++) {
            Frame();
        }
        // A failed ASSERT returns only from this helper; the calling test carries on and fails at
        // its own next check.
        ASSERT_EQ(UndergroundDecoration_IsRunning(), 1u);
        ASSERT_TRUE(ReachTop());
    }
    // Frames until the screens are back and the PC menu is open again.
    void Leave()
    {
        // Gives up quietly after 100 frames, so callers check the outcome themselves. It returns
        // at once if the PC menu is already open.
        for (u32 i = 0; i < 100 && UndergroundBasePc_IsOpen() == 0; i++) {
            Frame();
        }
    }
    // Runs frames until state and substate both match, or the limit is used up. The test comes
    // before the frame, so a state already reached costs no frame. The pairs used here are 3,1 the
    // top menu; 4,0 the goods list; 4,2 goods in hand; 5,1 the put-away cursor; 5,6 the count
    // left; 6,1 the pick cursor; 7,1 picked goods in hand.
    bool Reach(u32 state, u32 substate, u32 limit = 200)
    {
        for (u32 i = 0; i < limit
             && (UndergroundDecoration_GetState() != state || UndergroundDecoration_GetSubstate() != substate);
             i++) {
            Frame();
        }
        return UndergroundDecoration_GetState() == state && UndergroundDecoration_GetSubstate() == substate;
    }
    bool ReachTop() { return Reach(3, 1); }
    // A row of the top menu (0 place, 1 put away, 2 move, 3 leave).
    void Top(u32 row)
    {
        ASSERT_TRUE(ReachTop());
        // Four presses up give a known first row to count down from: Top(2) then goes down twice
        // to the move row.
        Press(SIM_BUTTON_UP, 4);
        Press(SIM_BUTTON_DOWN, row);
        Press(SIM_BUTTON_A);
    }
    // One frame with the pen on the tile (and these buttons held).
    void TouchTile(u32 x, u32 z, const std::vector<SimButton> &buttons = {})
    {
        // Aims at the tile's middle, which the test camera turns back into the tile: x 12 gives
        // pixel 100, and 100 / 8 is 12. The pen is up again in a plain Frame() that follows.
        test::SetTouch(static_cast<u16>(8 * x + 4), static_cast<u16>(8 * z + 4), 1);
        Frame(buttons);
    }
    // The last entry shown in the mode's box, which is how the tests tell a refusal from a
    // success.
    u32 Entry() const { return UndergroundMessageBox_GetLastEntry(Underground_GetDecorationMessageBox()); }
    test::UndergroundSeamState &seam() { return s_; }
    UndergroundFieldAccess access_ {};
};

TEST_F(UndergroundDecorationTest, GoodsHeldAtTheStartTouchesTheBlockBeforeThePc)
{
    Start();
    EXPECT_NE(sFieldStep, nullptr) << "decorating runs as the field's task";
    // 16 units to a tile, in fixed point with 4096 as one: 85 tiles to the left make -5,570,560.
    EXPECT_EQ(sCameraX, (15 - 100) * 16 * 4096) << "the base's (15, 17) where the player stood at (100, 200)";
    EXPECT_EQ(sCameraZ, (17 - 200) * 16 * 4096);
    Top(0);
    ASSERT_TRUE(Reach(4, 0));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(4, 2)) << "goods 7 in hand";
    EXPECT_EQ(UndergroundDecoration_GetHeldX(), 16u);
    EXPECT_EQ(UndergroundDecoration_GetHeldZ(), 13u);
    EXPECT_NE(UndergroundDecoration_GetBlinkProp(), UNDERGROUND_DECORATION_NONE) << "the held goods blinks";
    const u32 phase = UndergroundDecoration_GetBlinkPhase();
    // The phase changes every fourth frame, so any four frames in a row hold exactly one change,
    // wherever the count stood. Eight would bring the old phase back and hide it.
    for (u32 i = 0; i < 4; i++) {
        Frame();
    }
    const u32 blinking = UndergroundDecoration_GetBlinkProp();
    EXPECT_NE(UndergroundDecoration_GetBlinkPhase(), phase) << "every 4 frames";
    EXPECT_EQ(sBlinks[blinking], UndergroundDecoration_GetBlinkPhase()) << "the prop blinks with it";
    ASSERT_EQ(sProps.count(blinking), 1u);
    // For a 1 x 1 goods on 16-unit tiles the centre is half a tile in: 16 * 16 + 8 = 264 for x,
    // and 13 * 16 + 8 = 216 for z.
    EXPECT_EQ(sProps[blinking][1], (2 * 16 + 1) * 8) << "at the footprint's centre";
    EXPECT_EQ(sProps[blinking][2], (2 * 13 + 1) * 8);
    Press(SIM_BUTTON_A);
    // Entry 12 is the refusal in front of the PC. Substate 3 shows the message, after which the
    // goods is back in hand.
    EXPECT_EQ(Entry(), 12u);
    EXPECT_EQ(UndergroundDecoration_GetSubstate(), 3u);
    EXPECT_EQ(Underground_IsGoodsPlaced(Data(), 0), 0u);
    // One down is free: placed in slot 1, the PC's placement slot follows.
    ASSERT_TRUE(Reach(4, 2));
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(UndergroundDecoration_GetHeldZ(), 14u);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(), 11u);
    // A placement holds the PC goods index plus one, so PC goods 0 reads as 1.
    EXPECT_EQ(Underground_GetPlacement(Data(), 1), 1u);
    EXPECT_EQ(UndergroundDecoration_GetPlacedCount(), 1u);
    EXPECT_EQ(UndergroundDecoration_GetBlinkProp(), UNDERGROUND_DECORATION_NONE);
    // Slots whose prop has been removed keep their last phase here and are passed over.
    for (const auto &[slot, shown] : sBlinks) {
        if (sProps.count(slot) != 0) {
            EXPECT_EQ(shown, 0u) << "a stopped blink shows its prop";
        }
    }
    // Leaving writes it: {16, 14, goods 7} in slot 1.
    Top(3);
    Leave();
    EXPECT_EQ(UndergroundDecoration_IsRunning(), 0u);
    // Slots count from 1 while the array counts from 0, so slot 1 is goods[0], stored as x, z and
    // goods id.
    EXPECT_EQ(Base()->goods[0][0], 16);
    EXPECT_EQ(Base()->goods[0][1], 14);
    EXPECT_EQ(Base()->goods[0][2], 7);
    EXPECT_EQ(seam().flags.count(kDecoratedFlag), 1u);
    EXPECT_EQ(UndergroundBasePc_IsOpen(), 1u) << "the PC menu again";
    EXPECT_EQ(sFieldStep, nullptr) << "the field's decorate task has ended";
    EXPECT_EQ(sHidden, (std::vector<u32> { 1, 0 })) << "the figure hidden while decorating";
    // One move to the base and one back; the sums below are zero only if both were the same
    // length.
    EXPECT_EQ(sCameraMoves, 2u);
    EXPECT_EQ(sCameraX, 0) << "the camera back where it was";
    EXPECT_EQ(sCameraZ, 0);
    const UndergroundBases *bases = UndergroundBases_Get();
    ASSERT_NE(bases, nullptr);
    EXPECT_EQ(std::memcmp(&bases->entries[UNDERGROUND_BASE_OWN_SLOT].record, Base(), BASE_RECORD_SIZE), 0)
        << "the own base's copy made anew";
}

TEST_F(UndergroundDecorationTest, ObstaclesGoOnlyDownToTheirLimitAndTheRestIsAnnounced)
{
    struct Case {
        const char *name;
        u32 flags;
        u32 obstacles;
        u32 entry;
        u32 announced; // 0: none
    };
    // With 3 flags the limit is 11 obstacles. From 11 nothing goes (entry 18); from 12 the last
    // one goes with no announcement; from 13 one more may go (entry 17); from 14 two more may go
    // (entry 25).
    const Case cases[] = {
        { "no flag: all sixteen stay", 0, 16, 15, 0 },
        { "at the limit", 3, 11, 18, 0 },
        { "the last removable", 3, 12, 14, 0 },
        { "one left", 3, 13, 14, 17 },
        { "more left", 3, 14, 14, 25 },
    };
    for (const Case &c : cases) {
        // Clears the previous case's obstacles. Layout and flags must be in place before Start,
        // since the obstacle count is checked as soon as the mode is running.
        UndergroundBaseRecord_ResetLayout(Base());
        SetFlags(c.flags);
        PutObstacles(c.obstacles);
        Start();
        EXPECT_EQ(UndergroundDecoration_GetObstacleCount(), c.obstacles) << c.name;
        Top(1);
        ASSERT_TRUE(Reach(5, 1)) << c.name;
        // The cursor from (16, 13) down onto the obstacle at (16, 14).
        Press(SIM_BUTTON_DOWN);
        EXPECT_EQ(UndergroundDecoration_GetCursorZ(), 14u) << c.name;
        EXPECT_NE(UndergroundDecoration_GetBlinkProp(), UNDERGROUND_DECORATION_NONE) << c.name;
        Press(SIM_BUTTON_A);
        EXPECT_EQ(Entry(), c.entry) << c.name;
        // Entry 14 is the only one of the table's first messages that means the obstacle went; the
        // other expectations follow from it.
        const bool removed = c.entry == 14;
        EXPECT_EQ(UndergroundDecoration_GetObstacleCount(), c.obstacles - (removed ? 1 : 0)) << c.name;
        if (c.announced != 0) {
            ASSERT_TRUE(Reach(5, 6)) << c.name;
            EXPECT_EQ(Entry(), c.announced) << c.name;
        }
        // After the message the mode is either at the top menu or back at the cursor, depending on
        // the case. From the cursor it takes a B to reach the menu that Top needs.
        ASSERT_TRUE(ReachTop() || Reach(5, 1)) << c.name;
        if (UndergroundDecoration_GetState() == 5) {
            Press(SIM_BUTTON_B);
        }
        Top(3);
        Leave();
        // The obstacle at (16, 14) is slot 22.
        EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(Base(), 22), removed ? 0u : BASE_GOODS_BOULDER) << c.name;
        // Closes the PC menu that Leave waited for, so that the next case can open it afresh.
        UndergroundVisit_CancelInteraction();
    }
}

TEST_F(UndergroundDecorationTest, ACancelledMoveRestoresTheGoodsExactly)
{
    // Layout and placement are set together: slot 1 shows goods 10 at (12, 18), and the placement
    // ties that slot to PC goods 1.
    UndergroundBaseRecord_SetGoods(Base(), 1, 10, 12, 18);
    Underground_PlaceGoods(Data(), 1, 1);
    std::array<u8, BASE_RECORD_SIZE> before {};
    std::memcpy(before.data(), Base(), BASE_RECORD_SIZE);
    Start();
    EXPECT_EQ(UndergroundDecoration_GetPlacedCount(), 1u);
    Top(2);
    ASSERT_TRUE(Reach(6, 1));
    // From (16, 13) to (14, 18), inside goods 10's 3 x 3 at (12, 18).
    Press(SIM_BUTTON_LEFT, 2);
    Press(SIM_BUTTON_DOWN, 5);
    // A 3 x 3 goods at x 12 covers x 12 to 14, so this takes it by its last column: any covered
    // tile will do, not just the corner.
    ASSERT_EQ(UndergroundDecoration_GetCursorX(), 14u);
    ASSERT_EQ(UndergroundDecoration_GetCursorZ(), 18u);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(7, 1)) << "goods 10 in hand";
    Press(SIM_BUTTON_RIGHT, 3);
    // The held position is the goods' corner and not the cursor: 12 + 3 = 15, where the cursor's
    // 14 would have given 17.
    EXPECT_EQ(UndergroundDecoration_GetHeldX(), 15u);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(Reach(6, 1));
    Press(SIM_BUTTON_B);
    Top(3);
    Leave();
    // Leaving still writes the layout, so equal bytes mean the goods went back to the same slot
    // and place.
    EXPECT_EQ(std::memcmp(before.data(), Base(), BASE_RECORD_SIZE), 0) << "the layout as it was";
    EXPECT_EQ(Underground_GetPlacement(Data(), 1), 2u);
}

TEST_F(UndergroundDecorationTest, HostileEntriesStayOutAndGoBackUnchanged)
{
    // Goods 200 (no row), goods 7 at x 40 (outside the base), a placement
    // naming PC goods 150 and a goods past the right edge of the area.
    UndergroundBaseRecord_SetGoods(Base(), 2, 200, 12, 20);
    UndergroundBaseRecord_SetGoods(Base(), 3, 7, 40, 20);
    // Its corner is inside, but three tiles from x 31 would reach x 33, beyond the last column.
    UndergroundBaseRecord_SetGoods(Base(), 4, 10, 31, 31);
    block_->placedGoods[4] = 150;
    std::array<u8, BASE_RECORD_SIZE> before {};
    std::memcpy(before.data(), Base(), BASE_RECORD_SIZE);
    Start();
    EXPECT_EQ(UndergroundDecoration_GetPlacedCount(), 0u) << "none of them counts";
    Top(0);
    ASSERT_TRUE(Reach(4, 0));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(4, 2));
    // From (16, 13) to (16, 16), clear of the tile in front of the PC where a placement is
    // refused.
    Press(SIM_BUTTON_DOWN, 3);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(), 11u);
    Top(3);
    Leave();
    for (u32 slot : { 2u, 3u, 4u }) {
        // Three bytes to a slot: slot 3 is compared with the copy from byte 6 on.
        EXPECT_EQ(std::memcmp(Base()->goods[slot - 1], before.data() + 3 * (slot - 1), 3), 0) << slot;
    }
    EXPECT_EQ(Base()->goods[0][2], 7) << "the new goods went to the first free slot";
    EXPECT_EQ(block_->placedGoods[4], 150) << "a placement naming no goods is left alone";
}

TEST_F(UndergroundDecorationTest, TheGoodsListScrollsPastSixAndLeavingByRowOrBIsTheSame)
{
    struct Case {
        const char *name;
        u32 goods;
        u32 rows;
        u32 shown;
    };
    // The cancel row adds one to the goods, and at most seven rows are shown: 8 goods make 9 rows
    // with 7 in view.
    const Case cases[] = {
        { "one goods", 1, 2, 2 },
        { "six goods", 6, 7, 7 },
        { "eight goods", 8, 9, 7 },
    };
    for (const Case &c : cases) {
        // Also removes the two goods SetUp added, so the list holds exactly the case's count.
        std::memset(block_->goods, 0, sizeof block_->goods);
        for (u32 i = 0; i < c.goods; i++) {
            Underground_AddGoods(Data(), 7);
        }
        Start();
        Top(0);
        ASSERT_TRUE(Reach(4, 0)) << c.name;
        Frame();
        EXPECT_EQ(UndergroundDecoration_GetListRows(), c.rows) << c.name;
        EXPECT_EQ(UndergroundDecoration_GetListRowsShown(), c.shown) << c.name;
        UndergroundMessageBox *descriptions = Underground_GetListMessageBox();
        EXPECT_EQ(UndergroundMessageBox_GetLastEntry(descriptions), 7u + 138) << c.name << ": goods 7's description";
        // Down to the cancel row: back to the top menu.
        Press(SIM_BUTTON_DOWN, c.rows);
        // The presses are one more than the steps to the last row (two for a list of two rows), so
        // this also shows that the cursor stops at the end and does not wrap round.
        EXPECT_EQ(UndergroundMessageBox_GetLastEntry(descriptions), 278u) << c.name;
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(ReachTop()) << c.name;
        Frame();
        EXPECT_EQ(Entry(), 5u) << c.name << ": the place row's description";
        UndergroundVisit_CancelInteraction();
    }
    // The fourth row and B both leave and write the layout.
    for (bool byB : { false, true }) {
        UndergroundBaseRecord_ResetLayout(Base());
        UndergroundBaseRecord_SetSlotPosition(Base(), 16, 16, 14);
        // Enough flags for the only obstacle to go. With none left the mode returns to the top
        // menu by itself, as the next ReachTop expects.
        SetFlags(60);
        Start();
        Top(1);
        ASSERT_TRUE(Reach(5, 1));
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(ReachTop());
        if (byB) {
            Press(SIM_BUTTON_B);
        } else {
            Top(3);
        }
        Leave();
        EXPECT_EQ(UndergroundDecoration_IsRunning(), 0u) << byB;
        EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(Base(), 16), 0u) << byB << ": the obstacle's removal written";
        UndergroundVisit_CancelInteraction();
    }
}

TEST_F(UndergroundDecorationTest, AClosingLinkEndsTheModeWithoutWritingAndFreesTheInput)
{
    PutObstacles(1);
    SetFlags(60);
    std::array<u8, BASE_RECORD_SIZE> before {};
    std::memcpy(before.data(), Base(), BASE_RECORD_SIZE);
    Start();
    EXPECT_TRUE(InputStopped());
    // Ends the interaction from outside while the mode runs, with none of the steps of leaving by
    // the menu.
    UndergroundVisit_CancelInteraction();
    for (u32 i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_EQ(UndergroundDecoration_IsRunning(), 0u);
    EXPECT_EQ(UndergroundBasePc_IsOpen(), 0u) << "no menu comes back";
    EXPECT_FALSE(InputStopped());
    EXPECT_EQ(sProps.size(), 0u) << "every prop the mode made is gone";
    // The layout and the decorated flag are checked together: an aborted session must leave
    // neither changed.
    EXPECT_EQ(std::memcmp(before.data(), Base(), BASE_RECORD_SIZE), 0);
    EXPECT_EQ(seam().flags.count(kDecoratedFlag), 0u);
}

TEST_F(UndergroundDecorationTest, TheStylusDragsTheGoodsAndTapsThePick)
{
    // The channel is started before Input_Init so that the touch panel is there when input is set
    // up.
    test::StartPxiChannel(); // the touch panel
    Input_Init();
    Start();
    Top(0);
    ASSERT_TRUE(Reach(4, 0));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(4, 2));
    TouchTile(16, 16);
    EXPECT_EQ(UndergroundDecoration_GetHeldZ(), 16u) << "the goods follows the pen";
    // The key would have made x 13; the pen's tile alone decides.
    TouchTile(12, 20, { SIM_BUTTON_RIGHT });
    EXPECT_EQ(UndergroundDecoration_GetHeldX(), 12u) << "keys are ignored while dragging";
    EXPECT_EQ(UndergroundDecoration_GetHeldZ(), 20u);
    TouchTile(30, 30);
    EXPECT_EQ(UndergroundDecoration_GetHeldX(), 12u) << "not outside the area";
    // A frame without a touch is the pen lifted. The goods goes down at (12, 20), the last tile
    // accepted, and not at the refused (30, 30).
    Frame();
    EXPECT_EQ(Entry(), 11u) << "letting go sets it down";
    EXPECT_EQ(UndergroundDecoration_GetPlacedCount(), 1u);
    // The pick cursor: a tap on the goods takes it at once.
    Top(2);
    ASSERT_TRUE(Reach(6, 1));
    TouchTile(12, 20);
    // Already in the move state after the single frame of the tap, with no A pressed.
    EXPECT_EQ(UndergroundDecoration_GetState(), 7u);
    EXPECT_EQ(UndergroundDecoration_GetHeldX(), 12u);
    ASSERT_TRUE(Reach(7, 1));
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(Reach(6, 1));
    // A pen on the tile while a key is held starts nothing.
    TouchTile(14, 22, { SIM_BUTTON_A });
    // Still where the earlier tap left it, although the pen is at x 14.
    EXPECT_EQ(UndergroundDecoration_GetCursorX(), 12u);
}

} // namespace
