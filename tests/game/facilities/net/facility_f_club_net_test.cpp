// The friend reception as the online club reaches it, in real processes: a
// field opened once, then forked into two players beside the online
// service on 127.0.0.1. Each player's club session logs in through
// the matching screen's stand-in, which holds until both are matched; the
// facility choice (12) opens room 14 through the complex's start, where the
// reception agrees on kind 1, compares the streaks, has each player choose
// on the party screen (mode 17, a summary on the way), exchanges the
// creatures and starts the mode-6 challenge (both parties healed) whose
// opponents the parent draws and hands to the child. Each prints what its
// room held.
#include "tests/game/facilities/net/facility_f_screen_keys.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/f/facility_f.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/online_club/online_club_session.h"
#include "game/system/save/save_data.h"
#include "support/facility_b_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/party_menu_data.h"
#include "support/scene_field.h"
#include "support/summary_screen_data.h"
#include "support/club_matching_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

// Field variable that the map script sets to 1 only after the club flow has returned, so "after 1"
// in the last printed line means the script ran on past it.
constexpr u16 kAfter = 0x4003;
constexpr u32 kClubWorkSize = 1188;
// Room 14's script member and bank.
constexpr u32 kClubRoomScript = 10;
constexpr u32 kClubRoomBank = 15;

// Shared variables of the room's script: the room writes its results here and the test reads them
// from outside through Shared. kStep is set last, as the sign that the others are ready to be
// read.
constexpr u16 kStep = 0x8008;
constexpr u16 kSameKind = 0x8009;
constexpr u16 kStreakCheck = 0x800A;
constexpr u16 kDuplicates = 0x800B;
constexpr u16 kQueued = 0x800C;
constexpr u16 kScreen = 0x800D;
constexpr u16 kFirst = 0x800E;
constexpr u16 kSecond = 0x800F;

// Appends reception command 178 with its op, a second byte and the variable for its result.
// Callers that ignore the result leave it in 0x8000.
FacilityScriptBuilder &Reception(FacilityScriptBuilder &b, u8 op, u8 bb, u16 var = 0x8000)
{
    return b.Number(178).U8(op).U8(bb).U8(0).Var(var);
}

// Puts 173 directly behind 172, so an exchange step is complete before the script goes on to a
// command that needs the partner's data. The result in 0x8000 is not looked at.
FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 op, u16 a = 0, u16 bb = 0)
{
    return b.Number(172).Value(op).Value(a).Value(bb).Var(0x8000).Number(173).U16(0);
}

// Builds the script that both players run unchanged, so each LinkSync number is met by the same
// number on the other side. The numbers need not rise (6, 8, 9, 7), but a sync added for one
// player alone would leave it without a counterpart.
std::vector<u8> ClubRoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(170);
    Reception(b, 0, 0);
    Reception(b, 7, FACILITY_F_KIND_TOWER);
    b.Op(FacilityOp::LinkSync).Value(6);
    Exchange(b, 0);
    b.Number(174).Value(FACILITY_F_KIND_TOWER).Var(kSameKind);
    Reception(b, 11, FACILITY_F_KIND_TOWER, kStreakCheck);
    // The creatures by the party screen in mode 17; a summary asked for
    // goes to the summary screen and back.
    b.Mark("party").Number(175).Value(0).Value(0).Var(kScreen);
    // Both forms of 175 write kScreen, but only the value left by this second one is compared
    // below.
    b.Number(175).Value(0).Value(1).Var(kScreen);
    // A 2 in kScreen is the request for a summary; with another value the script falls through to
    // 176, which stores the two picks.
    b.Op(FacilityOp::CompareValue).Value(kScreen).U16(2).Op(FacilityOp::JumpIf).U8(1).To("summary");
    // The jump to "chosen" is needed because the summary block lies directly behind: without it a
    // finished choice would run into the summary and return to the party screen.
    b.Number(176).Var(kFirst).Var(kSecond).Op(FacilityOp::Jump).To("chosen");
    b.Mark("summary").Number(175).Value(0).Value(2).Var(kScreen).Number(175).Value(0).Value(3).Var(kScreen);
    b.Op(FacilityOp::Jump).To("party");
    b.Mark("chosen");
    Exchange(b, 2, kFirst, kSecond);
    // This has to follow the exchange, since it compares with the partner's picks. The script does
    // not branch on the result, so the challenge starts even though both players bring species 25.
    Reception(b, 2, FACILITY_F_KIND_TOWER, kDuplicates);
    b.Op(FacilityOp::LinkSync).Value(8);
    // Both challenges stand before the parent sends its opponents.
    b.Number(179).Op(FacilityOp::LinkSync).Value(9).Number(180).Var(kQueued).Number(181);
    // The 60 frames keep the room and its variables alive after the step is set, so that Play,
    // which looks once a frame, can print them before the room closes.
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(60).Var(0x8000);
    b.Op(FacilityOp::LinkSync).Value(7).Number(182).Op(FacilityOp::Exit);
    return b.Build();
}

