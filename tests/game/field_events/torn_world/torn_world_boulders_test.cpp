// Boulders of the alternate world pushed into its holes, frame by frame, on
// the step-control ground with a mode record of kind 9 in place (its saved
// state and extra-object slots; the layers are not needed). The push onto a
// hole tile that would block it, the fall from map 579 to 580, the filling
// of a hole of 580 with its shake and script, the third hole's story flag,
// the sink that sends a boulder back to 579, and the reported refusals.
#include "game/field_events/torn_world/torn_world_extra_objects.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_actions.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/assert_counter.h"
#include "support/field_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Up lowers z by one tile and right raises x by one, as the pushes below show.
constexpr s32 kUp = 0;
constexpr s32 kRight = 3;
// 1.0 in fixed point. A tile is 16 of these units, while an object's y counts half tiles, so level
// 115 is position 1840 and y 230.
constexpr s32 kUnit = 4096;
constexpr u32 kStoryFlag = 2477;

// Puts a bare mode record into the field that the base class sets up. The tests share one scheme
// of progress flags: for boulder 128 + n, flag n stands for its place on 579 and flag 3 + n for
// its place on 580, while flags 6 to 8 mark the holes of 580 as filled.
class TornWorldBouldersTest : public test::FieldActions {
protected:
    std::unique_ptr<TornWorldSystem> record_ = std::make_unique<TornWorldSystem>();

    void SetUp() override
    {
        FieldActions::SetUp();
        // The kind is set before the saved state is fetched, because the fetch asks for the state
        // of that same kind.
        SetGimmickKind(TORN_WORLD_GIMMICK_KIND);
        record_->fieldSystem = &field_;
        record_->saveState = static_cast<u8 *>(
            MapGimmickState_GetData(SaveData_GetMapGimmickState(save_), TORN_WORLD_GIMMICK_KIND));
        // Neither layer holds a map, since no layer data is loaded here.
        record_->layer.mapId = TORN_WORLD_NO_MAP;
        record_->nextLayer.mapId = TORN_WORLD_NO_MAP;
        mapContext_.gimmickData = record_.get();
    }

    void TearDown() override
    {
        // The context lets go of the record before the base takes the field down; the record
        // itself lives until the fixture is destroyed.
        mapContext_.gimmickData = nullptr;
        FieldActions::TearDown();
    }

    // The player on (x, z) facing the direction, on map mapId.
    void PlaceOn(u32 mapId, s32 x, s32 z, s32 direction)
    {
        Place(x, z, direction);
        field_.location->mapId = static_cast<s32>(mapId);
    }

    // Boulder localId of the map added as a command would, then stood on (x, z).
    MapObject *Boulder(u32 mapId, u32 localId, s32 x, s32 z)
    {
        MapObject *boulder = TornWorld_AddExtraObject(record_.get(), mapId, localId);
        if (boulder != nullptr) {
            // Only the tile is replaced. The y given by the add is passed back in, so the boulder
            // stays at the height it was added at. The result may be null, so callers test it
            // before use.
            MapObject_SetTilePositionAndDirection(boulder, x, boulder->y, z, 0);
        }
        return boulder;
    }

    void SetProgress(std::initializer_list<u32> flags)
    {
        for (u32 n : flags) {
            TornWorld_SetProgressFlag(record_.get(), n);
        }
    }
    bool Progress(u32 n) { return TornWorld_CheckProgressFlag(record_.get(), n) != 0; }
    bool StoryFlag() { return VarsFlags_CheckFlag(SaveData_GetVarsFlags(save_), kStoryFlag); }
    bool Heard(u32 effect) const { return std::find(sounds_.begin(), sounds_.end(), effect) != sounds_.end(); }

    bool Push(s32 direction)
    {
        // Tasks already on the main list get one turn before the push is tried.
        SysTask_RunList(SysTask_GetMainList());
        return PlayerAvatar_TryFieldAction(&field_, avatar_, direction, PLAYER_ACTION_PUSH) == 1;
    }

    // Frames until the boulder's push movement has ended on (x, z), and the
    // one in which the push task starts the drop.
    void RunUntilDropStarts(MapObject *boulder, s32 x, s32 z)
    {
        // Reaching the tile is not enough, as the movement may still be running when the
        // coordinates change. The limit of 60 frames keeps a push that never ends from hanging the
        // test; the checks after the call then fail instead.
        for (int frames = 0; (boulder->x != x || boulder->z != z || !MapObject_IsMovementActionDone(boulder))
             && frames < 60;
             ++frames) {
            Step();
        }
        Step();
    }
};

