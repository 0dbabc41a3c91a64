// The trap games on the caught player's machine (started by command 37,
// ended by 42 or an abort; won by touch, by samples from the microphone's
// reply or by the fallback button), the trap radar's feed and points, and
// the ping display; peers and archives that send anything at all.
#include "game/data/underground/underground_block.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/trap_games.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "mic/mic.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/obj_sprite_memory.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/trap_game_archive.h"
#include "support/underground_effect_archive.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using Handler = void (*)(u32, u32, const void *, void *);

// Plays the trap games, the radar and the ping display frame by frame against a simulated link,
// and reads the results from the game state and the commands sent. A game test goes down first,
// lets Catch() deliver the trap event, waits in UntilPlaying() for state 7, then sets touch,
// buttons or microphone replies before each Frame(). A win shows as one more TRAP_CMD_DONE, but
// the game object stays until Ended() or an abort removes it. Done() counts over the whole test,
// so loops over several games compare it with the count taken before each catch.
class TrapGamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        UndergroundBlock_Get(save_)->flags = 0;
        Input_Init();
        Input_SetTouchAutoSampling(1);
        test::ReleaseAllInput();
        Input_Update();
        MIC_Init();
    }
    void TearDown() override
    {
        test::ReleaseAllInput();
        Input_SetTouchAutoSampling(0);
        // Nothing may stay busy for the next test.
        MIC_PxiCallback(MIC_PXI_TAG, 1 << 8, 0);
    }
    void GoDown()
    {
        // 140 entries cover the numbers 76 and 77 that the tests expect as the games'
        // instructions.
        std::vector<test::Codes> bank(140, test::GameText("x"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(bank, 1) },
                { 630, test::BuildMessageBank(std::vector<test::Codes>(40, test::GameText("T")), 2) } });
        seam_.GoDown();
        man_ = CommPlayer_GetMan();
        ASSERT_NE(man_, nullptr);
        traps_ = TrapManager_Get();
        ASSERT_NE(traps_, nullptr);
    }
    void Frame()
    {
        // Input is read first, so a touch or button set just before Frame() is seen by the trap
        // update and the tasks of the same frame.
        Input_Update();
        TrapManager_Update();
        SysTask_RunList(SysTask_GetMainList());
    }
    void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Frame();
        }
    }
    // The own player (id 0) caught in a natural trap of the kind.
    void Catch(u32 kind, u8 flags = 0)
    {
        const TrapEventRecord event { { 100, 200, static_cast<u8>(kind), 0 }, 8, flags };
        TrapManager_HandleCaught(0, sizeof event, &event, nullptr);
    }
    // Until the game runs its step (the instruction shown).
    bool UntilPlaying()
    {
        // The 80 frames are only an upper bound. A game that is missing or never reaches state 7
        // gives false, which the callers turn into a failed assertion.
        for (u32 i = 0; i < 80; i++) {
            if (TrapGame_Get() != nullptr && TrapGame_Get()->state == 7) {
                return true;
            }
            Frame();
        }
        return false;
    }
    void Tap(u16 x, u16 y)
    {
        // A tap costs two frames, one pressed and one released. Without the released frame, two
        // taps in a row would look like one held touch.
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }
    u32 Done() { return static_cast<u32>(s_.Sent(TRAP_CMD_DONE).size()); }
    void Ended(u32 kind)
    {
        const u8 ended[4] = { static_cast<u8>(kind), 0, 1, 0 };
        TrapManager_HandleTrapEnded(0, sizeof ended, ended, nullptr);
    }
    // A sample at the microphone's reply path (result in bits 8-15).
    static void Reply(s8 sample, u32 result = 0)
    {
        // The cast to u8 comes before the widening, so a negative sample does not spread its sign
        // over the higher bits: -128 becomes 0x80 and lands as 0x800000, leaving the result bits
        // alone.
        MIC_PxiCallback(MIC_PXI_TAG, static_cast<u64>(static_cast<u8>(sample)) << 16 | result << 8, 0);
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    CommPlayerMan *man_ = nullptr;
    TrapManager *traps_ = nullptr;
};

TEST_F(TrapGamesTest, EachGameKindStartsOnCommand37AndEndsOnCommand42OrAnAbort)
{
    GoDown();
    const struct {
        u32 kind;
        u32 message;
    } rows[] = { { 18, 77 }, { 19, 77 }, { 20, 77 }, { 21, 77 }, { 22, 77 }, { 23, 77 }, { 28, 76 }, { 29, 76 },
        { 30, 76 }, { 31, 76 } };
    for (const auto &row : rows) {
        for (const bool abort : { false, true }) {
            SCOPED_TRACE(testing::Message() << "kind " << row.kind << (abort ? " aborted" : " ended"));
            // Each kind is caught twice, once per way of ending. The second catch also shows that
            // the first end left nothing behind that blocks a new game.
            Catch(row.kind);
            ASSERT_NE(TrapGame_Get(), nullptr);
            EXPECT_EQ(TrapGame_Get()->kind, row.kind);
            EXPECT_EQ(traps_->ownKind, row.kind);
            Frame();
            EXPECT_EQ(UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0]), TRAP_MSG_CAUGHT);
            ASSERT_TRUE(UntilPlaying());
            EXPECT_EQ(UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0]), row.message);
            EXPECT_NE(man_->stopReasons & 16, 0u) << "held while the game runs";
            if (abort) {
                TrapManager_AbortOwnEffect(0, 1);
            } else {
                Ended(row.kind);
            }
            EXPECT_EQ(TrapGame_Get(), nullptr);
            EXPECT_EQ(man_->stopReasons & 16, 0u);
            // The game is already gone here, so both ways of ending are tried again with nothing
            // to end.
            Ended(row.kind);
            TrapManager_AbortOwnEffect(0, 1);
            EXPECT_EQ(TrapGame_Get(), nullptr) << "a second end is harmless";
        }
    }
}

