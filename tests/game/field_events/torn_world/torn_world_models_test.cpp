// The alternate world's free models on a running walk field with kind 9 set
// up. Platforms: the definitions a map's event-object flags let exist, their
// invisible map objects and how saved ones come back after a map process
// restart, the freeing of a layer's platforms, the fading platform of map
// 580, the ride-move table and the shared render slots of a model kind.
// Scenery by its condition, and the flyby's frames, placement and end.
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/object_pool.h"
#include "game/field_events/torn_world/gimmick_stand_ins.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/field_effect_archive.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"
#include "support/torn_home.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Starts the alternate world on a walk field and checks platforms, scenery, the flyby and layer
// objects through the state they leave behind. SetUp reopens the home map as a torn-world layer,
// so a fixture test begins with a live system, calls the per-map create and free functions itself
// and advances time with walk.Frame(). These models share the system's model and render slots,
// which is why several tests also check when a slot is given up. A test that closes or reopens the
// map must fetch the system again before reading it. The plain TEST cases need no field.
constexpr u32 kHome = 415;

class TornWorldModelsTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;
    TornWorldSystem *system = nullptr;

    // EditLayer runs from here rather than from a constructor, so the call reaches a derived
    // fixture's override. The layer is edited while the home map is being reopened, which means a
    // test body can no longer change what the layer was built from.
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        system = test::ReopenHomeAsTornWorld(
            walk, [this](test::TornLayerRecord &layer, s16 y) { EditLayer(layer, y); });
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override { walk.Close(); }
    virtual void EditLayer(test::TornLayerRecord &, s16) {}

    // Ids come back in slot order, not sorted. The comparisons with ascending lists therefore also
    // rely on platforms taking slots in the order their definitions were created.
    std::vector<u32> Ids(u32 mapId)
    {
        std::vector<u32> ids;
        for (const TornWorldPlatform &platform : system->platforms) {
            if (platform.inUse && platform.mapId == mapId) {
                ids.push_back(platform.def.id);
            }
        }
        return ids;
    }
    // Counts the map objects and not the platform slots, so it can differ from Ids: a kept object
    // whose platform could not be restored still counts here.
    u32 PlatformObjects()
    {
        u32 count = 0;
        auto *objects = static_cast<MapObjectManager *>(walk.field->mapObjectManager);
        u32 index = 0;
        // NextWithFlags moves index on past the object it returns, so index must start at 0 and
        // stay untouched inside the loop.
        while (MapObject *object = MapObjectManager_NextWithFlags(objects, &index, MAP_OBJECT_ACTIVE)) {
            count += object->localId == TORN_WORLD_PLATFORM_LOCAL_ID ? 1 : 0;
        }
        return count;
    }
    void SetFadeFlag() { VarsFlags_SetFlag(SaveData_GetVarsFlags(walk.save), 2423); }
};

TEST_F(TornWorldModelsTest, TheEventObjectFlagsDecideWhichDefinitionsOfAMapExist)
{
    // 0x88 is binary 10001000: flags 3 and 7 are set and the others clear. The ids expected from
    // maps 574 to 577 in these tests follow from this word.
    ASSERT_EQ(TornWorld_GetEventObjectFlags(system), 0x88u);
    TornWorld_CreatePlatformsOfMap(system, 575);
    std::vector<u32> want;
    for (u32 id = 1; id <= 17; ++id) {
        want.push_back(id);
    }
    EXPECT_EQ(Ids(575), want) << "definition 0 waits for flag 1";
    // Creation can be repeated for the same map: definitions that already have a platform are
    // passed over, so the count stays at 17.
    TornWorld_CreatePlatformsOfMap(system, 575);
    EXPECT_EQ(Ids(575).size(), 17u) << "no platform twice";

    const TornWorldPlatform *platform = TornWorld_FindPlatform(system, 9, 575);
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(platform->object, nullptr);
    ASSERT_NE(platform->model, nullptr);
    const MapObject *object = platform->object;
    EXPECT_EQ(object->localId, TORN_WORLD_PLATFORM_LOCAL_ID);
    EXPECT_EQ(object->graphicsId, MAP_OBJECT_GRAPHICS_INVISIBLE);
    EXPECT_EQ(object->x, 33);
    EXPECT_EQ(object->y, 233);
    EXPECT_EQ(object->z, 15);
    // The object's data words hold what is needed to rebuild the platform: definition id, map and
    // ride move. The restart test changes these words to steer what comes back.
    EXPECT_EQ(object->data[0], 9);
    EXPECT_EQ(object->data[1], 575);
    EXPECT_EQ(object->data[2], 0);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE | MAP_OBJECT_NO_TERRAIN_HEIGHT));
    EXPECT_NE(object->flags2 & MAP_OBJECT_FLAGS2_IGNORE_TILES, 0u);

    // Kind 6 sits on its tile's centre, 8 units up a tile of 16, less 25.0 and 6.0.
    FixedVec3 centre;
    Position_SetTileCenterXZ(33, 15, &centre);
    const FixedVec3 *position = TornWorld_GetPlatformModelPosition(platform->model);
    EXPECT_EQ(position->x, centre.x);
    EXPECT_EQ(position->y, (233 * 16 + 8) * 4096 - 102400);
    EXPECT_EQ(position->z, centre.z - 24576);

    // Setting the flag creates nothing by itself. The next creation pass adds definition 0 to the
    // 17 platforms already there, which gives 18.
    TornWorld_SetEventObjectFlag(system, 1);
    TornWorld_CreatePlatformsOfMap(system, 575);
    EXPECT_EQ(Ids(575).size(), 18u);
    EXPECT_EQ(TornWorld_FindPlatformAt(system, 33, 225, 45, 575), TornWorld_FindPlatform(system, 0, 575));
    // The tile is the same as in the line before and only the map differs, so a position match on
    // another layer must not count.
    EXPECT_EQ(TornWorld_FindPlatformAt(system, 33, 225, 45, 574), nullptr);
}

