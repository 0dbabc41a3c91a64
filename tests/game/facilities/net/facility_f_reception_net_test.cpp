// The friend reception over two processes linked at the reception: both
// rooms make the reception and install its table, agree on link kind 1,
// compare their per-friend streaks (178/11), send their two creatures'
// species and items (172/2) and check for duplicates (178/2); 179 turns
// each reception into a mode-6 challenge, the parent draws the opponents
// and 180/181 hand them to the child; both parties are healed. In the
// second run each player chooses on the party screen in mode 17 (175),
// looks at a summary on the way, and 176 hands the choice to the
// exchange. In the third the challenge's first battle runs as a link
// multi battle. Each process prints what it holds and the parent compares
// the two.
#include "tests/game/facilities/net/facility_f_screen_keys.h"
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/f/facility_f.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/online/online_match.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "support/console_pair.h"
#include "support/facility_b_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/party_menu_data.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"
#include "support/scripted_battle.h"
#include "support/summary_screen_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

// One room script, the same on both machines, leaves its answers in the script variables 0x8008 to
// 0x800F, which the C++ side reads through Shared. Each forked process opens a RoomConsole, sets
// its partner index and party, links, and polls kStep; once that is 1 it prints the variables, the
// challenge and the party as lines of text. The tests run in the parent process and judge both
// runs by that text, picked out with LineOf. Two switches, RoomConsole::screens and sBattle, add
// steps to the script, so they must be set before RoomScript builds it.
constexpr u16 kStep = 0x8008;
constexpr u16 kSameKind = 0x8009;
constexpr u16 kStreakCheck = 0x800A;
constexpr u16 kDuplicates = 0x800B;
constexpr u16 kQueued = 0x800C;

// What sets one console apart from the other. The species stand in party order; the first run
// sends them in that order (slots 0 and 1), the second reversed.
struct Side {
    const char *name;
    u32 id;
    u32 friendIndex;
    u16 species[2];
};

// The guest's second creature is the host's first: a duplicate on both.
const Side kHost { "HOST", 0x10000 + 4321, 3, { 25, 26 } };
const Side kGuest { "ANN", 0x20000 + 5678, 5, { 30, 25 } };

// Appends one 178 command. Calls that name no variable let the answer fall into 0x8000, which
// Exchange and the frame wait also use, so nothing worth keeping may live there.
FacilityScriptBuilder &Reception(FacilityScriptBuilder &b, u8 op, u8 bb, u16 var = 0x8000)
{
    return b.Number(178).U8(op).U8(bb).U8(0).Var(var);
}

// One pair of the exchange: send, then wait for both copies.
FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 op, u16 a = 0, u16 bb = 0)
{
    // The wait belongs to the send: the steps after an Exchange, such as the duplicate check, need
    // the partner's half. A Value operand may be a plain number or a variable's id: the second run
    // passes kFirst and kSecond, and the slots come out as their contents, 1 and 0.
    return b.Number(172).Value(op).Value(a).Value(bb).Var(0x8000).Number(173).U16(0);
}

constexpr u16 kScreen = 0x800D;
constexpr u16 kFirst = 0x800E;
constexpr u16 kSecond = 0x800F;

// The creatures by the party screen (175 in mode 17; a summary asked for
// goes to the summary screen and back to the party screen), read by 176.
void ChooseByScreens(FacilityScriptBuilder &b)
{
    // A loop that ends when the screen's answer is not 2. In the test's key sequence the first
    // pass answers 2, so the script runs the summary's pair of 175 commands and jumps back to
    // "party"; the second pass falls through to 176, which stores 1 in kFirst and 0 in kSecond.
    b.Mark("party").Number(175).Value(0).Value(0).Var(kScreen);
    b.Number(175).Value(0).Value(1).Var(kScreen);
    b.Op(FacilityOp::CompareValue).Value(kScreen).U16(2).Op(FacilityOp::JumpIf).U8(1).To("summary");
    b.Number(176).Var(kFirst).Var(kSecond).Op(FacilityOp::Jump).To("chosen");
    b.Mark("summary").Number(175).Value(0).Value(2).Var(kScreen).Number(175).Value(0).Value(3).Var(kScreen);
    b.Op(FacilityOp::Jump).To("party");
    b.Mark("chosen");
}

// 0x8008: 1 once the challenge holds the opponents, 2 once the link is gone.
// Set before the fork: after the opponents came, the challenge's first
// battle runs linked on both (132/40, 135, 136, 132/34).
bool sBattle = false;
// The battle run reuses the two variables of the party screen's choice. That works because
// RunConsole leaves screens off; with both switches on, the battle's answers would overwrite the
// choice before it is printed.
constexpr u16 kWon = kFirst;
constexpr u16 kNextBattle = kSecond;