TEST_F(TrapGamesTest, RubbingWearsTheThreeByThreeBlockAndWinsBelowThirteenCoveredCells)
{
    TrapRubGame rub {};
    rub.lastX = rub.lastY = TRAP_RUB_NO_POINT;
    for (u16 &cell : rub.cover) {
        // The low byte is the wear and 1 is the least worn covered cell. The 0x1000 above it must
        // survive all rubbing, which is why the checks below compare the whole value.
        cell = 0x1001;
    }
    EXPECT_EQ(TrapRub_Stroke(&rub, 20, 20), 0u) << "the first point is only remembered";
    EXPECT_EQ(TrapRub_Stroke(&rub, 20, 20), 0u);
    for (u16 cell : rub.cover) {
        ASSERT_EQ(cell, 0x1001) << "a stroke on one point rubs nothing";
    }
    // One step right rubs its start (cell 2, 2) only.
    TrapRub_Stroke(&rub, 21, 20);
    // Cells are 8 pixels wide and 32 to a row, so the point (20, 20) lies in column 2, row 2,
    // which is index 66.
    const u32 centre = 2 + 2 * 32;
    // From wear 1 the centre gains 3, its four direct neighbours 2 and the corners 1, giving 4, 3
    // and 2. The last three offsets lie just outside the block and keep their 1.
    const struct {
        s32 offset;
        u16 wear;
    } block[] = { { -33, 2 }, { -32, 3 }, { -31, 2 }, { -1, 3 }, { 0, 4 }, { 1, 3 }, { 31, 2 }, { 32, 3 },
        { 33, 2 }, { 2, 1 }, { -34, 1 }, { 64, 1 } };
    for (const auto &b : block) {
        EXPECT_EQ(rub.cover[centre + b.offset], 0x1000 | b.wear) << "offset " << b.offset;
    }
    // The way back rubs its own start, the same cell.
    TrapRub_Stroke(&rub, 20, 20);
    // The second rub takes the centre from 4 to 7, past the limit, so its low byte becomes 0. The
    // cell to its left goes from 3 to 5 and stays covered.
    EXPECT_EQ(rub.cover[centre], 0x1000) << "worn past 5 the cell is clear";
    EXPECT_EQ(rub.cover[centre - 1], 0x1005) << "5 stays";
    // Column 0 rubs no cell of the row above's column 31.
    rub.lastX = 0;
    // The stroke starts in column 0 of row 2, index 64. Its left neighbours by plain index would
    // be 63 and 95, the last cells of rows 1 and 2, so the block has to be clipped at the column
    // edge. Index 64 itself lay outside the earlier block and goes from 1 to 4.
    rub.lastY = 20;
    TrapRub_Stroke(&rub, 0, 21);
    EXPECT_EQ(rub.cover[31 + 32], 0x1001);
    EXPECT_EQ(rub.cover[31 + 64], 0x1001);
    EXPECT_EQ(rub.cover[64], 0x1000 | 4);

    // 12 covered cells win wherever they lie, 13 do not.
    for (const u32 covered : { 13u, 12u, 0u }) {
        std::memset(rub.cover, 0, sizeof rub.cover);
        for (u32 i = 0; i < covered; i++) {
            // Cells are covered from the end of the array backwards, so they lie below the visible
            // rows and still count against the win.
            rub.cover[TRAP_RUB_CELLS - 1 - i] = 1;
        }
        rub.lastX = rub.lastY = TRAP_RUB_NO_POINT;
        // With no earlier point this stroke rubs nothing, yet it still returns whether the game is
        // won. The count is therefore taken on every call.
        EXPECT_EQ(TrapRub_Stroke(&rub, 5, 5), covered < 13 ? 1u : 0u) << covered << " covered, off screen";
    }
}

