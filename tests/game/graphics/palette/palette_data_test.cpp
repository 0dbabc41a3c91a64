/*
 * Checks palette records, which keep an unfaded and a faded copy of the colours per kind, blend
 * the first into the second, and copy the faded one to the hardware in a separate transfer. A fade
 * blends once when it is started and then again from a task on the main list, so tests run that
 * list to advance it and call the transfer to stand for the V-blank. Expected colours come from a
 * blend written out independently here, or from fixed values. Further tests cover tinting, the
 * limits of loads, fills and copies, and loading from an archive that the last fixture builds on
 * disk.
 */
#include "game/graphics/palette/palette_data.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/display.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"

#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchive = 100;

// Five bits per channel with red lowest. Arguments must be 0 to 31, or they would spill into the
// next channel.
u16 Rgb(u32 r, u32 g, u32 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

// C++ division rounds toward zero, but the blend rounds down, so negative values need the extra
// 15: -31 gives -(46 / 16) = -2, and -16 gives exactly -1.
s32 FloorDiv16(s32 value)
{
    return value >= 0 ? value / 16 : -((-value + 15) / 16);
}

// The blend as the fraction arithmetic defines it, written out per channel.
u16 Expected(u16 color, u32 fraction, u16 target)
{
    u16 out = 0;
    for (u32 shift : { 0u, 5u, 10u }) {
        s32 c = (color >> shift) & 31;
        s32 t = (target >> shift) & 31;
        // For fractions 0 to 16 the sum stays between the colour and the target, so it fits its 5
        // bits. With c = 31, t = 0 and fraction 1 it is 31 - 2 = 29.
        out = static_cast<u16>(out | (c + FloorDiv16(static_cast<s32>(fraction) * (t - c))) << shift);
    }
    return out;
}

// Repeatable colours that differ by seed. The sequence repeats after 32 entries, so palettes 0 and
// 2 of a longer load are equal.
std::vector<u16> Colors(u32 count, u32 seed)
{
    std::vector<u16> colors(count);
    for (u32 i = 0; i < count; i++) {
        colors[i] = Rgb((i * 7 + seed) % 32, (i * 3 + seed * 5) % 32, (i * 11 + seed * 3) % 32);
    }
    return colors;
}

class PaletteDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        data = PaletteData_New(kHeap);
        ASSERT_NE(data, nullptr);
    }

    // One test frees the record itself and sets data to null, so this call must accept null.
    void TearDown() override { PaletteData_Free(data); }

    // Kind with the given number of palettes loaded with Colors(.., seed).
    std::vector<u16> Load(u32 kind, u32 palettes, u32 seed = 1)
    {
        // Kinds 0 to 3 hold palettes of 16 colours, the later ones palettes of 256. Sizes passed
        // on are in bytes, two per colour.
        u32 colors = palettes * (kind < 4 ? 16 : 256);
        PaletteData_AllocBuffers(data, kind, colors * 2, kHeap);
        std::vector<u16> source = Colors(colors, seed);
        PaletteData_LoadBuffer(data, source.data(), kind, 0, colors * 2);
        return source;
    }

    void RunFrame() { SysTask_RunList(SysTask_GetMainList()); }

    u16 Tasks() const { return SysTask_GetUsedCount(SysTask_GetMainList()); }

    // Whether the kind's faded colours are the blend of the given ones.
    bool FadedAt(u32 kind, const std::vector<u16> &colors, u32 fraction, u16 target, u32 count)
    {
        // Compares with the colours passed in, not with the record's unfaded buffer, so a fade
        // that altered its own source would be noticed.
        const u16 *faded = PaletteData_GetFadedBuffer(data, kind);
        for (u32 i = 0; i < count; i++) {
            if (faded[i] != Expected(colors[i], fraction, target)) {
                return false;
            }
        }
        return true;
    }

    PaletteData *data = nullptr;
};

