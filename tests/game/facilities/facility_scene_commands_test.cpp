// The room's scene commands run from scripts: actor graphics, actors,
// command lists and their wait, the look-around program, and extra
// objects with their return after a child, particles, the shake and the
// window effect, creature pictures, and the moving backdrops of scenes 10
// and 14.
#include "facility_fixture.h"

#include "game/facilities/scene/facility_scene_internal.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/save/save_data.h"
#include "gx/gx_load.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/vram_location.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/facility_object_archive.h"
#include "support/facility_particle_archive.h"
#include "support/facility_picture_data.h"
#include "support/facility_room_archive.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

#include <algorithm>
#include <array>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// Scripts set this shared variable right after the command under test, so its value tells how far
// the thread got. The loops that run while it is 0 need it to be 0 whenever a room opens.
constexpr u16 kWaitDone = FACILITY_VAR_SHARED;
constexpr u8 kWalking = GRID_CHAR_KIND_WALKING;

// Base of the other fixtures here. A test builds a script, opens a room on it with OpenRoom, then
// steps it with RoomFrame and reads the result from system_ or the shared variables.
class FacilitySceneCommandsTest : public test::FacilityFixture {
protected:
    // Scene 5 (flag A = 1) runs the script of the builder.
    FacilityScriptEngine *OpenRoom(const FacilityScriptBuilder &b, u8 scene = 5)
    {
        // The scene number has to be in the arguments before Open creates the room from them.
        args_.sceneId = scene;
        return Open(b);
    }

    // An engine frame as the application runs it: the threads, then the
    // actor programs, then the main task list.
    s32 RoomFrame()
    {
        // The order matters: a program that a thread sets gets its first run in the same frame, so
        // an initial wait of 5 already reads 4 after one RoomFrame. A task that a command starts
        // also runs once in that frame.
        Input_Update();
        const s32 done = FacilityScriptEngine_Run(system_.engine);
        FacilityScene_RunActorPrograms(&system_);
        SysTask_RunList(SysTask_GetMainList());
        return done;
    }

    // Writes one entry of an AddActors list; the field order and widths must match what the
    // command reads, or the following entries shift. The position is in pixels, and the actor's
    // object ends up 8 left and 16 up of it: 72, 80 becomes 64, 64.
    static void Entry(FacilityScriptBuilder &b, u16 id, u16 graphics, u8 direction, u16 x, u16 y, u8 visible = 1)
    {
        b.Value(id).Value(graphics).U8(direction).U16(x).U16(y).U8(visible).U8(0);
    }

    // Counts by id, since a free slot is marked with FACILITY_NO_GRAPHICS and not with 0.
    u32 GraphicsSlotsUsed() const
    {
        return static_cast<u32>(std::count_if(std::begin(system_.graphics), std::end(system_.graphics),
            [](const FacilityActorGraphics &g) { return g.id != FACILITY_NO_GRAPHICS; }));
    }

    bool HasGraphics(u16 id) const
    {
        return std::any_of(std::begin(system_.graphics), std::end(system_.graphics),
            [id](const FacilityActorGraphics &g) { return g.id == id; });
    }
};

// Two lists run in one script. The first names 3, the player's look, the linked look and 5; the
// second names 3 and 5 again. Three slots in use at the end prove both that the repeated ids were
// recognised and that the linked look was passed over.
TEST_F(FacilitySceneCommandsTest, GraphicsListsLoadEachIdOnceAndSkipLinkedLooksWithoutALink)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::LoadActorGraphics).To("again");
    // Reached only if both offsets before it were read at their full width; otherwise the thread
    // would take offset bytes for a command.
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
    // 0xEEEF without a link loads nothing and still takes its byte: the 5
    // after it is read as the next id.
    b.Mark("g").U16(3).U8(kWalking).U16(FACILITY_MARK_PLAYER).U8(kWalking).U16(FACILITY_MARK_LINKED).U8(kWalking);
    b.U16(5).U8(kWalking).U16(FACILITY_MARK_LIST_END);
    b.Mark("again").U16(3).U8(kWalking).U16(5).U8(kWalking).U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    // One frame is enough, as no command in the script waits and the thread runs through to End.
    RoomFrame();
    EXPECT_EQ(Shared(kWaitDone), 1) << "the thread went on after the offsets";
    EXPECT_EQ(GraphicsSlotsUsed(), 3u) << "3, the player's look and 5; resident ids take no slot";
    EXPECT_TRUE(HasGraphics(3));
    EXPECT_TRUE(HasGraphics(5));
    EXPECT_TRUE(HasGraphics(FacilityScene_GetPlayerGraphics(&system_)));
}

// The player stands second in the list on purpose: it must go to its fixed record and leave no
// gap, so that actors 7 and 8 get records 0 and 1. Different directions and positions show a field
// read from the wrong entry.
TEST_F(FacilitySceneCommandsTest, ActorEntriesPlaceThePlayerInRecord31AndOthersInFreeRecords)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::AddActors).To("a").Op(FacilityOp::End);
    b.Mark("g").U16(3).U8(kWalking).U16(FACILITY_MARK_PLAYER).U8(kWalking).U16(FACILITY_MARK_LIST_END);
    b.Mark("a");
    // The only hidden entry. It still gets an object, a sprite and a place in the count below.
    Entry(b, 7, 3, GRID_DIR_LEFT, 72, 80, 0);
    Entry(b, 1, FACILITY_MARK_PLAYER, GRID_DIR_DOWN, 136, 112);
    Entry(b, 8, 3, GRID_DIR_UP, 40, 48);
    b.U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    struct Case {
        u32 record;
        u16 actorId;
        u32 x, y, direction, visible;
    };
    // Expected positions are the entries' pixels less 8 and 16: 136, 112 gives 128, 96 and 40, 48
    // gives 32, 32.
    const Case cases[] = {
        { 0, 7, 64, 64, GRID_DIR_LEFT, 0 },
        { FACILITY_PLAYER_RECORD, 1, 128, 96, GRID_DIR_DOWN, 1 },
        { 1, 8, 32, 32, GRID_DIR_UP, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actorId);
        const FacilityActorRecord &r = system_.actors[c.record];
        ASSERT_NE(r.object, nullptr);
        EXPECT_EQ(r.desc.actorId, c.actorId);
        EXPECT_EQ(GridObject_GetPosition(r.object), GridPos_Pack(static_cast<u16>(c.x), static_cast<u16>(c.y)));
        EXPECT_EQ(GridObject_GetParam(r.object, GRID_PARAM_DIRECTION), c.direction);
        ASSERT_NE(r.sprite, nullptr);
        EXPECT_EQ(GridSprite_IsVisible(r.sprite), c.visible);
    }
    // Counts records in use, so the hidden actor 7 is included and the player's record too.
    EXPECT_EQ(FacilityScene_CountActors(system_.scene), 3u);
}

