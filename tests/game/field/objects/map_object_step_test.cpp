/*
 * Checks how an object on the map steps: what blocks it, how it takes height and tile behaviour
 * from the ground, and which ground effects its placements, walks and jumps make. A test prepares
 * single tiles through field_.ground, adds an object with Stand or Place, runs frames, and then
 * reads the object's state or the effect log. Stand gives an undrawn object without a range limit,
 * for collision and state tests. Place gives a drawn one whose log holds just the reactions to its
 * placement. The log keeps growing until FieldEffect_ResetAll, so tests reset it before the part
 * they measure.
 */
#include "game/field/objects/map_object_step.h"

#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field_effects/kinds/field_effects.h"
#include "support/object_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

constexpr s32 kX = 10;
constexpr s32 kZ = 10;
// 1.0 in fixed point. A tile is 0x10000, that is 16.0, and an object's y counts half tiles of
// 0x8000.
constexpr s32 kOne = 0x1000;

// The parts of a logged effect that tests compare. The position is left out; a test that cares
// about it reads the log entry itself. The defaulted equality lets whole vectors be compared,
// order included.
struct Made {
    u32 kind;
    s32 argument;
    s32 variant;
    bool operator==(const Made &other) const = default;
};

// Lets gtest print readable values instead of raw bytes when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Made &made)
{
    return out << "{kind " << made.kind << ", argument " << made.argument << ", variant " << made.variant << "}";
}

// Copies the log into plain values, oldest first, so that the result stays valid after the log is
// reset.
std::vector<Made> Log()
{
    std::vector<Made> log;
    for (u32 n = 0; n < FieldEffect_GetLogCount(); n++) {
        const FieldEffect *effect = FieldEffect_GetLogEntry(n);
        log.push_back({ effect->kind, effect->argument, effect->variant });
    }
    return log;
}

class MapObjectStepTest : public testing::Test {
protected:
    void SetUp() override { field_.Open(); }
    void TearDown() override { field_.Close(); }

    // An object standing on (x, z) after its first frame.
    MapObject *Stand(s32 x = kX, s32 z = kZ, u32 graphicsId = test::GRAPHICS_FEET_TRACKS)
    {
        MapObject *object = field_.Add(x, z, 1, graphicsId);
        EXPECT_NE(object, nullptr);
        // -1 lifts the range limit on both axes; otherwise a step could be refused for leaving the
        // range.
        object->rangeX = object->rangeZ = -1;
        // The first frame reads tile behaviour and height. Before it the object does not yet know
        // its ground.
        field_.Frame();
        return object;
    }

    // A drawn object, placed on (x, z) in a frame whose effects are logged.
    MapObject *Place(s32 x = kX, s32 z = kZ, u32 graphicsId = test::GRAPHICS_FEET_TRACKS)
    {
        MapObject *object = field_.Add(x, z, 1, graphicsId);
        // Marked before the frame, because an undrawn object makes no effects and the placement
        // reactions would be lost.
        test::ObjectField::MarkDrawn(object);
        // Older entries are dropped here, so that the log afterwards holds this placement alone.
        FieldEffect_ResetAll();
        field_.Frame();
        return object;
    }

    // Runs an action from start to end. The closing call is needed because an action holds off the
    // object's behaviour until it is ended, even after its motion is over. The frames have to
    // cover the motion: 8 for one tile at normal walk.
    void RunAction(MapObject *object, u32 action, int frames)
    {
        MapObject_StartMovementAction(object, action);
        field_.Frames(frames);
        MapObject_EndMovementAction(object);
    }

    test::ObjectField field_;
};

