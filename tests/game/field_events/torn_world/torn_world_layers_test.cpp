// The alternate world's layers on a running walk field set up on maps of the
// chain, with synthetic linked layers: what set-up loads as the next layer
// and its terrain, the transitions to the next and the previous layer frame
// by frame (the slots, object lists, saved hide flags and the two terrain
// loaders), the next terrain streaming after the player, and the refusals of
// moves toward missing layers and into occupied slots.
#include "game/field_events/torn_world/torn_world_layers.h"

#include "game/field/map/land_data.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/system/memory/sys_task.h"
#include "support/temp_dir.h"
#include "support/torn_chain_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kMask = 0xFFFFFF;

// 577 and 579 carry objects, 580 a few; the rest of the chain none.
std::vector<test::TornChainLayer> Chain()
{
    return { { 573, 0x000005, 3 }, { 574, 0x000002, 4 }, { 575 }, { 576 }, { 577, 0x000001, 2 },
        { 579, 0x00000C, 5 }, { 580, 0x000003, 2 }, { 581 }, { 582 }, { 583 } };
}

class TornWorldLayersTest : public testing::Test {
protected:
    test::TempDir dir;
    test::TornChainField walk;
    TornWorldSystem *system = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(walk.StartChain());
        walk.RunUntilOpen(60);
        test::WriteTornChainArchives(Chain());
    }
    void TearDown() override { walk.Close(); }

    void Open(u32 mapId)
    {
        system = walk.OpenOn(mapId);
        ASSERT_NE(system, nullptr);
    }
    LandDataLoader *Main() const { return walk.field->landDataLoader; }
    LandDataLoader *Next() const { return system->nextTerrain.loader; }
    // The window block holding the cell, or null.
    static const LandDataBlock *BlockOfCell(const LandDataLoader *loader, s32 cell)
    {
        for (u32 n = 0; n < 4; ++n) {
            const LandDataBlock *block = LandDataLoader_GetBlock(loader, n);
            if (block != nullptr && block->matrixIndex == cell) {
                return block;
            }
        }
        return nullptr;
    }
};

// The last map and the two maps outside the chain run with one layer: no
// next slot, terrain or objects, and no transition leaves them forward.
TEST_F(TornWorldLayersTest, MapsWithoutANextMapRunWithASingleLayer)
{
    struct Case {
        u32 map;
        TornWorldTransitionResult back;
        u32 after; // the map once the way back has run
    };
    const Case cases[] = {
        { 581, TORN_WORLD_TRANSITION_STARTED, 580 },
        { 582, TORN_WORLD_TRANSITION_NO_LAYER, 582 },
        { 583, TORN_WORLD_TRANSITION_NO_LAYER, 583 },
    };
    for (const Case &c : cases) {
        Open(c.map);
        EXPECT_EQ(system->layer.mapId, c.map);
        EXPECT_EQ(system->nextLayer.mapId, TORN_WORLD_NO_MAP) << c.map;
        EXPECT_EQ(system->nextTerrain.mapId, TORN_WORLD_NO_MAP) << c.map;
        EXPECT_EQ(system->nextTerrain.loaded, 0u) << c.map;
        EXPECT_EQ(system->nextTerrain.drawn, 0u) << c.map;
        EXPECT_EQ(Next(), nullptr) << c.map;
        EXPECT_EQ(system->objectLists[1].count, 0) << c.map;
        EXPECT_EQ(system->objectRefs[1].header, nullptr) << c.map;
        EXPECT_NE(system->transitionTask, nullptr) << c.map;

        EXPECT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 2), TORN_WORLD_TRANSITION_NO_LAYER) << c.map;
        EXPECT_EQ(TornWorld_IsLayerTransitionRunning(system), 0u);
        EXPECT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 1), c.back) << c.map;
        walk.RunTransition(system);
        EXPECT_EQ(TornWorld_IsLayerTransitionRunning(system), 0u) << c.map;
        EXPECT_EQ(static_cast<u32>(walk.field->location->mapId), c.after);
        EXPECT_EQ(system->layer.mapId, c.after);
    }
}