// Each case starts a command list on actor 9, waits for it and sets the variable. The number of
// frames until the variable changes gives the list's length plus two: one frame for the poll that
// sees the end and one for the next command. So the cases of 8 and 7 frames have lists that end in
// frames 6 and 5.
TEST_F(FacilitySceneCommandsTest, CommandListsRunFromScriptsAndTheWaitEndsWithTheLast)
{
    struct Case {
        const char *name;
        std::vector<u16> list;
        int frames; // frames until the wait has ended
        u32 x, y;
        u32 visible;
    };
    // The lists are pairs of command and count. Command 5 with count 2 moves two cells of 16
    // pixels, from y 32 to 64. Commands 40 and 39 hide and show, so the third case ends hidden.
    const Case cases[] = {
        // The list ends in frame 17 (6, 5), the wait's poll sees it in the
        // next frame and the next command runs in the one after.
        { "two steps down", { 5, 2 }, 19, 32, 64, 1 },
        { "a wait of 4 frames", { 34, 7 }, 8, 32, 32, 1 },
        { "hide and show, one frame each", { 40, 0, 39, 0, 40, 0 }, 7, 32, 32, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::AddActors).To("a");
        b.Op(FacilityOp::RunActorCommands).Value(9).To("l").Op(FacilityOp::WaitActorCommands);
        b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
        b.Mark("g").U16(3).U8(kWalking).U16(FACILITY_MARK_LIST_END);
        b.Mark("a");
        Entry(b, 9, 3, GRID_DIR_DOWN, 40, 48);
        b.U16(FACILITY_MARK_LIST_END);
        b.Mark("l").List(c.list).U16(0);
        ASSERT_NE(OpenRoom(b), nullptr);
        int frames = 0;
        // The limit of 100 makes a wait that does not end fail on the frame count below instead of
        // hanging the test.
        while (frames < 100 && Shared(kWaitDone) == 0) {
            RoomFrame();
            frames++;
            // After the first frame the script has started the list and sits in the wait, so
            // exactly one list must be counted as running.
            if (frames == 1) {
                EXPECT_EQ(system_.engine->runningLists, 1);
            }
        }
        EXPECT_EQ(frames, c.frames);
        // The wait depends on this counter: if a finished list left it above 0, later waits would
        // not end.
        EXPECT_EQ(system_.engine->runningLists, 0);
        const FacilityActorRecord &r = system_.actors[0];
        EXPECT_EQ(GridObject_GetPosition(r.object), GridPos_Pack(static_cast<u16>(c.x), static_cast<u16>(c.y)));
        EXPECT_EQ(GridSprite_IsVisible(r.sprite), c.visible);
        // The next case opens a new room and looks for its actor in record 0 again, so the engine
        // is closed and the records are emptied between cases.
        CloseEngine();
        FacilitySystem_ClearActors(&system_);
    }
}

// Follows a wait through its three frames: frame 1 sets it, frame 2 polls it and clears it, and
// only frame 3 runs the command behind it. Even a wait with nothing to wait for therefore costs
// two frames.
TEST_F(FacilitySceneCommandsTest, AWaitWithNoListEndsAtItsFirstPollAndNop2DoesNothing)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::Nop2).Op(FacilityOp::WaitActorCommands).Op(FacilityOp::SetVar).Var(kWaitDone).U16(1);
    b.Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    // Later lines read the thread's wait field, so the thread must still be there; the wait keeps
    // it from reaching End.
    ASSERT_NE(system_.engine->threads[0], nullptr);
    EXPECT_NE(system_.engine->threads[0]->wait, nullptr) << "the wait was set";
    RoomFrame();
    EXPECT_EQ(system_.engine->threads[0]->wait, nullptr) << "its first poll ended it";
    RoomFrame();
    EXPECT_EQ(Shared(kWaitDone), 1);
}

// Uses two actors whose ids share their low byte: 0x109 is 265, and cut to a byte it is 9. If the
// id were narrowed, the list meant for the second actor would move the first.
TEST_F(FacilitySceneCommandsTest, AnActorIdAbove255GetsNoCommandList)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::AddActors).To("a");
    b.Op(FacilityOp::RunActorCommands).Value(0x109).To("l").Op(FacilityOp::WaitActorCommands);
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
    b.Mark("g").U16(3).U8(kWalking).U16(FACILITY_MARK_LIST_END);
    b.Mark("a");
    Entry(b, 9, 3, GRID_DIR_DOWN, 40, 48);
    Entry(b, 0x109, 3, GRID_DIR_DOWN, 72, 48);
    b.U16(FACILITY_MARK_LIST_END);
    b.Mark("l").List({ 5, 1 }).U16(0);
    ASSERT_NE(OpenRoom(b), nullptr);
    test::AssertCounter asserts;
    // Two steps end by frame 17 in the command list test, so 20 frames would show a single step
    // complete if one had started.
    for (int i = 0; i < 20; i++) {
        RoomFrame();
    }
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(LogCount("above 255"), 1u);
    // The refused list must not be counted as running, or the wait after it would hold the thread
    // here.
    EXPECT_EQ(Shared(kWaitDone), 1);
    EXPECT_EQ(system_.actors[1].commandList, nullptr);
    // Without the check, the queued byte 0x09 moved actor 9.
    EXPECT_EQ(GridObject_GetPosition(system_.actors[0].object), GridPos_Pack(32, 32));
    EXPECT_EQ(GridObject_GetPosition(system_.actors[1].object), GridPos_Pack(64, 32));
}

// Records each change of direction with its frame. The actor first turns to one side, then to the
// other, then back to its own direction, and then begins again with the first side. The order
// value chooses which side comes first.
TEST_F(FacilitySceneCommandsTest, LookAroundTurnsAcrossAndBackWithItsWaits)
{
    struct Case {
        u16 direction, order;
        std::vector<u32> turns; // directions in order
    };
    // With order 0 an actor facing up or down looks left first and one facing left or right looks
    // up first, as far as the cases go; order 1 swaps the two sides. The fourth turn equals the
    // first, which shows that the program repeats.
    const Case cases[] = {
        { GRID_DIR_UP, 0, { GRID_DIR_LEFT, GRID_DIR_RIGHT, GRID_DIR_UP, GRID_DIR_LEFT } },
        { GRID_DIR_UP, 1, { GRID_DIR_RIGHT, GRID_DIR_LEFT, GRID_DIR_UP, GRID_DIR_RIGHT } },
        { GRID_DIR_LEFT, 0, { GRID_DIR_UP, GRID_DIR_DOWN, GRID_DIR_LEFT, GRID_DIR_UP } },
        { GRID_DIR_RIGHT, 1, { GRID_DIR_DOWN, GRID_DIR_UP, GRID_DIR_RIGHT, GRID_DIR_DOWN } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction * 10 + c.order);
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::AddActors).To("a");
        // The operands are the actor id, the direction to return to, the order and the initial
        // wait. With an initial wait of 0 the first turn comes in frame 1.
        b.Op(FacilityOp::SetActorProgram).Value(9).Value(c.direction).Value(c.order).Value(0);
        b.Op(FacilityOp::End);
        b.Mark("g").U16(3).U8(kWalking).U16(FACILITY_MARK_LIST_END);
        b.Mark("a");
        // The actor starts facing down, which is also the first turn of the last case; that turn
        // is only recorded because the tracking below starts from no direction.
        Entry(b, 9, 3, GRID_DIR_DOWN, 40, 48);
        b.U16(FACILITY_MARK_LIST_END);
        ASSERT_NE(OpenRoom(b), nullptr);
        std::vector<u32> turns;
        std::vector<int> at;
        u32 facing = 0xFF; // the first turn is frame 1's, even to the direction faced
        // The turns fall in frames 1, 32, 63 and 109. A fifth one at the same pace would come in
        // frame 140, so 120 frames hold exactly four.
        for (int frame = 1; frame <= 120; frame++) {
            RoomFrame();
            const u32 now = GridObject_GetParam(system_.actors[0].object, GRID_PARAM_DIRECTION);
            if (now != facing) {
                turns.push_back(now);
                at.push_back(frame);
                facing = now;
            }
        }
        EXPECT_EQ(turns, c.turns);
        ASSERT_EQ(at.size(), 4u);
        EXPECT_EQ(at[1] - at[0], 31) << "30 frames of waiting, then the turn";
        EXPECT_EQ(at[2] - at[1], 31);
        // The pause in the actor's own direction is longer than at the sides: 45 frames of waiting
        // and then the turn.
        EXPECT_EQ(at[3] - at[2], 46);
        CloseEngine();
        FacilitySystem_ClearActors(&system_);
    }
}

