// The club matching application run frame by frame over a scripted link:
// the first-entry roads, the connection and the first registration,
// leaving the club, the start after an activity, the error routes, and
// what the status records, the pulse and the save see.
#include "game/online_club/club_match_app.h"
#include "game/online_club/club_match_calls.h"
#include "game/online_club/club_match_room.h"
#include "game/online_club/club_room_view.h"
#include "game/online_club/club_status.h"
#include "game/online_club/club_match_work.h"
#include "game/online_club/club_icons.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/records/trainer_info.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/link/friend_roster.h"
#include "game/online/online_club_apps.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "support/game_data_builder.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "support/club_room_data.h"
#include "support/game_frame.h"
#include "support/grid_world_archives.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_sprite_cells.h"
#include "support/title_data_tree.h"
#include "support/club_matching_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// What the scripted layers answer and what they were asked.
struct Script {
    // Read by the first entry of the call table. With true the application takes the road back
    // from an activity and keeps the link it finds, so tests that set this also set linkUp and
    // fill the table themselves; with false it asks its questions and opens a link.
    bool online = false;        // online service mode (after an activity)
    bool profile = false;
    // Matters only with profile set. A profile with ownDevice false leads to state 3 and the two
    // identity questions, 4 and 5, and agreeing to both clears the roster.
    bool ownDevice = true;
    u32 startingAfter = 3;      // frames of the link before its matchmaking starts
    // Decides whether an idle player may open the terminal's menu. A player who is already
    // recruiting is asked about cancelling even while this is false.
    bool waiting = true;
    bool error = false;
    s32 errorCode = 0;
    s32 errorClass = 0;
    // The link's progress as the application polls it. The tests use three values: 2 while no
    // partner is linked, 1 once one is, and 4 when the partner is gone. It keeps its value until a
    // test changes it.
    u32 step = 2;
    u32 linkFrames = 0;         // frames the link exists after its close
    bool rosterSave = false;
    u32 friendState = 0;
    // What the scripted room answers on each update: 0 for nothing, 1 for walking out, 2 for
    // talking to the faced friend, 3 for using a terminal. It holds until changed, so a test that
    // wants one event must put it back to 0, or the room reports the event again on the next
    // frame.
    u32 roomResult = 0;
    // Friend index of the linked partner, -1 for nobody. It is an index from 0, while faced and
    // selected hold ids that start at 1, so friend 0 is partner 0 but faced 1.
    s32 partner = -1;
    // The status records end to end: record 0 is the player's own and record n + 1 belongs to
    // friend n. The application works on this very memory, so a test can read what it wrote and
    // plant a friend's record by writing bytes here.
    u8 table[CLUB_STATUS_TABLE_SIZE] {};
    bool linkUp = false;
    // Counts how often the application asked whether matchmaking starts while the link was up, not
    // frames as such. With startingAfter 3 the first three questions get 0 and the fourth gets 1.
    // Opening a link sets it back to 0.
    u32 linkAge = 0;
    // Ticks left until a closing link goes; 0 means no close is running.
    u32 closeWait = 0;
    s32 connecting = -1;        // the friend the glue reports connecting
    u32 peerSync = 0;           // the highest point the partner started
    // While true, peerSync is ignored and the partner is taken to stand wherever the player
    // stands. Clear it to hold the partner back at a chosen point.
    bool peerSyncsAll = true;   // the partner starts every point the player does
    // The point the application started last, not the highest one. A question about any other
    // point is answered 0, so the application must ask about the point it has just started.
    u32 ownSync = 0;
    s32 peerShared = -1;        // the partner's shared status; -1 its own counterpart
    s32 ownShared = -1;
    bool ownerZeroConnected = false;
    u32 faced = 0;              // the friend id the player faces
    bool hasCharacter = true;
    u32 selected = 0;           // the friend selected on the lower screen
    s32 speaking = 0;           // the voice chat's speaking indicator
    std::vector<std::string> calls;
    // A copy of the bytes published last, so a later change of the table does not alter what a
    // test compares against it.
    std::vector<u8> published;
    u32 publishes = 0;
};
Script gScript;
// The scripted room: a record nobody draws.
ClubMatchRoom gRoom;

// Calls are logged by name in order. The fixture has a member of the same name that notes states
// and hides this function inside the class; the call table stands outside the class and therefore
// reaches this one.
void Note(const char *call)
{
    gScript.calls.emplace_back(call);
}

// A closed link goes after its frames; the driver with it.
u32 TickLink()
{
    // The test for zero comes first because the counter is unsigned and would wrap if it were
    // decremented at rest. With linkFrames 5 a close sets the counter to 6: five ticks still
    // answer 1, and the sixth drops the link and answers 0.
    if (gScript.closeWait > 0 && --gScript.closeWait == 0) {
        gScript.linkUp = false;
    }
    return gScript.linkUp ? 1 : 0;
}

// The entries are matched to the members of ClubMatchCalls by position alone. Two neighbours with
// the same signature can be swapped without an error from the compiler, so a new call must go in
// at the place of its member. The lambdas become plain function pointers and cannot capture, which
// is why what they answer and record lives in the global gScript.
const ClubMatchCalls kScripted = {
    []() -> s32 { return gScript.online ? 1 : 0; },
    [](SaveData *, u32 size) -> void * {
        // A wrong argument is logged under a name with a question mark. The tests look for the
        // exact name, so a bad size makes them fail without an assertion inside the call.
        Note(size == CLUB_STATUS_TABLE_SIZE ? "startClubLink" : "startClubLink?");
        gScript.linkUp = true;
        gScript.linkAge = 0;
        // Opening a link empties the records. A test that goes through the first entry must
        // therefore write its codes after this call, which is why they are set once state 18 or 19
        // is reached.
        std::memset(gScript.table, 0, sizeof gScript.table);
        return gScript.table;
    },
    []() -> void * { return gScript.table; },
    [] {
        Note("closeOnlineLink");
        // The extra one lets a link with linkFrames 0 live until its next tick instead of leaving
        // the counter at 0, which would mean that no close is running and would keep the link up
        // for good.
        gScript.closeWait = gScript.linkFrames + 1;
    },
    TickLink,
    []() -> u32 { return gScript.step; },
    []() -> u32 { return gScript.waiting ? 1 : 0; },
    []() -> u32 { return gScript.linkUp && ++gScript.linkAge > gScript.startingAfter ? 1 : 0; },
    []() -> u32 { return gScript.error ? 1 : 0; },
    [](s32 *code, s32 *type) {
        *code = gScript.errorCode;
        *type = 0;
    },
    [](u32 on, u32 autoCheck) { Note(on == 1 && autoCheck == 1 ? "errorCheckOn" : "errorCheckOff"); },
    [](u32 point) {
        Note(("sync" + std::to_string(point)).c_str());
        gScript.ownSync = point;
    },
    [] { Note("deleteInfo"); },
    [] { Note("restartAfterActivity"); },
    [] { Note("restartMatching"); },
    [] { Note("serviceClub"); },
    TickLink,
    [](u32 netId) -> u32 { return netId == 0 && gScript.ownerZeroConnected ? 1 : 0; },
    [](const void *record, u32 size) {
        gScript.publishes++;
        gScript.published.assign(static_cast<const u8 *>(record), static_cast<const u8 *>(record) + size);
    },
    [](void *records, u32 size) {
        // The friends' records must begin right after the player's own, with the size of one
        // record and not of the whole block. Other arguments are logged with a question mark and
        // fail the test that looks for the plain name.
        Note(records == gScript.table + CLUB_STATUS_RECORD_SIZE && size == CLUB_STATUS_RECORD_SIZE ? "friendBuffer"
                                                                                                   : "friendBuffer?");
    },
    []() -> s32 { return gScript.partner; },
    []() -> u32 { return gScript.rosterSave ? 1 : 0; },
    [] {
        Note("clearRosterSave");
        // The request is used up here. If it stayed set, the application would find a save wanted
        // again the next time it asked.
        gScript.rosterSave = false;
    },
    [](u32 (*)(u32)) { Note("friendFilter"); },
    [](u32) {},
    [](u32) -> u32 { return gScript.friendState; },
    [](s32, s32) -> s32 { return gScript.errorClass; },
    [](FriendRoster *) -> u32 { return gScript.profile ? 1 : 0; },
    [](FriendRoster *) -> u32 { return gScript.ownDevice ? 1 : 0; },
    [](BgConfig *, u32, u32, u32) -> ClubMatchRoom * {
        Note("createRoom");
        // A new room starts from zeros, so what a test reads from gRoom, such as its lock, was set
        // since the room was last created.
        gRoom = {};
        return &gRoom;
    },
    [](ClubMatchRoom *) { Note("deleteRoom"); },
    [](ClubMatchRoom *, u32) -> ClubMatchCharacter * {
        Note("addPlayer");
        return nullptr;
    },
    [](ClubMatchRoom *) -> u32 { return gScript.roomResult; },
    [](ClubMatchRoom *) {},
    [](const ClubPanelsSource *, u32) -> ClubPanels * { return reinterpret_cast<ClubPanels *>(gScript.table + 1); },
    [](ClubPanels *) { Note("deletePanels"); },
    [](ClubPanels *) {},
    [](ClubPresence *, ClubMatchRoom *, ClubPanels *, u32) {},
    []() -> s32 { return gScript.connecting; },
    [](s32 friendIndex, u32 code, u8) -> u32 {
        // The friend and the code become part of the name: "startMatch-1:9" is a recruitment with
        // code 9 addressed to no particular friend, "startMatch0:2" joins friend 0 with code 2.
        // Tests that expect no match at all compare the beginning of the name instead.
        Note(("startMatch" + std::to_string(friendIndex) + ":" + std::to_string(code)).c_str());
        return 1;
    },
    [](u32 code) { Note(("serviceKind" + std::to_string(code)).c_str()); },
    [](u32 point) -> u32 {
        // Both sides must have arrived. With the player at 18 and the partner held at 15 the
        // answer is 0; it turns to 1 when peerSync becomes 18. A partner who is further on than
        // the point counts as arrived.
        const u32 peer = gScript.peerSyncsAll ? gScript.ownSync : gScript.peerSync;
        return gScript.ownSync == point && peer >= point ? 1 : 0;
    },
    [] { Note("clearShared"); },
    [](u32, u16 value) -> u32 {
        // Kept so that a test can see which status the player offered to the partner, which
        // differs from the one he holds after the handshake.
        gScript.ownShared = value;
        return 1;
    },
    [](u32 netId) -> s32 { return netId == 1 ? gScript.peerShared : -1; },
    []() -> u32 { return 0; },
    [](SaveData *) { Note("initInfo"); },
    [] { Note("sendOwnInfo"); },
    []() -> u32 { return gScript.linkUp ? 1 : 0; },
    [](u32 on) { Note(on != 0 ? "transferOn" : "transferOff"); },
    [](SaveData *) { Note("updateRoster"); },
    [](ClubMatchRoom *) -> u32 { return gScript.faced; },
    [](ClubMatchRoom *, u32 id) -> u32 { return gScript.faced != 0 && id == gScript.faced && gScript.hasCharacter ? 1 : 0; },
    [](ClubMatchRoom *, u32) { Note("holdFriend"); },
    [](ClubMatchRoom *, u32) { Note("releaseFriend"); },
    [] { Note("sendCancel"); },
    [](ClubPanels *, u32) -> u32 { return gScript.selected; },
    [](ClubPanels *) {},
    [](ClubPanels *, u32) { Note("deselect"); },
    [](ClubMatchRoom *, u32 id) { Note(id != 0 ? "cursorShown" : "cursorHidden"); },
    [](ClubMatchRoom *) { Note("flashTerminal"); },
    [](ClubMatchRoom *) {},
    [](ClubMatchRoom *) {},
    []() -> s32 { return gScript.speaking; },
};

