/*
 * Drives the background layer code against register, VRAM and palette images held in ordinary
 * memory, then compares those images, the layer records and the tilemap buffers with hand-worked
 * values. The fixture starts each test from reset hardware and heaps with a new configuration, and
 * a test sets up the layers it needs from templates before acting on them. Immediate calls show in
 * the registers or VRAM at once, while scheduled ones stay in the record and its masks until
 * Bg_RunScheduledUpdates. Heap block counts, guard blocks and exactly sized streams check that
 * memory is neither leaked nor overrun.
 */
#include "game/graphics/bg/bg_config.h"

#include "fx/fx_types.h"
#include "game/graphics/display.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

#include "support/assert_counter.h"
#include "support/bg_fixture.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/lz77_encoder.h"
#include "support/mixed_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The configuration, the tilemap buffers and the guard blocks share this heap, so block counts and
// the guards' places depend on the order in which a test allocates.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Indexes the map by 16-bit entry, not by byte, so entry 7 is byte 14 in VRAM. It suits text
// layers that have a buffer: affine entries are one byte, and a layer set up with buffer size 0
// gives a null pointer.
u16 *Buffer16(BgConfig *config, u32 layer)
{
    return static_cast<u16 *>(Bg_GetTilemapBuffer(config, layer));
}

// A stream copied into a block of exactly its own size, so that a read past
// its end is caught.
std::unique_ptr<u8[]> ExactCopy(const std::vector<u8> &bytes)
{
    // A vector can own more memory than its size, and a read past its last byte could land in that
    // slack unnoticed. This array has none.
    auto copy = std::make_unique<u8[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// Google Test builds a new fixture object for each test, so the list of guards starts empty every
// time.
class BgConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The heaps live in the main-memory image that the hardware reset clears.
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        // The second and third values are the BG modes of the main and sub engines, and the last
        // hands BG0 to 3D. Both engines start in mode 0 with BG0 as a plain layer; tests still set
        // up affine layers here, since they look at registers and memory rather than at a picture.
        const BgGraphicsModes modes { 1, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        config = Bg_NewConfig(kHeap);
        // A fatal failure in SetUp keeps the test body from running, so tests use config without
        // checking it.
        ASSERT_NE(config, nullptr);
    }

    void TearDown() override
    {
        // The buffers are reached through the configuration, so they have to go before it does.
        // The loop also visits layers that were never set up or have no buffer.
        for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
            Bg_FreeTilemapBuffer(config, layer);
        }
        Heap_Free(config);
    }

    // A block from the heap right behind the last one, to see writes that
    // run past a buffer.
    u8 *Sentinel()
    {
        // Call this directly after the Bg_InitLayer whose buffer it is to guard; any allocation in
        // between would take the place behind the buffer. The block is not freed in TearDown, as
        // the next SetUp resets the heaps.
        auto *block = static_cast<u8 *>(Heap_AllocFromHead(kHeap, 64));
        std::memset(block, 0xAB, 64);
        sentinels.push_back(block);
        return block;
    }

    // Gives true when there are no guards at all, so a test must call Sentinel first for the
    // result to mean anything. An overrun shows if it changes a byte within the 64 of a block.
    bool SentinelsIntact() const
    {
        for (const u8 *block : sentinels) {
            for (u32 i = 0; i < 64; i++) {
                if (block[i] != 0xAB) {
                    return false;
                }
            }
        }
        return true;
    }

    BgConfig *config = nullptr;
    std::vector<u8 *> sentinels;
};

TEST_F(BgConfigTest, InitLayerWritesTheControlRegisterForEveryScreenSizeAndType)
{
    struct Case {
        u32 layer;
        u32 type;
        u8 screenSize;
        u16 sizeBits;
    };
    // For text layers the register's size value 1 is the wide map and 2 the tall one, so code 2
    // (32 x 64) gives 2 while code 3 (64 x 32) gives 1. Affine maps are square, so those two codes
    // fall back to 0, and codes 0, 1, 4 and 5 count up from 0 to 3.
    const Case cases[] = {
        { 0, BG_TYPE_TEXT, 0, 0 }, { 0, BG_TYPE_TEXT, 1, 0 }, { 0, BG_TYPE_TEXT, 2, 2 },
        { 0, BG_TYPE_TEXT, 3, 1 }, { 0, BG_TYPE_TEXT, 4, 3 }, { 0, BG_TYPE_TEXT, 5, 0 },
        { 2, BG_TYPE_AFFINE, 0, 0 }, { 2, BG_TYPE_AFFINE, 1, 1 }, { 2, BG_TYPE_AFFINE, 2, 0 },
        { 2, BG_TYPE_AFFINE, 3, 0 }, { 2, BG_TYPE_AFFINE, 4, 2 }, { 7, BG_TYPE_EXTENDED_AFFINE, 5, 3 },
    };
    for (const Case &c : cases) {
        // After the screen size the helper takes the buffer size in bytes, the screen base, the
        // character base and the colour mode.
        BgTemplate t = test::BgTextTemplate(c.screenSize, 0, 0, 0);
        Bg_InitLayer(config, c.layer, &t, c.type);
        // Layers 0 to 3 belong to the main engine and 4 to 7 to the sub engine, with the low two
        // bits as the BG number: layer 7 is bgcnt[3] of the sub engine.
        u16 control = (c.layer < 4 ? DisplayRegisters.main : DisplayRegisters.sub).bgcnt[c.layer & 3];
        EXPECT_EQ(control >> 14, c.sizeBits) << "layer " << c.layer << " code " << int { c.screenSize };
    }
}

