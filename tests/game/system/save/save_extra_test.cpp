/*
 * Checks how the hall of fame and five linked areas, the species records and four battle
 * recordings, are stored outside the main pages. Each area has one copy at its base sector and
 * another 0x40000 higher. A linked area begins with a key word, and the misc data holds a link
 * naming the current key and copy. The tests write through the save calls, read raw words back,
 * then damage a copy or a link and load again to see which copy is chosen. Links reach the flash
 * with a game save, so the order of area writes and SaveData_Save matters.
 */
#include "game/system/save/save_data.h"

#include <gtest/gtest.h>

#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <cstring>

namespace {

constexpr u32 kHallOfFameSize = 10928;
constexpr u32 kSpeciesRecordsSize = 2976;
constexpr u32 kRecordingSize = 7504;

struct Link {
    // First word of the current copy's data; 0xFFFFFFFF after the first initialisation.
    u32 key;
    // Key that was current before the last linked write, still held by the copy that write left
    // alone.
    u32 previous;
    // 0 for the copy at the base sector, 1 for the one 0x40000 above it.
    u32 copy;
};

class SaveExtra : public ::testing::Test {
protected:
    test::TempDir dir_;
    // Members are initialised in declaration order, so dir_ exists before the container starts;
    // swapping the two would start it without the directory.
    SaveData *save_ = test::StartSaveContainer();

    // Reads through save_, so a test that restarts the container must point save_ at the new one
    // first. Species records are area 1 and recording n is area n + 2.
    Link GetLink(u32 area)
    {
        Link link;
        MiscData_GetLinkRecords(SaveData_GetMiscData(save_), area, &link.key, &link.previous, &link.copy);
        return link;
    }

