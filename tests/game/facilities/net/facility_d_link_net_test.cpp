// Facility D in mode 2 over two processes linked at the reception: both
// rooms make the challenge with two of their own creatures, install the
// link table (160/29) and draw with different seeds; streak and points
// (kind 0), the parent's trainer ids (1) and opponents (3) reach the
// partner and the child, which rebuilds them (160/41, 160/42); each sends
// its two creatures (6) and both hold the same side of four, the parent's
// first. Then the parent, holding 100 points, decides (the child gives
// way) and 33 charges 50 to its balance and to the child's copy of it.
// Each process prints what it holds and the parent compares. On the
// opponent screen the parent reveals a creature and the child raises
// another; both screens apply both, each payer paying on its own screen.
// Races are ordered by holding one console's game while its link runs
// (the side that confirmed first builds its request only once the other's
// message came): on both screens the first request the parent holds wins.
// A table of choices runs the decision exchange (kind 2) case by case, the
// first player's message closing the other's open menu where it decides.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/d/facility_d_party_screen.h"
#include "game/facilities/rules/facility_helpers.h"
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
#include "support/facility_d_screen_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/reception_bank.h"
#include "support/scripted_battle.h"
#include "support/scene_field.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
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
constexpr u16 kPartnerA = 0x800A;
constexpr u16 kDecision = 0x800B;
constexpr u8 kMode = 2;

struct Side {
    const char *name;
    u32 id;
    u16 valueA;
    u32 species[2];
};

const Side kHost { "HOST", 0x10000 + 4321, 0x41, { 10, 20 } };
const Side kGuest { "ANN", 0x20000 + 5678, 0x42, { 30, 40 } };

FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 var = 0x8000, u8 a = 0)
{
    return b.Number(160).U8(op).U8(a).U8(0).Var(var);
}

// One step of the exchange: send, then wait for both copies.
FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 kind, u16 argument = 0)
{
    return b.Number(162).Value(kind).Value(argument).Var(kQueued).Number(163).U16(0);
}

// Set before the fork: after the side of four the round's battle runs
// (28, 156, 155) on both, linked, each player with its own two.
bool sBattle = false;
// Set before the fork: after the side of four the opponent screen (28,
// 157), then the end.
bool sScreen = false;
const char *sWatchName = "";
// Set before the fork: after the decision both open the party screen
// (154); the parent's keys rent a berry there and leave.
bool sPartyScreen = false;
// Set before the fork with sPartyScreen: the child's keys rent the berry
// (for its own second creature, column 3) and the parent decides it.
bool sChildBuys = false;

// Set before the fork: after the link table only the decision exchange,
// one case of kDecisionCases after another.
bool sDecisions = false;

// One exchange of kind 2: the first player chooses while the other has a
// menu open on the result variable of 151; the other chooses once the
// first's message came (its menu closed by it, or answered by a key).
struct DecisionCase {
    bool parentFirst;
    u8 parentChoice;
    u8 childChoice;
    u8 decision; // on both
    bool closes; // the second player's menu closed by the first's message
};

constexpr DecisionCase kDecisionCases[] = {
    { true, 1, 2, 1, true },   // the parent's choice stands
    { false, 3, 2, 8, true },  // the child's, marked
    { false, 1, 4, 1, false }, // the child gives way
    { true, 4, 2, 8, false },  // the parent gives way
    { false, 2, 0, 6, true },  // the child's 0, marked
    { true, 4, 4, 4, false },  // both give way
    { true, 4, 0, 6, false },  // the child's 0 after the parent gave way
};

constexpr u16 kResult = 0x8001;
constexpr u16 kByPartner = 0x800C;