TEST_F(TrapGamesTest, AStrokeDraggedOverTheCoverWinsTheRubGameAndReportsCommand41)
{
    GoDown();
    // The cover from archive 50: every cell at wear 1.
    test::WriteTrapGameArchive();
    // The archive is written before the catch, because the game takes its cover from it when it
    // starts.
    Catch(19);
    ASSERT_TRUE(UntilPlaying());
    u32 covered = 0;
    for (u16 cell : TrapGame_Get()->rub.cover) {
        covered += (cell & 0xFF) != 0;
    }
    // 192 by 256 pixels in cells of 8 give 24 rows of 32, 768 cells. The count runs over the whole
    // array, so any covered cell below the screen would raise it.
    EXPECT_EQ(covered, 24u * 32u) << "the screen's rows";
    // Rows of strokes over the whole screen, 8 pixels apart, each the
    // touch held from left to right.
    u32 strokes = 0;
    for (u16 y = 4; y < 192 && Done() == 0; y += 8) {
        // The last step, at x 256, is clamped to 255 so that the stroke reaches the right edge.
        for (u16 x = 0; x < 256 + 16 && Done() == 0; x += 16) {
            test::SetTouch(x < 256 ? x : 255, y, 1);
            Frame();
        }
        // Lifting the touch ends the stroke, so the next row does not start from the end of this
        // one.
        test::SetTouch(0, 0, 0);
        Frame();
        strokes++;
    }
    EXPECT_EQ(Done(), 1u) << "12 or fewer left";
    EXPECT_GT(strokes, 12u) << "not won before most of the screen was rubbed";
    EXPECT_EQ(TrapGame_Get()->state, 8);
}

TEST_F(TrapGamesTest, WithoutArchive50EveryTouchGameCanStillBeWon)
{
    GoDown();
    // The rub game's cover is clear, the break and bubble games run their
    // steps without pictures.
    Catch(18);
    ASSERT_TRUE(UntilPlaying());
    // A clear cover has 0 covered cells, fewer than 13, so the first touch wins wherever it lands.
    Tap(50, 50);
    EXPECT_EQ(Done(), 1u);
    Ended(18);
    Catch(22);
    ASSERT_TRUE(UntilPlaying());
    // Kind 22 has seven bubbles, so seven taps must be enough. Each pass taps the first one not
    // yet popped and reads its place afresh, in units of 1/4096 pixel.
    for (u32 pops = 0; pops < 7 && Done() == 1; pops++) {
        TrapBubbleGame &b = TrapGame_Get()->bubbles;
        for (u32 i = 0; i < b.count; i++) {
            if (b.popped[i] == 0) {
                Tap(static_cast<u16>(b.x[i] / 4096), static_cast<u16>(b.y[i] / 4096));
                break;
            }
        }
    }
    Frame();
    EXPECT_EQ(Done(), 2u);
}

TEST_F(TrapGamesTest, EveryGameRunsWithItsPicturesOrWithoutThemAndCanBeWon)
{
    GoDown();
    // The sprite lists' default animation file and the field's OBJ memory.
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::UndergroundEffectMembers()[8]);
    test::ObjSpriteMemory memory(HEAP_ID_APPLICATION);
    // Each row names the archive members left out and whether the games should still get their
    // sprites. Cutting the cover or the stage members leaves the sprites in place, while cutting
    // characters, palettes or cells removes them. The games must be winnable in every row.
    const struct {
        const char *name;
        std::set<u32> cut;
        bool pictures;
    } archives[] = { { "whole", {}, true }, { "no chars", { 2, 6, 22, 25, 28, 32 }, false },
        { "no palettes", { 3, 7, 19, 29, 51 }, false }, { "no cells or animations", { 0, 5, 21, 24, 26, 31 }, false },
        { "no cover", { 8, 11, 12, 13, 14 }, true }, { "no stages", { 35, 38, 41, 44, 47, 50 }, true } };
    for (const auto &archive : archives) {
        test::WriteTrapGameArchive(archive.cut);
        for (const u32 kind : { 18u, 20u, 22u, 23u, 28u, 29u, 30u, 31u }) {
            SCOPED_TRACE(testing::Message() << archive.name << ", kind " << kind);
            const u32 before = Done();
            Catch(kind);
            ASSERT_TRUE(UntilPlaying());
            // Kind 18 is the rub game, which is left out of the sprite check.
            if (kind != 18) {
                EXPECT_EQ(TrapGame_Get()->sprites != nullptr, archive.pictures);
            }
            for (u32 i = 0; i < 2000 && Done() == before; i++) {
                TrapGame *g = TrapGame_Get();
                if (kind == 18) {
                    // Sweeps over the whole screen.
                    test::SetTouch(static_cast<u16>((i * 24) % 256), static_cast<u16>((i / 11) * 4 % 192), 1);
                    // Every eleventh frame lifts the touch, so a stroke is ten frames long. The
                    // next one starts 4 pixels lower, as i / 11 has grown by one.
                    if (i % 11 == 10) {
                        test::SetTouch(0, 0, 0);
                    }
                    if (i == 600) {
                        // The rows below the screen are out of reach.
                        std::memset(g->rub.cover, 0, sizeof g->rub.cover);
                    }
                } else if (kind == 20) {
                    // The touch follows the object's current height and is down on even frames
                    // only, since a hit needs a new press.
                    test::SetTouch(128, static_cast<u16>(g->smash.objectY), i % 2 == 0 ? 1 : 0);
                } else if (kind == 22 || kind == 23) {
                    const TrapBubbleGame &b = g->bubbles;
                    // The touch is lifted by default and set again on even frames, which makes
                    // each press a new one.
                    test::SetTouch(0, 0, 0);
                    for (u32 n = 0; n < b.count && i % 2 == 0; n++) {
                        if (b.popped[n] == 0) {
                            test::SetTouch(static_cast<u16>(b.x[n] / 4096), static_cast<u16>(b.y[n] / 4096), 1);
                            break;
                        }
                    }
                } else {
                    test::HoldButtons({ SIM_BUTTON_A });
                }
                Frame();
            }
            test::ReleaseAllInput();
            EXPECT_EQ(Done(), before + 1);
            // The won game must survive a few more frames, because it is removed by the end
            // command and not by its own win.
            Frames(3);
            Ended(kind);
            EXPECT_EQ(TrapGame_Get(), nullptr);
        }
    }
    // The ping display's icons the same.
    for (const bool whole : { true, false }) {
        test::WriteTrapGameArchive(whole ? std::set<u32> {} : std::set<u32> { 17 });
        // One byte packs two cell numbers, the first in the low four bits and the second in the
        // high four, here 6 and 6.
        const u8 traps[1] = { 6 + 16 * 6 };
        ASSERT_EQ(TrapManager_StartPingDisplay(nullptr, 100, 200, 128, 96, traps, 1, traps, 1, traps, 1), 1u);
        Frames(3);
        EXPECT_EQ(traps_->ping->sprites != nullptr, whole);
        // With the 3 frames before, this is well past the display's length, so it must have
        // removed itself with or without its icons.
        Frames(30);
        EXPECT_EQ(traps_->ping, nullptr);
    }
}

