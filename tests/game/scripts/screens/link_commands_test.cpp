// The link rooms' and the union room's commands against a link session
// whose peers the test plays: peers that join with or without a player
// info, send sync points, answers and garbage, and leave. Each command is
// checked by what it writes, what it sends and when its wait ends.
#include "game/field_effects/progress/system_flags.h"
#include "game/link/comm_state.h"
#include "game/data/link/friend_roster.h"
#include "game/field/objects/map_object.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/link/room/link_reception.h"
#include "game/link/union/union_room.h"
#include "game/online/host/online_club_host.h"
#include "game/field_events/screens/plaza_lobby_launch.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/system/lobby_app.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/frame/clock.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/lobby_screen_data.h"
#include "support/online_connect_data.h"
#include "support/online_user_record_data.h"
#include "support/title_data_tree.h"
#include "support/wireless_icon_data.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The club's matching application as the host runs it: notes what the
// host handed over and leaves the club result at 0, so the visit ends.
struct ClubSeen {
    int runs = 0;
    OnlineClubArgs args {};
};
// A global, because the process steps are plain functions with no link to the test. Tests that
// read it reset it first, or counts from an earlier test would add up.
ClubSeen gClubSeen;

s32 ClubNote(Process *process, u32 *)
{
    const auto *work = static_cast<const OnlineClubHostWork *>(Process_GetArgs(process));
    // The same function serves as all three steps of the template and each ends on its first call,
    // so one visit adds 3.
    gClubSeen.runs++;
    if (work != nullptr && work->args != nullptr) {
        // A copy, so the test can look at the arguments once the host has finished.
        gClubSeen.args = *work->args;
    }
    // Returning 1 ends the step at once, which keeps the visit short and the count of runs exact.
    return 1;
}

const ProcessTemplate kClubNote = { ClubNote, ClubNote, ClubNote, -1 };

// The lobby as the script's launch sees it: keeps its arguments and, as
// its entry screen does, writes the entry time.
LobbyAppArgs gLobbySeen;

s32 LobbyNote(Process *process, u32 *)
{
    if (auto *args = static_cast<LobbyAppArgs *>(Process_GetArgs(process))) {
        // Runs in each of the three steps, so the copy and the time are simply written again with
        // the same arguments.
        gLobbySeen = *args;
        if (args->entryTimeStore != nullptr) {
            *args->entryTimeStore = Clock_GetSeconds();
        }
    }
    return 1;
}

const ProcessTemplate kLobbyNote = { LobbyNote, LobbyNote, LobbyNote, -1 };

using test::ScriptBuilder;
using test::ScriptOp;

// The variable most commands under test write their answer to. Tests usually fill it with 0xBEEF
// first, so an answer of 0 can be told from no answer.
constexpr u16 kResult = 0x4000;
constexpr u16 kAfter = 0x4001;
constexpr u32 kCountryWithRegions = 12; // its regions are bank 677
// Used with region 0 for a place that has a country name but no region name.
constexpr u32 kOtherCountry = 5;
constexpr u32 kCountryNames = 694;
constexpr u32 kRegionNames = 677;