// Step 10 + i: case i waits for the test (the first player's A once the
// other's menu is open); step 30 + i: case i settled.
void DecisionRounds(FacilityScriptBuilder &b, bool host)
{
    for (u16 i = 0; i < std::size(kDecisionCases); ++i) {
        const DecisionCase &c = kDecisionCases[i];
        Op(b, 31, 0x8000, 0);
        b.Op(FacilityOp::LinkSync).Value(static_cast<u16>(20 + i));
        b.Op(FacilityOp::SetVar).Var(kStep).U16(static_cast<u16>(10 + i));
        if (host == c.parentFirst) {
            b.Op(FacilityOp::WaitButton);
        } else {
            b.Op(FacilityOp::NewChoiceMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(kResult);
            b.Op(FacilityOp::AddChoice).U16(1).U16(10).Op(FacilityOp::AddChoice).U16(2).U16(11);
            b.Op(FacilityOp::ShowChoiceMenu);
        }
        Op(b, 32, 0x8000, host ? c.parentChoice : c.childChoice);
        Exchange(b, 2, 0);
        Op(b, 30, kDecision, 0);
        Op(b, 34, kByPartner, 0);
        b.Op(FacilityOp::SetVar).Var(kStep).U16(static_cast<u16>(30 + i));
    }
}

// 0x8008: 1 once the side of four is built, 3 once the decision is
// charged, 2 once the link is gone.
std::vector<u8> RoomScript(const Side &me, bool host)
{
    FacilityScriptBuilder b;
    b.Label().Number(151).Value(0).Value(2).Value(0).Value(1).Value(0).Var(kResult);
    Op(b, 29);
    b.Number(152).Value(0);
    // Both tables are installed before the first message.
    b.Op(FacilityOp::LinkSync).Value(6);
    if (sDecisions) {
        DecisionRounds(b, host);
        b.Number(153).Op(FacilityOp::LinkSync).Value(7);
        test::EndFacilityNetRoom(b);
        return b.Build();
    }
    Exchange(b, 0);
    Exchange(b, 1);
    Exchange(b, 3);
    Op(b, 41);
    Op(b, 42);
    Exchange(b, 4, me.valueA);
    Op(b, 24, kPartnerA);
    Exchange(b, 6);
    if (sScreen) {
        Op(b, 28);
        b.Number(157).Op(FacilityOp::SetVar).Var(kStep).U16(5);
        b.Number(153).Op(FacilityOp::LinkSync).Value(7);
        test::EndFacilityNetRoom(b);
        return b.Build();
    }
    if (sBattle) {
        Op(b, 28);
        b.Number(156).Number(155);
        // The battle had the link with its own table: the room's again.
        Op(b, 29);
    }
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(120).Var(0x8000);
    // The balances the console set meanwhile reach the partner copies.
    Exchange(b, 0);
    Op(b, 31);
    Op(b, 32, 0x8000, host ? 1 : 4);
    Exchange(b, 2);
    Op(b, 33);
    Op(b, 30, kDecision);
    b.Op(FacilityOp::SetVar).Var(kStep).U16(3).Op(FacilityOp::WaitFrames).U16(120).Var(0x8000);
    if (sPartyScreen) {
        b.Op(FacilityOp::SetVar).Var(kStep).U16(4).Number(154);
        b.Op(FacilityOp::SetVar).Var(kStep).U16(5).Op(FacilityOp::WaitFrames).U16(60).Var(0x8000);
    }
    b.Number(153).Op(FacilityOp::LinkSync).Value(7);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct RoomConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        const Side &me = host ? kHost : kGuest;
        // The screens draw: their graphics and banks.
        std::map<u32, std::vector<u8>> banks;
        if (sPartyScreen || sScreen) {
            banks = test::FacilityDScreenBanks();
        }
        if (!test::OpenFacilityNetRoom(*this, host, RoomScript(me, host), me.name, me.id, banks)) {
            return false;
        }
        test::WriteFacilityBData();
        if (sPartyScreen || sScreen) {
            test::WriteFacilityDScreenGraphics();
        }
        Party *party = SaveData_GetParty(save);
        Party_Init(party);
        for (u32 species : me.species) {
            CreatureRecord c = test::MakeCreature({ .species = species });
            if (sPartyScreen) {
                Creature_CalcStats(&c);
            }
            Party_AddCreature(party, &c);
        }
        return true;
    }
};

constexpr auto Shared = test::FacilityNetShared;

std::string PartyPart(Party *party, u32 from, u32 count)
{
    std::ostringstream out;
    for (u32 i = from; i < from + count && i < Party_GetCount(party); ++i) {
        const CreatureRecord *c = Party_GetCreature(party, i);
        out << " " << Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr) << "/"
            << Creature_GetValue(c, CREATURE_VALUE_IV_HP, nullptr) << "/" << std::hex
            << Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr) << std::dec;
    }
    return out.str();
}

constexpr auto Challenge = test::FacilityNetState<FacilityDChallenge, FacilityD_IsLive>;

void PrintChallenge(const char *name)
{
    FacilityDChallenge *d = Challenge();
    if (d == nullptr) {
        std::printf("%s no challenge\n", name);
        return;
    }
    std::ostringstream ids;
    for (u16 id : d->trainerIds) {
        ids << " " << id;
    }
    std::printf("%s ids%s\n", name, ids.str().c_str());
    std::printf("%s opponents%s\n", name, PartyPart(d->opponents, 0, FACILITY_D_SIDE).c_str());
    std::printf("%s side of %u\n", name, Party_GetCount(d->party));
    std::printf("%s first%s\n", name, PartyPart(d->party, 0, 2).c_str());
    std::printf("%s second%s\n", name, PartyPart(d->party, 2, 2).c_str());
    std::printf("%s queued %u, partner value %x, partner points %u\n", name, Shared(kQueued), Shared(kPartnerA),
        d->partnerPoints);
    std::fflush(stdout);
}

std::string PartyOfSetup(const BattleSetup *setup, u32 slot)
{
    Party *party = setup->parties[slot];
    return party != nullptr ? PartyPart(party, 0, Party_GetCount(party)) : " <none>";
}

// The battle's setup at its end, as the engine left it.
void PrintBattle(const BattleSetup *setup)
{
    std::printf("%s battle type %u\n", sWatchName, setup->battleType);
    for (u32 slot = 0; slot < 4; ++slot) {
        std::printf("%s battle party %u%s\n", sWatchName, slot, PartyOfSetup(setup, slot).c_str());
    }
    std::printf("%s linked in the battle %d, players %u\n", sWatchName, CommState_Exists(),
        CommSys_GetConnectedCount());
    std::fflush(stdout);
}

