// Facility C in mode 2 over two processes linked at the reception: both
// rooms make the challenge, install the link table (145/29), store the
// level root and draw an opponent of their own with different seeds; the
// parent's trainer and set ids reach the child (147/148, kinds 1 and 2),
// each side's value (kind 3) and entered creature (kind 7, by reference)
// reach the other; a longer room fights the first battle linked, and on the
// grid both may pick at once. Then each side sends junk the other must
// refuse: ids cut short, a creature failing its checksum. Each process
// prints what it holds and the parent compares the two.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/c/facility_c_type_screen.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/field/records/facility_records.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/numbers/random.h"
#include "support/console_pair.h"
#include "support/facility_c_data.h"
#include "support/facility_c_screen_data.h"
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
constexpr u16 kPartnerValue = 0x800A;

struct Side {
    const char *name;
    u32 id;
    u16 value;
    u16 species;
    u8 level;
};

const Side kHost { "HOST", 0x10000 + 4321, 0x41, 25, 50 };
const Side kGuest { "ANN", 0x20000 + 5678, 0x42, 26, 40 };

FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u8 a = 0, u16 var = 0x8000)
{
    return b.Number(145).U8(op).U8(a).U8(0).Var(var);
}

FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 kind, u16 a = 0)
{
    return b.Number(147).Value(kind).Value(a).Var(kQueued).Number(148).U16(0);
}

// Set before the fork: after the exchanges both open the grid (142).
bool sGrid = false;
// Set before the fork (with sGrid): both pick at once.
bool sBothPick = false;
// Set before the fork: after the exchanges both fight the first battle.
bool sBattle = false;
constexpr u16 kWon = 0x800B;
constexpr u16 kIndex = 0x800C;

std::vector<u8> RoomScript(const Side &me)
{
    FacilityScriptBuilder b;
    b.Label().Number(139).Value(0).Value(2).Value(0).Value(0);
    Op(b, 29);
    Op(b, 36);
    b.Number(140).Value(0);
    b.Op(FacilityOp::LinkSync).Value(6);
    Exchange(b, 0);
    Exchange(b, 1);
    Exchange(b, 2);
    Exchange(b, 3, me.value);
    Exchange(b, 7);
    Op(b, 24, 0, kPartnerValue);
    if (sGrid) {
        b.Number(142);
    }
    if (sBattle) {
        // The battle; the room's link table again (the battle had the link
        // with its own); the win counted.
        b.Number(144).Number(143).Number(146).Var(kWon);
        Op(b, 29);
        Op(b, 5);
        Op(b, 14, 0, kIndex);
    }
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(120).Var(0x8000);
    b.Number(141).Op(FacilityOp::LinkSync).Value(7);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct RoomConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        const Side &me = host ? kHost : kGuest;
        test::WriteFacilityCData();
        if (!test::OpenFacilityNetRoom(*this, host, RoomScript(me), me.name, me.id, test::FacilityCScreenBanks())) {
            return false;
        }
        // Over the room's graphics the room just wrote.
        test::WriteFacilityCScreenArchive();
        test::WriteFacilityCScreenCursor();
        test::WriteFacilityCreatureIcons();
        test::FillSaveParty(save, { { me.species, me.level } });
        return true;
    }
};

constexpr auto Shared = test::FacilityNetShared;

constexpr auto Challenge = test::FacilityNetState<FacilityCChallenge, FacilityC_IsLive>;

void PrintChallenge(const char *side, const char *when = "")
{
    FacilityCChallenge *c = Challenge();
    const std::string named = std::string(side) + when;
    const char *name = named.c_str();
    if (c == nullptr) {
        std::printf("%s no challenge\n", name);
        return;
    }
    std::ostringstream ids;
    for (u32 i = 0; i < 2; ++i) {
        ids << " " << c->trainerIds[i] << "/" << c->setIds[i];
    }
    std::printf("%s ids%s\n", name, ids.str().c_str());
    std::printf("%s partner %u/%u\n", name, Creature_GetValue(c->partnerCreature, CREATURE_VALUE_SPECIES, nullptr),
        Creature_GetValue(c->partnerCreature, CREATURE_VALUE_LEVEL, nullptr));
    if (*when == 0) {
        std::printf("%s queued %u, partner value %x\n", name, Shared(kQueued), Shared(kPartnerValue));
    }
    std::fflush(stdout);
}