// Gives one actor an invalid direction and another a valid program that is still in its initial
// wait, then removes the second by command. The first must end by itself without disturbing the
// second.
TEST_F(FacilitySceneCommandsTest, ABadLookAroundDirectionEndsTheProgramAndClearRemovesIt)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::AddActors).To("a");
    b.Op(FacilityOp::SetActorProgram).Value(9).Value(4).Value(0).Value(0);
    b.Op(FacilityOp::SetActorProgram).Value(8).Value(1).Value(0).Value(5);
    // The yield puts the clear into a later frame, so the test can look at the running program
    // first.
    b.Op(FacilityOp::YieldFrame).U16(0).Op(FacilityOp::ClearActorProgram).Value(8).Op(FacilityOp::End);
    b.Mark("g").U16(3).U8(kWalking).U16(FACILITY_MARK_LIST_END);
    b.Mark("a");
    Entry(b, 9, 3, GRID_DIR_DOWN, 40, 48);
    Entry(b, 8, 3, GRID_DIR_DOWN, 72, 48);
    b.U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    test::AssertCounter asserts;
    RoomFrame();
    EXPECT_EQ(asserts.count(), 1);
    // Record 0 is actor 9 and record 1 is actor 8, after the order of the list. Byte 0 of the
    // program is 0 once it has ended.
    EXPECT_EQ(system_.actors[0].program[0], 0) << "direction 4 ended the program";
    EXPECT_EQ(system_.actors[1].program[0], 1);
    EXPECT_EQ(system_.actors[1].program[6], 4) << "the initial wait counts down";
    for (int i = 0; i < 3; i++) {
        RoomFrame();
    }
    // Clearing must zero the whole 16-byte program, including the direction and the rest of the
    // wait, not just the byte that marks it as running.
    const u8 none[16] = {};
    EXPECT_EQ(std::memcmp(system_.actors[1].program, none, sizeof none), 0);
}

// Checks the two ways a bad command can go. If the list itself cannot be read, the thread ends and
// the variable stays 0. If only the actor is unknown, the command is skipped with its operands
// consumed and the thread goes on.
TEST_F(FacilitySceneCommandsTest, HostileActorCommandsChangeNothingAndEndOrGoOn)
{
    struct Case {
        const char *name;
        FacilityScriptBuilder script;
        bool threadGoesOn;
        u32 actors;
    };
    std::vector<Case> cases;
    {
        FacilityScriptBuilder b;
        // The offset points far past the end of this short file, so there is nothing to read and
        // the SetVar behind the command must not run.
        b.Label().Op(FacilityOp::AddActors).Offset(0x7000).Op(FacilityOp::SetVar).Var(kWaitDone).U16(1);
        cases.push_back({ "a list outside the file", b, false, 0 });
    }
    {
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::AddActors).To("a").Op(FacilityOp::SetVar).Var(kWaitDone).U16(1);
        b.Op(FacilityOp::End).Mark("a");
        Entry(b, 9, 3, GRID_DIR_DOWN, 40, 48);
        // The second entry stops after its direction, and it must be the last thing in the file
        // for the read to run past the end. The complete entry before it is kept, which is why
        // this case expects one actor.
        b.Value(10).Value(3).U8(1);
        cases.push_back({ "an entry cut short by the file's end", b, false, 1 });
    }
    {
        FacilityScriptBuilder b;
        // Actor 44 and graphics 77 do not exist. Each command still has to read its operands at
        // the right width, or SetVar would not be reached.
        b.Label().Op(FacilityOp::RemoveActor).Value(44).Op(FacilityOp::SetActorVisible).Value(44).U8(1);
        b.Op(FacilityOp::RunActorCommands).Value(44).To("l").Op(FacilityOp::SetActorProgram).Value(44).Value(0);
        b.Value(0).Value(0).Op(FacilityOp::UnloadActorGraphics).Value(77);
        b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End).Mark("l").List({ 5, 1 });
        cases.push_back({ "an unknown actor", b, true, 0 });
    }
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenRoom(c.script), nullptr);
        // The scripts of these cases load no graphics, so id 3 is loaded by hand before the first
        // frame; the entry for actor 9 needs it.
        const FacilityActorGraphics graphics { 3, kWalking };
        FacilityScene_LoadActorGraphics(system_.scene, &graphics);
        RoomFrame();
        RoomFrame();
        EXPECT_EQ(Shared(kWaitDone), c.threadGoesOn ? 1 : 0);
        // The thread is gone in all three cases, whether it was stopped by a bad list or ran to
        // End.
        EXPECT_EQ(system_.engine->threadCount, 0);
        EXPECT_EQ(FacilityScene_CountActors(system_.scene), c.actors);
        // Starting a list on an unknown actor must not raise the counter, as nothing would ever
        // lower it again.
        EXPECT_EQ(system_.engine->runningLists, 0);
        CloseEngine();
        FacilitySystem_ClearActors(&system_);
    }
}

} // namespace

namespace {

// Adds the archive of extra objects and helpers to place and count them. Objects are addressed by
// the slot given in their entry, not by their order in the list.
class FacilityExtraObjectsTest : public FacilitySceneCommandsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the archive has to exist before a test opens a room
        // that loads kinds from it.
        FacilitySceneCommandsTest::SetUp();
        test::WriteFacilityObjectArchive();
    }

    // Entries {kind, x, y, visible, animating, slot}.
    static void Object(FacilityScriptBuilder &b, u16 kind, u16 x, u16 y, u16 visible, u8 animating, u8 slot)
    {
        // Unlike an actor's, this position is used as it stands: 140, 90 in the entry is 140, 90
        // on the sprite.
        b.Value(kind).Value(x).Value(y).Value(visible).U8(animating).U8(slot);
    }

    u32 CountObjects() const
    {
        u32 n = 0;
        for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
            n += FacilityScene_GetExtraObject(system_.scene, slot) != nullptr ? 1 : 0;
        }
        return n;
    }

    // The scene goes and comes back as around a child application.
    void AroundAChild()
    {
        // Saving must come before the scene is destroyed, because it copies from the live scene
        // into system_, which outlives it. Restoring needs the new scene. Sprite handles fetched
        // before this call belong to the old scene and must be fetched again.
        FacilityScene_SaveState(system_.scene);
        FacilitySystem_DestroyScene(&system_);
        FacilitySystem_CreateScene(&system_);
        FacilityScene_RestoreState(system_.scene);
    }
};

// Three objects cover the three states: slot 0 animates from its entry, slot 5 is started by a
// command and slot 3 is never animated. Slot 3 is also placed visible and then hidden, so its draw
// flag shows that the command worked.
TEST_F(FacilityExtraObjectsTest, ObjectsArePlacedShownAndOnlyAnimatingOnesAdvance)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadExtraObjectKinds).To("k").Op(FacilityOp::AddExtraObjects).To("o");
    b.Op(FacilityOp::StartExtraObjectAnimation).Value(5).Value(2).Op(FacilityOp::FlipExtraObject).Value(3);
    b.Op(FacilityOp::SetExtraObjectVisible).Value(3).U8(0).Op(FacilityOp::SetVar).Var(kWaitDone).U16(1);
    b.Op(FacilityOp::End);
    b.Mark("k").List({ 2, 3 });
    b.Mark("o");
    // The slots 0, 5 and 3 are out of order and have a gap, so a lookup by list position would
    // return the wrong object.
    Object(b, 2, 100, 80, 1, 1, 0);
    Object(b, 3, 140, 90, 1, 0, 5);
    Object(b, 2, 60, 70, 1, 0, 3);
    b.U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    ASSERT_EQ(Shared(kWaitDone), 1);
    EXPECT_TRUE(FacilityScene_IsExtraObjectKindLoaded(system_.scene, 2));
    EXPECT_TRUE(FacilityScene_IsExtraObjectKindLoaded(system_.scene, 3));
    EXPECT_EQ(CountObjects(), 3u);
    SpriteHandle *still = FacilityScene_GetExtraObject(system_.scene, 3);
    SpriteHandle *animating = FacilityScene_GetExtraObject(system_.scene, 0);
    SpriteHandle *started = FacilityScene_GetExtraObject(system_.scene, 5);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(started, &x, &y);
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 90);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(still), 0);
    EXPECT_EQ(SpriteHandle_GetAnimation(started), 2);
    EXPECT_TRUE(FacilityScene_IsExtraObjectAnimating(system_.scene, 5)) << "49 sets the animating bit";
    // Six frames on top of the one above make 7. With the tick on being added, slot 0 has had 8
    // ticks, and at 2 ticks a frame that is frame 4.
    for (int i = 0; i < 6; i++) {
        RoomFrame();
    }
    EXPECT_EQ(SpriteHandle_GetAnimFrame(still), 0) << "no bit, no animation";
    // A tick when added and one each of the 7 frames, 2 ticks a frame.
    EXPECT_EQ(SpriteHandle_GetAnimFrame(animating), 4);
}

