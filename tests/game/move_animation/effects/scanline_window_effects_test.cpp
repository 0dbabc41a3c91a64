/*
 * Checks the effects that shift a picture line by line or open and close a window, by playing
 * scripts and examining a recorded state for each frame. Run builds the script, with own copies
 * where the effect needs them, and the trace holds the line table, window registers, layer
 * priorities and picture attributes over time. The table test pins whole runs by digest; the other
 * tests look at chosen frames and then at what is left afterwards. Layer priorities, the current
 * line table and the palettes are shared state, so cases start from ResetCopies and apply their
 * own settings between it and the run.
 */
#include "tests/game/move_animation/effects/copy_effect_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace {

using test::AnimScript;
using test::CopyTrace;

// Put into a battler's status word to mark it as hidden by its status, which the dark wave has to
// respect.
constexpr u32 kHiddenByStatus = 0x40;

class ScanlineWindowEffectsTest : public test::CopyEffectFixture {
protected:
    // With copies at 0 no own copy is scripted at all; for effect 20 that is the case of the
    // missing copy.
    CopyTrace Run(u32 id, u32 copies = 0, const std::vector<u32> &roles = {})
    {
        AnimScript script;
        if (copies != 0) {
            OwnCopies(script, copies, roles);
        }
        Effect(script, id, {});
        return RunCopyScript(script);
    }

    // A table word packs x in its low half and y in its high half, both signed. The cast restores
    // the sign: a low half of 0xFFD8 reads as -40, not 65496.
    static s16 LineX(const test::CopyFrame &f, u32 entry) { return static_cast<s16>(f.lines[entry] & 0xFFFF); }
    static s16 LineY(const test::CopyFrame &f, u32 entry) { return static_cast<s16>(f.lines[entry] >> 16); }
};

// setUp, when given, changes the scene between the reset and the run; copies and roles describe
// the own copies scripted before the effect.
struct Row {
    const char *name;
    u32 id;
    u32 copies;
    std::vector<u32> roles;
    std::function<void()> setUp;
    u32 endFrame;
    u64 digest;
};