// Runs single script commands on a bare field while the test plays the peers. The usual order is
// Link() for a session, a profile or message from a peer if needed, Start() or Run(), the checks,
// then EndRun().
class LinkCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        std::vector<test::Codes> countries;
        // Names for countries 0 to 19. Country 200 in the place test lies beyond them and must be
        // refused.
        for (u32 n = 0; n < 20; ++n) {
            countries.push_back(test::GameText("Country" + std::to_string(n)));
        }
        std::vector<test::Codes> regions;
        // Names for regions 0 to 5. The place cases use 3 for a region that has a name and 8 and
        // 99 for regions that must be refused.
        for (u32 n = 0; n < 6; ++n) {
            regions.push_back(test::GameText("Region" + std::to_string(n)));
        }
        // One hundred equal names, so the appearance words can be checked without knowing which
        // class a look belongs to.
        std::vector<test::Codes> classes(100, test::GameText("Class"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES),
            { { test::kMapMessageBank, test::BuildMessageBank({ test::GameText("hi") }, 6) },
                { kCountryNames, test::BuildMessageBank(countries, 0x694) },
                { kRegionNames, test::BuildMessageBank(regions, 0x677) },
                { 619, test::BuildMessageBank(classes, 0x619) } });
        // The session is global state; ending it here keeps one left running earlier from reaching
        // this test.
        CommSession_End();
        // Commands find no room until a test points this at room_.
        field_.unionRoomState = nullptr;
    }

    void TearDown() override
    {
        ScriptFixture::TearDown();
        CommSession_End();
        // Letting the buttons go is not enough by itself: the update after it makes the input
        // system take the release in, so the next test doesn't start with a key held.
        test::ReleaseAllInput();
        Input_Update();
    }

    // A session with the own player at ownId and peers at the given ids.
    void Link(u32 ownId, std::vector<u32> peers)
    {
        // The own player opens the session before the peers join it. A joined peer has no profile
        // until Send() delivers one, which the tests of missing profiles rely on.
        CommSession_Start(ownId);
        for (u32 peer : peers) {
            CommSession_Join(peer);
        }
    }

    // Builds a peer's profile, by default with this game's own version so that only the version
    // test sees a difference. The trainer is initialised before its fields are set.
    static CommSessionInfo Info(u8 country, u8 region, u32 version = TRAINER_GAME_VERSION, u32 gender = 0)
    {
        CommSessionInfo info {};
        TrainerInfo_Init(&info.trainer);
        const test::Codes name = test::GameText("Peer");
        TrainerInfo_SetNameChars(&info.trainer, name.data());
        TrainerInfo_SetGameVersion(&info.trainer, version);
        TrainerInfo_SetGender(&info.trainer, gender);
        info.country = country;
        info.region = region;
        return info;
    }

    static void Send(u32 peer, CommSessionInfo info)
    {
        // Delivers the profile as if it had come over the link, and checks that the session
        // accepted it.
        ASSERT_EQ(CommSession_Receive(peer, COMM_CMD_PLAYER_INFO, &info, sizeof info), 1u);
    }

    static void SendByte(u32 peer, u32 command, u8 value)
    {
        ASSERT_EQ(CommSession_Receive(peer, command, &value, 1), 1u);
    }

    static void SendSync(u32 peer, u16 point)
    {
        // The point travels as two bytes, low byte first: 42 becomes 0x2A, 0x00. SentCommand() can
        // therefore look for 42 in the first byte.
        const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
        ASSERT_EQ(CommSession_Receive(peer, COMM_CMD_SYNC, bytes, 2), 1u);
    }

    // Starts the commands, then marks kAfter and holds on a button wait.
    void Start(const std::function<void(ScriptBuilder &)> &commands, MapObject *target = nullptr)
    {
        ScriptBuilder b;
        b.Script();
        commands(b);
        // The button wait keeps the run alive after the marker, so that Word() can still read its
        // text slots. EndRun() then has to close it before the next Start().
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        WriteMapScripts(b);
        // Cleared for each run; otherwise GoneOn() would report the marker of the run before.
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, target);
    }

    // One frame of the link and of the field.
    void LinkFrame()
    {
        // The link moves first, so the script's wait sees in the same frame what the link has just
        // done. Plain Frame() leaves the link standing still, which several tests use to show that
        // a wait depends on it.
        Comm_Update();
        Frame();
    }

    bool GoneOn() { return Var(kAfter) == 0x77; }
    // A wait that ends in a frame lets the script go on in the next.
    void Settle()
    {
        Frame();
        Frame();
    }

    // Runs commands that go on in the same frame; the words are read
    // before the run ends.
    void Run(const std::function<void(ScriptBuilder &)> &commands, MapObject *target = nullptr)
    {
        Start(commands, target);
        // Exactly one frame: a command that yields, even once, fails the check below and has to be
        // tested with Start() instead.
        Frame();
        EXPECT_TRUE(GoneOn()) << "goes on in the same frame";
    }

    void EndRun()
    {
        // Ends the run held on its button wait; the frame after it lets the field finish the
        // change before another script starts.
        FieldSystem_EndScriptRun(&field_);
        Frame();
    }

    test::Codes Word(u32 slot)
    {
        // The text slots belong to the running script, so this must be called between Start() or
        // Run() and EndRun(). With no template or an empty slot it returns an empty list.
        auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
        const String *s = words != nullptr && *words != nullptr ? (*words)->slots[slot].string : nullptr;
        test::Codes codes;
        for (u32 i = 0; s != nullptr && i < String_GetLength(s); ++i) {
            codes.push_back(String_GetChars(s)[i]);
        }
        return codes;
    }

    // Searches the whole log of sent messages, whatever their order or number. The log can hold
    // messages from before, so a test that expects none clears it first.
    bool SentCommand(u32 command, u8 firstByte) const
    {
        for (u32 i = 0; i < CommSession_GetSentCount(); ++i) {
            const CommSentMessage sent = CommSession_GetSent(i);
            if (sent.command == command && sent.firstByte == firstByte) {
                return true;
            }
        }
        return false;
    }

    bool SentAny(u32 command) const
    {
        for (u32 i = 0; i < CommSession_GetSentCount(); ++i) {
            if (CommSession_GetSent(i).command == command) {
                return true;
            }
        }
        return false;
    }

    // The union room the test controls. It outlives single runs, so tests with several cases set
    // it back to zero before each one.
    UnionRoom room_ {};
};

TEST_F(LinkCommandsTest, SyncGoesOnAtOnceAloneAndWaitsForEveryPeerOtherwise)
{
    // Covers both ways of being alone: no session at all, and a session whose only member is the
    // own player.
    for (const bool session : { false, true }) {
        if (session) {
            Link(0, {});
        }
        Start([](ScriptBuilder &b) { b.Op(ScriptOp::LinkSync).Value(42); });
        LinkFrame();
        Settle();
        EXPECT_TRUE(GoneOn()) << "one player or none: the wait ends at its first check";
        EndRun();
        CommSession_End();
    }

    Link(0, { 1, 2 });
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::LinkSync).Value(42); });
    LinkFrame();
    EXPECT_TRUE(SentCommand(COMM_CMD_SYNC, 42));
    SendSync(1, 42);
    // Player 2 reports point 41, which must not count for 42. One peer at the right point and one
    // at the wrong point keep the script waiting.
    SendSync(2, 41);
    LinkFrame();
    LinkFrame();
    EXPECT_FALSE(GoneOn()) << "player 2 is at another point";
    SendSync(2, 42);
    // No link update is needed here: the point was taken in when it was received, and the script's
    // own check finds it.
    Settle();
    EXPECT_TRUE(GoneOn());
    EndRun();

    // A peer that never comes and then leaves ends the wait.
    Link(0, { 1 });
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::LinkSync).Value(7); });
    LinkFrame();
    LinkFrame();
    EXPECT_FALSE(GoneOn());
    // With peer 1 gone nobody is left to wait for, so the sync ends although point 7 never arrived
    // from it.
    CommSession_Leave(1);
    Settle();
    EXPECT_TRUE(GoneOn());
    EndRun();
}

