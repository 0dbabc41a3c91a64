// Two processes linked at the reception (the host 242, the guest 243) open
// a linked mode-3 tower challenge (475), draw their seeds (57) and
// trainers (52) from different saved seeds, then exchange blocks 62-64
// through the complex's link table: partner info stored by both, the
// host's trainer ids taken by the guest only (and there when its wait
// ends), and the host's retire answered on both sides.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_system.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/system/save/save_data.h"
#include "support/console_pair.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/scene_field.h"
#include "support/tower_archive_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The script writes these variables and the console code reads most of them back. kGo runs the
// other way: the console sets it and the script waits on it. kSent takes the result of every send,
// so each send overwrites the one before.
constexpr u16 kResult = 0x4000;
constexpr u16 kChosen = 0x4001;
constexpr u16 kGo = 0x4002;
constexpr u16 kDone = 0x4003;
constexpr u16 kSent = 0x4010;
constexpr u16 kInfoAnswer = 0x4011;
constexpr u16 kIdsAnswer = 0x4012;
constexpr u16 kRetireAnswer = 0x4013;

struct Side {
    const char *name;
    u32 id;
};

// The ids differ in both halves: 0x10000 + 4321 is 1 above bit 16 and 4321 below it, and the
// guest's is 2 and 5678.
const Side kHost { "HOST", 0x10000 + 4321 };
const Side kGuest { "ANN", 0x20000 + 5678 };

// Sends one block and then waits for the partner's block of the same kind. Kinds 0, 1 and 2 travel
// as commands 62, 63 and 64. Both scripts must call this in the same order with the same kinds, or
// one side waits for a block the other does not send.
void Exchange(ScriptBuilder &b, u16 kind, u16 answer, u16 var)
{
    b.Op(ScriptOp::SendTowerLinkData).Value(kind).Value(answer).Var(kSent);
    b.Op(ScriptOp::ReceiveTowerLinkData).Value(kind).U16(var);
}

// Both sides run the same steps apart from the reception command and the retire value, which keeps
// their exchanges paired.
std::vector<u8> PersonScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest).Value(0).Value(0).Value(0).Var(kResult);
    b.Op(ScriptOp::InitBattleTower).U16(0).U16(TOWER_MODE_LINK_MULTI);
    Exchange(b, 0, 0, kInfoAnswer);
    // The seed comes first because the trainers of command 52 are drawn from it.
    b.Op(ScriptOp::BattleTowerCommand).U16(57).Value(0).U16(0x4020);
    b.Op(ScriptOp::BattleTowerCommand).U16(52).Value(0).U16(0x4020);
    // Tells the console that the trainers are drawn, then parks the script in the loop below until
    // kGo is 1. Without the pause, block 63 could replace the guest's ids before RunConsole has
    // noted them.
    b.Op(ScriptOp::SetVar).Var(kChosen).U16(1);
    b.Label("wait").Op(ScriptOp::WaitFrames).U16(1).Var(0x4021);
    b.Op(ScriptOp::CompareVarToValue).Var(kGo).U16(1).Op(ScriptOp::JumpIf).U8(test::kNotEqual).To("wait");
    Exchange(b, 1, 0, kIdsAnswer);
    // The host alone asks to retire. The guest sends 0 and still has to end up with answer 1.
    Exchange(b, 2, host ? 1 : 0, kRetireAnswer);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct TowerConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        test::WriteSceneData(PersonScript(host), test::SceneTexts(), {}, {});
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScript(host));
        const Side &me = host ? kHost : kGuest;
        if (!OpenLinked(tree, me.name, me.id)) {
            return false;
        }
        // Needs the save that OpenLinked has set up, and must be finished before TalkToPersonOne
        // starts the script that draws from the seed.
        test::WriteDefaultTowerArchives();
        // Different saved seeds: the two sides draw different trainers.
        FacilityPlayer_SetSeed(SaveData_GetFacilityPlayer(save), host ? 11 : 22);
        return true;
    }

    // Valid once the script has passed InitBattleTower, so RunConsole asks for it after kChosen is
    // set.
    BattleTower *Tower() { return static_cast<BattleTower *>(field->facilityCommandData); }
};