// State for HoldForTheMatch, a free function that is given nothing but the run number. Play fills
// it before the script starts; as the players are forked processes, each has its own copy.
// sRecords is made before the fork, so both begin with the same records.
SaveData *sSave;
std::string sAskedMark;
bool sEnding;
u32 sIndex;
bool sJoining;
onlinetest::Records sRecords;

// The matching screen's part of the club's link: the first run logs in and
// holds until both players are matched; a later run ends the link.
bool HoldForTheMatch(u32 run)
{
    if (run == 1) {
        if (CommState_Exists() == 0) {
            if (CommState_StartOnlineClub(sSave, kClubWorkSize) == nullptr) {
                // Releasing the hold here lets the flow continue instead of trying the start again
                // on each call until time runs out.
                std::printf("the club's link did not start\n");
                return true;
            }
            CommState_SetOnlineMode19();
            // Player 1's process waits for player 0's mark before it begins, so the mark is made
            // only once the link has been started.
            test::Touch(sAskedMark);
        }
        if (OnlineMatch_Exists() != 0) {
            onlinetest::PollFriends();
        }
        onlinetest::ClubJoinStep(sIndex, &sJoining);
        return CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == 2;
    }
    // The end of the link takes more than one call: sEnding makes sure it is requested once, and
    // the hold stays until the link no longer exists.
    if (CommState_Exists() != 0) {
        if (!sEnding) {
            sEnding = true;
            CommState_EndOnline();
        }
        return false;
    }
    return true;
}

// Gives the running room only once it has an engine, because Shared reads through that pointer.
FacilitySystem *Room()
{
    FacilitySystem *room = FacilityApp_GetRunning();
    return room != nullptr && room->engine != nullptr ? room : nullptr;
}

// Without a room this gives 0, so a wait for step 1 cannot succeed by accident before the room
// opens or after it closes. The id must not lie below FACILITY_VAR_SHARED, as the index is not
// checked.
u16 Shared(u16 id)
{
    FacilitySystem *room = Room();
    return room != nullptr ? room->engine->sharedVars[id - FACILITY_VAR_SHARED] : 0;
}

// The room's facility state is an untyped pointer that holds the reception first and the challenge
// later. The reception is ruled out before the cast, and the magic then confirms the challenge;
// otherwise the result is null.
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

