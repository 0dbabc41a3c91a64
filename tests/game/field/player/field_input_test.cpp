// The field's event checks in their order, with event fixtures: what
// starts (the script hook's id and target, the warp asked for) and what
// does not.
#include "game/field/player/field_input.h"

#include "game/link/comm_field.h"
#include "game/data/blocks/block_access.h"
#include "game/data/trainers/trainer_data.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_gimmick.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/assert_counter.h"
#include "support/field_ground.h"
#include "support/game_data_builder.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr s32 kUp = 0;
constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;
constexpr s32 kRight = 3;
constexpr u16 kA = 0x1;
constexpr u16 kX = 0x400;
// The held key for right. The masks are passed as new keys, held keys or both, which lets a test
// tell a fresh press from a key kept down.
constexpr u16 kKeyRight = 0x10;
constexpr u16 kKeyUp = 0x40;

// One warp asked for during a test. The door kind is 0 except for doors, and a leave has no
// destination of its own, so its location stays zeroed.
struct WarpAsked {
    const char *kind;
    Location destination;
    u32 doorKind;
};

// The warp starters are plain function pointers without a context argument, so what they record
// has to be kept in a file-level list. SetUp empties it, and tests with several cases empty it
// between them.
std::vector<WarpAsked> sWarps;

void RecordPlain(FieldSystem *, const Location *destination)
{
    // Stores a copy of the location, so the record does not depend on how long the caller keeps
    // its own.
    sWarps.push_back({ "plain", *destination, 0 });
}

void RecordDoor(FieldSystem *, const Location *destination, u32 kind)
{
    sWarps.push_back({ "door", *destination, kind });
}

void RecordSpin(FieldSystem *, const Location *destination)
{
    sWarps.push_back({ "spin", *destination, 0 });
}

void RecordLeave(FieldSystem *)
{
    sWarps.push_back({ "leave", {}, 0 });
}

// The order must match the members of FieldWarpStarters. The plain and the spin starter have the
// same signature, so swapping them would still compile and only show as wrong kinds in the tests.
const FieldWarpStarters kRecorder = { RecordPlain, RecordDoor, RecordSpin, RecordLeave };

// Adds recorded warps to the ground fixture. No real warp runs: the checks call the recorder, and
// a test compares which starter was asked and with what location.
class FieldEventChecks : public test::FieldGround {
protected:
    void SetUp() override
    {
        FieldGround::SetUp();
        sWarps.clear();
        FieldInput_SetWarpStarters(&kRecorder);
    }
    void TearDown() override
    {
        // The starters are shared by all tests, so the recorder is taken out before the rest of
        // the field is torn down.
        FieldInput_SetWarpStarters(nullptr);
        FieldGround::TearDown();
    }
    int Check(u16 newKeys, u16 heldKeys)
    {
        FieldInput input = Input(newKeys, heldKeys);
        // Returns 1 when one of the checks started something and 0 when none did.
        return FieldEvents_CheckNormal(&input, &field_);
    }
    // The checks after a walking step that ended on the player's tile.
    int CheckAfterStep()
    {
        FieldInput input {};
        FieldInput_Clear(&input);
        // Sets the two step bits by hand instead of walking, with no key pressed. The player stays
        // where it is, so calling this twice counts as two steps on the same tile.
        input.bits = FIELD_INPUT_STEP_ENDED | FIELD_INPUT_WALK_ENDED;
        return FieldEvents_CheckNormal(&input, &field_);
    }
    bool Heard(u32 effect) const
    {
        return std::find(sounds_.begin(), sounds_.end(), effect) != sounds_.end();
    }
    // The run the script hook saw start stands as the top task: drop it.
    void EndRuns()
    {
        field_.task = nullptr;
    }
};

TEST_F(FieldEventChecks, TalkingWinsOverTheMenuPressedInTheSameFrame)
{
    Place(10, 10, kRight);
    MapObject *person = AddObject(11, 10, kLeft, 11, 321);
    ASSERT_NE(person, nullptr);
    // A and X are both new in this frame, and the checks stop at the first that starts something,
    // so the menu sound must be missing.
    EXPECT_EQ(Check(kA | kX, kA | kX), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 321, person } }));
    EXPECT_FALSE(Heard(SOUND_MENU_OPEN));
    EXPECT_EQ(player_->facingDirection, kRight);

    // Nobody there: the X key opens the menu on a map with a place name.
    EndRuns();
    scripts_.clear();
    // Facing down leaves the tile ahead empty, so the same two keys now get past the talk check to
    // the menu.
    PlayerAvatar_TurnInPlace(avatar_, kDown);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(Check(kA | kX, kA | kX), 1);
    EXPECT_TRUE(scripts_.empty());
    EXPECT_TRUE(Heard(SOUND_MENU_OPEN));
}