TEST_F(BgConfigTest, InitLayerSetsEveryFieldOfTheRegisterAndTheRecord)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_64x64, 0x2000, 29, 5, 1);
    t.x = 300;
    t.y = -4;
    t.extPaletteSlot = 1;
    t.priority = 2;
    t.areaOver = 1;
    // Mosaic is a single flag in the register. Shifted in unmasked, 7 would also set bit 7, the
    // colour mode, and bit 8, the lowest bit of the screen base.
    t.mosaic = 7;
    Bg_InitLayer(config, 1, &t, BG_TYPE_TEXT);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[1], 3 << 14 | 1 << 13 | 29 << 8 | 1 << 7 | 1 << 6 | 5 << 2 | 2);
    // Both scroll values are cut to nine bits and share one word, vertical in the upper half: -4
    // becomes 508 and 300 stays as it is.
    EXPECT_EQ(DisplayRegisters.main.bgofs[1].ofs, (static_cast<u32>(-4) & 0x1FF) << 16 | (300 & 0x1FF));
    // The enable bits of the four layers are adjacent, so BG0's bit moved up by one is BG1's.
    EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_ON << 1, 0u) << "the layer is shown";
    const BgLayer &bg = config->layers[1];
    EXPECT_EQ(bg.tileSize, 64);
    EXPECT_EQ(bg.bufferSize, 0x2000u);
    // 4096 is 1.0 with 12 fraction bits. The template sets no scale, so setting up the layer has
    // to supply it.
    EXPECT_EQ(bg.xScale, 4096);
    EXPECT_TRUE(test::AllZero(static_cast<const u8 *>(bg.tilemapBuffer), 0x2000));

    // Affine BG2: no colour bit, area-over in bit 13; text BG3: bit 13 is 0.
    BgTemplate a = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0, 3, 1, 1);
    a.areaOver = 1;
    // Slot and area-over are both 1, so the bit 13 expected for layer 6 and the 0 expected for
    // layer 7 show that the choice depends on the layer and its type, not on the template.
    a.extPaletteSlot = 1;
    Bg_InitLayer(config, 6, &a, BG_TYPE_AFFINE);
    EXPECT_EQ(DisplayRegisters.sub.bgcnt[2], 1 << 14 | 1 << 13 | 3 << 8 | 1 << 2);
    EXPECT_EQ(config->layers[6].tileSize, 64);
    Bg_InitLayer(config, 7, &a, BG_TYPE_TEXT);
    EXPECT_EQ(DisplayRegisters.sub.bgcnt[3], 3 << 8 | 1 << 7 | 1 << 2);
    EXPECT_EQ(config->layers[7].tileSize, 64) << "256 colours";
    BgTemplate small = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0);
    Bg_InitLayer(config, 5, &small, BG_TYPE_TEXT);
    EXPECT_EQ(config->layers[5].tileSize, 32);
    // A buffer size of 0 means the layer gets no buffer, which the getter reports as null.
    EXPECT_EQ(Bg_GetTilemapBuffer(config, 5), nullptr);
}

TEST_F(BgConfigTest, SettingUpALayerAgainReplacesItsBuffer)
{
    // Taken after SetUp, so the configuration is already counted. If the second setup did not
    // release the first buffer, the count would end at before + 2.
    u32 before = Heap_GetBlockCount(kHeap);
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), before + 1);
}

TEST_F(BgConfigTest, TilemapIndexFollowsEachScreenSizeLayout)
{
    struct Case {
        u8 screenSize;
        u32 x;
        u32 y;
        u32 index;
    };
    // Text maps larger than 32 x 32 are stored as blocks of 1024 entries. In the 64 x 64 map (40,
    // 40) lies in block 3 at (8, 8), which gives 3 * 1024 + 8 * 32 + 8 = 3336. Code 0 uses rows of
    // 16: 2 * 16 + 3 = 35.
    const Case cases[] = {
        { 0, 3, 2, 35 },
        { 1, 5, 7, 229 },
        { 2, 5, 40, 1285 },
        { 3, 40, 5, 1024 + 160 + 8 },
        { 3, 31, 31, 1023 },
        { 4, 40, 5, 1024 + 160 + 8 },
        { 4, 5, 40, 2048 + 256 + 5 },
        { 4, 40, 40, 3072 + 256 + 8 },
        { 5, 3, 2, 259 },  // 128 x 128 layers are plain rows
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Bg_GetTilemapIndex(c.x, c.y, c.screenSize), c.index) << int { c.screenSize };
    }

    // Affine and extended-affine maps are plain rows of the layer's width.
    BgLayer affine {};
    // The same record and position are looked up under two types, so the type alone decides
    // between 40 * 64 + 40 = 2600 and the blocked index 3336.
    affine.type = BG_TYPE_AFFINE;
    affine.screenSize = BG_SCREEN_SIZE_64x64;
    EXPECT_EQ(Bg_GetLayerTilemapIndex(&affine, 40, 40), 40u * 64 + 40);
    affine.type = BG_TYPE_TEXT;
    EXPECT_EQ(Bg_GetLayerTilemapIndex(&affine, 40, 40), 3072u + 256 + 8);
}