// Saves and restores a scene with a hidden still object, a started animation and a removed object.
// The sequence, frame, position, visibility and animating bit must survive, and the removed slot
// must stay empty.
TEST_F(FacilityExtraObjectsTest, AfterAChildObjectsComeBackAnimatingFromTheirFrameAndRemovedOnesDoNot)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadExtraObjectKinds).To("k").Op(FacilityOp::AddExtraObjects).To("o");
    b.Op(FacilityOp::StartExtraObjectAnimation).Value(1).Value(2).Op(FacilityOp::RemoveExtraObject).Value(6);
    b.Op(FacilityOp::End);
    b.Mark("k").List({ 2, 3 });
    b.Mark("o");
    Object(b, 2, 100, 80, 0, 0, 4);
    Object(b, 3, 140, 90, 1, 0, 1);
    Object(b, 3, 40, 90, 1, 1, 6);
    b.U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    // The animation is started in the first frame and gets one tick in each of the 11. At 2 ticks
    // a frame, 11 ticks reach frame 5.
    for (int i = 0; i < 11; i++) {
        RoomFrame();
    }
    SpriteHandle *object = FacilityScene_GetExtraObject(system_.scene, 1);
    ASSERT_EQ(SpriteHandle_GetAnimFrame(object), 5) << "sequence 2 at frame 5";
    // The handle held in object is stale from here on and is fetched again below.
    AroundAChild();
    EXPECT_EQ(CountObjects(), 2u) << "slot 6 was removed before";
    object = FacilityScene_GetExtraObject(system_.scene, 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(SpriteHandle_GetAnimation(object), 2);
    EXPECT_EQ(SpriteHandle_GetAnimFrame(object), 5);
    EXPECT_TRUE(FacilityScene_IsExtraObjectAnimating(system_.scene, 1));
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(object, &x, &y);
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 90);
    // Slot 4 was placed hidden and still. It must come back as an object with those two states,
    // not be dropped because nothing was drawn.
    SpriteHandle *hidden = FacilityScene_GetExtraObject(system_.scene, 4);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(hidden), 0);
    EXPECT_FALSE(FacilityScene_IsExtraObjectAnimating(system_.scene, 4));
    EXPECT_TRUE(FacilityScene_IsExtraObjectKindLoaded(system_.scene, 2));
    EXPECT_TRUE(FacilityScene_IsExtraObjectKindLoaded(system_.scene, 3));
    // The saved state is used up by the restore. Left in place, it could bring objects back a
    // second time that had been removed since.
    for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
        EXPECT_EQ(system_.extraObjects.kinds[slot], FACILITY_NO_KIND) << "the keep-alive block is reset";
        EXPECT_EQ(system_.extraObjects.objects[slot].bits, 0);
    }
    // Four ticks are two animation frames, which takes the restored object from 5 to 7.
    for (int i = 0; i < 4; i++) {
        RoomFrame();
    }
    EXPECT_EQ(SpriteHandle_GetAnimFrame(object), 7) << "it goes on from frame 5";
}

// The wait looks only at the animating bit of one slot. Slot 2 has it clear and lets the thread
// pass; slot 0 plays a looping sequence, so the wait holds until something clears the bit.
TEST_F(FacilityExtraObjectsTest, TheAnimationWaitEndsWhenTheBitIsCleared)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadExtraObjectKinds).To("k").Op(FacilityOp::AddExtraObjects).To("o");
    b.Op(FacilityOp::WaitExtraObjectAnimation).Value(2).Op(FacilityOp::SetVar).Var(kWaitDone).U16(1);
    b.Op(FacilityOp::WaitExtraObjectAnimation).Value(0).Op(FacilityOp::SetVar).Var(kWaitDone).U16(2);
    b.Op(FacilityOp::End);
    b.Mark("k").List({ 2 });
    b.Mark("o");
    Object(b, 2, 100, 80, 1, 0, 2);
    Object(b, 2, 100, 80, 1, 1, 0);
    b.U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    // Frame 1 sets the first wait, frame 2 polls and ends it, and frame 3 sets the variable to 1
    // and begins the second wait.
    for (int i = 0; i < 3; i++) {
        RoomFrame();
    }
    EXPECT_EQ(Shared(kWaitDone), 1) << "slot 2 does not animate: the wait ends at its first poll";
    for (int i = 0; i < 20; i++) {
        RoomFrame();
    }
    EXPECT_EQ(Shared(kWaitDone), 1) << "a looping sequence keeps the wait";
    // The wait keeps the slot it watches in the thread's first wait variable; here that is slot 0.
    EXPECT_EQ(system_.engine->threads[0]->waitVars[0], 0);
    // Cleared from outside the script, since the only thread is the one waiting. The next frame's
    // poll ends the wait and the frame after sets the variable to 2.
    FacilityScene_SetExtraObjectAnimating(system_.scene, 0, false);
    RoomFrame();
    RoomFrame();
    EXPECT_EQ(Shared(kWaitDone), 2);
}

// Runs bad slots, kinds and archive members through the same script shape. In each case the thread
// must reach its last command, and only the valid objects may exist.
TEST_F(FacilityExtraObjectsTest, HostileSlotsKindsAndMembersMakeNothingAndAreLogged)
{
    struct Case {
        const char *name;
        std::vector<u16> kinds;
        std::vector<std::array<u16, 3>> objects; // kind, slot, animating
        std::vector<std::pair<FacilityOp, u16>> slotCommands;
        int damagedMember; // -1: none, else emptied; 1000 + m: cut to 6 bytes
        u32 objectsMade;
        // A value of -1 leaves the number of asserts unchecked.
        int asserts;
        const char *log;
    };
    // The assert counts follow from the bad items: the first case has one object and four commands
    // with slots above 7, which makes 5. In the used slot case the first object stays and only the
    // second is refused. Nine entries of the same kind still overflow the list, so repeats take up
    // entries too, yet the object is made from the eight accepted ones.
    const Case cases[] = {
        { "slots above 7", { 2 }, { { 2, 8, 0 } },
            { { FacilityOp::RemoveExtraObject, 9 }, { FacilityOp::SetExtraObjectVisible, 8 },
                { FacilityOp::StartExtraObjectAnimation, 12 }, { FacilityOp::StopExtraObjectAnimation, 200 } },
            -1, 0, 5, "slot" },
        { "kinds above 3", { 4, 2 }, { { 5, 0, 0 } }, {}, -1, 0, 2, "kind above 3" },
        { "a used slot", { 2 }, { { 2, 1, 0 }, { 2, 1, 1 } }, {}, -1, 1, 1, "already used" },
        { "empty slots", { 2 }, {},
            { { FacilityOp::RemoveExtraObject, 3 }, { FacilityOp::SetExtraObjectVisible, 3 },
                { FacilityOp::FlipExtraObject, 3 }, { FacilityOp::SetExtraObjectTranslucent, 3 },
                { FacilityOp::StartExtraObjectAnimation, 3 } },
            -1, 0, 5, "extra object" },
        { "a ninth loaded kind", { 2, 2, 2, 2, 2, 2, 2, 2, 2 }, { { 2, 0, 0 } }, {}, -1, 1, 1, "ninth" },
        { "a missing cells member", { 2 }, { { 2, 0, 0 } }, {}, 26, 0, 0, "missing" },
        { "a short characters member", { 2 }, { { 2, 0, 0 } }, {}, 1024, 0, -1, "do not load" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<u8>> members = test::FacilityObjectMembers();
        // Values from 1000 up also pass the second test, so this one must come first. 1024 cuts
        // member 24 to 6 bytes, while 26 empties member 26.
        if (c.damagedMember >= 1000) {
            members[c.damagedMember - 1000].resize(6);
        } else if (c.damagedMember >= 0) {
            members[c.damagedMember].clear();
        }
        // Written anew for each case, so damage done for one case does not reach the next.
        test::WriteFacilityObjectArchive(members);
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::LoadExtraObjectKinds).To("k").Op(FacilityOp::AddExtraObjects).To("o");
        for (const auto &[op, slot] : c.slotCommands) {
            b.Op(op).Value(slot);
            // The commands differ in what follows the slot: visibility takes a byte, translucency
            // and starting an animation take a value, and the others take nothing. A wrong width
            // would derail the thread and hide the error being tested.
            if (op == FacilityOp::SetExtraObjectVisible) {
                b.U8(1);
            } else if (op == FacilityOp::SetExtraObjectTranslucent || op == FacilityOp::StartExtraObjectAnimation) {
                b.Value(1);
            }
        }
        b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
        b.Mark("k").List(c.kinds);
        b.Mark("o");
        for (const auto &o : c.objects) {
            // The case holds kind, slot and animating, while the entry ends with animating and
            // slot, so the last two change places.
            Object(b, o[0], 100, 80, 1, static_cast<u8>(o[2]), static_cast<u8>(o[1]));
        }
        b.U16(FACILITY_MARK_LIST_END);
        ASSERT_NE(OpenRoom(b), nullptr);
        // Cleared after opening, so that only messages from the script's commands are counted.
        test::FacilityLogLines().clear();
        test::AssertCounter asserts;
        RoomFrame();
        RoomFrame();
        EXPECT_EQ(Shared(kWaitDone), 1) << "the script goes on";
        EXPECT_EQ(CountObjects(), c.objectsMade);
        if (c.asserts >= 0) {
            EXPECT_EQ(asserts.count(), c.asserts);
        }
        EXPECT_GE(LogCount(c.log), 1u);
        // The mask has one bit per slot. Starting an animation in slot 12 without a range check
        // would set bit 12, 0x1000, which this catches.
        EXPECT_EQ(system_.scene->animationMask & ~0xFFu, 0u) << "no bit past the 8 slots";
        CloseEngine();
        FacilitySystem_ClearActors(&system_);
    }
}

} // namespace