// The union room's input: a figure talked to starts its script; with
// nobody linked the menu key opens the room's menu and the beacon shows
// activity 4.
TEST_F(FieldEventChecks, InTheUnionRoomAFigureStartsItsScriptAndTheMenuShowsActivityFour)
{
    Place(10, 10, kRight);
    MapObject *visitor = AddObject(11, 10, kLeft, 3, 330);
    ASSERT_NE(visitor, nullptr);
    FieldInput input = Input(kA, kA);
    EXPECT_EQ(FieldEvents_CheckUnionRoom(&input, &field_), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 330, visitor } }));
    EndRuns();
    scripts_.clear();
    // Set to 0 first, so the 4 read below can only come from opening the menu.
    FieldComm_SetBeaconActivity(0);
    input = Input(kX, kX);
    EXPECT_EQ(FieldEvents_CheckUnionRoom(&input, &field_), 1);
    EXPECT_TRUE(Heard(SOUND_MENU_OPEN));
    EXPECT_EQ(FieldComm_GetBeaconActivity(), 4u);
    EXPECT_TRUE(scripts_.empty());
    // The beacon's activity is not part of the fixture's field, so it is put back for later tests.
    FieldComm_SetBeaconActivity(0);
}

// A walk that ends on the room's exit tile leaves the union room through
// the leave flow, which also ends the room; nothing else leaves it.
TEST_F(FieldEventChecks, InTheUnionRoomOnlyAWalkEndedOnTheExitLeavesAndEndsTheRoom)
{
    // The three cases change one condition at a time. Leaving needs both the exit behaviour 0x67
    // under the player and the bits of a finished walk; either one alone starts nothing.
    struct Case {
        const char *name;
        u32 behavior;
        u32 bits;
        int started;
        size_t leaves;
    };
    const Case cases[] = {
        { "walk ended on the exit", 0x67, FIELD_INPUT_STEP_ENDED | FIELD_INPUT_WALK_ENDED, 1, 1 },
        { "standing on the exit", 0x67, 0, 0, 0 },
        { "walk ended elsewhere", 0x00, FIELD_INPUT_STEP_ENDED | FIELD_INPUT_WALK_ENDED, 0, 0 },
    };
    Place(10, 10, kDown);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sWarps.clear();
        behaviors_[Key(10, 10)] = c.behavior;
        FieldInput input {};
        FieldInput_Clear(&input);
        input.bits = c.bits;
        EXPECT_EQ(FieldEvents_CheckUnionRoom(&input, &field_), c.started);
        // An ASSERT, because the next check reads element 0, which must exist.
        ASSERT_EQ(sWarps.size(), c.leaves);
        if (c.leaves != 0) {
            EXPECT_STREQ(sWarps[0].kind, "leave") << "not a plain warp, which left the room running";
        }
    }
}

TEST_F(FieldEventChecks, ThePersonBehindACounterIsTalkedToAndTrainerTypeNineRunsScriptZero)
{
    Place(10, 10, kUp);
    // The tile ahead has behaviour 0x80 and the clerk stands one tile further, two tiles from the
    // player, so the search has to reach across the counter.
    behaviors_[Key(10, 9)] = 0x80;
    MapObject *clerk = AddObject(10, 8, kDown, 11, 77);
    EXPECT_EQ(Check(kA, kA), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 77, clerk } }));
    EndRuns();
    scripts_.clear();
    // The same clerk with trainer type 9 starts script 0 instead of its own script 77, but is
    // still passed as the target.
    clerk->trainerType = 9;
    EXPECT_EQ(Check(kA, kA), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 0, clerk } }));
    // Someone at another height level does not count.
    EndRuns();
    scripts_.clear();
    // Two levels apart is enough for the clerk not to be found, although the tile and the counter
    // are unchanged.
    clerk->y = player_->y + 2;
    EXPECT_EQ(Check(kA, kA), 0);
    EXPECT_TRUE(scripts_.empty());
}

