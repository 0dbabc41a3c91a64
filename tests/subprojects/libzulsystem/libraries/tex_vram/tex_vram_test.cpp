/*
 * Checks the texture and palette VRAM managers: the frame ones, which move the two ends of a
 * region towards each other, and the linked ones, which keep lists of free blocks. An Init puts a
 * manager behind the Gfd_ allocation hooks, and the tests allocate and free through those hooks. A
 * key packs address and size, and key 0 means refused. Results are read back from the keys, from
 * the free blocks or regions a manager reports, and from the text it dumps. Hooks are global, so
 * the fixture resets them around each test.
 */
#include "tex_vram/tex_vram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<u32, u32>>;

void Collect(u32 start, u32 size, void *user)
{
    static_cast<Blocks *>(user)->push_back({ start, size });
}

// Puts the blocks in address order, so that the comparisons don't depend on the order in which a
// manager keeps its list.
Blocks Sorted(Blocks blocks)
{
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

Blocks NormalFreeBlocks()
{
    Blocks blocks;
    // The manager takes one callback for normal and one for 4x4 blocks; a null one skips that
    // kind.
    LnkTexVramManager_ForEachFreeBlock(Collect, nullptr, &blocks);
    return Sorted(blocks);
}

Blocks Free4x4Blocks()
{
    Blocks blocks;
    LnkTexVramManager_ForEachFreeBlock(nullptr, Collect, &blocks);
    return Sorted(blocks);
}

Blocks PaletteFreeBlocks()
{
    Blocks blocks;
    LnkPlttVramManager_ForEachFreeBlock(Collect, &blocks);
    return Sorted(blocks);
}

struct FrameRegion {
    u32 low, high, size, active;
};

// Drops the region's index, so the tests count on regions being reported from 0 upwards when they
// use FrameRegions()[1].
void CollectRegion(u32, u32 low, u32 high, u32 size, u32 active, void *user)
{
    static_cast<std::vector<FrameRegion> *>(user)->push_back({ low, high, size, active });
}

std::vector<FrameRegion> FrameRegions()
{
    std::vector<FrameRegion> regions;
    FrmTexVramManager_ForEachRegion(CollectRegion, &regions);
    return regions;
}

// Runs the dump with standard output redirected and returns what it printed. GoogleTest allows one
// capture at a time, so calls must not be nested.
template <typename Dump>
std::string Captured(Dump dump)
{
    testing::internal::CaptureStdout();
    dump();
    return testing::internal::GetCapturedStdout();
}

// Holds the work memory that the linked managers build their free lists in. The hooks are reset in
// TearDown as well, so none still leads to a manager working in this memory once the fixture is
// gone.
class VramManagers : public testing::Test {
protected:
    void SetUp() override { Gfd_ResetVramHooks(); }
    void TearDown() override { Gfd_ResetVramHooks(); }

    void LinkedTexture(u32 total, u32 size4x4)
    {
        LnkTexVramManager_Init(total, size4x4, texWork, sizeof texWork, 1);
    }
    // The number of records must be small enough for LnkPlttVramManager_GetWorkSize to stay within
    // plttWork.
    void LinkedPalette(u32 total, u32 records = 32)
    {
        LnkPlttVramManager_Init(total, plttWork, LnkPlttVramManager_GetWorkSize(records), 1);
    }

    alignas(8) u8 texWork[32 * 24] = {};
    alignas(8) u8 plttWork[32 * 24] = {};
};

TEST_F(VramManagers, TheDefaultHooksRefuseEverything)
{
    EXPECT_EQ(Gfd_AllocTexVram(16, 0, 0), 0u);
    EXPECT_EQ(Gfd_AllocPlttVram(8, 0, 0), 0u);
    EXPECT_EQ(Gfd_FreeTexVram(0x10000), -1);
    EXPECT_EQ(Gfd_FreePlttVram(0x10000), -1);
}

TEST_F(VramManagers, RequestsRoundAndStopAtTheEncodableLimit)
{
    // Texture sizes round up to 16 and palette sizes to 8, and a request of 0 still takes one
    // unit. 0x7FFE1 rounds to 0x7FFF0, past the texture limit of 0x7FFE0. Close to 2^32, rounding
    // up could wrap to a tiny size: 0xFFFFFFFF + 7 is 6 in 32 bits. Such requests must be refused.
    struct Case {
        const char *manager;
        u32 request;
        u32 size;  // 0: refused
    };
    const Case cases[] = {
        { "texture", 0, 16 },
        { "texture", 1, 16 },
        { "texture", 17, 32 },
        { "texture", 0x7FFE0, 0x7FFE0 },
        { "texture", 0x7FFE1, 0 },
        { "texture", 0xFFFFFFF0u, 0 },
        { "palette", 0, 8 },
        { "palette", 9, 16 },
        { "palette", 0x7FFF0, 0x7FFF0 },
        { "palette", 0x7FFF1, 0 },
        { "palette", 0xFFFFFFFFu, 0 },
    };
    for (const Case &c : cases) {
        // Both managers start afresh for each case, so an earlier large request cannot be the
        // reason for a refusal.
        LinkedTexture(TEX_VRAM_SIZE, 0);
        LinkedPalette(TEX_VRAM_SIZE);
        bool texture = std::string(c.manager) == "texture";
        u32 key = texture ? Gfd_AllocTexVram(c.request, 0, 0) : Gfd_AllocPlttVram(c.request, 0, 0);
        u32 size = texture ? TexVramKey_GetSize(key) : PlttVramKey_GetSize(key);
        EXPECT_EQ(size, c.size) << c.manager << " " << c.request;
        EXPECT_EQ(key == 0, c.size == 0) << c.manager << " " << c.request;
    }
}

TEST_F(VramManagers, FrameTexturesFollowTheSearchOrder)
{
    // Normal textures are taken from the top of a region downwards. A slot is 0x20000 bytes, and
    // slot 1 is split into two halves that are searched separately, so with four slots a request
    // of 0x20000 finds slots 3, 2 and 0 but never slot 1.
    struct Case {
        u16 slots;
        u32 size;
        std::vector<u32> addresses;  // of successive normal requests; 0xFFFFFFFF refused
    };
    const Case cases[] = {
        // Regions 3 and 4 are off with two slots: slot 1's upper half first.
        { 2, 0x8000, { 0x38000, 0x30000, 0x18000, 0x10000, 0x08000, 0x00000, 0x28000, 0x20000, 0xFFFFFFFF } },
        { 4, 0x20000, { 0x60000, 0x40000, 0x00000, 0xFFFFFFFF } },
        { 3, 0x20000, { 0x40000, 0x00000, 0xFFFFFFFF } },
        { 1, 0x10000, { 0x10000, 0x00000, 0xFFFFFFFF } },
        { 0, 16, { 0xFFFFFFFF } },
    };
    for (const Case &c : cases) {
        FrmTexVramManager_Init(c.slots, 1);
        for (u32 expected : c.addresses) {
            TexVramKey key = Gfd_AllocTexVram(c.size, 0, 0);
            if (expected == 0xFFFFFFFF) {
                EXPECT_EQ(key, 0u) << c.slots << " slots";
            } else {
                ASSERT_NE(key, 0u) << c.slots << " slots, expected " << expected;
                EXPECT_EQ(TexVramKey_GetAddress(key), expected) << c.slots << " slots";
                EXPECT_EQ(TexVramKey_GetSize(key), c.size);
                EXPECT_EQ(TexVramKey_Is4x4(key), 0u);
            }
        }
    }
    // Freeing a made-up key succeeds with the frame manager, where the default hooks return -1.
    EXPECT_EQ(Gfd_FreeTexVram(0x12340000), 0);
}

TEST_F(VramManagers, Frame4x4TexelsAndTheirIndexDataAdvanceTogether)
{
    FrmTexVramManager_Init(4, 1);
    TexVramKey first = Gfd_AllocTexVram(0x1000, 1, 0);
    EXPECT_EQ(TexVramKey_GetAddress(first), 0u);
    EXPECT_EQ(TexVramKey_Is4x4(first), 1u);
    // 4x4 texels come with index data of half their size in slot 1: 0x1000 of texels moves region
    // 1 by 0x800 to 0x20800.
    EXPECT_EQ(FrameRegions()[1].low, 0x20800u);
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(0x1000, 1, 0)), 0x1000u);
    EXPECT_EQ(FrameRegions()[1].low, 0x21000u);
    EXPECT_EQ(FrameRegions()[0].low, 0x02000u);

    // Slot 0 full: slot 2, with its index data in slot 1's upper half.
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(0x1E000, 1, 0)), 0x2000u);
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(0x800, 1, 0)), 0x40000u);
    EXPECT_EQ(FrameRegions()[2].low, 0x30400u);

    // Two slots: no slot 2, and slot 0's 4x4 texels need index room too.
    FrmTexVramManager_Init(2, 1);
    FrmTexVramState state;
    FrmTexVramManager_GetState(&state);
    state.ends[2] = 0xF000;
    FrmTexVramManager_SetState(&state);
    // The state just set leaves region 1 with 0x1000 bytes. 0x4000 of texels would need 0x2000 of
    // index data and fails without taking any of slot 0; 0x2000 needs 0x1000, which fits and
    // brings region 1 to its end at 0x30000.
    EXPECT_EQ(Gfd_AllocTexVram(0x4000, 1, 0), 0u);
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(0x2000, 1, 0)), 0u);
    EXPECT_EQ(FrameRegions()[1].low, 0x30000u);
}

