// The friend reception as the online club reaches it, in real processes: a
// field opened once, then forked into two players beside the program's
// match server on 127.0.0.1. Each player's club session logs in through
// the matching screen's stand-in, which holds until both are matched; the
// facility choice (12) opens room 14 through the complex's start, where the
// reception agrees on kind 1, compares the streaks, exchanges the
// creatures and starts the mode-6 challenge whose opponents the parent
// draws and hands to the child. Each prints what its room held.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/f/facility_f.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_friend.h"
#include "game/online/online_match.h"
#include "game/online_club/online_club_session.h"
#include "game/system/save/save_data.h"
#include "support/facility_b_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/online_match_server.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4003;
constexpr u32 kClubWorkSize = 1188;
// Room 14's script member and bank.
constexpr u32 kClubRoomScript = 10;
constexpr u32 kClubRoomBank = 15;

constexpr u16 kStep = 0x8008;
constexpr u16 kSameKind = 0x8009;
constexpr u16 kStreakCheck = 0x800A;
constexpr u16 kDuplicates = 0x800B;
constexpr u16 kQueued = 0x800C;

FacilityScriptBuilder &Reception(FacilityScriptBuilder &b, u8 op, u8 bb, u16 var = 0x8000)
{
    return b.Number(178).U8(op).U8(bb).U8(0).Var(var);
}

FacilityScriptBuilder &Exchange(FacilityScriptBuilder &b, u16 op, u16 a = 0, u16 bb = 0)
{
    return b.Number(172).Value(op).Value(a).Value(bb).Var(0x8000).Number(173).U16(0);
}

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
    Exchange(b, 2, 0, 1);
    Reception(b, 2, FACILITY_F_KIND_TOWER, kDuplicates);
    b.Op(FacilityOp::LinkSync).Value(8);
    b.Number(179).Number(180).Var(kQueued).Number(181);
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(60).Var(0x8000);
    b.Op(FacilityOp::LinkSync).Value(7).Number(182).Op(FacilityOp::Exit);
    return b.Build();
}

SaveData *sSave;
std::string sAskedMark;
bool sEnding;

// The matching screen's part of the club's link: the first run logs in and
// holds until both players are matched; a later run ends the link.
bool HoldForTheMatch(u32 run)
{
    if (run == 1) {
        if (CommState_Exists() == 0) {
            if (CommState_StartOnlineClub(sSave, kClubWorkSize) == nullptr) {
                std::printf("the club's link did not start\n");
                return true;
            }
            CommState_SetOnlineMode19();
            test::Touch(sAskedMark);
        }
        return CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == 2;
    }
    if (CommState_Exists() != 0) {
        if (!sEnding) {
            sEnding = true;
            CommState_EndOnline();
        }
        return false;
    }
    return true;
}

FacilitySystem *Room()
{
    FacilitySystem *room = FacilityApp_GetRunning();
    return room != nullptr && room->engine != nullptr ? room : nullptr;
}

u16 Shared(u16 id)
{
    FacilitySystem *room = Room();
    return room != nullptr ? room->engine->sharedVars[id - FACILITY_VAR_SHARED] : 0;
}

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

class FacilityFClubTest : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        test::WriteFacilityScripts({ { kClubRoomScript, ClubRoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        return { { kClubRoomBank, test::BuildMessageBank({ test::GameText("x") }, 0x1515) } };
    }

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
            Party_AddCreature(party, &c);
        }
    }

    int Play(u32 index, const std::string &base, u16 port)
    {
        OnlineMatch_SetServer("127.0.0.1", port);
        const char *name = index == 0 ? "P0" : "P1";
        const u16 own[2][2] = { { 25, 26 }, { 30, 25 } };
        GiveParty(own[index]);
        Online_SetCurrentFriend(index == 0 ? 3 : 5);
        sSave = save_;
        sAskedMark = base + "/asked_" + std::to_string(index);
        sEnding = false;
        OnlineClubMatching_SetStandInChoices({ 12, ONLINE_CLUB_CHOICE_LEAVE });
        OnlineClubRoom_SetStandInAnswers({ { 0, 0 } });
        OnlineClubMatching_SetStandInHold(HoldForTheMatch);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        bool printed = false;
        bool roomSeen = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (std::chrono::steady_clock::now() < end
            && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_))) {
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
                    std::printf("%s mode %u, partner species %u %u\n", name, tower->mode, tower->partnerSpecies[0],
                        tower->partnerSpecies[1]);
                }
            }
            // The main loop's link update, which the field's frame leaves out.
            Comm_Update();
            Frame();
        }
        std::printf("%s room %d, runs %u, link %u, map %d, after %u\n", name, roomSeen ? 1 : 0,
            OnlineClubMatching_GetRuns(), CommState_Exists(), FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0,
            Var(kAfter));
        std::fflush(stdout);
        return 0;
    }

    std::vector<test::ChildResult> Run()
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        base_ = dir_.file("marks");
        std::filesystem::create_directory(base_);
        test::OnlineServerOptions options;
        options.upMark = base_ + "/server_up";
        options.goneMarks = { base_ + "/gone_0", base_ + "/gone_1" };
        options.seconds = 200;
        std::vector<std::function<int()>> bodies;
        bodies.push_back([&] { return test::RunOnlineMatchServer(options); });
        for (u32 i = 0; i < 2; i++) {
            bodies.push_back([&, i]() -> int {
                u16 port = 0;
                int code = 2;
                // The first to ask hosts the match.
                if (test::WaitUntil([&] { return (port = test::ReadOnlineServerPort(options.upMark)) != 0; }, 60000)
                    && (i == 0 || test::WaitUntil([&] { return test::PathExists(base_ + "/asked_0"); }, 60000))) {
                    code = Play(i, base_, port);
                }
                test::Touch(base_ + "/gone_" + std::to_string(i));
                return code;
            });
        }
        return test::ForkRunSideBySide(bodies, 240);
    }

    std::string base_;
};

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
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << "server\n" << results[0].output;
    const std::string &p0 = results[1].output;
    const std::string &p1 = results[2].output;
    for (const auto &[output, name] : { std::pair { &p0, "P0" }, std::pair { &p1, "P1" } }) {
        EXPECT_TRUE(output == &p0 ? results[1].exited : results[2].exited) << *output;
        EXPECT_EQ(LineOf(*output, std::string(name) + " room"), " 1, runs 2, link 0, map 1, after 1") << *output;
        EXPECT_EQ(LineOf(*output, std::string(name) + " mode"),
            name == std::string("P0") ? " 6, partner species 30 25" : " 6, partner species 25 26")
            << *output;
    }
    EXPECT_EQ(LineOf(p0, "P0 same kind"), " 1, streak check 1, duplicates 1, queued 1") << p0;
    EXPECT_EQ(LineOf(p1, "P1 same kind"), " 1, streak check 1, duplicates 2, queued 1") << p1;
    EXPECT_NE(LineOf(p0, "P0 ids"), "<none>") << p0;
    EXPECT_EQ(LineOf(p1, "P1 ids"), LineOf(p0, "P0 ids")) << "the parent's opponents on both";
}

} // namespace