// The party screen while it runs as the room's child, else null.
FacilityDPartyScreen *PartyScreen()
{
    FacilitySystem *system = test::FacilityNetRoom();
    if (system == nullptr || system->child == nullptr
        || system->child->steps.main != FacilityDPartyScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<FacilityDPartyScreen *>(Process_GetData(system->child));
}

// The records facility D and its spending read, as the port registers them.
void RegisterRecordCalls()
{
    static const FacilityDRecordCalls kRecords = { FacilityRecordId_BestStreakD, FacilityRecordId_CurrentStreakD,
        FacilityRecordId_RunCountD, FacilityRecordId_PointsSpentD, FacilityRecordId_CountAtBestD,
        FacilityRecordId_IndexedD, FacilityRecords_GetFriendSlot };
    FacilityD_RegisterRecordCalls(&kRecords);
    static const FacilityRecordCalls kSpend = { FacilityRecordId_RunCountD, FacilityRecordId_PointsSpentD,
        FacilityRecords_GetFriendSlot };
    FacilityHelpers_RegisterRecordCalls(&kSpend);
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
    RegisterRecordCalls();
    if (sBattle) {
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        sWatchName = me.name;
        test::WatchBattles(PrintBattle);
    }
    CONSOLE_CHECK(side.Link(console) == 0);
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) >= 1; }, 120000));
    PrintChallenge(me.name);
    if (host) {
        FacilityD_EarnPoints(console.save, kMode, 90);
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 3; }));
    std::printf("%s decision %u, own points %u, partner copy %u\n", me.name, Shared(kDecision),
        FacilityD_GetPoints(console.save, kMode), Challenge() != nullptr ? Challenge()->partnerPoints : 0);
    std::fflush(stdout);
    if (sPartyScreen) {
        CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 4; }));
        // The opening sync and the ranks, then the parent's keys: the first
        // berry for the second column, yes; later the exit button.
        const auto press = [&](SimButton key) {
            int frames = 0;
            console.held = { key };
            console.Until([&] { return ++frames > 1; });
            console.held = {};
            console.Until([&] { return ++frames > 4; });
        };
        int wait = 0;
        console.Until([&] { return ++wait > 90; });
        const auto heldAt = [](u32 column) {
            const FacilityDPartyScreen *s = PartyScreen();
            if (s == nullptr) {
                return 0u;
            }
            return Creature_GetValue(Party_GetCreature(s->party, column), CREATURE_VALUE_HELD_ITEM, nullptr);
        };
        if (sChildBuys) {
            // First both ask for a berry, the child first: its request stays
            // unsent (its game held) until the parent's own purchase, built
            // meanwhile, has come. The child's then reaches a parent that has
            // decided, and is dropped.
            bool confirmed = false;
            console.holdGame = [&] {
                const FacilityDPartyScreen *s = PartyScreen();
                const bool hold = !host && s != nullptr && s->phase == 2 && s->subState == 0
                    && (s->flags & FACILITY_D_FLAG_LINK_PURCHASE) != 0 && s->link.decided == FACILITY_D_NO_DECISION;
                if (hold && !confirmed) {
                    confirmed = true;
                    test::Touch(side.At("child_confirmed"));
                }
                return hold;
            };
            for (SimButton key : { host ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT, SIM_BUTTON_A, SIM_BUTTON_DOWN,
                     SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A }) {
                press(key);
            }
            if (host) {
                CONSOLE_CHECK(console.Until([&] { return test::PathExists(side.At("child_confirmed")); }));
            }
            press(SIM_BUTTON_A);
            CONSOLE_CHECK(console.Until([&] {
                const FacilityDPartyScreen *s = PartyScreen();
                return s != nullptr && s->phase == 1 && s->state == FACILITY_D_STATE_CHOOSE && heldAt(1) != 0;
            }));
            console.holdGame = nullptr;
            std::printf("%s race: held %u %u, points %u, partner copy %u, partner paid %d, child held %d\n", me.name,
                heldAt(1), heldAt(3), FacilityD_GetPoints(console.save, kMode), PartyScreen()->partnerPoints,
                PartyScreen()->partnerPaid ? 1 : 0, confirmed ? 1 : 0);
            std::fflush(stdout);
            wait = 0;
            console.Until([&] { return ++wait > 30; });
        }
        // The buyer's column: the parent's second creature, or the child's
        // (where its cursor already is after the race).
        const u32 column = sChildBuys ? 3 : 1;
        if (sChildBuys && !host) {
            for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A,
                     SIM_BUTTON_A }) {
                press(key);
            }
        } else if (!sChildBuys && host) {
            for (SimButton key : { SIM_BUTTON_RIGHT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A,
                     SIM_BUTTON_A, SIM_BUTTON_A }) {
                press(key);
            }
        }
        // Once the berry is given on both, both cursors go to the exit
        // button (no icon hops) and each upper screen is compared; the
        // parent leaves after the child's picture.
        CONSOLE_CHECK(console.Until([column] {
            const FacilityDPartyScreen *s = PartyScreen();
            return s != nullptr && s->phase == 1 && s->state == FACILITY_D_STATE_CHOOSE
                && Creature_GetValue(Party_GetCreature(s->party, column), CREATURE_VALUE_HELD_ITEM, nullptr) != 0;
        }));
        // Who slot 5 named for the purchase: 1 the partner.
        std::printf("%s partner paid %d\n", me.name, PartyScreen()->partnerPaid ? 1 : 0);
        press(SIM_BUTTON_B);
        CONSOLE_CHECK(console.Until([] {
            const FacilityDPartyScreen *s = PartyScreen();
            return s != nullptr && s->position == s->exitIndex && s->link.partnerPosition == s->exitIndex;
        }));
        wait = 0;
        console.Until([&] { return ++wait > 10; });
        const char *golden = sChildBuys
            ? (host ? "facility_d_party_child_bought_parent.png" : "facility_d_party_child_bought_child.png")
            : (host ? "facility_d_party_linked_parent.png" : "facility_d_party_linked_child.png");
        std::printf("%s linked golden %d\n", me.name, console.Compare(__FILE__, golden));
        std::fflush(stdout);
        if (!host) {
            test::Touch(side.At("child_shot"));
        } else {
            CONSOLE_CHECK(console.Until([&] { return test::PathExists(side.At("child_shot")); }));
            press(SIM_BUTTON_A);
        }
        CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 5; }));
        FacilityDChallenge *d = Challenge();
        CONSOLE_CHECK(d != nullptr);
        std::printf("%s screen points %u, partner copy %u, held %u, exit %u\n", me.name,
            FacilityD_GetPoints(console.save, kMode), d->partnerPoints,
            Creature_GetValue(Party_GetCreature(d->party, column), CREATURE_VALUE_HELD_ITEM, nullptr),
            d->screenResults[0]);
        std::fflush(stdout);
    }
    return side.Finish(console, { .linkEnded = true, .back = false });
}