TEST_F(PaletteDataTest, FadeStepsByTwoAndEndsOnTheEighthRun)
{
    std::vector<u16> colors = Load(PALETTE_KIND_MAIN_BG, 2);
    const u16 target = Rgb(31, 31, 31);
    u16 tasks = Tasks();
    EXPECT_EQ(PaletteData_StartFade(data, 1 << PALETTE_KIND_MAIN_BG, 0xFFFF, 0, 0, 16, target), 1);
    EXPECT_TRUE(FadedAt(PALETTE_KIND_MAIN_BG, colors, 0, target, 32)) << "the first step blends at the start";
    EXPECT_EQ(Tasks(), tasks + 1);
    // With delay 0 each run adds 2. The start already blended at 0, so runs 1 to 8 show 2, 4 and
    // so on up to 16.
    for (u32 run = 1; run <= 8; run++) {
        EXPECT_NE(PaletteData_GetFadingKinds(data), 0) << run;
        RunFrame();
        EXPECT_TRUE(FadedAt(PALETTE_KIND_MAIN_BG, colors, 2 * run, target, 32)) << run;
    }
    EXPECT_EQ(PaletteData_GetFadingKinds(data), 0);
    EXPECT_EQ(Tasks(), tasks) << "the task removed itself";
    // The state outlives the task, because the last step still has to be transferred; the transfer
    // then sets it back to 0.
    EXPECT_EQ(data->fadeState, 1);

    EXPECT_EQ(PaletteRam_GetMainBg()[5], 0) << "nothing reaches the screen before the transfer";
    PaletteData_TransferToVram(data);
    EXPECT_EQ(std::memcmp(PaletteRam_GetMainBg(), PaletteData_GetFadedBuffer(data, 0), 64), 0);
    EXPECT_EQ(PaletteRam_GetMainBg()[5], target);
    EXPECT_EQ(data->fadeState, 0);

    // Clears a colour behind the record's back, so that an unwanted second transfer would bring it
    // back.
    PaletteRam_GetMainBg()[5] = 0;
    PaletteData_TransferToVram(data);
    EXPECT_EQ(PaletteRam_GetMainBg()[5], 0) << "idle: no transfer";
}

TEST_F(PaletteDataTest, EveryTransferDuringAFadeCarriesTheLatestStep)
{
    std::vector<u16> colors = Load(PALETTE_KIND_SUB_OBJ, 1);
    const u16 target = Rgb(0, 0, 0);
    PaletteData_StartFade(data, 1 << PALETTE_KIND_SUB_OBJ, 1, 0, 16, 0, target);
    // A marker that the transfer must replace, even though no task run has taken place yet.
    PaletteRam_GetSubObj()[3] = 0x7FFF;
    PaletteData_TransferToVram(data);
    EXPECT_EQ(PaletteRam_GetSubObj()[3], 0) << "blended at 16 toward black";
    RunFrame();
    EXPECT_EQ(PaletteData_GetFadedBuffer(data, PALETTE_KIND_SUB_OBJ)[3], Expected(colors[3], 14, target));
    EXPECT_EQ(PaletteRam_GetSubObj()[3], 0) << "not before the V-blank";
    PaletteData_TransferToVram(data);
    EXPECT_EQ(PaletteRam_GetSubObj()[3], Expected(colors[3], 14, target));
}

TEST_F(PaletteDataTest, FadeWithStartAtTheEndBlendsTwice)
{
    std::vector<u16> colors = Load(PALETTE_KIND_MAIN_OBJ, 1);
    const u16 target = Rgb(31, 0, 0);
    u16 tasks = Tasks();
    PaletteData_StartFade(data, 1 << PALETTE_KIND_MAIN_OBJ, 1, 0, 8, 8, target);
    EXPECT_TRUE(FadedAt(PALETTE_KIND_MAIN_OBJ, colors, 8, target, 16));
    EXPECT_NE(PaletteData_GetFadingKinds(data), 0);
    // Changing the source between the two blends proves that the second one really happens and
    // that it reads the unfaded buffer again.
    PaletteData_GetUnfadedBuffer(data, PALETTE_KIND_MAIN_OBJ)[0] = Rgb(0, 31, 0);
    RunFrame();
    EXPECT_EQ(PaletteData_GetFadedBuffer(data, PALETTE_KIND_MAIN_OBJ)[0], Expected(Rgb(0, 31, 0), 8, target));
    EXPECT_EQ(PaletteData_GetFadingKinds(data), 0);
    EXPECT_EQ(Tasks(), tasks);
}