// Looks for the whole name in the calls since the log was last emptied. It tells neither how often
// nor in which order they came; a test that needs the number counts the log itself.
bool Called(const char *call)
{
    return std::find(gScript.calls.begin(), gScript.calls.end(), call) != gScript.calls.end();
}

// Runs one application at a time over the script. The tests advance it by frames, and states_
// collects the states it is found in, so they can check both where it stands and which road it
// took.
class ClubMatchAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        // Input left held by an earlier test must be gone before the first frame, or it would
        // answer a question nobody asked.
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        test::WriteOnlineConnectArchive(true);
        // The sprites' default animations and the text sprites' shapes.
        test::WriteDataFile("data/clact_default.NANR", test::GridAnimBankFile());
        test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
        // Every item in the first pocket: the bag answers for the treat case.
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            // The data member is an index into the item archive, so the archive needs one record
            // more than the highest index in use. If the highest were 9, members would be 10.
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(15, std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::OnlineConnectBanks());
        fonts_.emplace();
        // Done on each SetUp because the script is global and would otherwise carry answers and
        // logged calls from one test into the next.
        gScript = {};
        ClubMatchApp_SetCallsForTests(&kScripted);
        // 77 is a mark rather than a friend: a test that finds it unchanged knows that no partner
        // was written.
        args_ = ClubVisitArgs { save_, CLUB_KIND_VISIT, 77 };
    }
    // Ended by its host: a frame for what the last one removed (a wait
    // icon goes back to its heap at the V-blank), then the exit.
    void EndApp()
    {
        // This frame may itself end the application, and Frames then frees it and clears the
        // pointer. The check below therefore has to come after it. With no application running
        // nothing happens, so a test may call EndApp and leave TearDown to call it again.
        Frames(1);
        if (app_ != nullptr) {
            Process_End(app_);
            Process_Free(app_);
            app_ = nullptr;
        }
    }
    // Also called from inside tests, always followed by SetUp, to give a case a new save and
    // script. The application ends first, while its calls and fonts are still there. The group
    // heap is destroyed here because some results leave it standing when the application is gone.
    void TearDown() override
    {
        EndApp();
        test::ReleaseAllInput();
        ClubMatchApp_SetCallsForTests(nullptr);
        Heap_Destroy(CLUB_GROUP_HEAP);
        fonts_.reset();
    }
    void Start()
    {
        // The application gets the address of args_ and writes its result there, so the arguments
        // must stay in place until it has ended.
        app_ = Process_Create(&ClubMatchApp_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(app_, nullptr);
    }
    // Frames until the application ends or stop says so; false after 1200.
    template <typename Stop>
    bool RunUntil(Stop stop)
    {
        // The condition is looked at after each frame, so even one that already holds costs a
        // frame. True is also returned when the application ended before the condition was met;
        // callers that care must look at app_ afterwards, as RunToState and RunToEnd do.
        for (int i = 0; i < 1200; i++) {
            if (Frame() != 0) {
                Process_Free(app_);
                app_ = nullptr;
                return true;
            }
            if (stop()) {
                return true;
            }
        }
        return false;
    }
    // One frame, noting each state the application passes.
    int Frame()
    {
        // Noted before the frame too, so a state that a test reached by other means is not missed.
        // States are seen at the edges of frames only: one that is entered and left within a
        // single frame does not show up in states_.
        Note();
        const int ended = test::RunGameFrame(app_);
        // An application that has ended is in no state, so nothing is added after its last frame.
        if (ended == 0) {
            Note();
        }
        return ended;
    }
    void Note()
    {
        const s32 state = ClubMatchApp_GetState();
        // A state that lasts many frames is stored once, but coming back to it later stores it
        // again. The list is therefore the route taken, for example 19, 57, 58, 19 for a player
        // who decides to stay.
        if (states_.empty() || states_.back() != state) {
            states_.push_back(state);
        }
    }
    void Frames(int count)
    {
        // Stops early when the application ends, so asking for more frames than it has left does
        // no harm. The caller then finds app_ null.
        for (int i = 0; i < count && app_ != nullptr; i++) {
            if (Frame() != 0) {
                Process_Free(app_);
                app_ = nullptr;
            }
        }
    }
    bool RunToState(s32 state)
    {
        // The second half rejects the case where the application ended on the way, which RunUntil
        // alone would report as success.
        return RunUntil([state] { return ClubMatchApp_GetState() == state; }) && app_ != nullptr;
    }
    bool RunToEnd()
    {
        // The condition is never met, so just two outcomes remain: the application ended, or the
        // 1200 frames ran out and app_ is still set.
        return RunUntil([] { return false; }) && app_ == nullptr;
    }
    // One frame with the button down and one with it up. Without the second frame two presses in a
    // row would look like a single long one, and a menu would move one row instead of two.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frames(1);
        test::ReleaseAllInput();
        Frames(1);
    }
    // At a question: frames for its menu to come up, then A (yes) or B.
    void Answer(s32 state, bool yes)
    {
        // Skipped when the question is already on, because running to a state costs at least one
        // frame. A failed assertion here leaves only this helper and not the test that called it.
        if (ClubMatchApp_GetState() != state) {
            ASSERT_TRUE(RunToState(state)) << testing::PrintToString(states_);
        }
        Frames(30);
        // The identity questions start on no.
        if (yes && (state == 4 || state == 5)) {
            // Up moves the cursor from no to yes before A confirms. The answer no needs no such
            // step, as B declines wherever the cursor stands.
            Press(SIM_BUTTON_UP);
        }
        Press(yes ? SIM_BUTTON_A : SIM_BUTTON_B);
    }
    // Searches everything since states_ was last cleared. SetUp does not clear it, so a test that
    // runs several cases has to do so itself, or a state of an earlier case would count for the
    // next one.
    bool Visited(s32 state) const { return std::find(states_.begin(), states_.end(), state) != states_.end(); }
    void AddFriend(u32 entry)
    {
        FriendKey *key = FriendRoster_GetFriendKey(SaveData_GetFriendRoster(save_), entry);
        ASSERT_NE(key, nullptr);
        // A byte other than zero makes the roster slot count as used. The added one matters for
        // entry 0, which would otherwise get a zero and stay empty; entry 3 gets 4, so the keys
        // also differ from one another.
        key->bytes[0] = static_cast<u8>(entry + 1);
    }

    // Declared first and so destroyed last, after the members that follow it.
    test::TempDir dir_;
    // Optional because the fonts can be set up only after SetUp has written the archives, and are
    // let go in TearDown before the next SetUp makes new ones.
    std::optional<test::LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    // Input and output at once: the application overwrites kind with its result. A test that
    // starts it a second time has to fill the arguments in anew, or the old result would be taken
    // for an entry kind.
    ClubVisitArgs args_ {};
    Process *app_ = nullptr;
    std::vector<s32> states_;
};