// The opponent screen while it runs as the room's child, else null.
FacilityDOpponentScreen *OpponentScreen()
{
    FacilitySystem *system = test::FacilityNetRoom();
    if (system == nullptr || system->child == nullptr
        || system->child->steps.main != FacilityDOpponentScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<FacilityDOpponentScreen *>(Process_GetData(system->child));
}

// A key pressed once its gate holds, where the menu waits for one.
struct GatedKey {
    std::function<bool(const FacilityDOpponentScreen *)> gate;
    SimButton key;
};

struct ScreenSeen {
    u16 partnerPoints = 0;
    u8 payer = 0;
    u8 arrays[4][FACILITY_D_SIDE] {};
    u32 level = 0;
    bool seen = false;
    u32 challengeB1 = 9; // the challenge's copy once the screen has ended
    u32 result = 9;
};

int RunScreenConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    Random_SetSeed(host ? 11 : 977);
    RegisterRecordCalls();
    using S = const FacilityDOpponentScreen *;
    auto both = [](S s) { return s->arrays[0][0] == 1 && s->arrays[1][1] == 1; };
    const std::vector<GatedKey> hostWalk = {
        { [](S s) { return s->step == 1 && s->arrays[0][0] == 0; }, SIM_BUTTON_A },
        { [](S s) { return s->step == 2; }, SIM_BUTTON_A },
        { [](S s) { return s->step == 3; }, SIM_BUTTON_A },
        // Some frames after both, so the child is back in its menu: a finish
        // reaching it inside its linked action would not close its screen.
        { [both, settle = 0](S s) mutable { return s->step == 1 && both(s) && ++settle > 60; }, SIM_BUTTON_DOWN },
        // After both screens were compared.
        { [&side](S s) { return s->step == 1 && s->cursor == s->exitPosition && test::PathExists(side.At("child_shot")); },
            SIM_BUTTON_A },
    };
    const std::vector<GatedKey> guestWalk = {
        { [](S s) { return s->step == 1 && s->arrays[0][0] == 1; }, SIM_BUTTON_RIGHT },
        { [](S s) { return s->step == 1 && s->cursor == 1; }, SIM_BUTTON_A },
        { [](S s) { return s->step == 2 && s->listIndex == 0; }, SIM_BUTTON_DOWN },
        { [](S s) { return s->step == 2 && s->listIndex == 1; }, SIM_BUTTON_A },
        { [](S s) { return s->step == 4; }, SIM_BUTTON_A },
        { [](S s) { return s->step == 5; }, SIM_BUTTON_A },
    };
    const std::vector<GatedKey> &walk = host ? hostWalk : guestWalk;
    size_t next = 0;
    ScreenSeen seen;
    console.watch = [&] {
        FacilityDOpponentScreen *s = OpponentScreen();
        if (s == nullptr && seen.seen && Challenge() != nullptr) {
            seen.challengeB1 = Challenge()->arrays[1][1];
            seen.result = Challenge()->screenResults[0];
        }
        if (!console.held.empty() || s == nullptr) {
            console.held.clear();
            return;
        }
        seen.seen = true;
        seen.partnerPoints = s->partnerPoints;
        if (s->phase == FACILITY_D_PHASE_LINKED_ACTION && s->step >= 2) {
            seen.payer = s->payer;
        }
        std::memcpy(seen.arrays, s->arrays, sizeof seen.arrays);
        seen.level = Creature_GetValue(Party_GetCreature(s->opponents, 1), CREATURE_VALUE_LEVEL, nullptr);
        const bool waits = s->phase == FACILITY_D_PHASE_MENU && s->step != 0 && s->step != 11 && s->step != 13;
        if (waits && next < walk.size() && walk[next].gate(s)) {
            console.held = { walk[next++].key };
        }
    };
    CONSOLE_CHECK(side.Link(console) == 0);
    // Both actions applied on both, the effect gone, the parent's cursor on
    // the exit button (no icon hops there) and known to the child: each
    // screen is compared; the parent leaves after the child's picture.
    int settle = 0;
    CONSOLE_CHECK(console.Until([&] {
        const FacilityDOpponentScreen *s = OpponentScreen();
        const bool ready = s != nullptr && both(s) && s->phase == FACILITY_D_PHASE_MENU && s->step == 1
            && s->effect.exists == 0 && next + (host ? 1 : 0) == walk.size()
            && (host ? s->cursor == s->exitPosition : s->partnerCursor == s->exitPosition);
        settle = ready ? settle + 1 : 0;
        return settle > 20;
    }, 120000));
    std::printf("%s screen golden %d\n", me.name,
        console.Compare(__FILE__, host ? "facility_d_opponents_linked_parent.png" : "facility_d_opponents_linked_child.png"));
    std::fflush(stdout);
    if (!host) {
        test::Touch(side.At("child_shot"));
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 5; }, 120000));
    console.watch = nullptr;
    console.held.clear();
    std::printf("%s screen seen %d, keys %zu of %zu\n", me.name, seen.seen, next, walk.size());
    std::printf("%s arrays A %u%u%u%u B %u%u%u%u\n", me.name, seen.arrays[0][0], seen.arrays[0][1],
        seen.arrays[0][2], seen.arrays[0][3], seen.arrays[1][0], seen.arrays[1][1], seen.arrays[1][2],
        seen.arrays[1][3]);
    std::printf("%s screen result %u\n", me.name, seen.result);
    // Who slot 5 named for the last action, the child's raise: 1 the player, 2 the partner.
    std::printf("%s last payer %u\n", me.name, seen.payer);
    std::printf("%s own points %u, partner copy %u, level %u, challenge B1 %u\n", me.name,
        FacilityD_GetPoints(console.save, kMode), seen.partnerPoints, seen.level, seen.challengeB1);
    std::fflush(stdout);
    return side.Finish(console, { .linkEnded = true, .back = false });
}