TEST_F(PaletteDataTest, StepsAndWaitsFollowTheDelay)
{
    struct Case {
        s8 delay;
        u8 start;
        u8 end;
        std::vector<int> fractions;  // after each run; -1 = no blend that run
    };
    // A negative delay enlarges the step of 2: -2 steps by 4, and -1 by 3, with the last step cut
    // from 18 to 16. A positive delay keeps the step of 2 and puts that many idle runs before each
    // blend. At -20 the step would be 22 but is held at 15, so 16 goes to 1 and then to 0.
    const Case cases[] = {
        { -2, 16, 0, { 12, 8, 4, 0 } },
        { -1, 0, 16, { 3, 6, 9, 12, 15, 16 } },
        { 1, 0, 4, { -1, 2, -1, 4 } },
        { 2, 10, 8, { -1, -1, 8 } },
        { -20, 16, 0, { 1, 0 } },  // the step stops at 15 and still ends
    };
    const u16 target = Rgb(5, 20, 31);
    for (const Case &c : cases) {
        PaletteData_FreeBuffers(data, PALETTE_KIND_MAIN_BG);
        // The offset of 40 keeps the seed positive for the lowest delay, -20, and gives each case
        // its own colours.
        std::vector<u16> colors = Load(PALETTE_KIND_MAIN_BG, 1, static_cast<u32>(c.delay + 40));
        u16 tasks = Tasks();
        ASSERT_EQ(PaletteData_StartFade(data, 1, 1, c.delay, c.start, c.end, target), 1);
        EXPECT_TRUE(FadedAt(0, colors, c.start, target, 16));
        u32 last = c.start;
        for (size_t run = 0; run < c.fractions.size(); run++) {
            ASSERT_NE(PaletteData_GetFadingKinds(data), 0) << int { c.delay } << " run " << run;
            // Marks the output so that a run without a blend shows.
            PaletteData_GetFadedBuffer(data, 0)[15] = 0x7FFF;
            RunFrame();
            int fraction = c.fractions[run];
            if (fraction < 0) {
                EXPECT_EQ(PaletteData_GetFadedBuffer(data, 0)[15], 0x7FFF) << int { c.delay } << " run " << run;
                // An idle run must leave the previous blend standing. Colour 15 holds the marker,
                // so just the first 15 are compared.
                EXPECT_TRUE(FadedAt(0, colors, last, target, 15));
            } else {
                EXPECT_TRUE(FadedAt(0, colors, static_cast<u32>(fraction), target, 16))
                    << int { c.delay } << " run " << run;
                last = static_cast<u32>(fraction);
            }
        }
        EXPECT_EQ(PaletteData_GetFadingKinds(data), 0) << int { c.delay };
        EXPECT_EQ(Tasks(), tasks);
    }
}

TEST_F(PaletteDataTest, PaletteMaskIsLimitedToThePalettesTheKindHolds)
{
    std::vector<u16> colors = Load(PALETTE_KIND_MAIN_BG, 2);
    // Taken from the same heap right after the buffers, to catch a blend that runs past them.
    auto *sentinel = static_cast<u16 *>(Heap_AllocFromHead(kHeap, 64));
    std::fill(sentinel, sentinel + 32, 0x1234);
    PaletteData_StartFade(data, 1, 0xFFFF, 0, 16, 16, Rgb(31, 31, 31));
    EXPECT_TRUE(FadedAt(0, colors, 16, Rgb(31, 31, 31), 32));
    // The record holds two palettes, so the request for sixteen is cut to its two lowest bits.
    EXPECT_EQ(data->buffers[0].fade.paletteMask, 0x0003);
    for (u32 i = 0; i < 32; i++) {
        ASSERT_EQ(sentinel[i], 0x1234);
    }

    std::vector<u16> ext = Load(PALETTE_KIND_SUB_BG_EXT0 + 2, 2);
    // Bit 1 selects the second 256-colour palette, colours 256 to 511. The checks below look at
    // both sides of that border.
    PaletteData_StartFade(data, 1 << (PALETTE_KIND_SUB_BG_EXT0 + 2), 0x0002, 0, 16, 16, 0);
    const u16 *faded = PaletteData_GetFadedBuffer(data, PALETTE_KIND_SUB_BG_EXT0 + 2);
    EXPECT_EQ(faded[255], ext[255]) << "256-colour palette 0 is not in the mask";
    EXPECT_EQ(faded[256], 0);
    EXPECT_EQ(faded[511], 0);
    Heap_Free(sentinel);
}