TEST_F(TrapGamesTest, TheBreakGameNeedsElevenOrSeventeenHitsAndShakesAfterEach)
{
    GoDown();
    // The pictures are the order in which the object's appearance changes. Kind 20 starts at
    // picture 2 and kind 21 at 0, but both end at 6.
    const struct {
        u32 kind;
        u32 hits;
        std::vector<u8> pictures;
    } rows[] = { { 20, 11, { 2, 3, 4, 5, 6 } }, { 21, 17, { 0, 1, 2, 3, 4, 5, 6 } } };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind);
        const u32 before = Done();
        Catch(row.kind);
        ASSERT_TRUE(UntilPlaying());
        // The reference stays good for the whole row, as the game is removed only by Ended() at
        // its end.
        TrapBreakGame &b = TrapGame_Get()->smash;
        std::vector<u8> pictures { b.picture };
        for (u32 i = 0; i < 60 && b.subState != 3; i++) {
            Frame();
        }
        ASSERT_EQ(b.subState, 3);
        EXPECT_EQ(b.objectY, 75) << "fell 0, 5, 13, 24, 38, 55, 75";
        Tap(128 + 60, 75);
        // The tap lies 60 pixels to the side, so the counter still has its starting value. The two
        // starts are 6 apart, just like the 17 and 11 hits needed.
        EXPECT_EQ(b.hits, row.kind == 20 ? 5 : -1) << "48 pixels away or more does not count";
        u32 taps = 0;
        std::vector<s32> shake;
        while (b.subState == 3 && taps < 40) {
            // 40 pixels below the centre is inside the 48 pixel reach, so this press counts
            // although it is off the middle.
            test::SetTouch(128, 75 + 40, 1);
            Frame();
            test::SetTouch(0, 0, 0);
            taps++;
            // The shake is sampled after the first hit only, once in the frame of the press and
            // five times after. Around the resting place 128 the offsets are -3, 2, -2, 1, -1 and
            // 0, so the object ends where it stood.
            if (taps == 1) {
                shake.push_back(b.objectX);
                for (u32 i = 0; i < 5; i++) {
                    Frame();
                    shake.push_back(b.objectX);
                }
            } else {
                Frame();
            }
            // After some hits the game enters state 4 and ignores taps. The loop waits it out, or
            // the next press would be lost and the hit count below would come out too high.
            if (b.subState == 4) {
                const s32 hits = b.hits;
                Tap(128, 75);
                EXPECT_EQ(b.hits, hits) << "a tap during the chips' 20 frames is not counted";
                for (u32 i = 0; i < 24 && b.subState == 4; i++) {
                    Frame();
                }
            }
            if (pictures.back() != b.picture) {
                pictures.push_back(b.picture);
            }
        }
        EXPECT_EQ(taps, row.hits);
        EXPECT_EQ(shake, (std::vector<s32> { 125, 130, 126, 129, 127, 128 }));
        Frames(80);
        // The last change of picture can fall within the 80 frames just run, where the loop no
        // longer looks.
        if (pictures.back() != b.picture) {
            pictures.push_back(b.picture);
        }
        EXPECT_EQ(pictures, row.pictures);
        EXPECT_EQ(Done(), before + 1);
        EXPECT_EQ(s_.ModelsShown(), 0u) << "the marker went when the object landed";
        Ended(row.kind);
    }
}

