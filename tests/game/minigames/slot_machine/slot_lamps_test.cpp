// The machine's lights over the synthetic archive: the blend, the idle
// lamp show's program, a paid line's flash, the lower backdrop's fades
// and flashes, the payout waiting on its flashes, and short or missing
// palette members.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/graphics/display.h"
#include "game/graphics/object_pool.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g2d_resource/resource_file.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = 79;
// Indexed by lamp number, this gives the lamp's 16-colour row in the main background palette. Lamp
// 2 is in row 12, so the colour sampled for it is entry 12 * 16 + 2 = 194. The order must match
// that of lampBase and lampLit.
constexpr u32 kLampRows[SLOT_LAMP_COUNT] = { 2, 3, 12, 4, 11 };
constexpr u16 kLampColour = 2;
constexpr u16 kBackdropColour = 4;

// Packs a 15-bit colour with red in bits 0-4, green in 5-9 and blue in 10-14. Nothing is masked,
// so a channel must stay in 0-31 or it spills into the next. Colour(16, 31, 8) is 16 + 992 + 8192
// = 9200.
constexpr u16 Colour(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

class SlotLampsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000));
        SysTask_InitSystemLists();
        std::memset(&game_, 0, sizeof game_);
        game_.pool = ObjectPool_New(kHeap, 16);
        ASSERT_NE(game_.pool, nullptr);
    }

    void TearDown() override
    {
        // The tear-down goes backwards: the backdrop tasks stop while the game record still
        // stands, then the pool and the archive go, and the heap both were made from goes last.
        SlotBackdrop_StopAll(&game_);
        ObjectPool_Free(game_.pool);
        if (game_.archive != nullptr) {
            Archive_Close(game_.archive);
        }
        Heap_Destroy(kHeap);
    }

    // Overwrites game_.archive without closing what was there, so a test that loads twice must
    // close the old archive itself. A failed assertion in here leaves just this helper, and the
    // calling test goes on.
    void Load(const std::vector<std::vector<u8>> &members = test::SlotMachineArchiveMembers())
    {
        test::WriteSlotMachineArchive(members);
        game_.archive = Archive_Open(133, kHeap);
        ASSERT_NE(game_.archive, nullptr);
        SlotLamps_Load(&game_);
    }

    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }

    // The blend level (0-16) a lamp shows, or -1 for a colour no level gives.
    s32 LampLevel(u32 lamp) const
    {
        // Works backwards from palette RAM: it blends the lamp's own base and lit colours at
        // levels 0 up to 16 and returns the first match. When two levels round to the same colour
        // the lower one is reported, so a lamp whose lit colour equals its base reads as 0
        // whatever its level.
        const u16 shown = PaletteRam_GetMainBg()[kLampRows[lamp] * 16 + kLampColour];
        for (s32 n = 0; n <= 16; n++) {
            if (SlotLamps_BlendColor(game_.lamps.lampBase[lamp][kLampColour], game_.lamps.lampLit[lamp][kLampColour], n)
                == shown) {
                return n;
            }
        }
        return -1;
    }

    std::array<s32, SLOT_LAMP_COUNT> Levels() const
    {
        std::array<s32, SLOT_LAMP_COUNT> levels {};
        for (u32 lamp = 0; lamp < SLOT_LAMP_COUNT; lamp++) {
            levels[lamp] = LampLevel(lamp);
        }
        return levels;
    }

    static u16 Backdrop() { return PaletteRam_GetSubBg()[16 + kBackdropColour]; }

    test::TempDir dir_;
    test::AssertCounter asserts_;
    SlotMachineGame game_;
};

TEST(SlotLampsBlend, EachChannelMovesBySixteenthsRoundingDown)
{
    struct Case {
        u16 a, b;
        s32 n;
        u16 expected;
    };
    // In the first case the channels are 16 * 8 >> 4 = 8, 31 * 8 >> 4 = 15 and 8 * 8 >> 4 = 4. In
    // the second a falling channel drops by 2 at level 1, where rounding towards zero would drop
    // it by 1.
    const Case cases[] = {
        { Colour(0, 0, 0), Colour(16, 31, 8), 8, Colour(8, 15, 4) },
        { Colour(31, 31, 31), Colour(0, 0, 0), 1, Colour(29, 29, 29) }, // -31 >> 4 is -2
        { Colour(4, 5, 6), Colour(20, 21, 22), 16, Colour(20, 21, 22) },
        { Colour(4, 5, 6), Colour(20, 21, 22), 40, Colour(20, 21, 22) }, // above 16 is 16
        { Colour(4, 5, 6), Colour(20, 21, 22), 0, Colour(4, 5, 6) },
        { static_cast<u16>(0x8000 | Colour(3, 3, 3)), Colour(3, 3, 3), 4, Colour(3, 3, 3) }, // bit 15 cleared
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SlotLamps_BlendColor(c.a, c.b, c.n), c.expected) << c.a << " " << c.b << " " << c.n;
    }
}

