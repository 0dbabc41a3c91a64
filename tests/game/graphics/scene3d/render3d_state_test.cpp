/*
 * Checks how a 3D state sets up its VRAM managers and display registers, and how it gives
 * everything back or fails without a trace. The fixture resets the registers, heaps, VRAM hooks
 * and main layers, so that what a test reads afterwards comes from the calls it made. Free lists,
 * registers and recorded geometry commands serve as evidence. The frame's swap request and the
 * texture animation table need no state and are tested on their own.
 */
#include "game/graphics/scene3d/render3d_state.h"

#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/tex_anim_table.h"
#include "game/system/memory/heap.h"
#include "g3/g3_viewport_image.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"
#include "sim/g3/sim_geometry_command.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/tex_pattern_fixture.h"
#include "tex_vram/tex_vram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Start and size of the free blocks, in the order the managers report them.
struct FreeBlocks {
    std::vector<std::pair<u32, u32>> blocks;
};

// Serves the texture and palette managers alike; the user pointer has to be a FreeBlocks.
void Collect(u32 start, u32 size, void *user)
{
    static_cast<FreeBlocks *>(user)->blocks.push_back({ start, size });
}

struct Render3DStateTest : testing::Test {
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        // Puts the default allocation hooks back, which the test of a failed creation compares
        // against.
        Gfd_ResetVramHooks();
        Display_ResetMainLayers();
    }
};

TEST_F(Render3DStateTest, LinkedManagersOfTheAskedSizesThenTheDefaultSetUp)
{
    test::GeometryRecorder recorder;
    // Starts from priority 3, so the 0 read below can only come from the set-up.
    DisplayRegisters.main.bgcnt[0] = 3;
    Render3DState *state = Render3D_New(kHeap, 0, 2, 0, 4, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->heapId, kHeap);

    FreeBlocks texture, tex4x4, palette;
    LnkTexVramManager_ForEachFreeBlock(Collect, Collect, &texture);
    ASSERT_EQ(texture.blocks.size(), 1u);
    // Two texture slots of 0x20000 bytes form one free block of 0x40000. Collect also receives the
    // 4x4 list, so a single entry means that no 4x4 area was set aside. The four palette slots
    // likewise make one block of 0x8000.
    EXPECT_EQ(texture.blocks[0], std::make_pair(0u, 0x40000u));
    LnkPlttVramManager_ForEachFreeBlock(Collect, &palette);
    ASSERT_EQ(palette.blocks.size(), 1u);
    EXPECT_EQ(palette.blocks[0], std::make_pair(0u, 0x8000u));
    // The heap may round a block up, so its size is bounded from both sides: enough for 256
    // entries but too small for 257. The palette work area is pinned to 1024 entries in the same
    // way.
    EXPECT_GE(Heap_GetBlockSize(state->texWork), LnkTexVramManager_GetWorkSize(256));
    EXPECT_LT(Heap_GetBlockSize(state->texWork), LnkTexVramManager_GetWorkSize(257));
    EXPECT_GE(Heap_GetBlockSize(state->plttWork), LnkPlttVramManager_GetWorkSize(1024));
    EXPECT_LT(Heap_GetBlockSize(state->plttWork), LnkPlttVramManager_GetWorkSize(1025));

    // The engine's own swap, sort mode 0 and depth mode 1.
    std::vector<test::PostedCommand> swaps = recorder.OfType(GEOMETRY_SWAP_BUFFERS);
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].words[0], 2u);

    EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_ON, 0u);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[0] & 3, 0);
    u16 off = DISP3DCNT_SHADING | DISP3DCNT_ALPHA_TEST | DISP3DCNT_ALPHA_BLEND | DISP3DCNT_ANTI_ALIAS
        | DISP3DCNT_EDGE_MARKING | DISP3DCNT_FOG_ON;
    EXPECT_EQ(DisplayRegisters.disp3dcnt & off, 0);
    EXPECT_EQ(GeometryRegisters.clear_color, 63u << 24);
    EXPECT_EQ(GeometryRegisters.clear_depth, 0x7FFF);
    // One byte per edge: left 0, top 0, right 255 and bottom 191, which is the whole screen.
    EXPECT_EQ(GeometryViewportImage, 0u | 0u << 8 | 255u << 16 | 191u << 24);

    // Read before the state is freed, because its fields cannot be used afterwards. The value is
    // only printed if the check fails.
    void *texWork = state->texWork;
    Render3D_Free(state);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << texWork;
}

