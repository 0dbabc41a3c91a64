// Warps between maps of every type, headless: the kind from the two maps'
// types, the door walked out of after every kind that can lead to it, the
// side shifts, the music fade, flights, the spinning warp, the link room
// and the special room both ways, and the underground's way down.
#include "game/field_events/warps/warp_transition.h"

#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/render/field_hblank.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/union/union_room.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_cut_in_archive.h"
#include "support/field_overlay.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/underground_effect_archive.h"
#include "support/walk_field.h"
#include "support/warp_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs warps through a live field on synthetic maps, frame by frame and without a window, and
// checks where the player ends, how they face, what was saved and which sounds played. The fixture
// opens the field outdoors on map 415. A test then starts a warp or a task that asks for one, and
// RunWarp steps frames until the field is idle again, letting a watcher look at the states in
// between. The sound observer fills this vector. SetUp and EnterBuilding empty it, so its front is
// the first sound since then. Two tests need no field and call the rule functions directly.
std::vector<u32> sSounds;

class WarpTransitionTest : public testing::Test {
protected:
    // The order matters: the archives and the map tree are written before the field runs on them,
    // and the camera angle is taken only once the map is open.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::WriteFieldCutInArchive(); // the flight's arrival
        ASSERT_TRUE(walk_.Start(test::WarpMapsTree()));
        // The V-blank's OAM hand-over, which frees the affine slots of the arrival's sprites.
        walk_.afterFrame = [] {
            if (GlobalOam_Exists()) {
                GlobalOam_ApplyAll();
            }
        };
        // A result equal to the limit means the map never opened, and the fatal assertion then
        // keeps the test body from running on a field that is not ready.
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        fov_ = Camera_GetFovY(walk_.field->camera);
        // The observer is set after the map has opened, so sounds of the opening are not recorded.
        // The clear also drops what an earlier test in the same process left in the vector.
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        sSounds.clear();
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        walk_.Close();
    }

    const Location &Current() const
    {
        return *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(walk_.save));
    }
    FieldSaveState *State() const { return SaveData_GetFieldSaveState(walk_.save); }
    // Looked up anew on each call, because a warp takes the avatar down and builds another.
    // Watchers check walk_.Avatar() for null before they call this.
    MapObject *Player() { return PlayerAvatar_GetMapObject(walk_.Avatar()); }

    // Frames until the warp has ended, calling the watcher after each.
    int RunWarp(const std::function<void()> &watch = {})
    {
        int frames = 0;
        // Both conditions are needed: a task can still run on an active map, and the map can be
        // inactive between closing and opening. With no task and an active map the result is 0. A
        // result of 300 means the warp did not end in time, which is why callers test for less
        // than 300.
        while ((FieldSystem_HasTask(walk_.field) || !FieldSystem_IsMapActive(walk_.field)) && frames < 300) {
            walk_.Frame();
            // The main loop's music and blend fades.
            Sound_Update();
            BlendFade_Update();
            // The watcher runs after the frame and after the sound and fade updates, so it sees
            // the finished state of that frame. It is also called while no map is open and must
            // allow for that.
            if (watch) {
                watch();
            }
            ++frames;
        }
        return frames;
    }

    // Into map 411 by a plain warp (no assertion on the way).
    void EnterBuilding()
    {
        // Warp 0 of the target map decides the tile here, so the zeros for x and z are not where
        // the player lands. Tests that pass -1 instead land on the x and z they give.
        WarpTransition_Start(walk_.field, static_cast<s32>(test::kWalkSecondMap), 0, 0, 0, 0, WARP_KIND_FADE);
        ASSERT_LT(RunWarp(), 300);
        ASSERT_EQ(Current().mapId, static_cast<s32>(test::kWalkSecondMap));
        // Drops the sounds of the way in, so that a test looking at the first sound, or counting
        // door sounds, sees only its own warp.
        sSounds.clear();
    }

    // Members are built in this order and destroyed in reverse, so the directory and the overlays
    // are there before the field and outlive it.
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    // The camera angle of the untouched map, against which the angle after a zooming warp is
    // compared.
    u16 fov_ = 0;
};