TEST_F(BgConfigTest, ScheduledChangesWaitForTheRunAndCostOneWriteEach)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    Bg_ScheduleSetOffset(config, 0, BG_OP_SET_X, 10);
    Bg_ScheduleSetOffset(config, 0, BG_OP_ADD_X, 5);
    Bg_ScheduleSetOffset(config, 0, BG_OP_SUB_Y, 3);
    // Writing to the buffer directly schedules nothing; the copy has to be asked for as well.
    Buffer16(config, 0)[7] = 0x1234;
    Bg_ScheduleTilemapCopy(config, 0);

    EXPECT_EQ(DisplayRegisters.main.bgofs[0].ofs, 0u) << "nothing before the run";
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 14), 0);
    // Each mask holds one bit per layer, so layer 0 shows as 1 however many changes were made to
    // it.
    EXPECT_EQ(config->scheduledOffsetMask, 1);
    EXPECT_EQ(config->scheduledCopyMask, 1);

    Bg_RunScheduledUpdates(config);
    // The operations add up in the record before the run: 10 + 5 = 15 across, and 0 - 3 down,
    // which is 509 in nine bits.
    EXPECT_EQ(DisplayRegisters.main.bgofs[0].ofs, (static_cast<u32>(-3) & 0x1FF) << 16 | 15);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 14), 0x1234);
    EXPECT_EQ(config->scheduledOffsetMask, 0);
    EXPECT_EQ(config->scheduledCopyMask, 0);

    // Nothing is pending any more: a later change of the buffer stays in RAM.
    Buffer16(config, 0)[7] = 0x4321;
    Bg_RunScheduledUpdates(config);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 14), 0x1234);
}

TEST_F(BgConfigTest, OpsOutsideTheirRangeChangeNothingButStillSchedule)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0);
    Bg_InitLayer(config, 2, &t, BG_TYPE_AFFINE);
    // The operation codes form one list shared by the offset, scale, rotation and centre setters.
    // Each call here passes a code that belongs to a different setter, and the value 99 must not
    // reach any field.
    Bg_ScheduleSetScale(config, 2, BG_OP_SET_X_CENTRE, 99);
    Bg_ScheduleSetAffineCentre(config, 2, BG_OP_SET_X_SCALE, 99);
    Bg_ScheduleSetRotation(config, 2, BG_OP_SET_Y, 99);
    EXPECT_EQ(config->layers[2].xScale, 4096);
    EXPECT_EQ(config->layers[2].xCentre, 0);
    EXPECT_EQ(config->layers[2].rotation, 0);
    // Scale, centre and rotation share the offset mask, because an affine layer's registers are
    // worked out from all of them together.
    EXPECT_EQ(config->scheduledOffsetMask, 1 << 2);

    Bg_ScheduleSetRotation(config, 2, BG_OP_SUB_ROTATION, 10);
    // Rotation is unsigned and 16 bits wide, so 0 - 10 becomes 65536 - 10.
    EXPECT_EQ(Bg_GetRotation(config, 2), 65526) << "16-bit wrap";
    Bg_ScheduleSetScale(config, 2, BG_OP_SUB_Y_SCALE, 96);
    Bg_ScheduleSetAffineCentre(config, 2, BG_OP_ADD_Y_CENTRE, 12);
    EXPECT_EQ(config->layers[2].yScale, 4000);
    EXPECT_EQ(config->layers[2].yCentre, 12);
}

TEST_F(BgConfigTest, ImmediateOffsetOnAnAffineLayerIsUnrotatedUntilTheNextScheduledUpdate)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0);
    Bg_InitLayer(config, 3, &t, BG_TYPE_AFFINE);
    Bg_ScheduleSetRotation(config, 3, BG_OP_SET_ROTATION, 45);
    Bg_ScheduleSetAffineCentre(config, 3, BG_OP_SET_X_CENTRE, 128);
    // The rotation must be in the registers first; otherwise the unrotated matrix checked below
    // could simply be left over from the setup.
    Bg_RunScheduledUpdates(config);

    Bg_SetOffset(config, 3, BG_OP_SET_X, 16);
    // A reference, so the checks after the second run read the new register values through the
    // same name.
    const BgAffineRegisters &block = DisplayRegisters.main.bg3;
    // Matrix registers have 8 fraction bits, so 256 is 1.0. With this identity matrix the centre
    // of 128 leaves no trace in the start position.
    EXPECT_EQ(block.pa, 256);
    EXPECT_EQ(block.pb, 0);
    EXPECT_EQ(block.pc, 0);
    EXPECT_EQ(block.pd, 256);
    EXPECT_EQ(block.x, 16 << 8);

    Bg_ScheduleSetOffset(config, 3, BG_OP_ADD_Y, 8);
    Bg_RunScheduledUpdates(config);
    FixedMtx22 matrix;
    Math_RotScaleMatrix2D(&matrix, 45, 4096, 4096, MATH_ANGLE_DEGREES);
    BgAffineRegisters expected {};
    // The x of 16 comes from the immediate call, which also stored it in the record, and the y of
    // 8 from the scheduled one.
    GX_MakeBgAffineParams(&expected, &matrix, 128, 0, 16, 8);
    EXPECT_EQ(block.pa, expected.pa);
    EXPECT_EQ(block.pb, expected.pb);
    // Guards the comparison itself: had the angle been lost on both sides, two identity matrices
    // would match as well.
    EXPECT_NE(block.pb, 0);
    EXPECT_EQ(block.x, expected.x);
    EXPECT_EQ(block.y, expected.y);

    // Text layers 0, 1, 4, 5 scroll, whatever type they were given.
    Bg_InitLayer(config, 1, &t, BG_TYPE_AFFINE);
    Bg_SetOffset(config, 1, BG_OP_SET_Y, 2);
    EXPECT_EQ(DisplayRegisters.main.bgofs[1].ofs, 2u << 16);
}