TEST_F(TornWorldModelsTest, FreeingALayerKeepsTheCarryingPlatformAndDeletesTheOthersObjects)
{
    TornWorld_CreatePlatformsOfMap(system, 576); // flags 2 and 6 clear: ids 2 and 3
    TornWorld_CreatePlatformsOfMap(system, 574); // flag 0 clear: id 1
    ASSERT_EQ(Ids(576), (std::vector<u32> { 2, 3 }));
    // Two platforms of 576 and one of 574, each with one map object. Freeing 576 then drops just
    // id 2, because id 3 is carrying, and leaves two objects.
    ASSERT_EQ(PlatformObjects(), 3u);
    TornWorldPlatform *carried = TornWorld_FindPlatform(system, 3, 576);
    TornWorld_SetPlatformCarrying(carried, 1);
    TornWorld_FreePlatformsOfMap(system, 576);
    EXPECT_EQ(Ids(576), (std::vector<u32> { 3 }));
    EXPECT_EQ(Ids(574), (std::vector<u32> { 1 }));
    EXPECT_EQ(PlatformObjects(), 2u);

    // The ride hands it to its partner on the next layer: 579's definition 2.
    TornWorld_MovePlatformToMap(system, carried, 579);
    // The move replaces the definition as well as the map: id 3 of 576 becomes id 2 of 579. The
    // object's data words must change with it, since a restart rebuilds the platform from them.
    EXPECT_EQ(carried->mapId, 579);
    EXPECT_EQ(carried->def.id, 2);
    EXPECT_EQ(carried->object->y, 129);
    EXPECT_EQ(carried->object->data[1], 579);
    EXPECT_EQ(carried->object->data[2], 15);
}

// Kept map objects with local id 253 bring the platforms back, moved ones
// where they now stand; one naming no definition stays a plain object.
TEST_F(TornWorldModelsTest, AfterARestartPlatformsComeBackFromTheirSavedObjects)
{
    TornWorld_CreatePlatformsOfMap(system, 577); // flag 3 of 0x88 set: id 0 only
    TornWorld_CreatePlatform(system, 577, 1);    // no flag asked
    TornWorld_CreatePlatformsOfMap(system, 580);
    ASSERT_EQ(Ids(580), (std::vector<u32> { 1 }));
    TornWorldPlatform *moved = TornWorld_FindPlatform(system, 1, 577);
    ASSERT_NE(moved, nullptr);
    // The changes go to the map object and not to platform->def. After the restart def.x is 90 and
    // def.rideMove is 9, which shows that the object's values override those of the definition
    // table.
    moved->object->x = 90;
    moved->object->data[2] = 9;
    TornWorldPlatform *bogus = TornWorld_FindPlatform(system, 1, 580);
    bogus->object->data[0] = 40; // no such definition
    walk.CloseMap();
    walk.OpenMap();
    // The restart replaces the system, so it is fetched again, and the platform is looked up anew.
    // The pointers moved and bogus belong to the system from before and must not be used past this
    // point.
    system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(Ids(577), (std::vector<u32> { 0, 1 }));
    EXPECT_TRUE(Ids(580).empty());
    // Two objects of 577 and the one of 580 with definition id 40. The last has no platform any
    // more, yet its map object is not deleted.
    EXPECT_EQ(PlatformObjects(), 3u);
    const TornWorldPlatform *back = TornWorld_FindPlatform(system, 1, 577);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->def.x, 90);
    EXPECT_EQ(back->def.y, 161);
    EXPECT_EQ(back->def.rideMove, 9);
    EXPECT_EQ(back->def.modelKind, 9u);
    EXPECT_NE(back->model, nullptr);
}