TEST(WarpTransitionKinds, TheKindFollowsBothMapsTypes)
{
    test::TempDir dir;
    // The tree has to be written first, since the header tables are then located in it. No field
    // is started: the kind depends only on the two map ids.
    test::WriteFieldDataTree(test::WarpMapsTree());
    MapHeader_LocateTables();
    struct Case {
        u32 from;
        u32 to;
        u32 kind;
        int asserts;
    };
    // The order of a pair counts: 415 to the dungeon gives 4, and the dungeon to 415 gives 5. Kind
    // 0 is both a regular answer and the fallback for a pair without a rule, so only the assertion
    // count tells the two apart. The second map to the route gives 0 silently, while 415 to the
    // route gives 0 with one report.
    const Case cases[] = {
        { test::kWarpDungeon, test::kWarpDungeon, 6, 0 },
        { test::kWarpDungeon, test::kWalkSecondMap, 6, 0 },
        { test::kWarpDungeon, 415, 5, 0 },
        { test::kWalkSecondMap, test::kWarpDungeon, 0, 0 },
        { test::kWalkSecondMap, test::kWalkSecondMap, 6, 0 },
        { test::kWalkSecondMap, test::kWarpRoute, 0, 0 },
        { 415, test::kWarpDungeon, 4, 0 },
        { test::kWarpRoute, test::kWalkSecondMap, 6, 0 },
        { 415, test::kWarpRoute, 0, 1 }, // outdoors to outdoors
        { test::kWarpSpecialType, 415, 0, 1 },
        { 415, test::kWarpSpecialType, 0, 1 },
    };
    for (const Case &c : cases) {
        test::AssertCounter asserts;
        EXPECT_EQ(WarpTransition_KindForMaps(c.from, c.to), c.kind) << c.from << " " << c.to;
        EXPECT_EQ(asserts.count(), c.asserts) << c.from << " " << c.to;
    }
    // The tables are shared by the whole process, so they are unset again before other tests run.
    MapHeader_SetTables(nullptr, nullptr);
}

TEST_F(WarpTransitionTest, ArrivingOnTheDoorAfterKinds0146WalksOutThroughTheDoor)
{
    for (const u32 kind : { 0u, 1u, 4u, 6u }) {
        SCOPED_TRACE(kind);
        // Each round ends outside on 415, so the building has to be entered again before the next
        // kind is tried. The assertion counter starts after this and counts only the warp under
        // test.
        EnterBuilding();
        test::AssertCounter asserts;
        bool hiddenOnTheDoor = false;
        WarpTransition_Start(walk_.field, 415, 0, 0, 0, 1, kind);
        ASSERT_LT(RunWarp([&] {
            // The map id is compared first because the outdoor map is also where the door tile is
            // looked for, and the avatar is checked before Player() uses it. The hidden player can
            // only be caught here: by the end of the warp the player is visible and one tile below
            // the door.
            if (Current().mapId == 415 && walk_.Avatar() != nullptr && Player()->z == test::kWarpDoorZ
                && (Player()->status & MAP_OBJECT_HIDDEN) != 0) {
                hiddenOnTheDoor = true;
            }
        }), 300);
        EXPECT_EQ(Current().mapId, 415);
        EXPECT_TRUE(hiddenOnTheDoor);
        EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), test::kWarpDoorX);
        EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), test::kWarpDoorZ + 1) << "stepped down out of the door";
        EXPECT_EQ(Player()->status & MAP_OBJECT_HIDDEN, 0u);
        // Door 66 is of sound kind 0: 1541 opens it, 1543 closes it.
        const auto open = std::find(sSounds.begin(), sSounds.end(), 1541u);
        // The closing sound is searched from the opening one onwards, which also proves their
        // order. If 1541 is missing, the second search starts at the end and fails too.
        EXPECT_NE(open, sSounds.end());
        EXPECT_NE(std::find(open, sSounds.end(), 1543u), sSounds.end());
        // Kind 1 walks in through a door the inside does not have.
        EXPECT_EQ(asserts.count(), kind == 1 ? 1 : 0);
    }
}

