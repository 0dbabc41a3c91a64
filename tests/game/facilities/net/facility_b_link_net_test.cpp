// Facility B in mode 2 over two processes linked at the reception: both
// rooms make the challenge, install the link table (99/27) and draw a
// round of their own with different seeds; the parent's trainer ids,
// rentals and next opponent reach the child (105/106, kinds 1-3), which
// builds them (99/40, 99/39); both pick, send their picks (kind 6) and
// build the party of four (99/38). Each process prints what it holds and
// the parent compares the two.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/system/records/game_options.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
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
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/facility_b_screen_keys.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"
#include "support/scripted_battle.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/wireless_icon_data.h"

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
constexpr u16 kPartnerA = 0x800A;
constexpr u16 kWon = 0x800B;
constexpr u16 kIndex = 0x800C;

struct Side {
    const char *name;
    u32 id;
    u16 valueA;
    u32 friendIndex; // the current friend in mode 3
};

const Side kHost { "HOST", 0x10000 + 4321, 0x41, 3 };
const Side kGuest { "ANN", 0x20000 + 5678, 0x42, 5 };

// Set before the fork: mode 2, or mode 3 with a current friend and a
// cleared round after the party is built.
u8 sMode = 2;
// Set before the fork: after the party of four the round's first battle
// runs (97), its outcome is read (96, 104) and the win counted and saved.
bool sBattle = false;
// Set before the fork: after the party of four the swap page runs (98) and
// its results are applied (102), each side by its plan.
bool sSwap = false;
test::FacilityBScreenPlan sHostPlan { { 0, 1 } };
test::FacilityBScreenPlan sGuestPlan { { 0, 1 } };
bool sPartnerSwapShown = false;
// Set before the fork: the screens draw, and the host holds its keys on
// its page with one pick made until its picture of the partner's picks is
// taken.
bool sGolden = false;
bool sShotTaken = false;
// Set before the fork: the screens have their pictures and texts.
bool sDrawn = false;
// The partner's swap as the message window prints it, with the species
// of the two creatures it names.
std::string sSwapText;
// Set before the fork: the guest, shown the partner's swap, takes a
// picture of the frame that ends message 16 (at the fastest text speed).
bool sSwapGolden = false;
// What the link reserved on each side's screen, seen on its rental page.
std::string sIconLine;

FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u8 op, u16 var = 0x8000)
{
    return b.Number(99).U8(op).U8(0).U8(0).Var(var);
}

// One step of the exchange: send, then wait for both copies.
FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 kind, u16 argument = 0)
{
    return b.Number(105).Value(kind).Value(argument).Var(kQueued).Number(106).U16(0);
}

// 0x8008: 1 once the party of four is built, 2 once the link is gone.
std::vector<u8> RoomScript(const Side &me)
{
    FacilityScriptBuilder b;
    b.Label().Number(92).Value(0).Value(sMode).Value(0);
    Access(b, 27);
    b.Number(93).Value(0);
    // Both tables are installed before the first message.
    b.Op(FacilityOp::LinkSync).Value(6);
    Exchange(b, 0);
    Exchange(b, 1);
    Exchange(b, 2);
    Exchange(b, 3);
    Exchange(b, 4, me.valueA);
    Access(b, 24, kPartnerA);
    Access(b, 40);
    Access(b, 39);
    b.Number(95).Number(100);
    Exchange(b, 6);
    Access(b, 38);
    if (sSwap) {
        b.Number(98).Number(102);
    }
    if (sBattle) {
        b.Number(97).Number(96).Number(104).Var(kWon);
        // The battle had the link with its own table: the room's again.
        Access(b, 27);
        Access(b, 5);
        Access(b, 14, kIndex);
        Access(b, 21);
    }
    if (sMode == 3) {
        Access(b, 22);
    }
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(120).Var(0x8000);
    b.Number(94).Op(FacilityOp::LinkSync).Value(7);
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
        if (sGolden || sDrawn) {
            test::WriteFacilityBScreenGraphics();
            test::WriteWirelessIconData();
        }
        return true;
    }
};

