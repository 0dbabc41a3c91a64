// The link-room reception in the real window, opened by a person's script
// on the home field (commands 242 and 243), the other console played by
// the test seam: the child's list with the host's name and id in row 1
// and its own status window; the parent asked whether to let the client
// in, the client's name in the message and the yes/no open. Each then
// goes on to the link (result 2 in the script's variable).
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/link_rooms/link_room_field.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/records/trainer_info.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The reception command writes its outcome to kResult. The script sets kDone to 1 only after that
// command has finished, so the runs wait on kDone before they read kResult.
constexpr u16 kResult = 0x4000;
constexpr u16 kDone = 0x4001;

// The script stays on the reception command until the reception ends, so SetVar cannot run early.
// The first of the three zero values is the service, and it matches the service given to the seams
// below.
std::vector<u8> ReceptionScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest).Value(0).Value(0).Value(0).Var(kResult);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Fields not set here stay zero. The name must leave room in the record for CHAR_END, which is
// written right after the last character.
CommPlayerInfo InfoNamed(const char *name, u32 id, u32 owner)
{
    CommPlayerInfo info {};
    const test::Codes codes = test::GameChars(name);
    std::copy(codes.begin(), codes.end(), info.trainer.name);
    info.trainer.name[codes.size()] = CHAR_END;
    info.trainer.id = id;
    info.owner = static_cast<u8>(owner);
    return info;
}

// Open does not create the seam. Each run assigns it afterwards, and it must be in place before
// Step, StepUntil or Compare, which all use it.
struct ReceptionScene : test::SceneWindow {
    std::unique_ptr<test::LinkSeam> seam;

    bool Open(bool host, const char *ownName, u32 ownId)
    {
        std::map<u32, std::vector<u8>> banks;
        test::AddReceptionBank(banks);
        test::WriteSceneData(ReceptionScript(host), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, ReceptionScript(host));
        if (!OpenWindowOn(tree)) {
            return false;
        }
        RunUntilOpen(60);
        // The own name and id go into the save before the person is talked to, so the reception
        // starts with them already set.
        TrainerInfo *own = SaveData_GetTrainerInfo(save);
        const test::Codes name = test::GameChars(ownName);
        std::copy(name.begin(), name.end(), own->name);
        own->name[name.size()] = CHAR_END;
        own->id = ownId;
        LinkRoom_RegisterFieldAccess(&LinkRoomField_Access);
        Comm_ClearCommandError();
        return true;
    }

    // The order matters: the frame lets the field and script act, the beacon and update move the
    // link, and the seam answers last, after this step's traffic has gone out.
    void Step(const std::vector<SimButton> &buttons = {})
    {
        Frame(buttons);
        seam->Beacon();
        Comm_Update();
        seam->Respond();
    }

    // The condition is tested before each step, so one that already holds costs no step. It is
    // tested once more after the limit, so success on the last step still counts.
    bool StepUntil(const std::function<bool()> &done, int limit = 900)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            Step();
        }
        return done();
    }

    // The reception exists only while the script's command runs, so a null one counts as not being
    // in the state.
    static bool In(LinkReceptionState state)
    {
        return LinkReception_Get() != nullptr && LinkReception_Get()->state == state;
    }

    u16 Var(u16 id) { return *ScriptManager_GetVarPointer(field, nullptr, id); }

    // The comparison advances the scene through Step, so the link keeps being served while the
    // pictures are taken. A nonzero return means a mismatch.
    int Compare(const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Step(); }, __FILE__, name);
    }

    // The seam and link state go before the window scene, so nothing of the link outlives the
    // field it was started from.
    void Close()
    {
        LinkRoom_RegisterFieldAccess(nullptr);
        seam.reset();
        CommState_Destroy();
        FieldComm_Delete();
        CloseWindowScene();
    }
};