TEST_F(VramManagers, FrameStatesSaveAndRestore)
{
    FrmTexVramManager_Init(4, 1);
    Gfd_AllocTexVram(0x100, 0, 0);
    FrmTexVramState saved;
    FrmTexVramManager_GetState(&saved);
    TexVramKey first = Gfd_AllocTexVram(0x200, 0, 0);
    Gfd_AllocTexVram(0x800, 1, 0);
    FrmTexVramManager_SetState(&saved);
    // After the restore the same request gives the same key, since the state covers the normal and
    // the 4x4 side alike.
    EXPECT_EQ(Gfd_AllocTexVram(0x200, 0, 0), first);
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(0x800, 1, 0)), 0u);

    FrmPlttVramManager_Init(0x4000, 1);
    Gfd_AllocPlttVram(0x20, 0, 1);
    FrmPlttVramState palette;
    FrmPlttVramManager_GetState(&palette);
    EXPECT_EQ(palette.low, 0x20u);
    EXPECT_EQ(palette.high, 0x4000u);
    PlttVramKey key = Gfd_AllocPlttVram(0x40, 0, 0);
    // With option 0 a palette comes from the high end, 0x4000 - 0x40 = 0x3FC0; option 1 above took
    // it from the low end.
    EXPECT_EQ(PlttVramKey_GetAddress(key), 0x3FC0u);
    FrmPlttVramManager_SetState(&palette);
    EXPECT_EQ(Gfd_AllocPlttVram(0x40, 0, 0), key);
    EXPECT_EQ(FrmPlttVramManager_IsValid(), 1u);
    // Low above high: the free size high - low would be negative, a huge number in unsigned
    // arithmetic, so requests from either end have to fail.
    FrmPlttVramState crossed = { 0x100, 0x80 };
    FrmPlttVramManager_SetState(&crossed);
    EXPECT_EQ(FrmPlttVramManager_IsValid(), 0u);
    EXPECT_EQ(Gfd_AllocPlttVram(8, 0, 1), 0u);
    EXPECT_EQ(Gfd_AllocPlttVram(8, 0, 0), 0u);
    FrmPlttVramManager_Init(0, 1);
    EXPECT_EQ(FrmPlttVramManager_IsValid(), 0u);
}