constexpr auto Room = test::FacilityNetRoom;
constexpr auto Shared = test::FacilityNetShared;

u32 Hash(const void *data, size_t size)
{
    u32 h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ static_cast<const u8 *>(data)[i]) * 16777619u;
    }
    return h;
}

template <size_t N>
std::string Block(const u16 (&sets)[N], const u8 (&ivs)[N], const u32 (&personalities)[N], const FacilityCreature (&c)[N])
{
    std::ostringstream out;
    for (size_t i = 0; i < N; ++i) {
        // Every build draws an owner id of its own, which the battle
        // creature does not take; the rest must match.
        FacilityCreature same = c[i];
        same.ownerId = 0;
        out << " " << sets[i] << "/" << unsigned { ivs[i] } << "/" << std::hex << personalities[i] << "/"
            << Hash(&same, sizeof same) << std::dec;
    }
    return out.str();
}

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

FacilityBChallenge *Challenge()
{
    FacilitySystem *room = Room();
    return room != nullptr ? static_cast<FacilityBChallenge *>(FacilitySystem_GetFacilityState(room)) : nullptr;
}

// What this side holds once the party of four is built. The parent's
// partner block is what it sent the child as the child's rentals.
void PrintChallenge(const char *side, bool host, const char *when = "")
{
    FacilityBChallenge *b = Challenge();
    const std::string named = std::string(side) + when;
    const char *name = named.c_str();
    if (b == nullptr) {
        std::printf("%s no challenge\n", name);
        return;
    }
    std::ostringstream ids;
    for (u16 id : b->trainerIds) {
        ids << " " << id;
    }
    const FacilityBRentalBlock &given = host ? b->partner : b->rentals;
    std::printf("%s ids%s\n", name, ids.str().c_str());
    std::printf("%s child rentals%s\n", name, Block(given.sets, given.ivs, given.personalities, given.creatures).c_str());
    const FacilityBOpponentBlock &n = b->next;
    std::printf("%s next%s\n", name, Block(n.sets, n.ivs, n.personalities, n.creatures).c_str());
    std::printf("%s opponents%s\n", name, PartyPart(b->opponentParty, 0, FACILITY_B_SIDE).c_str());
    std::printf("%s party of %u\n", name, Party_GetCount(b->playerParty));
    std::printf("%s mine%s\n", name, PartyPart(b->playerParty, 0, 2).c_str());
    std::printf("%s theirs%s\n", name, PartyPart(b->playerParty, 2, 2).c_str());
    if (*when != 0) {
        return;
    }
    std::printf("%s queued %u, partner value %x\n", name, Shared(kQueued), Shared(kPartnerA));
    const FacilityData *data = SaveData_GetFacilityData(b->save);
    std::printf("%s friend flag %u, own slot %u, continue %u\n", name,
        FacilityData_GetRecord(data, FACILITY_FIRST_FRIEND_FLAG + 2, host ? kHost.friendIndex : kGuest.friendIndex),
        FacilityData_GetRecord(data, FACILITY_FIRST_FRIEND_FLAG + 2, FACILITY_OWN_SLOT), b->continueFlag);
}

