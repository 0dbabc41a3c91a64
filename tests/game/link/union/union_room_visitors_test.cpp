// The union room's figures and chat log over the room's checked beacons:
// appearing and leaving one display step per frame, the own tile, owner
// changes, lone figures that gain a group, frozen figures while a field
// task runs; the log's scrollbar, its wrap, newness and the panel's taps.
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"

#include "game/link/comm_state.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_guard.h"
#include "game/system/input/input.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One map object as the ops below see it. Its address doubles as the opaque handle, so the ops
// cast the void pointer back to this type. Because canAct starts true, a figure moves on to its
// next display step in the following frame unless a test clears the flag.
struct FakeObject {
    u32 localId = 0;
    bool canAct = true;
    bool shown = false;
    bool hiddenFlag = false;
    bool wandering = false;
    u32 graphics = 0;
    s32 x = 0;
    s32 z = 0;
    // Actions are kept in the order given, so comparing the whole vector also catches a repeated
    // or an extra one.
    std::vector<u32> actions;
};

// The local id is the index into objects: beacon n has its owner's figure at n + 1 and its first
// member's at 11 + 4n, which gives 11, 19 and 27 for beacons 0, 2 and 4. Ids run to 50, hence 51
// slots with slot 0 left over.
struct FakeMap {
    FakeObject objects[51];
    // SetUp puts the figures at x 0 to 50 and z 3, so the player at 100, 100 is on none of their
    // tiles until a test moves him.
    s32 ownX = 100;
    s32 ownZ = 100;
    bool fieldTask = false;
    std::vector<u32> sounds;
    // A balance, not a total: adding an effect counts up and removing one counts down, so zero
    // means that none is left over.
    u32 effects = 0;
    u32 acquaintance = 0;
};

// The ops are lambdas without captures and cannot hold a map of their own, so they reach the
// running test's map through this pointer. It must be set before any op is called.
FakeMap *sMap;

// The entries are matched to the struct by position alone. Neighbours with the same signature,
// such as the two that set a bool on an object or the two that read a position, could be swapped
// without a compile error.
const UnionVisitorMapOps kOps = {
    [](FieldSystem *, u32 localId) -> void * { return localId <= 50 ? &sMap->objects[localId] : nullptr; },
    [](void *o) { return static_cast<FakeObject *>(o)->canAct; },
    [](void *o, u32 action) { static_cast<FakeObject *>(o)->actions.push_back(action); },
    [](void *) {},
    [](void *o, bool shown) { static_cast<FakeObject *>(o)->shown = shown; },
    [](void *o, bool set) { static_cast<FakeObject *>(o)->hiddenFlag = set; },
    [](void *o, u32 appearance) { static_cast<FakeObject *>(o)->graphics = appearance; },
    [](void *o, s32 *x, s32 *z) {
        *x = static_cast<FakeObject *>(o)->x;
        *z = static_cast<FakeObject *>(o)->z;
    },
    [](void *o, s32 *x, s32 *z) {
        *x = static_cast<FakeObject *>(o)->x;
        *z = static_cast<FakeObject *>(o)->z;
    },
    [](FieldSystem *, s32 *x, s32 *z) {
        *x = sMap->ownX;
        *z = sMap->ownZ;
        return true;
    },
    [](void *o, bool wandering) { static_cast<FakeObject *>(o)->wandering = wandering; },
    [](FieldSystem *, void *, u32) -> void * {
        // The counter's own address serves as a non-null effect handle. The removing op ignores
        // the handle and just counts down.
        sMap->effects++;
        return &sMap->effects;
    },
    [](void *) { sMap->effects--; },
    [](u32 sound) { sMap->sounds.push_back(sound); },
    [](FieldSystem *) { return sMap->fieldTask; },
    [](FieldSystem *, u32 trainerId) { return trainerId == 0x77 ? sMap->acquaintance : 0u; },
};

// Only an address to pass around: the ops above ignore their field system argument, and there is
// nothing behind this one to read.
int sFieldSystem;
FieldSystem *const kField = reinterpret_cast<FieldSystem *>(&sFieldSystem);

