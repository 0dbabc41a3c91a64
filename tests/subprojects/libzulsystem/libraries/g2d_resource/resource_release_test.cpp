/*
 * Checks that converted character, cell, animation and multi-cell records are released along with
 * the memory that holds the pointers to them. The fixture builds one small file of each kind and
 * notes how many records are registered at the start. Most tests load the files into one or more
 * holder blocks, free a block, destroy a heap or release a holder by address, and compare the
 * registry count with that baseline. The last test instead fills the character registry and
 * follows what happens to records it refuses.
 */
#include "g2d_resource/resource_file.h"
#include "game/system/memory/heap.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

u32 Size(const std::vector<u8> &file)
{
    return static_cast<u32>(file.size());
}

// A record that holds one of every bank kind, as sprite resources do.
struct Holders {
    // Being the first member, this pointer has the same address as the whole struct. The range and
    // holder tests below depend on that.
    CharacterData *characters;
    CellBank *cells;
    AnimBank *anims;
    MultiCellBank *multiCells;
};

class ResourceRelease : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // The 32 data bytes come back as size 32 in the record, which later tests read to prove a
        // record is still alive.
        characterFile = test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData({ 1, 1, 3, 0, 0, std::vector<u8>(32, 9) }));
        test::CellBankDesc cells;
        cells.cells.push_back({ 0, { { 1, 2, 3 } } });
        cellFile = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells));
        test::AnimBankDesc anims;
        anims.sequences.resize(1);
        anims.sequences[0].frames.resize(2);
        animFile = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims));
        std::vector<test::MultiCellDesc> multiCells(1);
        multiCells[0].nodes.resize(1);
        multiCellFile = test::G2dFile(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData(multiCells));
        // Other tests in the program may leave entries behind, so counts are compared with this
        // value and not with zero.
        baseline = ResourceFile_GetRegisteredCount();
    }

    // Loads all four files and so adds four registered records, each tied to the address of the
    // pointer it was stored through. A failed ASSERT returns only from this helper; the calling
    // test goes on.
    void Fill(Holders *holders)
    {
        ASSERT_EQ(ResourceFile_GetCharacterData(characterFile.data(), Size(characterFile), &holders->characters), 1);
        ASSERT_EQ(ResourceFile_GetCellBank(cellFile.data(), Size(cellFile), &holders->cells), 1);
        ASSERT_EQ(ResourceFile_GetCellAnimBank(animFile.data(), Size(animFile), &holders->anims), 1);
        ASSERT_EQ(ResourceFile_GetMultiCellBank(multiCellFile.data(), Size(multiCellFile), &holders->multiCells), 1);
    }

    std::vector<u8> characterFile, cellFile, animFile, multiCellFile;
    u32 baseline = 0;
};

TEST_F(ResourceRelease, FreeingTheHoldersBlockReleasesItsRecords)
{
    auto *holders = static_cast<Holders *>(Heap_AllocFromHead(HEAP_ID_APPLICATION, sizeof(Holders)));
    ASSERT_NE(holders, nullptr);
    Fill(holders);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 4);
    // AddressSanitizer's leak check at exit reports any record not freed here.
    Heap_Free(holders);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline);
}

TEST_F(ResourceRelease, EveryHolderInsideTheBlockIsReleasedAndNoOther)
{
    // Two Holders share one heap block, so a single free has to find pointers at any offset in it,
    // not just at its start.
    auto *inside = static_cast<Holders *>(Heap_AllocFromHead(HEAP_ID_APPLICATION, 2 * sizeof(Holders)));
    auto *outside = static_cast<Holders *>(Heap_AllocFromHead(HEAP_ID_APPLICATION, sizeof(Holders)));
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    Fill(&inside[0]);
    Fill(&inside[1]);
    Fill(outside);
    // Reloading into a holder keeps the earlier record registered too.
    ASSERT_EQ(ResourceFile_GetCellBank(cellFile.data(), Size(cellFile), &inside[1].cells), 1);
    // Three fills of 4 give 12, and the reload into inside[1].cells adds one, making 13. Freeing
    // the inside block then drops 8 + 1 = 9 and leaves the 4 of the outside block.
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 13);

    Heap_Free(inside);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 4);
    EXPECT_EQ(outside->cells->cells[0].oam[2], 3) << "the other block's records live on";
    Heap_Free(outside);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline);
}