// The shared state differs from the default set-up in its priority of 1 and in having blending and
// anti-aliasing on. Freeing it also has to clear the shared pointer, so that Render3D_GetShared
// does not return a freed state.
TEST_F(Render3DStateTest, TheSharedStateBlendsAndSmoothsAtPriorityOne)
{
    ASSERT_NE(Render3D_InitShared(kHeap), nullptr);
    EXPECT_EQ(Render3D_GetShared()->heapId, kHeap);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[0] & 3, 1);
    EXPECT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_ALPHA_BLEND, 0);
    EXPECT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_ANTI_ALIAS, 0);
    EXPECT_EQ(DisplayRegisters.disp3dcnt & (DISP3DCNT_SHADING | DISP3DCNT_EDGE_MARKING | DISP3DCNT_FOG_ON), 0);
    FreeBlocks palette;
    LnkPlttVramManager_ForEachFreeBlock(Collect, &palette);
    ASSERT_EQ(palette.blocks.size(), 1u);
    EXPECT_EQ(palette.blocks[0].second, 0x8000u);
    Render3D_FreeShared();
    EXPECT_EQ(Render3D_GetShared(), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

// The set-up callback takes no arguments, so the count has to live outside the test, which sets it
// to 0 first.
int sSetUps;
void CountSetUp()
{
    ++sSetUps;
}

TEST_F(Render3DStateTest, FrameManagersNeedNoWorkAndTheOwnSetUpReplacesTheDefault)
{
    sSetUps = 0;
    // A 1 in the first and third choices selects the frame managers. They need no work memory, so
    // both work pointers stay null.
    Render3DState *state = Render3D_New(kHeap, 1, 1, 1, 1, CountSetUp);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(sSetUps, 1);
    EXPECT_EQ(state->texWork, nullptr);
    EXPECT_EQ(state->plttWork, nullptr);
    // The engine reset smooths edges; the default set-up would not.
    EXPECT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_ANTI_ALIAS, 0) << "the default set-up did not run";
    // The only slot holds 0x20000 bytes and the first request takes all of it. The second gets 0,
    // which means no key.
    EXPECT_NE(Gfd_AllocTexVram(0x20000, 0, 0), 0u);
    EXPECT_EQ(Gfd_AllocTexVram(0x20000, 0, 0), 0u) << "one slot";
    Render3D_Free(state);
}

TEST_F(Render3DStateTest, AHeapWithoutRoomMakesNoStateAndLeavesTheHooks)
{
    // A heap of 512 bytes cannot hold the managers' work areas. Creation has to fail before it
    // changes the hooks or posts a command, and it must return whatever it had already allocated.
    ASSERT_EQ(Heap_Create(kHeap, 40, 512), 1);
    test::GeometryRecorder recorder;
    EXPECT_EQ(Render3D_New(40, 0, 2, 0, 4, nullptr), nullptr);
    EXPECT_EQ(Gfd_AllocTexVram, &Gfd_DefaultAllocTexVram);
    EXPECT_EQ(Gfd_AllocPlttVram, &Gfd_DefaultAllocPlttVram);
    EXPECT_TRUE(recorder.Commands().empty());
    EXPECT_EQ(Heap_GetBlockCount(40), 0u);
    EXPECT_EQ(Render3D_InitShared(40), nullptr);
    // Freeing the shared state is allowed even when creating it failed.
    Render3D_FreeShared();
    Heap_Destroy(40);
}

// The screens' own choices, and what every set-up writes alike, over
// registers a former screen left: priority 3, every 3D switch on, a red
// clear and a small viewport.
TEST_F(Render3DStateTest, TheSetUpWritesTheChosenValuesAndTheSharedRest)
{
    struct Case {
        Render3DSetup setup;
        bool bg0Shown;
        u16 priority;
        u16 on;
    };
    constexpr u16 kSmooth = DISP3DCNT_ALPHA_BLEND | DISP3DCNT_ANTI_ALIAS;
    // Fields left out take the defaults of Render3DSetup. Without a priority BG0 keeps the 3
    // already in its register, and without smooth = 0 blending and anti-aliasing are on. With
    // fogOff = 0 the fog bit set beforehand survives.
    const Case cases[] = {
        { { .bg0Priority = 1 }, true, 1, kSmooth },
        { { .bg0Priority = 2, .shading = 1 }, true, 2, DISP3DCNT_SHADING | kSmooth },
        { { .bg0Priority = 0, .smooth = 0 }, true, 0, 0 },
        { { .shading = 1 }, true, 3, DISP3DCNT_SHADING | kSmooth },
        { { .showBg0 = 0 }, false, 3, kSmooth },
        // The minigames' screens: their own clear colour, the fog left as it is.
        { { .bg0Priority = 2, .showBg0 = 0, .fogOff = 0, .clearColour = 0x43FF }, false, 2,
            kSmooth | DISP3DCNT_FOG_ON },
    };
    const u16 switches = DISP3DCNT_SHADING | DISP3DCNT_ALPHA_TEST | DISP3DCNT_ALPHA_BLEND | DISP3DCNT_ANTI_ALIAS
        | DISP3DCNT_EDGE_MARKING | DISP3DCNT_FOG_ON;
    for (const Case &c : cases) {
        // Widened to u32 so that a byte-sized field prints as a number and not as a character.
        SCOPED_TRACE(testing::Message() << "priority " << u32 { c.setup.bg0Priority } << ", shading "
                                        << u32 { c.setup.shading } << ", smooth " << u32 { c.setup.smooth }
                                        << ", show " << u32 { c.setup.showBg0 } << ", fog off "
                                        << u32 { c.setup.fogOff } << ", clear " << c.setup.clearColour);
        Display_ResetMainLayers();
        DisplayRegisters.main.dispcnt = 0;
        // The low two bits hold the priority, here 3. Bit 8 lies outside them and has to survive,
        // so priority 1 must give 0x0101.
        DisplayRegisters.main.bgcnt[0] = 0x0103;
        DisplayRegisters.disp3dcnt = switches;
        GeometryRegisters.clear_color = 0x1F;
        Render3D_SetViewport(8, 8, 16, 16);

        Render3D_ApplySetup(c.setup);
        EXPECT_EQ((DisplayRegisters.main.dispcnt & DISPCNT_BG0_ON) != 0, c.bg0Shown);
        EXPECT_EQ(DisplayRegisters.main.bgcnt[0], 0x0100 | c.priority);
        EXPECT_EQ(DisplayRegisters.disp3dcnt & switches, c.on);
        // The shift binds tighter than the or, so a clear colour of 0x43FF gives 0x3F0043FF.
        EXPECT_EQ(GeometryRegisters.clear_color, c.setup.clearColour | 63u << 24);
        EXPECT_EQ(GeometryRegisters.clear_depth, 0x7FFF);
        EXPECT_EQ(GeometryViewportImage, 0u | 0u << 8 | 255u << 16 | 191u << 24);
    }
}