TEST_F(LinkCommandsTest, ShutDownEndsAtOnceWithThePartnerGoneAndOtherwiseAtTheLinksEnd)
{
    // A session with no peer stands for a partner who has already left, and the command needs no
    // link update to finish.
    Link(0, {});
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::ShutDownLink); });
    Frame();
    Settle();
    EXPECT_TRUE(GoneOn()) << "the partner already gone";
    EndRun();

    Link(0, { 1 });
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::ShutDownLink); });
    Frame();
    Frame();
    EXPECT_FALSE(GoneOn()) << "the orderly end takes a frame of the link";
    // The connection counts as closed straight away, while the script still waits for the link
    // itself to disappear.
    EXPECT_FALSE(CommState_IsConnected());
    // This link update completes the shutdown. The two plain frames before it could not, which is
    // what the check for still waiting shows.
    LinkFrame();
    Settle();
    EXPECT_TRUE(GoneOn());
    EXPECT_EQ(CommState_Exists(), 0u);
    EndRun();
}

TEST_F(LinkCommandsTest, AnswerWaitsEndWithSevenOutsideALinkedTalkAndClearTheRequest)
{
    // Without a link state (here the session's link) no talk is linked:
    // the answer is 7 at once, also when the asking child had cancelled.
    for (const u32 cancelled : { 0u, 1u }) {
        SCOPED_TRACE(cancelled);
        Link(0, { 1 });
        room_ = {};
        room_.cancelled = static_cast<s32>(cancelled);
        // Activity and answer start at values other than zero so that the checks below can see
        // them being cleared.
        room_.activity = 4;
        room_.answer = 3;
        field_.unionRoomState = &room_;
        Var(kResult) = 0xBEEF;
        Start([](ScriptBuilder &b) { b.Op(ScriptOp::WaitUnionRoomReply).Var(kResult); });
        Frame();
    Settle();
        EXPECT_TRUE(GoneOn());
        EXPECT_EQ(Var(kResult), UNION_ROOM_DECLINED);
        EXPECT_EQ(room_.activity, 0) << "the request is cleared";
        EXPECT_EQ(room_.answer, 0);
        EXPECT_EQ(room_.cancelled, 0);
        EndRun();
        CommSession_End();
    }
}

// The talk's wait ends with the room's connect result once there is one;
// without a room nothing will link and it ends with a failure.
TEST_F(LinkCommandsTest, TheTalksWaitEndsWithTheConnectResultAndFailsWithoutARoom)
{
    // The room's connect result and the number the script must receive for it: 1 for the target, 2
    // for a failure, 3 for another player. Without a room the result field plays no part and 2 is
    // expected.
    struct Case {
        bool room;
        s32 result;
        u16 stored;
    };
    const Case cases[] = {
        { true, UNION_CONNECT_TARGET, 1 },
        { true, UNION_CONNECT_FAILED, 2 },
        { true, UNION_CONNECT_OTHER, 3 },
        { false, UNION_CONNECT_NONE, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        Link(1, { 0 });
        room_ = {};
        field_.unionRoomState = c.room ? &room_ : nullptr;
        Var(kResult) = 0xBEEF;
        Start([](ScriptBuilder &b) { b.Op(ScriptOp::WaitUnionRoomAnswer).Var(kResult); });
        Frame();
        // With a room the script has to wait for as long as the result is unset; the result is
        // filled in after two frames. Without a room nothing is filled in and the wait must end by
        // itself.
        if (c.room) {
            Frame();
            EXPECT_FALSE(GoneOn()) << "no result yet";
            room_.connectResult = c.result;
        }
        Settle();
        EXPECT_TRUE(GoneOn());
        EXPECT_EQ(Var(kResult), c.stored);
        EndRun();
        CommSession_End();
    }
}

TEST_F(LinkCommandsTest, RequestWaitGivesSevenOutsideATalkAndBCancelsWithCommand104)
{
    Link(0, { 1 });
    field_.unionRoomState = &room_;
    room_ = {};
    // Empties the log so that the check for a cancel command covers this run alone.
    CommSession_ClearSent();
    Var(kResult) = 0xBEEF;
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::WaitUnionRoomChoice).Var(kResult); });
    Frame();
    Settle();
    EXPECT_TRUE(GoneOn());
    EXPECT_EQ(Var(kResult), UNION_ROOM_DECLINED) << "no child linked to this parent";
    EXPECT_FALSE(SentAny(UNION_CMD_CANCEL));
    EndRun();

    // B while no request came: command 104 goes out and the script gets 8.
    test::HoldButtons({ SIM_BUTTON_B });
    // The button must be taken in before the script starts, so that the wait finds B held at its
    // first look.
    Input_Update();
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::WaitUnionRoomChoice).Var(kResult); });
    Frame();
    Settle();
    EXPECT_TRUE(GoneOn());
    EXPECT_EQ(Var(kResult), UNION_ROOM_CANCELLED);
    EXPECT_TRUE(SentAny(UNION_CMD_CANCEL));
    EndRun();
    // B is released here because the button state outlasts the run.
    test::ReleaseAllInput();
    Input_Update();
}

TEST_F(LinkCommandsTest, SendRequestSendsNothingOnceCancelledAndTheParentAnswersItsRequest)
{
    Link(0, { 1 });
    room_ = {};
    // The other side has cancelled, so the command must neither send a request nor note one as the
    // player's own.
    room_.cancelled = 1;
    field_.unionRoomState = &room_;
    CommSession_ClearSent();
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::SendUnionRoomAnswer).Value(0).Value(3); });
    EndRun();
    EXPECT_FALSE(SentAny(UNION_CMD_REQUEST));
    EXPECT_EQ(room_.ownRequest, 0);
    // Same command, same values, with just the cancel flag changed: now the request goes out and 3
    // is stored.
    room_.cancelled = 0;
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::SendUnionRoomAnswer).Value(0).Value(3); });
    EndRun();
    EXPECT_TRUE(SentCommand(UNION_CMD_REQUEST, 3));
    EXPECT_EQ(room_.ownRequest, 3);
    // The first value of the command picks the side: 0 sends a request, as above, and 1 answers
    // the one held here. Two answers go out in one run, so the check after it sees the result of
    // the second.
    room_.activity = 2;
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::SendUnionRoomAnswer).Value(1).Value(0);
        b.Op(ScriptOp::SendUnionRoomAnswer).Value(1).Value(9);
    });
    EndRun();
    EXPECT_EQ(room_.answerGiven, 1) << "the last one declined";
}