TEST_F(TornWorldModelsTest, TheFadingPlatformOf580ShowsOverSixtyTwoFramesOnceItsFlagIsSet)
{
    TornWorld_CreatePlatform(system, 580, 1);
    TornWorld_CreatePlatform(system, 580, 0);
    PoolObject *fading = TornWorld_FindPlatform(system, 1, 580)->model;
    PoolObject *plain = TornWorld_FindPlatform(system, 0, 580)->model;
    u32 hidden = 0;
    EXPECT_EQ(TornWorld_GetPlatformModelAlpha(plain, &hidden), 31u);
    EXPECT_EQ(hidden, 0u);
    // Without the flag the platform stays at alpha 0 and hidden however many frames pass, so the
    // fade counted below starts with the flag and not with the platform's creation.
    for (int i = 0; i < 5; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(TornWorld_GetPlatformModelAlpha(fading, &hidden), 0u);
    EXPECT_EQ(hidden, 1u);
    SetFadeFlag();
    int frames = 0;
    std::vector<u32> alphas;
    // The bound of 100 turns a fade that never finishes into a failed frame count instead of an
    // endless loop.
    while (frames < 100 && TornWorld_GetPlatformModelAlpha(fading, &hidden) < 31) {
        walk.Frame();
        ++frames;
        alphas.push_back(TornWorld_GetPlatformModelAlpha(fading, &hidden));
        EXPECT_EQ(hidden, 0u);
    }
    // Alpha gains one step every two frames: 0 after the first frame, 1 after the second and
    // third, and 31 after frame 62. The model stops being hidden on the first frame, while its
    // alpha is still 0.
    EXPECT_EQ(frames, 62);
    ASSERT_GE(alphas.size(), 3u);
    EXPECT_EQ(alphas[0], 0u);
    EXPECT_EQ(alphas[1], 1u);
    EXPECT_EQ(alphas[2], 1u);
}

TEST(TornWorldRideMoves, TheTableLooksUpByIdAndRefusesOthers)
{
    struct Case {
        u32 id;
        u16 next;
        s16 travel, switchY;
        s32 speed;
        u16 set, clear;
    };
    const Case cases[] = {
        { 0, 22, -32, -16, -16384, 0, 11 },
        { 8, 9, -32, -18, -16384, 5, 11 },
        { 14, 22, -14, -12, -16384, 9, 11 },
        { 19, 22, 50, 18, 16384, 11, 10 },
    };
    for (const Case &c : cases) {
        const TornWorldRideMove *move = TornWorld_GetRideMove(c.id);
        ASSERT_NE(move, nullptr) << c.id;
        EXPECT_EQ(move->next, c.next) << c.id;
        EXPECT_EQ(move->travel[1], c.travel) << c.id;
        EXPECT_EQ(move->switchPoint[1], c.switchY) << c.id;
        EXPECT_EQ(move->speed[1], c.speed) << c.id;
        // The OR of the four values is zero only when all of them are, so one check shows that
        // these moves run along y alone.
        EXPECT_EQ(move->travel[0] | move->travel[2] | move->speed[0] | move->speed[2], 0) << c.id;
        EXPECT_EQ(move->setFlag, c.set) << c.id;
        EXPECT_EQ(move->clearFlag, c.clear) << c.id;
    }
    // The counter starts after the valid lookups, so what it counts comes from the refused ones
    // below.
    test::AssertCounter asserts;
    EXPECT_EQ(TornWorld_GetRideMove(20), nullptr);
    EXPECT_GT(asserts.count(), 0);
    // Starting from 9 shows that a map without a list has its count written as 0, and not merely
    // left alone when null is returned.
    u32 count = 9;
    EXPECT_EQ(TornWorld_GetPlatformList(578, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(TornWorld_GetPlatformList(575, &count), nullptr);
    EXPECT_EQ(count, 18u);
    // The list has 18 entries with ids 0 to 17, so 18 is the first id past the end.
    EXPECT_EQ(TornWorld_GetPlatformDef(575, 18), nullptr);
    EXPECT_EQ(TornWorld_GetPlatformDef(581, 0)->rideMove, 19);
}

TEST_F(TornWorldModelsTest, PlatformsOfASharedKindShareOneRenderSlotUntilNoneIsLeft)
{
    TornWorld_CreatePlatform(system, 575, 1);
    TornWorld_CreatePlatform(system, 575, 2);
    TornWorld_CreatePlatform(system, 575, 7); // kind 4
    auto slotsOfKind = [&](u32 kind) {
        u32 n = 0;
        for (const TornWorldRenderSlot &slot : system->renderSlots) {
            n += slot.inUse && slot.kind == kind ? 1 : 0;
        }
        return n;
    };
    // Ids 1 and 2 are both of kind 5 and yet take one render slot between them, while id 7 adds
    // one for kind 4.
    EXPECT_EQ(slotsOfKind(5), 1u);
    EXPECT_EQ(slotsOfKind(4), 1u);
    // A loaded model slot holds its own index as state, here 5 for kind 5. Once released it holds
    // TORN_WORLD_NO_MODEL_SLOT.
    EXPECT_EQ(system->modelSlots[5].state, 5u);
    TornWorldPlatform *first = TornWorld_FindPlatform(system, 1, 575);
    ObjectPool_RemoveObject(first->model);
    // The pool object has just been removed, so the platform must not keep pointing at it when the
    // map's platforms are freed below.
    first->model = nullptr;
    EXPECT_EQ(slotsOfKind(5), 1u) << "a shared slot outlives its objects";
    TornWorld_FreePlatformsOfMap(system, 575);
    EXPECT_EQ(slotsOfKind(5), 1u);
    // Freeing platforms leaves their shared slots in place. This separate pass gives up the slots
    // no longer used, so it has to come after the freeing.
    TornWorld_ReleaseUnusedModels(system);
    EXPECT_EQ(slotsOfKind(5), 0u);
    EXPECT_EQ(slotsOfKind(4), 0u);
    EXPECT_EQ(system->modelSlots[5].state, TORN_WORLD_NO_MODEL_SLOT);
}

TEST_F(TornWorldModelsTest, SceneryFollowsItsConditionWhenTheLayerIsBuiltOnly)
{
    u16 *progress = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), 0x4055);
    ASSERT_NE(progress, nullptr);
    auto slotsOf = [&](u32 mapId) {
        u32 n = 0;
        for (const TornWorldScenerySlot &slot : system->scenery) {
            // A scenery slot has no in-use mark in this count: it is taken when its model is set.
            n += slot.model != nullptr && slot.mapId == mapId ? 1 : 0;
        }
        return n;
    };
    *progress = 13;
    // At 13 the condition of 582's scenery fails and at 14 it holds, so the two passes stand on
    // either side of the threshold.
    TornWorld_CreateSceneryOfMap(system, 582);
    EXPECT_EQ(slotsOf(582), 0u);
    *progress = 14;
    TornWorld_CreateSceneryOfMap(system, 582);
    TornWorld_CreateSceneryOfMap(system, 573);
    EXPECT_EQ(slotsOf(582), 1u);
    EXPECT_EQ(slotsOf(573), 1u);
    *progress = 2;
    // The variable no longer meets the condition during these frames. The scenery stays because
    // the condition is read on creation and not on each update.
    for (int i = 0; i < 3; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(slotsOf(582), 1u) << "built once, it stays on its layer";
    EXPECT_TRUE(TornWorld_IsKindUsedByScenery(system, 24));
    EXPECT_TRUE(TornWorld_IsAnimationUsedByScenery(system, 4));
    EXPECT_FALSE(TornWorld_IsAnimationUsedByScenery(system, 3));
    TornWorld_FreeSceneryOfMap(system, 582);
    EXPECT_EQ(slotsOf(582), 0u);
    EXPECT_EQ(slotsOf(573), 1u);
    // Freeing 582 took away one user of kind 24 but 573's piece remains, so the release pass must
    // keep the model slot.
    TornWorld_ReleaseUnusedModels(system);
    EXPECT_EQ(system->modelSlots[24].state, 24u) << "573's scenery still needs it";
}

TEST(TornWorldConditions, EachTypeReadsItsFlagOrVariable)
{
    // Without a save: variables read 0 and event flags as not clear.
    TornWorldSystem bare {};
    // Progress flags are read from this buffer as bits, eight to a byte. It is a local array that
    // the system only points to, so it must live as long as the checks.
    u8 state[32] {};
    bare.saveState = state;
    state[12] = 0x02; // progress flag 1
    struct Case {
        u16 type, argument;
        u32 forced, want;
    };
    // Types 1 and 2 are opposites: with progress flag 1 set and flag 0 clear, type 1 holds for the
    // clear flag and type 2 for the set one. Type 6 ignores the save here and follows the forced
    // value, while type 9 gives 0 even when forced.
    const Case cases[] = {
        { 0, 9, 0, 1 }, { 1, 1, 0, 0 }, { 1, 0, 0, 1 }, { 2, 1, 0, 1 }, { 2, 0, 0, 0 }, { 3, 0, 0, 1 },
        { 3, 1, 0, 0 }, { 4, 0, 0, 1 }, { 5, 1, 0, 0 }, { 6, 0, 0, 0 }, { 6, 0, 1, 1 }, { 8, 0, 0, 1 },
        { 9, 0, 1, 0 },
    };
    for (const Case &c : cases) {
        const TornWorldCondition condition { c.type, c.argument };
        EXPECT_EQ(TornWorld_CheckCondition(&bare, &condition, c.forced), c.want) << c.type << " " << c.argument;
    }
}

TEST_F(TornWorldModelsTest, TheScriptFlybyCrossesForSixtyFourFramesThenIsNoLongerDrawn)
{
    test::AssertCounter asserts;
    // Effect number 1 is refused with an assert and leaves no model behind, so the start with
    // number 0 that follows begins from an idle flyby.
    AltWorld_StartEffect(walk.field, 1);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(system->flyby.model, nullptr);
    AltWorld_StartEffect(walk.field, 0);
    ASSERT_NE(system->flyby.model, nullptr);
    EXPECT_TRUE(TornWorld_IsKindUsedByFlyby(system, 20));
    FixedVec3 start {};
    u32 held = 1;
    u16 angles[3] {};
    ASSERT_TRUE(TornWorld_GetFlybyState(system, &start, &held, angles));
    // Positions are in fixed point with 4096 to a unit and 16 units to a tile, so tile 6 gives 6 *
    // 16 * 4096 = 393216.
    EXPECT_EQ(start.x, 6 * 16 * 4096);
    EXPECT_EQ(start.y, 297 * 16 * 4096);
    EXPECT_EQ(angles[1], 270);
    int frames = 0;
    while (frames < 100 && !TornWorld_IsFlybyDone(system)) {
        walk.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 64);
    FixedVec3 end {};
    TornWorld_GetFlybyState(system, &end, &held, nullptr);
    EXPECT_EQ(held, 1u);
    // The flyby covers 48 units, or three tiles, on each of its 64 frames, which makes 192 tiles
    // along x with z unchanged.
    EXPECT_EQ(end.x - start.x, 64 * 48 * 4096);
    EXPECT_EQ(end.z, start.z);
    AltWorld_StopEffect(walk.field);
    // The second stop finds nothing running and must leave the cleared state as it is.
    AltWorld_StopEffect(walk.field);
    EXPECT_EQ(system->flyby.model, nullptr);
    EXPECT_EQ(system->flyby.active, 0u);
    // Stopping the flyby gives up its model and render slots directly, with no call to
    // TornWorld_ReleaseUnusedModels as platforms and scenery need.
    EXPECT_EQ(system->modelSlots[20].state, TORN_WORLD_NO_MODEL_SLOT);
    for (const TornWorldRenderSlot &slot : system->renderSlots) {
        EXPECT_FALSE(slot.inUse);
    }

    // Orientation 4 stands 8 units further in x and turns about x.
    const TornWorldFlybyDef rolled { 2, 3, 4, 4, 0, { 4096, 4096, 4096 }, { 0, 4096, 0 }, 8 };
    // The definition's first number is tile 2, so x becomes (2 * 16 + 8) * 4096 = 163840, half a
    // tile beyond the tile's edge.
    TornWorld_StartFlyby(system, &rolled);
    TornWorld_GetFlybyState(system, &start, &held, angles);
    EXPECT_EQ(start.x, (2 * 16 + 8) * 4096);
    EXPECT_EQ(angles[0], 90);
    EXPECT_EQ(angles[1], 0);
    EXPECT_EQ(held, 0u);
}

// A slide shakes the platform for 12 frames (3, 2, 1, 1, 1, 1 units up and
// down), then moves it by the distance: the direction is the distance's,
// whatever the speed's sign, and it ends on the target even when the
// distance is no multiple of the speed.
TEST_F(TornWorldModelsTest, ASlideShakesThenMovesToItsDistanceAndOnlyACarriedPlayerMoves)
{
    struct Case {
        u16 carry;
        s16 dz;
        s32 speed;
        int moveFrames;
    };
    // Speed 16384 is 4 units a frame, so two tiles, or 32 units, take 8 frames. Three tiles are
    // 196608, and at 20000 a frame the division is rounded up: nine full moves reach 180000 and a
    // shorter tenth covers the last 16608. The last case pairs a negative speed with a positive
    // distance.
    const Case cases[] = {
        { 0, 2, 16384, 2 * 16 / 4 },
        { 0, -2, 16384, 2 * 16 / 4 },
        { 0, 3, 20000, (3 * 16 * 4096 + 19999) / 20000 },
        { 1, 1, -16384, 16 / 4 },
    };
    for (const Case &c : cases) {
        TornWorld_CreatePlatform(system, 575, 1);
        TornWorldPlatform *platform = TornWorld_FindPlatform(system, 1, 575);
        ASSERT_NE(platform, nullptr);
        platform->mapId = kHome; // slides look on the current map
        const FixedVec3 start = *TornWorld_GetPlatformModelPosition(platform->model);
        MapObject *player = walk.Player();
        const s32 playerZ = player->z;
        const s32 playerPositionZ = player->position.z;
        const TornWorldSlideArgs args { 1, c.carry, 0, { 0, 0, c.dz }, { 0, 0, c.speed } };
        TornWorldSlideWork work {};
        u16 step = 0;
        std::vector<s32> shake;
        int calls = 0;
        u32 result = 0;
        // The loop stops on the call that returns 2 before counting it, so the landing call is not
        // in calls. Two tiles at 4 units a frame give 1 + 12 + 8 = 21.
        while (calls < 200 && (result = TornWorld_RunSlidePlatform(system, &step, &args, &work)) != 2) {
            ++calls;
            // Samples are taken after each call. The first belongs to the start call and is 0, so
            // the twelve compared values are that one and the first eleven shaking frames. 0x3000
            // is 3 units.
            if (step == 1 || (step == 2 && shake.size() < 12)) {
                shake.push_back(TornWorld_GetPlatformModelPosition(platform->model)->y - start.y);
            }
        }
        ASSERT_EQ(result, 2u);
        // One start call, 12 shaking, the moves, one landing call.
        EXPECT_EQ(calls, 1 + 12 + c.moveFrames) << c.dz;
        ASSERT_GE(shake.size(), 12u);
        const std::vector<s32> want = { 0, 0x3000, -0x3000, 0x2000, -0x2000, 0x1000, -0x1000, 0x1000, -0x1000,
            0x1000, -0x1000, 0x1000 };
        EXPECT_EQ(std::vector<s32>(shake.begin(), shake.begin() + 12), want) << c.dz;
        const FixedVec3 end = *TornWorld_GetPlatformModelPosition(platform->model);
        // Holds exactly for the speed of 20000 too, because the last move is cut short at the
        // target instead of overshooting it.
        EXPECT_EQ(end.z - start.z, c.dz * 16 * 4096) << c.dz;
        EXPECT_EQ(end.y, start.y) << c.dz;
        EXPECT_EQ(player->z - playerZ, c.carry ? c.dz : 0) << c.dz;
        // Equal current and previous tiles mean the carried player is left standing and not in the
        // middle of a step.
        EXPECT_EQ(player->previousZ, player->z) << c.dz;
        EXPECT_EQ(player->position.z - playerPositionZ, c.carry ? c.dz * 16 * 4096 : 0) << c.dz;
        EXPECT_EQ(player->spriteOffset.y, 0) << c.dz;
        if (c.carry) {
            // Puts the player's tile back after a carry. The baselines, position.z among them, are
            // read afresh at the start of each pass.
            player->z = playerZ;
            player->previousZ = playerZ;
        }
        // The platform was reassigned to kHome above, so freeing map 575 would not find it and the
        // next pass would begin with this platform still present.
        TornWorld_FreePlatformsOfMap(system, kHome);
    }
    test::AssertCounter asserts;
    // No platform with id 7 exists on the current map. The slide asserts once and reports 2 on its
    // first call, so a caller that waits for 2 is not held up.
    const TornWorldSlideArgs none { 7, 0, 0, { 0, 0, 1 }, { 0, 0, 4096 } };
    TornWorldSlideWork work {};
    u16 step = 0;
    EXPECT_EQ(TornWorld_RunSlidePlatform(system, &step, &none, &work), 2u);
    EXPECT_EQ(asserts.count(), 1);
}

// With the effect archive's models and animations present (member 200
// added for kind 21): far outside the view a kind-21 model draws nothing
// but its animation runs on; kind 24 is always visible.
TEST_F(TornWorldModelsTest, SceneryOutsideTheViewIsNotDrawnButKeepsAnimating)
{
    std::vector<std::vector<u8>> members = test::FieldEffectArchiveMembers();
    // Index 200 needs a list of 201 members. The archive is written before the field is reopened,
    // so that the new system can load kind 21 from it.
    members.resize(201);
    members[200] = test::EffectAnimation(8);
    test::WriteFieldEffectArchive(members);
    walk.ReopenWith(TORN_WORLD_GIMMICK_KIND);
    system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    TornWorld_CreateSceneryOfMap(system, 579);
    TornWorld_CreateSceneryOfMap(system, 573);
    // Scenery slots are filled in the order of the two calls: slot 0 holds the piece of 579 and
    // slot 1 that of 573.
    ASSERT_NE(system->scenery[0].model, nullptr);
    ASSERT_NE(system->scenery[1].model, nullptr);
    ASSERT_NE(system->modelSlots[21].model.model, nullptr);
    std::vector<s32> frames;
    for (int i = 0; i < 4; ++i) {
        walk.Frame();
        s32 frame = 0;
        // The frame number is delivered even when the result says the model is not visible, which
        // is what lets the test see the animation advance.
        EXPECT_EQ(TornWorld_IsSceneryModelVisible(system->scenery[0].model, &frame), 0u);
        frames.push_back(frame);
    }
    EXPECT_TRUE(frames[3] > frames[0]) << frames[0] << " " << frames[3];
    EXPECT_EQ(TornWorld_IsSceneryModelVisible(system->scenery[1].model, nullptr), 1u);
}

// A layer with objects: initial word 3 shows only hide bits 0 and 1;
// entries of a kind above 24 or a hide bit above 23 are skipped; two flag
// boxes on one tile, the first hiding bit 4 and the second showing it.
class TornWorldObjectsTest : public TornWorldModelsTest {
protected:
    // Filled in by EditLayer during SetUp, in whole tiles. Map objects count y in half tiles, so
    // the player is placed at 2 * floorY.
    s16 floorY = 0;
    void EditLayer(test::TornLayerRecord &layer, s16 y) override
    {
        floorY = y;
        // An entry lists its hide bit, its kind and then its tile. The fourth has kind 30 and the
        // fifth hide bit 30, the two values out of range. A box's first number is the bit it
        // changes and its third tells whether to hide (0) or show (1) it.
        layer.objects = test::TornObjectSection(3,
            { { 0, 0, 2, y, 2 }, { 1, 5, 3, y, 2 }, { 4, 5, 4, y, 2 }, { 2, 30, 5, y, 2 }, { 30, 0, 6, y, 2 },
                { 5, 22, 7, y, 2 } },
            { { 4, 3, 0, { 1, y, 1, 0, 0, 0 } }, { 4, 3, 1, { 1, y, 1, 0, 0, 0 } },
                { 5, 3, 1, { 2, y, 2, 0, 0, 0 } } });
    }
    PoolObject *Object(s32 n) { return system->objectLists[0].objects[n]; }
    u32 Alpha(s32 n)
    {
        // 99 lies above the highest alpha of 31, so a value that was never written cannot pass for
        // a real one.
        u32 alpha = 99;
        TornWorld_GetLayerObjectState(Object(n), &alpha, nullptr, nullptr);
        return alpha;
    }
};

TEST_F(TornWorldObjectsTest, TheInitialWordShowsItsClearBitsAndBadEntriesAreSkipped)
{
    const TornWorldObjectList &list = system->objectLists[0];
    // Skipped entries still count and keep a null place, so an index into the list stays the
    // entry's index in the file.
    ASSERT_EQ(list.count, 6);
    // The file's word names the bits to show, while the list keeps the bits to hide: 3 inverted
    // within 24 bits is 0xFFFFFC.
    EXPECT_EQ(list.flags, 0xFFFFFCu);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), 0xFFFFFCu);
    EXPECT_NE(Object(0), nullptr);
    EXPECT_NE(Object(1), nullptr);
    EXPECT_NE(Object(2), nullptr);
    EXPECT_EQ(Object(3), nullptr) << "kind 30";
    EXPECT_EQ(Object(4), nullptr) << "hide bit 30";
    EXPECT_NE(Object(5), nullptr);
    EXPECT_EQ(Alpha(0), 31u);
    EXPECT_EQ(Alpha(1), 31u);
    EXPECT_EQ(Alpha(2), 0u);
    EXPECT_TRUE(TornWorld_IsModelKindInUse(system, 5));
    // The entry of kind 22 has hide bit 5, which is set, so it is hidden at this point. A hidden
    // object keeps its model slot all the same.
    EXPECT_TRUE(TornWorld_IsModelSlotInUse(system, 22));
    EXPECT_TRUE(TornWorld_IsAnimationSlotInUse(system, 1));
    EXPECT_FALSE(TornWorld_IsModelKindInUse(system, 6));
    // Kind 0 bobs: its draw position stays within the bob's depth below its base.
    FixedVec3 base;
    Position_SetTileCenterXZ(2, 2, &base);
    for (int i = 0; i < 20; ++i) {
        walk.Frame();
        FixedVec3 at {};
        TornWorld_GetLayerObjectState(Object(0), nullptr, nullptr, &at);
        // One tile is 16 * 4096 = 1 << 16, half a tile is 0x8000 and 102400 is 25 units. At floorY
        // 1 this gives 65536 + 32768 - 102400 = -4096. The bob goes at most 24576, or 6 units,
        // below that.
        const s32 top = (static_cast<s32>(floorY) << 16) + 0x8000 - 102400;
        EXPECT_LE(at.y, top);
        EXPECT_GE(at.y, top - 24576);
        EXPECT_EQ(at.x, base.x);
    }
}