namespace {

using FacilityScreenEffectsTest = FacilitySceneCommandsTest;

// The shake is 3 by 2 pixels, with 1 and 2 as its last two values. The sign turns every second
// frame: plus in frames 0 and 1, minus in 2 and 3, plus in 4 and 5. After these two turns the next
// change sets the offset to 0 and ends the shake.
TEST_F(FacilityScreenEffectsTest, AShakeNegatesInFrames2And4AndEndsIn6)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::StartShake).Value(3).Value(2).Value(1).Value(2).Op(FacilityOp::WaitShake);
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    // Indexed by frame; entry 0 is the state before the task has run for the first time.
    const s16 expected[7][2] = { { 3, 2 }, { 3, 2 }, { -3, -2 }, { -3, -2 }, { 3, 2 }, { 3, 2 }, { 0, 0 } };
    // Frame 0 is the script's: the shake starts and its task runs once.
    Input_Update();
    // The first frame is taken apart here, so the offset can be read between the script's command
    // and the first run of the shake task.
    FacilityScriptEngine_Run(system_.engine);
    EXPECT_EQ(system_.scene->shake.x, expected[0][0]);
    SysTask_RunList(SysTask_GetMainList());
    for (int frame = 1; frame <= 6; frame++) {
        SCOPED_TRACE(frame);
        // Frame 1's task run has already happened above the loop; a full RoomFrame here would put
        // the checks one frame ahead.
        if (frame > 1) {
            RoomFrame();
        }
        EXPECT_EQ(system_.scene->shake.x, expected[frame][0]);
        EXPECT_EQ(system_.scene->shake.y, expected[frame][1]);
        // The scene's display (80000) runs after the shake (70000).
        BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
        // The scene only schedules the new offsets, so they have to be applied before they can be
        // read back. The layer must sit at the camera's corner plus the shake.
        Bg_RunScheduledUpdates(config);
        EXPECT_EQ(Bg_GetXOffset(config, 3), system_.scene->camera.left + expected[frame][0]);
        EXPECT_EQ(Bg_GetYOffset(config, 3), system_.scene->camera.top + expected[frame][1]);
    }
    EXPECT_FALSE(FacilityScene_IsShaking(system_.scene));
    // The wait was polled before the task ended the shake in frame 6. Frame 7's poll sees the end,
    // and frame 8 runs SetVar.
    RoomFrame();
    RoomFrame();
    EXPECT_EQ(Shared(kWaitDone), 1);
}

TEST_F(FacilityScreenEffectsTest, AShakeInScenesZeroToTwoLeavesTheMapWhereItIs)
{
    for (u8 scene : { 0, 1, 2 }) {
        SCOPED_TRACE(scene);
        FacilityScriptBuilder b;
        // With 0 as the third value the sign turns each frame. If the map followed the shake, two
        // readings in a row would differ by 16 pixels, so comparing with the first reading is
        // enough.
        b.Label().Op(FacilityOp::StartShake).Value(8).Value(8).Value(0).Value(5).Op(FacilityOp::End);
        ASSERT_NE(OpenRoom(b, scene), nullptr);
        BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
        RoomFrame();
        Bg_RunScheduledUpdates(config);
        const s32 x = Bg_GetXOffset(config, 3);
        const s32 y = Bg_GetYOffset(config, 3);
        for (int i = 0; i < 3; i++) {
            RoomFrame();
            Bg_RunScheduledUpdates(config);
            EXPECT_EQ(Bg_GetXOffset(config, 3), x);
            EXPECT_EQ(Bg_GetYOffset(config, 3), y);
        }
        // Shows that the map stood still during a running shake and not because the shake was
        // already over.
        EXPECT_TRUE(FacilityScene_IsShaking(system_.scene));
        CloseEngine();
    }
}

// The operands are left, top, right, bottom, the delay and the mode. Nothing may change for 10
// frames; in frame 11 mode 0 switches the windows off and mode 1 shows window 0 alone.
TEST_F(FacilityScreenEffectsTest, AWindowEffectActsAfterItsDelay)
{
    struct Case {
        u16 mode;
        u32 windows; // visible window mask after the delay
    };
    for (const Case &c : { Case { 0, 0 }, Case { 1, 1 } }) {
        SCOPED_TRACE(c.mode);
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::StartWindowEffect).Value(16).Value(24).Value(200).Value(120).Value(10);
        b.Value(c.mode).Op(FacilityOp::WaitWindowEffect).Op(FacilityOp::SetVar).Var(kWaitDone).U16(1);
        b.Op(FacilityOp::End);
        ASSERT_NE(OpenRoom(b), nullptr);
        // Done after the room is open, so opening cannot overwrite it. Mask 2 is window 1, which
        // both modes have to switch off.
        GX_SetVisibleWindows(2); // something for mode 0 to switch off
        for (int frame = 1; frame <= 10; frame++) {
            RoomFrame();
            EXPECT_EQ(GX_GetVisibleWindows(), 2u) << "frame " << frame;
        }
        RoomFrame();
        EXPECT_EQ(GX_GetVisibleWindows(), c.windows);
        EXPECT_FALSE(FacilityScene_IsWindowEffectRunning(system_.scene));
        if (c.mode == 1) {
            // The window registers hold the near edge in the high byte and the far edge in the low
            // one: 16 and 200 give 0x10C8, and 24 and 120 give 0x1878.
            EXPECT_EQ(DisplayRegisters.main.win0h, 16 << 8 | 200);
            EXPECT_EQ(DisplayRegisters.main.win0v, 24 << 8 | 120);
            // Bits 0 to 3 are the backgrounds, bit 4 the sprites and bit 5 the colour effects, so
            // 0x2F leaves out only the sprites. Outside the window 0x3F shows everything.
            EXPECT_EQ(DisplayRegisters.main.winin & 0x3F, 0x2F) << "BG0-BG3 and effects inside, no sprites";
            EXPECT_EQ(DisplayRegisters.main.winout & 0x3F, 0x3F);
        }
        RoomFrame();
        RoomFrame();
        EXPECT_EQ(Shared(kWaitDone), 1);
        CloseEngine();
    }
}

// Starts two shakes and a window effect that are all long enough to be running at teardown. The
// second shake asserts once and its values win.
TEST_F(FacilityScreenEffectsTest, ASecondShakeReplacesTheFirstAndTeardownRemovesBothTasks)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::StartShake).Value(3).Value(3).Value(4).Value(9);
    b.Op(FacilityOp::StartShake).Value(5).Value(1).Value(4).Value(9);
    b.Op(FacilityOp::StartWindowEffect).Value(0).Value(0).Value(10).Value(10).Value(50).Value(1);
    b.Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    test::AssertCounter asserts;
    RoomFrame();
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(system_.scene->shake.x, 5);
    // Five tasks must go: if the first shake's task had stayed beside the second, the difference
    // after teardown would be 6 or one would be left running.
    const u32 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    FacilitySystem_DestroyScene(&system_);
    // Without the removal the two tasks ran on in freed heap 94.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks - 5u) << "the scene's three tasks, the shake's and the window's";
    // Runs the list after the scene is gone; a task left behind would work on freed memory here.
    for (int i = 0; i < 3; i++) {
        SysTask_RunList(SysTask_GetMainList());
    }
}