TEST_F(FieldEventChecks, ASignIsReadOnlyFromTheSidesItsFacingRuleAccepts)
{
    // A sign's facing rule, the way the player faces, and whether the sign may be read from there.
    struct Case {
        u16 facing;
        s32 player;
        bool read;
    };
    const Case cases[] = {
        { BG_FACING_ANY, kLeft, true },         { BG_FACING_UP, kUp, true },
        { BG_FACING_UP, kDown, false },         { BG_FACING_DOWN, kDown, true },
        { BG_FACING_LEFT, kLeft, true },        { BG_FACING_RIGHT, kRight, true },
        { BG_FACING_RIGHT, kLeft, false },      { BG_FACING_UP_DOWN, kDown, true },
        { BG_FACING_UP_DOWN, kRight, false },   { BG_FACING_LEFT_RIGHT, kLeft, true },
        { BG_FACING_LEFT_RIGHT, kUp, false },
    };
    for (const Case &c : cases) {
        scripts_.clear();
        // From the second case on a player from the last case exists. It is freed here, and its
        // run dropped, before Place builds the next one.
        if (field_.playerAvatar != nullptr) {
            EndRuns();
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        // The sign stands on the tile in front of the player.
        const s32 x = 10 + (c.player == kLeft ? 1 : (c.player == kRight ? -1 : 0));
        // A player facing up stands at z 11, below the sign on (10, 10), and one facing down at z
        // 9. The step ahead therefore always lands on the sign, and only the facing rule decides.
        const s32 z = 10 + (c.player == kUp ? 1 : (c.player == kDown ? -1 : 0));
        test::ZoneEvents events;
        events.bgs = { { 600, BG_EVENT_NORMAL, 10, 10, c.facing } };
        Place(x, z, c.player, events);
        EXPECT_EQ(Check(kA, kA), c.read ? 1 : 0) << c.facing << " " << c.player;
        EXPECT_EQ(scripts_.size(), c.read ? 1u : 0u);
        if (c.read) {
            EXPECT_EQ(scripts_[0], (test::ScriptStart { 600, nullptr }));
        }
    }
}

TEST_F(FieldEventChecks, ACoordEventStartsOnlyWhileItsVariableHoldsItsValue)
{
    test::ZoneEvents events;
    // Both events cover x 8 to 11 and z 8 to 9. The last two values of each are the number needed
    // and the variable compared with it: 3 in 0x4050, and 0 in 0x4051.
    events.coords = { { 700, 8, 8, 4, 2, 3, 0x4050 }, { 701, 8, 8, 4, 2, 0, 0x4051 } };
    Place(10, 9, kDown, events);
    u16 *first = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), 0x4050);
    *first = 2;
    // The first is skipped as if absent; the second's variable holds 0.
    EXPECT_EQ(CheckAfterStep(), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 701, nullptr } }));
    EndRuns();
    scripts_.clear();
    *first = 3;
    // Both events match now, since 0x4051 still holds 0, so the one listed first must win.
    EXPECT_EQ(CheckAfterStep(), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 700, nullptr } }));
    // Outside the rectangle nothing.
    EndRuns();
    scripts_.clear();
    // The tile (12, 10) is one past the rectangle in x and in z.
    PlayerAvatar_TeleportToTile(avatar_, 12, 10, kDown);
    EXPECT_EQ(CheckAfterStep(), 0);
    EXPECT_TRUE(scripts_.empty());
}