// The result is a set of bits: 0x1 for leaving the range, 0x2 for the tile or its edge, 0x4 for
// another object, and 0x8 for the height. Reasons add up: range and object give 0x5, and a step
// too tall gives 0xA.
TEST_F(MapObjectStepTest, CollisionBitsOfStepFixtures)
{
    struct Case {
        const char *name;
        std::function<void(MapObject *self, MapObject *other)> setUp;
        // 0 is up, 1 down, 2 left and 3 right. The other object stands one tile down, so only
        // direction 1 meets it.
        s32 direction;
        u32 expected;
    };
    const Case cases[] = {
        { "a free step", [](MapObject *, MapObject *) { }, 2, 0 },
        { "a tile without data", [](MapObject *self, MapObject *) { MapObject_SetTilePositionAndDirection(self, 31, 0, kZ, 1); }, 3, 0x2 },
        { "another object one half tile apart", [](MapObject *, MapObject *other) { other->y = 1; }, 1, 0x4 },
        { "another object a tile apart", [](MapObject *, MapObject *other) { other->y = 2; }, 1, 0 },
        { "another object below", [](MapObject *, MapObject *other) { other->y = -1; }, 1, 0x4 },
        { "an object passing through", [](MapObject *, MapObject *other) { MapObject_SetSolid(other, 0); }, 1, 0 },
        { "an object leaving the tile", [](MapObject *, MapObject *other) {
             // The other object walks away downwards. One frame into that step, the tile it is
             // leaving still counts as taken.
             MapObject_StartMovementAction(other, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
             test::ObjectField::Frame();
         }, 1, 0x4 },
        { "range x 0 to the left", [](MapObject *self, MapObject *) { self->rangeX = 0; self->rangeZ = -1; }, 2, 0x1 },
        { "range x 0 down", [](MapObject *self, MapObject *other) {
             // A range of 0 in x does not limit a step in z. The other object is moved off so that
             // its 0x4 does not cover the answer.
             self->rangeX = 0;
             self->rangeZ = -1;
             MapObject_SetTilePositionAndDirection(other, 20, 0, 20, 1);
         }, 1, 0 },
        { "range z 0 down onto the other", [](MapObject *self, MapObject *) { self->rangeX = -1; self->rangeZ = 0; }, 1, 0x5 },
        { "a wall on the north side of the own tile", [](MapObject *self, MapObject *) {
             // Set on the object and not on the ground, since the side of the own tile is judged
             // by the behaviour the object holds.
             self->tileBehavior = 0x32;
         }, 0, 0x2 },
        { "the same wall stepping down", [](MapObject *self, MapObject *) { self->tileBehavior = 0x32; }, 2, 0 },
        { "a tall step", [](MapObject *, MapObject *) { }, 3, 0xA },
        { "the collision bit", [](MapObject *, MapObject *) { }, 0, 0x2 },
    };
    // 20 * 0x10000 / 16 is 81920, the smallest height difference that blocks.
    field_.ground.SetHeight(kX + 1, kZ, 20 * 0x10000 / 16); // 20.0 higher: right of the object
    // Gives the tile above the collision bit.
    field_.ground.SetBlocked(kX, kZ - 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapObject *self = Stand(kX, kZ);
        MapObject *other = Stand(kX, kZ + 1);
        c.setUp(self, other);
        EXPECT_EQ(MapObject_CheckCollisionInDirection(self, c.direction), c.expected);
        // Both go before the next case; left standing, they would block its tiles and add 0x4.
        MapObject_Delete(self);
        MapObject_Delete(other);
    }
}

// The limit is 81920 in either direction: 81919 up passes, and 81920 down is refused with 0xA.
TEST_F(MapObjectStepTest, HeightsJustBelowTheLimitPass)
{
    MapObject *self = Stand();
    field_.ground.SetHeight(kX + 1, kZ, 81919);
    field_.ground.SetHeight(kX - 1, kZ, -81920);
    EXPECT_EQ(MapObject_CheckCollisionInDirection(self, 3), 0u);
    EXPECT_EQ(MapObject_CheckCollisionInDirection(self, 2), 0xAu);
    // The object's own position counts, not its tile.
    const FixedVec3 raised { self->position.x, 40000, self->position.z };
    EXPECT_EQ(MapObject_CheckCollision(self, &raised, kX - 1, 0, kZ, 2), 0xAu);
    EXPECT_EQ(MapObject_CheckCollision(self, &raised, kX + 1, 0, kZ, 3), 0u);
}

// Each wall behaviour closes certain sides of its tile. A step is blocked by the side it leaves
// through on the own tile, or by the opposite side on the tile it enters.
TEST_F(MapObjectStepTest, WallsBlockByTheirSides)
{
    const std::set<u32> north { 0x32, 0x34, 0x35, 0x49 };
    const std::set<u32> south { 0x33, 0x36, 0x37, 0x49 };
    const std::set<u32> west { 0x31, 0x35, 0x37, 0x4A };
    const std::set<u32> east { 0x30, 0x34, 0x36, 0x4A };
    // Indexed by direction: up, down, left, right. Entering in direction d crosses side
    // opposite[d] of the new tile, so a step down is stopped by a wall on the north side.
    const std::set<u32> *sides[4] = { &north, &south, &west, &east };
    const s32 opposite[4] = { 1, 0, 3, 2 };
    const s32 dx[4] = { 0, 0, -1, 1 };
    const s32 dz[4] = { -1, 1, 0, 0 };
    MapObject *self = Stand();
    // 0x49 closes north and south, 0x4A west and east, and 0x00 closes nothing and serves as the
    // control.
    for (u32 b : { 0x30u, 0x31u, 0x32u, 0x33u, 0x34u, 0x35u, 0x36u, 0x37u, 0x49u, 0x4Au, 0x00u }) {
        for (s32 d = 0; d < 4; d++) {
            SCOPED_TRACE(testing::Message() << "behaviour 0x" << std::hex << b << " direction " << d);
            // Stepping out of a tile of the behaviour.
            field_.ground.SetBehavior(kX, kZ, b);
            // The object keeps its own copy of the tile behaviour. Without this refresh it would
            // be judged by the tile as it was in the round before.
            MapObject_UpdateTileBehaviors(self);
            EXPECT_EQ(MapObject_IsTileEdgeBlocked(self, kX + dx[d], kZ + dz[d], d), sides[d]->count(b) != 0);
            // Stepping into one.
            field_.ground.SetBehavior(kX, kZ, 0);
            field_.ground.SetBehavior(kX + dx[d], kZ + dz[d], b);
            MapObject_UpdateTileBehaviors(self);
            EXPECT_EQ(MapObject_IsTileEdgeBlocked(self, kX + dx[d], kZ + dz[d], d),
                sides[opposite[d]]->count(b) != 0);
            // The full check has to agree with the edge check. With no other object, level ground
            // and no range, an edge is the only thing that can stop the step.
            EXPECT_EQ(MapObject_CheckCollisionInDirection(self, d) != 0, sides[opposite[d]]->count(b) != 0);
            // Cleared again, or this wall would still stand when the next direction is tried.
            field_.ground.SetBehavior(kX + dx[d], kZ + dz[d], 0);
        }
    }
    // Down onto 0x35; up out of 0x32.
    field_.ground.SetBehavior(kX, kZ + 1, 0x35);
    EXPECT_EQ(MapObject_CheckCollisionInDirection(self, 1), 0x2u);
    // Objects that ignore tiles see no edges.
    self->flags2 |= MAP_OBJECT_FLAGS2_IGNORE_TILES;
    EXPECT_FALSE(MapObject_IsTileEdgeBlocked(self, kX, kZ + 1, 1));
    // (40, 40) has no tile data at all, and with the flag set even that does not count as an edge.
    EXPECT_FALSE(MapObject_IsTileEdgeBlocked(self, 40, 40, 1));
}

// An object on a tile without data stays where it is, cannot step and runs no behaviour. It is
// picked up as soon as its position has data.
TEST_F(MapObjectStepTest, ATileWithoutDataKeepsTheObjectWaiting)
{
    MapObject *object = field_.Add(40, 40);
    object->rangeX = object->rangeZ = -1;
    int ticks = 0;
    // The tick is a plain function pointer, so the lambda cannot capture; it reaches the counter
    // through this static pointer.
    static int *sTicks;
    sTicks = &ticks;
    object->movement.tick = [](MapObject *) { ++*sTicks; };
    field_.Frames(3);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_TILE_UNKNOWN | MAP_OBJECT_HEIGHT_UNKNOWN));
    EXPECT_FALSE(MapObject_CanRunBehaviour(object));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(object->tileBehavior, TILE_BEHAVIOR_NONE);
    EXPECT_EQ(MapObject_CheckCollisionInDirection(object, 1), 0x2u);

    // Once its data is there it is placed and its behaviour runs.
    MapObject_SetTilePositionAndDirection(object, kX, 0, kZ, 1);
    field_.Frame();
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_TILE_UNKNOWN));
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN));
    // One tick after one frame: tile and height are read before the behaviour is considered, so no
    // extra frame is lost.
    EXPECT_EQ(ticks, 1);
}