std::vector<u8> RoomScript(bool screens)
{
    FacilityScriptBuilder b;
    b.Label().Number(170);
    Reception(b, 0, 0);
    Reception(b, 7, FACILITY_F_KIND_TOWER);
    // The sync numbers run 6, 8, 9, 7 and need not rise. What counts is that both rooms meet the
    // same number at the same place, which holds because host and guest get the same script.
    b.Op(FacilityOp::LinkSync).Value(6);
    Exchange(b, 0);
    b.Number(174).Value(FACILITY_F_KIND_TOWER).Var(kSameKind);
    Reception(b, 11, FACILITY_F_KIND_TOWER, kStreakCheck);
    if (screens) {
        ChooseByScreens(b);
        Exchange(b, 2, kFirst, kSecond);
    } else {
        Exchange(b, 2, 0, 1);
    }
    // Has to follow the second exchange, which brings the partner's species. The answer tells
    // which of one's own sent creatures the partner has too: 1 for the first, 2 for the second.
    Reception(b, 2, FACILITY_F_KIND_TOWER, kDuplicates);
    b.Op(FacilityOp::LinkSync).Value(8);
    // Both challenges stand before the parent sends its opponents.
    b.Number(179).Op(FacilityOp::LinkSync).Value(9).Number(180).Var(kQueued).Number(181);
    // Comes after 181, since the battle needs the opponents on both machines, and before kStep is
    // set, so the poll does not end until the battle is over and kWon and kNextBattle are filled.
    if (sBattle) {
        b.Number(132).U16(40).U16(0).Var(0x8000);
        b.Number(135).Number(136).Var(kWon);
        b.Number(132).U16(34).U16(0).Var(kNextBattle);
    }
    // kStep is written last, so a reader that sees 1 finds the other variables complete. The 120
    // frames keep the room and its challenge in place for the poll to notice the 1 before sync 7
    // and 182 move on.
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(120).Var(0x8000);
    b.Op(FacilityOp::LinkSync).Value(7).Number(182);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct RoomConsole : test::LinkSceneWindow {
    // Read in Open, where it picks both the script and the extra data files, so it must be set
    // before the console is opened.
    bool screens = false;

    bool Open(bool host)
    {
        const Side &me = host ? kHost : kGuest;
        std::map<u32, std::vector<u8>> banks;
        // The script with screens runs the real party and summary screens, which need their
        // graphics and message banks. The banks are keyed by id, and a later entry replaces an
        // earlier one with the same id.
        if (screens) {
            test::WriteSummaryGraphics();
            test::WriteSummarySprites();
            test::WritePartyMenuGraphics();
            test::WritePartyMenuSprites();
            test::WritePartyMenuIcons();
            for (auto &[id, bank] : test::SummaryBanks()) {
                banks[id] = bank;
            }
            banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
        }
        if (!test::OpenFacilityNetRoom(*this, host, RoomScript(screens), me.name, me.id, banks)) {
            return false;
        }
        test::WriteFacilityBData();
        return true;
    }
};

constexpr auto Room = test::FacilityNetRoom;
constexpr auto Shared = test::FacilityNetShared;

// The facility keeps one untyped state pointer, which is the reception first and the challenge
// after 179. The cast is right only for the latter, so a live reception gives null, and the magic
// number is checked before the result is handed out. Null also covers a room that is not running.
BattleTower *Tower()
{
    FacilitySystem *room = Room();
    void *state = room != nullptr ? FacilitySystem_GetFacilityState(room) : nullptr;
    if (state == nullptr || FacilityFReception_IsLive(state)) {
        return nullptr;
    }
    auto *tower = static_cast<BattleTower *>(state);
    return tower->magic == BATTLE_TOWER_MAGIC ? tower : nullptr;
}

void GiveParty(SaveData *save, const Side &me)
{
    Party *party = SaveData_GetParty(save);
    Party_Init(party);
    for (const u32 species : me.species) {
        CreatureRecord c;
        Creature_Clear(&c);
        const u32 level = 40;
        // Experience for the same level differs between species, so it is looked up for each one
        // to agree with the level set below.
        const u32 experience = Species_GetExpForLevel(species, level);
        // Tied to the species, so the shared creature also has the same item on both sides: 25
        // holds 125. The others hold 126 and 130.
        const u32 item = species + 100;
        Creature_SetValue(&c, CREATURE_VALUE_SPECIES, &species);
        Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &experience);
        Creature_SetValue(&c, CREATURE_VALUE_LEVEL, &level);
        Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
        // Hurt and poisoned: the challenge's start heals them.
        const u32 maxHp = 90;
        const u32 hp = 7;
        const u32 status = 0x08;
        Creature_SetValue(&c, CREATURE_VALUE_MAX_HP, &maxHp);
        Creature_SetValue(&c, CREATURE_VALUE_HP, &hp);
        Creature_SetValue(&c, CREATURE_VALUE_STATUS, &status);
        Party_AddCreature(party, &c);
    }
}