// A beacon's checked view as the room keeps it.
UnionBeacon Beacon(u32 owner, u8 code = 0, u8 member0 = 0)
{
    // Zeroed first, so the member slots not set below stay empty and a beacon has one member at
    // most.
    UnionBeacon b {};
    b.present = 1;
    b.ownerId = owner;
    b.trainer.id = owner;
    b.trainer.appearance = 5;
    b.name[0] = 0x121;
    b.name[1] = 0xFFFF;
    b.greeting = Sentence { 1, 2, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
    b.activity.code = code;
    b.activity.members[0] = member0;
    // 0x77 is the one trainer id for which the fake acquaintance op returns the map's value, so
    // only a beacon with a member can earn a mark here.
    b.activity.memberIds[0] = member0 != 0 ? 0x77 : 0;
    return b;
}

// Tests write beacons straight into the room and then step the visitors, so they decide frame by
// frame what the figures react to, with no link traffic involved.
class UnionRoomVisitorsTest : public testing::Test {
public:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        SaveGuard_Reset();
        // A new map for each SetUp, since one test below runs it several times and the recorded
        // actions and sounds must start empty.
        map_ = std::make_unique<FakeMap>();
        sMap = map_.get();
        for (u32 i = 0; i <= 50; i++) {
            map_->objects[i].localId = i;
            map_->objects[i].x = static_cast<s32>(i);
            map_->objects[i].z = 3;
        }
        UnionRoomVisitors_SetMapOps(&kOps);
        UnionRoom_SetFieldHooks(nullptr);
        seam_ = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_IDLE);
        CommState_Destroy();
        room_ = UnionRoom_New(kField, nullptr);
        ASSERT_NE(room_, nullptr);
        visitors_ = UnionRoomVisitors_New(room_);
        ASSERT_NE(visitors_, nullptr);
        ASSERT_NE(visitors_->log, nullptr);
    }

    void TearDown() override
    {
        // The visitors were made from the room and go before it. The ops and sMap stay until both
        // are freed, so a map call made on the way out would still find its objects.
        UnionRoomVisitors_Free(visitors_);
        visitors_ = nullptr;
        UnionRoom_Free(room_);
        room_ = nullptr;
        UnionRoomVisitors_SetMapOps(nullptr);
        seam_.reset();
        CommState_Destroy();
        sMap = nullptr;
    }

    void Step(u32 frames = 1)
    {
        for (u32 i = 0; i < frames; i++) {
            UnionRoomVisitors_Step(visitors_);
        }
    }

    // Entries count from zero and objects from one: entry n belongs to local id n + 1, for owners
    // and members alike.
    const VisitorEntry &Entry(u32 n) const { return visitors_->entries[n]; }
    FakeObject &Object(u32 localId) { return map_->objects[localId]; }

    std::unique_ptr<FakeMap> map_;
    std::unique_ptr<test::LinkSeam> seam_;
    UnionRoom *room_ = nullptr;
    UnionRoomVisitors *visitors_ = nullptr;
};

// A figure needs two frames: the first gives it graphics, sound and the appear action, the second
// finds it able to act and lets it wander.
TEST_F(UnionRoomVisitorsTest, ALoneVisitorAppearsOnItsTileAndWanders)
{
    room_->beacons[2] = Beacon(40);
    Step();
    EXPECT_EQ(Entry(2).display, VISITOR_APPEARING);
    EXPECT_EQ(Object(3).actions, std::vector<u32> { UNION_VISITOR_APPEAR_ACTION });
    EXPECT_EQ(Object(3).graphics, 5u);
    EXPECT_TRUE(Object(3).shown);
    EXPECT_EQ(map_->sounds, std::vector<u32> { UNION_VISITOR_APPEAR_SOUND });
    Step();
    EXPECT_EQ(Entry(2).display, VISITOR_SHOWN);
    EXPECT_TRUE(Object(3).wandering);
    EXPECT_EQ(Entry(2).lone, 1);
    // Nearby owner figures, then the first member figures of beacons 0 and 2: a beacon without
    // members must leave all of these alone.
    for (u32 id : { 1u, 2u, 4u, 11u, 19u }) {
        EXPECT_TRUE(Object(id).actions.empty()) << id;
    }
}