TEST_F(WarpTransitionTest, WalkingOutThroughTheMatPlaysKindZeroAndTheDoorExit)
{
    EnterBuilding();
    // Facing up on the mat, the push down turns and then leads out.
    for (int i = 0; i < 40 && !FieldSystem_HasTask(walk_.field); ++i) {
        walk_.Frame({ SIM_BUTTON_DOWN });
    }
    ASSERT_TRUE(FieldSystem_HasTask(walk_.field));
    // The cast holds only while the warp's own task is the field's current one, so the kind is
    // read before RunWarp lets that task finish.
    const auto *work = static_cast<const WarpTransitionWork *>(FieldTask_GetEnv(walk_.field->task));
    EXPECT_EQ(work->kind, static_cast<u32>(WARP_KIND_FADE_DOOR_AWARE));
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(Current().mapId, 415);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), test::kWarpDoorZ + 1);
    // This is the leave sound: EnterBuilding emptied the list, and walking to the warp added
    // nothing before it.
    EXPECT_EQ(sSounds.front(), WARP_DOOR_SOUND);
    EXPECT_NE(std::find(sSounds.begin(), sSounds.end(), 1543u), sSounds.end());
}

TEST_F(WarpTransitionTest, AnArrivalOffTheDoorWipesInAndTheWhiteWipeEndsOnAnyTile)
{
    for (const u32 kind : { 0u, 4u, 5u, 6u }) {
        SCOPED_TRACE(kind);
        EnterBuilding();
        test::AssertCounter asserts;
        // With -1 as the warp, the player lands on tile (7, 9), which is not the door. The same
        // kinds that play the door exit elsewhere must then open no door, hence the count of 0 for
        // sound 1541.
        WarpTransition_Start(walk_.field, 415, -1, 7, 9, 0, kind);
        EXPECT_LT(RunWarp(), 300);
        EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 7);
        EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 9);
        EXPECT_EQ(std::count(sSounds.begin(), sSounds.end(), 1541u), 0);
        EXPECT_TRUE(ScreenWipe_IsDone());
        EXPECT_EQ(Camera_GetFovY(walk_.field->camera), fov_) << "the zooms give their angle back";
        EXPECT_EQ(asserts.count(), 0);
    }
    // The white wipe in does not look for a door.
    EnterBuilding();
    WarpTransition_Start(walk_.field, 415, 0, 0, 0, 1, WARP_KIND_WHITE_WIPE);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), test::kWarpDoorZ + 1) << "walked out facing down, no door sequence";
    // The white wipe also ends one tile below the door, just as the door exit does, so the
    // position cannot tell them apart. The missing opening sound does.
    EXPECT_EQ(std::count(sSounds.begin(), sSounds.end(), 1541u), 0);
}

TEST_F(WarpTransitionTest, SideShiftsMoveThePlayerOneTileAlongX)
{
    EnterBuilding();
    // One row gives the warp's kind, tile and facing, the x expected once the map is active, and
    // then the final x and facing. Facing 3 is towards +x and 2 towards -x, as the third row shows
    // by stepping from 7 to 8.
    struct Case {
        u32 kind;
        s32 x;
        s32 facing;
        s32 shiftedX; // seen after the load
        s32 endX;
        s32 endFacing;
        int asserts;
    };
    const Case cases[] = {
        // B: off the right mat to +x facing left, then the side step back.
        { WARP_KIND_SIDE_STEP, test::kWarpSideRightX, 3, test::kWarpSideRightX + 1, test::kWarpSideRightX, 2, 0 },
        { WARP_KIND_SIDE_STEP, test::kWarpSideLeftX, 2, test::kWarpSideLeftX - 1, test::kWarpSideLeftX, 3, 0 },
        // B off the mats: no shift, the step by the facing.
        { WARP_KIND_SIDE_STEP, 7, 3, 7, 8, 3, 0 },
        // A: minus a tile facing right, plus a tile otherwise; no escalator here.
        { WARP_KIND_ESCALATOR, 7, 3, 6, 6, 3, 2 },
        { WARP_KIND_ESCALATOR, 7, 2, 8, 8, 2, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.x);
        test::AssertCounter asserts;
        bool shifted = false;
        // Leaving sideways too, from where the last case ended.
        PlayerAvatar_SetDirection(walk_.Avatar(), c.facing);
        // The warp leads from map 411 to itself, so all rows run in a row without going outside,
        // each starting where the last one ended.
        WarpTransition_Start(walk_.field, static_cast<s32>(test::kWalkSecondMap), -1, c.x, test::kWarpSideZ, c.facing,
            c.kind);
        ASSERT_LT(RunWarp([&] {
            if (walk_.Avatar() != nullptr && FieldSystem_IsMapActive(walk_.field)
                && PlayerAvatar_GetX(walk_.Avatar()) == c.shiftedX) {
                shifted = true;
            }
        }), 300);
        // In the first two rows the final x is the warp's own x, so the end position alone would
        // also fit a warp that never shifted the player. Seeing the shifted x on the way rules
        // that out.
        EXPECT_TRUE(shifted);
        EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), c.endX);
        EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), test::kWarpSideZ);
        EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), c.endFacing);
        EXPECT_EQ(asserts.count(), c.asserts) << "the escalator's two missing side doors";
    }
}

