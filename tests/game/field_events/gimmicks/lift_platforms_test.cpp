// Kind 3: the floors' collision maps (found by floor 0's borders, or only
// those borders), the platforms placed from the stored bits, hiding the
// floors above the player, and a vertical ride on a synthetic map.
#include "game/field_events/gimmicks/lift_platforms.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr s32 kOne = 4096;
// Bits 6, 7, 8, 10, 11, 16, 18, 19, 21 and 23: the stored word of a new visit.
constexpr u32 kInitialBits = 0xAD0DC0;

std::vector<u8> BorderedMaps()
{
    // Floor f's tile (x, z) is byte f * 1024 + z * 32 + x. All floors start open, and floor 0 then
    // gets its borders: z below 8, z from 28 and x below 6. The right side has none.
    std::vector<u8> maps(LIFT_COLLISION_SIZE, 0);
    for (u32 z = 0; z < 32; ++z) {
        for (u32 x = 0; x < 32; ++x) {
            maps[z * 32 + x] = z < 8 || z >= 28 || x < 6 ? 1 : 0;
        }
    }
    // One extra blocked tile on floor 1 and one in the far corner of floor 3 make these maps
    // differ from floor 0, so a lookup on the wrong floor shows up.
    maps[1024 + 5 * 32 + 7] = 1; // floor 1, (7, 5)
    maps[3 * 1024 + 31 * 32 + 31] = 1;
    return maps;
}

TEST(LiftCollisionTable, TheMapsAreFoundByFloorZerosBordersOnlyWhereEveryByteIsZeroOrOne)
{
    const std::vector<u8> maps = BorderedMaps();
    // The 7s in front are not legal map bytes, so no match can begin before offset 300. The 1s
    // behind are legal, so starts just after 300 have to fail on the borders alone.
    std::vector<u8> file(300, 7);
    file.insert(file.end(), maps.begin(), maps.end());
    file.resize(file.size() + 100, 1);
    u32 matches = 0;
    EXPECT_EQ(LiftPlatforms_FindCollisionTable(file.data(), static_cast<u32>(file.size()), &matches), 300);
    EXPECT_EQ(matches, 1u);
    // A second copy is counted as a second match, which lets a caller see that the place is
    // ambiguous.
    std::vector<u8> twice = file;
    twice.insert(twice.end(), maps.begin(), maps.end());
    LiftPlatforms_FindCollisionTable(twice.data(), static_cast<u32>(twice.size()), &matches);
    EXPECT_EQ(matches, 2u);
    std::vector<u8> spoiled = file;
    // The first tile of floor 2 lies outside the borders being searched for, yet a value of 2
    // there rules out the whole match.
    spoiled[300 + 2048] = 2;
    EXPECT_EQ(LiftPlatforms_FindCollisionTable(spoiled.data(), static_cast<u32>(spoiled.size()), &matches), -1);
    EXPECT_EQ(matches, 0u);
    spoiled = file;
    // Tile (3, 10) of floor 0 belongs to the left border. Every byte is still 0 or 1, so only the
    // border check can refuse this one.
    spoiled[300 + 10 * 32 + 3] = 0; // a border tile left open
    LiftPlatforms_FindCollisionTable(spoiled.data(), static_cast<u32>(spoiled.size()), &matches);
    EXPECT_EQ(matches, 0u);
    // The data is shorter than the table itself, so the search has to give up without reading past
    // the end.
    EXPECT_EQ(LiftPlatforms_FindCollisionTable(maps.data(), 100, &matches), -1);
}

class LiftPlatformsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::PlainBuildingsTree({ 294, 295, 296, 297, 300, 301, 302 })));
        walk.RunUntilOpen(60);
    }
    void TearDown() override
    {
        walk.Close();
        // The table setting outlasts the map, so it is cleared here. The test of the borders alone
        // depends on finding no table set.
        LiftPlatforms_SetCollisionTable(nullptr);
    }
    void OpenWith(u32 bits)
    {
        walk.ReopenWith(3, [bits](u8 *data) { std::memcpy(data, &bits, 4); });
    }
    u32 Bits()
    {
        u32 bits = 0;
        std::memcpy(&bits, walk.Data(), 4);
        return bits;
    }
    // The work data belongs to the current map build, so fetch it again after each reopening and
    // do not keep the old pointer.
    LiftPlatformsWork *Work() { return static_cast<LiftPlatformsWork *>(walk.field->mapContext->gimmickData); }
    // Takes a slot in the prop table, as stored in the work data, not a model or platform number.
    MapProp *Prop(u32 slot) { return &static_cast<MapProp *>(walk.field->mapProps)[slot]; }
    int Blocked(s32 x, s32 z, s32 height)
    {
        int blocked = 7;
        EXPECT_EQ(MapGimmick_CheckCollision(walk.field, x, z, height, &blocked), 1) << "the hook always decides";
        return blocked;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(LiftPlatformsTest, EachFloorHasItsOwnMapAndEverythingOffTheMapsIsBlocked)
{
    const std::vector<u8> maps = BorderedMaps();
    LiftPlatforms_SetCollisionTable(maps.data());
    OpenWith(kInitialBits);
    struct Case {
        s32 x, z, height;
        int blocked;
    };
    // The floor is the height divided by 160.0 (0xA0000). At 0x9FFFF it is still 0, and at 0xA0000
    // it is 1, where tile (8, 5) is open although floor 0's border covers it. Tiles, heights and
    // floors outside the four maps count as blocked.
    const Case cases[] = {
        { 7, 5, 0x9FFFF, 1 },  // 159.9: floor 0's border
        { 7, 5, 0xA0000, 1 },  // 160.0: floor 1's own block
        { 8, 5, 0xA0000, 0 },
        { 10, 10, 0, 0 }, { 3, 10, 0, 1 }, { 10, 29, 0, 1 },
        { 31, 31, 3 * 0xA0000, 1 }, { 30, 31, 3 * 0xA0000, 0 },
        { 10, 10, 4 * 0xA0000, 1 }, // a floor above 3
        { 10, 10, -1, 1 },         // below the ground
        { 32, 10, 0, 1 }, { 10, 32, 0, 1 }, { -1, 10, 0, 1 }, { 10, -1, 0, 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Blocked(c.x, c.z, c.height), c.blocked) << c.x << " " << c.z << " " << c.height;
    }
}

TEST_F(LiftPlatformsTest, WithoutTheTableOnlyFloorZerosBordersBlock)
{
    OpenWith(kInitialBits);
    EXPECT_EQ(LiftPlatforms_GetCollisionSource(), LIFT_COLLISION_BORDERS) << "the test's program files lack it";
    // x 5 is the last column of the left border and x 6 the first open one. The same tile at 160.0
    // is open, because floor 1 has no map to ask.
    EXPECT_EQ(Blocked(5, 20, 0), 1);
    EXPECT_EQ(Blocked(6, 20, 0), 0);
    EXPECT_EQ(Blocked(5, 20, 0xA0000), 0);
    EXPECT_EQ(Blocked(0, 0, 3 * 0xA0000), 0);
}

TEST_F(LiftPlatformsTest, ThePlatformsStandWhereTheirBitsSayAndUpperFloorsHideBelowTheirThresholds)
{
    OpenWith(kInitialBits);
    LiftPlatformsWork *work = Work();
    ASSERT_NE(work, nullptr);
    // Platform 1 at A (11, 0, 13), platform 6 at B (25, 10, 9), platform 10 at B (18, 10, 22).
    const MapProp *one = Prop(work->prop[1]);
    EXPECT_EQ(one->buildingId, 296u);
    // A platform stands in the middle of its tile: 11 * 16.0 + 8.0 is 184.0.
    EXPECT_EQ(one->position.x, 11 * 16 * kOne + 8 * kOne);
    EXPECT_EQ(one->position.y, 0);
    // Positions are given in tiles of 16.0 on all three axes, so y 10 means 160.0, which is floor
    // 1.
    EXPECT_EQ(Prop(work->prop[6])->position.y, 160 * kOne);
    EXPECT_EQ(work->floor[6], 1);
    EXPECT_EQ(Prop(work->prop[10])->position.x, 18 * 16 * kOne + 8 * kOne);
    EXPECT_EQ(Prop(work->floorProps[0])->position.y, 160 * kOne);
    struct Case {
        s32 height;
        u32 floor1, floor2, floor3;
    };
    // Floor n is shown from 16.0 above the floor below it: 16.0 for floor 1, 176.0 for floor 2 and
    // 336.0 for floor 3. The values one step under 16.0 and 176.0 show that the limit itself
    // already counts as visible.
    for (const Case &c : { Case { 16 * kOne - 1, 1, 1, 1 }, Case { 16 * kOne, 0, 1, 1 },
             Case { 176 * kOne - 1, 0, 1, 1 }, Case { 176 * kOne, 0, 0, 1 }, Case { 336 * kOne, 0, 0, 0 } }) {
        LiftPlatforms_HideUpperFloors(work, c.height);
        EXPECT_EQ(Prop(work->floorProps[0])->hidden, c.floor1) << c.height;
        EXPECT_EQ(Prop(work->prop[6])->hidden, c.floor1) << "a floor-1 platform";
        EXPECT_EQ(Prop(work->floorProps[1])->hidden, c.floor2);
        EXPECT_EQ(Prop(work->floorProps[2])->hidden, c.floor3);
        EXPECT_EQ(Prop(work->prop[1])->hidden, 0u) << "floor 0's platforms always show";
    }
}

TEST_F(LiftPlatformsTest, AVerticalRideOfOneFloorMovesTwentyFramesAndThreeFloorsSixty)
{
    struct Case {
        u32 platform;
        s32 x, z;
        int frames;
        s32 end;
    };
    // Both rides go 8.0 a frame: 160.0 takes 20 frames and 480.0 takes 60.
    for (const Case &c : { Case { 1, 11, 13, 20, 160 * kOne }, Case { 0, 16, 9, 60, 480 * kOne } }) {
        OpenWith(kInitialBits);
        walk.PutPlayer(c.x, c.z);
        LiftPlatformsWork *work = Work();
        ASSERT_EQ(LiftPlatforms_FindUnderPlayer(work), c.platform);
        ASSERT_EQ(LiftPlatforms_CheckStep(walk.field), 1);
        // Both platforms start with their bit clear, so the exclusive or sets it. The word is read
        // before any frame has run, which shows that the change does not wait for the arrival.
        EXPECT_EQ(Bits(), kInitialBits ^ (1u << c.platform)) << "the bit changes as the ride starts";
        MapProp *prop = Prop(work->prop[c.platform]);
        s32 last = prop->position.y;
        int moving = 0;
        s32 playerAtEnd = 0;
        for (int frame = 0; frame < 200 && FieldSystem_HasTask(walk.field); ++frame) {
            walk.Frame();
            moving += prop->position.y != last ? 1 : 0;
            // The player is sampled only in frames where the prop moved. The final check therefore
            // compares both in the last moving frame, and a player who caught up later would fail.
            if (prop->position.y != last) {
                FixedVec3 at;
                PlayerAvatar_GetPosition(walk.Avatar(), &at);
                playerAtEnd = at.y;
            }
            last = prop->position.y;
        }
        EXPECT_EQ(moving, c.frames);
        EXPECT_EQ(last, c.end);
        EXPECT_EQ(playerAtEnd, c.end) << "the player rides with it";
        // The floor is the end height over 160.0 and the tile's y is the height over 16.0, so
        // 480.0 gives floor 3 and y 30.
        EXPECT_EQ(work->floor[c.platform], c.end / (160 * kOne));
        EXPECT_EQ(work->tile[c.platform][1], c.end / (16 * kOne));
    }
}

TEST_F(LiftPlatformsTest, AnAlongXRideCarriesTheWalkingPlayerToTheOtherEnd)
{
    OpenWith(kInitialBits);
    // Platform 10 stands at B (18, 10, 22), on floor 1.
    walk.PutPlayer(18, 22, 2);
    MapObject *player = walk.Player();
    // The platform is on floor 1, so the player is lifted to 160.0 by hand. The status is set
    // first to keep the terrain from deciding that height.
    MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    player->position.y = 160 * kOne;
    LiftPlatformsWork *work = Work();
    ASSERT_EQ(LiftPlatforms_FindUnderPlayer(work), 10u);
    ASSERT_EQ(LiftPlatforms_CheckStep(walk.field), 1);
    EXPECT_EQ(Bits(), kInitialBits & ~(1u << 10));
    // The work data names the new tile when the ride starts, while the prop is still on its way
    // there, so this field must not be taken for the prop's current place.
    EXPECT_EQ(work->tile[10][0], 11) << "the destination at once";
    MapProp *prop = Prop(work->prop[10]);
    bool followed = true;
    for (int frame = 0; frame < 300 && FieldSystem_HasTask(walk.field); ++frame) {
        walk.Frame();
        // The ride goes towards smaller x, from tile 18 to tile 11, so passing the end would mean
        // an x below 184.0 in some frame.
        followed = followed && prop->position.x >= 11 * 16 * kOne + 8 * kOne;
    }
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(prop->position.x, 11 * 16 * kOne + 8 * kOne);
    EXPECT_EQ(player->x, 11);
    EXPECT_TRUE(followed) << "the prop never passes its end";
}

TEST_F(LiftPlatformsTest, APlatformOnAnotherFloorUnderThePlayersTileDoesNothing)
{
    OpenWith(kInitialBits);
    walk.PutPlayer(25, 9); // platform 6 stands at B, on floor 1
    // The tile matches but the floor does not. The platform count stands for none found, so a
    // caller must compare with it before using the result as an index.
    EXPECT_EQ(LiftPlatforms_FindUnderPlayer(Work()), LIFT_PLATFORM_COUNT);
    EXPECT_EQ(LiftPlatforms_CheckStep(walk.field), 0);
    EXPECT_EQ(Bits(), kInitialBits);
    walk.ReopenWith(1);
    // The step check looks at the stored kind too, so it does nothing on a map whose gimmick is
    // not kind 3.
    EXPECT_EQ(LiftPlatforms_CheckStep(walk.field), 0) << "another kind";
}

} // namespace
