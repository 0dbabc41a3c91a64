// Facility E in mode 2 over two processes linked at the reception: both
// rooms make the challenge with two creatures of their own, install the
// link table (191/6) and draw a round of their own with different seeds;
// the streaks go both ways (193/194, kind 0), the parent's trainer ids and
// opponents reach the child (kinds 1, 2), which builds them (191/49, 50);
// the values of kinds 3 and 4 pass and each side's two creatures go to
// the other (kind 5), the parent's first on both. Each process prints what
// it holds and the parent compares the two. A longer room then shows both
// sides of four over the linked backdrop and runs the board with them.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/data/creature/creature_init.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/e/facility_e_board.h"
#include "game/field/battles/battle_setup.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/field/records/facility_record_ids.h"
#include "game/link/comm_wireless.h"
#include "game/online/online_match.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/console_pair.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_data.h"
#include "support/facility_e_board_touch.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kStep = 0x8008;
constexpr u16 kQueued = 0x8009;
constexpr u16 kPartner = 0x800A;
constexpr u16 kEvent = 0x800B;

// The room goes on to show both sides over the linked backdrop and runs
// the board with them.
bool sBoard = false;
// The room fights the round's first battle linked, under event 19's
// weather (2).
bool sBattle = false;
constexpr u8 kWeatherEvent = 19;
constexpr u16 kWon = 0x800C;
constexpr u16 kIndex = 0x800D;

struct Side {
    const char *name;
    u32 id;
    u16 value;
    u16 streak;
    u32 species[2];
};

const Side kHost { "HOST", 0x10000 + 4321, 0x41, 15, { 30, 31 } };
const Side kGuest { "ANN", 0x20000 + 5678, 0x42, 22, { 40, 41 } };

FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 var = 0x8000)
{
    return b.Number(191).U8(op).Value(0).Value(0).Var(var);
}

// One step of the exchange: send, then wait for both copies.
FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 kind, u16 argument = 0)
{
    return b.Number(193).Value(kind).Value(argument).Var(kQueued).Number(194).U16(0);
}

std::vector<u8> RoomScript(const Side &me)
{
    FacilityScriptBuilder b;
    b.Label().Number(184).Value(0).Value(2).Value(0).Value(1).Value(0).Var(0x8000).Number(185).Value(0);
    Op(b, 6);
    b.Op(FacilityOp::LinkSync).Value(6);
    Exchange(b, 0);
    Exchange(b, 1);
    Exchange(b, 2);
    Op(b, 49);
    Op(b, 50);
    Exchange(b, 3, me.value);
    Op(b, 24, kPartner);
    Exchange(b, 4);
    Exchange(b, 5);
    if (sBoard) {
        // Both sides of four in the room over the linked backdrop, then the
        // board with them.
        for (u8 op : { 29, 33 }) {
            Op(b, op);
        }
        for (u16 side : { 0, 1 }) {
            b.Number(191).U8(31).Value(side).Value(0).Var(0x8000);
            b.Number(191).U8(35).Value(side).Value(0).Var(0x8000);
        }
        Op(b, 37);
        b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(60).Var(0x8000);
        b.Number(195);
        Op(b, 16, kEvent);
        b.Op(FacilityOp::SetVar).Var(kStep).U16(3).Op(FacilityOp::WaitFrames).U16(30).Var(0x8000);
    } else {
        Op(b, 37);
        if (sBattle) {
            // The event the board would have left (the test writes it at
            // step 4), applied; the battle; the room's link table again
            // (the battle had the link with its own); the win counted and
            // saved.
            b.Op(FacilityOp::SetVar).Var(kStep).U16(4).Op(FacilityOp::WaitFrames).U16(10).Var(0x8000);
            b.Number(197).Number(188).Number(187).Number(192).Var(kWon);
            Op(b, 6);
            Op(b, 5);
            Op(b, 14, kIndex);
            Op(b, 21);
        }
        b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(120).Var(0x8000);
    }
    b.Number(186).Op(FacilityOp::LinkSync).Value(7);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct RoomConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        const Side &me = host ? kHost : kGuest;
        if (!test::OpenFacilityNetRoom(*this, host, RoomScript(me), me.name, me.id)) {
            return false;
        }
        test::WriteFacilityBData();
        if (sBoard) {
            test::WriteFacilityEBoardGraphics();
        }
        Party *party = SaveData_GetParty(save);
        for (u32 species : me.species) {
            CreatureRecord c;
            Creature_Init(&c, species, 50, 31, 1, 0x100 + species, CREATURE_OWNER_ID_GIVEN, me.id);
            Party_AddCreature(party, &c);
        }
        FacilityData_SetRecord(SaveData_GetFacilityData(save), FacilityRecordId_CurrentStreakE(2), FACILITY_OWN_SLOT,
            me.streak);
        FacilityFlags4_SetValue(SaveData_GetFacilityFlags4(save), FACILITY_FLAGS4_VALUE_BIT, 2, 1);
        return true;
    }
};