TEST_F(LinkCommandsTest, ActivitySetsTheRequestedStateAndTheBeaconOfLinkIdZero)
{
    // What one activity must lead to: the service requested from the link, and whether the beacon
    // changes. Activity 8 requests none, 5, 6 and 12 request the activity service, and 11 the idle
    // one.
    struct Case {
        u16 activity;
        u32 ownId;
        u32 requested;
        bool beacon;
    };
    const Case cases[] = {
        { 8, 0, 0, true },
        { 5, 0, COMM_SERVICE_ACTIVITY, true },
        { 12, 0, COMM_SERVICE_ACTIVITY, true },
        { 11, 0, COMM_SERVICE_IDLE, true },
        { 6, 1, COMM_SERVICE_ACTIVITY, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.activity);
        // Flipping the lowest bit gives the peer the other of the ids 0 and 1.
        Link(c.ownId, { c.ownId ^ 1 });
        // Set back to 0, so that the case with own id 1 can show that the beacon was left alone.
        FieldComm_SetBeaconActivity(0);
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::SetLinkActivity).U16(c.activity); });
        EndRun();
        EXPECT_EQ(CommState_GetRequestedService(), c.requested);
        EXPECT_EQ(FieldComm_GetBeaconActivity(), c.beacon ? c.activity : 0u);
    }

    // The session of the last case, with own id 1, is still running. The beacon changes here even
    // so, unlike with the command above, which leaves it to link id 0.
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::ClearLinkActivity); });
    EndRun();
    EXPECT_EQ(FieldComm_GetBeaconActivity(), 4u);
    EXPECT_TRUE(CommSession_IsReturningToIdle());

    Run([](ScriptBuilder &b) { b.Op(ScriptOp::EndLinkSession); });
    EndRun();
    EXPECT_EQ(FieldComm_GetBeaconActivity(), 0u);
    EXPECT_FALSE(CommState_IsConnected());
    // The disconnect shows at once, but the link state is gone only after this update.
    Comm_Update();
    EXPECT_EQ(CommState_Exists(), 0u);
}

TEST_F(LinkCommandsTest, PartnerPlaceWordsCompareBothPlacesAndCheckThePeersNumbers)
{
    // Kind is the number the script receives: 12 for another country with a named region, 13 for
    // another country alone, 14 for the same country with another region, and 15 for the same
    // place or none known. The two flags say whether slot 3 gets the country's name and slot 4 the
    // region's.
    struct Case {
        const char *what;
        bool partnerInfo;
        CommSessionInfo own;
        CommSessionInfo partner;
        u16 kind;
        bool country;
        bool region;
    };
    const Case cases[] = {
        { "no partner profile", false, Info(kOtherCountry, 0), Info(0, 0), 15, false, false },
        { "partner of country 0", true, Info(kOtherCountry, 0), Info(0, 3), 15, false, false },
        { "country outside the names", true, Info(kOtherCountry, 0), Info(200, 0), 15, false, false },
        { "other country, regions differ", true, Info(kOtherCountry, 0), Info(kCountryWithRegions, 3), 12, true, true },
        { "other country, no region", true, Info(kCountryWithRegions, 1), Info(kOtherCountry, 0), 13, true, false },
        { "region outside its names", true, Info(kOtherCountry, 0), Info(kCountryWithRegions, 99), 13, true, false },
        { "region at its country's limit", true, Info(kOtherCountry, 0), Info(kCountryWithRegions, 8), 13, true, false },
        { "region beside a country without a row", true, Info(kOtherCountry, 0), Info(kOtherCountry + 1, 3), 13, true,
            false },
        { "same country, other region", true, Info(kCountryWithRegions, 1), Info(kCountryWithRegions, 3), 14, true, true },
        { "same country and region", true, Info(kCountryWithRegions, 3), Info(kCountryWithRegions, 3), 15, true, true },
    };
    // Fills both slots with an item name beforehand, so that a slot the place command leaves alone
    // can be told from one it has written.
    const auto setItemWords = [](ScriptBuilder &b) {
        b.Op(ScriptOp::SetWordItemName).U8(3).Value(1);
        b.Op(ScriptOp::SetWordItemName).U8(4).Value(1);
    };
    Run(setItemWords);
    // The item texts are read from a run of their own and serve as the expected words wherever a
    // name must not be written.
    const test::Codes before3 = Word(3);
    const test::Codes before4 = Word(4);
    EndRun();
    // Two commands share the same rules, so every case goes through both.
    for (const ScriptOp op : { ScriptOp::SetPartnerPlaceWords, ScriptOp::SetWordsPartnerPlace }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            Link(0, { 1 });
            CommSession_SetOwnInfo(&c.own);
            // Without this the peer is in the session but its profile has not arrived.
            if (c.partnerInfo) {
                Send(1, c.partner);
            }
            Var(kResult) = 0xBEEF;
            Run([&](ScriptBuilder &b) {
                setItemWords(b);
                b.Op(op).Var(kResult);
            });
            // Kind 15 alone does not say whether words were set: a missing profile and an
            // identical place both give it, and only the second writes the slots.
            EXPECT_EQ(Var(kResult), c.kind);
            // For a partner in country 12 and region 3 the slots must read Country12 and Region3.
            // They are compared before EndRun(), while the run's text still exists.
            EXPECT_EQ(Word(3), c.country ? test::GameChars("Country" + std::to_string(c.partner.country)) : before3);
            EXPECT_EQ(Word(4), c.region ? test::GameChars("Region" + std::to_string(c.partner.region)) : before4);
            EndRun();
        }
    }
}

