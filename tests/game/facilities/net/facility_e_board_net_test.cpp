// Facility E's board in mode 2 over two processes linked at the reception:
// both rooms make the challenge, install the link table and open the board
// (195) with different seeds. The child's panels and start position become
// the parent's before its cursor runs; the stop that decides is the first
// the parent learns of (the child's marked + 16); both rooms take the same
// event and the parent's random value, and each board hands back its own
// cursor position. A partner killed while the board waits brings the link
// error, not a hang.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/e/facility_e_board.h"
#include "game/field/records/facility_record_ids.h"
#include "game/data/facilities/facility_records.h"
#include "game/link/comm_state.h"
#include "game/online/online_match.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/console_pair.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_data.h"
#include "support/facility_e_board_touch.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

constexpr u16 kStep = 0x8008;
constexpr u16 kEvent = 0x800B;
constexpr u16 kResult = 0x800C;

struct Plan {
    int hostPanel; // -1: never touches
    int guestPanel;
    bool guestKilled;
    bool hostileHost = false; // panel event 40, start 20, decision 37
};
Plan sPlan;

struct Side {
    const char *name;
    u32 id;
    u32 species[2];
};
const Side kHost { "HOST", 0x10000 + 4321, { 30, 31 } };
const Side kGuest { "ANN", 0x20000 + 5678, { 40, 41 } };

FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 var = 0x8000)
{
    return b.Number(191).U8(op).Value(0).Value(0).Var(var);
}

std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(184).Value(0).Value(2).Value(0).Value(1).Value(0).Var(0x8000).Number(185).Value(0);
    Op(b, 6);
    b.Op(FacilityOp::LinkSync).Value(6);
    b.Number(195);
    Op(b, 16, kEvent);
    b.Number(191).U8(3).Value(0).Value(0).Var(kResult);
    b.Number(197);
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(30).Var(0x8000);
    b.Number(186).Op(FacilityOp::LinkSync).Value(7);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct RoomConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        const Side &me = host ? kHost : kGuest;
        if (!test::OpenFacilityNetRoom(*this, host, RoomScript(), me.name, me.id)) {
            return false;
        }
        test::WriteFacilityBData();
        // The linked board draws with its wireless icon beside the sprites.
        test::WriteFacilityEBoardGraphics();
        for (u32 species : me.species) {
            CreatureRecord c;
            Creature_Init(&c, species, 50, 31, 1, 0x100 + species, CREATURE_OWNER_ID_GIVEN, me.id);
            Party_AddCreature(SaveData_GetParty(save), &c);
        }
        return true;
    }
};

constexpr auto Shared = test::FacilityNetShared;
constexpr auto Challenge = test::FacilityNetState<FacilityEChallenge, FacilityE_IsLive>;

std::string Panels(const u8 *panels)
{
    std::ostringstream out;
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        out << " " << int(panels[p]);
    }
    return out.str();
}

// What one board showed, watched frame by frame.
struct Seen {
    std::string ownPanels;
    std::string panels;
    int start = -1;
    int decision = -1;
    int stop = -1;
    u16 random = 0;
    u32 drawn = 0; // sprites on the displays while the cursor runs
};

void Watch(Seen &seen, int wanted, bool hostile = false)
{
    FacilitySystem *room = FacilityApp_GetRunning();
    Process *child = room != nullptr ? room->child : nullptr;
    FacilityEBoard *b = FacilityEBoard_Of(child);
    // A hostile parent: its board message and decision carry words past
    // the panels and the event table.
    if (b != nullptr && hostile && b->phase == FACILITY_E_BOARD_OPEN && b->step == 7) {
        b->panels[3] = 40;
        b->startPosition = 20;
    }
    if (b != nullptr && hostile && test::FacilityEBoardIsRunning(b) && b->decision == FACILITY_E_BOARD_NO_DECISION) {
        b->decision = 37;
    }
    if (b != nullptr) {
        if (b->phase == FACILITY_E_BOARD_OPEN && b->step == 5) {
            seen.ownPanels = Panels(b->panels);
        }
        if (b->phase == FACILITY_E_BOARD_RUN && b->step == 1) {
            seen.panels = Panels(b->panels);
            seen.start = b->startPosition;
        }
        if (test::FacilityEBoardIsRunning(b)) {
            seen.drawn = FacilityEBoardDisplay_CountDrawnSprites(b);
        }
        if (b->phase == FACILITY_E_BOARD_AGREE && b->decision != FACILITY_E_BOARD_NO_DECISION) {
            seen.decision = b->decision;
            seen.stop = b->cursor;
        }
        seen.random = *b->boardRandom;
    }
    if (wanted >= 0) {
        test::FacilityEBoardTouch(child, wanted);
    } else {
        test::SetTouch(0, 0, 0);
    }
}

int RunConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    Random_SetSeed(host ? 11 : 977);
    static const FacilityERecordCalls kRecords = { FacilityRecordId_BestStreakE, FacilityRecordId_CurrentStreakE,
        FacilityRecords_GetFriendSlot };
    FacilityE_RegisterRecordCalls(&kRecords);
    OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
    CONSOLE_CHECK(side.Link(console) == 0);
    Seen seen;
    const int wanted = host ? sPlan.hostPanel : sPlan.guestPanel;
    if (!host && sPlan.guestKilled) {
        CONSOLE_CHECK(console.Until([&] {
            Watch(seen, -1);
            return test::FacilityEBoardIsRunning(FacilityEBoard_Of(FacilityApp_GetRunning() != nullptr
                    ? FacilityApp_GetRunning()->child
                    : nullptr));
        }));
        std::fflush(stdout);
        raise(SIGKILL);
        return 3;
    }
    if (host && sPlan.guestKilled) {
        CONSOLE_CHECK(console.Until([&] {
            Watch(seen, -1);
            return CommState_GetErrorKind() != 0;
        }, 25000));
        std::printf("%s link error %u, board %d\n", me.name, CommState_GetErrorKind(),
            FacilityApp_GetRunning() != nullptr && FacilityApp_GetRunning()->child != nullptr ? 1 : 0);
        std::fflush(stdout);
        return 0;
    }
    CONSOLE_CHECK(console.Until([&] {
        Watch(seen, wanted, host && sPlan.hostileHost);
        return Shared(kStep) >= 1;
    }, 120000));
    FacilityEChallenge *e = Challenge();
    std::printf("%s own%s\n", me.name, seen.ownPanels.c_str());
    std::printf("%s panels%s\n", me.name, seen.panels.c_str());
    std::printf("%s start %d\n", me.name, seen.start);
    std::printf("%s decision %d\n", me.name, seen.decision);
    std::printf("%s stopped at %d\n", me.name, seen.stop);
    std::printf("%s event %u, result %u\n", me.name, Shared(kEvent), Shared(kResult));
    std::printf("%s random %u\n", me.name, e != nullptr ? e->boardRandom : 0u);
    std::printf("%s drawn %u\n", me.name, seen.drawn);
    std::fflush(stdout);
    return side.Finish(console);
}

constexpr auto LineOf = test::FacilityNetLineOf;

struct Outputs {
    std::string host;
    std::string guest;
};

Outputs RunBoards(const Plan &plan)
{
    sPlan = plan;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    EXPECT_EQ(results.size(), 2u);
    if (results.size() != 2) {
        return {};
    }
    EXPECT_TRUE(test::Holds(results[0], "HOST result 2, players 2") && test::Holds(results[1], "ANN result 2, players 2"))
        << "link not made at the reception (is ZUL_NET_PORT in use by another run?)\n"
        << results[0].output << results[1].output;
    return { results[0].output, results[1].output };
}

int PanelAt(const std::string &panels, int p)
{
    std::istringstream in(panels);
    int v = -1;
    for (int i = 0; i <= p; ++i) {
        in >> v;
    }
    return v;
}