TEST_F(BgConfigTest, AffineParamsAreForAffineCapableLayersOnly)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0);
    Bg_InitLayer(config, 2, &t, BG_TYPE_AFFINE);
    Bg_SetOffset(config, 2, BG_OP_SET_X, 4);
    FixedMtx22 half { { { 2048, 0 }, { 0, 2048 } } };
    Bg_SetAffineParams(config, 2, &half, 0, 0);
    // 2048 is 0.5 with 12 fraction bits and becomes 128 with 8. The offset of 4 is halved by the
    // matrix too, which gives the start position of 2.
    EXPECT_EQ(DisplayRegisters.main.bg2.pa, 128);
    EXPECT_EQ(DisplayRegisters.main.bg2.x, 2 << 8);
    // Whole engines are copied by value, so a write for layer 1 or 5 would show in whatever
    // register it landed.
    const EngineRegisters main = DisplayRegisters.main;
    const EngineRegisters sub = DisplayRegisters.sub;
    Bg_SetAffineParams(config, 1, &half, 0, 0);
    Bg_SetAffineParams(config, 5, &half, 0, 0);
    EXPECT_EQ(std::memcmp(&main, &DisplayRegisters.main, sizeof main), 0);
    EXPECT_EQ(std::memcmp(&sub, &DisplayRegisters.sub, sizeof sub), 0);
}

TEST_F(BgConfigTest, LayerControlChangesOneFieldAndKeepsTheRest)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_64x32, 0, 20, 3, 0);
    t.priority = 3;
    t.mosaic = 1;
    t.extPaletteSlot = 1;
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    u16 control = DisplayRegisters.main.bgcnt[0];
    // The screen base field is five bits wide, so 33 is stored as 1.
    Bg_SetLayerControl(config, 0, BG_CONTROL_SCREEN_BASE, 33);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[0], (control & ~BGCNT_SCREEN_BASE_MASK) | 1 << 8);
    // The character base keeps four bits, so 17 becomes 1. Its fifth bit would otherwise fall on
    // the mosaic flag.
    Bg_SetLayerControl(config, 0, BG_CONTROL_CHAR_BASE, 17);
    EXPECT_EQ((DisplayRegisters.main.bgcnt[0] & BGCNT_CHAR_BASE_MASK) >> 2, 1);
    EXPECT_EQ(Bg_GetPriority(config, 0), 3u);

    // The colour mode changes the register and how tiles are counted, but
    // not the tile size that windows use.
    Bg_SetLayerControl(config, 0, BG_CONTROL_COLOR_MODE, 1);
    EXPECT_NE(DisplayRegisters.main.bgcnt[0] & BGCNT_COLOR_256, 0);
    EXPECT_EQ(config->layers[0].tileSize, 32);
    std::vector<u8> tile = test::CountingBytes(64);
    // Tile 2 now starts at 2 * 64 = 128 bytes, although the record's tileSize still says 32.
    // Loading has to follow the colour mode and not that field.
    Bg_LoadTiles(config, 0, tile.data(), 64, 2);
    EXPECT_EQ(std::memcmp(test::BgCharArea(0) + 128, tile.data(), 64), 0);

    // Affine layers never get the colour bit.
    Bg_InitLayer(config, 2, &t, BG_TYPE_AFFINE);
    Bg_SetLayerControl(config, 2, BG_CONTROL_COLOR_MODE, 1);
    EXPECT_EQ(DisplayRegisters.main.bgcnt[2] & BGCNT_COLOR_256, 0);
    // The record remembers the requested mode even though the register does not show it.
    EXPECT_EQ(config->layers[2].colorMode, 1);
}

TEST_F(BgConfigTest, CompressedTilemapGoesThroughTheBufferAndIgnoresTheOffset)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
    // The offset counts 16-bit entries, so 0x10 puts the map 0x20 bytes into the screen area.
    t.bufferOffset = 0x10;
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    std::vector<u8> map = test::MixedBytes(0x800, 7);
    std::vector<u8> packed = test::EncodeLz77(map, false);
    auto stream = ExactCopy(packed);

    // A size of 0 marks the source as a compressed stream. The 0x300 must have no effect here,
    // because the map is copied from the buffer at the buffer's own offset.
    Bg_LoadTilemapToVram(config, 0, stream.get(), 0, 0x300);
    EXPECT_EQ(std::memcmp(Bg_GetTilemapBuffer(config, 0), map.data(), map.size()), 0);
    EXPECT_EQ(std::memcmp(test::BgScreenArea(0) + 0x20, map.data(), map.size()), 0) << "at the buffer's offset";
    EXPECT_TRUE(test::AllZero(test::BgScreenArea(0), 0x20));
}

