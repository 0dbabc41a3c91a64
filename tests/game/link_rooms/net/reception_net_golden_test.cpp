// Two processes at the link-room reception in the real window: each runs
// the home field, a person's script opens the reception (the host 242, the
// guest 243, service 0). The guest's list shows the host's name and id in
// row 1; once the guest asked, the host sees the guest's name in the
// question with the yes/no open. Yes links both (result 2 in each
// script's variable) and each ends the link in order. Entering the room on
// that link (command 337), each screen shows the other's figure on the
// tile the other stands on.
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/memory/heap.h"
#include "support/console_pair.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/reception_bank.h"
#include "support/reception_keys.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResult = 0x4000;
constexpr u16 kDone = 0x4001;

struct Side {
    const char *name;
    u32 id;
};

const Side kHost { "HOST", 0x10000 + 4321 };
const Side kGuest { "ANN", 0x20000 + 5678 };

// With `room` the script enters the room on the reception's link (337).
std::vector<u8> ReceptionScript(bool host, bool room)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest).Value(0).Value(0).Value(0).Var(kResult);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1);
    if (room) {
        b.Op(ScriptOp::StartLinkRoom);
    }
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The home field in the console's window (both screens at their own size),
// frames paced at the console's rate with the link's update.
struct ReceptionConsole : test::LinkSceneWindow {
    bool Open(bool host, bool room)
    {
        std::map<u32, std::vector<u8>> banks;
        test::AddReceptionBank(banks);
        test::WriteSceneData(ReceptionScript(host, room), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, ReceptionScript(host, room));
        const Side &me = host ? kHost : kGuest;
        return OpenLinked(tree, me.name, me.id);
    }

    static bool In(LinkReceptionState state)
    {
        return LinkReception_Get() != nullptr && LinkReception_Get()->state == state;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

int RunConsole(bool host, const std::string &base)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    const Side &me = host ? kHost : kGuest;
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), me.name, "98e2550004", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    ReceptionConsole console;
    // This run presses the reception's keys itself.
    console.answerReception = false;
    CONSOLE_CHECK(console.Open(host, false));
    if (host) {
        test::Touch(at("host_up"));
    }
    console.TalkToPersonOne();
    int failures = 0;
    if (host) {
        // Asked about the guest: the question printed, the yes/no open.
        CONSOLE_CHECK(console.Until([] { return ReceptionConsole::In(LinkReceptionState::JoinChoice); }));
        for (int i = 0; i < 4; ++i) {
            console.Frame();
        }
        std::printf("%s asked message %d\n", me.name, LinkReception_Get()->lastMessage);
        failures += console.Compare("reception_host_asked.png") != 0;
        console.Press(SIM_BUTTON_A);
    } else {
        // The host's card in row 1, the list settled.
        CONSOLE_CHECK(console.Until([] {
            return ReceptionConsole::In(LinkReceptionState::ChildList) && CommWireless_CountFoundParents() == 1
                && CommWireless_HasNewParents() == 0 && LinkReception_Get()->refresh == 0;
        }));
        for (int i = 0; i < 4; ++i) {
            console.Frame();
        }
        std::printf("%s listed %u\n", me.name, CommWireless_CountFoundParents());
        failures += console.Compare("reception_guest_list.png") != 0;
        console.Press(SIM_BUTTON_A);
    }
    CONSOLE_CHECK(console.Until([&] { return console.Var(kDone) == 1; }));
    std::printf("%s result %u\n", me.name, console.Var(kResult));
    test::Touch(at(host ? "host_linked" : "guest_linked"));
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at(host ? "guest_linked" : "host_linked")); }));
    CONSOLE_CHECK(FieldComm_EndLink() != nullptr);
    CONSOLE_CHECK(console.Until([] { return CommState_Exists() == 0 && FieldComm_GetMan() == nullptr; }, 20000));
    CONSOLE_CHECK(!Heap_Exists(COMM_HEAP_ID));
    return console.EndRun(me.name, at(host ? "host_ended" : "guest_ended"), at(host ? "guest_ended" : "host_ended"),
        failures);
}