// An unknown tile holds the behaviour back unless tiles are ignored. An unknown height does so
// unless the object takes no terrain height or is already moving. Lifting one condition does not
// lift the other, but movement type 50 runs in spite of both.
TEST_F(MapObjectStepTest, WhenTheBehaviourMayRun)
{
    const struct {
        u32 status;
        u32 flags2;
        u32 movementType;
        bool expected;
    } cases[] = {
        { 0, 0, 0, true },
        { MAP_OBJECT_TILE_UNKNOWN, 0, 0, false },
        { MAP_OBJECT_TILE_UNKNOWN, MAP_OBJECT_FLAGS2_IGNORE_TILES, 0, true },
        { MAP_OBJECT_HEIGHT_UNKNOWN, 0, 0, false },
        { MAP_OBJECT_HEIGHT_UNKNOWN | MAP_OBJECT_NO_TERRAIN_HEIGHT, 0, 0, true },
        { MAP_OBJECT_HEIGHT_UNKNOWN | MAP_OBJECT_NO_TERRAIN_HEIGHT | MAP_OBJECT_TILE_UNKNOWN, 0, 0, false },
        { MAP_OBJECT_HEIGHT_UNKNOWN | MAP_OBJECT_MOVING, 0, 0, true },
        { MAP_OBJECT_HEIGHT_UNKNOWN | MAP_OBJECT_TILE_UNKNOWN, 0, 50, true },
    };
    MapObject *object = Stand();
    for (const auto &c : cases) {
        // The whole status is written, so no bit from Stand or from the case before can change the
        // answer.
        object->status = MAP_OBJECT_ACTIVE | c.status;
        object->flags2 = c.flags2;
        object->movementType = c.movementType;
        EXPECT_EQ(MapObject_CanRunBehaviour(object), c.expected) << std::hex << c.status << " " << c.flags2;
    }
}

