/*
 * Tests the states that copy a cell's characters into video memory only for the kinds of display
 * it is drawn on. A request marks a source range as pending for each kind, drawing marks the kinds
 * used in the frame, and the update copies where both marks meet. Most tests give the manager a
 * recording function in place of the real transfer; the last one runs through the real queue into
 * OBJ memory. The manager is global, so states must be registered before use and detached before
 * their array goes away.
 */
#include "g2d_resource/resource_file.h"
#include "image_proxy/cell_transfer_state.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "support/g2d_file_builder.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Copy {
    u32 code;
    u32 destination;
    const void *source;
    u32 size;
};

std::vector<Copy> sCopies;
// What the recording function returns; 0 plays a transfer queue that refuses the copy.
u32 sAccept = 1;

u32 RecordCopy(u32 code, u32 destination, const void *source, u32 size)
{
    if (sAccept != 0) {
        // A refused copy is not recorded, so the list holds accepted copies only.
        sCopies.push_back({ code, destination, source, size });
    }
    return sAccept;
}

class CellTransferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both globals outlive a test, so leftovers from the one before must be cleared.
        sCopies.clear();
        sAccept = 1;
        CellTransferState_InitManager(states, 4, RecordCopy);
    }
    // The states are members of the fixture; detaching them keeps the global manager from pointing
    // at a destroyed array.
    void TearDown() override { CellTransferState_InitManager(nullptr, 0, nullptr); }

    CellTransferState states[4];
    u8 objChars[0x400] = {};
    u8 texChars[0x400] = {};
};

TEST_F(CellTransferTest, AllocHandsOutFreeStatesUntilNoneIsLeft)
{
    EXPECT_EQ(CellTransferState_Alloc(), 0);
    EXPECT_EQ(CellTransferState_Alloc(), 1);
    EXPECT_EQ(CellTransferState_Alloc(), 2);
    EXPECT_EQ(CellTransferState_Alloc(), 3);
    EXPECT_EQ(CellTransferState_Alloc(), -1);
    CellTransferState_Free(1);
    // State 1 is the only free one, so its index must be reused.
    EXPECT_EQ(CellTransferState_Alloc(), 1);
    // Setting a state up keeps it taken.
    CellTransferState_Setup(2, VRAM_LOCATION_NONE, 0x100, VRAM_LOCATION_NONE, 0x80, objChars, texChars, sizeof objChars);
    EXPECT_EQ(CellTransferState_Get(2)->inUse, 1u);
    EXPECT_EQ(CellTransferState_Alloc(), -1);
    // Indexes outside the states are ignored.
    CellTransferState_Free(-1);
    // With four states, 4 is the first index past the end.
    CellTransferState_Free(4);
    CellTransferState_Request(9, 0, 1);
    EXPECT_EQ(CellTransferState_Get(4), nullptr);
}

TEST_F(CellTransferTest, RequestReachesOnlyTheKindsTheCellWasDrawnOn)
{
    s32 index = CellTransferState_Alloc();
    // The destinations come in the order texture, main OBJ, sub OBJ, followed by the area size.
    // The texture has its own source characters; both OBJ kinds share the other buffer.
    CellTransferState_Setup(index, 0x3000, 0x1000, 0x2000, 0x80, objChars, texChars, sizeof objChars);
    CellTransferState_Request(index, 0x40, 0x80);

    // Not drawn: nothing is copied and the request waits.
    CellTransferState_UpdateAll();
    EXPECT_TRUE(sCopies.empty());

    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    CellTransferState_UpdateAll();
    ASSERT_EQ(sCopies.size(), 1u);
    // The code tells the transfer which memory to write: 19 for main OBJ here, 0 for texture and
    // 35 for sub OBJ further down.
    EXPECT_EQ(sCopies[0].code, 19u);
    EXPECT_EQ(sCopies[0].destination, 0x1000u);
    EXPECT_EQ(sCopies[0].source, objChars + 0x40);
    EXPECT_EQ(sCopies[0].size, 0x80u);
    EXPECT_EQ(CellTransferState_Get(index)->drawnBits, 0u) << "drawn bits last one frame";

    // Drawn again on the main engine: already there, no copy.
    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    CellTransferState_UpdateAll();
    EXPECT_EQ(sCopies.size(), 1u);

    // Drawn later on the sub engine and as a texture: copied there without a new request.
    CellTransferState_MarkDrawn(index, VRAM_KIND_SUB_OBJ, true);
    CellTransferState_MarkDrawn(index, VRAM_KIND_TEXTURE, true);
    CellTransferState_MarkDrawn(index, VRAM_KIND_TEXTURE, false);
    CellTransferState_MarkDrawn(index, VRAM_KIND_TEXTURE, true);
    CellTransferState_UpdateAll();
    ASSERT_EQ(sCopies.size(), 3u);
    // The texture copy comes before the sub OBJ one although it was marked later: the order
    // follows the kinds, not the calls.
    EXPECT_EQ(sCopies[1].code, 0u);
    EXPECT_EQ(sCopies[1].destination, 0x3000u);
    EXPECT_EQ(sCopies[1].source, texChars + 0x40);
    EXPECT_EQ(sCopies[2].code, 35u);
    EXPECT_EQ(sCopies[2].destination, 0x2000u);
    // Each of the three kinds has had its copy, so nothing is pending until the next request.
    EXPECT_EQ(CellTransferState_Get(index)->pendingBits, 0u);
}