// Three roads lead to the link. Without a profile question 6 is asked; with the console's own
// profile state 1 leads to question 2; with a profile of another console message 3 is followed by
// questions 4 and 5. One no anywhere ends the visit before a link is opened.
TEST_F(ClubMatchAppTest, TheFirstEntryRoadsAskAndAgreeingConnects)
{
    struct Case {
        const char *name;
        bool profile;
        bool ownDevice;
        std::vector<std::pair<s32, bool>> answers; // state and answer
        bool connects;
        bool newIdentity;
    };
    const Case cases[] = {
        { "no profile, no", false, true, { { 6, false } }, false, false },
        { "no profile, yes", false, true, { { 6, true } }, true, true },
        { "own profile, no", true, true, { { 2, false } }, false, false },
        { "own profile, yes", true, true, { { 2, true } }, true, false },
        { "another console's, no at the first", true, false, { { 4, false } }, false, false },
        { "another console's, no at the second", true, false, { { 4, true }, { 5, false } }, false, false },
        { "another console's, yes twice", true, false, { { 4, true }, { 5, true } }, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gScript = {};
        gScript.profile = c.profile;
        gScript.ownDevice = c.ownDevice;
        states_.clear();
        // Set again for each case because the cases share one save, and a case that agrees to a
        // new identity on another console's profile removes what is planted here.
        AddFriend(3);
        FacilityData_SetRecord(SaveData_GetFacilityData(save_), FACILITY_FIRST_FRIEND_RECORD, 3, 42);
        args_ = ClubVisitArgs { save_, CLUB_KIND_VISIT, 77 };
        Start();
        // Message 3 waits for A, while the other two roads come to their question by themselves.
        // The ten frames let the message come up before the button is pressed.
        if (!c.profile || c.ownDevice) {
            ASSERT_TRUE(RunToState(c.profile ? 1 : 6));
        } else {
            ASSERT_TRUE(RunToState(3));
            Frames(10);
            Press(SIM_BUTTON_A);
        }
        for (const auto &[state, yes] : c.answers) {
            Answer(state, yes);
        }
        if (!c.connects) {
            ASSERT_TRUE(RunToEnd());
            EXPECT_EQ(args_.kind, CLUB_RESULT_LEAVE);
            EXPECT_FALSE(Called("startClubLink")) << "nothing started";
            EXPECT_EQ(args_.partner, 77) << "no partner written for result 8";
        } else {
            // The new identity is confirmed first (16); a known one builds the room.
            ASSERT_TRUE(RunUntil([] { return ClubMatchApp_GetState() == 16 || ClubMatchApp_GetState() == 19; }));
            EXPECT_EQ(ClubMatchApp_GetState(), c.newIdentity ? 16 : 19);
            EXPECT_TRUE(Called("startClubLink"));
            EXPECT_TRUE(Visited(14) && Visited(15));
        }
        // A new identity alone does not clear the roster. In the case without a profile that says
        // yes, ownDevice is true, so cleared is false and friend 3 and his record of 42 must
        // survive; the same yes on another console's profile removes both.
        const bool cleared = c.connects && !c.ownDevice;
        EXPECT_EQ(FriendRoster_IsFriendValid(SaveData_GetFriendRoster(save_), 3), !cleared);
        EXPECT_EQ(FacilityData_GetRecord(SaveData_GetFacilityData(save_), FACILITY_FIRST_FRIEND_RECORD, 3),
            cleared ? 0u : 42u);
        // The cases that connect are still running at this point. Their heap must go with them, or
        // the next case could not create its own.
        EndApp();
        EXPECT_FALSE(Heap_Exists(CLUB_MATCH_HEAP));
    }
}

// Heap 54 is smaller for the registration only; heap 121 is made on every
// first entry and after a two-player activity, but after a group activity
// its memory is still there and it is not made again.
TEST_F(ClubMatchAppTest, TheHeapsFollowTheEntryKind)
{
    struct Case {
        bool online;
        s32 kind;
        bool groupHeap;
        bool smallHeap;
    };
    const Case cases[] = {
        { false, CLUB_KIND_VISIT, true, false },
        { false, CLUB_KIND_REGISTER, true, true },
        { true, CLUB_RESULT_TRADE, true, false },
        { true, CLUB_RESULT_FACILITY, true, false },
        { true, CLUB_RESULT_MIXING, false, false },
        { true, CLUB_RESULT_MINIGAME_2, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << " kind " << c.kind);
        gScript = {};
        gScript.online = c.online;
        // After an activity the link is already up and the application does not open one, so the
        // script has to provide it together with the player's code.
        gScript.linkUp = c.online;
        gScript.table[CLUB_STATUS_AT_CODE] = CLUB_STATUS_JOIN_TRADE;
        // Starting without the group heap makes both outcomes visible: afterwards it exists only
        // if the application made it. Left over from the case before, it would hide a heap that
        // was wrongly not made.
        Heap_Destroy(CLUB_GROUP_HEAP);
        args_ = ClubVisitArgs { save_, c.kind, 77 };
        Start();
        Frames(2);
        ASSERT_TRUE(Heap_Exists(CLUB_MATCH_HEAP));
        EXPECT_EQ(Heap_Exists(CLUB_GROUP_HEAP), c.groupHeap);
        // The free size tells which of the two sizes was used. A heap of the registration's size
        // has less than that free as soon as something lies in it, while the larger one still has
        // at least that much free after two frames.
        EXPECT_EQ(Heap_GetFreeSize(CLUB_MATCH_HEAP) < Heap_HostSize(CLUB_MATCH_HEAP_SIZE_REGISTER), c.smallHeap);
        EndApp();
        EXPECT_FALSE(Heap_Exists(CLUB_MATCH_HEAP));
    }
}

TEST_F(ClubMatchAppTest, WithoutItsHeapTheApplicationLeavesAtOnce)
{
    // The heap's number is taken beforehand, so the application's own attempt to create it fails.
    // The application must then leave with the ordinary result, make no call to the link and
    // report state -1. The test destroys the heap itself because the application does not own it.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, CLUB_MATCH_HEAP, 0x1000), 0);
    args_.kind = CLUB_KIND_VISIT;
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(args_.kind, CLUB_RESULT_LEAVE);
    EXPECT_TRUE(gScript.calls.empty());
    EXPECT_EQ(ClubMatchApp_GetState(), -1);
    Heap_Destroy(CLUB_MATCH_HEAP);
}

TEST_F(ClubMatchAppTest, AfterConnectingAnEmptyRosterLeavesAndTheRegistrationEndsWithTen)
{
    struct Case {
        s32 kind;
        s32 result;
        bool emptyRosterMessages;
    };
    for (const Case c : { Case { CLUB_KIND_VISIT, CLUB_RESULT_LEAVE, true },
             Case { CLUB_KIND_REGISTER, CLUB_RESULT_REGISTERED, false } }) {
        SCOPED_TRACE(c.kind);
        gScript = {};
        // The link outlives its close by some frames, so the test notices an application that ends
        // without waiting for it.
        gScript.linkFrames = 5;
        states_.clear();
        args_ = ClubVisitArgs { save_, c.kind, 77 };
        Start();
        // Both kinds meet question 6, as the script has no profile. Both reach message 17 after
        // the connection; what follows A there depends on the kind: the visit with no friends
        // passes 59 and 60, the registration does not.
        Answer(6, true);
        ASSERT_TRUE(RunToState(17));
        Frames(5);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(args_.kind, c.result);
        EXPECT_TRUE(Called("closeOnlineLink"));
        EXPECT_FALSE(gScript.linkUp) << "the link is gone before the application ends";
        EXPECT_EQ(Visited(59) && Visited(60), c.emptyRosterMessages);
        EXPECT_TRUE(Visited(34));
        EXPECT_FALSE(Heap_Exists(CLUB_MATCH_HEAP));
        EXPECT_FALSE(Heap_Exists(CLUB_GROUP_HEAP)) << "results 8 and 10 free the group heap";
    }
}

TEST_F(ClubMatchAppTest, InTheRoomTheOwnStatusIsIdleAndWalkingOutLeavesWithTheLinkClosed)
{
    gScript.profile = true;
    gScript.linkFrames = 8;
    AddFriend(0);
    Start();
    Answer(2, true);
    ASSERT_TRUE(RunToState(19));
    EXPECT_TRUE(Called("friendBuffer"));
    EXPECT_TRUE(Called("friendFilter"));
    EXPECT_TRUE(Called("createRoom") && Called("addPlayer") && Called("serviceClub"));
    ASSERT_EQ(gScript.published.size(), CLUB_STATUS_RECORD_SIZE);
    EXPECT_EQ(gScript.published[CLUB_STATUS_AT_CODE], CLUB_STATUS_IDLE);
    EXPECT_EQ(gScript.published[CLUB_STATUS_AT_VOICE_WANTED], 1);
    // The player's record in the table and the published bytes must agree exactly, since friends
    // see the published copy while the application goes on working with the table.
    EXPECT_EQ(std::vector<u8>(gScript.table, gScript.table + CLUB_STATUS_RECORD_SIZE), gScript.published);
    // The room reports that the player walks out. The value goes back to 0 once state 57 has taken
    // it up.
    gScript.roomResult = 1;
    ASSERT_TRUE(RunToState(57));
    gScript.roomResult = 0;
    Answer(58, true);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(args_.kind, CLUB_RESULT_LEAVE);
    EXPECT_FALSE(gScript.linkUp);
    EXPECT_TRUE(Visited(59) && Visited(60) && Visited(34));
    EXPECT_TRUE(Called("deleteRoom") && Called("deletePanels"));
}

TEST_F(ClubMatchAppTest, NoToLeavingGoesBackToTheRoom)
{
    gScript.profile = true;
    Start();
    Answer(2, true);
    ASSERT_TRUE(RunToState(19));
    gScript.roomResult = 1;
    ASSERT_TRUE(RunToState(57));
    EXPECT_EQ(gRoom.locked, 1) << "the player stands still while asked";
    // Without this the room would report walking out again as soon as it is running, and the
    // player who said no would be asked a second time instead of staying in state 19.
    gScript.roomResult = 0;
    Answer(58, false);
    ASSERT_TRUE(RunToState(19));
    EXPECT_EQ(gRoom.locked, 0);
    EXPECT_FALSE(Called("closeOnlineLink"));
}

// Only the roster save writes the save file, and the connection goes on
// once it has finished.
TEST_F(ClubMatchAppTest, ARosterSaveDuringTheLoginIsTheOnlyWriteOfTheSave)
{
    for (const bool requested : { false, true }) {
        SCOPED_TRACE(requested);
        gScript = {};
        gScript.profile = true;
        gScript.rosterSave = requested;
        // A slow start of the matchmaking leaves room for the save, states 69 and 71, to happen
        // while the login is still going on.
        gScript.startingAfter = 40;
        states_.clear();
        // Brings the file level with the memory first, so a later difference can come only from a
        // write during the run.
        SaveData_Save(save_);
        const std::vector<u8> before = test::ReadSaveFile();
        FriendKey *key = FriendRoster_GetFriendKey(SaveData_GetFriendRoster(save_), 5);
        // The memory must differ from the file in both rounds, or a write would leave no trace.
        // The first round saves and then puts 8 in memory; the second begins by saving that 8, so
        // it needs another value, 9, for the requested save to change the file.
        key->bytes[0] = static_cast<u8>(requested ? 9 : 8);
        Start();
        Answer(2, true);
        ASSERT_TRUE(RunToState(19));
        EXPECT_EQ(Visited(69) && Visited(71), requested);
        EXPECT_EQ(Called("clearRosterSave"), requested);
        EXPECT_EQ(test::ReadSaveFile() != before, requested);
        EndApp();
    }
}

TEST_F(ClubMatchAppTest, AfterAnActivityTradesAndGroupsGoBackAndBattlesSyncFirst)
{
    struct Case {
        u8 ownCode;
        s32 kind;
        bool toRoom;
    };
    // Codes 8 and 22, a trade and a group activity, restart the matching and return to the room
    // through 65 and 18. Codes 2 and 7 are battles, which stop at 61 with point 16 started and the
    // error check on, since another battle may follow with the same partner.
    const Case cases[] = {
        { CLUB_STATUS_JOIN_TRADE, CLUB_RESULT_TRADE, true },
        { 22, CLUB_RESULT_MINIGAME_0, true },
        { 2, CLUB_RESULT_SINGLE_50, false },
        { 7, CLUB_RESULT_DOUBLE_FREE, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ownCode));
        gScript = {};
        gScript.online = true;
        gScript.linkUp = true;
        gScript.table[CLUB_STATUS_AT_CODE] = c.ownCode;
        gScript.table[CLUB_STATUS_AT_VOICE_WANTED] = 1;
        states_.clear();
        args_ = ClubVisitArgs { save_, c.kind, 77 };
        // The group heap is carried from case to case here. The trade before makes it, and the
        // minigame must leave it just as it found it, so the state before the start is what the
        // result is compared with.
        const bool groupHeapBefore = Heap_Exists(CLUB_GROUP_HEAP);
        Start();
        if (c.toRoom) {
            ASSERT_TRUE(RunToState(19));
            EXPECT_TRUE(Visited(65) && Visited(18));
            EXPECT_TRUE(Called("restartAfterActivity") && Called("deleteInfo"));
            EXPECT_EQ(gScript.table[CLUB_STATUS_AT_CODE], CLUB_STATUS_IDLE);
        } else {
            ASSERT_TRUE(RunToState(61));
            EXPECT_TRUE(Called("sync16") && Called("errorCheckOn"));
            EXPECT_FALSE(Called("restartAfterActivity"));
        }
        // Only the wanted voice was set above, so a 1 here shows that the application took it over
        // as the active one when it came back.
        EXPECT_EQ(gScript.table[CLUB_STATUS_AT_VOICE_ACTIVE], 1);
        EXPECT_FALSE(Called("startClubLink")) << "the link of the visit goes on";
        // After a minigame its memory is still in the group heap: not made again.
        if (c.kind == CLUB_RESULT_MINIGAME_0) {
            EXPECT_EQ(Heap_Exists(CLUB_GROUP_HEAP), groupHeapBefore);
        } else {
            EXPECT_TRUE(Heap_Exists(CLUB_GROUP_HEAP));
        }
        EndApp();
    }
}