// Fixture that opens one field with the data for the room, the party screen and the summary
// screen. Run prepares all that is common and forks; Play is then the whole life of one player in
// its own process.
class FacilityFClubTest : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        test::WriteSummaryGraphics();
        test::WriteSummarySprites();
        test::WritePartyMenuGraphics();
        test::WritePartyMenuSprites();
        test::WritePartyMenuIcons();
        test::WriteFacilityScripts({ { kClubRoomScript, ClubRoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks;
        for (auto &[id, bank] : test::SummaryBanks()) {
            banks[id] = bank;
        }
        // Assigned after the summary banks are copied, so these two entries win if an id occurs
        // twice.
        banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
        banks[kClubRoomBank] = test::BuildMessageBank({ test::GameText("x") }, 0x1515);
        return banks;
    }

    // Replaces the save's party with two level 40 creatures. Values are set by address, which is
    // why each has a named u32 of its own. The held item follows from the species: 25 holds 125.
    void GiveParty(const u16 (&species)[2])
    {
        Party *party = SaveData_GetParty(save_);
        Party_Init(party);
        for (const u32 s : species) {
            CreatureRecord c;
            Creature_Clear(&c);
            const u32 level = 40;
            const u32 experience = Species_GetExpForLevel(s, level);
            Creature_SetValue(&c, CREATURE_VALUE_SPECIES, &s);
            Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &experience);
            Creature_SetValue(&c, CREATURE_VALUE_LEVEL, &level);
            const u32 item = s + 100;
            Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
            // Hurt: the challenge's start heals them.
            const u32 maxHp = 90;
            const u32 hp = 7;
            Creature_SetValue(&c, CREATURE_VALUE_MAX_HP, &maxHp);
            Creature_SetValue(&c, CREATURE_VALUE_HP, &hp);
            Party_AddCreature(party, &c);
        }
    }

    // Plays one player to the end and prints what the test reads. Running out of time still
    // returns 0, so a stuck run shows in the printed lines and not in the return value.
    int Play(u32 index, const std::string &base)
    {
        if (!onlinetest::StartOnlineParts(index)) {
            std::printf("no socket layer\n");
            return 1;
        }
        onlinetest::StartSoundDriver();
        onlinetest::FillRoster(save_, index, 2, sRecords);
        sIndex = index;
        sJoining = false;
        const char *name = index == 0 ? "P0" : "P1";
        // Species 25 is in both parties, in slot 0 for P0 and slot 1 for P1, so the duplicate
        // check has something to find.
        const u16 own[2][2] = { { 25, 26 }, { 30, 25 } };
        GiveParty(own[index]);
        sSave = save_;
        sAskedMark = base + "/asked_" + std::to_string(index);
        sEnding = false;
        // One answer for each run of the matching screen: first the facility choice, then leaving.
        // This is why the test expects two runs, the second of which ends the link.
        test::ClubMatchingScript_Set({ 12, ONLINE_CLUB_CHOICE_LEAVE });
        OnlineClubRoom_SetStandInAnswers({ { 0, 0 } });
        test::ClubMatchingScript_SetHold(HoldForTheMatch);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        test::FacilityFScreenKeys keys = test::FacilityFChoosingKeys();
        std::vector<SimButton> held;
        bool printed = false;
        bool roomSeen = false;
        // Player 1 may wait up to 60 seconds before it gets here, and 60 + 150 stays below the 240
        // seconds given to the fork, which leaves time for the closing lines.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (std::chrono::steady_clock::now() < end
            && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_))) {
            // Remembered while the loop runs, because the room is gone by the time the line is
            // printed.
            roomSeen = roomSeen || (Room() != nullptr && Room()->args->sceneId == FACILITY_SCENE_CLUB);
            if (!printed && Shared(kStep) == 1) {
                printed = true;
                std::printf("%s same kind %u, streak check %u, duplicates %u, queued %u\n", name, Shared(kSameKind),
                    Shared(kStreakCheck), Shared(kDuplicates), Shared(kQueued));
                if (BattleTower *tower = Tower()) {
                    std::ostringstream ids;
                    for (u16 id : tower->trainerIds) {
                        ids << " " << id;
                    }
                    std::printf("%s ids%s\n", name, ids.str().c_str());
                    std::printf("%s mode %u, slots %u %u, partner species %u %u\n", name, tower->mode,
                        tower->slots[0], tower->slots[1], tower->partnerSpecies[0], tower->partnerSpecies[1]);
                }
            }
            keys.Watch(held);
            // The login's 3,600 frames at the game's pace, whatever the load.
            if (CommState_GetState() == CommStateId::OnlineLogin) {
                // 3,600 frames of at least 16 ms take about 58 seconds, which fits within the
                // loop's 150.
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            // The main loop's link update, which the field's frame leaves out.
            Comm_Update();
            Frame(held);
        }
        Party *party = SaveData_GetParty(save_);
        std::printf("%s keys %zu of %zu, chosen hp", name, keys.next, keys.steps.size());
        for (u32 i = 0; i < Party_GetCount(party); ++i) {
            std::printf(" %u", Creature_GetValue(Party_GetCreature(party, i), CREATURE_VALUE_HP, nullptr));
        }
        std::printf("\n");
        std::printf("%s room %d, runs %u, link %u, map %d, after %u\n", name, roomSeen ? 1 : 0,
            test::ClubMatchingScript_GetRuns(), CommState_Exists(), FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0,
            Var(kAfter));
        std::fflush(stdout);
        return 0;
    }

    // The field, the records and the service are all set up before the fork, so both players
    // inherit the same field and records and find the service running.
    std::vector<test::ChildResult> Run()
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        base_ = dir_.file("marks");
        std::filesystem::create_directory(base_);
        onlinetest::MakeRecords(&sRecords, 2);
        auto service = onlinetest::StartLinkService();
        if (!service->Ready()) {
            ADD_FAILURE() << "the online service did not start";
            // An empty result makes the test stop at its check for two results.
            return {};
        }
        std::vector<std::function<int()>> bodies;
        for (u32 i = 0; i < 2; i++) {
            // The index is captured by value since each body runs after the loop has moved on; the
            // rest may be captured by reference because the fork call ends before this function
            // returns.
            bodies.push_back([&, i]() -> int {
                // Player 0 hosts the match; player 1 joins it.
                if (i != 0 && !test::WaitUntil([&] { return test::PathExists(base_ + "/asked_0"); }, 60000)) {
                    return 2;
                }
                return Play(i, base_);
            });
        }
        return test::ForkRunSideBySide(bodies, 240);
    }

    std::string base_;
};