TEST(Render3DSwapRequest, TheSecondRequestOfAFrameIsTheOneSwapIssued)
{
    test::ResetGeometry();
    test::GeometryRecorder recorder;
    // The request outlives a test, so one left by earlier code is dropped first.
    Render3D_ClearSwapRequest();
    Render3D_RequestSwapBuffers(1, 0);
    Render3D_RequestSwapBuffers(0, 1);
    Render3D_ProcessSwapRequest();
    // The first call used up the request, so this one must post nothing. The single swap carries
    // the later request, sort mode 0 and depth mode 1, which makes the word 2.
    Render3D_ProcessSwapRequest();
    std::vector<test::PostedCommand> swaps = recorder.OfType(GEOMETRY_SWAP_BUFFERS);
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].words[0], 0u | 1u << 1);
}

TEST(TexAnimTable, FramesPickTheLastEntryStartedAtOrBeforeThem)
{
    std::vector<u8> bytes = test::TexAnimTableBytes({ 0, 10, 20 }, { 5, 6, 7 }, { 1, 2, 3 });
    ASSERT_EQ(TexAnimTable_Check(bytes.data(), static_cast<u32>(bytes.size())), 1);
    TexAnimTable table;
    TexAnimTable_Init(bytes.data(), &table);
    EXPECT_EQ(table.count, 3u);
    const struct {
        u16 frame;
        // The low byte comes from the second list and the high byte from the third, so the first
        // entry is 5 | 1 << 8 = 0x0105. Frame 9 still uses it, 10 starts the next, and frames past
        // the last start stay on the last entry.
        u16 entry;
    } cases[] = { { 0, 0x0105 }, { 9, 0x0105 }, { 10, 0x0206 }, { 19, 0x0206 }, { 20, 0x0307 }, { 65535, 0x0307 } };
    for (const auto &c : cases) {
        EXPECT_EQ(TexAnimTable_GetEntry(&table, c.frame), c.entry) << c.frame;
    }
    std::vector<u8> late = test::TexAnimTableBytes({ 5, 8 }, { 1, 2 }, { 0, 0 });
    TexAnimTable_Init(late.data(), &table);
    EXPECT_EQ(TexAnimTable_GetEntry(&table, 2), 1) << "frames before the first start use entry 0";
}

TEST(TexAnimTable, TheCheckRefusesEmptyAndShortData)
{
    std::vector<u8> bytes = test::TexAnimTableBytes({ 0, 10 }, { 1, 2 }, { 3, 4 });
    // One byte short is enough to be refused, as the last list would then run past the end.
    EXPECT_EQ(TexAnimTable_Check(bytes.data(), static_cast<u32>(bytes.size()) - 1), 0);
    EXPECT_EQ(TexAnimTable_Check(bytes.data(), 3), 0);
    EXPECT_EQ(TexAnimTable_Check(nullptr, 100), 0);
    std::vector<u8> empty = test::TexAnimTableBytes({}, {}, {});
    // Complete but without entries, so it is the count of 0 that gets it refused.
    EXPECT_EQ(TexAnimTable_Check(empty.data(), static_cast<u32>(empty.size())), 0);
    TexAnimTable table;
    TexAnimTable_Init(empty.data(), &table);
    // Even when the check is skipped, a lookup in an empty table gives 0 and reads no entry.
    EXPECT_EQ(TexAnimTable_GetEntry(&table, 7), 0);
}

} // namespace