std::string PartyOfSetup(const BattleSetup *setup, u32 slot)
{
    Party *party = setup->parties[slot];
    return party != nullptr ? PartyPart(party, 0, Party_GetCount(party)) : " <none>";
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

// What 96 and 104 read and what 5, 14 and 21 counted and saved.
void PrintWin(const char *side)
{
    FacilityBChallenge *b = Challenge();
    if (b == nullptr) {
        return;
    }
    const FacilityData *data = SaveData_GetFacilityData(b->save);
    const u32 current = FacilityRecordId_CurrentStreakB(b->mode, b->level);
    const u32 best = FacilityRecordId_BestStreakB(b->mode, b->level);
    std::printf("%s won %u, streak %u, index %u, record streak %u, record best %u, saved index %u\n", side,
        Shared(kWon), b->streak, Shared(kIndex),
        FacilityData_GetRecord(data, current, FacilityRecords_GetFriendSlot(current)),
        FacilityData_GetRecord(data, best, FacilityRecords_GetFriendSlot(best)),
        FacilityBSaved_GetValue(SaveData_GetFacilityBSaved(b->save), FACILITY_B_SAVED_BATTLE_INDEX, 0));
    std::printf("%s linked after the battle %d, players %u\n", side, CommState_Exists(), CommSys_GetConnectedCount());
}

// What a hostile partner sends once the party is built: the parent its
// decisions cut short, the child the parent's decisions (and its picks
// cut short). Kind and size of each.
constexpr std::pair<u16, u32> kFromParent[] = { { 1, 26 }, { 2, 46 }, { 3, 30 }, { 6, 14 } };
constexpr std::pair<u16, u32> kFromChild[] = { { 1, 60 }, { 2, 60 }, { 3, 60 }, { 6, 14 } };

void SendHostile(bool host)
{
    u8 junk[FACILITY_B_SEND_SIZE];
    std::memset(junk, 0xEE, sizeof junk);
    for (const auto &[kind, size] : host ? kFromParent : kFromChild) {
        Comm_SendCommand(FacilityLink_CommandOf(kind), junk, size);
    }
}

FacilityBScreen *RunningScreen()
{
    FacilitySystem *room = FacilityApp_GetRunning();
    return test::FacilityBScreenOf(room != nullptr ? room->child : nullptr);
}

// The wireless icon, the last 512 bytes of the 64 KB of sprite characters
// and OBJ palettes 14 and 15.
void RecordIcon()
{
    const s32 unit = CharTransfer_GetUnitSize(SPRITE_SCREEN_MAIN);
    const bool tail = unit > 0 && CharTransfer_IsUnitTaken(SPRITE_SCREEN_MAIN, 0xFE00 / unit);
    sIconLine = "icon " + std::to_string(WirelessIcon_IsShown() ? 1 : 0) + ", tail kept " + std::to_string(tail ? 1 : 0)
        + ", palettes 14 and 15 kept " + std::to_string((PlttTransfer_GetUsedMask(SPRITE_SCREEN_MAIN) & 0xC000) == 0xC000 ? 1 : 0);
}

// Printable letters back from the game's codes.
std::string Letters(const String *text)
{
    std::string out;
    for (u32 i = 0; text != nullptr && i < String_GetLength(text); ++i) {
        const u16 code = String_GetChars(text)[i];
        char letter = '?';
        for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")) {
            if (test::GameChars(std::string(1, c))[0] == code) {
                letter = c;
            }
        }
        out += letter;
    }
    return out;
}

u32 SpeciesOf(const Party *party, u32 index)
{
    return party != nullptr && index < Party_GetCount(party)
        ? Creature_GetValue(Party_GetCreature(party, index), CREATURE_VALUE_SPECIES, nullptr)
        : 0;
}

void RecordSwapText(const FacilityBScreen *s)
{
    const u8 printer = FacilityBDisplay_GetPrinter(s);
    sSwapText = printer == 0xFF ? "<none>" : Letters(TextPrinter_GetText(printer));
    sSwapText += ", species " + std::to_string(SpeciesOf(s->playerParty, s->pickList[0] + 2u)) + " "
        + std::to_string(SpeciesOf(s->opponentParty, s->pickList[1]));
}

