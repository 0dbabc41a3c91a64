/*
 * Runs the VRAM transfer queue against simulated display memory and compares the image arrays with
 * the bytes that were registered. A task goes in through a register call, which answers 1 when it
 * is queued and 0 when it is refused, and its bytes reach an image only at the next transfer call.
 * The queue is shared state that works in an array handed over by the caller, so each test starts
 * with reset hardware and four slots of its own. Some tests then initialise the queue again with
 * another capacity or with no array.
 */
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

class VramTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        VramTransferManager_Init(tasks, 4);
    }
    // The queue works in this fixture's own array, which dies with the fixture, so the queue is
    // detached before that.
    void TearDown() override { VramTransferManager_Init(nullptr, 0); }

    VramTransferTask tasks[4];
};

TEST_F(VramTransfer, CapacityLimitsTheQueueUntilItRuns)
{
    const u8 data[16] = {};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OBJ_CHAR, i * 16, data, 16), 1u) << i;
    }
    // Four tasks of 16 bytes fill the four slots. The fifth is refused and adds nothing to the
    // pending size, which stays at 64 and not 80.
    EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OBJ_CHAR, 0, data, 16), 0u);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 64u);

    VramTransferManager_DoTransfer();
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
    // Filling the queue to the brim again shows that the run gave back every slot, not just one.
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OBJ_CHAR, 0, data, 16), 1u) << i;
    }
    EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OBJ_CHAR, 0, data, 16), 0u);
}

TEST_F(VramTransfer, TasksRunInRegistrationOrderAcrossTheWrap)
{
    // With three slots, two finished tasks leave the rear on the last slot, so the next three have
    // to wrap.
    VramTransferManager_Init(tasks, 3);
    const u8 ones[4] = { 1, 1, 1, 1 }, twos[4] = { 2, 2, 2, 2 }, threes[4] = { 3, 3, 3, 3 };
    const u8 fours[4] = { 4, 4, 4, 4 }, fives[4] = { 5, 5, 5, 5 };
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_BG_PALETTE, 0, ones, 4), 1u);
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_BG_PALETTE, 8, twos, 4), 1u);
    VramTransferManager_DoTransfer();

    // Rear is at slot 2: these three wrap to slots 2, 0, 1 and overlap, so
    // only registration order gives the expected bytes.
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_BG_PALETTE, 2, threes, 4), 1u);
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_BG_PALETTE, 4, fours, 4), 1u);
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_BG_PALETTE, 6, fives, 4), 1u);
    VramTransferManager_DoTransfer();

    // The first run leaves ones at 0-3 and twos at 8-11. Then threes cover 2-5, fours 4-7 and
    // fives 6-9, each over the tail of the one before. Run by slot index, threes would come last
    // and bytes 4 and 5 would be 3.
    const u8 expected[12] = { 1, 1, 3, 3, 4, 4, 5, 5, 5, 5, 2, 2 };
    EXPECT_EQ(std::memcmp(PaletteImage, expected, sizeof expected), 0);
}

TEST_F(VramTransfer, MainOamTaskCopiesTheWholeOam)
{
    const std::vector<u8> oam = test::CountingBytes(0x400);
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OAM, 0, oam.data(), 0x400), 1u);
    VramTransferManager_DoTransfer();
    EXPECT_EQ(std::memcmp(MainOamImage, oam.data(), 0x400), 0);
    EXPECT_TRUE(test::AllZero(SubOamImage, OAM_IMAGE_SIZE));

    // Offset 0x200 with 0x200 bytes ends exactly at the end of the OAM, which is still in range.
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_SUB_OAM, 0x200, oam.data(), 0x200), 1u);
    VramTransferManager_DoTransfer();
    EXPECT_EQ(std::memcmp(SubOamImage + 0x200, oam.data(), 0x200), 0);
}

TEST_F(VramTransfer, UnknownTypeIsRefused)
{
    const u8 data[4] = { 9, 9, 9, 9 };
    // The count is the first value past the last type. The all-ones value would pass as -1 in a
    // signed comparison against it.
    EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_TYPE_COUNT, 0, data, 4), 0u);
    EXPECT_EQ(VramTransferManager_Register(0xFFFFFFFF, 0, data, 4), 0u);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_SUB_OBJ_CHAR, 0, data, 4), 1u) << "no slot was used";
    }
}

TEST_F(VramTransfer, ClearDropsQueuedTasksUnrun)
{
    const u8 data[4] = { 9, 9, 9, 9 };
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_SUB_OBJ_PALETTE, 0, data, 4), 1u);
    VramTransferManager_Clear();
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
    VramTransferManager_DoTransfer();
    // This type writes to the palette image, so a task that survived the clear would leave nines
    // here.
    EXPECT_TRUE(test::AllZero(PaletteImage, PALETTE_IMAGE_SIZE));
}

TEST_F(VramTransfer, QueueWithoutAnArrayTakesNothing)
{
    // A capacity without an array must not count as room. The other half, an array with capacity
    // 0, follows below.
    VramTransferManager_Init(nullptr, 8);
    const u8 data[4] = {};
    EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OAM, 0, data, 4), 0u);
    VramTransferManager_DoTransfer();
    VramTransferManager_Init(tasks, 0);
    EXPECT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OAM, 0, data, 4), 0u);
}