TEST_F(PaletteDataTest, AKindAlreadyFadingKeepsItsFade)
{
    Load(PALETTE_KIND_MAIN_BG, 1);
    std::vector<u16> obj = Load(PALETTE_KIND_MAIN_OBJ, 1);
    PaletteData_StartFade(data, 1 << 0, 1, 0, 0, 16, Rgb(31, 0, 0));
    RunFrame();
    // Returns 1 because kind 2 could start; kind 0 is skipped and keeps its own target and
    // progress.
    EXPECT_EQ(PaletteData_StartFade(data, 1 << 0 | 1 << 2, 1, 0, 16, 0, Rgb(0, 0, 31)), 1);
    EXPECT_EQ(data->buffers[0].fade.targetColor, Rgb(31, 0, 0));
    // The field holds the fraction of the next step: the start blended at 0, the run at 2, and 4
    // is to come.
    EXPECT_EQ(data->buffers[0].fade.currentFraction, 4);
    EXPECT_TRUE(FadedAt(2, obj, 16, Rgb(0, 0, 31), 16));
    EXPECT_EQ(PaletteData_GetFadingKinds(data), 1 << 0 | 1 << 2);
    // Both kinds are fading by now, so nothing starts and the result is 0.
    EXPECT_EQ(PaletteData_StartFade(data, 1 << 0 | 1 << 2, 1, 0, 16, 0, 0), 0);
    EXPECT_EQ(PaletteData_StartFade(data, 0xC000, 1, 0, 16, 0, 0), 0) << "bits past the 14 kinds";
}

TEST_F(PaletteDataTest, TransferAllCopiesEveryKindWithBuffersToItsDestination)
{
    GX_SetBankFor(GX_VRAM_PURPOSE_BG_EXT_PLTT, GX_VRAM_E);
    GX_SetBankFor(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, GX_VRAM_I);
    std::vector<u16> subBg = Load(PALETTE_KIND_SUB_BG, 16, 2);
    std::vector<u16> mainExt1 = Load(PALETTE_KIND_MAIN_BG_EXT0 + 1, 1, 3);
    std::vector<u16> subObjExt = Load(PALETTE_KIND_SUB_OBJ_EXT, 1, 4);

    PaletteData_TransferToVram(data);
    EXPECT_EQ(PaletteRam_GetSubBg()[7], 0) << "no fade and no transfer-all: nothing";

    PaletteData_SetTransferAll(data, 1);
    PaletteData_TransferToVram(data);
    EXPECT_EQ(std::memcmp(PaletteRam_GetSubBg(), subBg.data(), 512), 0);
    // The second extended palette slot begins 0x2000 bytes into the bank, which is where this kind
    // has to land.
    EXPECT_EQ(std::memcmp(BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_E] + 0x2000, mainExt1.data(), 512), 0);
    EXPECT_EQ(std::memcmp(BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_I], subObjExt.data(), 512), 0);
    EXPECT_EQ(GX_GetBankForSubObjExtPltt(), GX_VRAM_I) << "the bank is given back after the load";
    EXPECT_TRUE(test::AllZero(PaletteImage + MAIN_BG_PALETTE_OFFSET, 512)) << "kinds without buffers";
}