TEST_F(VramManagers, FramePalettesAlignAndKeepFourColoursBelow64KiB)
{
    // Starting ends, one request, and the ends expected after it. A refused request must leave
    // both ends where they were.
    struct Case {
        u32 low, high;
        u32 size, is4Color, option;
        u32 address;  // 0xFFFFFFFF: refused
        u32 lowAfter, highAfter;
    };
    // 16-colour palettes align to 16 bytes and 4-colour ones to 8, and a 4-colour palette must end
    // by 0x10000. From the top, 0x10008 - 16 = 0xFFF8 aligns down to 0xFFF0. In the last case
    // 0x0F08 + 0xF8 would just reach 0x1000, but aligning to 0x0F10 first pushes the end to
    // 0x1008, so it is refused.
    const Case cases[] = {
        { 0xFFF8, 0x20000, 16, 1, 1, 0xFFFFFFFF, 0xFFF8, 0x20000 },
        { 0xFFF0, 0x20000, 16, 1, 1, 0xFFF0, 0x10000, 0x20000 },
        { 0x0008, 0x20000, 16, 0, 1, 0x0010, 0x0020, 0x20000 },
        { 0x0004, 0x20000, 8, 1, 1, 0x0008, 0x0010, 0x20000 },
        { 0, 0x20000, 16, 1, 0, 0xFFFFFFFF, 0, 0x20000 },
        { 0, 0x10000, 16, 1, 0, 0xFFF0, 0, 0xFFF0 },
        { 0, 0x10008, 16, 0, 0, 0xFFF0, 0, 0xFFF0 },
        { 0, 0x10008, 8, 1, 0, 0xFFFFFFFF, 0, 0x10008 },
        { 0, 0x0010, 32, 0, 0, 0xFFFFFFFF, 0, 0x0010 },
        { 0x0F00, 0x1000, 0x100, 0, 1, 0x0F00, 0x1000, 0x1000 },
        { 0x0F08, 0x1000, 0x0F8, 0, 1, 0xFFFFFFFF, 0x0F08, 0x1000 },
    };
    for (const Case &c : cases) {
        FrmPlttVramManager_Init(0x20000, 1);
        FrmPlttVramState state = { c.low, c.high };
        FrmPlttVramManager_SetState(&state);
        PlttVramKey key = Gfd_AllocPlttVram(c.size, c.is4Color, c.option);
        FrmPlttVramManager_GetState(&state);
        std::string label = std::to_string(c.low) + "/" + std::to_string(c.high) + " size " + std::to_string(c.size);
        if (c.address == 0xFFFFFFFF) {
            EXPECT_EQ(key, 0u) << label;
        } else {
            EXPECT_EQ(PlttVramKey_GetAddress(key), c.address) << label;
            EXPECT_EQ(PlttVramKey_GetSize(key), c.size) << label;
        }
        EXPECT_EQ(state.low, c.lowAfter) << label;
        EXPECT_EQ(state.high, c.highAfter) << label;
    }
}