TEST_F(ScanlineWindowEffectsTest, EachEffectRunsThroughTheScript)
{
    // The shear lasts 70 frames wherever the picture stands, even wholly off the screen, and the
    // ripple 58: the position changes which lines are written, not the timing. The four rows
    // without a copy or picture end at frame 2 with the same digest, since no effect gets going.
    const Row rows[] = {
        { "shear and dissolve the attacker", 12, 0, {}, nullptr, 70, 0x4a3d491c83257f81ull },
        { "shear, the opponent attacks", 12, 0, {},
            [this] {
                params_.attacker = 1;
                params_.defender = 0;
            },
            70, 0x8886cab0afefc946ull },
        { "shear at the screen's top", 12, 0, {},
            [this] { CreatureSprite_SetAttribute(all_[0], CREATURE_SPRITE_Y, 30); }, 70, 0x42394498e43dee2cull },
        { "shear at the screen's bottom", 12, 0, {},
            [this] { CreatureSprite_SetAttribute(all_[0], CREATURE_SPRITE_Y, 180); }, 70, 0x518aa21f2f414bf6ull },
        { "shear wholly off the screen", 12, 0, {},
            [this] { CreatureSprite_SetAttribute(all_[0], CREATURE_SPRITE_Y, -300); }, 70, 0xd0fd7fe53af0817dull },
        { "wave the dark copy", 20, 1, { 1 }, nullptr, 88, 0xc0529fa4a99ca8e2ull },
        { "wave, a defender of type 5", 20, 1, { 1 },
            [this] {
                Double();
                params_.attacker = 0;
                params_.defender = 3;
            },
            88, 0xf5d5b391bd6c12bbull },
        { "ripple the defender", 37, 0, {}, nullptr, 58, 0x7b8cfdd02011e11eull },
        { "ripple past the screen's bottom", 37, 0, {},
            [this] { CreatureSprite_SetAttribute(all_[1], CREATURE_SPRITE_Y, 400); }, 58, 0x179efb7e2c246724ull },
        { "close the window and whiten", 41, 0, {}, nullptr, 32, 0x78761316704d36d4ull },
        { "reveal by scan line", 79, 0, {}, nullptr, 161, 0xf3a893240590fd68ull },
        { "wave without its copy", 20, 0, {}, nullptr, 2, 0x788bda31d9e6591bull },
        { "shear without a picture", 12, 0, {},
            [this] { environment_.creatureSprites[0] = nullptr; }, 2, 0x788bda31d9e6591bull },
        { "ripple without a picture", 37, 0, {},
            [this] { environment_.creatureSprites[1] = nullptr; }, 2, 0x788bda31d9e6591bull },
        { "reveal without a picture", 79, 0, {},
            [this] { environment_.creatureSprites[1] = nullptr; }, 2, 0x788bda31d9e6591bull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ResetCopies();
        // A row given nullptr holds an empty function, and calling that would throw.
        if (row.setUp) {
            row.setUp();
        }
        // These four values are what the final priorities check compares with, so they must be set
        // after the reset and before the run.
        Bg_SetPriority(0, 1);
        Bg_SetPriority(1, 0);
        Bg_SetPriority(2, 1);
        Bg_SetPriority(3, 3);
        CopyTrace trace = Run(row.id, row.copies, row.roles);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        // The layers as before, no per-line table left.
        EXPECT_EQ(MoveEffect_GetLineTable(), nullptr);
        // One hex digit for each layer with BG0 lowest: priorities 1, 0, 1 and 3 read as 0x3101.
        // An effect that raised a layer and did not put it back changes a digit.
        EXPECT_EQ(trace.frames.back().priorities, 0x3101u);
        EXPECT_EQ(trace.frames.back().windows, 0u);
        EXPECT_EQ(trace.frames.back().bg2x, 0);
        EXPECT_EQ(trace.frames.back().bg2y, 0);
    }
}

// Line 0's value goes to entry 191 and line 192's too (the bottom clamp);
// a line outside the range keeps the fill; the opponent shears the other way.
TEST_F(ScanlineWindowEffectsTest, TheShearsLinesStayInTheTableAtTheScreensEdges)
{
    struct Case {
        const char *name;
        u32 attacker;
        s32 y;
        u32 firstWritten; // entry
        s32 side;         // the top line's x against the fill: -1 less, +1 more
    };
    const Case cases[] = {
        { "near the top", 0, 30, 191, -1 },
        { "near the bottom", 0, 180, 131, -1 },
        { "the opponent's side", 1, 56, 7, +1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetCopies();
        params_.attacker = static_cast<u16>(c.attacker);
        // Attacker and defender are always battlers 0 and 1 here, so 1 minus the attacker is the
        // other one.
        params_.defender = static_cast<u16>(1 - c.attacker);
        CreatureSprite_SetAttribute(all_[c.attacker], CREATURE_SPRITE_Y, c.y);
        CopyTrace trace = Run(12);
        ASSERT_NE(trace.endFrame, 0u);
        ASSERT_GT(trace.frames.size(), 12u);
        // Frame 12 lies well inside the 70-frame run, when the table is in use; after the end
        // there would be none to read.
        const test::CopyFrame &f = trace.frames[12];
        ASSERT_TRUE(f.lineTable);
        const s32 x0 = kStartX[c.attacker] - 40;
        const s32 y0 = c.y - 40;
        // The fill is the offset word that puts the layer's picture over the sprite: its corner is
        // 40 pixels left of and above the centre, and the offsets are negated because scrolling
        // moves the picture the opposite way.
        const u32 fill = MoveAnim_PackOffsets(-x0, -y0);
        // The sheared range starts 8 lines above the picture and is cut at the screen's top. For y
        // = 30 that is max(-10 - 8, 0) = 0; for 180 it is 132; for 56 it is 8.
        const s32 top = std::max(y0 - 8, 0);
        EXPECT_NE(f.lines[c.firstWritten], fill);
        EXPECT_EQ(c.side * (LineX(f, top == 0 ? 191 : static_cast<u32>(top - 1)) + x0) > 0, true);
        // Entry 191 is left out because the line before it belongs to the other end of the range
        // and says nothing about its start.
        if (c.firstWritten != 191) {
            EXPECT_EQ(f.lines[c.firstWritten - 1], fill) << "the line above the range";
        }
        if (c.y == 180) {
            EXPECT_NE(f.lines[191], fill) << "line 192 into entry 191";
            EXPECT_EQ(f.lines[0], fill) << "line 1 is above the range";
        }
        if (c.y == 30) {
            EXPECT_EQ(f.lines[86], fill) << "line 87 is below the range";
        }
    }
}

// A defender of type 2 or 5 shows own sprite 0 at OAM priority 2 and keeps
// the priorities; others raise BG2 and hide the copy; a defender hidden by
// its status is left alone.
TEST_F(ScanlineWindowEffectsTest, TheDarkWaveRaisesBg2OrShowsTheCopyByTheDefendersType)
{
    struct Case {
        const char *name;
        bool twoOrFive;
        u32 status;
    };
    const Case cases[] = { { "type 1", false, 0 }, { "type 5", true, 0 }, { "type 5, hidden by status", true, kHiddenByStatus } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetCopies();
        // Battler 3 of a double battle is the defender of type 5; without this the defender keeps
        // type 1.
        if (c.twoOrFive) {
            Double();
            params_.defender = 3;
        }
        // Set after the defender is chosen, since the status word is indexed by it.
        environment_.statusWord[params_.defender] = c.status;
        Bg_SetPriority(0, 1);
        Bg_SetPriority(2, 1);
        CopyTrace trace = Run(20, 1, { 1 });
        ASSERT_NE(trace.endFrame, 0u);
        const test::CopyFrame &mid = trace.frames[20];
        EXPECT_EQ(mid.own[0].drawn, c.twoOrFive ? 1 : 0);
        if (c.twoOrFive) {
            EXPECT_EQ(mid.own[0].oamPriority, 2);
            // The mask keeps the digits of BG0 and BG2. 0x101 means both still have the 1 given
            // above; 0x102 means BG0 was moved to 2 while BG2 stayed at 1, and the lower number is
            // drawn in front.
            EXPECT_EQ(mid.priorities & 0xF0F, 0x101u) << "BG0 and BG2 kept";
        } else {
            EXPECT_EQ(mid.priorities & 0xF0F, 0x102u) << "BG2 raised over BG0";
        }
        EXPECT_TRUE(mid.lineTable);
        const u32 d = params_.defender;
        // Element 3 of a recorded picture is its hidden flag. At frame 20 it is set only for the
        // type 5 defender that its status does not already hide; the attribute must read 0 at the
        // end in each case.
        EXPECT_EQ(trace.pictures[20][d][3], c.twoOrFive && c.status == 0 ? 1 : 0);
        EXPECT_EQ(Attr(d, CREATURE_SPRITE_HIDDEN), 0);
    }
}

// The amplitude alternates every frame: consecutive tables of a pass
// differ, tables two frames apart match; three passes of 18 writes.
TEST_F(ScanlineWindowEffectsTest, TheRippleShimmersWithinAPass)
{
    CopyTrace trace = Run(37);
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<size_t> written;
    // Gathers the frames that have a line table, so that the comparisons below count writes and
    // not frames of the script.
    for (size_t n = 0; n < trace.frames.size(); n++) {
        if (trace.frames[n].lineTable) {
            written.push_back(n);
        }
    }
    ASSERT_EQ(written.size(), 54u);
    // Writes 3, 4 and 5 all lie in the first pass of 18, so no pass boundary falls between the
    // tables compared.
    const auto &a = trace.frames[written[3]].lines;
    const auto &b = trace.frames[written[4]].lines;
    const auto &c = trace.frames[written[5]].lines;
    EXPECT_FALSE(std::equal(std::begin(a), std::end(a), std::begin(b)));
    EXPECT_TRUE(std::equal(std::begin(a), std::end(a), std::begin(c)));
    // Lines outside the picture's band keep the base word.
    const s32 top = kStartY[1] - 40;
    // The word for an unshifted line, made from the corner 40 pixels left of and above the
    // defender's centre.
    const u32 base = MoveAnim_PackOffsets(40 - kStartX[1], -top);
    // 88 lines below the top is past the 80-line picture and must be untouched, while 40 lines
    // below is its middle and must be shifted.
    EXPECT_EQ(a[top + 88], base);
    EXPECT_NE(a[top + 40], base);
    EXPECT_EQ(trace.pictures[10][1][3], 1) << "the defender hidden under its copy";
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_HIDDEN), 0);
}

