// The tower's linked mode 3 over two processes linked at the reception:
// each person's script makes a mode-3 challenge and runs 708 into room 6,
// where the room script shares its decision twice (137/2, then 138/2 reads
// the answer). Round one neither player wants to go on; round two only the
// host does: both machines must read 0, then 1. Each process prints what it
// read and the parent compares the two.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/facilities/engine/facility_script.h"
#include "game/facilities/f/facility_f.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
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
#include "support/reception_bank.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u8 kRoom = 6;
constexpr u16 kStep = 0x8008;
constexpr u16 kSent = 0x8009;
constexpr u16 kFirst = 0x800A;
constexpr u16 kSecond = 0x800B;
constexpr u16 kMode = 0x800C;

// Links at the reception, makes the linked challenge and takes it to room 6.
std::vector<u8> PersonScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest)
        .Value(0)
        .Value(0)
        .Value(0)
        .Var(test::kFacilityNetResult);
    b.Op(ScriptOp::SetVar).Var(test::kFacilityNetLinked).U16(1);
    b.Op(ScriptOp::InitBattleTower).U16(0).U16(TOWER_MODE_LINK_MULTI);
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::RunFacilityApp).U8(kRoom).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(test::kFacilityNetBack).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// One shared decision: both in step, send, read the partner's, and both
// done reading before the blocks are cleared for the next.
void Decide(FacilityScriptBuilder &b, u16 decision, u16 into, u16 sync)
{
    b.Op(FacilityOp::LinkSync).Value(sync);
    b.Number(137).U16(2).Value(decision).Var(kSent);
    b.Number(138).U16(2).U16(into);
    b.Op(FacilityOp::LinkSync).Value(static_cast<u16>(sync + 1));
    b.Op(FacilityOp::ClearLinkSharedData);
    b.Op(FacilityOp::LinkSync).Value(static_cast<u16>(sync + 2));
}

std::vector<u8> RoomScript(bool host)
{
    FacilityScriptBuilder b;
    b.Label();
    b.Number(132).U16(43).U16(0).Var(kMode);
    Decide(b, 0, kFirst, 20);
    Decide(b, host ? 1 : 0, kSecond, 30);
    b.Op(FacilityOp::SetVar).Var(kStep).U16(1).Op(FacilityOp::WaitFrames).U16(60).Var(0x8000);
    b.Op(FacilityOp::LinkSync).Value(40).Number(134);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct TowerRoomConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        std::map<u32, std::vector<u8>> banks;
        test::AddReceptionBank(banks);
        banks[204] = test::BuildMessageBank({ test::GameText("HELLO") }, 0x4444);
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE TOWER") }, 0x4545);
        test::WriteSceneData(PersonScript(host), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript(host) } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScript(host));
        return OpenLinked(tree, host ? "HOST" : "ANN", host ? 0x10000 + 4321 : 0x20000 + 5678);
    }
};

constexpr auto Shared = test::FacilityNetShared;

int RunConsole(bool host, const std::string &base)
{
    const char *name = host ? "HOST" : "ANN";
    test::FacilityNetSide side(host, base, name);
    if (!side.Start()) {
        return 2;
    }
    TowerRoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    CONSOLE_CHECK(side.Link(console) == 0);
    CONSOLE_CHECK(console.Until([] { return Shared(kStep) >= 1; }, 60000));
    std::printf("%s mode %u, sent %u, decisions %u %u\n", name, Shared(kMode), Shared(kSent), Shared(kFirst),
        Shared(kSecond));
    return side.Finish(console, { .linkEnded = false, .back = true });
}

constexpr auto LineOf = test::FacilityNetLineOf;

TEST(FacilityFTowerLinkNet, BothMachinesTakeTheSameSharedDecision)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 300);
    ASSERT_EQ(results.size(), 2u);
    for (const auto &[result, name] : { std::pair { &results[0], "HOST" }, std::pair { &results[1], "ANN" } }) {
        const std::string &output = result->output;
        EXPECT_EQ(LineOf(output, name, "result"), " 2, players 2") << output;
        EXPECT_EQ(LineOf(output, name, "mode"), " 3, sent 1, decisions 0 1") << output;
        EXPECT_EQ(LineOf(output, name, "back, room"), " 0") << output;
    }
}

} // namespace