TEST_F(LinkCommandsTest, OtherVersionIsZeroWithoutAPartnerProfile)
{
    struct Case {
        bool info;
        u32 version;
        u16 answer;
    };
    // No profile counts as no difference, the own version gives 0, and version 10 gives 1.
    for (const Case &c : { Case { false, 0, 0 }, Case { true, TRAINER_GAME_VERSION, 0 }, Case { true, 10, 1 } }) {
        Link(1, { 0 });
        if (c.info) {
            Send(0, Info(1, 0, c.version));
        }
        Var(kResult) = 0xBEEF;
        Run([](ScriptBuilder &b) { b.Op(ScriptOp::IsPartnerOtherVersion).Var(kResult); });
        EndRun();
        EXPECT_EQ(Var(kResult), c.answer) << c.version;
    }
}

TEST_F(LinkCommandsTest, OnlineClubWithoutAProfileWritesZeroAndStartsNothing)
{
    gClubSeen = {};
    // The noting application takes the club's place, so a count still at 0 proves that the host
    // did not start it.
    OnlineClubHost_SetClubTemplate(&kClubNote);
    Var(kResult) = 0xBEEF;
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::StartOnlineClub).Value(3).Value(4).Var(kResult); });
    // The answer is written in the first frame while the script moves on in the second, which is
    // why this uses Start() and not Run().
    Frame();
    EXPECT_EQ(Var(kResult), 0);
    EXPECT_FALSE(GoneOn()) << "the command yields one frame";
    Frame();
    EXPECT_TRUE(GoneOn());
    EXPECT_EQ(gClubSeen.runs, 0);
    OnlineClubHost_SetClubTemplate(nullptr);
    EndRun();

    Run([](ScriptBuilder &b) { b.Op(ScriptOp::CheckOnlineProfile).Var(kResult); });
    EndRun();
    EXPECT_EQ(Var(kResult), 0);
    // The same question is asked before and after a profile is stored, so the change from 0 to 1
    // can come from nothing else.
    test::SetOnlineProfile(save_, 77);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::CheckOnlineProfile).Var(kResult); });
    EndRun();
    EXPECT_EQ(Var(kResult), 1);
}

TEST_F(LinkCommandsTest, PlazaLobbyWithoutAProfileStartsNothingAndTheRestTimeCountsFromTheEntry)
{
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::StartPlazaLobby).Var(kResult); });
    Frame();
    Settle();
    EXPECT_TRUE(GoneOn());
    EndRun();

    const s64 now = Clock_GetSeconds();
    // The two sides of the waiting time: 0 and 119 seconds after the entry answer 0, and 121
    // seconds answer 1.
    for (const auto &[left, answer] : { std::pair<s64, u16> { now, 0 }, { now - 119, 0 }, { now - 121, 1 } }) {
        field_.plazaLeftSeconds = left;
        Var(kResult) = 0xBEEF;
        Run([](ScriptBuilder &b) { b.Op(ScriptOp::CheckLobbyTimeElapsed).Var(kResult); });
        EndRun();
        EXPECT_EQ(Var(kResult), answer) << now - left;
    }
}

TEST_F(LinkCommandsTest, VisitorQuestionsReadTheBeaconOfTheObjectTalkedTo)
{
    Link(0, { 1 });
    room_ = {};
    // Slot 1 (local id 2) shows code 3 (a group), slot 2 code 0 (free to talk).
    room_.beacons[1].present = 1;
    room_.beacons[1].activity.code = 3;
    room_.beacons[2].present = 1;
    room_.beacons[2].trainer.gender = 1;
    field_.unionRoomState = &room_;
    MapObject visitor {};
    // Expected answers for one visitor. The question for a given activity returns 1 when it
    // matches the visitor's talk type and 5 when it does not: a visitor of type 4 gives 1 for 4
    // and 5 for 1.
    struct Case {
        u32 localId;
        u16 talkType;
        u16 requestFor4;
        u16 requestFor1;
        u16 message3;
    };
    // The beacon slot is the local id less one. Id 4 leads to slot 3, which shows no beacon, and
    // id 0 has no slot; both get the answers for nobody there.
    const Case cases[] = {
        { 2, 4, 1, 5, 43 },
        { 3, 1, 5, 1, 103 },
        { 4, 5, 5, 5, 0 },
        { 0, 5, 5, 5, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.localId);
        visitor.localId = c.localId;
        room_.request = 0;
        // The visitor is passed as the script's target, since these commands find the beacon
        // through the object being talked to. All four run in one frame and write to separate
        // variables.
        Run(
            [](ScriptBuilder &b) {
                b.Op(ScriptOp::GetVisitorActivity).Var(0x4000);
                b.Op(ScriptOp::GetVisitorActivityFor).Value(4).Var(0x4002);
                b.Op(ScriptOp::GetVisitorActivityFor).Value(1).Var(0x4003);
                b.Op(ScriptOp::GetVisitorMessage).U16(3).Var(0x4004);
            },
            &visitor);
        EXPECT_EQ(Var(0x4000), c.talkType);
        EXPECT_EQ(Var(0x4002), c.requestFor4);
        EXPECT_EQ(Var(0x4003), c.requestFor1);
        EXPECT_EQ(Var(0x4004), c.message3);
        EndRun();
    }
}