TEST_F(SlotLampsTest, TheShowRampsToFourteenSixteenthsAndRepeatsWithoutItsOpeningPause)
{
    Load();
    SlotLamps_UnlightAll(&game_);
    ASSERT_TRUE(SlotLampShow_Start(&game_));
    // One cycle: each flash W + 5 + H + 5 frames, then the closing wait.
    const s32 waits[20] = { 30, 8, 8, 16, 8, 8, 16, 8, 8, 8, 8, 16, 2, 2, 2, 2, 8, 2, 2, 2 };
    const s32 holds[20] = { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    s32 cycle = 16;
    s32 dark = 16;
    // The waits add up to 164 and the holds to 31, so a cycle is 16 + 164 + 200 + 31 = 411 frames.
    // Two of each flash's ten ramp frames also count as dark, which makes 16 + 164 + 40 = 220 dark
    // frames.
    for (u32 f = 0; f < 20; f++) {
        cycle += waits[f] + 10 + holds[f];
        dark += waits[f] + 2;
    }
    std::vector<std::array<s32, SLOT_LAMP_COUNT>> trace;
    for (s32 f = 0; f < 2 * cycle; f++) {
        Frame();
        trace.push_back(Levels());
    }
    s32 darkFrames = 0;
    s32 highest = 0;
    for (s32 f = 0; f < cycle; f++) {
        bool allDark = true;
        for (s32 level : trace[f]) {
            ASSERT_GE(level, 0) << "frame " << f;
            highest = std::max(highest, level);
            allDark = allDark && level == 0;
        }
        darkFrames += allDark ? 1 : 0;
    }
    EXPECT_EQ(highest, 14);
    EXPECT_EQ(darkFrames, dark);
    // The opening: 30 dark frames, then the middle lamp alone ramps up.
    EXPECT_EQ(trace[29][0], 0);
    EXPECT_EQ(trace[31][0], 4);
    EXPECT_EQ(trace[34][0], 14);
    EXPECT_EQ(trace[34][1], 0);
    // The next cycle starts at flash 1's ramp: it runs 30 frames ahead.
    const s32 shorter = cycle - 30;
    // With shorter at 381, frame 30 of the first cycle is held against frame 411, the first one
    // after it. Frames 0 to 29 are left out because the repeat has no match for them.
    for (s32 f = 30; f < cycle; f++) {
        ASSERT_EQ(trace[f + shorter], trace[f]) << "frame " << f;
    }
    SlotLampShow_Stop(&game_);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
    EXPECT_EQ(Levels(), (std::array<s32, SLOT_LAMP_COUNT> {}));
}

// The show is removed through payoutRecord.first. If a second start replaced that pointer, the
// first object would stay in the pool with nothing left to remove it by, so the refusal must leave
// both the pointer and the object count alone.
TEST_F(SlotLampsTest, ASecondShowStartIsRefusedAndTheFirstStaysRemovable)
{
    Load();
    ASSERT_TRUE(SlotLampShow_Start(&game_));
    PoolObject *first = game_.payoutRecord.first;
    EXPECT_FALSE(SlotLampShow_Start(&game_));
    EXPECT_EQ(asserts_.count(), 1);
    EXPECT_EQ(game_.payoutRecord.first, first);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 1);
    SlotLampShow_Stop(&game_);
    EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0);
    EXPECT_EQ(game_.payoutRecord.first, nullptr);
}