TEST_F(TornWorldLayersTest, SetUpOnAMapWithANextMapLoadsItsLayerTerrainAndObjects)
{
    Open(577);
    EXPECT_EQ(system->nextLayer.mapId, 579u); // 578 is not in the chain
    EXPECT_EQ(system->objectLists[0].count, 2);
    EXPECT_EQ(system->objectLists[0].flags, ~0x1u & kMask);
    EXPECT_EQ(system->objectLists[1].count, 5);
    EXPECT_EQ(system->objectLists[1].flags, ~0xCu & kMask);
    ASSERT_NE(system->objectRefs[0].header, nullptr);
    EXPECT_EQ(system->objectRefs[0].entries, system->objectRefs[0].header + 12);
    EXPECT_EQ(system->objectRefs[0].flagBoxes, system->objectRefs[0].header + 12 * 3);
    ASSERT_NE(system->objectRefs[1].header, nullptr);
    EXPECT_EQ(system->nextTerrain.mapId, 579u);
    EXPECT_EQ(system->nextTerrain.loaded, 1u);
    EXPECT_EQ(system->nextTerrain.drawn, 1u);
    ASSERT_NE(Next(), nullptr);
    EXPECT_EQ(Next()->archive, LandDataLoader_GetArchive(Main())); // shared
    EXPECT_EQ(Next()->noProps, 1u);
    EXPECT_EQ(MapMatrix_GetWidth(system->nextTerrain.matrix), 3);
    const LandDataBlock *block = BlockOfCell(Next(), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->modelLoaded, 1u);
    // First visit: one tile above the field terrain's origin.
    EXPECT_EQ(walk.Player()->position.y, Main()->origin.y + 0x10000);
    EXPECT_EQ(walk.Player()->y, (Main()->origin.y + 0x10000) / 0x8000);
}

// 577 to 579, one block a frame, with 580 loaded as the next layer; the
// field's loader keeps the second loader's models and reads the cells'
// attributes and heights afresh; the saved hide flags are 579's.
TEST_F(TornWorldLayersTest, ATransitionToTheNextLayerEntersTheNextMapABlockAFrame)
{
    Open(577);
    TornWorld_HideLayerObject(system, 0);
    ASSERT_EQ(TornWorld_GetSavedLayerObjectFlags(system), kMask);
    u8 *models[4];
    s32 windowCells[4];
    for (u32 n = 0; n < 4; ++n) {
        models[n] = LandDataLoader_GetBlock(Next(), n)->model;
        windowCells[n] = LandDataLoader_GetBlockMatrixIndex(Next(), n);
    }
    PoolObject **nextObjects = system->objectLists[1].objects;

    ASSERT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 2), TORN_WORLD_TRANSITION_STARTED);
    EXPECT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 2), TORN_WORLD_TRANSITION_BUSY);
    std::vector<u32> counters;
    int frames = 0;
    while (TornWorld_IsLayerTransitionRunning(system) && frames < 30) {
        walk.Frame();
        ++frames;
        counters.push_back(system->transition.counter);
        if (frames == 1) {
            // The current layer's objects go first; its terrain is hidden.
            EXPECT_EQ(system->objectLists[0].count, 0);
            EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), 0u);
            EXPECT_EQ(LandDataLoader_GetBlock(Main(), 0)->modelLoaded, 0u);
            EXPECT_EQ(walk.field->location->mapId, 577);
        }
        if (frames == 2) {
            EXPECT_EQ(walk.field->location->mapId, 579);
            for (u32 n = 0; n < 4; ++n) {
                const LandDataBlock *block = LandDataLoader_GetBlock(Main(), n);
                EXPECT_EQ(block->model, models[n]) << n;
                EXPECT_EQ(block->matrixIndex, windowCells[n]) << n;
            }
            const LandDataBlock *first = BlockOfCell(Main(), 0);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->modelLoaded, 1u);
            EXPECT_EQ(first->attributes[0], test::kTornChainTagBase);
            EXPECT_EQ(first->heights->loaded, 1u);
            EXPECT_EQ(MapMatrix_GetWidth(walk.field->mapMatrix), 3);
            EXPECT_EQ(system->nextTerrain.drawn, 0u);
        }
    }
    // Step 0, the swap, then a block on each of four frames, then the finish.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(counters, (std::vector<u32> { 0, 0, 1, 2, 3, 4, 4 }));

    EXPECT_EQ(system->layer.mapId, 579u);
    EXPECT_EQ(system->nextLayer.mapId, 580u);
    EXPECT_EQ(system->objectLists[0].objects, nextObjects); // taken over, not rebuilt
    EXPECT_EQ(system->objectLists[0].count, 5);
    EXPECT_EQ(system->objectLists[0].flags, ~0xCu & kMask);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), ~0xCu & kMask);
    EXPECT_EQ(system->objectLists[1].count, 2);
    EXPECT_EQ(system->objectLists[1].flags, ~0x3u & kMask);
    EXPECT_NE(system->objectRefs[0].header, nullptr);
    EXPECT_NE(system->objectRefs[1].header, nullptr);
    EXPECT_EQ(system->nextTerrain.mapId, 580u);
    EXPECT_EQ(system->nextTerrain.drawn, 1u);
    const LandDataBlock *nextFirst = BlockOfCell(Next(), 0);
    ASSERT_NE(nextFirst, nullptr);
    EXPECT_EQ(nextFirst->modelLoaded, 1u);
    EXPECT_EQ(LandDataLoader_GetBlock(Next(), 0)->modelLoaded, 0u) << "no cell there";
}