TEST_F(TrapGamesTest, BubblesComeFromTheSeedAndOneTouchPopsTheFirstUnderItInSlotOrder)
{
    for (const u32 kind : { 22u, 23u }) {
        TrapBubbleGame a {};
        TrapBubbleGame b {};
        TrapBubbleGame other {};
        TrapBubble_Setup(&a, kind, 0x1234);
        TrapBubble_Setup(&b, kind, 0x1234);
        TrapBubble_Setup(&other, kind, 0x9876);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "the same seed, the same bubbles";
        EXPECT_NE(std::memcmp(&a, &other, sizeof a), 0);
        ASSERT_EQ(a.count, kind == 23 ? 20 : 7);
        u32 big = 0;
        for (u32 slot = 0; slot < a.count; slot++) {
            // Size class 0 is the largest with radius 32, class 1 has 28 and class 2 has 24. The
            // ranges below keep the whole bubble on screen: a radius of 32 allows x from 32 to
            // 223.
            const s32 r = a.sizeClass[slot] == 0 ? 32 : a.sizeClass[slot] == 1 ? 28 : 24;
            EXPECT_GE(a.x[slot], r * 4096);
            EXPECT_LT(a.x[slot], (256 - r) * 4096);
            EXPECT_GE(a.y[slot], r * 4096);
            EXPECT_LT(a.y[slot], (192 - r) * 4096);
            EXPECT_EQ(a.x[slot] % 4096, 0);
            // The big ones fill the last slots, then the middle, then small.
            if (slot > 0) {
                EXPECT_LE(a.sizeClass[slot], a.sizeClass[slot - 1]) << "slot " << slot;
            }
            big += a.sizeClass[slot] == 0;
        }
        EXPECT_EQ(big == 0, kind == 22) << "only kind 23 has big bubbles";
        EXPECT_LE(big, 2u);
    }

    GoDown();
    Catch(22);
    ASSERT_TRUE(UntilPlaying());
    TrapBubbleGame &b = TrapGame_Get()->bubbles;
    for (u32 i = 0; i < b.count; i++) {
        // All bubbles are stacked on one point with the same heading, so a single touch lies in
        // several of them and the slot order decides which one goes.
        b.x[i] = 100 * 4096;
        b.y[i] = 100 * 4096;
        b.heading[i] = 0;
    }
    // Bubble 0 gets radius 24 at x 200, so it begins at about 176 and a touch near 100 misses it.
    // That shows the first slot is skipped when it is not under the touch.
    b.sizeClass[0] = 2;
    b.x[0] = 200 * 4096;
    // The touch lies inside bubbles 1-6 but not 0 (24 pixels round 200).
    for (u32 expected = 1; expected <= 3; expected++) {
        Tap(static_cast<u16>(b.x[1] / 4096), 100);
        for (u32 i = 0; i < b.count; i++) {
            EXPECT_EQ(b.popped[i] != 0, i >= 1 && i <= expected) << "bubble " << i << " after touch " << expected;
        }
    }
    Tap(10, 10);
    // Slot 4 would be the next to pop, so it tells whether the tap in the corner hit anything.
    EXPECT_EQ(b.popped[4], 0u) << "a touch beside every bubble pops none";
}

TEST_F(TrapGamesTest, ScatterPiecesOnTheEdgeGoAtOnceAndSilenceOnlyWobbles)
{
    GoDown();
    Catch(29);
    ASSERT_TRUE(UntilPlaying());
    TrapScatterGame &s = TrapGame_Get()->scatter;
    ASSERT_EQ(s.pieces, 32);
    // Pieces from the random layout are removed, leaving just the ones placed below.
    for (u32 j = 0; j < s.pieces; j++) {
        s.present[j] = 0;
    }
    // A piece stays while x is 1 to 255 and y is 1 to 191. Touching either edge on one axis is
    // enough to lose it.
    const struct {
        u16 x;
        u16 y;
        bool stays;
    } rows[] = { { 0, 50, false }, { 50, 0, false }, { 0, 0, false }, { 256, 50, false }, { 50, 192, false },
        { 1, 1, true }, { 255, 191, true }, { 200, 100, true } };
    for (u32 j = 0; j < std::size(rows); j++) {
        s.x[j] = rows[j].x;
        s.y[j] = rows[j].y;
        s.present[j] = 1;
    }
    const u16 wobble = s.wobble[7];
    Frame();
    for (u32 j = 0; j < std::size(rows); j++) {
        EXPECT_EQ(s.present[j] != 0, rows[j].stays) << rows[j].x << ", " << rows[j].y;
    }
    // Replies of silence: the fallback button counts for nothing then.
    test::HoldButtons({ SIM_BUTTON_A });
    for (u32 i = 0; i < 40; i++) {
        // A reply in every frame keeps the count of frames without one from reaching 30, so the
        // held button has no effect.
        Reply(0);
        Frame();
    }
    EXPECT_EQ(s.x[7], 200);
    EXPECT_EQ(s.y[7], 100);
    EXPECT_NE(s.wobble[7], wobble) << "silence only wobbles";
    EXPECT_EQ(Done(), 0u);
    // 30 frames without a reply and the button blows.
    for (u32 i = 0; i < 30; i++) {
        Frame();
    }
    // The breath may have begun, but each piece reads the loudness from some frames back, so this
    // one has not moved yet.
    EXPECT_EQ(s.x[7], 200);
    // Heard some frames later out where it lies.
    for (u32 i = 0; i < 40 && s.x[7] == 200; i++) {
        Frame();
    }
    EXPECT_GT(s.x[7], 200);
}