TEST_F(LinkCommandsTest, GreetingChoiceResultAndOwnIdFollowTheRoom)
{
    Link(1, { 0 });
    room_ = {};
    // Marks the greeting as not set; with no beacon present either, the first answer must be the
    // unset one.
    room_.greeting.kind = SENTENCE_KIND_NONE;
    field_.unionRoomState = &room_;
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::GetUnionRoomGreeting).Var(0x4000);
        b.Op(ScriptOp::GetUnionRoomEntryState).Var(0x4006);
    });
    EndRun();
    // This command takes an extra frame, so it cannot share the single-frame run with the two
    // above.
    Start([](ScriptBuilder &b) { b.Op(ScriptOp::GetOwnLinkId).Var(0x4002); });
    Frame();
    EXPECT_FALSE(GoneOn()) << "519 yields";
    Frame();
    EXPECT_TRUE(GoneOn());
    EndRun();
    EXPECT_EQ(Var(0x4000), UNION_ROOM_GREETING_UNSET) << "no greeting yet";
    EXPECT_EQ(Var(0x4006), 0);
    EXPECT_EQ(Var(0x4002), 1);

    room_.beacons[0].present = 1;
    room_.choiceResults[0] = 2; // the partner (link id 0) cancelled
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::GetUnionRoomGreeting).Var(0x4000);
        b.Op(ScriptOp::GetUnionRoomEntryState).Var(0x4006);
    });
    EndRun();
    EXPECT_EQ(Var(0x4000), UNION_ROOM_GREETING_SEEN) << "a beacon shows";
    EXPECT_EQ(Var(0x4006), 2) << "the partner's choice";
    // Both players now hold the same result, 2. The answer changes from 2 to 1, which shows that
    // the own entry, at link id 1, is looked at before the partner's.
    room_.choiceResults[1] = 2;
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::GetUnionRoomEntryState).Var(0x4006); });
    EndRun();
    EXPECT_EQ(Var(0x4006), 1) << "the own choice first";
}

// A link of another feature already runs: the reception starts nothing
// and reports the failure at its first poll.
TEST_F(LinkCommandsTest, AReceptionOverARunningLinkFailsAtOnce)
{
    // The plaza field is the entry time expected afterwards. Each case starts from 9, so kind 1
    // must leave 9 and kinds 3 and 4 must leave 0.
    struct Case {
        ScriptOp op;
        u16 kind;
        s64 plaza;
    };
    const Case cases[] = {
        { ScriptOp::LinkReceptionHost, 1, 9 },
        { ScriptOp::LinkReceptionGuest, 3, 0 },
        { ScriptOp::LinkReceptionHost, 4, 0 },
    };
    for (const Case &c : cases) {
        // The running session is what makes the reception fail; no reception object or link
        // manager may remain after it.
        Link(0, { 1 });
        field_.plazaLeftSeconds = 9;
        Var(kResult) = 0;
        Start([&](ScriptBuilder &b) { b.Op(c.op).Value(c.kind).Value(1).Value(2).Var(kResult); });
        Frame();
        Settle();
        EXPECT_TRUE(GoneOn());
        EXPECT_EQ(Var(kResult), LINK_RECEPTION_CANCELLED);
        EXPECT_EQ(field_.plazaLeftSeconds, c.plaza) << "kinds 3 and 4 clear the plaza entry time";
        EXPECT_EQ(LinkReception_Get(), nullptr) << "the result freed it";
        EXPECT_EQ(FieldComm_GetMan(), nullptr);
        EndRun();
    }
}

TEST_F(LinkCommandsTest, TheRoomCommandsWithoutTheRoomsLinkEndAtOnce)
{
    // Both ways of leaving must behave alike when the room's own link was not set up.
    for (const ScriptOp leave : { ScriptOp::LeaveLinkRoom, ScriptOp::LeaveLinkRoomSynced }) {
        Link(0, { 1 });
        Run([](ScriptBuilder &b) { b.Op(ScriptOp::StartLinkRoom).Op(ScriptOp::SetLinkRoomDirection).U16(2); });
        EndRun();
        EXPECT_EQ(CommState_IsErrorCheckOn(), 1u) << "337 arms the error check";
        EXPECT_EQ(FieldComm_GetMan(), nullptr) << "no link state machine: no room flow";
        Start([&](ScriptBuilder &b) { b.Op(leave); });
        Frame();
        // Two frames without a link update: the session is still there, so the script must still
        // wait.
        Frame();
        EXPECT_FALSE(GoneOn()) << "waits for the link to go";
        // One link update lets the session end, and the wait with it.
        LinkFrame();
        Settle();
        EXPECT_TRUE(GoneOn());
        EXPECT_FALSE(CommSession_IsRunning()) << "the link ended";
        EndRun();
    }
}

TEST_F(LinkCommandsTest, AppearanceChoicesRepeatEveryFourAndTheChosenLookIsStored)
{
    Run([](ScriptBuilder &b) {
        for (u16 choice = 0; choice < 5; ++choice) {
            // Choices 0 to 4 put their classes in 0x4010 to 0x4014 and their looks in 0x4008 to
            // 0x400C, two ranges that do not overlap.
            b.Op(ScriptOp::GetUnionAppearanceClass).Value(choice).Var(static_cast<u16>(0x4010 + choice));
            b.Op(ScriptOp::GetUnionAppearanceId).Value(choice).Var(static_cast<u16>(0x4008 + choice));
        }
        b.Op(ScriptOp::SetWordsUnionAppearances);
        // The number given is a variable's, so the command stores the look held in 0x4009, the one
        // for choice 1, and not 0x4009 itself.
        b.Op(ScriptOp::SetPlayerAppearance).Value(0x4009);
    });
    for (u32 slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Word(slot), test::GameChars("Class"));
    }
    EndRun();
    for (u16 choice = 1; choice < 4; ++choice) {
        EXPECT_NE(Var(0x4008 + choice), Var(0x4008)) << "four different looks";
    }
    // Four looks are on offer, so choice 4 wraps round to choice 0 and must give the same class.
    EXPECT_EQ(Var(0x4014), Var(0x4010)) << "choice 4 counts as 0";
    EXPECT_EQ(TrainerInfo_GetAppearance(SaveData_GetTrainerInfo(save_)), Var(0x4009));
}