TEST_F(BgConfigTest, CompressedTilemapWithoutBufferUsesATemporaryBlock)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0);
    Bg_InitLayer(config, 4, &t, BG_TYPE_TEXT);
    std::vector<u8> map = test::MixedBytes(0x600, 8);
    auto stream = ExactCopy(test::EncodeLz77(map, true));
    u32 blocks = Heap_GetBlockCount(kHeap);
    // With no buffer the offset argument does count: 0x40 entries are 0x80 bytes. The equal block
    // count below shows that the block used for unpacking was freed again.
    Bg_LoadTilemapToVram(config, 4, stream.get(), 0, 0x40);
    EXPECT_EQ(std::memcmp(test::BgScreenArea(4) + 0x80, map.data(), map.size()), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);

    std::vector<u8> plain = test::CountingBytes(32);
    // A size other than 0 takes the source as plain data, and entry 1 starts at byte 2.
    Bg_LoadTilemapToVram(config, 4, plain.data(), 32, 1);
    EXPECT_EQ(std::memcmp(test::BgScreenArea(4) + 2, plain.data(), 32), 0);
}

TEST_F(BgConfigTest, CompressedTilesLoadAtTheTileOfTheColourMode)
{
    std::vector<u8> tiles = test::MixedBytes(640, 3);
    auto stream = ExactCopy(test::EncodeLz77(tiles, false));
    BgTemplate four = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0, 31, 0, 0);
    Bg_InitLayer(config, 0, &four, BG_TYPE_TEXT);
    Bg_LoadTiles(config, 0, stream.get(), 0, 3);
    EXPECT_EQ(std::memcmp(test::BgCharArea(0) + 3 * 32, tiles.data(), tiles.size()), 0);

    BgTemplate eight = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0, 30, 2, 1);
    Bg_InitLayer(config, 1, &eight, BG_TYPE_TEXT);
    // The same stream and tile number land at byte 192 here and at byte 96 on layer 0, as a tile
    // is 64 bytes with 256 colours and 32 with 16.
    Bg_LoadTiles(config, 1, stream.get(), 0, 3);
    EXPECT_EQ(std::memcmp(test::BgCharArea(1) + 3 * 64, tiles.data(), tiles.size()), 0);
}

TEST_F(BgConfigTest, AStreamLargerThanTheBufferLoadsNothing)
{
    // Must exist before the load that asserts, so that the assertion is counted.
    test::AssertCounter asserts;
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x100);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    u8 *sentinel = Sentinel();
    auto stream = ExactCopy(test::EncodeLz77(test::MixedBytes(0x400, 1), false));
    Bg_LoadTilemapBuffer(config, 0, stream.get(), 0);
    // A stream that unpacks to 0x400 bytes is refused whole, not cut to the 0x100 that would fit.
    EXPECT_TRUE(test::AllZero(static_cast<const u8 *>(Bg_GetTilemapBuffer(config, 0)), 0x100));
    EXPECT_EQ(sentinel[0], 0xAB);
    EXPECT_EQ(asserts.count(), 1);

    std::vector<u8> big(0x200, 0x11);
    Bg_LoadTilemapBuffer(config, 0, big.data(), 0x200);
    EXPECT_TRUE(SentinelsIntact()) << "a plain copy stops at the buffer's end";
    // The plain copy is cut instead: 0x100 bytes are 128 entries, so entry 127 is the last one and
    // must still be filled.
    EXPECT_EQ(Buffer16(config, 0)[127], 0x1111);
}

TEST_F(BgConfigTest, ClearAndFillCopyNowOrWhenScheduled)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    Bg_FillTilemap(config, 0, 0x2005);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0x7FE), 0x2005);
    // The result tells whether there was a buffer to clear: 1 here, 0 for layer 1 below, which has
    // none.
    EXPECT_EQ(Bg_ClearTilemap(config, 0), 1);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0x7FE), 0);
    Bg_FillTilemapScheduled(config, 0, 0x0003);
    // The fill has already changed the buffer, but VRAM keeps the cleared map until the run.
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0), 0);
    Bg_RunScheduledUpdates(config);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0), 3);

    BgTemplate none = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0, 28);
    Bg_InitLayer(config, 1, &none, BG_TYPE_TEXT);
    EXPECT_EQ(Bg_ClearTilemap(config, 1), 0);
}