TEST_F(PaletteDataTest, ForcedStateMakesEveryKindActive)
{
    PaletteData_ForceFadeState(data, 1);
    EXPECT_EQ(PaletteData_GetFadingKinds(data), PALETTE_ALL_KINDS);
    EXPECT_EQ(data->fadeState, 1);
    // Forcing the state creates no task, so the kinds stay active without anything stepping them.
    EXPECT_EQ(data->fadeTaskRunning, 0);
    Load(PALETTE_KIND_MAIN_BG, 1);
    // Kinds without buffers are marked active too, so the transfers have to pass over them.
    PaletteData_TransferToVram(data);
    PaletteData_TransferToVram(data);
    EXPECT_EQ(PaletteRam_GetMainBg()[1], PaletteData_GetFadedBuffer(data, 0)[1]);
}

TEST_F(PaletteDataTest, StopRequestEndsTheFadeTask)
{
    Load(PALETTE_KIND_MAIN_BG, 1);
    u16 tasks = Tasks();
    PaletteData_StartFade(data, 1, 1, 0, 0, 16, 0);
    // Set directly in the record; the task acts on it at its next run and removes itself instead
    // of fading on to 16.
    data->stopRequest = 1;
    RunFrame();
    EXPECT_EQ(Tasks(), tasks);
    EXPECT_EQ(PaletteData_GetFadingKinds(data), 0);
    EXPECT_EQ(data->transferKinds, 0);
    EXPECT_EQ(data->fadeTaskRunning, 0);
}

TEST_F(PaletteDataTest, WithoutATaskTheFadesFinishAtOnce)
{
    test::AssertCounter asserts;
    std::vector<u16> colors = Load(PALETTE_KIND_MAIN_BG, 1);
    std::vector<SysTask *> filler;
    // Uses up the main list, so that the fade finds no task to run on.
    while (SysTask *task = SysTask_Create(nullptr, nullptr, 0)) {
        filler.push_back(task);
    }
    asserts.reset();
    EXPECT_EQ(PaletteData_StartFade(data, 1, 1, 0, 0, 16, Rgb(31, 31, 31)), 1);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_EQ(PaletteData_GetFadingKinds(data), 0);
    // With nothing to step it, the fade goes straight to its end fraction. One transfer then shows
    // it and makes the record idle.
    EXPECT_TRUE(FadedAt(0, colors, 16, Rgb(31, 31, 31), 16));
    PaletteData_TransferToVram(data);
    EXPECT_EQ(PaletteRam_GetMainBg()[2], Rgb(31, 31, 31));
    EXPECT_EQ(data->fadeState, 0);
    for (SysTask *task : filler) {
        SysTask_Remove(task);
    }
}

TEST_F(PaletteDataTest, FreeingTheRecordEndsItsFadeTask)
{
    Load(PALETTE_KIND_MAIN_BG, 1);
    u16 tasks = Tasks();
    u32 blocks = Heap_GetBlockCount(kHeap);
    PaletteData_StartFade(data, 1, 1, 0, 0, 16, 0);
    PaletteData_Free(data);
    // Keeps TearDown from freeing the same record again.
    data = nullptr;
    EXPECT_EQ(Tasks(), tasks);
    // The record and its two buffers are gone, together with anything the fade itself took after
    // the count was made.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks - 3);
    // A task left behind would run here on freed memory.
    RunFrame();
}