// Over 40 frames the phase sweeps every step of the bob both ways: alone the
// piece reaches the full depth, with the player on its tile exactly half.
TEST_F(TornWorldObjectsTest, APieceWithSomeoneOnItBobsHalfAsDeep)
{
    const s32 top = (static_cast<s32>(floorY) << 16) + 0x8000 - 102400;
    auto depths = [&] {
        std::vector<s32> seen;
        for (int i = 0; i < 40; ++i) {
            walk.Frame();
            FixedVec3 at {};
            TornWorld_GetLayerObjectState(Object(0), nullptr, nullptr, &at);
            seen.push_back(at.y - top);
        }
        return seen;
    };
    // The first sweep is valid only while the player stands elsewhere, so this is checked before
    // measuring.
    ASSERT_FALSE(walk.Player()->x == 2 && walk.Player()->z == 2);
    const std::vector<s32> alone = depths();
    EXPECT_EQ(*std::min_element(alone.begin(), alone.end()), -24576);

    MapObject_SetTilePositionAndDirection(walk.Player(), 2, 2 * floorY, 2, 1);
    const std::vector<s32> stoodOn = depths();
    // The allowed depths of a piece being stood on. Checking every sample against them, and then
    // the minimum, shows that the whole bob is halved and not just cut off at 12288.
    const std::vector<s32> halves = { 0, -2048, -4096, -8192, -10240, -11264, -11776, -12288 };
    for (s32 depth : stoodOn) {
        EXPECT_NE(std::find(halves.begin(), halves.end(), depth), halves.end()) << depth;
    }
    EXPECT_EQ(*std::min_element(stoodOn.begin(), stoodOn.end()), -12288);

    // One step up (half a tile) is not on the piece any more.
    MapObject_SetTilePositionAndDirection(walk.Player(), 2, 2 * floorY + 1, 2, 1);
    const std::vector<s32> above = depths();
    EXPECT_EQ(*std::min_element(above.begin(), above.end()), -24576);
}