TEST_F(BgConfigTest, RectangleCopyClipsToTheLayerAndTheSource)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_64x32, 0x1000);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    std::vector<u16> source(10 * 4);
    for (u32 i = 0; i < source.size(); i++) {
        // Starting at 0x100 keeps every source value away from 0, which the count of written
        // entries relies on.
        source[i] = static_cast<u16>(0x100 + i);
    }
    // At (60, 30), 8 x 4 from source (2, 1) of a 10 x 4 source: 4 columns
    // fit the layer, 2 rows the layer, 3 rows the source.
    Bg_CopyTilemapRect(config, 0, 60, 30, 8, 4, source.data(), 2, 1, 10, 4);
    u16 *map = Buffer16(config, 0);
    u32 written = 0;
    for (u32 i = 0; i < 2048; i++) {
        written += map[i] != 0;
    }
    EXPECT_EQ(written, 8u);
    // Clipping at the right and bottom must not move the start: the first entry is still source
    // row 1, column 2, and the last one that fits is row 2, column 5.
    EXPECT_EQ(map[Bg_GetTilemapIndex(60, 30, 3)], 0x100 + 1 * 10 + 2);
    EXPECT_EQ(map[Bg_GetTilemapIndex(63, 31, 3)], 0x100 + 2 * 10 + 5);

    Bg_WriteTilemapRect(config, 0, source.data(), 0, 0, 10, 4);
    EXPECT_EQ(map[Bg_GetTilemapIndex(9, 3, 3)], 0x100 + 39);
}

TEST_F(BgConfigTest, BlockedSourceGivesTheSameRectangleAsRowMajor)
{
    // Neither 40 nor 36 is a multiple of 32, so the source has partial blocks at its right and
    // bottom edges.
    constexpr u32 w = 40;
    constexpr u32 h = 36;
    std::vector<u16> rowMajor(w * h);
    std::vector<u16> blocked(w * h);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            // Columns stay below 64, so no two cells share a value, and the + 1 keeps the first
            // one from looking like an empty entry.
            u16 value = static_cast<u16>(y * 64 + x + 1);
            rowMajor[y * w + x] = value;
            blocked[Bg_GetBlockedSourceIndex(x, y, w, h)] = value;
        }
    }
    std::vector<bool> seen(w * h);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            u32 i = Bg_GetBlockedSourceIndex(x, y, w, h);
            // Has to be fatal, since the next lines use i to index seen. Being in range and never
            // repeated over all 1440 cells makes the mapping one to one.
            ASSERT_LT(i, w * h);
            EXPECT_FALSE(seen[i]) << "each entry has its own place";
            seen[i] = true;
        }
    }

    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_64x64, 0x2000);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    Bg_InitLayer(config, 1, &t, BG_TYPE_TEXT);
    Bg_CopyTilemapRect(config, 0, 20, 25, 40, 36, rowMajor.data(), 0, 0, w, h);
    Bg_CopyTilemapRectFromBlocks(config, 1, 20, 25, 40, 36, blocked.data(), 0, 0, w, h);
    EXPECT_EQ(std::memcmp(Bg_GetTilemapBuffer(config, 0), Bg_GetTilemapBuffer(config, 1), 0x2000), 0);
    // (55, 60) less the origin (20, 25) is source cell (35, 35), past the first block in both
    // directions, so it depends on the partial blocks.
    EXPECT_EQ(Buffer16(config, 1)[Bg_GetTilemapIndex(55, 60, 4)], 35 * 64 + 35 + 1);
}

TEST_F(BgConfigTest, FillRectangleByPaletteMode)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    u16 *map = Buffer16(config, 0);
    map[Bg_GetTilemapIndex(1, 1, 1)] = 0x5003;
    map[Bg_GetTilemapIndex(2, 1, 1)] = 0x7003;
    // Keeping the palette replaces the low 12 bits and leaves the top four: 0x5003 becomes 0x5040
    // and 0x7003 becomes 0x7040.
    Bg_FillTilemapRect(config, 0, 0x0040, 1, 1, 2, 1, BG_FILL_KEEP_PALETTE);
    EXPECT_EQ(map[33], 0x5040);
    EXPECT_EQ(map[34], 0x7040);
    Bg_FillTilemapRect(config, 0, 0xF041, 1, 1, 1, 1, BG_FILL_TILE_AS_IS);
    EXPECT_EQ(map[33], 0xF041);
    // Any other mode seen here is a palette number for the top four bits, so 9 turns 0x0042 into
    // 0x9042. Of the 5 x 5 cells, two lie inside the layer.
    Bg_FillTilemapRect(config, 0, 0x0042, 30, 31, 5, 5, 9);
    EXPECT_EQ(map[31 * 32 + 30], 0x9042);
    EXPECT_EQ(map[31 * 32 + 31], 0x9042);
    Bg_SetTilemapRectPalette(config, 0, 1, 1, 2, 1, 2);
    EXPECT_EQ(map[33], 0x2041);
    EXPECT_EQ(map[34], 0x2040);

    BgTemplate a = test::BgTextTemplate(BG_SCREEN_SIZE_16x16, 0x100, 20);
    Bg_InitLayer(config, 2, &a, BG_TYPE_AFFINE);
    // One cell of the 4 x 4 fits at (15, 15), and it is byte 15 * 16 + 15 = 255. Affine entries
    // have no palette bits, so the 3 is dropped.
    Bg_FillTilemapRect(config, 2, 0x1234, 15, 15, 4, 4, 3);
    const u8 *bytes = static_cast<const u8 *>(Bg_GetTilemapBuffer(config, 2));
    EXPECT_EQ(bytes[255], 0x34) << "affine entries are the tile's low byte";
    EXPECT_EQ(bytes[254], 0);
}