// 574 back to 573: the layer left keeps its objects and hide flags in the
// next list; the entered layer's objects are built from its file.
TEST_F(TornWorldLayersTest, ATransitionToThePreviousLayerKeepsTheLayerLeft)
{
    Open(574);
    TornWorld_HideLayerObject(system, 1);
    PoolObject **leftObjects = system->objectLists[0].objects;
    const u32 leftFlags = system->objectLists[0].flags;
    ASSERT_EQ(leftFlags, kMask);
    const LandDataBlock *fieldBlock = BlockOfCell(Main(), 0);
    ASSERT_NE(fieldBlock, nullptr);
    u8 *fieldModel = fieldBlock->model;

    ASSERT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 1), TORN_WORLD_TRANSITION_STARTED);
    std::vector<u32> counters;
    int frames = 0;
    while (TornWorld_IsLayerTransitionRunning(system) && frames < 30) {
        walk.Frame();
        ++frames;
        counters.push_back(system->transition.counter);
        if (frames == 1) {
            EXPECT_EQ(system->nextTerrain.drawn, 0u);
        }
        if (frames == 2) {
            EXPECT_EQ(walk.field->location->mapId, 573);
            // The field's blocks went to the next terrain unread.
            ASSERT_NE(BlockOfCell(Next(), 0), nullptr);
            EXPECT_EQ(BlockOfCell(Next(), 0)->model, fieldModel);
            EXPECT_EQ(system->nextTerrain.drawn, 1u);
            for (u32 n = 0; n < 4; ++n) {
                EXPECT_EQ(LandDataLoader_GetBlock(Main(), n)->modelLoaded, 0u) << n;
            }
        }
    }
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(counters, (std::vector<u32> { 0, 0, 1, 2, 3, 4, 4 }));
    EXPECT_EQ(system->layer.mapId, 573u);
    EXPECT_EQ(system->nextLayer.mapId, 574u);
    EXPECT_EQ(system->objectLists[1].objects, leftObjects);
    EXPECT_EQ(system->objectLists[1].flags, leftFlags);
    EXPECT_EQ(system->objectLists[1].count, 4);
    EXPECT_EQ(system->objectLists[0].count, 3);
    EXPECT_EQ(system->objectLists[0].flags, ~0x5u & kMask);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), ~0x5u & kMask);
    EXPECT_EQ(system->nextTerrain.mapId, 574u);
    EXPECT_EQ(system->nextTerrain.loaded, 1u);
    const LandDataBlock *first = BlockOfCell(Main(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->modelLoaded, 1u);
    EXPECT_EQ(first->attributes[0], test::kTornChainTagBase);

    // And forward again: 574 is current once more with 575 next.
    ASSERT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 2), TORN_WORLD_TRANSITION_STARTED);
    walk.RunTransition(system);
    EXPECT_EQ(system->layer.mapId, 574u);
    EXPECT_EQ(system->nextLayer.mapId, 575u);
    EXPECT_EQ(system->objectLists[0].flags, leftFlags);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), leftFlags);
}