// The behaviour tick runs only when nothing else has hold of the object: no pause, no action from
// outside, and no frozen manager.
TEST_F(MapObjectStepTest, TheBehaviourTickGivesWayToActionsPausesAndAFrozenManager)
{
    MapObject *object = Stand();
    static int sTicks;
    // The static outlives the test body, so it is set back in case the test is repeated in one
    // process.
    sTicks = 0;
    object->movement.tick = [](MapObject *) { ++sTicks; };
    field_.Frame();
    EXPECT_EQ(sTicks, 1);
    MapObject_PauseMovement(object);
    field_.Frame();
    EXPECT_EQ(sTicks, 1);
    MapObject_UnpauseMovement(object);
    MapObject_StartMovementAction(object, MOVEMENT_ACTION_DELAY_1);
    field_.Frames(3);
    EXPECT_EQ(sTicks, 1) << "an outside action holds it off until ended";
    MapObject_EndMovementAction(object);
    // The action is started while the manager is frozen. It must not advance, but it must be kept:
    // after the release, 8 frames carry it through its whole tile.
    MapObjectManager_SetFrozen(field_.manager);
    MapObject_StartMovementAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
    field_.Frames(3);
    EXPECT_EQ(object->z, kZ) << "no movement step runs";
    MapObjectManager_SetUnfrozen(field_.manager);
    field_.Frames(8);
    EXPECT_EQ(object->z, kZ + 1);
}

// A snap copies the ground's height into the position and counts it in half tiles in y, so 3 *
// 0x8000 gives y 3. It returns 1 only when it took a height.
TEST_F(MapObjectStepTest, TerrainHeights)
{
    field_.ground.SetHeight(kX, kZ, 3 * 0x8000);
    // The third argument puts this height on the second layer, which an ordinary object does not
    // see.
    field_.ground.SetHeight(kX + 1, kZ, 5 * 0x8000, 2);
    MapObject *object = Stand();
    EXPECT_EQ(object->position.y, 3 * 0x8000);
    EXPECT_EQ(object->y, 3);
    // A height area's height only for objects of the second layer.
    MapObject_SetTilePositionAndDirection(object, kX + 1, 0, kZ, 1);
    EXPECT_EQ(MapObject_SnapToTerrainHeight(object), 0);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN));
    MapObject_SetStatus(object, MAP_OBJECT_HEIGHT_LAYER_TWO);
    EXPECT_EQ(MapObject_SnapToTerrainHeight(object), 1);
    EXPECT_EQ(object->y, 5);
    // The move set y to 0, and the snap keeps that old value as the previous one.
    EXPECT_EQ(object->previousY, 0);
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN));
    MapObject_SetStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT | MAP_OBJECT_HEIGHT_UNKNOWN);
    // A return of 0 need not mean a missing height. An object that takes no terrain height also
    // gets 0, yet its unknown mark is cleared so that it can go on.
    EXPECT_EQ(MapObject_SnapToTerrainHeight(object), 0);
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN));

    // The centre of the tile. The 77 in y is only there to show that a found height replaces it.
    FixedVec3 at { kX * 0x10000 + 0x8000, 77, kZ * 0x10000 + 0x8000 };
    EXPECT_EQ(Terrain_TryGetHeight(&field_.field, &at), 1);
    EXPECT_EQ(at.y, 3 * 0x8000);
    at.x += 0x10000;
    EXPECT_EQ(Terrain_TryGetHeightForObject(&field_.field, &at, false), 0);
    EXPECT_EQ(Terrain_TryGetHeightForObject(&field_.field, &at, true), 1);
    EXPECT_EQ(at.y, 5 * 0x8000);
    // A point without ground returns 0 and leaves y untouched, so the caller's 9 is still there.
    FixedVec3 nowhere { 40 * 0x10000, 9, 0 };
    EXPECT_EQ(Terrain_TryGetHeight(&field_.field, &nowhere), 0);
    EXPECT_EQ(nowhere.y, 9);
    EXPECT_EQ(Terrain_TryGetHeight(nullptr, &nowhere), 0);
}