// The own tiles before the room: the host below person 1, the guest at
// (4, 6) facing up.
constexpr u16 kHostX = 2;
constexpr u16 kHostZ = 4;
constexpr u16 kGuestX = 4;
constexpr u16 kGuestZ = 6;

// After the reception the script enters the room: the cards go out, the
// linked players are made and each screen shows the other's figure on its
// tile.
int RunRoomConsole(bool host, const std::string &base)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    const Side &me = host ? kHost : kGuest;
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), me.name, "98e2550005", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    test::ReceptionSeen seen;
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    ReceptionConsole console;
    console.seen = &seen;
    CONSOLE_CHECK(console.Open(host, true));
    if (host) {
        test::Touch(at("host_up"));
    }
    MapObject *player = PlayerAvatar_GetMapObject(console.Avatar());
    MapObject_SetTilePositionAndDirection(player, host ? kHostX : kGuestX, player->y, host ? kHostZ : kGuestZ, 0);
    for (int i = 0; i < 3; ++i) {
        console.Frame();
    }
    ScriptManager_Start(console.field, 100, nullptr);
    CONSOLE_CHECK(console.Until([&] { return console.Var(kDone) == 1; }));
    CONSOLE_CHECK(console.Var(kResult) == LINK_RECEPTION_LINKED);
    const u32 other = host ? 1 : 0;
    const u16 otherX = host ? kGuestX : kHostX;
    const u16 otherZ = host ? kGuestZ : kHostZ;
    CONSOLE_CHECK(console.Until([&] {
        const CommPlayerMan *players = CommPlayer_GetMan();
        return FieldComm_GetState() == FieldCommState::RoomWaitSeated && players != nullptr
            && players->avatars[other] != nullptr && CommPlayer_GetX(other) == otherX && CommPlayer_GetZ(other) == otherZ
            && !FieldSystem_HasTask(console.field);
    }));
    CONSOLE_CHECK(FieldComm_GetCard(other) != nullptr);
    for (int i = 0; i < 8; ++i) {
        console.Frame();
    }
    std::printf("%s sees %u at %u,%u\n", me.name, other, CommPlayer_GetX(other), CommPlayer_GetZ(other));
    const int failures = console.Compare(host ? "link_room_host_figures.png" : "link_room_guest_figures.png") != 0;
    test::Touch(at(host ? "host_seen" : "guest_seen"));
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at(host ? "guest_seen" : "host_seen")); }));
    CONSOLE_CHECK(FieldComm_EndLink() != nullptr);
    CONSOLE_CHECK(console.Until([] { return CommState_Exists() == 0 && FieldComm_GetMan() == nullptr; }, 20000));
    return console.EndRun(me.name, at(host ? "host_ended" : "guest_ended"), at(host ? "guest_ended" : "host_ended"),
        failures);
}

TEST(ReceptionNetGolden, TheGuestListsTheHostInRowOneAndTheHostIsAskedAboutTheGuest)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 240);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(test::Holds(results[0], "HOST asked message 21")) << results[0].output;
    EXPECT_TRUE(test::Holds(results[0], "HOST result 2")) << results[0].output;
    EXPECT_TRUE(test::Holds(results[1], "ANN listed 1")) << results[1].output;
    EXPECT_TRUE(test::Holds(results[1], "ANN result 2")) << results[1].output;
}

TEST(ReceptionNetGolden, AfterTheReceptionEachScreenShowsTheOthersFigureInTheRoom)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunRoomConsole, 240);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(test::Holds(results[0], "HOST sees 1 at 4,6")) << results[0].output;
    EXPECT_TRUE(test::Holds(results[1], "ANN sees 0 at 2,4")) << results[1].output;
}

} // namespace