// Ids cut short (dropped by the table), then a creature whose sum fails.
// The creature goes by reference: its block must outlive the sending.
void SendHostile()
{
    static u8 junk[FACILITY_C_LINK_BLOCK];
    std::memset(junk, 0xEE, sizeof junk);
    Comm_SendCommand(FacilityLink_CommandOf(13), junk, 10);
    Comm_SendCommand(FacilityLink_CommandOf(14), junk, 12);
    Comm_SendCommandByRef(FacilityLink_CommandOf(16), junk, sizeof junk);
}

FacilityCTypeScreen *GridScreen()
{
    FacilitySystem *room = test::FacilityNetRoom();
    return room != nullptr ? FacilityCTypeScreen_Of(room->child) : nullptr;
}

bool GridAt(u8 state, u8 subState)
{
    const FacilityCTypeScreen *s = GridScreen();
    return s != nullptr && s->state == state && s->subState == subState;
}

// The host picks cell 1 and says no: both go back to the grid with nothing
// decided. It picks cell 2 and says yes. The guest only watches: it is
// pulled into the exchange, shown the host's pick (message 11) each time
// and takes the second.
int PlayGrid(RoomConsole &console, bool host, const test::FacilityNetSide &side)
{
    CONSOLE_CHECK(console.Until([] { return GridScreen() != nullptr; }));
    const char *name = host ? kHost.name : kGuest.name;
    std::printf("%s grid linked %d\n", name, FacilityLink_IsInstalledFor(GridScreen()) ? 1 : 0);
    CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_SELECT, 1); }));
    if (host) {
        // Cell 1 first, answered no; then cell 2, answered yes.
        console.Press(SIM_BUTTON_RIGHT);
        console.Press(SIM_BUTTON_A);
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_LINK_EXCHANGE, 5); }));
        console.Press(SIM_BUTTON_DOWN);
        console.Press(SIM_BUTTON_A);
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_SELECT, 1); }));
        std::printf("%s grid back, decided %u\n", name, GridScreen()->decidedCell);
        console.Press(SIM_BUTTON_RIGHT);
        console.Press(SIM_BUTTON_A);
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_LINK_EXCHANGE, 5); }));
        std::printf("%s grid asked, decided %u\n", name, GridScreen()->decidedCell);
        // The guest's picture is taken while the question is open.
        CONSOLE_CHECK(console.Until([&] { return test::PathExists(side.At("guest_shot")); }));
        console.Press(SIM_BUTTON_A);
    } else {
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_LINK_EXCHANGE, 4); }));
        std::printf("%s grid first shown %u\n", name, GridScreen()->partnerCell);
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_SELECT, 1); }));
        std::printf("%s grid back, decided %u\n", name, GridScreen()->decidedCell);
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_LINK_EXCHANGE, 4); }));
        std::printf("%s grid shown %u, decided %u\n", name, GridScreen()->partnerCell, GridScreen()->decidedCell);
        for (int i = 0; i < 4; ++i) {
            console.Frame();
        }
        std::printf("%s grid golden %d\n", name, console.Compare(__FILE__, "facility_c_partner_pick.png"));
        test::Touch(side.At("guest_shot"));
    }
    CONSOLE_CHECK(console.Until([] { return GridScreen() == nullptr; }));
    FacilityCChallenge *c = Challenge();
    std::printf("%s grid result %u, partner level %u, table %d\n", name, c != nullptr ? c->chosenCell : 255,
        c != nullptr ? c->partnerLevel : 0, c != nullptr && FacilityLink_IsInstalledFor(c) ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

std::string PartyOfSetup(const BattleSetup *setup, u32 slot)
{
    std::ostringstream out;
    Party *party = setup->parties[slot];
    for (u32 i = 0; party != nullptr && i < Party_GetCount(party); ++i) {
        const CreatureRecord *c = Party_GetCreature(party, i);
        out << " " << Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr) << "/"
            << Creature_GetValue(c, CREATURE_VALUE_LEVEL, nullptr);
    }
    return out.str();
}

const char *sWatchName = "";

// The battle's setup at its end, as the engine left it.
void PrintBattle(const BattleSetup *setup)
{
    std::printf("%s battle type %u\n", sWatchName, setup->battleType);
    for (u32 slot = 0; slot < 4; ++slot) {
        std::printf("%s battle party %u%s\n", sWatchName, slot, PartyOfSetup(setup, slot).c_str());
    }
    std::fflush(stdout);
}