TEST_F(TrapGamesTest, BreathGamesAreWonByMicrophoneSamplesOrByTheFallbackButton)
{
    GoDown();
    for (const bool microphone : { true, false }) {
        // Both ways of blowing run the same checks, so the button must be worth as much as loud
        // samples.
        for (const u32 kind : { 28u, 29u, 30u, 31u }) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (microphone ? " by samples" : " by A"));
            const u32 before = Done();
            Catch(kind);
            ASSERT_TRUE(UntilPlaying());
            u32 frames = 0;
            for (; frames < 400 && Done() == before; frames++) {
                if (microphone) {
                    // Samples at both extremes are as loud as they can be. Their sizes add up to
                    // 128 + 127 + 128 + 127 = 510 after four frames, the first sum above 500.
                    Reply(frames % 2 == 0 ? -128 : 127);
                } else {
                    test::HoldButtons({ SIM_BUTTON_A });
                }
                Frame();
            }
            test::ReleaseAllInput();
            EXPECT_EQ(Done(), before + 1);
            if (kind == 30 || kind == 31) {
                // Four loud frames pass 500; then 10 blowing frames a stage.
                const u32 stages = kind == 31 ? 4 : 2;
                // This gives 22 frames for kind 30 and 42 for kind 31. The button round has to
                // match it too, so the button must blow from the first playing frame.
                EXPECT_EQ(frames, 3 + 9 + 10 * (stages - 1)) << "frames to win";
            }
            Ended(kind);
        }
    }
}

TEST_F(TrapGamesTest, SilenceKeepsTheInflatedObjectAndAFailedSampleKeepsTheLastGoodOne)
{
    GoDown();
    Catch(31);
    ASSERT_TRUE(UntilPlaying());
    TrapInflateGame &f = TrapGame_Get()->inflate;
    for (u32 i = 0; i < 100; i++) {
        Reply(0);
        Frame();
    }
    // A hundred silent frames change nothing: all four stages remain and the scale is still 2.0,
    // in units of 1/4096.
    EXPECT_EQ(f.stagesLeft, 4);
    EXPECT_EQ(f.scale, 2 * 4096);
    EXPECT_EQ(f.animation, 0);
    // A loud sample, then failed replies: the games read the loud one.
    Reply(100);
    Frame();
    for (u32 i = 0; i < 5; i++) {
        // A result of 2 marks the reply as failed, and its sample of 0 must not replace the 100
        // before it.
        Reply(0, 2);
        Frame();
    }
    // One reading of 100 would not pass 500, but the same value read again through the failed
    // replies does.
    EXPECT_GT(f.blowFrames, 0);
    EXPECT_EQ(f.animation, 1);
    Ended(31);
}

TEST_F(TrapGamesTest, AFrameThatDoesNotBlowTakesNoStage)
{
    GoDown();
    Catch(30);
    ASSERT_TRUE(UntilPlaying());
    Frame();
    TrapInflateGame &f = TrapGame_Get()->inflate;
    // The breath stopped right at the end of a stage.
    f.subState = 1;
    f.stagesLeft = 1;
    // A tenth blowing frame would take the last stage and win. The cleared history and the silent
    // reply make sure the next frame does not blow, so it must fall back to state 0 without a win.
    f.blowFrames = 9;
    std::memset(f.history, 0, sizeof f.history);
    Reply(0);
    Frame();
    EXPECT_EQ(Done(), 0u);
    EXPECT_EQ(f.subState, 0);
    Ended(30);
}

TEST_F(TrapGamesTest, AHearingDelayPastTheRingsStartReadsItsEnd)
{
    GoDown();
    Catch(28);
    ASSERT_TRUE(UntilPlaying());
    TrapScatterGame &s = TrapGame_Get()->scatter;
    // One piece is enough, and the others are removed so that it alone is followed.
    for (u32 j = 0; j < s.pieces; j++) {
        s.present[j] = 0;
    }
    s.present[0] = 1;
    s.x[0] = 200;
    s.y[0] = 96;
    s.delay[0] = 38;
    // At index 0 a delay of 38 points to -38, which is before the ring's start. Adding its 40
    // entries gives 2.
    s.index = 0;
    std::memset(s.history, 0, sizeof s.history);
    // Entry 2 is the only one that is not 0, so the piece moves by exactly 5, to 205, only if that
    // entry is the one read.
    s.history[2] = 5;
    Reply(0);
    Frame();
    EXPECT_EQ(s.x[0], 205) << "(0 - 38) mod 40 is entry 2";
    Ended(28);
}