TEST_F(TornWorldBouldersTest, OnlyTheModePushesABoulderOntoAHoleTileThatWouldBlockIt)
{
    struct Case {
        const char *name;
        u32 kind;
        s32 boulderX; // the boulder below the player's tile (68, 69), pushed up
        bool pushed;
    };
    // The boulder starts on row 68 and would move to row 67. Hole 6 is at (68, 67), so column 69
    // misses it, and the last case repeats the first with another kind set.
    const Case cases[] = {
        { "onto hole 6", TORN_WORLD_GIMMICK_KIND, 68, true },
        { "onto a tile that is no hole", TORN_WORLD_GIMMICK_KIND, 69, false },
        { "outside the mode", 0, 68, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (field_.playerAvatar != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        // The record's slots are kept apart from the objects just freed, so they are released as
        // well before boulder 128 is added again.
        TornWorld_ReleaseExtraObjectSlots(record_.get());
        SetGimmickKind(c.kind); // the record's saved state stays where it was
        SetProgress({ 3 });
        PlaceOn(580, c.boulderX, 69, kUp);
        MapObject *boulder = Boulder(580, 128, c.boulderX, 68);
        ASSERT_NE(boulder, nullptr);
        EXPECT_EQ(Push(kUp), c.pushed);
        EXPECT_EQ(FieldSystem_HasTask(&field_), c.pushed);
        // Plays out whatever the push started, so that the next case begins without a running
        // task.
        RunChain(200);
    }
}

TEST_F(TornWorldBouldersTest, ABoulderOnHoleSixWhoseFlagIsSetSinksAndGoesBackTo579)
{
    // Flag 3 puts boulder 128 on 580 and flag 6 marks the hole as already filled, which turns the
    // fill into a sink.
    SetProgress({ 3, 6 });
    PlaceOn(580, 68, 69, kUp);
    MapObject *boulder = Boulder(580, 128, 68, 68);
    ASSERT_NE(boulder, nullptr);
    const s32 startY = boulder->position.y;
    ASSERT_TRUE(Push(kUp));
    RunUntilDropStarts(boulder, 68, 67);
    // Taken after the push, which itself moves the boulder one tile in z; startY can be read
    // earlier because the push is level.
    const s32 startZ = boulder->position.z;
    // 8 frames of 2 down and 2 forward, 4 of 4 down, 40 of 8 down, then gone.
    std::vector<s32> ys;
    int frames = 0;
    while (MapObject_HasStatus(boulder, MAP_OBJECT_ACTIVE) && frames < 100) {
        Step();
        ++frames;
        // The last frame removes the boulder, so its position is read only while it is still
        // active and that frame adds no entry to ys.
        if (MapObject_HasStatus(boulder, MAP_OBJECT_ACTIVE)) {
            ys.push_back(boulder->position.y);
        }
        if (frames == 8) {
            EXPECT_EQ(boulder->position.z, startZ - 16 * kUnit);
        }
    }
    // Guards the fixed indexes 7 and 11 below.
    ASSERT_GE(ys.size(), 12u);
    EXPECT_EQ(ys[7], startY - 16 * kUnit);
    EXPECT_EQ(ys[11], startY - 32 * kUnit);
    // 8 * 2 + 4 * 4 = 32 units in the first 12 frames, then 39 visible frames of 8, 344 in all.
    // The 40th fast frame is the one that removes the boulder.
    EXPECT_EQ(ys.back(), startY - (32 + 39 * 8) * kUnit);
    EXPECT_EQ(frames, 8 + 4 + 40);
    // Flag 0 takes over from flag 3, so the boulder belongs to 579 again, and the hole stays
    // filled.
    EXPECT_TRUE(Progress(0));
    EXPECT_FALSE(Progress(3));
    EXPECT_TRUE(Progress(6));
    auto *objects = static_cast<MapObjectManager *>(field_.mapObjectManager);
    EXPECT_EQ(MapObjectManager_FindByLocalIdAndMap(objects, 128, 580), nullptr);
    // 144 is the id boulder 128 would have taken by filling the hole.
    EXPECT_EQ(MapObjectManager_FindByLocalIdAndMap(objects, 144, 580), nullptr) << "it filled nothing";
    EXPECT_LT(RunChain(10), 10);
    EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_ACTION_ACTIVE)) << "the player's action ended";

    // Building the objects of 579 from the flags shows that flag 0 alone is enough to bring the
    // boulder back.
    TornWorld_CreateExtraObjectsOfMap(record_.get(), 579);
    MapObject *back = MapObjectManager_FindByLocalIdAndMap(objects, 128, 579);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 75);
    EXPECT_EQ(back->y, 129 * 2);
    EXPECT_EQ(back->z, 68);
}