TEST_F(PaletteDataTest, BlendRoundsTowardTheLowerValue)
{
    struct Case {
        u16 color;
        u32 fraction;
        u16 target;
        u16 result;
    };
    // In the last row the exact results are 8, 15.5 and 15.5. Rounding down gives 15 both for the
    // rising green and for the falling blue.
    const Case cases[] = {
        { Rgb(31, 31, 31), 1, Rgb(0, 0, 0), Rgb(29, 29, 29) },  // 31 + (-31 >> 4)
        { Rgb(0, 0, 0), 1, Rgb(31, 31, 31), Rgb(1, 1, 1) },
        { Rgb(10, 20, 30), 0, Rgb(0, 0, 0), Rgb(10, 20, 30) },
        { Rgb(10, 20, 30), 16, Rgb(3, 4, 5), Rgb(3, 4, 5) },
        { Rgb(16, 0, 31), 8, Rgb(0, 31, 0), Rgb(8, 15, 15) },
    };
    for (const Case &c : cases) {
        u16 out = 0;
        Palette_BlendColors(&c.color, &out, 1, c.fraction, c.target);
        EXPECT_EQ(out, c.result) << std::hex << c.color << " f " << std::dec << c.fraction;
    }

    std::vector<u16> source = Colors(48, 9);
    std::vector<u16> out(48, 0);
    // The mask 0b101 picks palettes 0 and 2. Index 16 is the first colour of the skipped palette
    // 1, and 47 the last colour of palette 2.
    Palette_BlendPalettes(source.data(), out.data(), 0b101, 4, Rgb(31, 0, 0));
    EXPECT_EQ(out[0], Expected(source[0], 4, Rgb(31, 0, 0)));
    EXPECT_EQ(out[16], 0);
    EXPECT_EQ(out[47], Expected(source[47], 4, Rgb(31, 0, 0)));

    std::vector<u16> loaded = Load(PALETTE_KIND_MAIN_BG, 3);
    PaletteData_BlendPalettes(data, 0, 0b010, 12, 0);
    EXPECT_EQ(PaletteData_GetFadedBuffer(data, 0)[15], loaded[15]);
    EXPECT_EQ(PaletteData_GetFadedBuffer(data, 0)[16], Expected(loaded[16], 12, 0));
    // Start 40 and count 2 cover colours 40 and 41, so 42 must still be the loaded one.
    PaletteData_Blend(data, 0, 40, 2, 16, Rgb(1, 2, 3));
    EXPECT_EQ(PaletteData_GetFadedBuffer(data, 0)[41], Rgb(1, 2, 3));
    EXPECT_EQ(PaletteData_GetFadedBuffer(data, 0)[42], loaded[42]);
}

TEST_F(PaletteDataTest, TintWeighsTheChannelsByLuminance)
{
    struct Case {
        u16 color;
        u16 red, green, blue;
        u16 result;
    };
    // Each channel becomes the luminance times its factor, divided by 256. Pure green has
    // luminance 18, so the factors 256, 128 and 64 give 18, 9 and 4. A product of 9300 would give
    // 36 and is held at 31, but 68200 first wraps to 2664 and gives 10.
    const Case cases[] = {
        { 0x7FFF, 256, 256, 256, 0x7FFF },
        { 0x001F, 256, 256, 256, Rgb(9, 9, 9) },
        { 0x03E0, 256, 128, 64, Rgb(18, 9, 4) },  // luminance 18
        { 0x7FFF, 300, 256, 0, Rgb(31, 31, 0) },  // 9300 saturates
        { 0x7FFF, 2200, 256, 256, Rgb(10, 31, 31) },  // 68200 taken to 16 bits
    };
    for (const Case &c : cases) {
        u16 color = c.color;
        Palette_Tint(&color, 1, c.red, c.green, c.blue);
        EXPECT_EQ(color, c.result) << std::hex << c.color << std::dec << " " << c.red;
    }
}