TEST_F(WarpTransitionTest, TheMusicFadesOutOnlyWhenTheDestinationsDiffersAndTheNewStartsAfterIt)
{
    EnterBuilding();
    WarpTransition_Start(walk_.field, static_cast<s32>(test::kWalkSecondMap), -1, 3, 3, 0, WARP_KIND_FADE);
    // Stepped by hand, without the Sound_Update that RunWarp adds, so the counter is read right
    // after the warp's first frame.
    walk_.Frame();
    EXPECT_EQ(Sound_GetFadeCounter(), 0u) << "the same music";
    EXPECT_LT(RunWarp(), 300);
    WarpTransition_Start(walk_.field, static_cast<s32>(test::kWarpDungeon), -1, 3, 3, 0, WARP_KIND_FADE);
    walk_.Frame();
    EXPECT_NE(Sound_GetFadeCounter(), 0u) << "fading out towards the dungeon's";
    bool playedWhileFading = false;
    EXPECT_LT(RunWarp([&] {
        // The new music being set while the fade counter still runs would mean that it started too
        // early. RunWarp updates the sound before calling this, so both values belong to the same
        // frame.
        if (Sound_GetFieldBgm() == test::kWarpDungeonMusic && Sound_GetFadeCounter() != 0) {
            playedWhileFading = true;
        }
    }), 300);
    EXPECT_FALSE(playedWhileFading);
    EXPECT_EQ(Sound_GetFieldBgm(), test::kWarpDungeonMusic);
}

TEST_F(WarpTransitionTest, AFlightArrivesWalkingAndEndsTheCatchingZoneVisit)
{
    VarsFlags *vars = SaveData_GetVarsFlags(walk_.save);
    VarsFlags_SetFlag(vars, SYSFLAG_IN_CATCHING_ZONE);
    // A form other than 0 is set first, so that finding 0 after the flight shows that the flight
    // reset it.
    PlayerAvatar_SetForm(walk_.Avatar(), 1);
    test::AssertCounter asserts;
    FieldSystem_StartFlyWarp(walk_.field, static_cast<s32>(test::kWalkSecondMap), -1, 3, 4, 1);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(Current().mapId, static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 3);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 4);
    EXPECT_EQ(PlayerAvatar_GetForm(walk_.Avatar()), 0u);
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, SYSFLAG_IN_CATCHING_ZONE));
    EXPECT_EQ(asserts.count(), 0);

    // The spin warp's arrival: kinds 0 and 1 clear the flag, 2 also moves the
    // roamers, others are reported and do neither.
    for (const u32 kind : { 0u, 2u, 3u }) {
        SCOPED_TRACE(kind);
        VarsFlags_SetFlag(vars, SYSFLAG_IN_CATCHING_ZONE);
        // The task function is passed as a plain function pointer and cannot capture, so the kind
        // reaches it through a static. It is assigned separately because a static's initialiser
        // would run only in the first round.
        static u32 sKind;
        sKind = kind;
        test::AssertCounter spinAsserts;
        FieldTask_Start(walk_.field, [](FieldTask *task) -> s32 {
            const Location to { 415, -1, 6, 9, 1 };
            // The change turns this task into the warp. That is why the function can return 0 each
            // time and needs no state or final 1, unlike the tasks below that call a warp as a
            // child and resume after it.
            FieldTask_ChangeToSpinWarp(task, &to, sKind);
            return 0;
        }, nullptr);
        EXPECT_LT(RunWarp(), 300);
        EXPECT_EQ(Current().mapId, 415);
        EXPECT_EQ(VarsFlags_CheckFlag(vars, SYSFLAG_IN_CATCHING_ZONE), kind == 3);
        EXPECT_EQ(spinAsserts.count(), kind == 3 ? 1 : 0);
    }
}

