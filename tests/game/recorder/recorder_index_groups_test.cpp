// The nine species groups over the index order list: which groups can be
// opened and the seen species each lists, over a reversed order list and
// over short or missing ones.
#include "game/recorder/recorder_index_groups.h"

#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHeap = 102;

class RecorderIndexGroups : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;

    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        test::WriteGameArchive(2, std::vector<test::Bytes>(495, test::SpeciesRecord({})));
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x4000), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
        Heap_Destroy(kHeap);
    }
    // The order list with `count` entries, position i holding species 493 - i.
    void WriteOrder(u32 count)
    {
        std::vector<u8> order(2 * count);
        for (u32 i = 0; i < count; ++i) {
            test::PutU16(order, 2 * i, static_cast<u16>(493 - i));
        }
        std::vector<test::Bytes> members(RECORDER_INDEX_ORDER_MEMBER + 1);
        members[RECORDER_INDEX_ORDER_MEMBER] = order;
        test::WriteGameArchive(RECORDER_INDEX_ARCHIVE, members);
    }
    void See(u16 species)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        IndexProgress_MarkSeen(SaveData_GetIndexProgress(save_), &creature);
    }
    std::vector<u16> Seen(u32 group)
    {
        u32 count = 99;
        u16 *species = RecorderApp_LoadSeenSpeciesOfGroup(save_, group, kHeap, &count);
        std::vector<u16> out(species, species + count);
        if (species != nullptr) {
            Heap_Free(species);
        }
        return out;
    }
};

TEST_F(RecorderIndexGroups, GroupsListTheirSeenSpeciesInIndexOrder)
{
    WriteOrder(493);
    // Positions 0 and 86 close group 0, 87 opens group 1, 492 ends group 8.
    for (u16 species : { 407, 493, 406, 1 }) {
        See(species);
    }
    EXPECT_EQ(Seen(0), (std::vector<u16> { 493, 407 }));
    EXPECT_EQ(Seen(1), (std::vector<u16> { 406 }));
    EXPECT_EQ(Seen(8), (std::vector<u16> { 1 }));
    for (u32 group = 0; group < RECORDER_SPECIES_GROUPS; ++group) {
        EXPECT_EQ(RecorderApp_GroupHasSeenSpecies(save_, group, kHeap), !Seen(group).empty()) << group;
    }
    EXPECT_TRUE(Seen(4).empty());
}

TEST_F(RecorderIndexGroups, ShortMissingListsAndBadGroupsGiveEmptyGroups)
{
    See(1);
    See(493);
    u32 count = 7;
    EXPECT_EQ(RecorderApp_LoadIndexData(kHeap, 0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(RecorderApp_GroupHasSeenSpecies(save_, 0, kHeap));

    // A list that stops inside group 0 cuts the later groups off.
    WriteOrder(10);
    EXPECT_EQ(Seen(0), (std::vector<u16> { 493 }));
    EXPECT_TRUE(Seen(8).empty());
    EXPECT_TRUE(Seen(RECORDER_SPECIES_GROUPS).empty());
    EXPECT_FALSE(RecorderApp_GroupHasSeenSpecies(save_, RECORDER_SPECIES_GROUPS, kHeap));
    EXPECT_FALSE(RecorderApp_GroupHasSeenSpecies(nullptr, 0, kHeap));
}

TEST_F(RecorderIndexGroups, IdsPastTheLastSpeciesAreNeverOffered)
{
    // Group 0 of a list whose first positions hold no creature's id.
    const u16 ids[6] = { 0, 494, 600, 0xFFFF, 25, 493 };
    std::vector<u8> order(2 * 493);
    for (u32 i = 0; i < 493; ++i) {
        test::PutU16(order, 2 * i, i < 6 ? ids[i] : static_cast<u16>(100 + i % 300));
    }
    std::vector<test::Bytes> members(RECORDER_INDEX_ORDER_MEMBER + 1);
    members[RECORDER_INDEX_ORDER_MEMBER] = order;
    test::WriteGameArchive(RECORDER_INDEX_ARCHIVE, members);
    See(25);
    See(493);
    EXPECT_EQ(Seen(0), (std::vector<u16> { 25, 493 }));
}

} // namespace