    u32 FirstWord(void *buffer)
    {
        u32 word;
        std::memcpy(&word, buffer, 4);
        return word;
    }
};

TEST_F(SaveExtra, HallOfFameIsWrittenToBothCopiesAtItsSectors)
{
    s32 result = 0;
    u8 *data = static_cast<u8 *>(SaveData_LoadHallOfFame(save_, HEAP_ID_APPLICATION, &result));
    ASSERT_NE(data, nullptr);
    // With nothing stored yet a buffer still comes back and has to be freed; only result tells
    // that no data was read.
    EXPECT_EQ(result, EXTRA_SAVE_READ_NONE);
    std::memset(data, 0x6B, kHallOfFameSize);
    ASSERT_EQ(SaveData_SaveHallOfFame(save_, data), SAVE_RESULT_SUCCESS);
    Heap_Free(data);
    // 0x20000 is sector 32. The footer directly follows the data: magic at +0, generation at +4,
    // data size at +8.
    for (u32 copy : { 0x20000u, 0x60000u }) {
        EXPECT_EQ(test::ReadSaveWord(copy), 0x6B6B6B6Bu);
        EXPECT_EQ(test::ReadSaveWord(copy + kHallOfFameSize), SAVE_FOOTER_MAGIC);
        EXPECT_EQ(test::ReadSaveWord(copy + kHallOfFameSize + 4), 1u);
        EXPECT_EQ(test::ReadSaveWord(copy + kHallOfFameSize + 8), kHallOfFameSize);
    }

    // A broken copy A leaves copy B to read.
    test::CorruptSaveByte(0x20000 + 7);
    data = static_cast<u8 *>(SaveData_LoadHallOfFame(save_, HEAP_ID_APPLICATION, &result));
    EXPECT_EQ(result, EXTRA_SAVE_READ_OK);
    // Byte 7 was changed in copy A alone, so finding 0x6B here shows the data came from copy B.
    EXPECT_EQ(data[7], 0x6B);
    EXPECT_EQ(save_->area0CopyInUse, 1u);
    EXPECT_EQ(save_->area0Generation, 1u);
    Heap_Free(data);
}

TEST_F(SaveExtra, FirstInitialisationWritesEveryLinkedAreaTwice)
{
    SaveData_InitExtraAreas(save_);
    EXPECT_EQ(SaveData_IsExtraDataInitialised(save_), 1u);
    // Entry i is area i + 1. A recording and its footer need two sectors, hence the steps of two:
    // i = 1 starts at 36 * 4096 = 0x24000 and again at 0x64000.
    const u32 sectors[] = { 35, 36, 38, 40, 42 };
    const u32 sizes[] = { kSpeciesRecordsSize, kRecordingSize, kRecordingSize, kRecordingSize, kRecordingSize };
    for (u32 i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        for (u32 copy : { 0u, 0x40000u }) {
            u32 start = sectors[i] * 4096 + copy;
            EXPECT_EQ(test::ReadSaveWord(start), 0xFFFFFFFFu);
            EXPECT_EQ(test::ReadSaveWord(start + sizes[i]), SAVE_FOOTER_MAGIC);
            EXPECT_EQ(test::ReadSaveWord(start + sizes[i] + 12) & 0xFFFF, i + 1);
        }
    }
}

TEST_F(SaveExtra, LinkedWriteTakesTheSpareCopyAndANewKey)
{
    SaveData_InitExtraAreas(save_);
    s32 result = 0;
    void *recording = SaveData_LoadBattleRecording(save_, HEAP_ID_APPLICATION, &result, 2);
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(result, EXTRA_SAVE_READ_OK);
    // Both copies hold key 0xFFFFFFFF at this point, so the write goes to copy 1, puts a new key
    // in the caller's buffer too, and moves the old key to previous.
    ASSERT_EQ(SaveData_SaveBattleRecording(save_, recording, 2), SAVE_RESULT_SUCCESS);
    Link link = GetLink(4);
    EXPECT_NE(link.key, 0xFFFFFFFFu);
    EXPECT_EQ(link.previous, 0xFFFFFFFFu);
    EXPECT_EQ(link.copy, 1u);
    EXPECT_EQ(FirstWord(recording), link.key);
    EXPECT_EQ(test::ReadSaveWord(0x40000 + 40 * 4096), link.key);
    EXPECT_EQ(test::ReadSaveWord(40 * 4096), 0xFFFFFFFFu);
    Heap_Free(recording);
    // Recordings are numbered 0 to 3, so 4 gives no buffer at all, unlike an area that is merely
    // empty.
    EXPECT_EQ(SaveData_LoadBattleRecording(save_, HEAP_ID_APPLICATION, &result, 4), nullptr);
    EXPECT_EQ(result, EXTRA_SAVE_READ_NONE);
}

// The copy named by the link is gone but the other one holds the previous
// key: it is kept and the link moved to it.
TEST_F(SaveExtra, AStaleLinkIsRepairedAndReportedAtStart)
{
    SaveData_InitExtraAreas(save_);
    // Key 5 is in neither copy. Copy 0 therefore fails to match, while copy 1 still holds the
    // previous key 0xFFFFFFFF.
    MiscData_SetLinkRecords(SaveData_GetMiscData(save_), 1, 5, 0xFFFFFFFF, 0);
    s32 result = 0;
    u32 repaired = 0;
    void *records = SaveData_ReadLinkedExtraArea(save_, HEAP_ID_APPLICATION, 1, &result, &repaired);
    EXPECT_EQ(result, EXTRA_SAVE_READ_OK);
    EXPECT_EQ(repaired, 1u);
    Link link = GetLink(1);
    EXPECT_EQ(link.key, 0xFFFFFFFFu);
    EXPECT_EQ(link.copy, 1u);
    Heap_Free(records);

    // The read above already repaired the link in memory, so it is made stale again and saved for
    // the next start to find.
    MiscData_SetLinkRecords(SaveData_GetMiscData(save_), 1, 5, 0xFFFFFFFF, 0);
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    SaveData *loaded = test::StartSaveContainer();
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), SAVE_LOAD_SPECIES_REPAIRED);
}

TEST_F(SaveExtra, TwoLinkedWritesWithoutAGameSaveBreakTheChain)
{
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    SaveData_InitExtraAreas(save_);
    s32 result = 0;
    void *records = SaveData_LoadSpeciesRecords(save_, HEAP_ID_APPLICATION, &result);
    ASSERT_EQ(SaveData_SaveSpeciesRecords(save_, records), SAVE_RESULT_SUCCESS);
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    // The saved link names copy 1. The first write replaces copy 0, which that link can survive;
    // the second replaces copy 1, so neither copy holds a key the saved link knows.
    ASSERT_EQ(SaveData_SaveSpeciesRecords(save_, records), SAVE_RESULT_SUCCESS);
    ASSERT_EQ(SaveData_SaveSpeciesRecords(save_, records), SAVE_RESULT_SUCCESS);
    Heap_Free(records);

    SaveData *loaded = test::StartSaveContainer();
    EXPECT_EQ(SaveData_GetLoadFlags(loaded), SAVE_LOAD_SPECIES_BROKEN);
    save_ = loaded;
    Link link = GetLink(1);
    EXPECT_EQ(link.key, 0xFFFFFFFFu);
    EXPECT_EQ(link.previous, 0xFFFFFFFFu);
    EXPECT_EQ(link.copy, 0u);
}

} // namespace