// Each row runs in a fresh fixture. Where arrange already steps frames, the actions of those
// frames are part of the expected list too, because the list covers the object's whole life.
TEST_F(UnionRoomVisitorsTest, EdgeCasesOfTheFigures)
{
    struct Case {
        const char *name;
        // Before: the beacons and map; then frames; then what the figure did.
        std::function<void(UnionRoomVisitorsTest &)> arrange;
        std::function<void(UnionRoomVisitorsTest &)> act;
        u32 localId;
        std::vector<u32> actions;
        u8 display;
    };
    const Case cases[] = {
        { "never on the own tile",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[0] = Beacon(40);
                t.map_->ownX = t.Object(1).x;
                t.map_->ownZ = t.Object(1).z;
            },
            [](UnionRoomVisitorsTest &t) { t.Step(3); }, 1, {}, VISITOR_HIDDEN },
        { "comes when the player steps off",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[0] = Beacon(40);
                t.map_->ownX = t.Object(1).x;
                t.map_->ownZ = t.Object(1).z;
            },
            [](UnionRoomVisitorsTest &t) {
                t.Step(2);
                // Changing x from 1 to 99 is enough to free the tile. The figure was held back
                // rather than dropped, so the very next frame brings it in.
                t.map_->ownX = 99;
                t.Step(1);
            },
            1, { UNION_VISITOR_APPEAR_ACTION }, VISITOR_APPEARING },
        { "an owner change leaves, then appears",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[1] = Beacon(40);
                t.Step(2);
            },
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[1] = Beacon(41);
                // The second appear action falls on the fourth of these frames, so the state is
                // still appearing. A fifth frame would reach shown, as it does in the row where a
                // lone figure gains members.
                t.Step(4);
            },
            2, { UNION_VISITOR_APPEAR_ACTION, UNION_VISITOR_LEAVE_ACTION, UNION_VISITOR_APPEAR_ACTION },
            VISITOR_APPEARING },
        { "a gone beacon leaves and stays away",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[1] = Beacon(40);
                t.Step(2);
            },
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[1] = {};
                // A replaced figure is back by the fourth frame, so six are enough to expose an
                // unwanted return as a third action.
                t.Step(6);
            },
            2, { UNION_VISITOR_APPEAR_ACTION, UNION_VISITOR_LEAVE_ACTION }, VISITOR_HIDDEN },
        { "a lone figure gaining members returns as owner",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[4] = Beacon(40);
                t.Step(2);
            },
            [](UnionRoomVisitorsTest &t) {
                // The owner id stays 40, so it is the new activity with its member, not an owner
                // change, that sends the figure away and back.
                t.room_->beacons[4] = Beacon(40, 1, 0x80 | 7);
                t.Step(5);
            },
            5, { UNION_VISITOR_APPEAR_ACTION, UNION_VISITOR_LEAVE_ACTION, UNION_VISITOR_APPEAR_ACTION }, VISITOR_SHOWN },
        { "its member appears around it",
            [](UnionRoomVisitorsTest &t) { t.room_->beacons[4] = Beacon(40, 1, 0x80 | 7); },
            [](UnionRoomVisitorsTest &t) { t.Step(2); }, 27, { UNION_VISITOR_APPEAR_ACTION }, VISITOR_SHOWN },
        { "a field task freezes the figures",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[0] = Beacon(40);
                // The beacon is present and the tile is free, so the field task alone accounts for
                // the empty action list.
                t.map_->fieldTask = true;
            },
            [](UnionRoomVisitorsTest &t) { t.Step(5); }, 1, {}, VISITOR_HIDDEN },
        { "a figure that cannot act waits",
            [](UnionRoomVisitorsTest &t) {
                t.room_->beacons[0] = Beacon(40);
                t.Object(1).canAct = false;
            },
            [](UnionRoomVisitorsTest &t) { t.Step(5); }, 1, {}, VISITOR_HIDDEN },
    };
    for (const Case &c : cases) {
        // The framework has already called SetUp once, so every row starts by tearing down. The
        // last row's fixture is left for the framework's own TearDown.
        TearDown();
        SetUp();
        c.arrange(*this);
        c.act(*this);
        EXPECT_EQ(Object(c.localId).actions, c.actions) << c.name;
        EXPECT_EQ(Entry(c.localId - 1).display, c.display) << c.name;
    }
}