TEST_F(ResourceRelease, DestroyingAChildHeapReleasesEveryRecordHeldInIt)
{
    constexpr u32 kChild = 40;
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, kChild, 0x4000), 1);
    // The five blocks are never freed one by one. Their 5 * 4 = 20 records have to go when the
    // heap itself is destroyed.
    for (int i = 0; i < 5; ++i) {
        auto *holders = static_cast<Holders *>(Heap_AllocFromHead(kChild, sizeof(Holders)));
        ASSERT_NE(holders, nullptr);
        Fill(holders);
    }
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 20);
    Heap_Destroy(kChild);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline);
}

TEST_F(ResourceRelease, FreeingUnrelatedBlocksKeepsRecords)
{
    struct {
        // Gives the test an address below the first holder, so that a range can start ahead of it.
        u64 before;
        Holders holders;
    } frame {};
    Holders &onStack = frame.holders;
    Fill(&onStack);
    void *block = Heap_AllocFromTail(HEAP_ID_APPLICATION, 64);
    Heap_Free(block);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 4);
    EXPECT_EQ(onStack.anims->sequences[0].frameCount, 2);
    // A holder at the very start of the range is not strictly inside it.
    ResourceFile_ReleaseConverted(&onStack, &onStack + 1);
    // The characters pointer sits at the start of the range and is skipped, while the other three
    // lie past it and are released: 4 - 3 = 1.
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 1);
    EXPECT_EQ(onStack.characters->size, 32u);
    // Starting at the field in front puts the characters pointer inside the range, so the last
    // record goes before the stack frame does.
    ResourceFile_ReleaseConverted(&frame.before, &onStack + 1);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline);
}

TEST_F(ResourceRelease, ReleasingAHolderFreesOnlyItsRecords)
{
    Holders a {};
    Holders b {};
    Fill(&a);
    Fill(&b);
    ASSERT_EQ(ResourceFile_GetCellBank(cellFile.data(), Size(cellFile), &a.cells), 1);
    ResourceFile_ReleaseHolder(&a.cells);
    // Two fills and one reload register 9 records. Releasing a.cells removes both cell records,
    // including the one whose pointer was overwritten, which leaves 7.
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 7) << "both records loaded into a.cells go";
    // The address of a is also that of a.characters, so this releases the character record alone.
    // The next two calls take the animation and multi-cell records, 7 - 3 = 4.
    ResourceFile_ReleaseHolder(&a);
    ResourceFile_ReleaseHolder(&a.anims);
    ResourceFile_ReleaseHolder(&a.multiCells);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline + 4);
    EXPECT_EQ(b.cells->cellCount, 1);
    ResourceFile_ReleaseConverted(&b, &b + 1);
    // The range call above skips the pointer at its start, so b.characters needs this release of
    // its own.
    ResourceFile_ReleaseHolder(&b);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), baseline);
}

TEST_F(ResourceRelease, AFullRegistrySaysSoInTheDebugLogOnceAndTakesRecordsAgainWhenEntriesFree)
{
    // The debug log is read from this directory later, so it has to exist before the first refusal
    // is logged.
    test::TempDir dir;
    CharacterData *held = nullptr;
    CharacterData *unregistered = nullptr;
    // Other tests of this program may hold entries, so fill until one is refused.
    for (u32 i = 0; i <= G2D_CHARACTER_REGISTRY_SIZE && unregistered == nullptr; ++i) {
        u32 before = ResourceFile_GetRegisteredCount();
        ASSERT_EQ(ResourceFile_GetCharacterData(characterFile.data(), Size(characterFile), &held), 1);
        // The load returns 1 even when the registry is full, so an unchanged count is the only
        // sign of a refusal here.
        if (ResourceFile_GetRegisteredCount() == before) {
            unregistered = held;
        }
    }
    ASSERT_NE(unregistered, nullptr);
    EXPECT_EQ(unregistered->size, 32u) << "the record is still handed out";
    CharacterData *second = nullptr;
    // A second refused load, to show that the message is not written again.
    ASSERT_EQ(ResourceFile_GetCharacterData(characterFile.data(), Size(characterFile), &second), 1);

    std::string log = test::ReadFile(dir.file("DbgLog.txt"));
    const std::string line = "the character data registry is full (4096 entries)";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "reported once per filling: " << log;

    // Registered nowhere, so nothing else frees them.
    std::free(unregistered);
    std::free(second);
    u32 full = ResourceFile_GetRegisteredCount();
    // Every registered record of the loop was stored through held, so its address releases them
    // all, though held itself last received the refused record.
    ResourceFile_ReleaseHolder(&held);
    u32 released = ResourceFile_GetRegisteredCount();
    EXPECT_LT(released, full);
    CharacterData *again = nullptr;
    ASSERT_EQ(ResourceFile_GetCharacterData(characterFile.data(), Size(characterFile), &again), 1);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), released + 1);
    ResourceFile_ReleaseHolder(&again);
}

} // namespace