TEST_F(BgConfigTest, WritersStayInsideABufferSmallerThanTheScreen)
{
    // The 64 x 64 map would need 0x2000 bytes but gets 0x800, so three quarters of the cells have
    // no place in the buffer and must be skipped.
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_64x64, 0x800);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    Sentinel();
    std::vector<u16> source(64 * 64, 0x1111);
    Bg_FillTilemapRect(config, 0, 7, 0, 0, 64, 64, 1);
    Bg_SetTilemapRectPalette(config, 0, 0, 0, 64, 64, 3);
    Bg_CopyTilemapRect(config, 0, 0, 0, 64, 64, source.data(), 0, 0, 64, 64);
    BgTemplate a = test::BgTextTemplate(BG_SCREEN_SIZE_128x128, 0x100, 20);
    Bg_InitLayer(config, 2, &a, BG_TYPE_AFFINE);
    Sentinel();
    Bg_FillTilemapRect(config, 2, 7, 0, 0, 128, 128, 0);
    Bg_SetTilemapRectPalette(config, 2, 0, 0, 128, 128, 3);
    EXPECT_TRUE(SentinelsIntact());
    // The last entry that exists is still written, so the limit is not drawn too early.
    EXPECT_EQ(Buffer16(config, 0)[1023], 0x1111);
}

TEST_F(BgConfigTest, PixelColourIsReadThroughTheTileAndItsFlips)
{
    // 8-bit text layer: a value list ended by 0xFFFF.
    BgTemplate eight = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800, 31, 1, 1);
    Bg_InitLayer(config, 1, &eight, BG_TYPE_TEXT);
    u8 tile[64] = {};
    tile[0 * 8 + 1] = 7;
    tile[2 * 8 + 0] = 5;
    Bg_LoadTiles(config, 1, tile, 64, 4);
    // Bit 0x400 mirrors the tile across, so screen column 6 reads tile column 7 - 6 = 1, where the
    // 7 was put.
    Buffer16(config, 1)[Bg_GetTilemapIndex(2, 1, 1)] = 4 | 0x400;  // mirrored
    // 0x0107 has to match colour 7, so a list value counts by its low byte; 0xFFFF ends the list.
    const u16 set[] = { 3, 0x0107, 0xFFFF };
    EXPECT_TRUE(Bg_IsPixelColorInSet(config, 1, 16 + 6, 8 + 0, set));
    EXPECT_FALSE(Bg_IsPixelColorInSet(config, 1, 16 + 7, 8 + 2, set)) << "colour 5";
    EXPECT_FALSE(Bg_IsPixelColorInSet(config, 1, 16 + 1, 8 + 0, set));

    // 4-bit: a mask of the colour indices, both flips.
    BgTemplate four = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800, 30, 2, 0);
    Bg_InitLayer(config, 0, &four, BG_TYPE_TEXT);
    u8 tile4[32] = {};
    // Each byte holds two pixels with the left one in the low half, so byte 1 of a row covers
    // pixels 2 and 3, and 0x90 sets pixel 3.
    tile4[1 * 4 + 1] = 0x90;  // pixel (3, 1) = 9
    Bg_LoadTiles(config, 0, tile4, 32, 1);
    Buffer16(config, 0)[0] = 1 | 0xC00;
    // For 16 colours the set is one word with a bit per colour, so it needs no end mark.
    const u16 mask[] = { 1 << 9 };
    EXPECT_TRUE(Bg_IsPixelColorInSet(config, 0, 7 - 3, 7 - 1, mask));
    // With both flips (3, 1) reads tile pixel (4, 6), which is colour 0 and not in the mask.
    EXPECT_FALSE(Bg_IsPixelColorInSet(config, 0, 3, 1, mask));

    // 8-bit affine: the character read in place.
    BgTemplate affine = test::BgTextTemplate(BG_SCREEN_SIZE_16x16, 0x100, 29, 3, 1);
    Bg_InitLayer(config, 2, &affine, BG_TYPE_AFFINE);
    Bg_LoadTiles(config, 2, tile, 64, 2);
    // Affine maps are bytes in plain rows, so cell (1, 1) of the 16-wide map is byte 17.
    static_cast<u8 *>(Bg_GetTilemapBuffer(config, 2))[16 + 1] = 2;
    const u16 seven[] = { 7, 0xFFFF };
    EXPECT_TRUE(Bg_IsPixelColorInSet(config, 2, 8 + 1, 8, seven));

    BgTemplate none = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0, 28);
    Bg_InitLayer(config, 3, &none, BG_TYPE_TEXT);
    EXPECT_FALSE(Bg_IsPixelColorInSet(config, 3, 0, 0, mask));
}