TEST_F(MapObjectStepTest, DirectionAndPositionHelpers)
{
    // A difference in x decides before one in z: from (5, 5) to (4, 9) the answer is left,
    // although z is further off. The same tile answers down.
    const struct {
        s32 x1, z1, x2, z2, expected;
    } cases[] = { { 5, 5, 4, 9, 2 }, { 5, 5, 6, 0, 3 }, { 5, 5, 5, 6, 1 }, { 5, 5, 5, 5, 1 }, { 5, 5, 5, 4, 0 } };
    for (const auto &c : cases) {
        EXPECT_EQ(Direction_FromTo(c.x1, c.z1, c.x2, c.z2), c.expected);
    }
    const s32 dx[] = { 0, 0, -1, 1, 0 };
    const s32 dz[] = { -1, 1, 0, 0, 0 };
    const s32 opposite[] = { 1, 0, 3, 2, 4 };
    // 4 stands for no direction: it moves nothing and is its own opposite.
    for (s32 d = 0; d <= 4; d++) {
        EXPECT_EQ(Direction_GetDeltaX(d), dx[d]);
        EXPECT_EQ(Direction_GetDeltaZ(d), dz[d]);
        EXPECT_EQ(Direction_GetOpposite(d), opposite[d]);
        FixedVec3 v { 100, 7, 100 };
        Position_MoveInDirection(d, &v, 10);
        EXPECT_EQ(v.x, 100 + 10 * dx[d]);
        EXPECT_EQ(v.z, 100 + 10 * dz[d]);
        EXPECT_EQ(v.y, 7);
    }
    FixedVec3 v { 1, 2, 3 };
    Position_SetTileCenterXZ(4, -2, &v);
    EXPECT_EQ(v.x, 4 * 0x10000 + 0x8000);
    EXPECT_EQ(v.y, 2);
    // The half tile is added for negative tiles as well: tile -2 has its centre at -1.5 tiles.
    EXPECT_EQ(v.z, -2 * 0x10000 + 0x8000);

    MapObject *object = Stand();
    field_.ground.SetBehavior(kX, kZ + 1, 0x10);
    EXPECT_EQ(MapObject_GetTileBehaviorInDirection(object, 1), 0x10u);
    // A direction out of range gives all bits set as its behaviour, and the step below then leaves
    // the tile as it was.
    EXPECT_EQ(MapObject_GetTileBehaviorInDirection(object, 7), 0xFFFFFFFFu);
    MapObject_StepTile(object, 7);
    EXPECT_EQ(object->x, kX);
    EXPECT_EQ(object->z, kZ);
}

// Some behaviours mean different ground above and below a bridge. Tile 0x73 is water for an object
// underneath and not for one on the bridge, while plain water such as 0x15 is water on both
// levels.
TEST_F(MapObjectStepTest, TilesAsTheObjectMeetsThemByBridgeLevel)
{
    MapObject *object = Stand();
    // The status is set in the second round and not cleared again, so the round under the bridge
    // has to come first.
    for (const bool onBridge : { false, true }) {
        SCOPED_TRACE(onBridge);
        if (onBridge) {
            MapObject_SetStatus(object, MAP_OBJECT_ON_BRIDGE);
        }
        EXPECT_EQ(MapObject_IsWaterTile(object, 0x73), !onBridge);
        EXPECT_EQ(MapObject_IsWaterTile(object, 0x78), !onBridge);
        EXPECT_TRUE(MapObject_IsWaterTile(object, 0x15));
        EXPECT_EQ(MapObject_IsSandTrackTile(object, 0x74), !onBridge);
        EXPECT_TRUE(MapObject_IsSandTrackTile(object, 0x21));
        EXPECT_EQ(MapObject_IsDeepGroundTile(object, 0x75), !onBridge);
        EXPECT_TRUE(MapObject_IsDeepGroundTile(object, 0xA8));
        EXPECT_FALSE(MapObject_IsDeepGroundTile(object, 0xA4));
        EXPECT_EQ(MapObject_IsDeepGroundTrackTile(object, 0x75), !onBridge);
        EXPECT_FALSE(MapObject_IsDeepGroundTrackTile(object, 0xA1));
        EXPECT_EQ(MapObject_IsOnBridgeTile(object, 0x71), onBridge);
        EXPECT_FALSE(MapObject_IsOnBridgeTile(object, 0x70));
        EXPECT_EQ(MapObject_IsOnNarrowBridgeNS(object, 0x79), onBridge);
        EXPECT_FALSE(MapObject_IsOnNarrowBridgeNS(object, 0x7A));
        EXPECT_EQ(MapObject_IsOnNarrowBridgeEW(object, 0x7A), onBridge);
    }
}

