/*
 * Checks how overlays are given slots by memory region and when a load is refused. A made-up table
 * supplies addresses and sizes, and its load and unload functions stand in for the real work, so
 * the slot tables and the list of removed ids show what happened. The tables and the services
 * outlive a test, which is why the fixture clears both. The last test follows an overlay through a
 * process, from its first run to its last.
 */
#include "game/system/memory/overlay.h"

#include "game/system/memory/process.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stand-in table: overlay n loads at 0x02200000 + n * 0x1000, 0x800 bytes
// long; overlays 40-49 overlap overlay 4; overlays 100+ live in the ITCM.
bool TableInfo(s32 id, u64 *loadAddress, u32 *imageSize, u32 *zeroFillSize)
{
    // Ids 0 to 199 exist. Overlay 4 covers 0x02204000 up to 0x02204900, image and zero fill
    // together, and 41 loads at 0x02204400, inside it.
    if (id < 0 || id >= 200) {
        return false;
    }
    *loadAddress = id >= 100 ? 0x01FF8000 + (id - 100) * 0x100 : id >= 40 && id < 50 ? 0x02204400 : 0x02200000 + id * 0x1000;
    *imageSize = 0x800;
    *zeroFillSize = id >= 100 ? 0 : 0x100;
    return true;
}

// Ids passed to the unload service, in order. An id appears once for each call that really got
// through.
std::vector<s32> sRemoved;

// In order: look up an overlay, load it, unload it. Loading only checks the kind, so no memory is
// touched at the made-up addresses.
const OverlayServices kTable = {
    TableInfo,
    [](s32, u32 kind) { return kind <= OVERLAY_LOAD_ASYNC; },
    [](s32 id) {
        sRemoved.push_back(id);
        return true;
    },
};

struct OverlayTest : testing::Test {
    void SetUp() override { sRemoved.clear(); }
    void TearDown() override
    {
        // Slots are emptied by hand, not unloaded, so this works whatever services a test left in
        // place.
        for (u32 region = 0; region < OVERLAY_REGION_COUNT; region++) {
            for (int i = 0; i < OVERLAY_SLOT_COUNT; i++) {
                Overlay_GetSlotTable(region)[i] = {};
            }
        }
        Overlay_SetServices(nullptr);
    }
    int ActiveSlots(u32 region)
    {
        int count = 0;
        for (int i = 0; i < OVERLAY_SLOT_COUNT; i++) {
            // Adds up the flags, which relies on active being 0 or 1.
            count += Overlay_GetSlotTable(region)[i].active;
        }
        return count;
    }
};

TEST_F(OverlayTest, WithoutAnOverlayTableNothingLoadsOrIsRecorded)
{
    EXPECT_EQ(Overlay_Load(3, OVERLAY_LOAD_INSTALL), 0);
    EXPECT_EQ(Overlay_Load(3, OVERLAY_LOAD_ASYNC), 0);
    for (u32 region = 0; region < OVERLAY_REGION_COUNT; region++) {
        EXPECT_EQ(ActiveSlots(region), 0);
    }
    Overlay_Unload(3);
    // Here 3 is a region number, and one past the valid regions gives no table.
    EXPECT_EQ(Overlay_GetSlotTable(3), nullptr);
}

TEST_F(OverlayTest, RegionsFollowTheLoadAddress)
{
    // The ITCM range includes both of its ends, 0x01000000 and 0x02000000. The DTCM range includes
    // its start but not 0x027E4000. Whatever lies outside the two counts as main.
    EXPECT_EQ(Overlay_RegionForAddress(0x02000000), OVERLAY_REGION_ITCM);
    EXPECT_EQ(Overlay_RegionForAddress(0x01000000), OVERLAY_REGION_ITCM);
    EXPECT_EQ(Overlay_RegionForAddress(0x00FFFFFF), OVERLAY_REGION_MAIN);
    EXPECT_EQ(Overlay_RegionForAddress(0x02000004), OVERLAY_REGION_MAIN);
    EXPECT_EQ(Overlay_RegionForAddress(0x027E0000), OVERLAY_REGION_DTCM);
    EXPECT_EQ(Overlay_RegionForAddress(0x027E4000), OVERLAY_REGION_MAIN);
}

TEST_F(OverlayTest, SlotsFillAndEmptyWithLoads)
{
    Overlay_SetServices(&kTable);
    EXPECT_EQ(Overlay_Load(1, OVERLAY_LOAD_INSTALL), 1);
    EXPECT_EQ(Overlay_Load(100, OVERLAY_LOAD_SYNC), 1);
    EXPECT_EQ(Overlay_GetRegion(100), OVERLAY_REGION_ITCM);
    EXPECT_EQ(ActiveSlots(OVERLAY_REGION_MAIN), 1);
    EXPECT_EQ(ActiveSlots(OVERLAY_REGION_ITCM), 1);
    EXPECT_EQ(Overlay_GetSlotTable(OVERLAY_REGION_MAIN)[0].overlayId, 1u);
    Overlay_Unload(1);
    // The second unload finds no active slot, so the service is not called again and the id is
    // listed once.
    Overlay_Unload(1);
    EXPECT_EQ(sRemoved, (std::vector<s32> { 1 }));
    EXPECT_EQ(ActiveSlots(OVERLAY_REGION_MAIN), 0);
    Overlay_Unload(7); // never loaded
    EXPECT_EQ(sRemoved.size(), 1u);
}

TEST_F(OverlayTest, OverlapsAndAFullRegionAreRefused)
{
    Overlay_SetServices(&kTable);
    ASSERT_EQ(Overlay_Load(4, OVERLAY_LOAD_ASYNC), 1);
    EXPECT_EQ(Overlay_CheckNoOverlap(41), 0);
    EXPECT_EQ(Overlay_Load(41, OVERLAY_LOAD_ASYNC), 0);
    // Overlay 4 and these seven make eight, which fills the region.
    for (s32 id = 10; id < 17; id++) {
        EXPECT_EQ(Overlay_Load(id, OVERLAY_LOAD_INSTALL), 1) << id;
    }
    EXPECT_EQ(ActiveSlots(OVERLAY_REGION_MAIN), 8);
    // Overlay 20 loads at 0x02214000, clear of the others, so the full region alone is the reason
    // for the refusal.
    EXPECT_EQ(Overlay_Load(20, OVERLAY_LOAD_INSTALL), 0);
    EXPECT_EQ(ActiveSlots(OVERLAY_REGION_MAIN), 8);
}

TEST_F(OverlayTest, AnApplicationLoadsItsOverlayFirstAndUnloadsItLast)
{
    test::ResetGameHeaps();
    Overlay_SetServices(&kTable);
    // The last field, 5, is the overlay the process needs. Its three steps each finish in one
    // call, so three runs take the process from start to end.
    static const ProcessTemplate kApp = { [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; }, [](Process *, u32 *) -> s32 { return 1; }, 5 };
    Process *process = Process_Create(&kApp, nullptr, 3);
    Process_Run(process);
    // The overlay is in place after the first run, the one that calls the init.
    EXPECT_EQ(ActiveSlots(OVERLAY_REGION_MAIN), 1);
    Process_Run(process);
    EXPECT_EQ(Process_Run(process), 1);
    EXPECT_EQ(sRemoved, (std::vector<s32> { 5 }));
    Process_Free(process);
}

} // namespace