// Member 1 is the only usable particle file, with two emitters that emit for 6 frames. Members 0
// and 3 stay empty and member 2 is too short.
class FacilityParticlesTest : public FacilitySceneCommandsTest {
protected:
    void SetUp() override
    {
        FacilitySceneCommandsTest::SetUp();
        std::vector<std::vector<u8>> members(4);
        members[1] = test::FacilityParticleMember(2, 6, 4);
        members[2] = { 1, 2, 3, 4, 5, 6, 7, 8 }; // shorter than its header
        test::WriteFacilityParticleArchive(members);
    }
};

// With nothing loaded, done is true and exist is false; a null manager also counts as done. A wait
// for particles therefore cannot hang in a room that has none.
TEST_F(FacilityParticlesTest, AllDoneWithNoneLoaded)
{
    EXPECT_TRUE(FacilityParticles_AllDone(nullptr));
    FacilityParticles *particles = FacilityParticles_New(FACILITY_HEAP);
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(FacilityParticles_AllDone(particles));
    EXPECT_FALSE(FacilityParticles_Exist(particles));
    FacilityParticles_Free(particles);
}

// Loads member 1 into slot 3, starts its emitter 0 and waits. The wait must outlast the emission
// and end once the emitter has gone.
TEST_F(FacilityParticlesTest, AnEmitterRunsAndTheWaitEndsWhenItIsGone)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewParticleSystem).Value(3).Value(1).Value(1);
    b.Op(FacilityOp::StartParticleEmitter).Value(3).Value(0).Op(FacilityOp::WaitParticles);
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::FreeParticleSystem).Value(3);
    // The second variable shows that the thread got past freeing the system. No wait stands
    // between the two SetVars, so both are set in the same frame, and the yield keeps the thread
    // alive afterwards.
    b.Op(FacilityOp::SetVar).Var(kWaitDone + 1).U16(1).Op(FacilityOp::YieldFrame).U16(0).Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    FacilityParticles *particles = FacilityScene_GetParticles(system_.scene);
    EXPECT_TRUE(FacilityParticles_Exist(particles));
    EXPECT_FALSE(FacilityParticles_AllDone(particles));
    // Starts at 1 for the frame already run above.
    int frames = 1;
    while (frames < 60 && Shared(kWaitDone) == 0) {
        RoomFrame();
        frames++;
    }
    EXPECT_GT(frames, 6) << "the emitter emits for 6 frames";
    EXPECT_LT(frames, 60);
    EXPECT_EQ(Shared(kWaitDone + 1), 1);
    EXPECT_FALSE(FacilityParticles_Exist(particles));
}

// Goes through a slot out of range, an empty and a short member, a slot used twice, and freeing or
// starting in empty slots. Only slot 2 ends up loaded, so particles exist, but no emitter runs in
// it.
TEST_F(FacilityParticlesTest, SlotsInTheWrongStateAndBadMembersLoadNothing)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewParticleSystem).Value(8).Value(1).Value(0);
    b.Op(FacilityOp::NewParticleSystem).Value(0).Value(3).Value(0); // empty member
    b.Op(FacilityOp::NewParticleSystem).Value(1).Value(2).Value(0); // short member
    b.Op(FacilityOp::NewParticleSystem).Value(2).Value(1).Value(0);
    b.Op(FacilityOp::NewParticleSystem).Value(2).Value(1).Value(0); // used
    b.Op(FacilityOp::FreeParticleSystem).Value(5).Op(FacilityOp::FreeParticleSystem).Value(900);
    b.Op(FacilityOp::StartParticleEmitter).Value(6).Value(0).Op(FacilityOp::StartParticleEmitter).Value(2).Value(7);
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    test::AssertCounter asserts;
    RoomFrame();
    EXPECT_EQ(Shared(kWaitDone), 1);
    EXPECT_GE(asserts.count(), 5);
    EXPECT_EQ(LogCount("missing"), 1u);
    EXPECT_EQ(LogCount("nothing loaded"), 4u);
    FacilityParticles *particles = FacilityScene_GetParticles(system_.scene);
    EXPECT_TRUE(FacilityParticles_Exist(particles));
    EXPECT_TRUE(FacilityParticles_AllDone(particles)) << "emitter 7 of a 2-emitter file is not made";
}

} // namespace

namespace {

// Opens a room whose script ends at once, so changes to the layers and colours come from the
// scene's own tasks alone.
class FacilityBackdropsTest : public FacilitySceneCommandsTest {
protected:
    FacilityScene *OpenIdleRoom(u8 scene)
    {
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::End);
        return OpenRoom(b, scene) != nullptr ? system_.scene : nullptr;
    }
};

// Fills the tilemap and one palette line with marker values and notes the frame in which a marker
// disappears. Each time the marker is put back, so the next write is seen as well.
TEST_F(FacilityBackdropsTest, SceneTenFlipsEvery13thFrameAndCyclesItsPaletteEvery9th)
{
    ASSERT_NE(OpenIdleRoom(10), nullptr);
    BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
    auto *tilemap = static_cast<u8 *>(Bg_GetTilemapBuffer(config, 3));
    u16 *colours = PaletteData_GetUnfadedBuffer(system_.scene->palette, PALETTE_KIND_MAIN_BG);
    ASSERT_NE(tilemap, nullptr);
    ASSERT_NE(colours, nullptr);
    const u16 poison = 0x1234;
    std::fill(colours + 96, colours + 112, poison);
    std::fill(tilemap, tilemap + 4096, 0xAB);
    std::vector<int> flips;
    std::vector<int> cycles;
    std::vector<std::vector<u8>> frames;
    // Only the task list runs, without the engine. Forty frames hold three flips, at 13, 26 and
    // 39, and four palette steps, at 9, 18, 27 and 36.
    for (int frame = 1; frame <= 40; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        if (tilemap[0] != 0xAB || tilemap[4095] != 0xAB) {
            flips.push_back(frame);
            // The frame is copied before the marker overwrites it; the copies are compared below
            // to show that two pictures alternate.
            frames.emplace_back(tilemap, tilemap + 4096);
            std::fill(tilemap, tilemap + 4096, 0xAB);
        }
        if (colours[96] != poison) {
            cycles.push_back(frame);
            std::fill(colours + 96, colours + 112, poison);
        }
    }
    EXPECT_EQ(flips, (std::vector<int> { 13, 26, 39 }));
    EXPECT_EQ(cycles, (std::vector<int> { 9, 18, 27, 36 }));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[0], frames[1]) << "members 20 and 21 alternate";
    EXPECT_EQ(frames[0], frames[2]);
    // The low byte is the weight of the first blend target and the high byte that of the second: 8
    // and 9, so 0x0908.
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 9 << 8 | 8);
}

// The frame has 67,200 bytes and 64 KiB are 65,536, so an unchecked copy would write 1,664 bytes
// too many.
TEST_F(FacilityBackdropsTest, SceneTenCopiesAtMost64KiBOfALargerTileFrame)
{
    std::vector<std::vector<u8>> members = test::FacilityRoomMembers();
    // 2,100 tiles: 67,200 bytes, past the frame's buffer.
    members[15] = test::EncodeLz77(test::CharacterFile(70, 30, std::vector<u8>(70 * 30 * 32, 0x21)), false);
    test::WriteFacilityRoomArchive(members);
    ASSERT_NE(OpenIdleRoom(10), nullptr);
    // The first flip comes in frame 13, so 14 frames include one use of the oversized frame.
    for (int frame = 0; frame < 14; frame++) {
        SysTask_RunList(SysTask_GetMainList());
    }
    EXPECT_NE(system_.scene->hookWord, nullptr);
    CloseEngine();
    // The heap must be back at its starting block count, which shows that the scene freed what it
    // had allocated.
    EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), baseBlocks_);
}