// The log is compared in order: the effect of the own tile or the shadow comes first, the
// reflection after it.
TEST_F(MapObjectStepTest, PlacementReactionsInTheirOrder)
{
    const struct {
        const char *name;
        u32 behavior;
        // The behaviour one tile down, where the reflection of an object standing above it falls.
        u32 below;
        std::vector<Made> expected;
    } cases[] = {
        { "plain ground", 0, 0, { { FIELD_EFFECT_SHADOW, 0, 0 } } },
        { "north of water", 0, 0x10, { { FIELD_EFFECT_SHADOW, 0, 0 }, { FIELD_EFFECT_REFLECTION, 0, 1 } } },
        { "north of 0x16", 0, 0x16, { { FIELD_EFFECT_SHADOW, 0, 0 }, { FIELD_EFFECT_REFLECTION, 0, 0 } } },
        { "on 0x2C", 0x2C, 0, { { FIELD_EFFECT_REFLECTION, 0, 2 } } },
        { "on 0x1D", 0x1D, 0, { { FIELD_EFFECT_REFLECTION, 0, 2 } } },
        { "grass north of water", 2, 0x10, { { FIELD_EFFECT_GRASS, 0, 0 }, { FIELD_EFFECT_REFLECTION, 0, 1 } } },
        { "long grass", 3, 0, { { FIELD_EFFECT_LONG_GRASS, 0, 0 } } },
        { "tile 0x17", 0x17, 0, { { FIELD_EFFECT_TILE_17, 1, 0 } } },
        { "tile 0xA7", 0xA7, 0, { { FIELD_EFFECT_TILE_A6, 0, 0 } } },
        { "deep ground", 0xA1, 0, {} },
        { "water", 0x15, 0, {} },
        { "a bridge over water", 0x73, 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        field_.ground.SetBehavior(kX, kZ, c.behavior);
        field_.ground.SetBehavior(kX, kZ + 1, c.below);
        MapObject *object = Place();
        EXPECT_EQ(Log(), c.expected);
        // The shadow counts as hidden in exactly those cases whose log does not begin with one.
        // The empty log is tested first because it has no element 0 to read.
        EXPECT_EQ(MapObject_HasStatus(object, MAP_OBJECT_SHADOW_HIDDEN),
            c.expected.empty() || c.expected[0].kind != FIELD_EFFECT_SHADOW);
        MapObject_Delete(object);
    }
}

// Soft ground lowers only the drawn figure. On 0xA2 the offset is -14.0, or -57344, while
// position.y stays at the ground's height and goes on serving for collisions.
TEST_F(MapObjectStepTest, SinkOffsetsByTile)
{
    const struct {
        u32 behavior;
        s32 depth;
    } cases[] = { { 0xA1, 12 }, { 0xA2, 14 }, { 0xA3, 16 }, { 0xA4, 12 }, { 0xA5, 14 }, { 0xA6, 12 }, { 0xA7, 14 },
        { 0xA8, 0 }, { 0x02, 0 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behavior);
        field_.ground.SetBehavior(kX, kZ, c.behavior);
        MapObject *object = Place();
        EXPECT_EQ(object->sinkOffset.y, -c.depth * kOne);
        FixedVec3 drawn;
        MapObject_GetDrawPosition(object, &drawn);
        EXPECT_EQ(drawn.y, object->position.y - c.depth * kOne);
        MapObject_Delete(object);
    }
    field_.ground.SetBehavior(kX, kZ, 0xA3);
    MapObject *object = field_.Add(kX, kZ);
    test::ObjectField::MarkDrawn(object);
    // Set before the first frame, because the offset is applied at the placement.
    MapObject_SetStatus(object, MAP_OBJECT_NO_SINK_OFFSET);
    field_.Frame();
    EXPECT_EQ(object->sinkOffset.y, 0);
}

// Tracks are made on the tile being left, at the start of the step. Their variant follows from
// that tile, the graphics and the bridge level.
TEST_F(MapObjectStepTest, TracksOfTheTileLeftByGraphicsAndBridgeLevel)
{
    const struct {
        const char *name;
        u32 left;
        u32 graphicsId;
        bool onBridge;
        // The track variants in the order made; an empty list means that the step leaves none.
        std::vector<s32> variants;
    } cases[] = {
        { "sand, feet", 0x21, test::GRAPHICS_FEET_TRACKS, false, { 0 } },
        { "sand, wheels", 0x21, test::GRAPHICS_WHEEL_TRACKS, false, { 1 } },
        { "sand, no tracks", 0x21, test::GRAPHICS_NO_TRACKS, false, {} },
        { "sand under a bridge", 0x74, test::GRAPHICS_FEET_TRACKS, false, { 0 } },
        { "sand under a bridge, on it", 0x74, test::GRAPHICS_FEET_TRACKS, true, {} },
        { "0xA9, feet", 0xA9, test::GRAPHICS_FEET_TRACKS, false, { 4 } },
        { "0xA9, wheels", 0xA9, test::GRAPHICS_WHEEL_TRACKS, false, {} },
        { "deep ground 0xA2", 0xA2, test::GRAPHICS_FEET_TRACKS, false, { 3 } },
        { "deep ground 0xA8", 0xA8, test::GRAPHICS_FEET_TRACKS, false, { 2 } },
        { "0x75 under a bridge", 0x75, test::GRAPHICS_WHEEL_TRACKS, false, { 2 } },
        { "0x75, on the bridge", 0x75, test::GRAPHICS_WHEEL_TRACKS, true, {} },
        { "plain", 0, test::GRAPHICS_FEET_TRACKS, false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        field_.ground.SetBehavior(kX, kZ, c.left);
        // The bridge level is kept while the object walks along the bridge.
        field_.ground.SetBehavior(kX, kZ + 1, c.onBridge ? 0x71 : 0);
        MapObject *object = Place(kX, kZ, c.graphicsId);
        // Set after the placement, which works out the bridge level from the tile itself and would
        // overwrite an earlier value.
        if (c.onBridge) {
            MapObject_SetStatus(object, MAP_OBJECT_ON_BRIDGE);
        }
        // Drops the placement effects, so that only the start of the step is measured.
        FieldEffect_ResetAll();
        MapObject_StartMovementAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
        field_.Frame();
        std::vector<s32> variants;
        for (const Made &made : Log()) {
            // Shadows, grass and the like may be logged in the same frame and are passed over.
            if (made.kind == FIELD_EFFECT_TRACKS) {
                variants.push_back(made.variant);
            }
        }
        EXPECT_EQ(variants, c.variants);
        MapObject_Delete(object);
    }
}

// A walk of 8 frames is split into 1 and 7, so that the reactions to its start and to its end can
// be read apart.
TEST_F(MapObjectStepTest, AWalkReactsAtItsStartAndEnd)
{
    // From 0x16 onto 0x1D, then onto grass.
    field_.ground.SetBehavior(kX, kZ, 0x16);
    field_.ground.SetBehavior(kX, kZ + 1, 0x1D);
    field_.ground.SetBehavior(kX, kZ + 2, 2);
    MapObject *object = Place();
    FieldEffect_ResetAll();
    MapObject_StartMovementAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
    field_.Frame();
    // Step start: the mark on the tile left; the reflection was made at the placement.
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_GROUND_MARK_16, 0, 0 } }));
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->z, kZ);
    FieldEffect_ResetAll();
    field_.Frames(7);
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_GROUND_MARK_16, 0, 0 } }));
    // The kind is the same as at the start, so the position is what tells the tile entered from
    // the tile left.
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->z, kZ + 1);
    // Nothing reflective below any more: the reflection goes at the end of the step.
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_SHADOW_HIDDEN));
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_REFLECTION_MADE));
    // The first action is closed by hand, since it was started without RunAction.
    MapObject_EndMovementAction(object);

    FieldEffect_ResetAll();
    RunAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
    // Onto grass: grass (1) at the start; the shadow stays hidden; the mark of 0x1D left behind.
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_GRASS, 1, 0 }, { FIELD_EFFECT_GROUND_MARK_16, 0, 0 } }));
    FieldEffect_ResetAll();
    field_.ground.SetBehavior(kX, kZ + 3, 0);
    RunAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_SHADOW, 0, 0 } })) << "the first shadow on plain ground";
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_SHADOW_HIDDEN));
}