// The field's step check and the map's search are one search, reading the
// event's variable as scripts do: a special variable is the running
// script's (0 with none), a saved one the save's, any other id itself.
TEST_F(FieldEventChecks, ACoordEventReadsItsVariableAsScriptsDo)
{
    test::ZoneEvents events;
    // The second event would match only if the id 0x8001 were compared as a plain number. The
    // third matches while its special variable reads 0.
    events.coords = { { 710, 8, 8, 4, 2, 5, 0x8000 }, { 711, 8, 8, 4, 2, 0x8001, 0x8001 },
        { 712, 8, 8, 4, 2, 0, 0x8002 } };
    Place(10, 9, kDown, events);
    const CoordEvent *coords = MapEvents_GetCoordEvents(&field_);
    const u32 count = MapEvents_GetCoordEventCount(&field_);
    ASSERT_EQ(count, 3u);
    // No run: the special variables read 0, never their own ids.
    EXPECT_EQ(FieldSystem_FindCoordEvent(&field_, coords, count), 712);
    // Starts a run so that the special variables have storage. Setting 0x8002 to 1 then stops
    // event 712 from matching, and setting 0x8000 to 5 makes 710 match.
    ScriptManager_Start(&field_, 1, nullptr);
    ASSERT_NE(ScriptManager_GetCurrent(&field_), nullptr);
    *FieldSystem_GetVarPointer(&field_, 0x8002) = 1;
    *FieldSystem_GetVarPointer(&field_, 0x8000) = 5;
    EXPECT_EQ(FieldSystem_FindCoordEvent(&field_, coords, count), 710);
    EXPECT_EQ(MapEvents_FindCoordEventAt(&field_, coords, count, 11, 9), 710);
    // The rectangle starts at 8 and is 4 wide, so 11 is the last column inside and 12 the first
    // outside. A list that is null gives -1 as well, even with a count of 3.
    EXPECT_EQ(MapEvents_FindCoordEventAt(&field_, coords, count, 12, 9), -1);
    EXPECT_EQ(MapEvents_FindCoordEventAt(&field_, nullptr, count, 10, 9), -1);
    EndRuns();
    // A plain value compares as itself: 10 == 10.
    const CoordEvent plain { 713, 8, 8, 4, 2, 0, 10, 10 };
    EXPECT_EQ(MapEvents_FindCoordEventAt(&field_, &plain, 1, 10, 9), 713);
}

TEST_F(FieldEventChecks, TheTileAheadStartsItsBehaviourScript)
{
    // A tile behaviour, the player's facing, and the script expected from them, with -1 for none.
    // Behaviours 0x83 and 0x86 appear twice to show that they answer only to a player facing up.
    struct Case {
        u32 behavior;
        s32 facing;
        s32 script;
    };
    const Case cases[] = {
        { 0x83, kUp, 2018 },   { 0x83, kLeft, -1 },  { 0xE0, kLeft, 2500 },  { 0xEA, kDown, 2501 },
        { 0xE1, kUp, 2502 },   { 0xE2, kUp, 2503 },  { 0xE4, kUp, 2504 },    { 0xE5, kUp, 2505 },
        { 0xEB, kUp, 2506 },   { 0xEC, kUp, 2507 },  { 0x13, kRight, 10006 }, { 0x85, kUp, 2508 },
        { 0xDB, kUp, 2030 },   { 0x86, kUp, 10100 }, { 0x86, kDown, -1 },    { 0x00, kUp, -1 },
    };
    Place(10, 10, kUp);
    for (const Case &c : cases) {
        PlayerAvatar_TurnInPlace(avatar_, c.facing);
        EXPECT_EQ(FieldEvents_GetBehaviorScript(&field_, c.behavior), c.script) << c.behavior;
    }
    // Through the check: the behaviour of the tile in the step direction.
    EndRuns();
    PlayerAvatar_TurnInPlace(avatar_, kRight);
    // The tile to the right gets the behaviour and the player faces right, so the lookup goes
    // through the tile ahead and not the one underfoot.
    behaviors_[Key(11, 10)] = 0xE5;
    EXPECT_EQ(Check(kA, kA), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 2505, nullptr } }));
}

TEST_F(FieldEventChecks, TheMenuKeyDoesNothingOnAMapWithoutAPlaceName)
{
    Place(10, 10, kDown);
    // Only the map id changes between the two checks; the tile, the facing and the key stay the
    // same. Map 416 must therefore be what keeps the menu shut.
    field_.location->mapId = 416;
    EXPECT_EQ(Check(kX, kX), 0);
    EXPECT_FALSE(Heard(SOUND_MENU_OPEN));
    field_.location->mapId = 415;
    EXPECT_EQ(Check(kX, kX), 1);
    EXPECT_TRUE(Heard(SOUND_MENU_OPEN));
}