TEST_F(UnionRoomVisitorsTest, TheMarkShowsForAMetMemberAndRemoveAllSendsEveryFigureAway)
{
    map_->acquaintance = 3; // known through met trainer 1
    room_->beacons[0] = Beacon(40, 2, 4);
    Step();
    EXPECT_EQ(map_->effects, 1u) << "the member's mark";
    Step();
    // The beacon stays in the room, so the leave action seen on object 11, the member of beacon 0,
    // comes from this call and not from a beacon that went.
    UnionRoomVisitors_RemoveAll(visitors_);
    Step(3);
    EXPECT_EQ(Object(11).actions.back(), UNION_VISITOR_LEAVE_ACTION);
    EXPECT_EQ(map_->effects, 0u) << "leaving removes the effects";
}

TEST_F(UnionRoomVisitorsTest, RestoreHidesEveryFigureOutsideALinkedTalk)
{
    room_->beacons[0] = Beacon(40);
    Step();
    UnionRoomVisitors_Restore(nullptr, visitors_);
    // The loop covers all fifty objects although only object 1 ever appeared. The hidden flag
    // starts false in each, so it has to be set even on figures that were never in use.
    for (u32 id = 1; id <= 50; id++) {
        EXPECT_FALSE(Object(id).shown) << id;
        EXPECT_TRUE(Object(id).hiddenFlag) << id;
    }
}

// Puts the chat panel on top of the same room and visitors. The panel and the figures are stepped
// separately: Step moves the figures, UnionPanel_Step the log and the view.
class UnionPanelTest : public UnionRoomVisitorsTest {
public:
    void SetUp() override
    {
        UnionRoomVisitorsTest::SetUp();
        own_.id = 0x5151;
        own_.name[0] = 0x131;
        own_.name[1] = 0xFFFF;
        panel_ = UnionPanel_New(kField, visitors_, room_, &own_);
        ASSERT_NE(panel_, nullptr);
        // The panel takes two steps to get to its running state, and the tests rely on starting
        // from there.
        UnionPanel_Step(panel_, false);
        UnionPanel_Step(panel_, false);
        ASSERT_EQ(panel_->step, UNION_PANEL_RUNNING);
        // Takes any greeting change still pending, so an own entry in the log can only come from a
        // test's own StoreGreeting.
        UnionRoom_TakeChangedGreeting(room_);
    }

    void TearDown() override
    {
        if (panel_ != nullptr) {
            // The panel was given the visitors and the room, so it has to go before the base class
            // frees them. The null check covers a SetUp that stopped before the panel existed.
            EXPECT_EQ(UnionPanel_Delete(panel_), 1u);
            panel_ = nullptr;
        }
        UnionRoomVisitorsTest::TearDown();
    }