TEST_F(ClubMatchAppTest, OnlineErrorsOfferAReconnectionOrLeave)
{
    struct Case {
        s32 code;
        s32 errorClass;
        s32 state;
    };
    // Code 25 leads to state 10 and code 26 to 35, though class 1 otherwise means 10, as 52201
    // shows. State 10 offers a new connection, state 35 only leaves.
    const Case cases[] = { { 25, 0, 10 }, { 26, 1, 35 }, { 52201, 1, 10 }, { 20100, 0, 35 }, { 1, -1, 35 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        gScript = {};
        gScript.profile = true;
        // Matchmaking does not start within the frames of this test, so the application is still
        // waiting in state 15 when the error strikes.
        gScript.startingAfter = 1000;
        gScript.errorCode = c.code;
        gScript.errorClass = c.errorClass;
        gScript.linkFrames = 3;
        states_.clear();
        Start();
        Answer(2, true);
        ASSERT_TRUE(RunToState(15));
        gScript.error = true;
        ASSERT_TRUE(RunToState(c.state));
        // Cleared once the error state is reached, so the same error is not reported again while
        // the message is shown or the link is closing.
        gScript.error = false;
        Frames(40);
        Press(SIM_BUTTON_A);
        if (c.state == 10) {
            // No to the reconnection leaves.
            Answer(12, false);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(args_.kind, CLUB_RESULT_LEAVE);
        EXPECT_TRUE(Called("closeOnlineLink"));
        EXPECT_FALSE(gScript.linkUp);
    }
}

TEST_F(ClubMatchAppTest, YesToTheReconnectionStartsTheLinkAgain)
{
    gScript.profile = true;
    gScript.errorCode = 25;
    gScript.linkFrames = 3;
    Start();
    Answer(2, true);
    // Here the error comes in the room, unlike in the test above. The old room and link have to go
    // before state 13 starts over, which is why the link is opened twice in the log and the room
    // deleted in between.
    ASSERT_TRUE(RunToState(19));
    gScript.error = true;
    ASSERT_TRUE(RunToState(10));
    gScript.error = false;
    Frames(40);
    Press(SIM_BUTTON_A);
    Answer(12, true);
    ASSERT_TRUE(RunToState(19));
    EXPECT_TRUE(Visited(13));
    EXPECT_EQ(std::count(gScript.calls.begin(), gScript.calls.end(), "startClubLink"), 2);
    EXPECT_TRUE(Called("deleteRoom")) << "the room is built anew";
}

// The club session's screen is this application once it is registered
// (as the program's start-up does): a visit that says no leaves with 8,
// and the registration road ends with 10, each with the link closed.
TEST_F(ClubMatchAppTest, TheSessionsMatchingScreenRunsTheApplication)
{
    test::ClubMatchingScript_Clear();
    OnlineClubMatching_RegisterApplication(&ClubMatchApp_ProcessTemplate);
    struct Case {
        u32 kind;
        bool yes;
        u32 choice;
    };
    for (const Case c : { Case { 2, false, 8 }, Case { 1, true, 10 } }) {
        SCOPED_TRACE(c.kind);
        gScript = {};
        states_.clear();
        // The session gets its own request, with the result in choice and not in args_. It lives
        // for one round of the loop, so the session has to end within that round, which the
        // assertion on RunToEnd demands.
        OnlineClubRequest request { save_, c.kind, 0 };
        app_ = Process_Create(&OnlineClubMatching_ProcessTemplate, &request, HEAP_ID_APPLICATION);
        ASSERT_NE(app_, nullptr);
        // The process run here is the session's, but the states are still read from the matching
        // application, which runs inside it. So the helpers work without change.
        Answer(6, c.yes);
        if (c.yes) {
            ASSERT_TRUE(RunToState(17));
            Frames(5);
            Press(SIM_BUTTON_A);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(request.choice, c.choice);
        EXPECT_FALSE(gScript.linkUp);
        EXPECT_EQ(test::ClubMatchingScript_GetRuns(), 0u) << "no stand-in";
    }
    // The registration is global. It is withdrawn so that later tests do not find this application
    // behind the session's screen.
    OnlineClubMatching_RegisterApplication(nullptr);
}

// The real room, panels and icon sheet over the scripted link: their data
// files, and the calls of both.
ClubMatchCalls RealRoomCalls()
{
    test::WriteClubArchive();
    test::WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
    test::WriteGridRoomArchive();
    auto banks = test::OnlineConnectBanks();
    for (auto &[bank, data] : test::ClubMessageBanks()) {
        // Both sets contain bank 695. The one for the connection is kept, since the first
        // questions still need its messages; the other banks of the club are added to it or
        // replace their counterparts.
        if (bank != 695) {
            banks[bank] = data;
        }
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    // Starts from the script and exchanges just the functions of the room and the panels. The
    // link, the partner and the errors stay scripted, and these tests can still look at the calls
    // that were not exchanged.
    ClubMatchCalls calls = kScripted;
    const ClubMatchCalls *real = ClubMatchCalls_Default();
    calls.createRoom = real->createRoom;
    calls.deleteRoom = real->deleteRoom;
    calls.addPlayer = real->addPlayer;
    calls.updateRoom = real->updateRoom;
    calls.drawRoom = real->drawRoom;
    calls.createPanels = real->createPanels;
    calls.deletePanels = real->deletePanels;
    calls.redrawPanels = real->redrawPanels;
    calls.refreshRoom = real->refreshRoom;
    return calls;
}

// Over the real room and panels (the link still scripted): a friend
// online drops in; the player walks out through the door, says yes and the club closes its link.
TEST_F(ClubMatchAppTest, ThePlayerWalksOutOfTheRealRoomThroughTheDoor)
{
    const ClubMatchCalls calls = RealRoomCalls();
    ClubMatchApp_SetCallsForTests(&calls);
    gScript.profile = true;
    gScript.linkFrames = 4;
    gScript.friendState = 1;
    AddFriend(0);
    AddFriend(1);
    Start();
    Answer(2, true);
    ASSERT_TRUE(RunToState(19));
    // Friend 0 comes online idle with a look; friend 1 stays unset.
    gScript.table[CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_CODE] = CLUB_STATUS_IDLE;
    gScript.table[CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_APPEARANCE] = 3; // a look of the room set
    Frames(60);
    u8 present[32] {};
    ASSERT_TRUE(ClubMatchApp_GetPresentList(present));
    // The list holds friend numbers from 1, and 0 marks its unused places. Friend 0 is therefore
    // shown as 1, and friend 1, whose record still has code 0, leaves the next place empty.
    EXPECT_EQ(present[0], 1);
    EXPECT_EQ(present[1], 0);
    // Facing the door first, then through it.
    for (int i = 0; i < 120 && ClubMatchApp_GetState() == 19; i++) {
        // The button is let go after each frame so that every round is a new press. The loop stops
        // as soon as the state changes, because further presses would reach the question that
        // follows.
        test::HoldButtons({ SIM_BUTTON_DOWN });
        Frames(1);
        test::ReleaseAllInput();
        Frames(1);
    }
    ASSERT_EQ(ClubMatchApp_GetState(), 57) << testing::PrintToString(states_);
    Answer(58, true);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(args_.kind, CLUB_RESULT_LEAVE);
    EXPECT_FALSE(gScript.linkUp);
    EXPECT_FALSE(Heap_Exists(CLUB_MATCH_HEAP));
}

// The colours a window's pixels use between two columns.
std::set<u8> ColoursBetween(const Window &window, u32 left, u32 right)
{
    std::set<u8> colours;
    const auto *pixels = static_cast<const u8 *>(window.pixels);
    // A window's size is given in tiles of 8 pixels. Without pixels the set stays empty, so a test
    // that expects a colour fails instead of reading through a null pointer.
    for (u32 y = 0; pixels != nullptr && y < window.height * 8u; y++) {
        for (u32 x = left; x < right && x < window.width * 8u; x++) {
            const u32 tile = (y / 8) * window.width + x / 8;
            // A tile takes 32 bytes, a row of it 4, and a byte holds two pixels with the left one
            // in the low half. In a window 28 tiles wide, pixel (33, 9) lies in tile 28 + 4 = 32,
            // at byte 32 * 32 + 4 = 1028, and being odd it is the high half.
            const u8 pair = pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            colours.insert(static_cast<u8>(x % 2 == 0 ? pair & 15 : pair >> 4));
        }
    }
    return colours;
}

// The status line in the room: the player's name in his gender's colour
// from x 32, the status text in its own colour from x 102, the status icon
// at (2, 1) and the voice icon at (26, 1) of main layer 1, icon 8 while the
// voice is active and 1 after X turned it off.
TEST_F(ClubMatchAppTest, TheStatusLineShowsTheNameTheStatusAndItsIcons)
{
    struct Case {
        u32 gender;
        bool voiceOff;
        u8 nameColour;
        u32 voiceIcon;
    };
    const Case cases[] = { { 0, false, 5, CLUB_ICON_VOICE_ON }, { 1, false, 3, CLUB_ICON_VOICE_ON },
        { 0, true, 5, CLUB_ICON_VOICE_OFF } };
    const ClubMatchCalls calls = RealRoomCalls();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gender * 10 + (c.voiceOff ? 1 : 0));
        gScript = {};
        states_.clear();
        ClubMatchApp_SetCallsForTests(&calls);
        gScript.profile = true;
        AddFriend(0);
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        TrainerInfo_SetNameChars(info, test::GameText("AMY").data());
        TrainerInfo_SetGender(info, c.gender);
        Start();
        Answer(2, true);
        ASSERT_TRUE(RunToState(19));
        Frames(20);
        // The press goes through another state and back, so the room has to be running again
        // before the line is examined.
        if (c.voiceOff) {
            Press(SIM_BUTTON_X);
            ASSERT_TRUE(RunToState(19));
        }
        const ClubMatchWork *work = ClubMatchApp_GetWork();
        ASSERT_NE(work, nullptr);
        ASSERT_TRUE(Window_IsInUse(&work->statusLine));
        const ClubStatusText idle = ClubStatus_GetText(CLUB_STATUS_IDLE);
        EXPECT_EQ(ColoursBetween(work->statusLine, 32, 102).count(c.nameColour), 1u);
        // The text's own colour begins at bit 16 of the packed colours, and the cast keeps the low
        // eight bits of what the shift leaves.
        EXPECT_EQ(ColoursBetween(work->statusLine, 102, 28 * 8).count(static_cast<u8>(idle.colours >> 16)), 1u);
        EXPECT_EQ(ColoursBetween(work->statusLine, 0, 32), std::set<u8>({ 0 })) << "nothing left of the name";
        // The icons' tiles as the sheet's layout holds them, in palette 8 + offset.
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(work->bg, 1));
        ASSERT_NE(map, nullptr);
        const auto iconTile = [&](u32 icon, u32 offset, u32 dx, u32 dy) {
            // The sheet's layout is read as a row of icons two cells wide: icon 3 begins at column
            // 6, its lower half one layout row further down.
            const u16 entry = work->icons.layout[dy * work->icons.layoutWidth + 2 * icon + dx];
            // The low twelve bits, tile number and flips, come from the sheet, and the top four
            // are replaced by the palette. An entry 0x1005 with offset 0 becomes 0x8005.
            return static_cast<u16>((entry & 0x0FFF) | (8 + offset) << 12);
        };
        const ClubStatusIcon status = ClubStatus_GetIcon(CLUB_STATUS_IDLE);
        for (u32 d = 0; d < 4; d++) {
            const u32 dx = d % 2;
            // d runs through the four cells of an icon two by two. For d = 3 both offsets are 1,
            // so the status icon's last cell is at (1 + 1) * 32 + 2 + 1 = 67 in a map of 32 cells
            // a row.
            const u32 dy = d / 2;
            EXPECT_EQ(map[(1 + dy) * 32 + 2 + dx], iconTile(status.icon, status.paletteOffset, dx, dy)) << d;
            EXPECT_EQ(map[(1 + dy) * 32 + 26 + dx], iconTile(c.voiceIcon, 0, dx, dy)) << d;
        }
        EndApp();
    }
}

// Friends' records are any bytes: the present list holds only used slots
// whose friend is online, shown and neither unset nor in the plaza.
TEST_F(ClubMatchAppTest, HostileFriendRecordsStayInsideTheTable)
{
    gScript.profile = true;
    gScript.friendState = 1;
    for (u32 entry : { 0u, 2u, 4u }) {
        AddFriend(entry);
    }
    Start();
    Answer(2, true);
    // Between the opening of the link, which empties the table, and the room in 19, which reads
    // it. Filled any earlier, the records would be wiped.
    ASSERT_TRUE(RunToState(18));
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(249);
    // Begins behind record 0, so the player's own record stays as the application left it.
    for (u32 i = CLUB_STATUS_RECORD_SIZE; i < CLUB_STATUS_TABLE_SIZE; i++) {
        gScript.table[i] = static_cast<u8>(random());
    }
    // Friend 0 unset, 1 shown, 2 in the plaza, 3 shown but past nobody, 4 code 200.
    const u8 codes[5] = { 0, 16, 28, 16, 200 };
    for (u32 j = 0; j < 5; j++) {
        // j + 1 skips the player's record. The code and the look are fixed so that the outcome is
        // known, while the other bytes of these records keep their random values.
        gScript.table[(j + 1) * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_CODE] = codes[j];
        gScript.table[(j + 1) * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_APPEARANCE] = 5;
    }
    ASSERT_TRUE(RunToState(19));
    u8 present[32] {};
    ASSERT_TRUE(ClubMatchApp_GetPresentList(present));
    // Used slots: 5 (entries 0-4); code 200 reads as 29, which is shown.
    const std::vector<u8> expected = { 2, 4, 5 };
    EXPECT_EQ(std::vector<u8>(present, present + 3), expected);
    EXPECT_EQ(present[3], 0);
}

TEST(ClubStatusTest, CodesSetsAndTheEffectiveStatus)
{
    ClubStatusRecord record {};
    // The two flags say what the player has opened. The first belongs to the facility, codes 20
    // and 21, the second to berry mixing, 18 and 19; what is closed reads as 29. The single checks
    // below show which flag is which.
    const ClubStatusView all { true, true };
    const ClubStatusView none { false, false };
    struct Case {
        u32 code;
        u32 withAll;
        u32 withNone;
        u32 counterpart;
    };
    // Codes 18 to 21 depend on the view and the others do not, so 22 stays 22 even with nothing
    // opened. From 30 on a code is outside the range and becomes 29. The last column is the status
    // that answers the first: 9 pairs with 2, 8 with 15.
    const Case cases[] = {
        { 18, 18, 29, 19 }, { 19, 19, 29, 18 }, { 20, 20, 29, 21 }, { 21, 21, 29, 20 }, { 22, 22, 22, 23 },
        { 27, 27, 27, 26 }, { 16, 16, 16, 1 }, { 9, 9, 9, 2 }, { 8, 8, 8, 15 }, { 28, 28, 28, 29 },
        { 30, 29, 29, 29 }, { 255, 29, 29, 29 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        record.bytes[CLUB_STATUS_AT_CODE] = static_cast<u8>(c.code);
        EXPECT_EQ(ClubStatus_GetEffective(&record, all), c.withAll);
        EXPECT_EQ(ClubStatus_GetEffective(&record, none), c.withNone);
        EXPECT_EQ(ClubStatus_GetCounterpart(ClubStatus_GetRawCode(&record)), c.counterpart);
    }
    // The treat case alone opens berry mixing, flag 53 alone the facility.
    record.bytes[CLUB_STATUS_AT_CODE] = 19;
    EXPECT_EQ(ClubStatus_GetEffective(&record, ClubStatusView { true, false }), 29u);
    EXPECT_EQ(ClubStatus_GetEffective(&record, ClubStatusView { false, true }), 19u);
    record.bytes[CLUB_STATUS_AT_CODE] = 21;
    EXPECT_EQ(ClubStatus_GetEffective(&record, ClubStatusView { true, false }), 21u);
    // Every recruiting code pairs with a joining one and back.
    for (u32 code = 0; code < 256; code++) {
        const u32 counterpart = ClubStatus_GetCounterpart(code);
        ASSERT_LT(counterpart, CLUB_STATUS_CODES);
        if (ClubStatus_IsRecruiting(code)) {
            EXPECT_TRUE(ClubStatus_IsJoining(counterpart)) << code;
            // The way back must lead to the start: recruiting code 15 gives 8, and 8 gives 15. The
            // handshake relies on it when it compares the two shared statuses.
            EXPECT_EQ(ClubStatus_GetCounterpart(counterpart), code);
        }
    }
    EXPECT_EQ(ClubStatus_ToResult(19), 11u);
    EXPECT_EQ(ClubStatus_ToResult(24), 14u);
    EXPECT_EQ(ClubStatus_GetRawCode(nullptr), 29u);
    // Records are numbered from 0, so the number of records is the first index outside the table
    // and gives no record.
    EXPECT_EQ(ClubStatusTable_GetRecord(gScript.table, CLUB_STATUS_TABLE_RECORDS), nullptr);
}

TEST(ClubErrorRouteTest, CodesAndClassesChooseTheMessageAndTheState)
{
    struct Case {
        s32 code;
        s32 errorClass;
        u32 entry;
        u32 state;
    };
    // Codes 25 and 26 are decided before the class: 25 gives message 14 and state 10 with class 0
    // as with 3, and 26 with class 1 gives 13 and 35 where code 100 gives 1 and 10. For other
    // codes the class mostly names the message directly, but class 11 uses 14 and class -1 uses
    // 11.
    const Case cases[] = {
        { 25, 0, 14, 10 }, { 25, 3, 14, 10 }, { 26, 1, 13, 35 }, { 100, 1, 1, 10 }, { 100, 0, 0, 35 },
        { 100, 2, 2, 35 }, { 100, 3, 3, 35 }, { 100, 4, 4, 10 }, { 100, 10, 10, 10 }, { 100, 11, 14, 10 },
        { 100, 12, 12, 35 }, { 100, 15, 15, 35 }, { 100, -1, 11, 35 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " class " << c.errorClass);
        const ClubErrorRoute route = ClubMatch_RouteError(c.code, c.errorClass);
        EXPECT_EQ(route.entry, c.entry);
        EXPECT_EQ(route.state, c.state);
    }
}

TEST(ClubPulseTest, RowsWalkUpAndDownTwoFramesEach)
{
    ClubPulseStep step {};
    std::vector<s16> frames;
    // 45 rows at two frames each. They cover the way up from 0 to 20, the way down to 0 and four
    // rows of the next rise: 21 + 20 + 4 = 45, so both turning points are tested.
    for (int i = 0; i < 2 * 45; i++) {
        s16 shown = -1;
        const bool moved = ClubPulse_Step(&step, &shown);
        // A frame without a new row still shows the one before, so that row is repeated. The -1 at
        // the very start would stand out against the expected 0 if the first frame showed nothing.
        frames.push_back(moved ? shown : frames.empty() ? -1 : frames.back());
    }
    std::vector<s16> expected;
    s16 row = 0;
    for (const s16 r : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 19, 18, 17, 16, 15,
             14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4 }) {
        row = r;
        expected.push_back(row);
        expected.push_back(row);
    }
    expected.resize(frames.size());
    EXPECT_EQ(frames, expected);
}

} // namespace