TEST_F(FieldEventChecks, PausedInputOrARunningTaskRunsNothingAndMovesNothing)
{
    Place(10, 10, kRight);
    MapObject *person = AddObject(11, 10, kLeft, 11, 5);
    ASSERT_NE(person, nullptr);
    // Turned down beforehand, so that the down key at the end walks at once instead of first
    // turning the player.
    PlayerAvatar_TurnInPlace(avatar_, kDown);
    SysTask_RunList(SysTask_GetMainList());

    block_.inputPaused = 1;
    Frame({ SIM_BUTTON_X });
    Frame({ SIM_BUTTON_DOWN });
    // Holds the key for longer than one step takes, so even a late start would change the tile.
    for (int i = 0; i < 20; i++) {
        Frame({ SIM_BUTTON_DOWN });
    }
    EXPECT_EQ(player_->z, 10);
    EXPECT_FALSE(Heard(SOUND_MENU_OPEN));

    block_.inputPaused = 0;
    // A task that never ends holds the field's input.
    FieldTask_Start(&field_, [](FieldTask *) -> s32 { return 0; }, nullptr);
    // The same keys again, this time with input allowed but a task running. Each of the two
    // conditions must hold the field's input by itself.
    Frame({ SIM_BUTTON_X });
    for (int i = 0; i < 20; i++) {
        Frame({ SIM_BUTTON_DOWN });
    }
    EXPECT_EQ(player_->z, 10);
    EXPECT_FALSE(Heard(SOUND_MENU_OPEN));
    EXPECT_TRUE(scripts_.empty());
    // Drops the endless task by hand, since it would never finish.
    field_.task = nullptr;

    // Free again: the same keys walk.
    Frame({ SIM_BUTTON_DOWN });
    EXPECT_EQ(player_->z, 11);
}

TEST_F(FieldEventChecks, PressingAWhileWalkingWaitsForTheStepToEnd)
{
    Place(10, 10, kRight);
    MapObject *person = AddObject(12, 10, kLeft, 11, 9);
    // The step's first frame already changes the tile to 11, so the person on 12 is directly ahead
    // while the player is still moving. That is what makes an early talk possible if the checks
    // did not wait.
    Frame({ SIM_BUTTON_RIGHT });
    EXPECT_EQ(player_->x, 11);
    Frame({ SIM_BUTTON_A });
    Frame({});
    Frame({ SIM_BUTTON_A });
    EXPECT_TRUE(scripts_.empty());
    RunUntilFree(40);
    // A frame without keys lets go of A, so the following frame holds a new press.
    Frame({});
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 9, person } }));
    EXPECT_NE(field_.task, nullptr);
    EndRuns();
}

TEST_F(FieldEventChecks, Map326IsHandledAsModeZeroEvenInTheAlternateWorldMode)
{
    Place(10, 10, kDown);
    // The mode stays the same for both halves of the test, so the different result for maps 327
    // and 326 comes from the map id.
    field_.locationMode = LOCATION_MODE_ALTERNATE_WORLD;
    // Map 327 in mode 4: the alternate world's checks open the menu.
    field_.location->mapId = 327;
    Frame({ SIM_BUTTON_X });
    EXPECT_TRUE(Heard(SOUND_MENU_OPEN));
    // Releases X, since the menu answers to a new press and not to a key held over from the frame
    // before.
    Frame({});
    // Map 326: mode 0's checks, which need a place name (326 has none).
    sounds_.clear();
    field_.location->mapId = 326;
    Frame({ SIM_BUTTON_X });
    EXPECT_FALSE(Heard(SOUND_MENU_OPEN));
}

TEST_F(FieldEventChecks, AStepOntoAWarpTileAsksForItsWarp)
{
    // A warp tile's behaviour, the facing on arrival, and the warp expected: the starter used, the
    // direction after the warp and the door kind.
    struct Case {
        u32 behavior;
        s32 facing;
        const char *kind;
        s32 direction;
        u32 doorKind;
    };
    const Case cases[] = {
        { 0x6E, kLeft, "plain", kUp, 0 },
        { 0x64, kDown, "plain", kUp, 0 },
        { 0x6A, kLeft, "door", kRight, 2 },
        { 0x6A, kRight, "door", kLeft, 2 },
        { 0x6B, kRight, "door", kRight, 2 },
        { 0x67, kUp, "spin", kUp, 0 },
    };
    test::ZoneEvents events;
    // A warp on tile (20, 20) to map 411, warp 2. Every case uses it, so only the behaviour and
    // the facing decide how the warp is asked for.
    events.warps = { { 20, 20, 411, 2 } };
    Place(20, 20, kUp, events);
    for (const Case &c : cases) {
        sWarps.clear();
        // The behaviour is set again before each check. For 0x6A the direction after the warp is
        // the opposite of the facing, left giving right, while 0x6B keeps it.
        behaviors_[Key(20, 20)] = c.behavior;
        PlayerAvatar_TurnInPlace(avatar_, c.facing);
        EXPECT_EQ(CheckAfterStep(), 1) << c.behavior;
        ASSERT_EQ(sWarps.size(), 1u) << c.behavior;
        EXPECT_STREQ(sWarps[0].kind, c.kind);
        EXPECT_EQ(sWarps[0].destination.mapId, 411);
        EXPECT_EQ(sWarps[0].destination.warpId, 2);
        EXPECT_EQ(sWarps[0].destination.x, 20);
        EXPECT_EQ(sWarps[0].doorKind, c.doorKind);
        // The direction of a spin warp is left unchecked.
        if (std::string(c.kind) != "spin") {
            EXPECT_EQ(sWarps[0].destination.direction, c.direction) << c.behavior;
        }
    }
    // Asking for a warp also stores where the player left from: the current map 415, the index 0
    // of the warp used, and its tile.
    const Location *entrance = FieldSaveState_GetEntranceLocation(SaveData_GetFieldSaveState(save_));
    EXPECT_EQ(entrance->mapId, 415);
    EXPECT_EQ(entrance->warpId, 0);
    EXPECT_EQ(entrance->x, 20);
}