TEST_F(PaletteDataTest, LoadsFillsAndReadsStayInsideTheBuffers)
{
    test::AssertCounter asserts;
    PaletteData_AllocBuffers(data, PALETTE_KIND_SUB_BG, 32, kHeap);
    PaletteData_Fill(data, PALETTE_KIND_SUB_BG, PALETTE_BOTH, 0, 0, 16);
    auto *sentinel = static_cast<u16 *>(Heap_AllocFromHead(kHeap, 64));
    std::fill(sentinel, sentinel + 32, 0x1234);
    std::vector<u16> colors = Colors(32, 5);
    // 64 bytes are 32 colours, but from position 10 there is room for 6. Those are loaded,
    // colors[5] ending up in the last place, and the cut raises one assert.
    PaletteData_LoadBuffer(data, colors.data(), PALETTE_KIND_SUB_BG, 10, 64);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(PaletteData_GetColor(data, 1, PALETTE_UNFADED, 15), colors[5]);
    // The last two numbers are a start and an end that is not included. The end of 40 is cut to
    // 16, so colours 12 to 15 are filled.
    PaletteData_Fill(data, 1, PALETTE_BOTH, 0x4444, 12, 40);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(PaletteData_GetColor(data, 1, PALETTE_FADED, 15), 0x4444);
    EXPECT_EQ(PaletteData_GetColor(data, 1, PALETTE_UNFADED, 11), colors[1]);
    PaletteData_Fill(data, 1, PALETTE_UNFADED, 0x0101, 0, 1);
    EXPECT_EQ(PaletteData_GetColor(data, 1, PALETTE_UNFADED, 0), 0x0101);
    EXPECT_NE(PaletteData_GetColor(data, 1, PALETTE_FADED, 0), 0x0101);
    EXPECT_EQ(PaletteData_GetColor(data, 1, PALETTE_UNFADED, 16), 0);
    for (u32 i = 0; i < 32; i++) {
        ASSERT_EQ(sentinel[i], 0x1234);
    }
    asserts.reset();
    // A read needs one particular buffer. Asking for both gives 0 and an assert.
    EXPECT_EQ(PaletteData_GetColor(data, 1, PALETTE_BOTH, 0), 0);
    EXPECT_EQ(asserts.count(), 1);

    PaletteRam_GetMainObj()[3] = 0x1357;
    PaletteData_AllocBuffers(data, PALETTE_KIND_MAIN_OBJ, 512, kHeap);
    PaletteData_CopyFromHardware(data, PALETTE_KIND_MAIN_OBJ, 3, 2);
    EXPECT_EQ(PaletteData_GetColor(data, 2, PALETTE_FADED, 3), 0x1357);
    PaletteData_CopyFromHardware(data, PALETTE_KIND_MAIN_OBJ, 250, 100);
    PaletteData_CopyFromHardware(data, PALETTE_KIND_MAIN_BG_EXT0, 0, 2);
    // One assert from the read of both buffers above and one from each of the last two copies: 250
    // + 100 runs past 256 colours, and the extended kind has no buffers here.
    EXPECT_EQ(asserts.count(), 3);

    // Copies colours 11 to 14 to 100 to 103: the first is colors[1], and the others hold the fill
    // value 0x4444.
    PaletteData_CopyPart(data, PALETTE_KIND_SUB_BG, 11, PALETTE_KIND_MAIN_OBJ, 100, 4);
    EXPECT_EQ(PaletteData_GetColor(data, 2, PALETTE_FADED, 100), colors[1]);
    EXPECT_EQ(PaletteData_GetColor(data, 2, PALETTE_FADED, 101), 0x4444);
    // Source and destination overlap, shifted up by one. Colour 102 must get the old 101; a plain
    // forward copy would spread colors[1] over the whole range.
    PaletteData_CopyPart(data, PALETTE_KIND_MAIN_OBJ, 100, PALETTE_KIND_MAIN_OBJ, 101, 4);
    EXPECT_EQ(PaletteData_GetColor(data, 2, PALETTE_UNFADED, 101), colors[1]);
    EXPECT_EQ(PaletteData_GetColor(data, 2, PALETTE_UNFADED, 102), 0x4444);

    u32 blocks = Heap_GetBlockCount(kHeap);
    PaletteData_AllocBuffers(data, PALETTE_KIND_MAIN_OBJ, 64, kHeap);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "the old buffers are replaced";
    Heap_Free(sentinel);
}

class PaletteDataArchiveTest : public PaletteDataTest {
protected:
    void SetUp() override
    {
        PaletteDataTest::SetUp();
        palette = Colors(32, 6);
        // Pure red, whose tinted value with neutral factors is known to be 9 in each channel.
        palette[0] = 0x001F;
        std::vector<u8> file = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, palette }));
        // Member 0 is the palette file. Member 1 is sixteen zero bytes, which exist in the archive
        // but hold no palette.
        test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive({ file, std::vector<u8>(16) }));
    }

    test::TempDir dir;
    std::vector<u16> palette;
};