TEST_F(VramTransfer, TaskOutsideItsDestinationWritesNothing)
{
    const std::vector<u8> data = test::CountingBytes(0x40);
    // 0x3E0 + 0x40 is 0x420, which is 0x20 past the end of the OAM. Registration still answers 1:
    // the range is judged when the task runs, and then not even the part that fits is written.
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_MAIN_OAM, 0x3E0, data.data(), 0x40), 1u);
    // 0x1F0 + 0x20 is 0x210, past the 0x200 bytes of one palette; the excess would fall into the
    // sub OBJ palette that follows in the image.
    ASSERT_EQ(VramTransferManager_Register(VRAM_TRANSFER_SUB_BG_PALETTE, 0x1F0, data.data(), 0x20), 1u);
    VramTransferManager_DoTransfer();
    EXPECT_TRUE(test::AllZero(MainOamImage, OAM_IMAGE_SIZE));
    EXPECT_TRUE(test::AllZero(PaletteImage, PALETTE_IMAGE_SIZE));
    // A task that wrote nothing has still left the queue.
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
}

// One row per transfer type: the image its bytes land in and the byte offset there.
struct TypeCase {
    u32 type;
    const u8 *image;
    u32 at;
};

TEST_F(VramTransfer, EveryTypeReachesItsDestination)
{
    constexpr u32 dest = 0x40;
    // Sizes of one character base step and one screen base step in the BG images. In the table
    // below, types 2 and 3 land at the start of their bank whatever offset was registered, and
    // types 12 and 13 share their places with 10 and 11.
    const u32 kChar = 0x4000, kScreen = 0x800;
    // BG n: character base n + 1, screen base 8 + n, text mode.
    const TypeCase cases[] = {
        { 0, BankImage, 0x00000 + dest },
        { 1, BankImage, 0x80000 + dest },
        { 2, BankImage, 0x40000 },
        { 3, BankImage, 0x60000 },
        { 4, MainBgImage, 1 * kChar + dest },
        { 5, MainBgImage, 2 * kChar + dest },
        { 6, MainBgImage, 3 * kChar + dest },
        { 7, MainBgImage, 4 * kChar + dest },
        { 8, MainBgImage, 8 * kScreen + dest },
        { 9, MainBgImage, 9 * kScreen + dest },
        { 10, MainBgImage, 10 * kScreen + dest },
        { 11, MainBgImage, 11 * kScreen + dest },
        { 12, MainBgImage, 10 * kScreen + dest },
        { 13, MainBgImage, 11 * kScreen + dest },
        { 14, PaletteImage, 0x200 + dest },
        { 15, PaletteImage, 0x000 + dest },
        { 16, BankImage, 0x94000 + dest },
        { 17, BankImage, 0x90000 + dest },
        { 18, MainOamImage, dest },
        { 19, MainObjImage, dest },
        { 20, SubBgImage, 1 * kChar + dest },
        { 21, SubBgImage, 2 * kChar + dest },
        { 22, SubBgImage, 3 * kChar + dest },
        { 23, SubBgImage, 4 * kChar + dest },
        { 24, SubBgImage, 8 * kScreen + dest },
        { 25, SubBgImage, 9 * kScreen + dest },
        { 26, SubBgImage, 10 * kScreen + dest },
        { 27, SubBgImage, 11 * kScreen + dest },
        { 28, SubBgImage, 10 * kScreen + dest },
        { 29, SubBgImage, 11 * kScreen + dest },
        { 30, PaletteImage, 0x600 + dest },
        { 31, PaletteImage, 0x400 + dest },
        { 32, BankImage, 0xA0000 + dest },
        { 33, BankImage, 0x98000 + dest },
        { 34, SubOamImage, dest },
        { 35, SubObjImage, dest },
    };
    // A type added to the enumeration does not compile here until it has a row.
    static_assert(sizeof cases / sizeof cases[0] == VRAM_TRANSFER_TYPE_COUNT);
    const std::vector<u8> data = test::CountingBytes(16, 0x21);
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // Several types share a destination, such as 10 and 12, so bytes left by an earlier row
        // could make a later one pass without this reset.
        test::ResetDisplayHardware();
        for (u32 bg = 0; bg < 4; ++bg) {
            // The character base starts at bit 2 and the screen base at bit 8: BG 0 gets 1 << 2 |
            // 8 << 8 = 0x0804, BG 3 gets 0x0B10.
            DisplayRegisters.main.bgcnt[bg] = static_cast<u16>((bg + 1) << 2 | (8 + bg) << 8);
            DisplayRegisters.sub.bgcnt[bg] = DisplayRegisters.main.bgcnt[bg];
        }
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        GX_SetBankForClearImage(GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForBgExtPltt(GX_VRAM_F);
        GX_SetBankForObjExtPltt(GX_VRAM_G);
        GX_SetBankForSubBgExtPltt(GX_VRAM_H);
        GX_SetBankForSubObjExtPltt(GX_VRAM_I);
        // Banks assigned to textures or extended palettes cannot be written by the CPU on this
        // hardware, so a transfer has to remap them for the copy. The saved controls show whether
        // the assignment is back afterwards.
        u8 controls[VRAM_BANK_COUNT];
        std::memcpy(controls, DisplayRegisters.vramcnt, sizeof controls);

        ASSERT_EQ(VramTransferManager_Register(c.type, dest, data.data(), 16), 1u);
        VramTransferManager_DoTransfer();

        EXPECT_EQ(std::memcmp(c.image + c.at, data.data(), 16), 0);
        EXPECT_EQ(std::memcmp(controls, DisplayRegisters.vramcnt, sizeof controls), 0) << "banks given back";
    }
}

} // namespace