TEST_F(TrapGamesTest, AWonGameWithoutARecordStepsOffFirstAndReportsNineFramesLater)
{
    GoDown();
    Catch(18, TRAP_EVENT_NO_RECORD | 1 << 4);
    ASSERT_TRUE(UntilPlaying());
    Tap(50, 50);
    // An ordinary win goes straight to state 8 and reports. With this flag the game waits in state
    // 12 first, and the player is released while it waits.
    EXPECT_EQ(TrapGame_Get()->state, 12);
    EXPECT_EQ(man_->stopReasons & 16, 0u) << "free to step off";
    EXPECT_EQ(Done(), 0u);
    // Counted from the end of the tap, whose release frame has already run, eight frames stay
    // silent and the ninth sends the report.
    Frames(8);
    EXPECT_EQ(Done(), 0u);
    Frame();
    EXPECT_EQ(Done(), 1u);
    EXPECT_EQ(TrapGame_Get()->state, 8);
}

// -------- the trap radar

TEST_F(TrapGamesTest, TheHostFeedsEachRadarOnePointAFrameOfItsOwnAndTheNaturalTraps)
{
    GoDown();
    // Group 0 the host's own, 1 player 1's, 8 natural.
    TrapManager_AddRecord(110, 120, 0, 1);
    TrapManager_AddRecord(111, 121, 1, 2);
    TrapManager_AddRecord(112, 122, 8, 3);
    TrapManager_AddRecord(113, 123, 1, 4);
    // Group 2 is neither the asking player nor natural, so this point must appear in neither feed
    // below.
    TrapManager_AddRecord(114, 124, 2, 5);
    s_.sent.clear();
    TrapManager_HandleRadarRequest(1, 0, nullptr, nullptr);
    std::vector<std::vector<u8>> fed;
    // The visit's frame step feeds (the cycle's group churn stays out).
    for (u32 i = 0; i < 6; i++) {
        s_.sent.clear();
        TrapManager_Update();
        const auto sent = s_.Sent(TRAP_CMD_RADAR_ENTRY);
        EXPECT_LE(sent.size(), 1u) << "one a frame";
        if (!sent.empty()) {
            EXPECT_TRUE(sent.back().server);
            fed.push_back(sent.back().data);
        }
    }
    // Each entry is two 16-bit numbers, low byte first, then the id of the player it is meant for.
    // The natural point 112 therefore carries 1, the asker, and not its group 8. The points keep
    // the order in which they were added.
    const std::vector<std::vector<u8>> expected { { 111, 0, 121, 0, 1, 0 }, { 112, 0, 122, 0, 1, 0 },
        { 113, 0, 123, 0, 1, 0 } };
    EXPECT_EQ(fed, expected);
    EXPECT_EQ(traps_->radarCursor[1], 0) << "the feed is over";
    // The host's own radar: its own and the natural, never a player's.
    TrapManager_HandleRadarRequest(0, 0, nullptr, nullptr);
    std::vector<u8> own;
    for (u32 i = 0; i < 6; i++) {
        s_.sent.clear();
        TrapManager_Update();
        for (const auto &c : s_.Sent(TRAP_CMD_RADAR_ENTRY)) {
            // The low byte of x is enough to tell the points apart, as all of them are below 256.
            own.push_back(c.data[0]);
        }
    }
    EXPECT_EQ(own, (std::vector<u8> { 110, 112 }));
    // Ids above 7 are no player.
    TrapManager_HandleRadarRequest(8, 0, nullptr, nullptr);
    TrapManager_HandleRadarRequest(255, 0, nullptr, nullptr);
    // A cursor of 0 means that no feed runs, so the two invalid requests must leave every cursor
    // there.
    for (u16 cursor : traps_->radarCursor) {
        EXPECT_EQ(cursor, 0);
    }
}