// With a fade still running when the window has closed, the windows stay
// on until no palette kind fades.
TEST_F(ScanlineWindowEffectsTest, TheClosedWindowWaitsForTheFades)
{
    for (bool slowFade : { false, true }) {
        SCOPED_TRACE(slowFade ? "a slow sprite fade" : "alone");
        ResetCopies();
        if (slowFade) {
            // The extra fade is started before the script, so it is already running when the
            // effect begins and outlasts the closing of the window.
            PaletteData_StartFade(palettes_, 1u << PALETTE_KIND_MAIN_OBJ, 0xFFFF, 8, 0, 16, 0);
        }
        CopyTrace trace = Run(41);
        ASSERT_NE(trace.endFrame, 0u);
        size_t closed = 0;
        // The left edge is in the high byte and the right edge in the low one: 0x7F80 is 127 to
        // 128, the narrowest state looked for.
        while (closed < trace.frames.size() && trace.frames[closed].win0h != 0x7F80u) {
            closed++;
        }
        ASSERT_LT(closed, trace.frames.size()) << "closed to the middle: 127 to 128";
        size_t off = closed;
        // Counts on from the closed frame to the first with the windows off. If they stayed on to
        // the end, the distance simply runs to the last frame.
        while (off < trace.frames.size() && trace.frames[off].windows != 0) {
            off++;
        }
        if (slowFade) {
            // More than 40 frames against fewer than 4 separates waiting for the fade from ending
            // directly, without tying the test to an exact frame.
            EXPECT_GT(off - closed, 40u);
        } else {
            EXPECT_LT(off - closed, 4u);
        }
        EXPECT_EQ(trace.frames[closed].windows, 1u);
    }
}