TEST_F(FieldEventChecks, WarpsFromHostileEventsStartNothing)
{
    test::ZoneEvents events;
    events.warps = {
        { 20, 20, 593, 0 },                      // past the header table
        { 21, 20, 600, WARP_TO_SPECIAL_LOCATION }, // back, but not from map 4095
        { 22, 20, 411, 0 },                      // a door
    };
    Place(20, 20, kLeft, events);
    test::AssertCounter asserts;
    behaviors_[Key(20, 20)] = 0x6E;
    EXPECT_EQ(CheckAfterStep(), 0);
    PlayerAvatar_TeleportToTile(avatar_, 21, 20, kLeft);
    behaviors_[Key(21, 20)] = 0x6E;
    EXPECT_EQ(CheckAfterStep(), 0);
    // The door behaviours 0x6A and 0x6B start a warp when the player faces sideways. Facing up or
    // down on them is refused, even though this event's destination is valid.
    PlayerAvatar_TeleportToTile(avatar_, 22, 20, kUp);
    behaviors_[Key(22, 20)] = 0x6A;
    EXPECT_EQ(CheckAfterStep(), 0);
    PlayerAvatar_TurnInPlace(avatar_, kDown);
    behaviors_[Key(22, 20)] = 0x6B;
    EXPECT_EQ(CheckAfterStep(), 0);
    EXPECT_TRUE(sWarps.empty());
    // One assert for each of the four refused checks, so none was turned down silently or reported
    // twice.
    EXPECT_EQ(asserts.count(), 4);
    // The entrance is kept for none of them.
    EXPECT_EQ(FieldSaveState_GetEntranceLocation(SaveData_GetFieldSaveState(save_))->mapId, 0);
}

TEST_F(FieldEventChecks, AWarpBackToTheSpecialLocationTakesACopyOfIt)
{
    test::ZoneEvents events;
    events.warps = { { 20, 20, WARP_SPECIAL_MAP, WARP_TO_SPECIAL_LOCATION } };
    Place(20, 20, kLeft, events);
    *FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(save_)) = { 33, 4, 5, 6, 2 };
    behaviors_[Key(20, 20)] = 0x6E;
    EXPECT_EQ(CheckAfterStep(), 1);
    ASSERT_EQ(sWarps.size(), 1u);
    // Map, warp and x come from the stored special location and not from the event, whose own
    // values only say that this kind of warp is meant.
    EXPECT_EQ(sWarps[0].destination.mapId, 33);
    EXPECT_EQ(sWarps[0].destination.warpId, 4);
    EXPECT_EQ(sWarps[0].destination.x, 5);
}