// Each frame of the typing is taken with both compositors, so that the one
// that ends it can be compared: the next frame already shows prompt 15.
int TakePartnerSwapPicture(RoomConsole &console)
{
    CONSOLE_CHECK(console.Until([] {
        const FacilityBScreen *s = RunningScreen();
        return s != nullptr && s->state == FACILITY_B_STATE_PARTNER_SWAP && s->step == 1;
    }));
    test::CompositorPictures last;
    int frames = 0;
    for (; frames < 200 && RunningScreen() != nullptr && FacilityBDisplay_IsPrinting(RunningScreen()); ++frames) {
        last = test::CaptureFrameWithEachCompositor([&] { console.Frame(); });
    }
    const FacilityBScreen *s = RunningScreen();
    std::printf("ANN typed in %d frames, state %u\n", frames, s != nullptr ? s->state : 255);
    // Both consoles decide on their own timing: the parent's decision
    // usually finds the child decided (its cursor and picture gone), the page
    // of the golden; under load it can find the child still on the opponent
    // it is about to take, a page of its own, which is not compared.
    if (s != nullptr && s->cursorLive) {
        std::printf("ANN partner swap golden skipped\n");
    } else {
        std::printf("ANN partner swap golden %d\n",
            test::CompareEachWithGolden(last, test::GoldenPath(__FILE__, "facility_b_partner_swap.png")));
    }
    std::fflush(stdout);
    return 0;
}

bool HostHolds(const FacilityBScreen *s)
{
    return !sShotTaken && s->state == FACILITY_B_STATE_RENTAL && s->picks == 1 && s->cursor.position == 1;
}

// The host's page once the partner's two picks are in and drawn: windows
// 1, 8 and 9 name the partner and its picks beside the host's own.
int TakePartnerPicture(RoomConsole &console)
{
    CONSOLE_CHECK(console.Until([] {
        const FacilityBScreen *s = RunningScreen();
        return s != nullptr && HostHolds(s) && s->step == 1 && s->partnerPickCount == 2 && s->partnerRefresh == 0;
    }));
    for (int i = 0; i < 4; ++i) {
        console.Frame();
    }
    const FacilityBScreen *s = RunningScreen();
    const bool shown = s->windows[1].content == FACILITY_B_WINDOW_PLAYER && s->windows[1].entry == 1
        && s->windows[8].content == FACILITY_B_WINDOW_NAME && s->windows[8].entry == s->partnerSpecies[0]
        && s->windows[9].content == FACILITY_B_WINDOW_NAME && s->windows[9].entry == s->partnerSpecies[1];
    std::printf("HOST partner picks %u, shown %d\n", s->partnerPickCount, shown ? 1 : 0);
    std::printf("HOST partner golden %d\n", console.Compare(__FILE__, "facility_b_partner_picks.png"));
    std::fflush(stdout);
    sShotTaken = true;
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
    // Facility B's screen by keys on both: rentals 0 and 1.
    const std::function<void()> answer = console.beforeInput;
    u32 screenFrame = 0;
    const test::FacilityBScreenPlan &plan = host ? sHostPlan : sGuestPlan;
    console.beforeInput = [answer, &screenFrame, &plan] {
        FacilitySystem *room = FacilityApp_GetRunning();
        if (FacilityBScreen *screen = test::FacilityBScreenOf(room != nullptr ? room->child : nullptr)) {
            sPartnerSwapShown |= screen->state == FACILITY_B_STATE_PARTNER_SWAP && screen->windows[5].entry == 16;
            if (sIconLine.empty() && screen->state == FACILITY_B_STATE_RENTAL && screen->step == 1) {
                RecordIcon();
            }
            if (sSwapText.empty() && screen->state == FACILITY_B_STATE_PARTNER_SWAP && screen->step == 1) {
                RecordSwapText(screen);
            }
            const SimButton key = test::FacilityBScreenKey(screen, plan, screenFrame++);
            test::HoldButtons(key != SIM_BUTTON_COUNT ? std::vector<SimButton> { key } : std::vector<SimButton> {});
        } else if (answer) {
            answer();
        }
    };
    // Each side would draw a round of its own.
    Random_SetSeed(host ? 11 : 977);
    static const FacilityBRecordCalls kRecords = { FacilityRecordId_BestStreakB, FacilityRecordId_CurrentStreakB,
        FacilityRecordId_CountAtBestB, FacilityRecordId_CurrentCountB, FacilityRecords_GetFriendSlot };
    FacilityB_RegisterRecordCalls(&kRecords);
    OnlineMatch_SetPartnerForTests(sMode == 3 ? me.friendIndex : ONLINE_MATCH_NO_PARTNER);
    if (sBattle) {
        // Won on both: the battle script's opening sets the outcome.
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        sWatchName = me.name;
        test::WatchBattles(PrintBattle);
    }
    console.diagnose = [] {
        FacilitySystem *room = FacilityApp_GetRunning();
        if (const FacilityBScreen *s = test::FacilityBScreenOf(room != nullptr ? room->child : nullptr)) {
            std::printf("screen state %u step %u picks %u flags %x decisions %u received %u\n", s->state, s->step,
                s->picks, s->flags, s->decisionCount, s->receivedDecision);
        }
    };
    CONSOLE_CHECK(side.Link(console) == 0);
    if (sGolden && host) {
        CONSOLE_CHECK(TakePartnerPicture(console) == 0);
    }
    if (sSwapGolden && !host) {
        Options_SetTextSpeed(SaveData_GetOptions(console.save), 2);
        CONSOLE_CHECK(TakePartnerSwapPicture(console) == 0);
    }
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) >= 1; }, 120000));
    PrintChallenge(me.name, host);
    std::printf("%s %s\n", me.name, sIconLine.c_str());
    std::printf("%s partner swap text %s\n", me.name, sSwapText.c_str());
    if (sSwap) {
        FacilityBChallenge *b = Challenge();
        std::printf("%s swap %u %u, partner's swap shown %d, swaps %u\n", me.name, b->screenResults[0],
            b->screenResults[1], sPartnerSwapShown ? 1 : 0, b->swapCount);
    }
    if (sBattle) {
        PrintWin(me.name);
    }
    SendHostile(host);
    // Own copies and the partner's: four each.
    CONSOLE_CHECK(console.Until([] { return Challenge() != nullptr && Challenge()->receiveCount >= 8; }));
    PrintChallenge(me.name, host, " after");
    return side.Finish(console);
}