// In the room with friend 0 present: the player's and the friend's codes.
class ClubRoomHandshakeTest : public ClubMatchAppTest {
protected:
    void EnterRoom(u8 ownCode, u8 friendCode)
    {
        gScript.profile = true;
        AddFriend(0);
        Start();
        Answer(2, true);
        ASSERT_TRUE(RunToState(19));
        // The codes are planted after the room is reached, since opening the link emptied the
        // table. This stands in for the menu choice of the player and the friend's own publishing,
        // and the link below is set as already connected.
        gScript.table[CLUB_STATUS_AT_CODE] = ownCode;
        gScript.table[CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_CODE] = friendCode;
        gScript.ownerZeroConnected = true;
        gScript.peerShared = friendCode;
        gScript.step = 1;
        gScript.connecting = 0;
    }
    u8 OwnCode() const { return gScript.table[CLUB_STATUS_AT_CODE]; }
};

TEST_F(ClubRoomHandshakeTest, ARecruiterAndTheFriendWhoConnectsEndWithTheTablesStatusAndResult)
{
    struct Case {
        u8 own, partner, final;
        s32 result;
    };
    // The recruiter gives up his own code for its counterpart: he starts with 15, the partner
    // joins with 8, and both end as 8, which gives the trade. What he shared on the way is still
    // 15.
    const Case cases[] = {
        { 15, 8, 8, CLUB_RESULT_TRADE },
        { 13, 6, 6, CLUB_RESULT_DOUBLE_100 },
        { 9, 2, 2, CLUB_RESULT_SINGLE_50 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.own));
        EnterRoom(c.own, c.partner);
        ASSERT_TRUE(RunToEnd()) << testing::PrintToString(states_);
        EXPECT_EQ(args_.kind, c.result);
        EXPECT_EQ(OwnCode(), c.final);
        EXPECT_EQ(gScript.ownShared, c.own);
        for (s32 state : { 48, 49, 50, 51, 52, 53 }) {
            EXPECT_TRUE(Visited(state)) << state;
        }
        EXPECT_TRUE(Called("sync13") && Called("sync14") && Called("sync15") && Called("sync18"));
        EXPECT_TRUE(Called("clearShared") && Called("sendOwnInfo") && Called("updateRoster"));
        // Replaces save, script and application for the next case. SetUp leaves the noted states
        // alone, so they are cleared by hand.
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomHandshakeTest, ASharedStatusThatDoesNotPairSendsThePlayerBackToTheRoom)
{
    EnterRoom(15, 8);
    // The record in the table still says 8, which would pair with 15. What the partner shares over
    // the link says 9, and that is the value that decides.
    gScript.peerShared = 9;
    // State 19 was passed on the way in, so it proves nothing alone. Having been in 27 shows that
    // the player was sent back and has come to the room again.
    ASSERT_TRUE(RunUntil([this] { return Visited(27) && ClubMatchApp_GetState() == 19; }));
    ASSERT_NE(app_, nullptr) << "no activity starts";
    EXPECT_FALSE(Visited(52));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
    EXPECT_TRUE(Called("restartMatching"));
}