TEST_F(TornWorldBouldersTest, ABoulderFallsFrom579AndLandsOn580KeepingItsId)
{
    SetProgress({ 1 });
    PlaceOn(579, 95, 67, kRight);
    MapObject *boulder = Boulder(579, 129, 96, 67);
    ASSERT_NE(boulder, nullptr);
    ASSERT_TRUE(Push(kRight));
    RunUntilDropStarts(boulder, 97, 67);
    // Drops the sounds of the push, so that 1571 below must come from the fall or the landing.
    sounds_.clear();
    int frames = 0;
    // The map id changes on landing, which ends the count; the limit covers a fall that never
    // lands.
    while (FieldSystem_HasTask(&field_) && boulder->mapId == 579 && frames < 100) {
        Step();
        ++frames;
    }
    // 14 levels of 16 units are 224 units, so 28 frames.
    EXPECT_EQ(frames, (129 - 115) * 16 / 8); // 8 units a frame
    EXPECT_EQ(boulder->mapId, 580u);
    EXPECT_EQ(boulder->localId, 129u);
    EXPECT_EQ(boulder->position.y, 1840 * kUnit);
    EXPECT_EQ(boulder->y, 115 * 2);
    EXPECT_EQ(boulder->previousY, boulder->y);
    EXPECT_TRUE(Heard(1571));
    EXPECT_TRUE(Progress(4));
    EXPECT_FALSE(Progress(1));
    EXPECT_EQ(TornWorld_IsExtraObject(record_.get(), boulder), 1u);
    EXPECT_LT(RunChain(10), 10);
    EXPECT_FALSE(MapObject_HasStatus(boulder, MAP_OBJECT_ACTION_ACTIVE));
}