// A key of a side's plan: pressed while the menu waits and `ready` holds;
// with `done`, pressed again until it holds, else once.
struct PlannedKey {
    std::function<bool(const FacilityDOpponentScreen *)> ready;
    SimButton key;
    std::function<bool(const FacilityDOpponentScreen *)> done = nullptr;
};

using OpponentPlan = std::vector<PlannedKey>;

// The open list's row r from a row next to it (lists open where they closed).
void AddListRow(OpponentPlan &plan, u8 row)
{
    using S = const FacilityDOpponentScreen *;
    plan.push_back({ [row](S s) { return s->step == 2 && s->listIndex < row; }, SIM_BUTTON_DOWN,
        [row](S s) { return s->step == 2 && s->listIndex >= row; } });
    plan.push_back({ [row](S s) { return s->step == 2 && s->listIndex > row; }, SIM_BUTTON_UP,
        [row](S s) { return s->step == 2 && s->listIndex <= row; } });
    plan.push_back({ [row](S s) { return s->step == 2 && s->listIndex == row; }, SIM_BUTTON_A });
}

// What a side held after each linked action, as it left phase 2.
struct RoundSeen {
    u8 payer = 0;
    u16 own = 0;
    u16 partner = 0;
    u8 arrays[2][FACILITY_D_SIDE] {};
    u32 level0 = 0;
    u8 cursor = 0;
    u8 partnerCursor = 0;
};