// The arrival keeps the player's facing; the spin in then ends facing down.
TEST_F(WarpTransitionTest, TheSpinningWarpKeepsTheFacingAndArrivesOnTheWarp)
{
    // Facing 2 differs from the facing the spin ends with, so the saved direction and the avatar's
    // own direction can be told apart: the location keeps 2 while the avatar ends facing down.
    PlayerAvatar_SetDirection(walk_.Avatar(), 2);
    test::AssertCounter asserts;
    FieldSystem_StartSpinningWarp(walk_.field, static_cast<s32>(test::kWalkSecondMap), 0);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), test::kWarpMatX);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), test::kWarpMatZ);
    EXPECT_EQ(Current().direction, 2);
    EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), DIRECTION_DOWN);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(WarpTransitionTest, TheLinkRoomIsEnteredFromAScriptsTaskAndLeftToWhereThePlayerStood)
{
    test::AssertCounter asserts;
    FieldTask_Start(walk_.field, [](FieldTask *task) -> s32 {
        if (*FieldTask_GetState(task) == 0) {
            // The state moves on before the room is entered, because this function is called again
            // when the warp is over. It then returns 1 and ends; without the step it would enter
            // the room a second time.
            ++*FieldTask_GetState(task);
            FieldTask_EnterLinkRoom(task);
            return 0;
        }
        return 1;
    }, nullptr);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(Current().mapId, LINK_ROOM_MAP);
    EXPECT_EQ(Current().x, 8);
    EXPECT_EQ(Current().z, 14);
    EXPECT_EQ(Current().direction, 0);
    EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), DIRECTION_DOWN) << "the spin in ends facing down";
    EXPECT_EQ(walk_.field->locationMode, LOCATION_MODE_UNION_ROOM);
    // Entering the room stores where the player stood, here the field's start at (4, 6) with
    // facing 1. Leaving takes the player back to exactly this place.
    const Location *special = FieldSaveState_GetSpecialLocation(State());
    EXPECT_EQ(special->mapId, 415);
    EXPECT_EQ(special->x, 4);
    EXPECT_EQ(special->z, 6);
    EXPECT_EQ(special->direction, 1);
    // The room's context and its visitors display come with the entry.
    auto *room = static_cast<UnionRoom *>(walk_.field->unionRoomState);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room, UnionRoom_GetCurrent());
    EXPECT_NE(walk_.field->unionRoomPlayers, nullptr);
    EXPECT_EQ(UnionRoom_GetFieldSystem(room), walk_.field);

    FieldSystem_LeaveLinkRoom(walk_.field);
    EXPECT_EQ(walk_.field->locationMode, LOCATION_MODE_NORMAL);
    // Forgotten at once; the context ends the link and frees itself.
    EXPECT_EQ(walk_.field->unionRoomState, nullptr);
    EXPECT_EQ(walk_.field->unionRoomPlayers, nullptr);
    // The field has already dropped its pointer, so the context is reached through the local one.
    // This check makes sure it is still the live context before its state is read.
    ASSERT_EQ(UnionRoom_GetCurrent(), room);
    EXPECT_EQ(room->state, UnionRoomStateId::End);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(Current().mapId, 415);
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 4);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 6);
    EXPECT_TRUE(ScreenWipe_IsDone());
    EXPECT_EQ(asserts.count(), 0);
    // The context outlives the warp back, so the task list and the link are stepped by hand until
    // it has freed itself, for at most 200 rounds. The local pointer must not be used after this
    // loop.
    for (int i = 0; i < 200 && UnionRoom_GetCurrent() != nullptr; ++i) {
        SysTask_RunList(SysTask_GetMainList());
        Comm_Update();
    }
    EXPECT_EQ(UnionRoom_GetCurrent(), nullptr);
    EXPECT_FALSE(Heap_Exists(HEAP_ID_UNION_ROOM));
}