constexpr auto Shared = test::FacilityNetShared;

std::string PartyPart(Party *party)
{
    std::ostringstream out;
    for (u32 i = 0; i < Party_GetCount(party); ++i) {
        const CreatureRecord *c = Party_GetCreature(party, i);
        out << " " << Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr) << "/" << std::hex
            << Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr) << std::dec;
    }
    return out.str();
}

constexpr auto Challenge = test::FacilityNetState<FacilityEChallenge, FacilityE_IsLive>;

void PrintChallenge(const char *name)
{
    FacilityEChallenge *e = Challenge();
    if (e == nullptr) {
        std::printf("%s no challenge\n", name);
        return;
    }
    std::ostringstream ids;
    for (u16 id : e->trainerIds) {
        ids << " " << id;
    }
    std::printf("%s ids%s\n", name, ids.str().c_str());
    std::printf("%s opponents%s\n", name, PartyPart(e->opponentParty).c_str());
    std::printf("%s party%s\n", name, PartyPart(e->party).c_str());
    std::printf("%s partner streak %u, rounds %u, value %x, queued %u\n", name, e->partnerStreak, e->partnerRounds,
        Shared(kPartner), Shared(kQueued));
    std::fflush(stdout);
}

std::string PartyOfSetup(const BattleSetup *setup, u32 slot)
{
    Party *party = setup->parties[slot];
    return party != nullptr ? PartyPart(party) : " <none>";
}

const char *sWatchName = "";

// The battle's setup at its end, as the engine left it.
void PrintBattle(const BattleSetup *setup)
{
    std::printf("%s battle type %u, weather %u\n", sWatchName, setup->battleType, setup->weather);
    for (u32 slot = 0; slot < 4; ++slot) {
        std::printf("%s battle party %u%s\n", sWatchName, slot, PartyOfSetup(setup, slot).c_str());
    }
    std::fflush(stdout);
}

// What 192 read and what 5, 14 and 21 counted and saved.
void PrintWin(const char *name)
{
    FacilityEChallenge *e = Challenge();
    if (e == nullptr) {
        return;
    }
    const FacilityData *data = SaveData_GetFacilityData(e->save);
    const u32 current = FacilityRecordId_CurrentStreakE(e->mode);
    std::printf("%s won %u, streak %u, index %u, record streak %u, saved index %u, setup %d\n", name, Shared(kWon),
        e->streak, Shared(kIndex), FacilityData_GetRecord(data, current, FacilityRecords_GetFriendSlot(current)),
        FacilityESaved_GetValue(e->saved, FACILITY_E_SAVED_BATTLE_INDEX, 0), e->setup != nullptr ? 1 : 0);
    std::printf("%s linked after the battle %d, players %u\n", name, CommState_Exists(), CommSys_GetConnectedCount());
    std::fflush(stdout);
}

FacilityEBoard *RunningBoard()
{
    FacilitySystem *room = FacilityApp_GetRunning();
    return FacilityEBoard_Of(room != nullptr ? room->child : nullptr);
}

// The room with both sides over the linked backdrop, then the board shot
// just after its cursor's first step (the same panel on both); the child
// shoots first and the parent then stops the board.
int RunBoard(RoomConsole &console, test::FacilityNetSide &side, bool host)
{
    const char *name = host ? kHost.name : kGuest.name;
    int frames = 0;
    console.Until([&] { return ++frames > 10; });
    FacilityEChallenge *e = Challenge();
    std::printf("%s room sides %u %u\n", name, FacilityE_GetSideCount(e, 0), FacilityE_GetSideCount(e, 1));
    std::printf("%s backdrop golden %d\n", name, console.Compare(__FILE__, "facility_e_linked_backdrop.png"));
    std::fflush(stdout);
    CONSOLE_CHECK(console.Until([] {
        const FacilityEBoard *b = RunningBoard();
        return test::FacilityEBoardIsRunning(b) && b->cursor != b->startPosition % FACILITY_E_PANELS;
    }));
    const FacilityEBoard *b = RunningBoard();
    std::printf("%s board sides %u %u drawn %u\n", name, b->party != nullptr ? Party_GetCount(b->party) : 0,
        b->opponentParty != nullptr ? Party_GetCount(b->opponentParty) : 0, FacilityEBoardDisplay_CountDrawnSprites(b));
    std::printf("%s board golden %d\n", name, console.Compare(__FILE__, "facility_e_linked_board.png"));
    std::fflush(stdout);
    if (!host) {
        test::Touch(side.At("child_board_shot"));
    } else {
        CONSOLE_CHECK(console.Until([&] { return test::PathExists(side.At("child_board_shot")); }));
        console.watch = [] {
            FacilitySystem *room = FacilityApp_GetRunning();
            test::FacilityEBoardTouch(room != nullptr ? room->child : nullptr);
        };
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) >= 3; }));
    console.watch = nullptr;
    test::SetTouch(0, 0, 0);
    std::printf("%s board event %u\n", name, Shared(kEvent));
    std::fflush(stdout);
    return 0;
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
    if (sBattle) {
        // Won on both: the battle script's opening sets the outcome.
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        sWatchName = me.name;
        test::WatchBattles(PrintBattle);
    }
    CONSOLE_CHECK(side.Link(console) == 0);
    if (sBattle) {
        CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 4; }, 120000));
        Challenge()->event = kWeatherEvent;
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 1; }, 120000));
    PrintChallenge(me.name);
    if (sBattle) {
        PrintWin(me.name);
    }
    if (sBoard) {
        CONSOLE_CHECK(RunBoard(console, side, host) == 0);
    }
    return side.Finish(console);
}