// Three linked actions on the opponent screen, each ordered by holding
// one side's game while only its link runs:
//  1. both confirm a reveal, the child first; its game is held before it
//     builds its request until the parent's decision has come, so the
//     parent's reveal of 0 wins and the child's of 3 is dropped;
//  2. both confirm, the parent first; its game is held before it builds
//     its request until the child's has come, so the child's raise of 0
//     wins and the parent's reveal of 2 is dropped (golden of both);
//  3. the parent reveals 2; held after sync 133, it takes the child's
//     finished message inside the action, stays in its menu while the
//     child waits at sync 134, and leaves by the exit button.
int RunRaceConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    Random_SetSeed(host ? 11 : 977);
    RegisterRecordCalls();
    using S = const FacilityDOpponentScreen *;
    const u8 exit = 4;
    int round = 0; // linked actions begun
    bool inAction = false;
    RoundSeen rounds[4];
    int stayed = 0;    // the parent's menu frames while the child waits at 134
    int waited = 0;    // the child's frames at sync 134
    int held[4] {};    // link-only frames by round
    const auto file = [&side](const char *name) { return test::PathExists(side.At(name)); };
    OpponentPlan plan;
    if (host) {
        plan = {
            { [](S s) { return s->step == 1 && s->cursor == 0; }, SIM_BUTTON_A },
        };
        AddListRow(plan, 0);
        plan.push_back({ [&](S s) { return s->step == 3 && file("child_confirmed"); }, SIM_BUTTON_A });
        // Round 2: the reveal of 2, confirmed first.
        plan.push_back({ [&](S s) { return s->step == 1 && round == 1 && s->cursor != 2; }, SIM_BUTTON_RIGHT,
            [](S s) { return s->step == 1 && s->cursor == 2; } });
        plan.push_back({ [](S s) { return s->step == 1 && s->cursor == 2; }, SIM_BUTTON_A });
        AddListRow(plan, 0);
        plan.push_back({ [](S s) { return s->step == 3; }, SIM_BUTTON_A });
        plan.push_back({ [&](S s) { return s->step == 1 && round == 2; }, SIM_BUTTON_DOWN });
        // Round 3 after both pictures: back up to 2, reveal it.
        plan.push_back({ [&](S s) { return s->step == 1 && s->cursor == exit && file("child_shot"); }, SIM_BUTTON_UP });
        plan.push_back({ [](S s) { return s->step == 1 && s->cursor == 2; }, SIM_BUTTON_A });
        AddListRow(plan, 0);
        plan.push_back({ [](S s) { return s->step == 3; }, SIM_BUTTON_A });
        // Leave once the child has waited at 134 a while.
        plan.push_back({ [&](S s) { return s->step == 1 && round == 3 && file("child_waits") && ++stayed > 40; },
            SIM_BUTTON_DOWN });
        plan.push_back({ [](S s) { return s->step == 1 && s->cursor == exit; }, SIM_BUTTON_A });
    } else {
        plan = {
            { [](S s) { return s->step == 1 && s->cursor != 3; }, SIM_BUTTON_LEFT,
                [](S s) { return s->step == 1 && s->cursor == 3; } },
            { [](S s) { return s->step == 1 && s->cursor == 3; }, SIM_BUTTON_A },
        };
        AddListRow(plan, 0);
        plan.push_back({ [](S s) { return s->step == 3; }, SIM_BUTTON_A });
        // Round 2: the raise of 0, confirmed once the parent's reveal waits.
        plan.push_back({ [&](S s) { return s->step == 1 && round == 1 && s->cursor != 0; }, SIM_BUTTON_RIGHT,
            [](S s) { return s->step == 1 && s->cursor == 0; } });
        plan.push_back({ [](S s) { return s->step == 1 && s->cursor == 0; }, SIM_BUTTON_A });
        AddListRow(plan, 1);
        plan.push_back({ [](S s) { return s->step == 4 && s->choiceIndex == 0; }, SIM_BUTTON_A });
        plan.push_back({ [&](S s) { return s->step == 5 && file("parent_confirmed"); }, SIM_BUTTON_A });
        plan.push_back({ [&](S s) { return s->step == 1 && round == 2; }, SIM_BUTTON_DOWN });
        // Round 3: pulled into the parent's reveal, then the exit button at once.
        plan.push_back({ [&](S s) { return s->step == 1 && round == 3 && s->cursor == exit; }, SIM_BUTTON_A });
    }
    size_t next = 0;
    u32 result = 9;
    bool seen = false;
    console.holdGame = [&] {
        const FacilityDOpponentScreen *s = OpponentScreen();
        if (s == nullptr || s->phase != FACILITY_D_PHASE_LINKED_ACTION) {
            return false;
        }
        // The side that confirmed first keeps its request unbuilt until the
        // other's message came (the decision is set where it arrives).
        const bool beforeRequest = s->step == 0 && s->decision == FACILITY_D_OPPONENT_NO_DECISION
            && (host ? round == 2 : round == 1);
        const bool afterSync = host && round == 3 && s->step == 5 && s->partnerFinished == 0;
        if (beforeRequest || afterSync) {
            if (held[round]++ == 0 && beforeRequest) {
                test::Touch(side.At(host ? "parent_confirmed" : "child_confirmed"));
            }
            return true;
        }
        return false;
    };
    console.watch = [&] {
        FacilityDOpponentScreen *s = OpponentScreen();
        if (s == nullptr) {
            if (seen && Challenge() != nullptr) {
                result = Challenge()->screenResults[0];
            }
            console.held.clear();
            return;
        }
        seen = true;
        const bool action = s->phase == FACILITY_D_PHASE_LINKED_ACTION;
        if (action && !inAction && round < 3) {
            ++round;
        }
        if (action && s->step >= 2) {
            rounds[round].payer = s->payer;
        }
        if (!action && inAction) {
            RoundSeen &r = rounds[round];
            r.own = FacilityD_GetPoints(console.save, kMode);
            r.partner = s->partnerPoints;
            std::memcpy(r.arrays, s->arrays, sizeof r.arrays);
            r.level0 = Creature_GetValue(Party_GetCreature(s->opponents, 0), CREATURE_VALUE_LEVEL, nullptr);
            r.cursor = s->cursor;
            r.partnerCursor = s->partnerCursor;
        }
        inAction = action;
        if (!host && s->phase == FACILITY_D_PHASE_LINKED_EXIT && s->step == 2) {
            if (waited++ == 0) {
                test::Touch(side.At("child_waits"));
            }
        }
        if (!console.held.empty()) {
            console.held.clear();
            return;
        }
        const bool waits = s->phase == FACILITY_D_PHASE_MENU && s->step != 0 && s->step != 11 && s->step != 13;
        while (waits && next < plan.size() && plan[next].done && plan[next].done(s)) {
            ++next;
        }
        if (waits && next < plan.size() && plan[next].ready(s)) {
            console.held = { plan[next].key };
            if (!plan[next].done) {
                ++next;
            }
        }
    };
    console.diagnose = [&] {
        const FacilityDOpponentScreen *s = OpponentScreen();
        std::printf("%s round %d key %zu of %zu", me.name, round, next, plan.size());
        if (s != nullptr) {
            std::printf(": phase %u step %u cursor %u list %u decision %u finished %u", s->phase, s->step, s->cursor,
                s->listIndex, s->decision, s->partnerFinished);
        }
        std::printf("\n");
    };
    CONSOLE_CHECK(side.Link(console) == 0);
    // After round 2 both cursors rest on the exit button (no icon hops).
    int settle = 0;
    CONSOLE_CHECK(console.Until([&] {
        const FacilityDOpponentScreen *s = OpponentScreen();
        const bool ready = s != nullptr && round == 2 && s->phase == FACILITY_D_PHASE_MENU && s->step == 1
            && s->effect.exists == 0 && s->cursor == exit && s->partnerCursor == exit;
        settle = ready ? settle + 1 : 0;
        return settle > 20;
    }, 120000));
    std::printf("%s race golden %d\n", me.name,
        console.Compare(__FILE__,
            host ? "facility_d_opponents_child_first_parent.png" : "facility_d_opponents_child_first_child.png"));
    std::fflush(stdout);
    if (!host) {
        test::Touch(side.At("child_shot"));
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) == 5; }, 120000));
    console.watch = nullptr;
    console.holdGame = nullptr;
    console.held.clear();
    // Which rounds this side's game was held in (for some frames).
    std::printf("%s keys %zu of %zu, held %d %d %d\n", me.name, next, plan.size(), held[1] > 0, held[2] > 0,
        held[3] > 0);
    for (int i = 1; i <= 3; ++i) {
        const RoundSeen &r = rounds[i];
        std::printf("%s round %d payer %u own %u partner %u A %u%u%u%u B %u%u%u%u level %u\n", me.name, i, r.payer,
            r.own, r.partner, r.arrays[0][0], r.arrays[0][1], r.arrays[0][2], r.arrays[0][3], r.arrays[1][0],
            r.arrays[1][1], r.arrays[1][2], r.arrays[1][3], r.level0);
        std::printf("%s cursors %d own %u partner %u\n", me.name, i, r.cursor, r.partnerCursor);
    }
    std::printf("%s finish: result %u, stayed %d, waited at 134 %d\n", me.name, result, stayed > 40 ? 1 : 0,
        waited > 40 ? 1 : 0);
    std::fflush(stdout);
    return side.Finish(console, { .linkEnded = true, .back = false });
}

