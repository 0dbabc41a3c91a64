/*
 * Checks the rule that picks digit count and padding for a number, then the size of the save-info
 * window as the save's index progress grows. The window test makes a save, a message archive and
 * the field data first, then creates a new window after each change to the progress and reads its
 * seenCount and height.
 */
#include "game/field/save/save_info_window.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/map_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct DigitCase {
    u32 value;
    u32 digits;
    u32 fillMode;
};

TEST(SaveInfoWindow, HoursAndSeenCountsChooseTheirDigitsAndPadding)
{
    // Both sides of each step are listed: 9 takes 2 digits and 10 takes 3, both padded with
    // spaces, while 100 keeps 3 digits but turns to left alignment.
    const DigitCase cases[] = {
        { 0, 2, NUMBER_FILL_SPACES },
        { 5, 2, NUMBER_FILL_SPACES },
        { 9, 2, NUMBER_FILL_SPACES },
        { 10, 3, NUMBER_FILL_SPACES },
        { 42, 3, NUMBER_FILL_SPACES },
        { 99, 3, NUMBER_FILL_SPACES },
        { 100, 3, NUMBER_FILL_LEFT_ALIGN },
        { 123, 3, NUMBER_FILL_LEFT_ALIGN },
        { 999, 3, NUMBER_FILL_LEFT_ALIGN },
    };
    for (const DigitCase &c : cases) {
        const SaveInfoNumberFormat format = SaveInfo_GetNumberFormat(c.value);
        EXPECT_EQ(format.digits, c.digits) << c.value;
        EXPECT_EQ(format.fillMode, c.fillMode) << c.value;
    }
}

TEST(SaveInfoWindow, TheIndexRowMakesTheWindowTallerOnlyOnceTheIndexIsObtained)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { SAVE_INFO_MESSAGE_BANK, test::BuildMessageBank(std::vector<test::Codes>(9, test::GameText("x")), 0x1357) } });
    test::WriteFieldDataTree(test::HomeFieldDataTree());
    MapHeader_LocateTables();
    FieldSystem field {};
    field.saveData = save;
    SaveInfoWindow *info = SaveInfoWindow_New(&field, HEAP_ID_APPLICATION, 3);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->seenCount, 0);
    EXPECT_EQ(info->width, 13);
    EXPECT_EQ(info->height, 8);
    SaveInfoWindow_Free(info);

    IndexProgress *progress = SaveData_GetIndexProgress(save);
    std::memset(progress->seen, 0xFF, sizeof(progress->seen));
    info = SaveInfoWindow_New(&field, HEAP_ID_APPLICATION, 3);
    EXPECT_EQ(info->height, 8) << "seen but no index yet";
    SaveInfoWindow_Free(info);
    // Obtaining the index adds 2 to the height. The count of 493 is no multiple of 8, so it can't
    // be a plain tally of the bits in the filled bytes.
    IndexProgress_SetObtained(progress);
    IndexProgress_EnableNational(progress);
    info = SaveInfoWindow_New(&field, HEAP_ID_APPLICATION, 3);
    EXPECT_EQ(info->seenCount, 493);
    EXPECT_EQ(info->height, 10);
    SaveInfoWindow_Free(info);

    EXPECT_EQ(SaveInfoWindow_New(nullptr, HEAP_ID_APPLICATION, 3), nullptr);
    FieldSystem empty {};
    EXPECT_EQ(SaveInfoWindow_New(&empty, HEAP_ID_APPLICATION, 3), nullptr);
    // The header tables were located outside any fixture, so they are reset here and not left for
    // a later test.
    MapHeader_SetTables(nullptr, nullptr);
}

} // namespace