// Reads the player's own party in the save, where the healing has to show: 7/90 with status 8
// before, 90/90 with status 0 after.
void PrintParty(const char *name, SaveData *save)
{
    Party *party = SaveData_GetParty(save);
    std::ostringstream line;
    for (u32 i = 0; i < Party_GetCount(party); ++i) {
        const CreatureRecord *c = Party_GetCreature(party, i);
        line << " " << Creature_GetValue(c, CREATURE_VALUE_HP, nullptr) << "/"
             << Creature_GetValue(c, CREATURE_VALUE_MAX_HP, nullptr) << " status "
             << Creature_GetValue(c, CREATURE_VALUE_STATUS, nullptr);
    }
    std::printf("%s party%s\n", name, line.str().c_str());
}

void PrintChallenge(const char *name)
{
    BattleTower *tower = Tower();
    // Without a challenge no "mode" or "ids" line is printed, so the comparisons in the tests fail
    // instead of reading a wrong state.
    if (tower == nullptr) {
        std::printf("%s no challenge\n", name);
        return;
    }
    std::ostringstream ids;
    for (u16 id : tower->trainerIds) {
        ids << " " << id;
    }
    std::printf("%s ids%s\n", name, ids.str().c_str());
    // The partner index is stored from bit 5 of the flags upward, hence the shift after the mask:
    // an index of 5 is held as 0xA0, and 0xA0 >> 5 gives 5.
    std::printf("%s mode %u, slots %u %u, partner species %u %u, partner index %u\n", name, tower->mode,
        tower->slots[0], tower->slots[1], tower->partnerSpecies[0], tower->partnerSpecies[1],
        (tower->flags & TOWER_FLAG_PARTNER_INDEX) >> 5);
    std::printf("%s same kind %u, streak check %u, duplicates %u, queued %u\n", name, Shared(kSameKind),
        Shared(kStreakCheck), Shared(kDuplicates), Shared(kQueued));
}

std::string PartyOfSetup(const BattleSetup *setup, u32 slot)
{
    Party *party = setup->parties[slot];
    std::ostringstream out;
    for (u32 i = 0; party != nullptr && i < Party_GetCount(party); ++i) {
        const CreatureRecord *c = Party_GetCreature(party, i);
        // std::hex stays in force on the stream, so std::dec has to undo it; otherwise the second
        // creature's species 26 would print as 1a.
        out << " " << Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr) << "/" << std::hex
            << Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr) << std::dec;
    }
    return party != nullptr ? out.str() : " <none>";
}

// PrintBattle is handed nothing but the setup, so the console's name reaches it through this
// variable, set before the watcher is installed.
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

int RunConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    // The partner, the party and the battle watcher are all set between Open, which provides the
    // save, and Link, after which the script may reach the steps that use them.
    OnlineMatch_SetPartnerForTests(me.friendIndex);
    GiveParty(console.field->saveData, me);
    if (sBattle) {
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        sWatchName = me.name;
        test::WatchBattles(PrintBattle);
    }
    CONSOLE_CHECK(side.Link(console) == 0);
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) >= 1; }, 120000));
    PrintChallenge(me.name);
    if (sBattle) {
        std::printf("%s won %u, next battle %u, linked after the battle %d, players %u\n", me.name, Shared(kWon),
            Shared(kNextBattle), CommState_Exists(), CommSys_GetConnectedCount());
        test::WatchBattles(nullptr);
    }
    PrintParty(me.name, console.field->saveData);
    return side.Finish(console, { .linkEnded = false, .back = true });
}

int RunScreensConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    console.screens = true;
    CONSOLE_CHECK(side.Open(console));
    OnlineMatch_SetPartnerForTests(me.friendIndex);
    GiveParty(console.field->saveData, me);
    test::FacilityFScreenKeys keys = test::FacilityFChoosingKeys();
    console.watch = [&] { keys.Watch(console.held); };
    CONSOLE_CHECK(side.Link(console) == 0);
    // The result is kept and checked only after the next line is printed, so a run that gets stuck
    // still shows how many of the key steps were done.
    const bool reached = console.Until([] { return Shared(kStep) >= 1; }, 120000);
    std::printf("%s keys %zu of %zu, chosen %u %u\n", me.name, keys.next, keys.steps.size(), Shared(kFirst),
        Shared(kSecond));
    // The watcher holds a reference to the local keys and could still press buttons, so it is
    // removed and held buttons are released before the console runs on in Finish.
    console.watch = nullptr;
    console.held.clear();
    CONSOLE_CHECK(reached);
    PrintChallenge(me.name);
    PrintParty(me.name, console.field->saveData);
    return side.Finish(console, { .linkEnded = false, .back = true });
}