constexpr auto LineOf = test::FacilityNetLineOf;

// Both sides as run in mode sMode; the parent's round on both.
std::vector<test::ChildResult> ExpectTheParentsRound(u8 mode, bool battle = false)
{
    sMode = mode;
    sBattle = battle;
    std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    sMode = 2;
    sBattle = false;
    sSwap = false;
    sGolden = false;
    sDrawn = false;
    sSwapGolden = false;
    if (results.size() != 2) {
        ADD_FAILURE() << "two consoles";
        return results;
    }
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[i, name] : { std::pair { 0, "HOST" }, std::pair { 1, "ANN" } }) {
        const std::string me = name;
        const std::string *output = &results[i].output;
        EXPECT_TRUE(test::Holds(results[i], me + " result 2, players 2")) << *output;
        EXPECT_EQ(LineOf(*output, me, "party of"), " 4") << *output;
        EXPECT_EQ(LineOf(*output, me, "link ended"), " 1") << *output;
        EXPECT_EQ(LineOf(*output, me, "back, room"), " 0") << *output;
        for (const char *what : { "ids", "child rentals", "next", "opponents", "mine", "theirs" }) {
            EXPECT_EQ(LineOf(*output, me, std::string("after ") + what), LineOf(*output, me, what))
                << me << " " << what << " after the hostile messages";
        }
    }
    EXPECT_NE(LineOf(host, "HOST", "ids"), "<none>") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "ids"), LineOf(host, "HOST", "ids")) << "the parent's trainers";
    EXPECT_EQ(LineOf(guest, "ANN", "child rentals"), LineOf(host, "HOST", "child rentals"))
        << "the child's rentals are the parent's partner block, rebuilt alike";
    EXPECT_EQ(LineOf(guest, "ANN", "next"), LineOf(host, "HOST", "next")) << "the next opponent, rebuilt alike";
    EXPECT_EQ(LineOf(guest, "ANN", "opponents"), LineOf(host, "HOST", "opponents"));
    EXPECT_EQ(LineOf(guest, "ANN", "mine"), LineOf(host, "HOST", "theirs")) << "the child's picks on both";
    EXPECT_EQ(LineOf(guest, "ANN", "theirs"), LineOf(host, "HOST", "mine")) << "the parent's picks on both";
    EXPECT_NE(LineOf(host, "HOST", "mine"), LineOf(host, "HOST", "theirs"));
    EXPECT_EQ(LineOf(host, "HOST", "queued"), " 1, partner value 42") << host;
    EXPECT_EQ(LineOf(guest, "ANN", "queued"), " 1, partner value 41") << guest;
    return results;
}