void ExpectOneBoard(const Outputs &o, int panel)
{
    const std::string &host = o.host;
    const std::string &guest = o.guest;
    EXPECT_EQ(LineOf(guest, "ANN", "panels"), LineOf(host, "HOST", "panels")) << "the parent's panels\n" << host << guest;
    EXPECT_NE(LineOf(guest, "ANN", "own"), LineOf(guest, "ANN", "panels")) << "the child drew its own first";
    EXPECT_EQ(LineOf(guest, "ANN", "start"), LineOf(host, "HOST", "start"));
    const int event = PanelAt(LineOf(host, "HOST", "panels"), panel);
    const std::string shown = " " + std::to_string(event) + ", result ";
    EXPECT_EQ(LineOf(host, "HOST", "event").rfind(shown, 0), 0u) << host;
    EXPECT_EQ(LineOf(guest, "ANN", "event").rfind(shown, 0), 0u) << guest;
    EXPECT_EQ(LineOf(guest, "ANN", "random"), LineOf(host, "HOST", "random")) << "the parent's random value";
    // Sixteen panels, the cursor, the button and the icons of the own two
    // (this room draws no opponents and exchanges no creatures).
    EXPECT_EQ(LineOf(host, "HOST", "drawn"), " 20") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "drawn"), " 20") << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
}

// The child touches at panel 5, the parent never: the parent's decision is
// 21, both take panel 5's event, the child hands back 5.
TEST(FacilityEBoardNet, TheChildsStopAtPanelFiveDecidesForBoth)
{
    const Outputs o = RunBoards({ -1, 5, false });
    ExpectOneBoard(o, 5);
    EXPECT_EQ(LineOf(o.host, "HOST", "decision"), " 21") << o.host;
    EXPECT_EQ(LineOf(o.guest, "ANN", "stopped at"), " 5") << o.guest;
    EXPECT_EQ(LineOf(o.guest, "ANN", "event"), " " + std::to_string(PanelAt(LineOf(o.host, "HOST", "panels"), 5)) + ", result 5")
        << "the child hands back its own cursor position";
}

// The parent touches at panel 9, the child at 10 (after it): the parent's
// own stop stands, and both take panel 9's event.
TEST(FacilityEBoardNet, TheParentsStopAtPanelNineIsNotChangedByALaterChildStop)
{
    const Outputs o = RunBoards({ 9, 10, false });
    ExpectOneBoard(o, 9);
    EXPECT_EQ(LineOf(o.host, "HOST", "decision"), " 9") << o.host;
    EXPECT_EQ(LineOf(o.host, "HOST", "stopped at"), " 9") << o.host;
}

// A hostile parent sends event 40 at panel 3 and start 20, then decision
// 37: the child keeps its own panels and start, takes decision 5 and shows
// its own panel 5's event; the parent's own event 40 is no event.
TEST(FacilityEBoardNet, AHostileParentsWordsStayInsideThePanels)
{
    Plan plan { -1, -1, false };
    plan.hostileHost = true;
    const Outputs o = RunBoards(plan);
    const std::string own = LineOf(o.guest, "ANN", "own");
    EXPECT_EQ(LineOf(o.guest, "ANN", "panels"), own) << "the child kept its own panels\n" << o.guest;
    EXPECT_NE(LineOf(o.guest, "ANN", "start"), " 4") << "20 refused with the panels";
    EXPECT_EQ(LineOf(o.host, "HOST", "decision"), " 37") << o.host;
    EXPECT_EQ(LineOf(o.guest, "ANN", "decision"), " 5") << o.guest;
    EXPECT_EQ(LineOf(o.guest, "ANN", "event").rfind(" " + std::to_string(PanelAt(own, 5)) + ",", 0), 0u) << o.guest;
    EXPECT_EQ(LineOf(o.host, "HOST", "event").rfind(" " + std::to_string(PanelAt(LineOf(o.host, "HOST", "panels"), 5)) + ",", 0), 0u)
        << o.host;
    for (const auto &[output, name] : { std::pair { &o.host, "HOST" }, std::pair { &o.guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
}

// The child is killed while its cursor runs: the parent's link raises its
// error (the lost-partner screen) instead of waiting for ever.
TEST(FacilityEBoardNet, APartnerKilledWhileTheBoardWaitsRaisesTheLinkError)
{
    sPlan = { -1, -1, true };
    test::TempDir root;
    const std::string base = root.path();
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(
        { [&] { return RunConsole(true, base); }, [&] { return RunConsole(false, base); } }, 120);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find("HOST link error"), std::string::npos) << results[0].output;
    EXPECT_EQ(results[0].output.find("HOST link error 0"), std::string::npos) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
}

} // namespace