// Setting the position asks for a new placement, even on the same tile. When a step begins in that
// frame too, grass is logged twice: argument 0 for the placement, then 1 for the step.
TEST_F(MapObjectStepTest, APlacementLeftFromElsewhereComesBeforeTheStepOfTheSameFrame)
{
    field_.ground.SetBehavior(kX, kZ, 2);
    field_.ground.SetBehavior(kX, kZ + 1, 2);
    MapObject *object = Place();
    FieldEffect_ResetAll();
    MapObject_SetTilePositionAndDirection(object, kX, 0, kZ, 1);
    MapObject_StartMovementAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
    field_.Frame();
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_GRASS, 0, 0 }, { FIELD_EFFECT_GRASS, 1, 0 } }));
    // The marks for a begun step or jump last one frame; left set, the next frame would react to
    // the same start again.
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_JUMP_BEGUN));
}

// Walking from one 0x17 tile to the next adds no second effect, because the status remembers the
// first. The log is not reset in between, so its length is the count.
TEST_F(MapObjectStepTest, TheEffectOfTile17IsMadeOncePerStay)
{
    field_.ground.SetBehavior(kX, kZ, 0x17);
    field_.ground.SetBehavior(kX, kZ + 1, 0x17);
    MapObject *object = Place();
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_TILE_EFFECT_MADE));
    RunAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_TILE_17, 1, 0 } }));
    // A jump starts it afresh.
    RunAction(object, MOVEMENT_ACTION_JUMP_IN_PLACE_UP, 16);
    // The second entry comes from the jump in place, which forgets the earlier effect without the
    // object leaving the tile.
    EXPECT_EQ(Log(), (std::vector<Made> { { FIELD_EFFECT_TILE_17, 1, 0 }, { FIELD_EFFECT_TILE_17, 1, 0 } }));
}