// The first pass is the same with or without a payout: four blinks of eight frames, moving 4
// levels a frame. After that a paid line moves 8 levels a frame, so a blink takes four frames, and
// an unpaid line stays dark.
TEST_F(SlotLampsTest, ALineFlashIsDoneAfterFourBlinksThenAPaidLineBlinksTwiceAsFast)
{
    Load();
    struct Case {
        s32 payout;
        std::vector<s32> after; // levels of the eight frames after done
    };
    const Case cases[] = {
        { 10, { 8, 16, 8, 0, 8, 16, 8, 0 } },
        { 0, { 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        PoolObject *flash = SlotLineFlash_Add(&game_, 1, c.payout);
        ASSERT_NE(flash, nullptr);
        std::vector<s32> slow;
        for (s32 f = 1; f <= 32; f++) {
            // Asked before the frame runs, so the flash must still be unfinished after 31 frames
            // and finished after 32.
            EXPECT_FALSE(SlotLineFlash_IsDone(flash)) << "frame " << f;
            Frame();
            slow.push_back(LampLevel(1));
        }
        EXPECT_TRUE(SlotLineFlash_IsDone(flash));
        const std::vector<s32> blink = { 4, 8, 12, 16, 12, 8, 4, 0 };
        for (u32 i = 0; i < slow.size(); i++) {
            EXPECT_EQ(slow[i], blink[i % 8]) << "payout " << c.payout << " frame " << i + 1;
        }
        std::vector<s32> after;
        for (u32 f = 0; f < 8; f++) {
            Frame();
            after.push_back(LampLevel(1));
        }
        EXPECT_EQ(after, c.after) << "payout " << c.payout;
        ObjectPool_RemoveObject(flash);
        EXPECT_EQ(LampLevel(1), 0);
    }
}

TEST_F(SlotLampsTest, ThePayoutWaitsForItsFlashesAndRemovesThemWhenCounted)
{
    Load();
    struct Case {
        s32 lines;
        s32 flashes;
        s32 asserts;
    };
    // The winning lines are a bit mask. 0x6 has two bits set and gets two flashes. 0x19 has three,
    // but the payout record keeps two flashes, first and second, so the third line goes without
    // one and raises an assertion.
    const Case cases[] = { { 0x1, 1, 0 }, { 0x6, 2, 0 }, { 0x19, 2, 1 } };
    for (const Case &c : cases) {
        asserts_.reset();
        game_.winningLines = c.lines;
        game_.payout = 2;
        game_.coins = 10;
        SlotPayout_Start(&game_);
        SlotPayout_Run(&game_);
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), c.flashes) << c.lines;
        EXPECT_EQ(asserts_.count(), c.asserts) << c.lines;
        // The flashes' first pass (32 frames) comes before the first coin.
        for (s32 f = 0; f < 31; f++) {
            Frame();
            SlotPayout_Run(&game_);
        }
        EXPECT_EQ(game_.coins, 10) << c.lines;
        // X counts as newly pressed for this one step. The same call finds the flashes' 32 frames
        // over, pays both coins at once, 10 to 12, and removes the flash objects.
        game_.keysNew = SLOT_KEY_X;
        Frame();
        SlotPayout_Run(&game_);
        game_.keysNew = 0;
        EXPECT_EQ(game_.coins, 12) << c.lines;
        EXPECT_TRUE(SlotPayout_IsDone(&game_));
        EXPECT_EQ(ObjectPool_GetActiveCount(game_.pool), 0) << c.lines;
        EXPECT_EQ(game_.payoutRecord.first, nullptr);
        EXPECT_EQ(game_.payoutRecord.second, nullptr);
    }
}

// The rise goes from level 9 to 16 in eight frames and stays at the target for a ninth. The fade
// starts at 16 again and holds it for four frames before 15. Sixteen levels at four frames plus a
// last frame at 0 give 65, and 9 + 65 = 74.
TEST_F(SlotLampsTest, TheBackdropFlashRisesInNineFramesAndFadesOverSixtyFive)
{
    Load();
    const u16 bonus = game_.lamps.backdrop[1][kBackdropColour];
    const u16 target = game_.lamps.backdrop[3][kBackdropColour];
    SlotBackdrop_Flash(&game_, 1);
    std::vector<u16> shown;
    for (s32 f = 0; f < 80 && game_.backdropTasks[1] != nullptr; f++) {
        Frame();
        shown.push_back(Backdrop());
    }
    ASSERT_EQ(shown.size(), 74u);
    EXPECT_EQ(shown[0], SlotLamps_BlendColor(bonus, target, 9));
    EXPECT_EQ(shown[7], target);
    EXPECT_EQ(shown[8], target);
    EXPECT_EQ(shown[9], SlotLamps_BlendColor(bonus, target, 16));
    EXPECT_EQ(shown[12], SlotLamps_BlendColor(bonus, target, 16));
    EXPECT_EQ(shown[13], SlotLamps_BlendColor(bonus, target, 15));
    EXPECT_EQ(shown.back(), bonus);
}