// Each hole of 580 filled in turn: its shake, its flags and its script;
// only the third sets the story flag, and only after its script.
TEST_F(TornWorldBouldersTest, FillingAHoleShakesStartsItsScriptAndTheThirdSetsTheStoryFlag)
{
    // One hole with the boulder that fits it. filledBefore lists the flags of holes filled
    // earlier, and figureFlag is the flag that must be cleared once the shake is over.
    struct Case {
        s32 holeX, holeZ;
        u32 boulder;
        std::vector<u32> filledBefore;
        u32 figureFlag;
        u16 script;
        bool story;
    };
    const Case cases[] = {
        { 68, 67, 128, {}, 15, 5, false },
        { 96, 68, 129, { 6 }, 14, 7, false },
        { 85, 60, 130, { 6, 7 }, 13, 6, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "hole at " << c.holeX << ", " << c.holeZ);
        if (field_.playerAvatar != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        TornWorld_ReleaseExtraObjectSlots(record_.get());
        // Starts the case from zeroed saved state, so that flags from the case before do not carry
        // over. It has to come before the SetProgress calls below.
        std::memset(record_->saveState, 0, 32);
        VarsFlags_ClearFlag(SaveData_GetVarsFlags(save_), kStoryFlag);
        scripts_.clear();
        sounds_.clear();
        SetProgress({ 3, 4, 5, 13, 14, 15 });
        for (u32 n : c.filledBefore) {
            SetProgress({ n });
        }
        PlaceOn(580, c.holeX, c.holeZ + 2, kUp);
        MapObject *boulder = Boulder(580, c.boulder, c.holeX, c.holeZ + 1);
        ASSERT_NE(boulder, nullptr);
        const s32 startY = boulder->position.y;
        ASSERT_TRUE(Push(kUp));
        RunUntilDropStarts(boulder, c.holeX, c.holeZ);
        // The same 8 slow and 4 faster frames that open a sink, after which the boulder rests in
        // the hole.
        for (int i = 0; i < 12; ++i) {
            Step();
        }
        const u32 n = c.boulder - 128;
        // Filling renames the boulder from 128 + n to 144 + n.
        EXPECT_EQ(boulder->localId, 144 + n);
        EXPECT_EQ(boulder->x, c.holeX);
        EXPECT_EQ(boulder->z, c.holeZ - 1) << "one tile on, into the hole";
        // 32 units down are two tiles, or 4 in half tiles.
        EXPECT_EQ(boulder->y, 115 * 2 - 4);
        EXPECT_EQ(boulder->previousZ, boulder->z);
        EXPECT_EQ(boulder->position.y, startY - 32 * kUnit);
        EXPECT_TRUE(Progress(6 + n));
        EXPECT_FALSE(Progress(3 + n));
        EXPECT_TRUE(Heard(1571));
        EXPECT_TRUE(Progress(c.figureFlag)) << "cleared only when the shake ends";

        std::vector<s32> shake;
        for (int i = 0; i < 32; ++i) {
            Step();
            // The division drops fractions, so an offset smaller than one unit would be recorded
            // as 0.
            shake.push_back(boulder->spriteOffset.y / kUnit);
        }
        // Seven frames of alternating offset and 25 at rest make up the 32 frames, by whose end
        // the figure's flag is cleared and the script started.
        EXPECT_EQ(shake, (std::vector<s32> { 1, -1, 1, -1, 1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0 }));
        EXPECT_FALSE(Progress(c.figureFlag));
        ASSERT_EQ(scripts_.size(), 1u);
        EXPECT_EQ(scripts_[0].scriptId, c.script);
        EXPECT_FALSE(StoryFlag()) << "not before the script has run";
        // A result below the limit means the chain ended by itself; the story flag is looked at
        // again only after that.
        EXPECT_LT(RunChain(100), 100);
        EXPECT_EQ(StoryFlag(), c.story);
        EXPECT_EQ(TornWorld_IsExtraObject(record_.get(), boulder), 1u);
    }
}

TEST_F(TornWorldBouldersTest, HolesAreFoundByMapAndTileAndAnUnknownBoulderIsReported)
{
    struct Hole {
        u32 mapId;
        s32 x, z;
        u32 found;
        s32 value;
    };
    // The map counts as well as the tile: (76, 68) is a hole on 579 and none on 580. A hole of 580
    // gives its progress flag, such as 7, or -1, and those of 579 give 17.
    const Hole holes[] = {
        { 579, 76, 68, 1, 17 }, { 579, 86, 57, 1, 17 }, { 580, 96, 68, 1, 7 }, { 580, 85, 53, 1, -1 },
        { 580, 76, 68, 0, 0 }, { 579, 68, 67, 0, 0 }, { 581, 85, 60, 0, 0 },
    };
    for (const Hole &h : holes) {
        // Cleared for each row, so a miss must leave 0 and cannot pass with the value of the row
        // before.
        s32 value = 0;
        EXPECT_EQ(TornWorld_FindBoulderHole(h.mapId, h.x, h.z, &value), h.found) << h.mapId << " " << h.x;
        EXPECT_EQ(value, h.value) << h.mapId << " " << h.x;
    }

    PlaceOn(580, 10, 10, kUp);
    MapObject *stranger = AddObject(68, 67, 0, PLAYER_GRAPHICS_BOULDER, 0);
    ASSERT_NE(stranger, nullptr);
    // An id outside 128 to 130, on the tile of hole 6.
    stranger->localId = 7;
    EXPECT_EQ(TornWorld_IsOnBoulderHole(stranger), 1u);
    MapObject *off = AddObject(12, 12, 0, PLAYER_GRAPHICS_BOULDER, 0);
    {
        // This counter ends with its block, before the next one is made, so the two counts stay
        // separate.
        test::AssertCounter asserts;
        EXPECT_EQ(TornWorld_StartBoulderDrop(&field_, nullptr, off), nullptr) << "on no hole";
        EXPECT_EQ(asserts.count(), 1);
        // A null drop counts as finished, so a caller that waits for 1 does not wait for ever.
        EXPECT_EQ(TornWorld_RunBoulderDrop(nullptr), 1u);
    }
    // A boulder of no known id fills the hole without touching the boulders' flags.
    SetProgress({ 3, 4, 5 });
    test::AssertCounter asserts;
    CallAsChild([&](FieldTask *task) {
        TornWorldBoulderDrop *drop = TornWorld_StartBoulderDrop(&field_, task, stranger);
        // A failed ASSERT leaves only this lambda; the test body goes on after it.
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->kind, TORN_WORLD_BOULDER_FILL);
        // Steps the drop by hand through the 12 falling frames, where 0 means it is still running.
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(TornWorld_RunBoulderDrop(drop), 0u);
        }
        // The id stays 7, with no change to 144 + n, while the flag of the hole is set all the
        // same.
        EXPECT_EQ(stranger->localId, 7u);
        EXPECT_TRUE(Progress(6));
        EXPECT_TRUE(Progress(3) && Progress(4) && Progress(5));
        u32 done = 0;
        // 60 calls leave room for the 32 frames of shaking that follow the fall.
        for (int i = 0; i < 60 && done == 0; ++i) {
            done = TornWorld_RunBoulderDrop(drop);
        }
        EXPECT_EQ(done, 1u);
    });
    Step();
    RunChain(100);
    // The unknown boulder is reported once for the whole fill, not once a frame.
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