// Each case of kDecisionCases: the first player waits for the other's menu,
// the other sees the first's message and, where it did not close the menu,
// answers it by a key; each prints the settled decision.
int RunDecisionConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    RegisterRecordCalls();
    CONSOLE_CHECK(side.Link(console) == 0);
    const auto press = [&](SimButton key) {
        int frames = 0;
        console.held = { key };
        console.Until([&] { return ++frames > 1; });
        console.held = {};
        console.Until([&] { return ++frames > 4; });
    };
    const auto menuOpen = [] {
        FacilitySystem *system = test::FacilityNetRoom();
        return system != nullptr && system->engine != nullptr && system->engine->menu != nullptr;
    };
    for (u16 i = 0; i < std::size(kDecisionCases); ++i) {
        const DecisionCase &c = kDecisionCases[i];
        const std::string menuFile = side.At(("menu_" + std::to_string(i)).c_str());
        CONSOLE_CHECK(console.Until([i] { return Shared(kStep) == 10 + i; }, 120000));
        int closed = -1;
        if (host == c.parentFirst) {
            CONSOLE_CHECK(console.Until([&] { return test::PathExists(menuFile); }));
            press(SIM_BUTTON_A);
        } else {
            CONSOLE_CHECK(console.Until(menuOpen));
            test::Touch(menuFile);
            CONSOLE_CHECK(console.Until([] { return Challenge() != nullptr && Challenge()->receiveCount >= 1; }));
            // The menu's task sees the closing word on its next runs.
            int frames = 0;
            console.Until([&] { return ++frames > 10; });
            closed = menuOpen() ? 0 : 1;
            if (closed == 0) {
                press(SIM_BUTTON_A);
            }
        }
        CONSOLE_CHECK(console.Until([i] { return Shared(kStep) == 30 + i; }));
        std::printf("%s case %u: shown %u by partner %u closed %d\n", me.name, i, Shared(kDecision), Shared(kByPartner),
            closed);
        std::fflush(stdout);
    }
    return side.Finish(console, { .linkEnded = true, .back = false });
}

constexpr auto LineOf = test::FacilityNetLineOf;

// The decision exchange across the two machines, case by case: both hold
// the same decision (6 or more: the child's choice), 30 shows the choice
// itself and 34 whether the partner made it on each, and the first
// player's message closes the other's open menu exactly where it carries
// a choice that decides.
TEST(FacilityDLinkNet, TheDecisionExchangeSettlesAlikeOnBothAndClosesTheOthersMenu)
{
    sDecisions = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunDecisionConsole, 300);
    sDecisions = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (u32 i = 0; i < std::size(kDecisionCases); ++i) {
        const DecisionCase &c = kDecisionCases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const bool child = c.decision >= 6;
        const std::string shown = " shown " + std::to_string(child ? c.decision - 6 : c.decision);
        const std::string closes = c.closes ? "1" : "0";
        const std::string key = "case " + std::to_string(i) + ":";
        EXPECT_EQ(LineOf(host, "HOST", key),
            shown + " by partner " + (child ? "1" : "0") + " closed " + (c.parentFirst ? "-1" : closes))
            << host;
        EXPECT_EQ(LineOf(guest, "ANN", key),
            shown + " by partner " + (child ? "0" : "1") + " closed " + (c.parentFirst ? closes : "-1"))
            << guest;
    }
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
}

TEST(FacilityDLinkNet, BothSidesHoldTheParentsTrainersAndOpponentsTheSameSideOfFourAndTheDecisionCharge)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "result"), " 2, players 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "side of"), " 4") << *output;
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
    EXPECT_NE(LineOf(host, "HOST", "ids"), "<none>") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "ids"), LineOf(host, "HOST", "ids")) << "the parent's trainers";
    EXPECT_EQ(LineOf(guest, "ANN", "opponents"), LineOf(host, "HOST", "opponents")) << "rebuilt alike";
    EXPECT_EQ(LineOf(guest, "ANN", "first"), LineOf(host, "HOST", "first")) << "the parent's two first on both";
    EXPECT_EQ(LineOf(guest, "ANN", "second"), LineOf(host, "HOST", "second"));
    EXPECT_EQ(LineOf(host, "HOST", "first").substr(0, 4), " 10/") << host;
    EXPECT_EQ(LineOf(host, "HOST", "second").substr(0, 4), " 30/") << host;
    EXPECT_EQ(LineOf(host, "HOST", "queued"), " 1, partner value 42, partner points 10") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "queued"), " 1, partner value 41, partner points 10") << guest;
    // The parent decided: 50 off its 100 on its machine and off its copy on
    // the child's; the child's own 10 and the parent's copy of them stay.
    EXPECT_EQ(LineOf(host, "HOST", "decision"), " 1, own points 50, partner copy 10") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "decision"), " 1, own points 10, partner copy 50") << guest;
}