TEST_F(FieldEventChecks, PushingOffAWarpMatOrIntoADoorAsksForTheWarp)
{
    test::ZoneEvents events;
    events.warps = { { 20, 20, 411, 1 }, { 30, 29, 412, 0 } };
    Place(20, 20, kRight, events);
    behaviors_[Key(20, 20)] = 0x62;
    // The tile beyond the mat is blocked, so holding right pushes against it instead of walking
    // off.
    blocked_.insert(Key(21, 20));
    // Pushing the other way off the mat does nothing.
    PlayerAvatar_TurnInPlace(avatar_, kLeft);
    // The key 0x20 is left. The mat's behaviour answers only to a push to the right.
    EXPECT_EQ(Check(0, 0x20), 0);
    PlayerAvatar_TurnInPlace(avatar_, kRight);
    EXPECT_EQ(Check(0, kKeyRight), 1);
    ASSERT_EQ(sWarps.size(), 1u);
    EXPECT_STREQ(sWarps[0].kind, "plain");
    EXPECT_EQ(sWarps[0].destination.direction, kRight);

    // A blocked door tile of behaviour 0x69 in front.
    sWarps.clear();
    PlayerAvatar_TeleportToTile(avatar_, 30, 30, kUp);
    behaviors_[Key(30, 29)] = 0x69;
    // The door tile has to be blocked as well: the player pushes into it from below and never
    // steps on it. Its door kind is 1, while the doors stepped onto gave 2.
    blocked_.insert(Key(30, 29));
    EXPECT_EQ(Check(0, kKeyUp), 1);
    ASSERT_EQ(sWarps.size(), 1u);
    EXPECT_STREQ(sWarps[0].kind, "door");
    EXPECT_EQ(sWarps[0].doorKind, 1u);
    EXPECT_EQ(sWarps[0].destination.mapId, 412);
}

TEST_F(FieldEventChecks, TheFieldInputRecordFollowsTheStepPhase)
{
    Place(10, 10, kUp);
    // The player faces up and up is held, so the direction is both held and pushed. The key 0x800
    // gives the item bit.
    FieldInput idle = Input(kA | kX | 0x800, kKeyUp);
    EXPECT_EQ(idle.bits,
        FIELD_INPUT_CHECK | FIELD_INPUT_MENU | FIELD_INPUT_USE_ITEM | FIELD_INPUT_DIR_HELD | FIELD_INPUT_DIR_PUSHED);
    EXPECT_EQ(idle.keyDirection, kUp);
    EXPECT_EQ(idle.pushDirection, kUp);
    // Right is held while the player faces up. The key direction is recorded, but it is no push,
    // because that needs the key to agree with the facing.
    FieldInput sideways = Input(0, kKeyRight);
    EXPECT_EQ(sideways.keyDirection, kRight);
    EXPECT_EQ(sideways.pushDirection, FIELD_INPUT_NO_DIRECTION);
    // During a step no bits are set at all, even for a new press of A, so no check can start
    // halfway between tiles.
    avatar_->stepPhase = PLAYER_STEP_STEPPING;
    EXPECT_EQ(Input(kA, kKeyUp).bits, 0);
    avatar_->stepPhase = PLAYER_STEP_ENDED;
    avatar_->moveInput = PLAYER_MOVE_STEP;
    EXPECT_EQ(Input(0, 0).bits, FIELD_INPUT_STEP_ENDED | FIELD_INPUT_WALK_ENDED);
    // A finished turn ends a step phase but is no walk, so checks that count walking steps can
    // tell the two apart.
    avatar_->moveInput = PLAYER_MOVE_TURN;
    EXPECT_EQ(Input(0, 0).bits, FIELD_INPUT_STEP_ENDED);
}

TEST_F(FieldEventChecks, AWalkingStepCountsTowardsTheStepVariables)
{
    Place(10, 10, kDown);
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    *VarsFlags_GetVarAddress(vars, VAR_FRIENDSHIP_STEPS) = 127;
    *VarsFlags_GetVarAddress(vars, VAR_STEP_TOTAL) = 9999;
    // The friendship counter goes from 127 to 128 and starts again at 0. The total reaches 10000
    // and stays there on the next step, while the other counter moves on to 1.
    EXPECT_EQ(CheckAfterStep(), 0);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, VAR_FRIENDSHIP_STEPS), 0);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, VAR_STEP_TOTAL), 10000);
    EXPECT_EQ(CheckAfterStep(), 0);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, VAR_STEP_TOTAL), 10000);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars, VAR_FRIENDSHIP_STEPS), 1);
}