TEST_F(CellTransferTest, RefusedCopyIsTriedAgainWhenDrawnNextTime)
{
    s32 index = CellTransferState_Alloc();
    // Only main OBJ has a destination, so no texture characters are needed.
    CellTransferState_Setup(index, VRAM_LOCATION_NONE, 0x200, VRAM_LOCATION_NONE, 0x40, objChars, nullptr, sizeof objChars);
    CellTransferState_Request(index, 0, 0x40);
    sAccept = 0;
    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    CellTransferState_UpdateAll();
    // The refusal leaves the pending mark set, while the update has used up the drawn mark. That
    // is why the update after it copies nothing even though copies are accepted again.
    EXPECT_NE(CellTransferState_Get(index)->pendingBits & (1u << VRAM_KIND_MAIN_OBJ), 0u);
    sAccept = 1;
    CellTransferState_UpdateAll();
    EXPECT_TRUE(sCopies.empty()) << "not drawn in this frame";
    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    CellTransferState_UpdateAll();
    EXPECT_EQ(sCopies.size(), 1u);

    // A kind without a destination is never copied to.
    CellTransferState_Request(index, 0, 0x40);
    CellTransferState_MarkDrawn(index, VRAM_KIND_SUB_OBJ, true);
    CellTransferState_MarkDrawn(index, VRAM_KIND_TEXTURE, true);
    CellTransferState_UpdateAll();
    EXPECT_EQ(sCopies.size(), 1u);

    // Freed states are not updated.
    CellTransferState_Request(index, 0, 0x40);
    CellTransferState_Free(index);
    // Marking a freed state as drawn must not bring its old request back to life.
    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    CellTransferState_UpdateAll();
    EXPECT_EQ(sCopies.size(), 1u);
}

TEST_F(CellTransferTest, RequestOutsideTheSourceOrTheAreaIsDropped)
{
    s32 index = CellTransferState_Alloc();
    CellTransferState_Setup(index, VRAM_LOCATION_NONE, 0x200, VRAM_LOCATION_NONE, 0x100, objChars, nullptr, sizeof objChars);
    // Marked as drawn up front, so any request that got through would show up as a copy.
    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    // 0x380 + 0x100 = 0x480, beyond the 0x400 bytes of the source.
    CellTransferState_Request(index, 0x380, 0x100);        // past the source's end
    // In 32 bits the sum is 0x100, which would look valid if only the end were compared with the
    // source size.
    CellTransferState_Request(index, 0xFFFFFF00, 0x200);   // wraps
    // This range lies within the source but is one byte larger than the 0x100 reserved at the
    // destination, so it would spill into whatever follows.
    CellTransferState_Request(index, 0, 0x101);            // larger than the area
    CellTransferState_UpdateAll();
    EXPECT_TRUE(sCopies.empty());
    EXPECT_EQ(CellTransferState_Get(index)->pendingBits, 0u);
}

// A streamed cell bank's transfer entries through the real VRAM transfer
// queue land in OBJ memory at the state's destination.
TEST(CellTransferQueue, StreamedCellCharactersReachObjMemory)
{
    // The checks for zero at the end only mean something if the video memory starts out cleared.
    test::ResetDisplayHardware();
    test::CellBankDesc desc;
    desc.transfer = true;
    desc.transferAreaSize = 0x80;
    desc.cells.push_back({ 0, { { 0, 0, 0 } }, 0, 0, 0, 0, 0x000, 0x80 });
    // The last two values are the offset and size of the cell's characters; this second cell has
    // 0x40 bytes at 0x80.
    desc.cells.push_back({ 0, { { 0, 0, 0 } }, 0, 0, 0, 0, 0x080, 0x40 });
    std::vector<u8> cellFile = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(desc));
    std::vector<u8> characters = test::CountingBytes(0x100, 0x10);
    CellBank *bank = nullptr;
    ASSERT_EQ(ResourceFile_GetCellBank(cellFile.data(), static_cast<u32>(cellFile.size()), &bank), 1);

    VramTransferTask tasks[8];
    VramTransferManager_Init(tasks, 8);
    CellTransferState states[2];
    CellTransferState_InitManager(states, 2, VramTransferManager_Register);
    s32 index = CellTransferState_Alloc();
    // Sub OBJ gets a destination too, so its memory stays untouched only because the cell is not
    // drawn there.
    CellTransferState_Setup(index, VRAM_LOCATION_NONE, 0x4000, 0x800, bank->transfer->areaSize, characters.data(), nullptr,
        static_cast<u32>(characters.size()));

    const CellTransferEntry *entry = CellBank_GetTransferEntry(bank, 1);
    CellTransferState_Request(index, entry->offset, entry->size);
    CellTransferState_MarkDrawn(index, VRAM_KIND_MAIN_OBJ, true);
    CellTransferState_UpdateAll();
    // The update only registers the copy with the queue; the bytes arrive when the queue is run,
    // so the memory is checked after this.
    VramTransferManager_DoTransfer();
    EXPECT_EQ(std::memcmp(MainObjImage + 0x4000, characters.data() + 0x80, 0x40), 0);
    // The area is 0x80 bytes but this cell fills just 0x40, so the second half must remain zero.
    EXPECT_TRUE(test::AllZero(MainObjImage + 0x4040, 0x40));
    EXPECT_TRUE(test::AllZero(SubObjImage, SUB_OBJ_IMAGE_SIZE)) << "not drawn on the sub engine";
    CellTransferState_InitManager(nullptr, 0, nullptr);
}

} // namespace
