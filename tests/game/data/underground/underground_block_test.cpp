// Save block 12's visit flags: a new save asks for new dig sites, the trip
// down marks the block active, the visit's end clears it; nothing else of
// the block changes.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"

#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(UndergroundBlock, ANewSaveAsksForNewSitesAndTheTripDownMarksItActive)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    UndergroundBlock *block = UndergroundBlock_Get(save);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->flags & UNDERGROUND_REGENERATE_MASK, 1);
    EXPECT_EQ(block->flags & UNDERGROUND_FIRST_DIG_MASK, 0);
    EXPECT_EQ(block->active, 0);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetUndergroundRecords(save)), reinterpret_cast<u8 *>(block) + 80);
    std::vector<u8> before(reinterpret_cast<u8 *>(block), reinterpret_cast<u8 *>(block) + sizeof *block);
    UndergroundRecord_MarkEntered(save);
    EXPECT_EQ(block->active, 1);
    UndergroundBlock_ClearActive(block);
    EXPECT_EQ(std::memcmp(before.data(), block, sizeof *block), 0) << "only the active flag came and went";
    UndergroundRecord_MarkEntered(nullptr);
    UndergroundBlock_ClearActive(nullptr);
    EXPECT_EQ(UndergroundBlock_Get(nullptr), nullptr);
}

} // namespace