// Follows the 2 by 2 patch at columns 14 and 15 of rows 2 and 3. It is untouched in frames 1 and
// 2, on from frame 3, off from frame 6 and on again in frame 9.
TEST_F(FacilityBackdropsTest, SceneFourteenBlinksItsPatchEveryThirdFrame)
{
    ASSERT_NE(OpenIdleRoom(14), nullptr);
    BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
    const auto *tilemap = static_cast<const u16 *>(Bg_GetTilemapBuffer(config, 3));
    ASSERT_NE(tilemap, nullptr);
    // Reads the live tilemap at each call. Rows are 32 entries wide, so the patch starts at entry
    // 78 and its second row at 110.
    auto patch = [&] {
        return std::array<u16, 4> { tilemap[2 * 32 + 14], tilemap[2 * 32 + 15], tilemap[3 * 32 + 14],
            tilemap[3 * 32 + 15] };
    };
    const std::array<u16, 4> before = patch();
    const std::array<u16, 4> on = { 110, 111, 126, 127 };
    const std::array<u16, 4> off = { 108, 109, 124, 125 };
    // Entry frame - 1 is what the patch must show after that frame; each state lasts three frames.
    const std::array<u16, 4> expected[7] = { before, before, on, on, on, off, off };
    for (int frame = 1; frame <= 7; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        EXPECT_EQ(patch(), expected[frame - 1]) << "frame " << frame;
    }
    for (int frame = 8; frame <= 9; frame++) {
        SysTask_RunList(SysTask_GetMainList());
    }
    EXPECT_EQ(patch(), on);
}

// Scene 3 (flag B = 0): the camera follows the walking player over the map
// layer; the second layer keeps its place.
TEST_F(FacilitySceneCommandsTest, SceneThreesSecondLayerStaysWhileTheCameraFollowsTheWalkingPlayer)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadActorGraphics).To("g").Op(FacilityOp::AddActors).To("a");
    b.Op(FacilityOp::RunActorCommands).Value(1).To("l").Op(FacilityOp::WaitActorCommands);
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
    b.Mark("g").U16(FACILITY_MARK_PLAYER).U8(kWalking).U16(FACILITY_MARK_LIST_END);
    b.Mark("a");
    Entry(b, 1, FACILITY_MARK_PLAYER, GRID_DIR_DOWN, 136, 128);
    b.U16(FACILITY_MARK_LIST_END);
    b.Mark("l").List({ 5, 2 }).U16(0);
    ASSERT_NE(OpenRoom(b, 3), nullptr);
    BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
    RoomFrame();
    s16 cameraX = 0;
    s16 startY = 0;
    FacilityScene_GetCamera(system_.scene, &cameraX, &startY);
    const s32 mapStart = Bg_GetYOffset(config, 3);
    // The first frame sets the baseline: the map layer starts exactly at the camera, before the
    // walk has moved either.
    EXPECT_EQ(mapStart, startY);
    std::vector<s32> mapOffsets;
    for (int frame = 0; frame < 40 && Shared(kWaitDone) == 0; frame++) {
        RoomFrame();
        mapOffsets.push_back(Bg_GetYOffset(config, 3));
        EXPECT_EQ(Bg_GetXOffset(config, 2), 0) << "frame " << frame;
        EXPECT_EQ(Bg_GetYOffset(config, 2), 0) << "frame " << frame;
    }
    ASSERT_EQ(Shared(kWaitDone), 1);
    s16 cameraY = 0;
    FacilityScene_GetCamera(system_.scene, &cameraX, &cameraY);
    // Command 5 with count 2 walks two cells of 16 pixels, and the camera has to move by the same
    // 32.
    EXPECT_EQ(cameraY, startY + 32) << "two tiles down";
    EXPECT_EQ(Bg_GetYOffset(config, 3), cameraY);
    EXPECT_EQ(Bg_GetXOffset(config, 3), cameraX);
    // The map layer moves with the walk, a step at a time, never back.
    EXPECT_TRUE(std::is_sorted(mapOffsets.begin(), mapOffsets.end()));
    // More than four offsets must lie strictly between start and end. A layer that jumped straight
    // to the final position would also be sorted, but would fail here.
    EXPECT_GT(std::count_if(mapOffsets.begin(), mapOffsets.end(), [&](s32 y) { return y > mapStart && y < cameraY; }),
        4);
}

TEST_F(FacilityBackdropsTest, OtherScenesHaveNoBackdropTasks)
{
    ASSERT_NE(OpenIdleRoom(9), nullptr);
    EXPECT_EQ(system_.scene->hookWord, nullptr);
}

} // namespace

namespace {

// Places one object each of kinds 0, 1 and 2, then unloads kind 0. The objects that use its
// graphics have to go before the graphics do, while kind 2's object stays.
TEST_F(FacilityExtraObjectsTest, UnloadingAKindRemovesItsObjectsFirst)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadExtraObjectKinds).To("k").Op(FacilityOp::AddExtraObjects).To("o");
    b.Op(FacilityOp::UnloadExtraObjectKind).Value(0).Op(FacilityOp::End);
    b.Mark("k").List({ 0, 1, 2 });
    b.Mark("o");
    Object(b, 0, 100, 80, 1, 1, 0);
    Object(b, 1, 120, 80, 1, 1, 1);
    Object(b, 2, 140, 80, 1, 1, 2);
    b.U16(FACILITY_MARK_LIST_END);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    // Kinds 0 and 1 share their graphics: both objects went with them.
    EXPECT_EQ(FacilityScene_GetExtraObject(system_.scene, 0), nullptr);
    EXPECT_EQ(FacilityScene_GetExtraObject(system_.scene, 1), nullptr);
    EXPECT_NE(FacilityScene_GetExtraObject(system_.scene, 2), nullptr);
    EXPECT_EQ(LogCount("the object goes first"), 2u);
    EXPECT_FALSE(FacilityScene_IsExtraObjectKindLoaded(system_.scene, 0));
    // A few more frames run so that animating the remaining object and passing over the emptied
    // slots are exercised too.
    for (int i = 0; i < 4; i++) {
        RoomFrame();
    }
}

} // namespace

namespace {

// Adds the picture archives and a party of exactly one creature, so party slot 0 is valid and slot
// 1 is already past the end.
class FacilityPicturesTest : public FacilityExtraObjectsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the party is taken from the save data that the
        // fixture provides.
        FacilityExtraObjectsTest::SetUp();
        test::WriteFacilityPictureArchives();
        Party *party = SaveData_GetParty(save_);
        Party_Init(party);
        const CreatureRecord creature = test::MakeCreature({ .species = test::kFacilityPictureSpecies });
        Party_AddCreature(party, &creature);
    }

    static void Show(FacilityScriptBuilder &b, u16 slot, u16 x, u16 y, u16 id)
    {
        // The command reads two further words after the id and does not use them. They are given
        // odd values here, so a thread that failed to skip them would run into them as commands.
        b.Op(FacilityOp::ShowCreaturePicture).Value(slot).Value(x).Value(y).U16(id).U16(0x1234).U16(0x5678);
    }

    u32 CountPictures() const
    {
        u32 n = 0;
        for (u32 id = FACILITY_PICTURE_FIRST_ID; id < FACILITY_PICTURE_FIRST_ID + FACILITY_PICTURE_SLOTS; id++) {
            n += FacilityScene_GetCreaturePicture(system_.scene, id) != nullptr ? 1 : 0;
        }
        return n;
    }

    // Looks a resource up by type and id in the scene's sprite manager. A collection that was not
    // made counts as not loaded.
    bool ResourceLoaded(u32 type, s32 id) const
    {
        const SpriteResourceCollection *collection = system_.scene->spriteManager->collections[type];
        return collection != nullptr && SpriteResource_FindById(collection, id) != nullptr;
    }
};