// Both pick at once: the guest picks cell 3 and is held before its pick
// goes out until the host's (cell 2) has gone; then it sends its own. The
// host's pick stands on both: the guest's is dropped by the host, the
// guest is shown the host's (message 11); the host's yes ends both.
int PlayBothPick(RoomConsole &console, bool host, const test::FacilityNetSide &side)
{
    CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_SELECT, 1); }));
    const char *name = host ? kHost.name : kGuest.name;
    if (host) {
        CONSOLE_CHECK(console.Until([&] { return test::PathExists(side.At("guest_ready")); }));
        console.Press(SIM_BUTTON_RIGHT);
        console.Press(SIM_BUTTON_RIGHT);
        console.Press(SIM_BUTTON_A);
        CONSOLE_CHECK(console.Until([] {
            const FacilityCTypeScreen *s = GridScreen();
            return s != nullptr && s->state == FACILITY_C_SCREEN_LINK_EXCHANGE && s->subState >= 1;
        }));
        test::Touch(side.At("host_sent"));
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_LINK_EXCHANGE, 5); }));
        std::printf("%s both asked, decided %u, partner %u\n", name, GridScreen()->decidedCell,
            GridScreen()->partnerCell);
        console.Press(SIM_BUTTON_A);
    } else {
        bool held = false;
        console.holdGame = [&] {
            const FacilityCTypeScreen *s = GridScreen();
            const bool hold = s != nullptr && s->state == FACILITY_C_SCREEN_LINK_EXCHANGE && s->subState == 0
                && !test::PathExists(side.At("host_sent"));
            if (hold && !held) {
                held = true;
                test::Touch(side.At("guest_ready"));
            }
            return hold;
        };
        for (int i = 0; i < 3; ++i) {
            console.Press(SIM_BUTTON_RIGHT);
        }
        console.Press(SIM_BUTTON_A);
        CONSOLE_CHECK(console.Until([] { return GridAt(FACILITY_C_SCREEN_LINK_EXCHANGE, 4); }));
        console.holdGame = nullptr;
        std::printf("%s both shown %u, decided %u, held %d\n", name, GridScreen()->partnerCell,
            GridScreen()->decidedCell, held ? 1 : 0);
    }
    CONSOLE_CHECK(console.Until([] { return GridScreen() == nullptr; }));
    FacilityCChallenge *c = Challenge();
    std::printf("%s grid result %u, partner level %u\n", name, c != nullptr ? c->chosenCell : 255,
        c != nullptr ? c->partnerLevel : 0);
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
    static const FacilityCRecordCalls kRecords = { FacilityRecordId_StreakRecordC, FacilityRecordId_CurrentStreakC,
        FacilityRecordId_LastSpeciesC, FacilityRecords_GetFriendSlot, FacilityRecords_ModeSlotC, nullptr };
    FacilityC_RegisterRecordCalls(&kRecords);
    if (sBattle) {
        // Won on both: the battle script's opening sets the outcome.
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        sWatchName = me.name;
        test::WatchBattles(PrintBattle);
    }
    console.TalkToPersonOne();
    CONSOLE_CHECK(console.Until([&] { return console.Var(test::kFacilityNetLinked) == 1; }));
    // Each side would draw an opponent of its own.
    Random_SetSeed(host ? 11 : 977);
    std::printf(
        "%s result %u, players %u\n", me.name, console.Var(test::kFacilityNetResult), CommSys_GetConnectedCount());
    if (sGrid) {
        CONSOLE_CHECK((sBothPick ? PlayBothPick(console, host, side) : PlayGrid(console, host, side)) == 0);
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) >= 1; }, 120000));
    PrintChallenge(me.name);
    if (FacilityCChallenge *c = Challenge(); sBattle && c != nullptr) {
        std::printf("%s won %u, streak %u, index %u\n", me.name, Shared(kWon), c->streak, Shared(kIndex));
        std::printf("%s linked after the battle %d, players %u\n", me.name, CommState_Exists(),
            CommSys_GetConnectedCount());
    }
    SendHostile();
    // Own copies and the partner's of the three: six; the short ones count too.
    CONSOLE_CHECK(console.Until([] { return Challenge() != nullptr && Challenge()->receiveCount >= 6; }));
    PrintChallenge(me.name, " after");
    return side.Finish(console);
}

constexpr auto LineOf = test::FacilityNetLineOf;