TEST_F(VramManagers, LinkedPalettesAlignReuseAndRefuseFourColoursAbove64KiB)
{
    LinkedPalette(0x4000);
    PlttVramKey first = Gfd_AllocPlttVram(0x20, 1, 0);
    PlttVramKey second = Gfd_AllocPlttVram(0x20, 0, 0);
    EXPECT_EQ(PlttVramKey_GetAddress(first), 0u);
    EXPECT_EQ(PlttVramKey_GetAddress(second), 0x20u);
    EXPECT_EQ(Gfd_FreePlttVram(first), LNK_VRAM_FREE_DONE);
    // The freed hole at 0 is used again before the larger block behind it.
    EXPECT_EQ(PlttVramKey_GetAddress(Gfd_AllocPlttVram(8, 1, 0)), 0u);

    // A 16-colour palette skips to the next multiple of 16; the gap stays free.
    LinkedPalette(0x4000);
    Gfd_AllocPlttVram(8, 1, 0);
    EXPECT_EQ(PlttVramKey_GetAddress(Gfd_AllocPlttVram(16, 0, 0)), 0x10u);
    // The gap is 0x10 - 0x8 = 8 bytes, and the rest runs from 0x20 to the end at 0x4000.
    EXPECT_EQ(PaletteFreeBlocks(), (Blocks { { 0x8, 0x8 }, { 0x20, 0x3FE0 } }));

    LinkedPalette(0x20000);
    EXPECT_NE(Gfd_AllocPlttVram(0xFFF8, 0, 0), 0u);
    // A block is free at 0xFFF8, but 16 bytes from there would end at 0x10008. The 8 bytes asked
    // for last end exactly at 0x10000.
    EXPECT_EQ(Gfd_AllocPlttVram(16, 1, 0), 0u);
    EXPECT_EQ(PaletteFreeBlocks(), (Blocks { { 0xFFF8, 0x10008 } }));
    EXPECT_EQ(PlttVramKey_GetAddress(Gfd_AllocPlttVram(8, 1, 0)), 0xFFF8u);
}