TEST(FacilityBLinkNet, TheChildTakesTheParentsRoundAndBothBuildTheSamePartyOfFour)
{
    const std::vector<test::ChildResult> results = ExpectTheParentsRound(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(LineOf(results[0].output, "HOST", "friend flag"), " 0, own slot 0, continue 0");
    EXPECT_EQ(LineOf(results[1].output, "ANN", "friend flag"), " 0, own slot 0, continue 0");
}

// A round cleared in mode 3 writes the continue flag for each side's
// current friend, not into the player's own slot.
TEST(FacilityBLinkNet, AClearedRoundInModeThreeWritesTheFriendFlagOnBoth)
{
    const std::vector<test::ChildResult> results = ExpectTheParentsRound(3);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(LineOf(results[0].output, "HOST", "friend flag"), " 1, own slot 0, continue 1") << results[0].output;
    EXPECT_EQ(LineOf(results[1].output, "ANN", "friend flag"), " 1, own slot 0, continue 1") << results[1].output;
}

// After the party of four, 97 runs the round's first battle on both as a
// link multi battle: each side fields its own two, the partner's two come
// over the link, the parent's opponents reach the child; both read the win
// and count it.
TEST(FacilityBLinkNet, TheFirstBattleRunsLinkedOnBothAndBothCountTheWin)
{
    const std::vector<test::ChildResult> results = ExpectTheParentsRound(2, true);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "battle type"), " 143") << *output;
        EXPECT_EQ(LineOf(*output, name, "won"),
            " 1, streak 1, index 1, record streak 1, record best 1, saved index 1")
            << *output;
        EXPECT_EQ(LineOf(*output, name, "linked after the battle"), " 1, players 2") << *output;
        EXPECT_EQ(LineOf(*output, name, "battle party 1") + LineOf(*output, name, "battle party 3"),
            LineOf(*output, name, "opponents"))
            << "the first opponent's two, then the second's";
    }
    // The battle places the players by link id on both: the parent's two
    // in party 0, the child's in party 2, whichever side it runs on.
    EXPECT_EQ(LineOf(host, "HOST", "battle party 0"), LineOf(host, "HOST", "mine")) << host;
    EXPECT_EQ(LineOf(host, "HOST", "battle party 2"), LineOf(host, "HOST", "theirs")) << host;
    EXPECT_EQ(LineOf(guest, "ANN", "battle party 0"), LineOf(guest, "ANN", "theirs")) << guest;
    EXPECT_EQ(LineOf(guest, "ANN", "battle party 2"), LineOf(guest, "ANN", "mine")) << guest;
    // The same four parties on both, the parent's opponents.
    for (const char *slot : { "battle party 0", "battle party 1", "battle party 2", "battle party 3" }) {
        EXPECT_NE(LineOf(host, "HOST", slot), "<none>") << host;
        EXPECT_NE(LineOf(host, "HOST", slot), " ") << host;
        EXPECT_EQ(LineOf(guest, "ANN", slot), LineOf(host, "HOST", slot)) << slot;
    }
}