TEST_F(TornWorldObjectsTest, FlagBoxesApplyInOrderAndAShownPieceFadesInOverThirtyOneFrames)
{
    // Bit 4 starts hidden. Both boxes on this tile name it, the first hiding and the second
    // showing, so the result depends on applying them in list order.
    TornWorld_ApplyFlagBoxes(system, 1, floorY, 1, 3);
    EXPECT_EQ(TornWorld_IsCurrentObjectHidden(system, 4), 0u) << "the later box wins";
    TornWorld_ApplyFlagBoxes(system, 1, floorY, 1, 2);
    EXPECT_EQ(TornWorld_IsCurrentObjectHidden(system, 4), 0u);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system) & 0x10, 0u);
    int frames = 0;
    while (frames < 60 && Alpha(2) < 31) {
        walk.Frame();
        ++frames;
    }
    // Alpha rises by one a frame from 0 to 31, twice as fast as the fading platform of 580.
    EXPECT_EQ(frames, 31);
    TornWorld_HideLayerObject(system, 0);
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    // Hiding fades at the same rate: ten frames after the call alpha is 31 - 10 = 21, and the
    // saved bit is already set although the piece can still be seen.
    EXPECT_EQ(Alpha(0), 21u);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system) & 1, 1u);
    // Saved word kept over a restart.
    walk.CloseMap();
    walk.OpenMap();
    system = TornWorld_Get(walk.field);
    ASSERT_NE(system, nullptr);
    // The mask keeps bits 0 and 4. The file's initial word would give 0x10 here, with bit 0 shown
    // and bit 4 hidden. 0x01 is the opposite and can only come from the saved word.
    EXPECT_EQ(system->objectLists[0].flags & 0x11, 0x01u);
}

// Counts that run past the section leave the layer without objects.
TEST_F(TornWorldModelsTest, AnObjectSectionPastItsFileHoldsNothing)
{
    // The assert is raised while the map is being set up, so the counter has to exist before the
    // reopening.
    test::AssertCounter asserts;
    system = test::ReopenHomeAsTornWorld(walk, [](test::TornLayerRecord &layer, s16 y) {
        // One entry is written but the section claims 5000. The whole section is then refused, so
        // not even the entry that is present gets an object.
        layer.objects = test::TornObjectSection(0, { { 0, 0, 2, y, 2 } }, {}, 5000);
    });
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->objectLists[0].count, 0);
    EXPECT_EQ(system->objectLists[0].objects, nullptr);
    EXPECT_GT(asserts.count(), 0);
}

} // namespace