TEST_F(VramManagers, LinkedFreesMergeInAnyOrder)
{
    // Has to start sorted for next_permutation to go through all 6 orders.
    std::vector<int> order = { 0, 1, 2 };
    do {
        // Kind 0 is normal textures, 1 is 4x4 textures and 2 is palettes; for textures the number
        // is also passed on as the 4x4 flag.
        for (int kind = 0; kind < 3; ++kind) {
            u32 keys[3];
            if (kind == 2) {
                LinkedPalette(0x4000);
            } else {
                LinkedTexture(TEX_VRAM_SIZE, kind == 1 ? 0x20000 : 0);
            }
            for (u32 &key : keys) {
                key = kind == 2 ? Gfd_AllocPlttVram(0x100, 0, 0) : Gfd_AllocTexVram(0x100, kind, 0);
            }
            for (int i : order) {
                EXPECT_EQ(kind == 2 ? Gfd_FreePlttVram(keys[i]) : Gfd_FreeTexVram(keys[i]), LNK_VRAM_FREE_DONE);
            }
            // Whatever the order, the three blocks and the remainder have to merge back into the
            // one block that the reset made.
            Blocks expected = kind == 2 ? Blocks { { 0, 0x4000 } }
                : kind == 1            ? Blocks { { 0, 0x20000 } }
                                       : Blocks { { 0, TEX_VRAM_SIZE } };
            Blocks blocks = kind == 2 ? PaletteFreeBlocks() : kind == 1 ? Free4x4Blocks() : NormalFreeBlocks();
            EXPECT_EQ(blocks, expected) << "kind " << kind << " order " << order[0] << order[1] << order[2];
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(VramManagers, LinkedTextureResetPlacesTheShares)
{
    // 4x4 texels go to slot 0 and then slot 2, with half as much index data from 0x20000 on;
    // normal textures get the rest. For 0x40000 with 0x10000 of 4x4, the index data takes 0x20000
    // to 0x28000, so the normal blocks are 0x10000 to 0x20000 and 0x28000 to 0x40000.
    struct Case {
        u32 total, size4x4;
        Blocks normal, tex4x4;
    };
    const Case cases[] = {
        { 0x60000, 0x20000, { { 0x30000, 0x30000 } }, { { 0, 0x20000 } } },
        { 0x80000, 0, { { 0, 0x80000 } }, {} },
        { 0x20000, 0, { { 0, 0x20000 } }, {} },
        { 0x40000, 0x10000, { { 0x10000, 0x10000 }, { 0x28000, 0x18000 } }, { { 0, 0x10000 } } },
        { 0x80000, 0x30000, { { 0x38000, 0x08000 }, { 0x50000, 0x30000 } }, { { 0, 0x20000 }, { 0x40000, 0x10000 } } },
        // A pair CheckParams refuses: what fits is placed, nothing wraps.
        { 0x10000, 0x40000, {}, { { 0, 0x20000 }, { 0x40000, 0x20000 } } },
    };
    for (const Case &c : cases) {
        LinkedTexture(c.total, c.size4x4);
        EXPECT_EQ(NormalFreeBlocks(), c.normal) << std::hex << c.total << " " << c.size4x4;
        EXPECT_EQ(Free4x4Blocks(), c.size4x4 == 0 ? Blocks {} : c.tex4x4) << std::hex << c.total << " " << c.size4x4;
    }
}

TEST_F(VramManagers, LinkedFreeResults)
{
    LinkedTexture(TEX_VRAM_SIZE, 0);
    EXPECT_EQ(Gfd_FreeTexVram(0), LNK_VRAM_FREE_EMPTY_KEY);
    // The 4x4 flag and an address are set, but the size is 0, and that is enough to count as an
    // empty key.
    EXPECT_EQ(Gfd_FreeTexVram(0x80000000u | 0x1234), LNK_VRAM_FREE_EMPTY_KEY);

    // One record: the reset's block. A free with no neighbour has none spare.
    LinkedPalette(0x4000, 1);
    PlttVramKey first = Gfd_AllocPlttVram(0x10, 0, 0);
    Gfd_AllocPlttVram(0x10, 0, 0);
    // The block at 0 to 0x10 doesn't touch the free block at 0x20, so it would need a second
    // record. The free fails, and those 16 bytes are missing from the free list from then on.
    EXPECT_EQ(Gfd_FreePlttVram(first), LNK_VRAM_FREE_NO_RECORD);
    EXPECT_EQ(PaletteFreeBlocks(), (Blocks { { 0x20, 0x3FE0 } }));
    // A gap split needs a record too.
    Gfd_AllocPlttVram(8, 1, 0);
    // After the 8 bytes at 0x20, an aligned palette would start at 0x30 and leave 0x28 to 0x30 as
    // a block of its own, which has no record. The request is refused, although there is plenty of
    // space.
    EXPECT_EQ(Gfd_AllocPlttVram(16, 0, 0), 0u);

    // Without work memory there is no record even for the first block, so the manager starts with
    // nothing free.
    LnkTexVramManager_Init(TEX_VRAM_SIZE, 0, nullptr, 0, 1);
    EXPECT_EQ(Gfd_AllocTexVram(16, 0, 0), 0u);
    EXPECT_EQ(NormalFreeBlocks(), Blocks {});
}

TEST_F(VramManagers, CheckParams)
{
    // What counts is the highest address used, not the sum of the parts. 0x30000 of 4x4 texels
    // fills slot 0 and the first half of slot 2, so the total must reach 0x50000, although texels
    // and index data add up to 0x48000. For 0x10000 the index data ends at 0x28000. More than
    // 0x40000 of 4x4 texels, slots 0 and 2 together, is refused.
    struct Case {
        u32 total, size4x4, usable;
    };
    const Case cases[] = {
        { 0, 0, 0 },
        { 0x80000, 0, 1 },
        { 0x80010, 0, 0 },
        { 0x30000, 0x20000, 1 },
        { 0x2FFFF, 0x20000, 0 },
        { 0x60000, 0x40000, 1 },
        { 0x5FFFF, 0x40000, 0 },
        { 0x80000, 0x40010, 0 },
        { 0x50000, 0x30000, 1 },
        { 0x4FFF0, 0x30000, 0 },
        { 0x28000, 0x10000, 1 },
        { 0x27FFF, 0x10000, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LnkTexVramManager_CheckParams(c.total, c.size4x4), c.usable) << std::hex << c.total << " " << c.size4x4;
    }
}

TEST_F(VramManagers, DumpsPrintTheirExactLines)
{
    FrmTexVramManager_Init(2, 1);
    // Comes off the top of region 2, whose tail drops from 0x40000 to 0x38000; 32,768 of the two
    // slots' 262,144 bytes are 12.5%.
    Gfd_AllocTexVram(0x8000, 0, 0);
    EXPECT_EQ(Captured(FrmTexVramManager_Dump),
        "===== VNS_Gfd FrmTexVramManager Dump =====\n"
        "index : head-Addr   : tail-addr   : free-size \n"
        "00    : 0x00000000  : 0x00020000  : 0x00020000  \n"
        "01    : 0x00020000  : 0x00030000  : 0x00010000  \n"
        "02    : 0x00030000  : 0x00038000  : 0x00008000  \n"
        "03    : ----------  : ----------  : ----------  \n"
        "04    : ----------  : ----------  : ----------  \n"
        "    00032768 / 00262144 bytes ( 12.50%) used \n"
        "==========================================\n");

    FrmPlttVramManager_Init(0x4000, 1);
    Gfd_AllocPlttVram(0x1000, 0, 1);
    EXPECT_EQ(Captured(FrmPlttVramManager_Dump),
        "===== VNS_Gfd FrmPlttVramManager Dump ====\n"
        "head-Addr   : tail-addr   : free-size \n"
        "0x00001000  : 0x00004000  : 0x00003000  \n"
        "    00004096 / 00016384 bytes ( 25.00%) used \n"
        "==========================================\n");

    LinkedTexture(0x60000, 0x20000);
    // Uses up the whole 4x4 share, so its list prints as dashes. The normal part measures use
    // against the full 0x60000 bytes: the 4x4 texels and their index data count as used there,
    // which gives 50% with no normal texture allocated.
    Gfd_AllocTexVram(0x20000, 1, 0);
    EXPECT_EQ(Captured(LnkTexVramManager_Dump),
        "=== VNS_Gfd LnkTexVramManager Dump ====\n"
        "   address:        size    \n"
        "=======================================\n"
        "------ Normal Texture Free Blocks -----\n"
        "0x00030000:  0x00030000    \n"
        "    00196608 / 00393216 bytes ( 50.00%) used \n"
        "------ 4x4    Texture Free Blocks -----\n"
        "0x--------:  0x--------    \n"
        "    00131072 / 00131072 bytes (100.00%) used \n"
        "=======================================\n");

    LinkedPalette(0x4000);
    // 32 of 16,384 bytes are 0.195%, printed as 0.20%.
    Gfd_AllocPlttVram(0x20, 1, 0);
    EXPECT_EQ(Captured(LnkPlttVramManager_Dump),
        "=== VNS_Gfd LnkPlttVramManager Dump ===\n"
        "   address:        size    \n"
        "=======================================\n"
        "------ Free Blocks                -----\n"
        "0x00000020:  0x00003fe0    \n"
        "    00000032 / 00016384 bytes (  0.20%) used \n"
        "=======================================\n");
}

} // namespace