TEST_F(SlotLampsTest, TheFadesLastThirtyTwoFramesAndStopWhenTheMachineIsLeft)
{
    Load();
    const u16 normal = game_.lamps.backdrop[0][kBackdropColour];
    const u16 bonus = game_.lamps.backdrop[1][kBackdropColour];
    ASSERT_NE(normal, bonus);
    struct Case {
        bool toBonus;
        s32 leaveAt; // the frame the game state turns 63, or -1
        s32 frames;
        u16 last;
    };
    // Sixteen levels over 32 frames is one level every two frames. In the third case the state
    // turns 63 just before frame 10 runs, so the fade ends on that frame at level 10 / 2 = 5 and
    // goes no further.
    const Case cases[] = {
        { true, -1, 32, bonus },
        { false, -1, 32, normal },
        { true, 10, 10, SlotLamps_BlendColor(normal, bonus, 5) },
    };
    for (const Case &c : cases) {
        game_.state = 0;
        if (c.toBonus) {
            SlotBackdrop_FadeToBonus(&game_);
        } else {
            SlotBackdrop_FadeToNormal(&game_);
        }
        s32 frames = 0;
        while (game_.backdropTasks[0] != nullptr && frames < 100) {
            ++frames;
            if (frames == c.leaveAt) {
                game_.state = 63;
            }
            Frame();
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(Backdrop(), c.last);
    }
}

TEST_F(SlotLampsTest, ShortOrMissingPaletteMembersKeepTheBaseColours)
{
    std::vector<std::vector<u8>> members = test::SlotMachineArchiveMembers();
    // Four bytes are too few for a palette file, and the emptied member has none at all. Member 75
    // feeds the lit rows of lamps 1 and 2, and member 5 the bonus backdrop.
    members[75] = std::vector<u8>(4, 0);
    members[5].clear();
    Load(members);
    for (u32 lamp : { 1u, 2u }) {
        EXPECT_EQ(std::memcmp(game_.lamps.lampLit[lamp], game_.lamps.lampBase[lamp], 32), 0) << lamp;
        SlotLamps_SetLit(&game_, lamp);
        EXPECT_EQ(PaletteRam_GetMainBg()[kLampRows[lamp] * 16 + kLampColour], game_.lamps.lampBase[lamp][kLampColour]);
    }
    EXPECT_EQ(std::memcmp(game_.lamps.backdrop[1], game_.lamps.backdrop[0], 32), 0);
    // A lit row that is there still lights its lamp.
    SlotLamps_SetLit(&game_, 0);
    EXPECT_EQ(LampLevel(0), 10);
    EXPECT_EQ(asserts_.count(), 0);
}

// Each palette member cut shorter than the rows taken from it, with
// stray colours after its data: the rows the file holds whole are taken,
// the others keep their fallbacks (an unlit lamp, the normal backdrop; the
// base rows and the normal backdrop themselves stay clear), nothing past
// the palette's own data is read, and the lights still run.
TEST_F(SlotLampsTest, EachPaletteMemberShorterThanItsRowsKeepsTheRowsItLacks)
{
    // Destinations: 0-4 the backdrop rows, 5-9 the lamp bases, 10-14 the lit rows.
    enum Expect { FILE, CLEAR, BASE, NORMAL };
    struct Case {
        u32 member;
        u32 colours; // in the cut palette
        std::vector<u32> lost; // destinations the cut palette no longer gives
    };
    // A row counts only when all 16 of its colours are there. In member 3, 31 colours leave row 1
    // one short, so the normal backdrop is lost just as with 0. 32 complete it, 48 add lamp 0's
    // base, 64 those of lamps 1 and 2, and 79 are one short of the row for lamps 3 and 4.
    const Case cases[] = {
        { 3, 0, { 0, 5, 6, 7, 8, 9 } },
        { 3, 16, { 0, 5, 6, 7, 8, 9 } },
        { 3, 31, { 0, 5, 6, 7, 8, 9 } },
        { 3, 32, { 5, 6, 7, 8, 9 } },
        { 3, 48, { 6, 7, 8, 9 } },
        { 3, 64, { 8, 9 } },
        { 3, 79, { 8, 9 } },
        { 5, 15, { 1 } },
        { 6, 1, { 2 } },
        { 7, 8, { 3 } },
        { 74, 0, { 10 } },
        { 75, 15, { 11, 12 } },
        { 76, 4, { 13, 14 } },
    };
    constexpr u16 kStray = Colour(26, 26, 26);
    Load();
    const SlotLampPalette whole = game_.lamps;
    Archive_Close(game_.archive);
    game_.archive = nullptr;
    auto rowOf = [](const SlotLampPalette &p, u32 d) -> const u16 * {
        return d < 5 ? p.backdrop[d] : d < 10 ? p.lampBase[d - 5] : p.lampLit[d - 10];
    };
    for (const Case &c : cases) {
        std::vector<std::vector<u8>> members = test::SlotMachineArchiveMembers();
        test::PaletteDesc cut;
        cut.colors = std::vector<u16>(c.colours, Colour(3, 5, 7));
        for (u32 i = 0; i < c.colours && c.member == 3; i++) {
            cut.colors[i] = static_cast<u16>(i);
        }
        members[c.member] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(cut));
        // Two full rows of the stray colour follow, low byte first. They make the member longer
        // than its palette, so a length check against the member alone could let a missing row
        // through.
        for (int i = 0; i < 32; i++) {
            members[c.member].push_back(static_cast<u8>(kStray & 0xFF));
            members[c.member].push_back(static_cast<u8>(kStray >> 8));
        }
        // Without this, a row kept from the case before could pass for a correct fallback.
        std::memset(&game_.lamps, 0, sizeof game_.lamps);
        Load(members);
        const SlotLampPalette &got = game_.lamps;
        for (u32 d = 0; d < 15; d++) {
            const bool lost = std::find(c.lost.begin(), c.lost.end(), d) != c.lost.end();
            Expect expect = FILE;
            if (lost) {
                // A lost lit row falls back to its lamp's base, and a lost backdrop 1 to 3 to the
                // normal backdrop. Those two sources have nothing behind them, so they are
                // expected to stay zero.
                expect = d >= 10 ? BASE : d >= 1 && d <= 3 ? NORMAL : CLEAR;
            }
            const u16 *row = rowOf(got, d);
            const u16 clear[SLOT_ROW_COLOURS] = {};
            const u16 *want = expect == CLEAR ? clear
                : expect == BASE              ? got.lampBase[d - 10]
                : expect == NORMAL            ? got.backdrop[0]
                                              : nullptr;
            // Rows of the cut member 3 hold its own colours, n at place n.
            const s32 sourceRow[10] = { 1, -1, -1, -1, -1, 2, 3, 3, 4, 4 };
            if (expect == FILE && c.member == 3 && d < 10 && sourceRow[d] >= 0) {
                for (u32 i = 0; i < SLOT_ROW_COLOURS; i++) {
                    EXPECT_EQ(row[i], static_cast<u16>(sourceRow[d] * 16 + i))
                        << c.member << " " << c.colours << " row " << d;
                }
                continue;
            }
            if (want == nullptr) {
                want = rowOf(whole, d);
            }
            EXPECT_EQ(std::memcmp(row, want, 32), 0) << c.member << " " << c.colours << " row " << d;
            for (u32 i = 0; i < SLOT_ROW_COLOURS; i++) {
                EXPECT_NE(row[i], kStray) << c.member << " " << c.colours << " row " << d;
            }
        }
        // The lights run over what was taken.
        SlotLamps_LightAll(&game_);
        SlotLamps_UnlightAll(&game_);
        // The 80 frames outlast the flash's 74, so it has run to its end before the archive closes
        // and the next case loads the palettes again.
        SlotBackdrop_Flash(&game_, 1);
        for (int f = 0; f < 80; f++) {
            Frame();
        }
        Archive_Close(game_.archive);
        game_.archive = nullptr;
    }
    EXPECT_EQ(asserts_.count(), 0);
}

TEST_F(SlotLampsTest, WithoutAnArchiveOrAPoolNothingIsShownAndNothingBreaks)
{
    SlotLamps_Load(&game_);
    ObjectPool_Free(game_.pool);
    game_.pool = nullptr;
    EXPECT_FALSE(SlotLampShow_Start(&game_));
    EXPECT_EQ(SlotLineFlash_Add(&game_, 9, 5), nullptr);
    SlotLamps_LightAll(&game_);
    SlotLamps_SetBright(&game_, 7);
    SlotStopButton_SetPressed(&game_, 1);
    // TearDown frees game_.pool without checking it, so a pool is put back.
    game_.pool = ObjectPool_New(kHeap, 16);
    EXPECT_EQ(asserts_.count(), 0);
}

} // namespace