TEST_F(LinkCommandsTest, FriendsIconsKeysAndTheCommandTable)
{
    FriendRoster *roster = SaveData_GetFriendRoster(save_);
    // Two entries with one byte set in each, at different places in the key and with empty entries
    // around them. The count must be 2, so a key counts even if its first byte is zero.
    roster->keys[3].bytes[5] = 1;
    roster->keys[31].bytes[0] = 7;
    // A link asked for the radio's driver; the icon's files are there.
    CommWireless_StartDriver();
    test::WriteWirelessIconData();
    // A is held and taken in before the run, so that the command asking for A or B finds it; the
    // second run asks again after the release and must get 0.
    test::HoldButtons({ SIM_BUTTON_A });
    Input_Update();
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::CountFriends).Var(0x4000);
        b.Op(ScriptOp::ShowWirelessIcon);
        b.Op(ScriptOp::RegisterLinkCommands);
        b.Op(ScriptOp::CheckABHeld).Var(0x4006);
        b.Op(ScriptOp::RefreshUnionRoomPlayers);
        b.Op(ScriptOp::LinkClearSharedData);
    });
    EndRun();
    EXPECT_EQ(Var(0x4000), 2);
    EXPECT_TRUE(WirelessIcon_IsShown());
    EXPECT_EQ(CommCmd_GetContext(), &field_) << "the field set with the field system";
    // A size for the room card shows that the script's command filled the table of link messages.
    EXPECT_EQ(CommCmd_GetSize(COMM_CMD_ROOM_CARD), FIELD_COMM_CARD_SIZE);
    EXPECT_EQ(Var(0x4006), 1);
    test::ReleaseAllInput();
    Input_Update();
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::HideWirelessIcon);
        b.Op(ScriptOp::CheckABHeld).Var(0x4006);
    });
    EndRun();
    EXPECT_FALSE(WirelessIcon_IsShown());
    EXPECT_EQ(Var(0x4006), 0);
    CommWireless_StopDriver();
}

} // namespace

namespace {

// Adds what an application needs in order to run from a script: a process block for the field's
// child, and an online profile. The link commands themselves behave as in the base fixture.
class LinkAppsTest : public LinkCommandsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the field and the save used below come from it.
        LinkCommandsTest::SetUp();
        field_.processBlock = &processes_;
        SystemData_SetFirstProfileId(SaveData_GetSystemData(save_), 77);
        // The same profile id goes into the system data and the online profile.
        test::SetOnlineProfile(save_, 77);
    }

    // The task chain, then the child process, as the field's frame runs them.
    void FieldFrame()
    {
        Frame();
        // Looked at between the two steps, because a short child can be started by the task and
        // finished by the process slot within a few frames. The flag stays set after the child has
        // gone.
        sawChild_ = sawChild_ || processes_.childProcess != nullptr;
        FieldSystem_RunProcessSlot(&processes_.childProcess);
    }

    FieldProcessBlock processes_ {};
    bool sawChild_ = false;
};

// The game's own road: the script command runs the host, the host the
// connection screen (over a library that is never reached), whose
// question is answered no; the host ends and the script goes on.
TEST_F(LinkAppsTest, TheClubsConnectionScreenAsksAndNoReturnsToTheScript)
{
    // An answer for each call the connection screen could make, nearly all of them doing nothing.
    // The one that would begin a connection fails the test, since a no must come before it.
    // Static, so that it lasts for as long as the screen holds the pointer.
    static const OnlineConnectLibrary kUnreached = {
        [](SaveData *) {}, [] {}, [](HlxInternetConnect *, u32, u32, u32) { ADD_FAILURE(); }, [](u32) {},
        [] {}, [] {}, []() -> u32 { return 0; }, []() -> u32 { return 0; },
        [](HlxApInfoRecord *) -> u32 { return 0; }, [] {}, []() -> u32 { return 0; }, []() -> u32 { return 0; },
        [](s32 *, u32 *) -> u32 { return 0; }, []() -> u32 { return 0; }, [] {}, []() -> s32 { return 0; },
        [](SaveData *) -> s32 { return 0; }, [](s32) {},
    };
    OnlineConnectScreen_SetLibrary(&kUnreached);
    std::map<u32, std::vector<u8>> banks = test::OnlineConnectBanks();
    // The archive from SetUp() is written anew with the screen's texts, so the map's own messages
    // have to be added again for the script.
    banks.emplace(test::kMapMessageBank, test::BuildMessageBank({ test::GameText("hi") }, 6));
    banks.emplace(YES_NO_MESSAGE_BANK, test::BuildMessageBank({ test::GameText("Yes"), test::GameText("No") }, 0x361));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES), banks);
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    test::WriteOnlineConnectArchive();
    Var(kResult) = 0xBEEF;
    // Built by hand instead of with Start(), because this script must end without a button wait:
    // the loop below stops when the field has no task left.
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::StartOnlineClub).Value(3).Value(0).Var(kResult);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    bool asked = false;
    for (int i = 0; i < 600 && FieldSystem_HasTask(&field_); ++i) {
        // No at the question: B pressed every other frame once it is asked.
        if (asked && i % 2 == 0) {
            test::HoldButtons({ SIM_BUTTON_B });
        } else {
            // Released on the other frames and until the question appears, so that B arrives as
            // fresh presses and not as one long hold.
            test::ReleaseAllInput();
        }
        Input_Update();
        FieldFrame();
        // Latched after the frame, so the first press comes no earlier than the next one. State 0
        // is the open question.
        asked = asked || OnlineConnectScreen_GetState() == 0;
        // The rest of a frame that the field's part does not cover: printing, the screen wipe,
        // then the work of the vertical blank. The screen's text and fades move on in these steps.
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    test::ReleaseAllInput();
    OnlineConnectScreen_SetLibrary(nullptr);
    EXPECT_TRUE(asked);
    ASSERT_FALSE(FieldSystem_HasTask(&field_));
    // The player declined to connect, yet the result is 1: it tells that the club was started, not
    // that a link was made.
    EXPECT_EQ(Var(kResult), 1) << "the club ran";
    EXPECT_EQ(Var(kAfter), 0x77) << "the script went on";
    // The screen reports -1 once it is closed, and the club's heap must be gone with it.
    EXPECT_EQ(OnlineConnectScreen_GetState(), -1);
    EXPECT_FALSE(Heap_Exists(ONLINE_CLUB_HEAP));
}