// Leaving the chain's last map forward keeps the next terrain loaded but
// undrawn; the way back draws it again.
TEST_F(TornWorldLayersTest, EnteringTheLastMapLeavesTheNextTerrainLoadedButUndrawn)
{
    Open(580);
    ASSERT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 2), TORN_WORLD_TRANSITION_STARTED);
    EXPECT_EQ(walk.RunTransition(system), 3); // no blocks to load
    EXPECT_EQ(system->layer.mapId, 581u);
    EXPECT_EQ(system->nextLayer.mapId, TORN_WORLD_NO_MAP);
    EXPECT_EQ(system->nextTerrain.mapId, TORN_WORLD_NO_MAP);
    EXPECT_EQ(system->nextTerrain.loaded, 1u);
    EXPECT_EQ(system->nextTerrain.drawn, 0u);
    EXPECT_EQ(system->objectLists[1].count, 0);
    for (int i = 0; i < 3; ++i) {
        walk.Frame(); // nothing is drawn or streamed from a loader without a matrix
    }
    ASSERT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 1), TORN_WORLD_TRANSITION_STARTED);
    walk.RunTransition(system);
    EXPECT_EQ(system->layer.mapId, 580u);
    EXPECT_EQ(system->nextTerrain.mapId, 581u);
    EXPECT_EQ(system->nextTerrain.drawn, 1u);
}

// A platform handed to the transition stops carrying once it has landed.
TEST_F(TornWorldLayersTest, TheCarriedPlatformIsSetDownAtTheEnd)
{
    Open(577);
    TornWorldPlatform *platform = nullptr;
    for (TornWorldPlatform &p : system->platforms) {
        if (p.inUse && p.mapId == 577) {
            platform = &p;
            break;
        }
    }
    ASSERT_NE(platform, nullptr);
    TornWorld_SetPlatformCarrying(platform, 1);
    ASSERT_EQ(TornWorld_TryStartLayerTransition(system, platform, 2), TORN_WORLD_TRANSITION_STARTED);
    walk.Frame();
    EXPECT_TRUE(platform->inUse) << "a carrying platform outlives its map";
    walk.RunTransition(system);
    EXPECT_EQ(platform->carrying, 0);
}

// Moves toward a layer that is not there start nothing and say so.
TEST_F(TornWorldLayersTest, TransitionsTowardMissingLayersAreRefused)
{
    struct Case {
        const char *what;
        std::vector<test::TornChainLayer> layers;
        std::vector<u32> missingFiles;
        u32 map;
        u32 kind;
        TornWorldTransitionResult result;
    };
    std::vector<test::TornChainLayer> without579;
    for (const test::TornChainLayer &layer : Chain()) {
        if (layer.mapId != 579) {
            without579.push_back(layer);
        }
    }
    const Case cases[] = {
        { "no previous map", Chain(), {}, 573, 1, TORN_WORLD_TRANSITION_NO_LAYER },
        { "no next map", Chain(), {}, 581, 2, TORN_WORLD_TRANSITION_NO_LAYER },
        { "next map not in the directory", without579, {}, 577, 2, TORN_WORLD_TRANSITION_NO_LAYER },
        { "previous map's file not in the archive", Chain(), { 576 }, 577, 1, TORN_WORLD_TRANSITION_NO_LAYER },
        { "kind 0", Chain(), {}, 577, 0, TORN_WORLD_TRANSITION_BAD_KIND },
        { "kind 3", Chain(), {}, 577, 3, TORN_WORLD_TRANSITION_BAD_KIND },
        { "a sound move", Chain(), {}, 577, 1, TORN_WORLD_TRANSITION_STARTED },
    };
    for (const Case &c : cases) {
        test::WriteTornChainArchives(c.layers, c.missingFiles);
        Open(c.map);
        EXPECT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, c.kind), c.result) << c.what;
        const bool started = c.result == TORN_WORLD_TRANSITION_STARTED;
        EXPECT_EQ(TornWorld_IsLayerTransitionRunning(system), started ? 1u : 0u) << c.what;
        walk.RunTransition(system);
        EXPECT_EQ(static_cast<u32>(walk.field->location->mapId), started ? 576u : c.map) << c.what;
        EXPECT_EQ(system->layer.mapId, started ? 576u : c.map) << c.what;
    }
}