// A jump that lands raises dust after the tile's own effect, except on ground such as 0x20, water
// or deep ground.
TEST_F(MapObjectStepTest, LandingsRaiseDustExceptOnSoftGround)
{
    const struct {
        u32 behavior;
        std::vector<Made> expected;
    } cases[] = {
        { 0, { { FIELD_EFFECT_SHADOW, 0, 0 }, { FIELD_EFFECT_LANDING_DUST, 0, 0 } } },
        { 2, { { FIELD_EFFECT_GRASS, 1, 0 }, { FIELD_EFFECT_LANDING_DUST, 0, 0 } } },
        { 0x20, { { FIELD_EFFECT_SHADOW, 0, 0 } } },
        { 0x15, {} },
        { 0xA5, { { FIELD_EFFECT_GROUND_MARK_A4, 0, 0 } } },
        { 0xA8, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behavior);
        // Starting on water hides the shadow, so a jump onto plain ground has to make a new one.
        // That is the shadow entry ahead of the dust.
        field_.ground.SetBehavior(kX, kZ, 0x15);
        field_.ground.SetBehavior(kX, kZ + 1, c.behavior);
        MapObject *object = Place();
        FieldEffect_ResetAll();
        RunAction(object, MOVEMENT_ACTION_JUMP_UP + 1, 8);
        EXPECT_EQ(object->z, kZ + 1);
        EXPECT_EQ(Log(), c.expected);
        MapObject_Delete(object);
    }
}

// Tile 0x70 lifts the object to the bridge level, 0x73 keeps it there, and plain ground ends it.
TEST_F(MapObjectStepTest, TheBridgeLevel)
{
    field_.ground.SetBehavior(kX, kZ + 1, 0x70);
    field_.ground.SetBehavior(kX, kZ + 2, 0x73);
    field_.ground.SetBehavior(kX, kZ + 3, 0x70);
    field_.ground.SetBehavior(kX, kZ + 4, 0);
    MapObject *object = Place();
    // The level after each of four steps down, from kZ + 1 to kZ + 4.
    const bool expected[] = { true, true, true, false };
    for (bool onBridge : expected) {
        RunAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
        EXPECT_EQ(MapObject_HasStatus(object, MAP_OBJECT_ON_BRIDGE), onBridge) << object->z;
        // Two tiles down the object is on 0x73, which is water only for those under the bridge.
        if (object->z == kZ + 2) {
            EXPECT_FALSE(MapObject_IsWaterTile(object, object->tileBehavior)) << "above the water";
        }
    }
}

// Shadows can be off for the whole manager or missing for one kind of graphics, and either way
// none may be made.
TEST_F(MapObjectStepTest, NoShadowWithShadowHandlingOff)
{
    // Switched off before the object is added, since the placement would already make a shadow.
    MapObjectManager_SetShadowsEnabled(field_.manager, 0);
    field_.ground.SetBehavior(kX, kZ + 1, 0x10);
    MapObject *object = Place();
    RunAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
    RunAction(object, MOVEMENT_ACTION_JUMP_UP + 1, 8);
    // Nothing was reset since the placement, so the log covers the placement, the walk onto water
    // and the jump off it.
    for (const Made &made : Log()) {
        EXPECT_NE(made.kind, FIELD_EFFECT_SHADOW);
    }
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_SHADOW_MADE));
    // Nor for graphics that cast none.
    MapObjectManager_SetShadowsEnabled(field_.manager, 1);
    FieldEffect_ResetAll();
    // Placed three tiles to the side, away from the first object and the water.
    MapObject *plain = Place(kX + 3, kZ, test::GRAPHICS_PLAIN);
    RunAction(plain, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
    EXPECT_TRUE(Log().empty());
}

// Stand is used on purpose, as it does not mark the object drawn. The grass under it would
// otherwise log an effect at the placement.
TEST_F(MapObjectStepTest, UndrawnObjectsMakeNoEffects)
{
    field_.ground.SetBehavior(kX, kZ, 2);
    MapObject *object = Stand();
    RunAction(object, MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 8);
    EXPECT_TRUE(Log().empty());
}

} // namespace