TEST(FacilityCLinkNet, TheChildTakesTheParentsDrawAndEachTheOthersCreature)
{
    std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[i, name] : { std::pair { 0, "HOST" }, std::pair { 1, "ANN" } }) {
        const std::string me = name;
        const std::string &output = results[i].output;
        EXPECT_TRUE(test::Holds(results[i], me + " result 2, players 2")) << output;
        EXPECT_EQ(LineOf(output, me, "link ended"), " 1") << output;
        EXPECT_EQ(LineOf(output, me, "back, room"), " 0") << output;
        EXPECT_EQ(LineOf(output, me, "after ids"), LineOf(output, me, "ids")) << "short ids are dropped";
        EXPECT_EQ(LineOf(output, me, "after partner"), " 0/0") << "a creature failing its sum leaves it empty";
    }
    EXPECT_NE(LineOf(host, "HOST", "ids"), "<none>") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "ids"), LineOf(host, "HOST", "ids")) << "the parent's trainers and sets";
    EXPECT_EQ(LineOf(host, "HOST", "partner"), " 26/40") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "partner"), " 25/50") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "queued"), " 1, partner value 42") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "queued"), " 1, partner value 41") << guest;
}

// Both open the grid after the exchanges: sync 112, the host's pick
// proposed with its level, the guest pulled in and shown it, the host's
// no returning both to the grid, its next pick (the guest's picture:
// message 11 naming the host, cell 2 in the partner's colour) and yes,
// sync 104; both leave with the host's cell and the room's table back.
TEST(FacilityCLinkNet, OnTheGridTheLeadersPickStandsForBoth)
{
    sGrid = true;
    std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sGrid = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_TRUE(test::Holds(results[0], "HOST result 2, players 2")) << host;
    EXPECT_TRUE(test::Holds(results[1], "ANN result 2, players 2")) << guest;
    EXPECT_EQ(LineOf(host, "HOST", "grid linked"), " 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "grid linked"), " 1") << guest;
    EXPECT_EQ(LineOf(guest, "ANN", "grid first shown"), " 1") << guest;
    EXPECT_EQ(LineOf(guest, "ANN", "grid golden"), " 0") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "grid back"), ", decided 255") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "grid back"), ", decided 255") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "grid asked"), ", decided 2") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "grid shown"), " 2, decided 2") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "grid result"), " 2, partner level 40, table 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "grid result"), " 2, partner level 50, table 1") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "link ended"), " 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "link ended"), " 1") << guest;
}

// Both send a pick (the guest's goes out after the host's has): the
// leader's pick stands for both, the guest's is dropped.
TEST(FacilityCLinkNet, WhenBothPickTheLeadersPickStands)
{
    sGrid = true;
    sBothPick = true;
    std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sGrid = false;
    sBothPick = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    ASSERT_TRUE(test::Holds(results[0], "HOST result 2, players 2") && test::Holds(results[1], "ANN result 2, players 2"))
        << "link not made at the reception (is ZUL_NET_PORT in use by another run?)\n"
        << host << guest;
    EXPECT_EQ(LineOf(host, "HOST", "both asked"), ", decided 2, partner 0") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "both shown"), " 2, decided 2, held 1") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "grid result"), " 2, partner level 40") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "grid result"), " 2, partner level 50") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "link ended"), " 1") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "link ended"), " 1") << guest;
}

// After the exchanges the first battle runs on both as a link multi
// battle: each side fields its own entered creature at its own level, the
// partner's comes over the link (the parent's in party 0, the child's in
// party 2 on both), one opponent each from the parent's draw; both read
// the win, count it, and keep the link.
TEST(FacilityCLinkNet, TheFirstBattleRunsLinkedOnBothAndBothCountTheWin)
{
    sBattle = true;
    std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sBattle = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    ASSERT_TRUE(test::Holds(results[0], "HOST result 2, players 2") && test::Holds(results[1], "ANN result 2, players 2"))
        << "link not made at the reception (is ZUL_NET_PORT in use by another run?)\n"
        << host << guest;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "battle type"), " 143") << *output;
        EXPECT_EQ(LineOf(*output, name, "battle party 0"), " 25/50") << *output;
        EXPECT_EQ(LineOf(*output, name, "battle party 2"), " 26/40") << *output;
        EXPECT_EQ(LineOf(*output, name, "won"), " 1, streak 1, index 1") << *output;
        EXPECT_EQ(LineOf(*output, name, "linked after the battle"), " 1, players 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "link ended"), " 1") << *output;
    }
    for (const char *slot : { "battle party 1", "battle party 3" }) {
        EXPECT_NE(LineOf(host, "HOST", slot), "") << host;
        EXPECT_EQ(LineOf(guest, "ANN", slot), LineOf(host, "HOST", slot)) << slot;
    }
}

} // namespace