// Shows a picture, checks its place, its characters in video memory and its darkened colours, then
// lets the script hide it and checks that its four resources are gone.
TEST_F(FacilityPicturesTest, APictureIsShownDarkenedToHalfAndHiddenWithItsResources)
{
    FacilityScriptBuilder b;
    b.Label();
    Show(b, 0, 120, 72, 50002);
    b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::YieldFrame).U16(0);
    b.Op(FacilityOp::HideCreaturePicture).U16(50002).Op(FacilityOp::SetVar).Var(kWaitDone).U16(2);
    b.Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    ASSERT_EQ(Shared(kWaitDone), 1) << "the two unused words are read";
    SpriteHandle *picture = FacilityScene_GetCreaturePicture(system_.scene, 50002);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(CountPictures(), 1u);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(picture, &x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 72);
    EXPECT_EQ(SpriteHandle_GetPriority(picture), 0);

    // The creature's characters replace the frame's plain colour 1.
    const Party *party = SaveData_GetParty(save_);
    // Builds the expected characters from the same party creature with the picture loader, so the
    // comparison holds for whatever picture the test archive contains.
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, Party_GetCreature(party, 0), CREATURE_FACE_FRONT);
    std::vector<u8> expected(CREATURE_PICTURE_OBJ_BYTES, 0);
    Graphics_LoadCreaturePictureRect(spec.archive, spec.characterMember, FACILITY_HEAP, 0, 0, 10, 10, expected.data(),
        spec.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
    // Guards the comparison below: two blocks of zeros would be equal without any picture having
    // been decoded.
    ASSERT_NE(expected, std::vector<u8>(CREATURE_PICTURE_OBJ_BYTES, 0)) << "the builder picture decodes";
    const ImageProxy *proxy = Sprite_GetImageProxy(picture->sprite);
    ASSERT_NE(proxy, nullptr);
    const u32 at = ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ);
    // The block must lie inside the video memory image before it is compared, or the comparison
    // would read past it.
    ASSERT_LE(at + CREATURE_PICTURE_OBJ_BYTES, test::ObjImageSize(0));
    EXPECT_EQ(std::memcmp(test::ObjImage(0) + at, expected.data(), expected.size()), 0);

    // Its own colours, each channel halved toward black.
    const s32 line = SpriteSystem_GetPaletteIndex(system_.scene->spriteManager, 50002, SPRITE_SCREEN_MAIN);
    // The palette line is found by the picture's id and is used as an index below, so a negative
    // result has to stop the test first.
    ASSERT_GE(line, 0);
    const u16 *faded = PaletteData_GetFadedBuffer(system_.scene->palette, PALETTE_KIND_MAIN_OBJ);
    const std::vector<u16> own = test::CreaturePalette(false);
    for (u32 i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        // A colour has three channels of 5 bits, at bits 0, 5 and 10.
        for (u32 shift : { 0u, 5u, 10u }) {
            const u32 from = own[i] >> shift & 31;
            const u32 got = faded[line * 16 + i] >> shift & 31;
            // Either rounding of the half is accepted: 31 may become 15 or 16.
            EXPECT_TRUE(got == from / 2 || got == (from + 1) / 2) << from << " became " << got;
        }
    }

    for (int i = 0; i < 3 && Shared(kWaitDone) != 2; i++) {
        RoomFrame();
    }
    ASSERT_EQ(Shared(kWaitDone), 2);
    EXPECT_EQ(CountPictures(), 0u);
    for (u32 type = 0; type < 4; type++) {
        EXPECT_FALSE(ResourceLoaded(type, 50002)) << "resource type " << type << " unloaded";
    }
}

// Pictures are not among the things saved around a child, unlike extra objects. The new scene must
// start without them and without their resources.
TEST_F(FacilityPicturesTest, APictureDoesNotComeBackAfterAChildAndTeardownFreesIt)
{
    FacilityScriptBuilder b;
    b.Label();
    Show(b, 0, 60, 60, 50000);
    Show(b, 0, 160, 60, 50003);
    b.Op(FacilityOp::End);
    ASSERT_NE(OpenRoom(b), nullptr);
    RoomFrame();
    ASSERT_EQ(CountPictures(), 2u);
    AroundAChild();
    EXPECT_EQ(CountPictures(), 0u);
    EXPECT_FALSE(ResourceLoaded(0, 50000));
    Show(b, 0, 60, 60, 50000); // the id is free again in the new scene
    // Shows a picture in the new scene by a direct call, since the script has already ended. It
    // stays shown until the fixture tears the scene down.
    FacilityScene_ShowCreaturePicture(system_.scene, Party_GetCreature(SaveData_GetParty(save_), 0), FACILITY_HEAP,
        50001, 10, 10, 0, 0, 8, 0);
    EXPECT_EQ(CountPictures(), 1u);
    // The fixture's teardown frees the scene with the picture shown: heap 11
    // and heap 94 must not lose a block.
}

// Covers bad ids, repeated ids, party slots past the end, hiding what is not there and damaged
// archive members. After each the script must go on, and a failed picture must leave none of its
// resources behind.
TEST_F(FacilityPicturesTest, HostileIdsSlotsAndMembersMakeNothingAndTheScriptGoesOn)
{
    struct Case {
        const char *name;
        std::vector<std::array<u16, 2>> shows; // party slot, id
        std::vector<u16> hides;
        int damagedMember; // -1: none; m: emptied; 1000 + m: cut to 6 bytes
        u32 picturesMade;
        int asserts;
        const char *log;
    };
    // 49999 and 50004 are the nearest ids on either side of the valid range. With one creature in
    // the party, slot 1 is the first invalid one; that case is only logged and expects no assert.
    // -1 leaves the asserts unchecked.
    const Case cases[] = {
        { "ids outside 50000-50003", { { 0, 49999 }, { 0, 50004 }, { 0, 0xFFFF }, { 0, 0 } }, {}, -1, 0, 4, "outside" },
        { "an id already shown", { { 0, 50001 }, { 0, 50001 } }, {}, -1, 1, 1, "already shown" },
        { "party slots past the party", { { 1, 50000 }, { 5, 50001 }, { 0xFFFF, 50002 } }, {}, -1, 0, 0,
            "no party creature" },
        { "hiding what is not shown", {}, { 50000, 49999, 50004 }, -1, 0, 3, "to hide" },
        { "a missing cells member", { { 0, 50000 } }, {}, static_cast<int>(test::kFacilityPictureCells), 0, 0,
            "missing" },
        { "a short characters member", { { 0, 50000 } }, {}, 1000 + static_cast<int>(test::kFacilityPictureChars), 0,
            -1, "does not load" },
        { "a short palette member", { { 0, 50000 } }, {}, 1000 + static_cast<int>(test::kFacilityPicturePalette), 0,
            -1, "does not load" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<u8>> members = test::FacilityPictureMembers();
        // The larger range is tested first, since values from 1000 up would also satisfy the
        // second condition.
        if (c.damagedMember >= 1000) {
            members[c.damagedMember - 1000].resize(6);
        } else if (c.damagedMember >= 0) {
            members[c.damagedMember].clear();
        }
        test::WriteFacilityPictureArchives(members);
        FacilityScriptBuilder b;
        b.Label();
        for (const auto &[slot, id] : c.shows) {
            Show(b, slot, 100, 80, id);
        }
        for (u16 id : c.hides) {
            b.Op(FacilityOp::HideCreaturePicture).U16(id);
        }
        b.Op(FacilityOp::SetVar).Var(kWaitDone).U16(1).Op(FacilityOp::End);
        ASSERT_NE(OpenRoom(b), nullptr);
        test::FacilityLogLines().clear();
        test::AssertCounter asserts;
        RoomFrame();
        EXPECT_EQ(Shared(kWaitDone), 1) << "the script goes on";
        EXPECT_EQ(CountPictures(), c.picturesMade);
        if (c.asserts >= 0) {
            EXPECT_EQ(asserts.count(), c.asserts);
        }
        EXPECT_GE(LogCount(c.log), 1u);
        // Loading can fail after some of the resources are already in, for instance at the cells
        // or the palette; those loaded earlier must have been released again.
        if (c.picturesMade == 0) {
            EXPECT_FALSE(ResourceLoaded(0, 50000)) << "nothing left loaded";
            EXPECT_FALSE(ResourceLoaded(1, 50000));
            EXPECT_FALSE(ResourceLoaded(2, 50000));
        }
        CloseEngine();
        FacilitySystem_ClearActors(&system_);
    }
}

} // namespace