constexpr auto LineOf = test::FacilityNetLineOf;

TEST(FacilityFReceptionNet, FriendsAgreeExchangeTheirCreaturesAndShareTheParentsOpponents)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "result"), " 2, players 2") << *output;
        // Both streaks are 0, the kinds agree, one creature is the other's.
        EXPECT_EQ(LineOf(*output, name, "same kind"), " 1, streak check 1, duplicates "
                + std::string(name == std::string("HOST") ? "1" : "2") + ", queued 1")
            << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
        EXPECT_EQ(LineOf(*output, name, "party"), " 90/90 status 0 90/90 status 0") << "both healed";
    }
    // The partner's species appear in the order they were sent. The partner index is 5 on both
    // machines, although the host was given 3 and only the guest 5.
    EXPECT_EQ(LineOf(host, "HOST", "mode"), " 6, slots 0 1, partner species 30 25, partner index 5") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "mode"), " 6, slots 0 1, partner species 25 26, partner index 5") << guest;
    EXPECT_NE(LineOf(host, "HOST", "ids"), "<none>") << host;
    EXPECT_NE(LineOf(host, "HOST", "ids").find("65535"), 0u);
    EXPECT_EQ(LineOf(guest, "ANN", "ids"), LineOf(host, "HOST", "ids")) << "the parent's opponents on both";
}

} // namespace

namespace {

TEST(FacilityFReceptionNet, BothChooseOnThePartyScreenAfterASummaryAndTradeTheirChoices)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunScreensConsole, 300);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "keys"), " 15 of 15, chosen 1 0") << *output;
        EXPECT_EQ(LineOf(*output, name, "party"), " 90/90 status 0 90/90 status 0") << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
    // Each sent its second creature first: the host 26 and 25, the guest 25
    // and 30; the duplicate check sees the other's.
    EXPECT_EQ(LineOf(host, "HOST", "same kind"), " 1, streak check 1, duplicates 2, queued 1") << host;
    // The answers are swapped against the first run with the parties unchanged: the check goes by
    // the order sent, not by the place in the party.
    EXPECT_EQ(LineOf(guest, "ANN", "same kind"), " 1, streak check 1, duplicates 1, queued 1") << guest;
    EXPECT_EQ(LineOf(host, "HOST", "mode"), " 6, slots 1 0, partner species 25 30, partner index 5") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "mode"), " 6, slots 1 0, partner species 26 25, partner index 5") << guest;
    EXPECT_EQ(LineOf(guest, "ANN", "ids"), LineOf(host, "HOST", "ids"));
}

} // namespace

namespace {

// The challenge's first battle as a link multi battle: the players placed
// by link id on both (the parent's two in party 0, the child's in party 2),
// the same four parties on both; both read the win and go on to battle 2.
TEST(FacilityFReceptionNet, TheFirstFriendBattleRunsLinkedOnBoth)
{
    // The forked children inherit the flag's value, so it is set before the fork and cleared
    // afterwards for any test that runs later in this process.
    sBattle = true;
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sBattle = false;
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "battle type"), " 143") << *output;
        EXPECT_EQ(LineOf(*output, name, "won"), " 1, next battle 2, linked after the battle 1, players 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "back, room"), " 0") << *output;
    }
    const auto speciesOf = [](const std::string &line) {
        std::istringstream in(line);
        std::vector<u32> species;
        for (std::string word; in >> word;) {
            species.push_back(static_cast<u32>(std::stoul(word.substr(0, word.find('/')))));
        }
        return species;
    };
    EXPECT_EQ(speciesOf(LineOf(host, "HOST", "battle party 0")), (std::vector<u32> { 25, 26 })) << host;
    EXPECT_EQ(speciesOf(LineOf(host, "HOST", "battle party 2")), (std::vector<u32> { 30, 25 })) << host;
    for (const char *slot : { "battle party 0", "battle party 1", "battle party 2", "battle party 3" }) {
        EXPECT_NE(LineOf(host, "HOST", slot), "<none>") << host;
        EXPECT_NE(LineOf(host, "HOST", slot), " <none>") << host;
        // The text includes the personalities, so equality means the same individual creatures on
        // both machines, not just the same species.
        EXPECT_EQ(LineOf(guest, "ANN", slot), LineOf(host, "HOST", slot)) << slot;
    }
}

} // namespace