TEST_F(FieldEventChecks, TheItemStepCounterRunsOutIntoScript2032Once)
{
    Place(10, 10, kDown);
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save_);
    // Two steps are left: the first brings the counter to 1 and starts nothing, the second brings
    // it to 0 and starts the script.
    SpecialEncounters_SetRepelSteps(block, 2);
    u16 *total = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), VAR_STEP_TOTAL);
    EXPECT_EQ(CheckAfterStep(), 0);
    EXPECT_TRUE(scripts_.empty());
    EXPECT_EQ(CheckAfterStep(), 1);
    EXPECT_EQ(scripts_, (std::vector<test::ScriptStart> { { 2032, nullptr } }));
    EXPECT_EQ(*total, 1) << "the step that started the script ends the checks";
    EndRuns();
    scripts_.clear();
    // Further steps at 0 must neither start the script again nor take the counter below zero.
    for (int step = 0; step < 3; step++) {
        EXPECT_EQ(CheckAfterStep(), 0);
    }
    EXPECT_TRUE(scripts_.empty());
    EXPECT_EQ(SpecialEncounters_GetRepelSteps(block), 0u);
}

// Starts as 9, a value the check is not given here, so the 1 read later shows that SightSees was
// really called.
u32 sSightDouble = 9;

int SightSees(FieldSystem *, u32 doubleBattlePossible)
{
    sSightDouble = doubleBattlePossible;
    return 1;
}

TEST_F(FieldEventChecks, ATrainerWhoSeesThePlayerComesBeforeTalkingAndHoldsEveryone)
{
    Place(10, 10, kRight);
    MapObject *person = AddObject(11, 10, kLeft, 11, 321);
    FieldInput_SetTrainerSightCheck(SightSees);
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save_), FLAG_PARTNER_FOLLOWS);
    // A step is already asked for, so the test can see that being spotted cancels it.
    avatar_->moveInput = PLAYER_MOVE_STEP;
    EXPECT_EQ(Check(kA, kA), 1);
    // The check is shared by all tests, so it is removed as soon as it has been used.
    FieldInput_SetTrainerSightCheck(nullptr);
    EXPECT_TRUE(scripts_.empty());
    EXPECT_EQ(sSightDouble, 1u);
    EXPECT_EQ(PlayerAvatar_GetMoveInput(avatar_), PLAYER_MOVE_NONE);
    // Both the person and the player must be paused, so nobody walks on while the trainer
    // approaches.
    EXPECT_TRUE(MapObject_HasStatus(person, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
}

TEST_F(FieldEventChecks, WithoutAHandedOverCheckTheTrainersOwnSightStartsTheEncounter)
{
    Place(10, 10, kRight);
    // The trainer looks left at the player from two tiles away, inside the sight range of 3 set
    // below, and nothing stands between them.
    MapObject *trainer = AddObject(12, 10, kLeft, 11, 3001);
    ASSERT_NE(trainer, nullptr);
    trainer->trainerType = 1; // watches the way it faces
    trainer->data[0] = 3;     // sight range
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(4, test::TrainerRecord({})));
    avatar_->moveInput = PLAYER_MOVE_STEP;
    EXPECT_EQ(Check(0, 0), 1);
    ASSERT_EQ(scripts_.size(), 1u);
    // The script started is the shared encounter script and not the trainer's own 3001.
    EXPECT_EQ(scripts_[0].scriptId, 3928u) << "the trainer encounter's script";
    EndRuns();
}

int sGimmickChecks = 0;

int GimmickCheck(FieldSystem *, s32, s32, s32)
{
    sGimmickChecks++;
    return 1;
}

TEST_F(FieldEventChecks, TheGimmickIsAskedLastWhenATalkFindsNothing)
{
    // Only the fifth hook is filled in; the others are null, so the count below can only come from
    // this check.
    const MapGimmickEventHooks hooks = { nullptr, nullptr, nullptr, nullptr, GimmickCheck, nullptr, nullptr };
    MapGimmick_SetEventHooks(3, &hooks);
    Place(10, 10, kDown);
    // The hooks are registered for kind 3, and the field must be of the same kind for them to be
    // asked.
    SetGimmickKind(3);
    sGimmickChecks = 0;
    EXPECT_EQ(Check(kA, kA), 1);
    EXPECT_EQ(sGimmickChecks, 1);
    // A person in front is talked to first.
    AddObject(10, 11, kUp, 11, 4);
    EXPECT_EQ(Check(kA, kA), 1);
    // Still 1 after the second press: the person's script started first, and the check was not
    // reached.
    EXPECT_EQ(sGimmickChecks, 1);
    // The hook table outlives the test and would otherwise keep pointing at a local variable.
    MapGimmick_SetEventHooks(3, nullptr);
}

} // namespace