// The swap page on both after the party of four: the parent's decided swap
// stands over the child's; a child's swap stands when the parent decides
// none. The player whose swap does not stand returns no swap and is shown
// the partner's (message 16). A decision that comes while the player still
// browses the own side takes the player on to the exchange (state 11) and
// shows the partner's swap.
TEST(FacilityBLinkNet, OnTheSwapPageOnlyOneSwapStands)
{
    const struct {
        test::FacilityBScreenPlan host;
        test::FacilityBScreenPlan guest;
        const char *hostLine;
        const char *guestLine;
    } cases[] = {
        { { { 0, 1 }, 0, 1 }, { { 0, 1 }, 1, 2 }, " 0 1, partner's swap shown 0, swaps 1", " 255 255, partner's swap shown 1, swaps 0" },
        { { { 0, 1 }, -1, 0 }, { { 0, 1 }, 1, 3 }, " 255 255, partner's swap shown 1, swaps 0", " 1 3, partner's swap shown 0, swaps 1" },
        { { { 0, 1 }, -1, 0, true }, { { 0, 1 }, 1, 3 }, " 255 255, partner's swap shown 1, swaps 0", " 1 3, partner's swap shown 0, swaps 1" },
    };
    for (const auto &c : cases) {
        sSwap = true;
        sDrawn = true;
        sSwapGolden = &c == &cases[0];
        sHostPlan = c.host;
        sGuestPlan = c.guest;
        const std::vector<test::ChildResult> results = ExpectTheParentsRound(2);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(LineOf(results[0].output, "HOST", "swap"), c.hostLine) << results[0].output;
        EXPECT_EQ(LineOf(results[1].output, "ANN", "swap"), c.guestLine) << results[1].output;
        if (&c == &cases[0]) {
            const std::string golden = LineOf(results[1].output, "ANN", "partner swap golden");
            EXPECT_TRUE(golden == " 0" || golden == " skipped") << results[1].output;
            EXPECT_EQ(LineOf(results[1].output, "ANN", "typed in"), " 9 frames, state 14")
                << "at the fastest speed; the message still up when it ends";
        }
        // Whoever is shown the partner's swap reads the partner's name and
        // both creatures' names in message 16.
        const bool hostShown = std::string(c.hostLine).find("shown 1") != std::string::npos;
        const std::string &shown = hostShown ? results[0].output : results[1].output;
        const std::string line = LineOf(shown, hostShown ? "HOST" : "ANN", "partner swap text");
        const size_t at = line.find(", species ");
        ASSERT_NE(at, std::string::npos) << shown;
        std::istringstream species(line.substr(at + 10));
        u32 gone = 0;
        u32 taken = 0;
        species >> gone >> taken;
        EXPECT_NE(gone, 0u) << line;
        EXPECT_EQ(line.substr(0, at), std::string(" TAKEN ") + (hostShown ? "ANN" : "HOST") + " S" + std::to_string(gone)
                + " S" + std::to_string(taken))
            << shown;
    }
    sHostPlan = sGuestPlan = { { 0, 1 } };
}

} // namespace

namespace {

// The host keeps its keys up on its page with one pick made (rental 0
// taken, the cursor on rental 1) while the guest picks both of its
// rentals and confirms: the host's page then shows the partner's name in
// window 1 and its picks in windows 8 and 9, with the wireless icon.
TEST(FacilityBLinkNet, ThePartnersNameAndPicksShowLiveOnTheHostsPage)
{
    sGolden = true;
    sHostPlan = { { 0, 1 } };
    sHostPlan.hold = HostHolds;
    sGuestPlan = { { 0, 1 } };
    const std::vector<test::ChildResult> results = ExpectTheParentsRound(2);
    sHostPlan = sGuestPlan = { { 0, 1 } };
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_EQ(LineOf(host, "HOST", "partner golden"), " 0") << host;
    EXPECT_EQ(LineOf(host, "HOST", "partner picks"), " 2, shown 1") << host;
    for (const auto &[output, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_EQ(LineOf(*output, name, "icon"), " 1, tail kept 1, palettes 14 and 15 kept 1") << *output;
    }
}

} // namespace