// Returns what follows the head on the first line that starts with it, leading space included: "P0
// room" gives " 1, runs 2, ...".
std::string LineOf(const std::string &output, const std::string &head)
{
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) == 0) {
            return line.substr(head.size());
        }
    }
    return "<none>";
}

TEST_F(FacilityFClubTest, TwoClubFriendsStartTheTowersFriendChallengeInRoomFourteen)
{
    const std::vector<test::ChildResult> results = Run();
    ASSERT_EQ(results.size(), 2u);
    const std::string &p0 = results[0].output;
    const std::string &p1 = results[1].output;
    for (const auto &[output, name] : { std::pair { &p0, "P0" }, std::pair { &p1, "P1" } }) {
        EXPECT_TRUE(output == &p0 ? results[0].exited : results[1].exited) << *output;
        EXPECT_EQ(LineOf(*output, std::string(name) + " room"), " 1, runs 2, link 0, map 1, after 1") << *output;
        EXPECT_EQ(LineOf(*output, std::string(name) + " mode"),
            name == std::string("P0") ? " 6, slots 1 0, partner species 25 30" : " 6, slots 1 0, partner species 26 25")
            << *output;
        EXPECT_EQ(LineOf(*output, std::string(name) + " keys"), " 15 of 15, chosen hp 90 90") << *output;
    }
    // Each picked its second creature first: P0 sent 26 and 25, P1 25 and 30.
    EXPECT_EQ(LineOf(p0, "P0 same kind"), " 1, streak check 1, duplicates 2, queued 1") << p0;
    // The number differs by side because it follows each player's own order of picks: species 25
    // was P0's second pick (2) and P1's first (1).
    EXPECT_EQ(LineOf(p1, "P1 same kind"), " 1, streak check 1, duplicates 1, queued 1") << p1;
    // Needed before the comparison below, which two missing lines would pass as equal.
    EXPECT_NE(LineOf(p0, "P0 ids"), "<none>") << p0;
    EXPECT_EQ(LineOf(p1, "P1 ids"), LineOf(p0, "P0 ids")) << "the parent's opponents on both";
}

} // namespace