// The round's battle on both as a link battle: the parent's two and the
// child's two on the players' side, the parent's opponents against them.
TEST(FacilityDLinkNet, TheBattleRunsLinkedOnBothWithTwoCreaturesAPlayer)
{
    sBattle = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sBattle = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "battle type"), " 143") << *output;
        EXPECT_EQ(LineOf(*output, name, "battle party 1") + LineOf(*output, name, "battle party 3"),
            LineOf(*output, name, "opponents"))
            << "the first opponent's two, then the second's";
        EXPECT_EQ(LineOf(*output, name, "linked in the battle"), " 1, players 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
    for (const char *slot : { "battle party 0", "battle party 1", "battle party 2", "battle party 3" }) {
        EXPECT_EQ(LineOf(guest, "ANN", slot), LineOf(host, "HOST", slot)) << slot << "\n" << host << guest;
    }
    EXPECT_EQ(LineOf(host, "HOST", "battle type"), LineOf(guest, "ANN", "battle type"));
    EXPECT_EQ(LineOf(host, "HOST", "battle party 0"), LineOf(host, "HOST", "first")) << host;
    EXPECT_EQ(LineOf(host, "HOST", "battle party 2"), LineOf(host, "HOST", "second")) << host;
}

// The opponent screen on both: the parent's reveal of 0 and then the
// child's raise of 1 are applied on both screens, each paid by its player
// on its own machine and on the other's partner copy.
TEST(FacilityDLinkNet, BothOpponentScreensApplyEachPlayersActionOnce)
{
    sScreen = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunScreenConsole, 300);
    sScreen = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_EQ(LineOf(host, "HOST", "screen seen"), " 1, keys 5 of 5") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "screen seen"), " 1, keys 6 of 6") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "last payer"), " 2") << "the child, the parent's partner";
    EXPECT_EQ(LineOf(guest, "ANN", "last payer"), " 1") << "the child itself";
    EXPECT_EQ(LineOf(host, "HOST", "screen result"), " 4") << "the parent left by the exit button";
    EXPECT_EQ(LineOf(guest, "ANN", "screen result"), " 1") << "the child's cursor when the parent's finish came";
    EXPECT_EQ(LineOf(host, "HOST", "screen golden"), " 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "screen golden"), " 0") << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "arrays"), " A 1000 B 0100") << *output;
        EXPECT_EQ(LineOf(*output, name, "own points"), " 9, partner copy 9, level 55, challenge B1 1") << *output;
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
}

// The party screen linked: the parent's berry for the second column is
// decided by the parent, given on both screens and paid from the parent's
// balance on its side and from the copy of it on the child's; the parent
// leaving ends the child's screen too.
TEST(FacilityDLinkNet, APurchaseOnThePartyScreenIsAppliedOnBothAndPaidByWhoChoseIt)
{
    sPartyScreen = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sPartyScreen = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_EQ(LineOf(host, "HOST", "screen points"), " 48, partner copy 10, held 149, exit 4") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "screen points"), " 10, partner copy 48, held 149, exit 4") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "partner paid"), " 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "partner paid"), " 1") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "linked golden"), " 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "linked golden"), " 0") << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
}

// Both ask for a berry, the child first, but the parent builds its own
// before the child's request comes: the parent's berry for its second
// creature is given on both and the child's request dropped unpaid. Then
// the child's berry for its own second creature: the parent, choosing
// nothing, decides it; both screens give it, the child pays from its
// balance and the parent from its copy of it, and both name the child.
TEST(FacilityDLinkNet, ARequestAfterTheParentsDecisionIsDroppedAndAChildsOwnIsDecidedByTheParent)
{
    sPartyScreen = true;
    sChildBuys = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sPartyScreen = false;
    sChildBuys = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_EQ(LineOf(host, "HOST", "race:"), " held 149 0, points 48, partner copy 10, partner paid 0, child held 0")
        << host;
    EXPECT_EQ(LineOf(guest, "ANN", "race:"), " held 149 0, points 10, partner copy 48, partner paid 1, child held 1")
        << guest;
    EXPECT_EQ(LineOf(host, "HOST", "screen points"), " 48, partner copy 8, held 149, exit 4") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "screen points"), " 8, partner copy 48, held 149, exit 4") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "partner paid"), " 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "partner paid"), " 0") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "linked golden"), " 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "linked golden"), " 0") << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
}

// Who confirms first decides, however the requests cross: the parent's
// reveal built before the child's request came is applied on both and the
// child's dropped unpaid; the child's raise arriving before the parent
// built its request is applied on both and the parent's dropped. A
// finished message taken inside an action leaves the screen open, and the
// partner waits at sync 134 until this player leaves.
TEST(FacilityDLinkNet, TheFirstRequestTheParentHoldsWinsAndAFinishInsideAnActionWaits)
{
    sScreen = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunRaceConsole, 300);
    sScreen = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_EQ(LineOf(host, "HOST", "keys"), " 20 of 20, held 0 1 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "keys"), " 15 of 15, held 1 0 0") << guest;
    // Payer 1: the player itself; 2: the partner (slot 5's name).
    EXPECT_EQ(LineOf(host, "HOST", "round 1"), " payer 1 own 9 partner 10 A 1000 B 0000 level 50") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "round 1"), " payer 2 own 10 partner 9 A 1000 B 0000 level 50") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "round 2"), " payer 2 own 9 partner 9 A 1000 B 1000 level 55") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "round 2"), " payer 1 own 9 partner 9 A 1000 B 1000 level 55") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "round 3"), " payer 1 own 8 partner 9 A 1010 B 1000 level 55") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "round 3"), " payer 2 own 9 partner 8 A 1010 B 1000 level 55") << guest;
    // Each cursor stays where its player left it, and the other screen agrees.
    EXPECT_EQ(LineOf(host, "HOST", "cursors 1"), " own 0 partner 3") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "cursors 1"), " own 3 partner 0") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "cursors 2"), " own 2 partner 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "cursors 2"), " own 0 partner 2") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "race golden"), " 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "race golden"), " 0") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "finish:"), " result 4, stayed 1, waited at 134 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "finish:"), " result 4, stayed 0, waited at 134 1") << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
}

} // namespace