constexpr auto LineOf = test::FacilityNetLineOf;

TEST(FacilityELinkNet, TheChildTakesTheParentsRoundAndBothHoldTheParentsCreaturesFirst)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    // Without the link nothing after it can hold; a port that another run
    // holds shows up here, once.
    ASSERT_TRUE(test::Holds(results[0], "HOST result 2, players 2") && test::Holds(results[1], "ANN result 2, players 2"))
        << "link not made at the reception (is ZUL_NET_PORT in use by another run?)\n"
        << host << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
    EXPECT_NE(LineOf(host, "HOST", "ids"), "<none>") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "ids"), LineOf(host, "HOST", "ids")) << "the parent's trainers";
    EXPECT_NE(LineOf(host, "HOST", "opponents"), "") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "opponents"), LineOf(host, "HOST", "opponents")) << "the parent's opponents";
    EXPECT_EQ(LineOf(host, "HOST", "party"), LineOf(guest, "ANN", "party")) << "the same four on both";
    EXPECT_EQ(LineOf(host, "HOST", "party").substr(0, 4), " 30/") << host;
    EXPECT_EQ(LineOf(host, "HOST", "partner streak"), " 22, rounds 3, value 42, queued 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "partner streak"), " 15, rounds 2, value 41, queued 1") << guest;
}

} // namespace

// After the exchanges both rooms show the two sides of four (the parent's
// creatures first) over the linked backdrop (37; golden, the same on both),
// and the board shows them with its panels (golden, the same on both);
// the parent's stop gives both the same event.
TEST(FacilityELinkNet, BothRoomsShowTheSidesOfFourOverTheLinkedBackdropAndOnTheBoard)
{
    sBoard = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sBoard = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    ASSERT_TRUE(test::Holds(results[0], "HOST result 2, players 2") && test::Holds(results[1], "ANN result 2, players 2"))
        << "link not made at the reception (is ZUL_NET_PORT in use by another run?)\n"
        << host << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "room sides"), " 4 4") << *output;
        EXPECT_EQ(LineOf(*output, name, "backdrop golden"), " 0") << *output;
        EXPECT_EQ(LineOf(*output, name, "board sides"), " 4 4 drawn 26") << *output;
        EXPECT_EQ(LineOf(*output, name, "board golden"), " 0") << *output;
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
    EXPECT_NE(LineOf(host, "HOST", "board event"), "<none>") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "board event"), LineOf(host, "HOST", "board event")) << "one event for both";
}

// The round's first battle on both as a link multi battle under the
// event's weather: the parent's two and the child's two in parties 0 and 2
// by link id on both, the parent's opponents in 1 and 3; both read the win,
// count it and save it, and the link stays.
TEST(FacilityELinkNet, TheFirstBattleRunsLinkedUnderTheEventsWeatherAndBothCountTheWin)
{
    sBattle = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sBattle = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    ASSERT_TRUE(test::Holds(results[0], "HOST result 2, players 2") && test::Holds(results[1], "ANN result 2, players 2"))
        << "link not made at the reception (is ZUL_NET_PORT in use by another run?)\n"
        << host << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "battle type"), " 143, weather 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "linked after the battle"), " 1, players 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "battle party 1") + LineOf(*output, name, "battle party 3"),
            LineOf(*output, name, "opponents"))
            << *output;
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
    EXPECT_EQ(LineOf(host, "HOST", "won"), " 1, streak 16, index 1, record streak 16, saved index 1, setup 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "won"), " 1, streak 23, index 1, record streak 23, saved index 1, setup 0") << guest;
    // The parent's two in party 0, the child's in party 2, on both.
    EXPECT_EQ(LineOf(host, "HOST", "battle party 0").substr(0, 4), " 30/") << host;
    EXPECT_EQ(LineOf(host, "HOST", "battle party 2").substr(0, 4), " 40/") << host;
    for (const char *slot : { "battle party 0", "battle party 1", "battle party 2", "battle party 3" }) {
        EXPECT_NE(LineOf(host, "HOST", slot), "<none>") << host;
        EXPECT_EQ(LineOf(guest, "ANN", slot), LineOf(host, "HOST", slot)) << slot;
    }
}