TEST_F(WarpTransitionTest, TheSpecialRoomOpensWithoutAFadeInAndTheWayBackRestoresModeZero)
{
    test::AssertCounter asserts;
    FieldTask_Start(walk_.field, [](FieldTask *task) -> s32 {
        if (*FieldTask_GetState(task) == 0) {
            ++*FieldTask_GetState(task);
            FieldTask_WarpToSpecialRoom(task, static_cast<s32>(test::kWalkSecondMap), -1, 2, 3, 0);
            return 0;
        }
        return 1;
    }, nullptr);
    walk_.Frame();
    EXPECT_EQ(walk_.field->locationMode, LOCATION_MODE_LINK_ROOM);
    int fadeIns = 0;
    bool wasClosed = false;
    EXPECT_LT(RunWarp([&] {
        // A wipe counts only after the map process has been seen stopped, so the fade out on the
        // way to the room is left out and only a fade in would raise the count.
        wasClosed = wasClosed || !FieldSystem_IsMapProcessRunning(walk_.field);
        fadeIns += wasClosed && !ScreenWipe_IsDone() ? 1 : 0;
    }), 300);
    EXPECT_EQ(fadeIns, 0);
    EXPECT_EQ(Current().mapId, static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(sSounds.front(), WARP_DOOR_SOUND);
    EXPECT_EQ(FieldSaveState_GetSpecialLocation(State())->x, 4);

    FieldTask_Start(walk_.field, [](FieldTask *task) -> s32 {
        if (*FieldTask_GetState(task) == 0) {
            ++*FieldTask_GetState(task);
            // The way back needs no target: it uses the special location that the way in stored,
            // which is why the player ends at (4, 6) again.
            FieldTask_WarpToSpecialLocation(task);
            return 0;
        }
        return 1;
    }, nullptr);
    walk_.Frame();
    EXPECT_EQ(walk_.field->locationMode, LOCATION_MODE_NORMAL);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(Current().mapId, 415);
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 4);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 6);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(WarpTransitionTest, AMapChangeWhileTheMapRunsStartsNothing)
{
    static bool sCalled;
    // A static keeps its value when the test is repeated in one process, so it is reset here.
    sCalled = false;
    test::AssertCounter asserts;
    FieldTask_Start(walk_.field, [](FieldTask *task) -> s32 {
        if (!sCalled) {
            sCalled = true;
            const Location to { 415, -1, 1, 1, 0 };
            FieldTask_ChangeMap(task, &to);
            // Both calls are made in the same step while the map still runs. Each is reported
            // once, giving the count of 2, and neither may leave a task behind.
            FieldTask_ChangeMapKeepMatrix(task, &to);
            return 0;
        }
        return 1;
    }, nullptr);
    // The first frame makes the two refused calls and the second lets the function return 1. If a
    // map change had started, a task would still be there after both, and the player's x would in
    // the end be 1 and not 4.
    walk_.Frame();
    walk_.Frame();
    EXPECT_FALSE(FieldSystem_HasTask(walk_.field));
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 4);
}

TEST(UndergroundEntry, TheTileBelowFollowsThePlayersBlock)
{
    struct Case {
        s32 x;
        s32 z;
        bool ok;
        s32 toX;
        s32 toZ;
    };
    // A block is 32 tiles wide: 100 / 32 = 3 and 200 / 32 = 6. The accepted rows fit 16 * block +
    // 24 for x and 16 * block + 8 for z, so block (3, 6) gives (72, 104). In block (2, 7) that
    // would be (56, 120), and each value comes out one lower. The pairs 31 and 32 for x, and 191
    // and 192 for z, stand on both sides of the first accepted block.
    const Case cases[] = {
        { 100, 200, true, 72, 104 }, // block (3, 6)
        { 64, 224, true, 55, 119 },  // block (2, 7): odd z, even x
        { 32, 192, true, 40, 104 },  // block (1, 6)
        { 31, 200, false, 0, 0 },    // block x 0
        { 100, 191, false, 0, 0 },   // block z 5
        { -5, 300, false, 0, 0 },
    };
    for (const Case &c : cases) {
        // On a refusal only the return value is checked, so nothing here relies on what x and z
        // hold then.
        s32 x = -1;
        s32 z = -1;
        EXPECT_EQ(Underground_GetEntryTile(c.x, c.z, &x, &z), c.ok) << c.x << " " << c.z;
        if (c.ok) {
            EXPECT_EQ(x, c.toX) << c.x << " " << c.z;
            EXPECT_EQ(z, c.toZ) << c.x << " " << c.z;
        }
    }
}