// The return value becomes the process's exit code: 90 when the window did not open, otherwise 0
// or 1 from the picture comparison.
int RunChild()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    ReceptionScene scene;
    if (!scene.Open(false, "ANN", 777)) {
        return 90;
    }
    // The played parent: its beacon carries the host's card; it relays the
    // infos and meets the start sync.
    scene.seam = std::make_unique<test::LinkSeam>(1, 0);
    // Drops the link context that came with the seam, so that the script's reception makes its
    // own.
    CommState_Destroy();
    scene.seam->SetTakeServices(true);
    const CommPlayerInfo host = InfoNamed("HOST", 0x10000 + 4321, 0);
    const CommPlayerInfo own = InfoNamed("ANN", 777, 1);
    scene.seam->SetParentProfile(&host.trainer, sizeof host.trainer);
    // The handler refers to the local host and own records. Close resets the seam while they are
    // still alive, so it must run before this function returns.
    scene.seam->SetReply([&](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
        const auto *h = reinterpret_cast<const u8 *>(&host);
        const auto *o = reinterpret_cast<const u8 *>(&own);
        // Both records are prepared above and not taken from the data sent, so own must keep the
        // name and id given to Open.
        if (command == COMM_CMD_OWN_INFO) {
            return { { COMM_CMD_RELAYED_INFO, std::vector<u8>(h, h + COMM_INFO_SIZE), 0 },
                { COMM_CMD_RELAYED_INFO, std::vector<u8>(o, o + COMM_INFO_SIZE), 0 } };
        }
        // For sync number 5 the replies are {0, 5} and {1, 5}, one per player, then {5} to say the
        // sync is reached.
        if (command == COMM_CMD_SYNC_NO && data.size() == 1) {
            return { { COMM_CMD_PLAYER_SYNC_NO, { 0, data[0] }, 0 }, { COMM_CMD_PLAYER_SYNC_NO, { 1, data[0] }, 0 },
                { COMM_CMD_SYNC_REACHED, { data[0] }, 0 } };
        }
        return {};
    });
    scene.TalkToPersonOne();
    // Being in the list state is not enough for the picture: the host must be found, no longer
    // counted as new, and no refresh pending.
    const bool listed = scene.StepUntil([] {
        return ReceptionScene::In(LinkReceptionState::ChildList) && CommWireless_CountFoundParents() == 1
            && CommWireless_HasNewParents() == 0 && LinkReception_Get()->refresh == 0;
    });
    for (int i = 0; i < 4; ++i) {
        scene.Step();
    }
    std::printf("listed %d found %u\n", listed ? 1 : 0, CommWireless_CountFoundParents());
    int failures = scene.Compare("reception_child_list.png") != 0;
    scene.Step({ SIM_BUTTON_A });
    const bool asking = scene.StepUntil([] { return ReceptionScene::In(LinkReceptionState::Asking); });
    std::printf("asking %d message %d\n", asking ? 1 : 0, LinkReception_Get() != nullptr ? LinkReception_Get()->lastMessage : -1);
    // The reply handler answers only infos and syncs, so the host's yes is sent by hand. The pair
    // is the status and the player it concerns, here player 1.
    const u8 accepted[2] = { LINK_STATUS_ACCEPTED, 1 };
    scene.seam->PeerSend(0, COMM_CMD_STATUS, accepted, 2);
    const bool linked = scene.StepUntil([&] { return scene.Var(kDone) == 1; });
    std::printf("linked %d result %u\n", linked ? 1 : 0, scene.Var(kResult));
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.Close();
    return failures;
}

int RunParent()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    ReceptionScene scene;
    if (!scene.Open(true, "HOST", 0x10000 + 4321)) {
        return 90;
    }
    scene.seam = std::make_unique<test::LinkSeam>(0, 0);
    CommState_Destroy();
    scene.seam->SetTakeServices(true);
    scene.seam->MeetAnnouncedSyncs();
    scene.TalkToPersonOne();
    const bool listing = scene.StepUntil([] { return ReceptionScene::In(LinkReceptionState::ParentList); });
    scene.seam->Join(1);
    // This result is not kept. If the guest fails to connect, it shows later as "asked 0" in the
    // output.
    scene.StepUntil([] { return Comm_GetConnectedCount() == 2; }, 120);
    const CommPlayerInfo guest = InfoNamed("GUEST", 0x20000 + 5678, 1);
    scene.seam->PeerSend(1, COMM_CMD_OWN_INFO, &guest, COMM_INFO_SIZE);
    const bool asked = scene.StepUntil([] { return ReceptionScene::In(LinkReceptionState::JoinChoice); });
    for (int i = 0; i < 4; ++i) {
        scene.Step();
    }
    std::printf("listing %d asked %d message %d\n", listing ? 1 : 0, asked ? 1 : 0,
        LinkReception_Get() != nullptr ? LinkReception_Get()->lastMessage : -1);
    int failures = scene.Compare("reception_parent_asks.png") != 0;
    // A answers yes on the open choice, which lets player 1 in.
    scene.Step({ SIM_BUTTON_A });
    const bool linked = scene.StepUntil([&] { return scene.Var(kDone) == 1; });
    std::printf("linked %d result %u accepted %u\n", linked ? 1 : 0, scene.Var(kResult), CommInfo_IsAccepted(1));
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.Close();
    return failures;
}

// Each run gets its own process, so link and window globals do not carry over between tests. The
// printed lines are the only detail that comes back besides the exit code.
void Expect(int (*run)(), const std::vector<const char *> &lines)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(run, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The expected texts end in a newline, so "result 2\n" does not match an output of "result
    // 21".
    for (const char *line : lines) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

TEST(ReceptionGolden, TheChildListsTheHostInRowOneAndAsksItOnA)
{
    Expect(RunChild, { "listed 1 found 1\n", "asking 1 message 1\n", "linked 1 result 2\n" });
}

TEST(ReceptionGolden, TheParentIsAskedAboutTheClientAndLetsItIn)
{
    Expect(RunParent, { "listing 1 asked 1 message 21\n", "linked 1 result 2 accepted 1\n" });
}

} // namespace