TEST_F(TrapGamesTest, ARadarKeepsTheLast80PointsMeantForItAndSlidesThroughThemEach161Frames)
{
    // The own id is set before going down, so this machine joins as player 1 and not as the host.
    s_.ownId = 1;
    GoDown();
    EXPECT_EQ(TrapManager_GetRadarX(0), 0) << "no list";
    TrapManager_HandleRadarRequest(1, 0, nullptr, nullptr);
    EXPECT_EQ(traps_->radarCursor[1], 0) << "46 counts on the host only";
    const TrapRadarPoint early { 9, 9, 1, 0 };
    // There is no list yet, so this point has nowhere to go and must not turn up after the radar
    // starts.
    TrapManager_HandleRadarEntry(0, sizeof early, &early, nullptr);
    s_.sent.clear();
    TrapManager_StartRadar();
    TrapManager_StartRadar();
    // The second start finds the radar running and sends no second request.
    EXPECT_EQ(s_.Sent(TRAP_CMD_RADAR_REQUEST).size(), 1u);
    for (u32 n = 0; n < 16; n++) {
        EXPECT_EQ(TrapManager_GetRadarX(n), 0);
        EXPECT_EQ(TrapManager_GetRadarZ(n), 0) << "never written";
    }
    // Not meant for it, not from the host, or short: dropped.
    const TrapRadarPoint other { 7, 7, 2, 0 };
    TrapManager_HandleRadarEntry(0, sizeof other, &other, nullptr);
    const TrapRadarPoint mine { 7, 7, 1, 0 };
    TrapManager_HandleRadarEntry(2, sizeof mine, &mine, nullptr);
    TrapManager_HandleRadarEntry(0, 5, &mine, nullptr);
    TrapManager_HandleRadarEntry(0, 6, nullptr, nullptr);
    // The four calls fail for one reason each: another player's id, a sender other than the host,
    // 5 bytes instead of 6, and no data. None of them may advance the write position.
    EXPECT_EQ(traps_->radarList->writeIndex, 0);
    for (u16 i = 1; i <= 85; i++) {
        const TrapRadarPoint point { i, static_cast<u16>(i + 500), 1, 0 };
        TrapManager_HandleRadarEntry(0, sizeof point, &point, nullptr);
    }
    // 85 points in 80 places wrap once. Points 81 to 85 replace 1 to 5 in places 0 to 4, and place
    // 5 still holds point 6 with z 506.
    EXPECT_EQ(TrapManager_GetRadarX(0), 81) << "the oldest overwritten";
    EXPECT_EQ(TrapManager_GetRadarX(4), 85);
    EXPECT_EQ(TrapManager_GetRadarX(5), 6);
    EXPECT_EQ(TrapManager_GetRadarZ(5), 506);
    // Mode 4 of the visit's radar reads them.
    UndergroundVisit_SetRadarMode(4);
    EXPECT_EQ(UndergroundVisit_GetRadarPointX(5), 6);
    EXPECT_EQ(UndergroundVisit_GetRadarPointZ(5), 506);
    Sound_ResetEffectLog();
    Frames(20);
    // 20 frames are 10 steps, so reading 0 now looks at place 10, which holds point 11.
    EXPECT_EQ(TrapManager_GetRadarX(0), 11) << "two frames a step";
    Frames(140);
    // 20 and 140 frames make 160 and the sound has not played yet. The next frame sets the counter
    // back to 0 and plays it once.
    EXPECT_EQ(traps_->radarList->frameCounter, 160);
    EXPECT_EQ(Sound_CountLoggedEffect(1354), 0u);
    Frame();
    EXPECT_EQ(traps_->radarList->frameCounter, 0);
    EXPECT_EQ(Sound_CountLoggedEffect(1354), 1u);
    TrapManager_StopRadar();
    TrapManager_StopRadar();
    EXPECT_EQ(TrapManager_GetRadarX(4), 0);
    EXPECT_EQ(UndergroundVisit_GetRadarPointX(4), 0);
}

// -------- the ping display

TEST_F(TrapGamesTest, ThePingDisplayPlacesEachListInItsSpritesAndHoldsThePlayerFor21Frames)
{
    GoDown();
    const u8 traps[3] = { 6 + 16 * 6, 7 + 16 * 6, 6 + 16 * 7 };
    u8 sites[12];
    u8 spheres[12];
    // Both lists are filled with 12 entries, more than the display has sprites for, to test where
    // they are cut.
    for (u32 i = 0; i < 12; i++) {
        sites[i] = static_cast<u8>(6 + i % 6 + 16 * 6);
        spheres[i] = static_cast<u8>(6 + 16 * (6 + i % 6));
    }
    const u32 input = CommPlayer_GetOwnInputState();
    ASSERT_EQ(TrapManager_StartPingDisplay(nullptr, 100, 200, 128, 96, traps, 3, sites, 12, spheres, 9), 1u);
    TrapPingDisplay *ping = traps_->ping;
    ASSERT_NE(ping, nullptr);
    EXPECT_NE(man_->stopReasons & 128, 0u);
    // A second ping meanwhile is dropped.
    EXPECT_EQ(TrapManager_StartPingDisplay(nullptr, 1, 1, 0, 0, traps, 1, sites, 0, spheres, 0), 1u);
    EXPECT_EQ(traps_->ping, ping);
    // The second call returned 1 as well, so the return value does not tell that it was dropped.
    // The unchanged centre does.
    EXPECT_EQ(ping->centreX, 100);
    // The display's own frame count starts two frames late, so 13 frames bring it to 11.
    Frames(2 + 11);
    EXPECT_EQ(ping->frame, 11u);
    EXPECT_EQ(ping->ringScale, 4096) << "frame 10 at scale 1.0";
    EXPECT_EQ(ping->blendEva, 11u);
    EXPECT_EQ(ping->spriteX[0], 128);
    EXPECT_EQ(ping->spriteY[0], 96);
    for (u32 n = 1; n < TRAP_PING_SPRITES; n++) {
        // Each list has eight sprites: 1 to 8 for traps, 9 to 16 for sites and 17 to 24 for
        // spheres. The 3 traps use 1 to 3, while the 12 sites and 9 spheres are cut to 8 each and
        // fill 9 to 24.
        const bool used = (n >= 1 && n <= 3) || (n >= 9 && n <= 24);
        EXPECT_EQ(ping->shown[n] != 0, used) << "sprite " << n;
    }
    Frames(10);
    // 23 frames have run, the 2 at the start and the 21 of the display. It still holds the player
    // here, and the next frame removes it and clears the stop bit together.
    EXPECT_NE(traps_->ping, nullptr);
    EXPECT_NE(man_->stopReasons & 128, 0u);
    Frame();
    EXPECT_EQ(traps_->ping, nullptr);
    EXPECT_EQ(man_->stopReasons & 128, 0u);
    (void)input;
}

} // namespace