    void Say(u32 id, u16 templateId)
    {
        const Sentence s { 1, templateId, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
        const u16 name[] = { 0x140, 0xFFFF };
        UnionPanel_Append(panel_, name, 0, id, &s);
        // Stepping as if a field task ran keeps the room's greetings out of the log, so a call
        // adds just its own entry while scrollbar and view still catch up.
        UnionPanel_Step(panel_, true);
    }

    TrainerInfo own_ {};
    UnionPanel *panel_ = nullptr;
};

TEST_F(UnionPanelTest, TheScrollbarComesWithTheFourthEntryAndTheThirtyFirstOverwritesTheOldest)
{
    for (u16 n = 0; n < 3; n++) {
        Say(n + 1, n);
    }
    EXPECT_EQ(panel_->scrollbarShown, 0);
    EXPECT_EQ(UnionPanel_Scroll(panel_, 1), 0u) << "three rows do not scroll";
    Say(4, 3);
    EXPECT_EQ(panel_->scrollbarShown, 1);
    // The view shows three rows, so its lowest position is the count less three: 4 - 3 = 1 here,
    // and 30 - 3 = 27 once the log is full.
    EXPECT_EQ(panel_->scroll, 1u) << "scrolled to the newest three";
    for (u16 n = 4; n < 31; n++) {
        Say(n + 1, n % 20);
    }
    EXPECT_EQ(panel_->log->count, UNION_LOG_ENTRIES);
    // The log is a ring of 30: the 31st entry took slot 0 and moved the head to 1.
    // UnionRoomLog_Get counts from the head, so index 0 is now speaker 2 and index 29 speaker 31.
    EXPECT_EQ(panel_->log->head, 1u);
    EXPECT_EQ(UnionRoomLog_Get(panel_->log, 0)->trainerId, 2u) << "the first one went";
    EXPECT_EQ(UnionRoomLog_Get(panel_->log, 29)->trainerId, 31u);
    EXPECT_EQ(panel_->scroll, 27u) << "the view followed the newest";
    // Scrolled up, the view stays where it is.
    EXPECT_EQ(UnionPanel_Scroll(panel_, -1), 1u);
    Say(32, 1);
    // The position stays at 26, but the entries move beneath it: with the oldest overwritten
    // again, index 26 goes from speaker 28 to speaker 29.
    EXPECT_EQ(panel_->scroll, 26u);
}

TEST_F(UnionPanelTest, AGreetingIsLoggedOnceTheOwnOneEveryTimeItChanges)
{
    room_->beacons[3] = Beacon(40);
    UnionPanel_Step(panel_, false);
    UnionPanel_Step(panel_, false);
    EXPECT_EQ(panel_->log->count, 1u) << "the same sentence of the same speaker once";
    room_->beacons[3].greeting.templateId = 9;
    UnionPanel_Step(panel_, false);
    EXPECT_EQ(panel_->log->count, 2u) << "a changed greeting is new";
    room_->beacons[4] = Beacon(41);
    room_->beacons[4].greeting.kind = SENTENCE_KIND_NONE;
    UnionPanel_Step(panel_, true);
    EXPECT_EQ(panel_->log->count, 2u) << "nothing is logged while a field task runs, no unset greeting";
    const Sentence own { 2, 0, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
    // The same sentence is stored twice on purpose: the own greeting counts by the act of storing,
    // not by its content. These steps run without a field task while beacon 4 still has its unset
    // greeting, so the total of 2 + 2 also shows that such a greeting is skipped.
    for (u32 n = 0; n < 2; n++) {
        UnionRoom_StoreGreeting(room_, &own);
        UnionPanel_Step(panel_, false);
    }
    ASSERT_EQ(panel_->log->count, 4u) << "the own greeting each time";
    EXPECT_EQ(UnionRoomLog_Get(panel_->log, 3)->trainerId, own_.id);
    EXPECT_EQ(UnionRoomLog_Get(panel_->log, 3)->relation, UNION_LOG_NO_RELATION);
    EXPECT_EQ(UnionRoomLog_Get(panel_->log, 3)->name[0], 0x131);
}

TEST_F(UnionPanelTest, TapsAskForTheSpeakersBalloonAndOnEmptyRowsOrUnseenSpeakersDoNothing)
{
    room_->beacons[2] = Beacon(40);
    Step(2);
    ASSERT_EQ(Entry(2).display, VISITOR_SHOWN);
    // Logs the greeting of beacon 2 as entry 0. With at most three entries the scroll stays 0, so
    // row numbers equal entry numbers throughout this test.
    UnionPanel_Step(panel_, false);
    Say(77, 4); // a speaker not in the room
    EXPECT_EQ(UnionPanel_Tap(panel_, 2, own_.id), 0u) << "below the last entry";
    EXPECT_EQ(UnionPanel_Tap(panel_, 1, own_.id), 0u) << "not shown in the room";
    EXPECT_EQ(UnionPanel_Tap(panel_, 0, own_.id), 1u);
    EXPECT_EQ(Entry(2).balloonRequest, 1);
    // A tap only leaves a request on the entry. The next step of the visitors turns it into a
    // balloon, which then lasts a fixed number of frames.
    Step();
    EXPECT_EQ(Entry(2).balloonShown, 1);
    Step(UNION_VISITOR_BALLOON_FRAMES);
    EXPECT_EQ(Entry(2).balloonShown, 0) << "the balloon times out";
    const Sentence own { 2, 0, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } };
    UnionRoom_StoreGreeting(room_, &own);
    UnionPanel_Step(panel_, false);
    // Row 2 was empty before and now holds the own greeting. Its speaker id equals the id passed
    // in, so the request goes to the own figure instead of a beacon's.
    EXPECT_EQ(UnionPanel_Tap(panel_, 2, own_.id), 1u);
    EXPECT_EQ(Entry(UNION_VISITOR_OWN).balloonRequest, 1) << "the own figure";
}

// The pen and the shoulder keys over five entries (the view on the newest
// three, scroll 2): each case's frames, then the view, the held element
// and row 1's sink.
TEST_F(UnionPanelTest, ThePenAndTheShoulderKeysScrollTheViewAndAHeldRowSinks)
{
    struct Pen {
        u16 x, y, touch;
        std::vector<SimButton> keys;
    };
    struct Case {
        const char *name;
        std::vector<Pen> frames;
        u16 scroll;
        s32 held;
        s32 press;
    };
    const Pen up { 240, 10, 1, {} };
    const Pen lift { 0, 0, 0, {} };
    // Thirteen frames cover the first step and at least one repeat, so the view goes 2, 1, 0 and
    // then stays at the top.
    std::vector<Pen> upHeld(13, up);
    // Seven frames are more than the sink needs to reach its depth of 5. The three lifted frames
    // added below bring it back from 5 to 2, one per frame.
    std::vector<Pen> rowHeld(7, Pen { 100, 90, 1, {} });
    std::vector<Pen> rowLetGo = rowHeld;
    rowLetGo.insert(rowLetGo.end(), 3, lift);
    const Case cases[] = {
        { "a tap on up: one row back", { up, lift }, 1, UNION_PANEL_HELD_NONE, 0 },
        { "up held: again after 8 frames, then every 4", upHeld, 0, UNION_PANEL_HELD_NONE, 0 },
        { "down at the newest: nothing", { { 240, 170, 1, {} }, lift }, 2, UNION_PANEL_HELD_NONE, 0 },
        { "the thumb dragged to the top", { { 240, 50, 1, {} } }, 0, UNION_PANEL_HELD_SCROLLBAR, 0 },
        { "the thumb dragged on to the middle", { { 240, 50, 1, {} }, { 240, 90, 1, {} } }, 1,
            UNION_PANEL_HELD_SCROLLBAR, 0 },
        { "below the track: still held, the view stays", { { 240, 50, 1, {} }, { 240, 150, 1, {} } }, 0,
            UNION_PANEL_HELD_SCROLLBAR, 0 },
        { "L: one row back", { { 0, 0, 0, { SIM_BUTTON_L } }, lift }, 1, UNION_PANEL_HELD_NONE, 0 },
        { "R at the newest: nothing", { { 0, 0, 0, { SIM_BUTTON_R } }, lift }, 2, UNION_PANEL_HELD_NONE, 0 },
        { "a row held sinks to 5", rowHeld, 2, 1, 5 },
        { "and rises once let go", rowLetGo, 2, UNION_PANEL_HELD_NONE, 2 },
    };
    for (u16 n = 0; n < 5; n++) {
        Say(n + 1, n);
    }
    // Makes Input_Update pick up the touch values set below. The setting is global, so it is
    // switched off again at the end.
    Input_SetTouchAutoSampling(1);
    for (const Case &c : cases) {
        // The rows share one panel, so view, held element, drag flag and sinks are put back by
        // hand. The idle frame that follows lets go of the last row's pen and keys, so the next
        // touch counts as a new press.
        panel_->scroll = 2;
        panel_->held = UNION_PANEL_HELD_NONE;
        panel_->notDragging = 1;
        for (UnionPanelRow &row : panel_->rows) {
            row.press = 0;
        }
        test::ReleaseAllInput();
        Input_Update();
        UnionPanel_Step(panel_, false);
        for (const Pen &pen : c.frames) {
            test::HoldButtons(pen.keys);
            test::SetTouch(pen.x, pen.y, pen.touch);
            // The order matters: the registers are set first, then sampled, and only then does the
            // panel read the input.
            Input_Update();
            UnionPanel_Step(panel_, false);
        }
        EXPECT_EQ(panel_->scroll, c.scroll) << c.name;
        EXPECT_EQ(panel_->held, c.held) << c.name;
        EXPECT_EQ(panel_->rows[1].press, c.press) << c.name;
    }
    // While a field task runs the pen does nothing.
    panel_->scroll = 2;
    test::SetTouch(240, 10, 1);
    Input_Update();
    // The same pen position moved the view from 2 to 1 in the first row; here only the field task
    // argument differs.
    UnionPanel_Step(panel_, true);
    EXPECT_EQ(panel_->scroll, 2u);
    test::ReleaseAllInput();
    Input_Update();
    Input_SetTouchAutoSampling(0);
}

} // namespace