TEST_F(ClubRoomHandshakeTest, APartnerLostInAnyHandshakeStateEndsNothingAndGoesBackToTheRoom)
{
    for (s32 lostIn : { 49, 50, 51, 52, 53 }) {
        SCOPED_TRACE(lostIn);
        EnterRoom(15, 8);
        // Hold the partner back at the point before the state, then lose him.
        gScript.peerSyncsAll = false;
        // The partner stops at the last point that still lets the player into the wanted state: 0
        // for 49, 13 for 50, 14 for 51 and 52, 15 for 53. The player then waits there until the
        // partner is lost.
        gScript.peerSync = lostIn == 49 ? 0 : lostIn == 50 ? 13 : lostIn == 53 ? 15 : 14;
        if (lostIn == 51) {
            gScript.peerSync = 14;
            // States 51 and 52 are reached with the same point. Withholding the shared status
            // keeps the player in 51; with the status present he passes on to 52 and waits for the
            // next point there.
            gScript.peerShared = -1;
        }
        if (lostIn == 52) {
            gScript.peerSync = 14;
        }
        ASSERT_TRUE(RunToState(lostIn)) << testing::PrintToString(states_);
        Frames(40);
        ASSERT_EQ(ClubMatchApp_GetState(), lostIn) << "waits for the partner";
        // The partner is gone. In each of the five states this must lead through 27 back to the
        // room, without a result and without an update of the roster.
        gScript.step = 4;
        ASSERT_TRUE(RunUntil([this] { return Visited(27) && ClubMatchApp_GetState() == 19; }))
            << testing::PrintToString(states_);
        ASSERT_NE(app_, nullptr);
        EXPECT_EQ(args_.kind, CLUB_KIND_VISIT) << "no result";
        EXPECT_FALSE(Called("updateRoster"));
        EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomHandshakeTest, TheActivityStartsOnlyOnceBothReachedPointEighteen)
{
    EnterRoom(13, 6);
    gScript.peerSyncsAll = false;
    // Enough for everything up to state 53, but short of 18. The player has to wait there for as
    // long as the partner does not come, and the roster must not be touched meanwhile.
    gScript.peerSync = 15;
    ASSERT_TRUE(RunToState(53));
    Frames(120);
    ASSERT_NE(app_, nullptr);
    EXPECT_EQ(ClubMatchApp_GetState(), 53);
    EXPECT_FALSE(Called("updateRoster"));
    gScript.peerSync = 18;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(args_.kind, CLUB_RESULT_DOUBLE_100);
    EXPECT_EQ(OwnCode(), 6);
}

TEST_F(ClubRoomHandshakeTest, AFriendConnectingWhoseStatusDoesNotPairIsTurnedAway)
{
    struct Case {
        u8 own, partner;
    };
    // A trade recruiter and a battle joiner; an idle player and a joiner.
    for (const Case &c : { Case { 15, 2 }, Case { 16, 8 } }) {
        SCOPED_TRACE(static_cast<int>(c.partner));
        EnterRoom(c.own, c.partner);
        ASSERT_TRUE(RunUntil([this] { return Visited(48) && ClubMatchApp_GetState() == 29; }));
        EXPECT_FALSE(Visited(49));
        EXPECT_TRUE(Called("restartMatching"));
        EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomHandshakeTest, AFriendWhoStopsConnectingBeforeTheLinkLeavesThePlayerInTheRoom)
{
    EnterRoom(15, 8);
    // Takes back the connection that EnterRoom sets up: the friend is seen connecting, but the
    // link to him does not come about.
    gScript.step = 2;
    // Past the room's fade-in, the friend is seen connecting.
    Frames(40);
    ASSERT_EQ(ClubMatchApp_GetState(), 19);
    gScript.connecting = -1;
    ASSERT_TRUE(RunUntil([this] { return Visited(27) && ClubMatchApp_GetState() == 19; }))
        << testing::PrintToString(states_);
    EXPECT_FALSE(Visited(48));
    EXPECT_TRUE(Called("restartMatching"));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
}

// At a terminal of the room, the player's party empty (no fit creature).
class ClubRoomTerminalTest : public ClubMatchAppTest {
protected:
    void EnterRoom(u8 ownCode)
    {
        gScript.profile = true;
        Start();
        Answer(2, true);
        ASSERT_TRUE(RunToState(19));
        // Lets the room's fade-in pass. Only then does the room act on what the script reports,
        // and the second check makes sure that nothing else has started meanwhile.
        Frames(40);
        ASSERT_EQ(ClubMatchApp_GetState(), 19);
        gScript.table[CLUB_STATUS_AT_CODE] = ownCode;
    }
    void UseTerminal()
    {
        // Reported for exactly one frame. Left at 3 it would open the terminal again each time the
        // player returned to the room.
        gScript.roomResult = 3;
        Frames(1);
        gScript.roomResult = 0;
    }
    // Down `downs` times in the menu, then A.
    void Choose(int downs)
    {
        Frames(20);
        // The rows are counted from where the cursor stands when the menu opens, which may be the
        // row chosen before. Choose(0) therefore confirms that row and not necessarily the first.
        for (int i = 0; i < downs; i++) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
    }
    u8 OwnCode() const { return gScript.table[CLUB_STATUS_AT_CODE]; }
};

TEST_F(ClubRoomTerminalTest, ATerminalOpensTheMenuOnlyWhileIdleAndWaitingAndAsksARecruiterToCancel)
{
    struct Case {
        u8 own;
        bool waiting;
        s32 state; // what the terminal leads to
    };
    // Waiting counts for the idle player only: with it he gets the menu in 37, without it he stays
    // in 19. Recruiters with 15 and 11 come to question 41 in both conditions.
    const Case cases[] = {
        { CLUB_STATUS_IDLE, true, 37 },
        { CLUB_STATUS_RECRUIT_TRADE, true, 41 },
        { 11, false, 41 },
        { CLUB_STATUS_IDLE, false, 19 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.own) << " waiting " << c.waiting);
        EnterRoom(c.own);
        gScript.waiting = c.waiting;
        UseTerminal();
        Frames(30);
        EXPECT_EQ(ClubMatchApp_GetState(), c.state) << testing::PrintToString(states_);
        if (c.state == 19) {
            EXPECT_FALSE(Visited(36) || Visited(39));
        }
        EXPECT_EQ(Called("flashTerminal"), c.state != 19);
        EXPECT_TRUE(Called("deselect"));
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomTerminalTest, TooFewFitCreaturesRefuseATradeAndADoubleBattleAndNothingStarts)
{
    struct Case {
        int row;
        u32 entry;
    };
    // Row 2 is the trade and row 1 the double battle. Both are refused with the empty party before
    // a sub-menu opens, so state 29 is followed by the room and the player stays idle.
    for (const Case &c : { Case { 2, 89 }, Case { 1, 103 } }) {
        SCOPED_TRACE(c.entry);
        EnterRoom(CLUB_STATUS_IDLE);
        UseTerminal();
        ASSERT_TRUE(RunToState(37));
        Choose(c.row);
        ASSERT_TRUE(RunUntil([this] { return Visited(29) && ClubMatchApp_GetState() == 19; }))
            << testing::PrintToString(states_);
        EXPECT_FALSE(Visited(38)) << "no sub-menu";
        EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
        EXPECT_FALSE(std::any_of(gScript.calls.begin(), gScript.calls.end(),
            [](const std::string &call) { return call.rfind("startMatch", 0) == 0; }));
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomTerminalTest, ASingleBattleIsRecruitedFromItsSubMenuAndCancellingMakesThePlayerIdle)
{
    EnterRoom(CLUB_STATUS_IDLE);
    UseTerminal();
    ASSERT_TRUE(RunToState(37));
    Choose(0);
    ASSERT_TRUE(RunToState(38));
    Choose(1); // level 100: value 9
    ASSERT_TRUE(RunToState(19));
    EXPECT_EQ(OwnCode(), 9);
    // -1 stands for nobody in particular: the player waits for whoever joins. The same code goes
    // to the match, the service kind and the published record, so friends see what is on offer.
    EXPECT_TRUE(Called("startMatch-1:9") && Called("serviceKind9"));
    EXPECT_EQ(gScript.published[CLUB_STATUS_AT_CODE], 9);
    // While recruiting, B asks whether to cancel; yes makes the player idle.
    Frames(5);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunToState(41));
    Answer(41, true);
    ASSERT_TRUE(RunToState(19));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
    EXPECT_TRUE(Called("serviceClub"));
}

TEST_F(ClubRoomTerminalTest, TheActivityMenuRemembersItsRowAndAFriendConnectingClosesIt)
{
    EnterRoom(CLUB_STATUS_IDLE);
    UseTerminal();
    ASSERT_TRUE(RunToState(37));
    Frames(20);
    Press(SIM_BUTTON_DOWN);
    // A friend starts to connect: the menu closes, its row kept.
    gScript.connecting = 0;
    ASSERT_TRUE(RunToState(19));
    gScript.connecting = -1;
    Frames(40);
    ASSERT_EQ(ClubMatchApp_GetState(), 19) << testing::PrintToString(states_);
    // Cleared so that the checks below speak of the second opening only; the first menu has
    // already been through some of these states.
    states_.clear();
    UseTerminal();
    ASSERT_TRUE(RunToState(37));
    Choose(0); // the kept row: the double battle, refused with one creature
    ASSERT_TRUE(RunUntil([this] { return Visited(29) && ClubMatchApp_GetState() == 19; }))
        << testing::PrintToString(states_);
    EXPECT_FALSE(Visited(38));
}

TEST_F(ClubRoomTerminalTest, ATradeRecruiterAndItsJoinerHandshakeToTheTrade)
{
    EnterRoom(CLUB_STATUS_IDLE);
    gScript.table[CLUB_STATUS_AT_CODE] = CLUB_STATUS_RECRUIT_TRADE; // as after the menu
    AddFriend(0);
    gScript.table[CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_CODE] = CLUB_STATUS_JOIN_TRADE;
    gScript.ownerZeroConnected = true;
    gScript.peerShared = CLUB_STATUS_JOIN_TRADE;
    gScript.connecting = 0;
    gScript.partner = 0;
    // These frames run while the script's step is still 2, so the room sees the friend connecting
    // first and the finished link afterwards.
    Frames(2);
    gScript.step = 1;
    ASSERT_TRUE(RunToEnd()) << testing::PrintToString(states_);
    EXPECT_EQ(args_.kind, CLUB_RESULT_TRADE);
    // The mark 77 has been replaced by the partner's index, which the activity needs to know whom
    // it is played with.
    EXPECT_EQ(args_.partner, 0);
}

// Facing friend 0's character in the room.
class ClubRoomTalkTest : public ClubRoomTerminalTest {
protected:
    u8 *FriendRecordBytes() { return gScript.table + CLUB_STATUS_RECORD_SIZE; }
    void FaceFriend(u8 friendCode, u8 friendVoice)
    {
        // Comes before the room is entered, so the roster already holds the friend when the link
        // and the room are set up.
        AddFriend(0);
        EnterRoom(CLUB_STATUS_IDLE);
        FriendRecordBytes()[CLUB_STATUS_AT_CODE] = friendCode;
        FriendRecordBytes()[CLUB_STATUS_AT_VOICE_ACTIVE] = friendVoice;
        // The room names characters by friend index plus one, leaving 0 for nobody, so 1 is friend
        // 0.
        gScript.faced = 1;
        gScript.friendState = 6;
        gScript.roomResult = 2;
        Frames(1);
        gScript.roomResult = 0;
    }
    bool StartedMatch() const
    {
        return std::any_of(gScript.calls.begin(), gScript.calls.end(),
            [](const std::string &call) { return call.rfind("startMatch", 0) == 0; });
    }
};

TEST_F(ClubRoomTalkTest, TalkingToAFriendOffersOnlyWhatThePlayerCanJoin)
{
    struct Case {
        const char *name;
        u8 code, voice;
        s32 end;         // the state the join choice leads to
        bool started;
        u8 ownAfter;
    };
    // The player's voice is on, so a friend's voice of 0 differs and leads to question 63 with the
    // code 2 already taken but no match started. A call needs the friend's voice on as well. Code
    // 19 reads as 29 without the treat case, so there is nothing to join.
    const Case cases[] = {
        { "a single battle recruiter", 9, 1, 45, true, 2 },
        { "a trade with no fit creature", 15, 1, 29, false, CLUB_STATUS_IDLE },
        { "a double battle with no fit creature", 13, 1, 29, false, CLUB_STATUS_IDLE },
        { "berry mixing without the treat case reads unavailable", 19, 1, 19, false, CLUB_STATUS_IDLE },
        { "an idle friend without the voice on", 16, 0, 19, false, CLUB_STATUS_IDLE },
        { "an idle friend with the voice on is called", 16, 1, 21, true, CLUB_STATUS_CALLING },
        { "other voice settings ask first", 9, 0, 63, false, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FaceFriend(c.code, c.voice);
        ASSERT_TRUE(RunToState(44)) << testing::PrintToString(states_);
        EXPECT_TRUE(Called("holdFriend"));
        Choose(0);
        Frames(1);
        EXPECT_TRUE(Visited(c.end)) << testing::PrintToString(states_);
        EXPECT_EQ(StartedMatch(), c.started);
        EXPECT_EQ(OwnCode(), c.ownAfter);
        EXPECT_TRUE(Called("releaseFriend"));
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomTalkTest, AgreeingToOtherVoiceSettingsFlipsTheOwnVoiceAndJoins)
{
    FaceFriend(9, 0);
    ASSERT_TRUE(RunToState(44));
    Choose(0);
    ASSERT_TRUE(RunToState(64)) << testing::PrintToString(states_);
    ASSERT_EQ(gScript.table[CLUB_STATUS_AT_VOICE_ACTIVE], 1);
    Answer(64, true);
    ASSERT_TRUE(RunToState(45)) << testing::PrintToString(states_);
    // The player gives up his own setting for this activity: active goes from 1 to 0 to match the
    // friend, is published at once, and only then is the friend's battle joined with 2, the
    // counterpart of 9.
    EXPECT_EQ(gScript.table[CLUB_STATUS_AT_VOICE_ACTIVE], 0);
    EXPECT_EQ(gScript.published[CLUB_STATUS_AT_VOICE_ACTIVE], 0);
    EXPECT_TRUE(Called("startMatch0:2"));
}

TEST_F(ClubRoomTalkTest, AnUnknownPartyOrAChangedStatusRefusesTheJoin)
{
    for (int variant = 0; variant < 2; variant++) {
        SCOPED_TRACE(variant);
        FaceFriend(9, 1);
        ASSERT_TRUE(RunToState(44));
        if (variant == 0) {
            ClubStatusRecord *record = reinterpret_cast<ClubStatusRecord *>(FriendRecordBytes());
            // Two bytes on is the second species of the friend's party. The record is changed
            // while the menu is already open, so the refusal shows that the party is checked when
            // the choice is made and not just when the talk began.
            ClubStatus_WriteU16(record, CLUB_STATUS_AT_SPECIES + 2, 495);
            Choose(0);
        } else {
            // The friend moves from one battle to another, 9 to 10, while the menu is open. No
            // button is pressed: the change alone must end the talk, because the menu now offers
            // something the friend no longer does.
            FriendRecordBytes()[CLUB_STATUS_AT_CODE] = 10;
            Frames(2);
        }
        ASSERT_TRUE(RunUntil([this] { return Visited(29) && ClubMatchApp_GetState() == 19; }))
            << testing::PrintToString(states_);
        EXPECT_FALSE(StartedMatch());
        EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomTalkTest, AJoinUnansweredFor1800FramesGoesBackToTheRoom)
{
    FaceFriend(9, 1);
    ASSERT_TRUE(RunToState(44));
    Choose(0);
    ASSERT_TRUE(RunToState(45));
    // Stops just short of the limit. 1790 frames after the wait was first seen the player must
    // still be waiting; the remaining frames then bring the time-out in 70 and the way back to the
    // room.
    Frames(1790);
    ASSERT_EQ(ClubMatchApp_GetState(), 45);
    ASSERT_TRUE(RunToState(19));
    EXPECT_TRUE(Visited(70));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
    EXPECT_TRUE(Called("restartMatching"));
    // A join may have changed the active voice to suit the friend. Giving up must bring back what
    // the player himself wants.
    EXPECT_EQ(gScript.table[CLUB_STATUS_AT_VOICE_ACTIVE], gScript.table[CLUB_STATUS_AT_VOICE_WANTED]);
}

TEST_F(ClubRoomTalkTest, AJoinerConnectedToTheRecruiterHandshakesToTheBattle)
{
    // A single battle: this save has no fit creatures for a double one.
    FaceFriend(10, 1);
    ASSERT_TRUE(RunToState(44));
    Choose(0);
    ASSERT_TRUE(RunToState(45));
    gScript.step = 1;
    gScript.ownerZeroConnected = true;
    gScript.peerShared = 10;
    gScript.partner = 0;
    ASSERT_TRUE(RunToEnd()) << testing::PrintToString(states_);
    // The friend recruits with 10, so the player joins with its counterpart 3, and that code gives
    // the result for level 100.
    EXPECT_EQ(args_.kind, CLUB_RESULT_SINGLE_100);
    EXPECT_EQ(OwnCode(), 3);
}

TEST_F(ClubRoomTalkTest, ACalledFriendWhoAnswersTalksUntilThePlayerHangsUp)
{
    FaceFriend(CLUB_STATUS_IDLE, 1);
    ASSERT_TRUE(RunToState(44));
    Choose(0);
    ASSERT_TRUE(RunToState(21));
    EXPECT_TRUE(Called("startMatch0:1"));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_CALLING);
    gScript.partner = 0;
    gScript.ownerZeroConnected = true;
    gScript.step = 1;
    ASSERT_TRUE(RunToState(24));
    // The status line's first icon follows the partner's voice.
    for (const s32 speaking : { 1, 0, 5 }) {
        gScript.speaking = speaking;
        Frames(2);
        EXPECT_EQ(ClubMatch_GetCallIcon(), speaking != 0 ? 2u : 3u) << speaking;
    }
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToState(26)) << testing::PrintToString(states_);
    Answer(26, true);
    ASSERT_TRUE(RunToState(19)) << testing::PrintToString(states_);
    EXPECT_TRUE(Visited(65));
    EXPECT_TRUE(Called("sendCancel"));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
}

TEST_F(ClubRoomTalkTest, ACallUnansweredFor1800FramesEndsInTheTimeOut)
{
    FaceFriend(CLUB_STATUS_IDLE, 1);
    ASSERT_TRUE(RunToState(44));
    Choose(0);
    ASSERT_TRUE(RunToState(21));
    Frames(1790);
    ASSERT_EQ(ClubMatchApp_GetState(), 21);
    ASSERT_TRUE(RunToState(19));
    EXPECT_TRUE(Visited(70));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
}

TEST_F(ClubRoomHandshakeTest, AnIdlePlayerWithTheVoiceOnAnswersAFriendWhoCalls)
{
    // No terminal and no talk are needed: an idle player is reached by the friend's calling code
    // alone, goes through 22 and takes over the calling status himself before he answers.
    EnterRoom(CLUB_STATUS_IDLE, CLUB_STATUS_CALLING);
    gScript.partner = 0;
    ASSERT_TRUE(RunToState(23)) << testing::PrintToString(states_);
    EXPECT_TRUE(Visited(22));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_CALLING);
    Frames(5);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToState(24)) << testing::PrintToString(states_);
    // The partner hangs up.
    gScript.step = 4;
    ASSERT_TRUE(RunUntil([this] { return Visited(27) && ClubMatchApp_GetState() == 19; }));
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
}

TEST_F(ClubMatchAppTest, AfterABattleThePlayersMayBattleAgainOrGoBack)
{
    for (bool again : { true, false }) {
        SCOPED_TRACE(again);
        gScript = {};
        gScript.online = true;
        gScript.linkUp = true;
        // The partner of the battle is still connected, and his record and shared status say 9,
        // the counterpart of the player's 2. Saying yes can therefore run through the same
        // handshake as the first battle and end with the same result.
        gScript.ownerZeroConnected = true;
        gScript.partner = 0;
        gScript.table[CLUB_STATUS_AT_CODE] = 2;
        gScript.table[CLUB_STATUS_AT_VOICE_WANTED] = 1;
        gScript.table[CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_CODE] = 9;
        gScript.peerShared = 9;
        gScript.step = 1;
        gScript.startingAfter = 1'000'000; // the matchmaking does not restart
        states_.clear();
        args_ = ClubVisitArgs { save_, CLUB_RESULT_SINGLE_50, 0 };
        Start();
        ASSERT_TRUE(RunToState(62));
        Answer(62, again);
        if (again) {
            ASSERT_TRUE(RunToEnd()) << testing::PrintToString(states_);
            EXPECT_EQ(args_.kind, CLUB_RESULT_SINGLE_50);
            EXPECT_TRUE(Visited(49) && Visited(53));
        } else {
            // Stops as soon as 65 has been seen and does not wait for the room, which cannot come
            // while the matchmaking does not start.
            ASSERT_TRUE(RunUntil([this] { return Visited(65); })) << testing::PrintToString(states_);
            EXPECT_TRUE(Called("sendCancel") && Called("deleteInfo"));
        }
        EndApp();
    }
}

TEST_F(ClubRoomTerminalTest, BerryMixingIsRecruitedOnlyWithBerriesAndEndsTheApplicationForTheGathering)
{
    for (bool berries : { false, true }) {
        SCOPED_TRACE(berries);
        Bag *bag = SaveData_GetBag(save_);
        ASSERT_NE(Bag_TryAddItem(bag, 449, 1, HEAP_ID_APPLICATION), 0u);
        if (berries) {
            // Written straight into the slot, because the item archive of this fixture puts all
            // items in the first pocket and adding the berry in the usual way would not bring it
            // to pocket 4.
            BagSlot *slot = Bag_GetPocketSlot(bag, 4, 0);
            ASSERT_NE(slot, nullptr);
            *slot = BagSlot { 149, 3 };
        }
        EnterRoom(CLUB_STATUS_IDLE);
        UseTerminal();
        ASSERT_TRUE(RunToState(37));
        Choose(3); // berry mixing, shown with the treat case
        if (berries) {
            // Unlike the other recruitments this one does not return to the room to wait. The
            // application ends with the mixing result while the player's status still says that he
            // is recruiting.
            ASSERT_TRUE(RunToEnd()) << testing::PrintToString(states_);
            EXPECT_TRUE(Visited(68));
            EXPECT_EQ(args_.kind, CLUB_RESULT_MIXING);
            EXPECT_EQ(OwnCode(), CLUB_STATUS_RECRUIT_MIXING);
            EXPECT_TRUE(Called("startMatch-1:19") && Called("serviceKind19") && Called("sendOwnInfo"));
        } else {
            ASSERT_TRUE(RunUntil([this] { return Visited(29) && ClubMatchApp_GetState() == 19; }))
                << testing::PrintToString(states_);
            EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
            EXPECT_FALSE(Called("startMatch-1:19"));
        }
        TearDown();
        SetUp();
        states_.clear();
    }
}

TEST_F(ClubRoomTerminalTest, XTurnsTheWantedVoiceOffAndOnAndPublishesIt)
{
    EnterRoom(CLUB_STATUS_IDLE);
    ASSERT_EQ(gScript.table[CLUB_STATUS_AT_VOICE_WANTED], 1);
    // The voice starts at 1, so the first press must give 0 and the second 1 again. The states are
    // cleared after each press so that 20 has to be passed both times.
    for (u8 expected : { 0, 1 }) {
        Press(SIM_BUTTON_X);
        ASSERT_TRUE(RunToState(19)) << testing::PrintToString(states_);
        EXPECT_TRUE(Visited(20));
        EXPECT_EQ(gScript.table[CLUB_STATUS_AT_VOICE_WANTED], expected);
        EXPECT_EQ(gScript.published[CLUB_STATUS_AT_VOICE_ACTIVE], expected);
        Frames(5);
        states_.clear();
    }
}

TEST_F(ClubRoomHandshakeTest, APartnerLostBeforeASecondBattleSaysSoAndNoBattleStarts)
{
    gScript.online = true;
    gScript.linkUp = true;
    gScript.ownerZeroConnected = true;
    gScript.partner = 0;
    gScript.startingAfter = 1'000'000;
    gScript.table[CLUB_STATUS_AT_CODE] = 2;
    gScript.table[CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_AT_CODE] = 9;
    // Holds the partner at point 0 until the application is running. Raising peerSync to 16 then
    // lets the question in 62 come, but no later point is reached by him.
    gScript.peerSyncsAll = false;
    gScript.step = 1;
    args_ = ClubVisitArgs { save_, CLUB_RESULT_SINGLE_50, 0 };
    Start();
    gScript.peerSync = 16;
    ASSERT_TRUE(RunToState(62));
    Answer(62, true);
    ASSERT_TRUE(RunToState(49));
    // The connection itself is gone here, not the step. The player must notice it in 49 before he
    // starts point 13, so no sync of a new battle appears in the log.
    gScript.ownerZeroConnected = false;
    ASSERT_TRUE(RunToState(27)) << testing::PrintToString(states_);
    ASSERT_NE(app_, nullptr);
    EXPECT_FALSE(Called("sync13"));
}

TEST_F(ClubRoomTalkTest, AFriendConnectingClosesTheJoinMenuAndLetsTheFacedFriendGo)
{
    FaceFriend(9, 1);
    ASSERT_TRUE(RunToState(44));
    Frames(5);
    // Another approach has priority over the open menu. The held friend has to be released on this
    // way out too, or his character would stay fixed in the room.
    gScript.connecting = 0;
    ASSERT_TRUE(RunToState(19)) << testing::PrintToString(states_);
    EXPECT_TRUE(Called("releaseFriend"));
    EXPECT_FALSE(StartedMatch());
    EXPECT_EQ(OwnCode(), CLUB_STATUS_IDLE);
}

TEST_F(ClubRoomTalkTest, TheFriendSelectedBelowIsMarkedAboveHisCharacter)
{
    AddFriend(0);
    EnterRoom(CLUB_STATUS_IDLE);
    gScript.faced = 1;
    for (bool character : { true, false }) {
        // The log is emptied before each look, so a cursor call of the round before cannot satisfy
        // the check of this one.
        gScript.calls.clear();
        gScript.hasCharacter = character;
        // A selection is also counted from 1, so this is friend 0. The cursor needs a character to
        // stand above: with one it is shown, without one it is hidden although the selection
        // stays.
        gScript.selected = 1;
        Frames(2);
        EXPECT_EQ(Called("cursorShown"), character);
        EXPECT_EQ(Called("cursorHidden"), !character);
    }
    // A hostile selection past the roster shows nothing.
    gScript.calls.clear();
    gScript.hasCharacter = true;
    gScript.selected = 200;
    Frames(2);
    EXPECT_FALSE(Called("cursorShown"));
}