// The question's texts (bank 221), the yes/no texts, frames and fonts.
struct UndergroundQuestionData {
    UndergroundQuestionData()
    {
        // The bank is made just long enough for its last index, 124, to exist. The other entries
        // are filler, and the yes/no bank below is built the same way for 41 and 42.
        std::vector<test::Codes> question(125, test::GameText("x"));
        question[124] = test::GameText("GO DOWN");
        std::vector<test::Codes> yesNo(43, test::GameText("x"));
        yesNo[41] = test::GameText("YES");
        yesNo[42] = test::GameText("NO");
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 221, test::BuildMessageBank(question, 0x2345) }, { 361, test::BuildMessageBank(yesNo, 0x1111) } });
        test::WriteWindowFrameArchive();
        test::WriteLetterFontArchive();
        test::WriteUndergroundEffectArchive();
        // The fonts are loaded last, once the font archive has been written.
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }
    // The object is local to the test, so the fonts are unloaded before TearDown closes the field.
    ~UndergroundQuestionData()
    {
        Font_Unload(0);
        Font_Unload(1);
    }
};

TEST_F(WarpTransitionTest, TheUndergroundQuestionDeclinedOrABadBlockOrModeEndsWithTheObjectsUnpaused)
{
    UndergroundQuestionData data;
    auto *manager = static_cast<MapObjectManager *>(walk_.field->mapObjectManager);
    struct Case {
        s32 x;
        s32 z;
        s32 mode;
        bool starts;
    };
    // Only the first row passes both checks. x 20 is in block 0 and z 100 in block 3, which the
    // entry tile rule refuses, and the last two rows have a good tile but a mode that allows no
    // transfer.
    const Case cases[] = {
        { 100, 200, LOCATION_MODE_NORMAL, true }, // asked, and B declines
        { 20, 200, LOCATION_MODE_NORMAL, false },
        { 100, 100, LOCATION_MODE_NORMAL, false },
        { 100, 200, LOCATION_MODE_LINK_ROOM, false },
        { 100, 200, 9, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.z * 10 + c.mode);
        Player()->x = c.x; // the tile only: the ground stays loaded
        Player()->z = c.z;
        walk_.field->locationMode = c.mode;
        // Everything is paused beforehand, as the caller of the transfer would have it, so that
        // the unpaused player at the end shows the transfer released the objects itself.
        MapObjectManager_PauseAll(manager);
        ASSERT_TRUE((Player()->status & MAP_OBJECT_MOVEMENT_PAUSED) != 0);
        test::AssertCounter asserts;
        FieldSystem_StartUndergroundTransfer(walk_.field);
        // A refused row starts no task and reports once. The loop below then runs no frame at all,
        // so the unpausing has to happen inside the call.
        EXPECT_EQ(FieldSystem_HasTask(walk_.field), c.starts);
        EXPECT_EQ(asserts.count(), c.starts ? 0 : 1);
        int frames = 0;
        for (; frames < 300 && FieldSystem_HasTask(walk_.field); ++frames) {
            // The printers run twice a frame in the main loop.
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            // The button is released every other frame, so that B arrives as a new press and not
            // as one long hold.
            walk_.Frame(frames % 2 == 0 ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_B });
        }
        EXPECT_LT(frames, 300);
        EXPECT_EQ(Player()->status & MAP_OBJECT_MOVEMENT_PAUSED, 0u);
        EXPECT_EQ(Current().mapId, 415);
        EXPECT_EQ(walk_.field->locationMode, c.mode) << "nothing changed";
        if (c.starts) {
            // The place to return to is stored even though the question is declined and no map
            // changes.
            const Location *special = FieldSaveState_GetSpecialLocation(State());
            EXPECT_EQ(special->x, c.x);
            EXPECT_EQ(special->z, c.z);
            EXPECT_GT(frames, 2) << "the question waited for the answer";
        }
        walk_.field->locationMode = LOCATION_MODE_NORMAL;
        Player()->x = 4;
        Player()->z = 6;
    }
}