// The plaza counter's road: command 759 runs the lobby application, whose
// manager starts the entry screen; its question is answered no, so the
// lobby ends with no exit screen, no link and no entry time, and the
// script goes on.
TEST_F(LinkAppsTest, ThePlazaCountersQuestionAnsweredNoReturnsToTheScriptWithoutAVisit)
{
    std::map<u32, std::vector<u8>> banks = test::LobbyScreenBanks();
    banks.emplace(test::kMapMessageBank, test::BuildMessageBank({ test::GameText("hi") }, 6));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES), banks);
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    test::WriteOnlineConnectArchive();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
    // A recognisable entry time that must still be there afterwards, since the lobby was not
    // entered.
    field_.plazaLeftSeconds = 5;
    Var(kResult) = 0xBEEF;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::StartPlazaLobby).Var(kResult);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    // The command reads this variable before it starts: 0 lets the lobby ask its question, whereas
    // the next test passes 1 to skip it.
    Var(kResult) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    bool asked = false;
    for (int i = 0; i < 600 && FieldSystem_HasTask(&field_); ++i) {
        if (asked && i % 2 == 0) {
            test::HoldButtons({ SIM_BUTTON_B });
        } else {
            test::ReleaseAllInput();
        }
        Input_Update();
        FieldFrame();
        LobbyScreenView view {};
        // The view is read only when the entry screen has filled it in. Bank, entry and an open
        // yes or no menu together mark the moment when B may be pressed.
        asked = asked || (LobbyEntry_GetView(&view) != 0 && view.bank == 695 && view.entry == 17 && view.yesNo != 0);
        // Checked in every frame, because an exit screen that came and went would not show at the
        // end.
        EXPECT_EQ(LobbyLeave_GetView(&view), 0u) << "no exit screen";
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    test::ReleaseAllInput();
    EXPECT_TRUE(asked) << "the entry screen asked";
    ASSERT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kAfter), 0x77) << "the script went on";
    EXPECT_EQ(field_.plazaLeftSeconds, 5) << "no entry, no time";
    EXPECT_EQ(CommState_Exists(), 0u);
    EXPECT_FALSE(Heap_Exists(LOBBY_SCREEN_HEAP));
    EXPECT_FALSE(Heap_Exists(LOBBY_SYSTEM_HEAP_ID));
}

TEST_F(LinkAppsTest, WithAProfileTheClubAndTheLobbyRunAsTheFieldsChildAndTheScriptWaits)
{
    gClubSeen = {};
    // Both applications are replaced by the noting functions, which end at once, so the test needs
    // no screen data. The templates are set back to null after the run.
    OnlineClubHost_SetClubTemplate(&kClubNote);
    gLobbySeen = {};
    FieldTask_SetPlazaLobbyTemplateForTests(&kLobbyNote);
    Var(kResult) = 0xBEEF;
    ScriptBuilder b;
    b.Script();
    // The two commands share one variable: the club writes 1 to it, and the lobby then reads that
    // 1 as its request to skip the question.
    b.Op(ScriptOp::StartOnlineClub).Value(3).Value(4).Var(kResult);
    b.Op(ScriptOp::StartPlazaLobby).Var(kResult);
    b.Op(ScriptOp::CheckLobbyTimeElapsed).Var(0x4006);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    // Starts at zero, so that any other value afterwards must come from the lobby's note.
    field_.plazaLeftSeconds = 0;
    // Arrived at the facilities: the recorder's full lists go with the club.
    SystemFlags_ArrivalFlagOp(SaveData_GetVarsFlags(save_), 1, 53);
    ScriptManager_Start(&field_, 1, nullptr);
    for (int i = 0; i < 60 && FieldSystem_HasTask(&field_); ++i) {
        FieldFrame();
    }
    ASSERT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_TRUE(sawChild_);
    EXPECT_EQ(Var(kResult), 1);
    OnlineClubHost_SetClubTemplate(nullptr);
    EXPECT_EQ(gClubSeen.runs, 3) << "the club's three steps, once: no match, no activity";
    const OnlineClubArgs club = gClubSeen.args;
    // The host passes the command's values on in the other order: 3 then 4 in the script arrive as
    // val 3 and value 4.
    EXPECT_EQ(club.value, 4u) << "b then a";
    EXPECT_EQ(club.val, 3u);
    EXPECT_EQ(club.save, save_);
    EXPECT_EQ(club.fullMenu, 1u);
    FieldTask_SetPlazaLobbyTemplateForTests(nullptr);
    EXPECT_EQ(gLobbySeen.skipQuestion, 1u) << "the variable's value";
    // The lobby receives the address of the field's own entry time, so what it writes there is
    // what the time command reads next in the script.
    EXPECT_EQ(gLobbySeen.entryTimeStore, &field_.plazaLeftSeconds);
    EXPECT_NE(field_.plazaLeftSeconds, 0) << "the lobby noted when the player got in";
    EXPECT_EQ(Var(0x4006), 0) << "no time has passed since";
    EXPECT_EQ(Var(kAfter), 0x77);
}

} // namespace