// 39 cycles of 4 frames: the strip climbs from picture row 76 to row 0
// while the window opens 78 lines each way; all settings cleared after.
TEST_F(ScanlineWindowEffectsTest, TheRevealOpensTheWindowWhileTheStripClimbs)
{
    // Set to a value other than the 8 used during the effect, so that the check at the end can
    // tell that the old alpha was put back.
    CreatureSprite_SetAttribute(all_[1], CREATURE_SPRITE_ALPHA, 31);
    std::set<s32> rows;
    s32 widest = 0;
    onFrame_ = [&] {
        // The row is meaningful only while partial drawing is on, so other frames are skipped.
        if (Attr(1, CREATURE_SPRITE_PARTIAL_DRAW) == 1) {
            rows.insert(Attr(1, CREATURE_SPRITE_PARTIAL_Y));
        }
        const u16 v = DisplayRegisters.main.win0v;
        // The top edge is in the high byte and the bottom edge in the low one, so the difference
        // is the window's height.
        widest = std::max(widest, (v & 0xFF) - (v >> 8));
    };
    CopyTrace trace = Run(79);
    ASSERT_NE(trace.endFrame, 0u);
    std::set<s32> expected;
    // Rows 0, 2, up to 76 are 39 values, one for each cycle. As a set they show that no row was
    // skipped, though not the order of the climb.
    for (s32 row = 0; row <= 76; row += 2) {
        expected.insert(row);
    }
    EXPECT_EQ(rows, expected);
    // 39 cycles of 2 lines open 78 lines each way, and 2 * 78 is 156.
    EXPECT_EQ(widest, 156);
    EXPECT_EQ(trace.pictures[30][1][9], 8) << "alpha 8 while it runs";
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_ALPHA), 31);
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_PARTIAL_DRAW), 0);
    EXPECT_EQ(trace.frames.back().win0h, 0u);
    EXPECT_EQ(trace.frames.back().win0v, 0u);
    // The low six bits of this register belong to window 0; the rest is not this effect's concern.
    EXPECT_EQ(trace.frames.back().winin & 0x3F, 0u);
}

// A delete while a per-line effect runs takes its table's tasks and
// blocks with it.
TEST_F(ScanlineWindowEffectsTest, ADeleteMidEffectLeavesNoLineTransferBehind)
{
    for (u32 id : { 12u, 20u, 37u }) {
        SCOPED_TRACE(id);
        ResetCopies();
        // Measured before the script starts, as the baseline for the check after the delete.
        const u32 heap = Heap_GetFreeSize(test::kAnimHeap);
        AnimScript script;
        OwnCopies(script, 1, { 1 });
        Effect(script, id, {});
        script.Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        // Frames are stepped by hand and stopped after 10, far short of the effects' ends, so the
        // delete strikes while the table is in use.
        for (u32 n = 0; n < 10; n++) {
            Frame();
        }
        // These two checks prove that a table and a vertical blank task exist before the delete;
        // otherwise finding none afterwards would show nothing.
        ASSERT_NE(MoveEffect_GetLineTable(), nullptr);
        ASSERT_NE(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
        DeleteSystem();
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
        EXPECT_EQ(MoveEffect_GetLineTable(), nullptr);
        // At least, not exactly, because the delete also gives back blocks that were already
        // allocated when the baseline was taken.
        EXPECT_GE(Heap_GetFreeSize(test::kAnimHeap), heap) << "the animation's blocks went with it";
    }
}

} // namespace