TEST_F(WarpTransitionTest, LeavingTheUndergroundReturnsToTheKeptPlaceInModeZero)
{
    // No trip down happens in this test, so the place to return to is written by hand.
    Location_Set(FieldSaveState_GetSpecialLocation(State()), 415, -1, 6, 9, 0);
    walk_.field->locationMode = LOCATION_MODE_UNDERGROUND;
    test::WriteUndergroundEffectArchive();
    test::AssertCounter asserts;
    // The same call that asks the question in normal mode leaves straight away in this one:
    // RunWarp presses no button, so a question would never be answered and the limit would be
    // reached.
    FieldSystem_StartUndergroundTransfer(walk_.field);
    ASSERT_TRUE(FieldSystem_HasTask(walk_.field));
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(walk_.field->locationMode, LOCATION_MODE_NORMAL);
    EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 6);
    EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 9);
    EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), 1);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(WarpTransitionTest, WarpsRecordTheirBlockInTheRingOnTheWorldMatrixOnly)
{
    TownMapTrail *ring = FieldSaveState_GetTownMapTrail(State());
    const u32 before = ring->nextIndex;
    WarpTransition_Start(walk_.field, static_cast<s32>(test::kWalkSecondMap), -1, 3, 3, 0, WARP_KIND_FADE);
    EXPECT_LT(RunWarp(), 300);
    // The building is not on the world matrix, so this warp must leave the ring as it was.
    EXPECT_EQ(ring->nextIndex, before);
    FieldSystem_StartFlyWarp(walk_.field, static_cast<s32>(test::kWarpWorldRoute), -1, 40, 70, 0);
    EXPECT_LT(RunWarp(), 300);
    EXPECT_EQ(Current().mapId, static_cast<s32>(test::kWarpWorldRoute));
    // nextIndex is the slot written next, so the new entry is found at the old index and the index
    // moves on by one, wrapping after six: from 5 it goes to 0. Tile (40, 70) is in block (1, 2),
    // as 40 / 32 = 1 and 70 / 32 = 2.
    EXPECT_EQ(ring->nextIndex, (before + 1) % 6);
    EXPECT_EQ(ring->entries[before].blockX, 1);
    EXPECT_EQ(ring->entries[before].blockZ, 2);
}

} // namespace

namespace {

TEST_F(WarpTransitionTest, TheScreenWipeChildTakesTheHBlankAndGivesItBack)
{
    auto *hblank = static_cast<FieldHBlank *>(walk_.field->mapContext->hblank);
    ASSERT_NE(hblank, nullptr);
    // The H-blank has to be active beforehand, or finding it active at the end would prove
    // nothing.
    ASSERT_EQ(hblank->active, 1u);
    test::AssertCounter asserts;
    FieldTask_Start(walk_.field, [](FieldTask *task) -> s32 {
        if (*FieldTask_GetState(task) == 0) {
            ++*FieldTask_GetState(task);
            FieldTask_CallScreenWipe(task, 0, 1, 1, 0, 6, 1, 11);
            return 0;
        }
        return 1;
    }, nullptr);
    // One frame is enough for the task to start the wipe as its child, and the H-blank must
    // already be released while the wipe is still running.
    walk_.Frame();
    EXPECT_EQ(hblank->active, 0u);
    EXPECT_FALSE(ScreenWipe_IsDone());
    int frames = 0;
    while (FieldSystem_HasTask(walk_.field) && frames < 30) {
        walk_.Frame();
        ++frames;
    }
    EXPECT_GE(frames, 5);
    // By now the child has ended and the parent task has finished after it, so the H-blank must be
    // active again without any help from the caller.
    EXPECT_EQ(hblank->active, 1u);
    EXPECT_EQ(asserts.count(), 0);
}

} // namespace