TEST_F(BgConfigTest, FlipTileMirrorsRowsAndReversesThem)
{
    u8 base[64];
    for (u32 i = 0; i < 64; i++) {
        base[i] = static_cast<u8>(i);
    }
    for (u32 flags = 0; flags < 4; flags++) {
        u8 tile[64];
        // The flip works in place, so each combination needs an unflipped copy to start from.
        std::memcpy(tile, base, 64);
        Bg_FlipTile64(flags, tile);
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                // Bit 0 of the flags mirrors each row and bit 1 reverses the order of the rows;
                // with both set, the first byte comes from base[63].
                u32 sx = (flags & 1) != 0 ? 7 - x : x;
                u32 sy = (flags & 2) != 0 ? 7 - y : y;
                EXPECT_EQ(tile[y * 8 + x], base[sy * 8 + sx]) << flags;
            }
        }
    }
}

TEST_F(BgConfigTest, TilesPalettesAndBackdrop)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0, 31, 1, 0);
    Bg_InitLayer(config, 5, &t, BG_TYPE_TEXT);
    u32 blocks = Heap_GetBlockCount(kHeap);
    // Fills two tiles from tile 4 with colour 3. At 16 colours both halves of a byte hold it, so
    // bytes 128 to 191 become 0x33 and byte 192 stays 0.
    Bg_FillTiles(config, 5, 0x3, 2, 4);
    EXPECT_EQ(test::BgCharArea(5)[4 * 32], 0x33);
    EXPECT_EQ(test::BgCharArea(5)[6 * 32 - 1], 0x33);
    EXPECT_EQ(test::BgCharArea(5)[6 * 32], 0);
    // Size and offset are in bytes, so this clears 136 to 151, in the middle of tile 4. The block
    // count must match afterwards, so nothing taken from the heap may remain.
    Bg_ClearTilesRange(5, 16, 4 * 32 + 8, kHeap);
    EXPECT_TRUE(test::AllZero(test::BgCharArea(5) + 4 * 32 + 8, 16));
    EXPECT_EQ(test::BgCharArea(5)[4 * 32 + 24], 0x33);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);

    const u16 colors[2] = { 0x7FFF, 0x001F };
    // The layer number merely picks the engine's palette. Size and offset are in bytes: 0x20 is
    // colour 16, and 0x40 with the second colour is 33.
    Bg_LoadPalette(2, colors, 4, 0x20);
    Bg_LoadPalette(6, colors, 4, 0x40);
    Bg_SetBackdropColor(4, 0x03E0);
    EXPECT_EQ(PaletteRam_GetMainBg()[16], 0x7FFF);
    EXPECT_EQ(PaletteRam_GetSubBg()[33], 0x001F);
    EXPECT_EQ(PaletteRam_GetSubBg()[0], 0x03E0);
    EXPECT_EQ(PaletteRam_GetMainBg()[0], 0);
}

TEST_F(BgConfigTest, GraphicsModesResetTheMasksButKeepTheLayersShown)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0);
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    Bg_InitLayer(config, 4, &t, BG_TYPE_TEXT);
    // Sets the six bits from 24 up, which hold the main engine's character and screen base
    // offsets, so the check below can see them cleared.
    DisplayRegisters.main.dispcnt |= 0x3Fu << 24;
    const BgGraphicsModes modes { 1, 3, 5, 1 };
    Bg_SetGraphicsModes(&modes);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0xF, 3u | DISPCNT_BG0_3D);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt & 7, 5u);
    EXPECT_EQ(DisplayRegisters.main.dispcnt >> 24 & 0x3F, 0u);
    EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_ON, 0u);
    // The recorded layer mask is reset while the register keeps BG0's enable bit, so the two
    // differ after a mode change.
    EXPECT_EQ(Display_GetMainLayers(), 0u);

    // The main mode of 0 and the 3D flag of 0 differ from what the main engine holds, so applying
    // them by mistake would show in the last check.
    const BgGraphicsModes sub { 1, 0, 2, 0 };
    Bg_SetGraphicsModesForEngine(&sub, 1);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt & 7, 2u);
    EXPECT_EQ(DisplayRegisters.main.dispcnt & 0xF, 3u | DISPCNT_BG0_3D) << "the main engine is left alone";
}

TEST_F(BgConfigTest, LayerNumbersPast7ChangeNothing)
{
    BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
    Bg_InitLayer(config, 8, &t, BG_TYPE_TEXT);
    // The whole record is compared byte by byte, because a layer number of 8 or more used as an
    // index would write beyond the layer array, possibly into a neighbouring field.
    u8 before[sizeof(BgConfig)];
    std::memcpy(before, config, sizeof before);
    u16 value = 1;
    Bg_SetOffset(config, 8, BG_OP_SET_X, 3);
    Bg_ScheduleSetOffset(config, 9, BG_OP_SET_X, 3);
    // 200 is also far beyond the width of the mask, where shifting a bit by the layer number would
    // be undefined.
    Bg_ScheduleTilemapCopy(config, 200);
    Bg_FillTilemapRect(config, 8, 1, 0, 0, 4, 4, 0);
    Bg_LoadTilemapBuffer(config, 8, &value, 2);
    Bg_LoadTiles(config, 8, &value, 2, 0);
    Bg_ToggleLayer(8, 1);
    EXPECT_EQ(std::memcmp(before, config, sizeof before), 0);
    EXPECT_EQ(Bg_GetTilemapBuffer(config, 8), nullptr);
    EXPECT_EQ(Bg_GetCharPtr(8), nullptr);
}

} // namespace