// A layer file missing from archive 181 leaves its slot empty at set-up.
TEST_F(TornWorldLayersTest, ALayerFileMissingFromTheArchiveLeavesItsSlotEmpty)
{
    test::WriteTornChainArchives(Chain(), { 579 });
    Open(577);
    EXPECT_EQ(system->layer.mapId, 577u);
    EXPECT_TRUE(TornWorld_IsLayerSlotEmpty(&system->nextLayer));
    EXPECT_EQ(system->objectLists[1].count, 0);
    EXPECT_EQ(system->objectRefs[1].header, nullptr);
    EXPECT_FALSE(TornWorld_HasLayerFile(system, 579));
    EXPECT_EQ(TornWorld_GetLayerFileMember(system, 579), 201u);
    EXPECT_EQ(TornWorld_TryStartLayerTransition(system, nullptr, 2), TORN_WORLD_TRANSITION_NO_LAYER);
}

// Slots move only into empty slots, load only when empty, and object
// references are taken once; refusals change nothing.
TEST_F(TornWorldLayersTest, OccupiedSlotsAndHeldReferencesRefuseSafely)
{
    Open(577);
    const TornWorldLayer current = system->layer;
    const TornWorldLayer next = system->nextLayer;
    EXPECT_FALSE(TornWorld_MoveCurrentLayerToNext(system));
    EXPECT_FALSE(TornWorld_MoveNextLayerToCurrent(system));
    EXPECT_EQ(system->layer.file, current.file);
    EXPECT_EQ(system->nextLayer.file, next.file);
    EXPECT_EQ(system->layer.mapId, 577u);
    EXPECT_EQ(system->nextLayer.mapId, 579u);

    EXPECT_FALSE(TornWorld_LoadLayerData(system, &system->layer, 573));
    EXPECT_EQ(system->layer.file, current.file);
    EXPECT_EQ(system->layer.planes, current.planes);

    const TornWorldObjectRefs refs = system->objectRefs[0];
    EXPECT_FALSE(TornWorld_TakeCurrentObjectSection(system));
    EXPECT_EQ(system->objectRefs[0].header, refs.header);
    EXPECT_EQ(system->objectRefs[0].flagBoxes, refs.flagBoxes);

    // An empty slot takes a move and a load.
    TornWorld_ClearObjectRefs(&system->objectRefs[1]);
    TornWorldLayerData_Free(&system->nextLayer);
    EXPECT_TRUE(TornWorld_IsLayerSlotEmpty(&system->nextLayer));
    EXPECT_TRUE(TornWorld_MoveCurrentLayerToNext(system));
    EXPECT_EQ(system->nextLayer.file, current.file);
    EXPECT_TRUE(TornWorld_IsLayerSlotEmpty(&system->layer));
    EXPECT_TRUE(TornWorld_LoadLayerData(system, &system->layer, 573));
    EXPECT_EQ(system->layer.mapId, 573u);
    EXPECT_NE(system->layer.file, nullptr);
}

// The next terrain streams models after the player as the field's loader
// does, from the map process's update: the player's position moving two
// blocks right brings the cells to the right in.
TEST_F(TornWorldLayersTest, TheNextTerrainFollowsThePlayer)
{
    Open(577);
    ASSERT_NE(Next(), nullptr);
    auto cellLoaded = [&](s32 cell) {
        for (u32 n = 0; n < 4; ++n) {
            const LandDataBlock *block = LandDataLoader_GetBlock(Next(), n);
            if (block->matrixIndex == cell && block->modelLoaded) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(cellLoaded(2));
    const u32 readBefore = Next()->bytesRead;
    MapObject *player = walk.Player();
    for (int i = 0; i < 4 * 60 && !cellLoaded(2); ++i) {
        player->position.x += 0x4000; // a quarter tile
        walk.Frame();
    }
    EXPECT_TRUE(cellLoaded(2));
    EXPECT_GT(Next()->bytesRead, readBefore);
    // Models only: the streamed block holds no attributes.
    for (u32 n = 0; n < 4; ++n) {
        const LandDataBlock *block = LandDataLoader_GetBlock(Next(), n);
        if (block->matrixIndex == 2) {
            EXPECT_NE(block->attributes[0], test::kTornChainTagBase + 2);
        }
    }
}

} // namespace