// The dot after each id keeps lists apart that would otherwise join alike: 1, 23 gives "1.23." and
// 12, 3 gives "12.3.".
std::string Ids(const BattleTower *tower)
{
    std::string text;
    for (u16 id : tower->trainerIds) {
        text += std::to_string(id) + ".";
    }
    return text;
}

int RunConsole(bool host, const std::string &base)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    const Side &me = host ? kHost : kGuest;
    // The guest holds back until the host has opened its scene and touched host_up; exit code 2
    // means that mark did not appear in time.
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), me.name, "98e2550011", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    TowerConsole console;
    CONSOLE_CHECK(console.Open(host));
    if (host) {
        test::Touch(at("host_up"));
    }
    console.TalkToPersonOne();
    CONSOLE_CHECK(console.Until([&] { return console.Var(kChosen) == 1; }));
    BattleTower *tower = console.Tower();
    CONSOLE_CHECK(tower != nullptr);
    std::printf("%s result %u, players %u, table %d\n", me.name, console.Var(kResult), CommSys_GetConnectedCount(),
        FacilityLink_IsInstalledFor(tower) ? 1 : 0);
    std::printf("%s info answer %u, partner counter %u\n", me.name, console.Var(kInfoAnswer), tower->partnerCounter);
    // Kept as text because trainerIds is a live array: on the guest, block 63 overwrites it as
    // soon as kGo lets the script go on.
    const std::string own = Ids(tower);
    std::printf("%s own ids %s\n", me.name, own.c_str());
    std::fflush(stdout);
    *ScriptManager_GetVarPointer(console.field, nullptr, kGo) = 1;
    CONSOLE_CHECK(console.Until([&] { return console.Var(kDone) == 1; }));
    std::printf("%s final ids %s\n", me.name, Ids(tower).c_str());
    std::printf("%s ids answer %u, retire answer %u\n", me.name, console.Var(kIdsAnswer), console.Var(kRetireAnswer));
    std::fflush(stdout);
    // The two end marks are swapped between the sides, so each names its own first and the
    // partner's second.
    return console.EndRun(me.name, at(host ? "host_ended" : "guest_ended"), at(host ? "guest_ended" : "host_ended"), 0);
}

// Returns the rest of the line behind the mark, or an empty string when the mark is missing: "HOST
// own ids 5.6." gives "5.6.". Without a closing newline the length is larger than what is left,
// and substr stops at the end of the text.
std::string After(const std::string &output, const std::string &mark)
{
    const size_t at = output.find(mark);
    if (at == std::string::npos) {
        return "";
    }
    const size_t end = output.find('\n', at);
    return output.substr(at + mark.size(), end - at - mark.size());
}

TEST(TowerLinkNet, ALinkedChallengeExchangesPartnerInfoTrainerIdsAndRetireThroughTheComplexTable)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 240);
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[i, name] : { std::pair { 0, "HOST" }, std::pair { 1, "ANN" } }) {
        const std::string me = name;
        EXPECT_TRUE(test::Holds(results[i], me + " result 2, players 2, table 1")) << results[i].output;
        // The host answers 0 because it keeps its ids, the guest 1 because it took the host's.
        const std::string ids = i == 0 ? "0" : "1";
        EXPECT_TRUE(test::Holds(results[i], me + " ids answer " + ids + ", retire answer 1")) << results[i].output;
        EXPECT_TRUE(test::Holds(results[i], me + " failures 0")) << results[i].output;
    }
    const std::string hostOwn = After(host, "HOST own ids ");
    const std::string guestOwn = After(guest, "ANN own ids ");
    // After gives an empty string for a missing line, so two missing lines would compare equal
    // below; these checks rule that out first.
    ASSERT_FALSE(hostOwn.empty()) << host;
    ASSERT_FALSE(guestOwn.empty()) << guest;
    EXPECT_NE(hostOwn, guestOwn) << "different seeds draw different trainers";
    EXPECT_EQ(After(host, "HOST final ids "), hostOwn) << "the parent keeps its own";
    EXPECT_EQ(After(guest, "ANN final ids "), hostOwn) << "the child takes the parent's";
}

} // namespace