TEST_F(PaletteDataArchiveTest, PartOfAPaletteFileLoadsIntoBothBuffers)
{
    PaletteData_AllocBuffers(data, PALETTE_KIND_MAIN_BG, 128, kHeap);
    u32 blocks = Heap_GetBlockCount(kHeap);
    // The size of 0 loads what remains of the file: from colour 2 of 32 that is 30 colours, or 60
    // bytes, placed from colour 8 on.
    PaletteData_LoadPartFromArchive(data, kArchive, 0, kHeap, PALETTE_KIND_MAIN_BG, 0, 8, 2);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "the file is freed";
    EXPECT_EQ(std::memcmp(PaletteData_GetUnfadedBuffer(data, 0) + 8, palette.data() + 2, 60), 0);
    EXPECT_EQ(std::memcmp(PaletteData_GetFadedBuffer(data, 0) + 8, palette.data() + 2, 60), 0);

    // A size of 4 bytes loads two colours, into positions 60 and 61.
    PaletteData_LoadFromArchive(data, kArchive, 0, kHeap, PALETTE_KIND_MAIN_BG, 4, 60);
    EXPECT_EQ(PaletteData_GetColor(data, 0, PALETTE_FADED, 61), palette[1]);

    std::vector<u16> out(4, 0xFFFF);
    // Six bytes from colour 29 are the last three colours of the file; the fourth entry of the
    // output must keep its 0xFFFF.
    Palette_LoadFromArchiveToBuffer(kArchive, 0, kHeap, 6, 29, out.data());
    EXPECT_EQ(out[0], palette[29]);
    EXPECT_EQ(out[2], palette[31]);
    EXPECT_EQ(out[3], 0xFFFF);
}

TEST_F(PaletteDataArchiveTest, TintedLoadTintsTheFirstSixteenColours)
{
    PaletteData_AllocBuffers(data, PALETTE_KIND_SUB_OBJ, 64, kHeap);
    PaletteData_LoadTintedFromArchive(data, kArchive, 0, kHeap, PALETTE_KIND_SUB_OBJ, 0, 0, 256, 256, 256);
    EXPECT_EQ(PaletteData_GetColor(data, 3, PALETTE_UNFADED, 0), Rgb(9, 9, 9));
    // Tinted separately as a single colour, so the check is that the load applies the same tint up
    // to its last colour, 15.
    u16 expected = palette[15];
    Palette_Tint(&expected, 1, 256, 256, 256);
    EXPECT_EQ(PaletteData_GetColor(data, 3, PALETTE_FADED, 15), expected);
    EXPECT_EQ(PaletteData_GetColor(data, 3, PALETTE_FADED, 16), palette[16]) << "colour 16 is not tinted";
}

TEST_F(PaletteDataArchiveTest, AMemberWithoutAPaletteLoadsNothing)
{
    test::AssertCounter asserts;
    PaletteData_AllocBuffers(data, PALETTE_KIND_MAIN_BG, 32, kHeap);
    PaletteData_Fill(data, 0, PALETTE_BOTH, 0x2222, 0, 16);
    u32 blocks = Heap_GetBlockCount(kHeap);
    PaletteData_LoadFromArchive(data, kArchive, 1, kHeap, PALETTE_KIND_MAIN_BG, 0, 0);
    // The archive has two members, so 7 does not exist. Both failures must assert, give back what
    // they allocated, and leave the fill value in place.
    PaletteData_LoadFromArchive(data, kArchive, 7, kHeap, PALETTE_KIND_MAIN_BG, 0, 0);
    EXPECT_GE(asserts.count(), 2);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    EXPECT_EQ(PaletteData_GetColor(data, 0, PALETTE_UNFADED, 3), 0x2222);
}

} // namespace
