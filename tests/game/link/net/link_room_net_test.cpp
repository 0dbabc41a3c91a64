// Two processes walk together in the battle room: after the reception
// linked them, the room's entry exchanges the trainer cards, turns parent
// mode on and makes the linked players; the host walks two tiles right
// with its keys while the client's screen traces the same steps, both sit
// down (stand numbers by seat), the seat check finds no table and both
// roam again, and the end closes the link in order on both.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/reception_keys.h"
#include "support/game_net_console.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_room_harness.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("failed at line %d: %s (room state %u)\n", __LINE__, #cond,                                    \
                static_cast<unsigned>(FieldComm_GetState()));                                                          \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

// The game's frame order: the keys are read before the link's update.
void LinkFrame()
{
    test::AnswerReception();
    Input_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550002", index, role);
    // The walk is this test's: a seat is answered "not agreed" at once
    // instead of opening the battle table's menus.
    FieldComm_RegisterTableStart(nullptr);
}

bool Until(test::LinkRoomHarness &room, const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        room.Frame();
    }
    return true;
}

// The reception as the scripts poll it, then the room's entry (script 337).
bool LinkAndEnter(bool host, std::unique_ptr<test::LinkRoomHarness> &room, u16 x, u8 direction)
{
    room = std::make_unique<test::LinkRoomHarness>([] { LinkFrame(); }, x, 7, direction);
    if (host) {
        LinkReception_StartParent(nullptr, 0, 0, 0);
    } else {
        LinkReception_StartChild(nullptr, 0, 0, 0);
    }
    u32 result = 0;
    if (!Until(*room, [&] { return (result = LinkReception_GetResult()) != 0; }, 60000) || result != LINK_RECEPTION_LINKED) {
        std::printf("reception result %u\n", result);
        return false;
    }
    FieldComm_EnterBattleRoom(nullptr);
    const bool in = Until(*room, [] { return FieldComm_GetState() == FieldCommState::RoomWaitSeated; }, 30000);
    if (!in) {
        std::printf("error %u kind %u relay %u sync %u %u wait %u connected %u\n", Comm_HasError(), CommState_GetErrorKind(), Comm_IsRelayMode(), CommTiming_GetPlayerSyncNo(0),
            CommTiming_GetPlayerSyncNo(1), FieldComm_GetMan() != nullptr ? FieldComm_GetMan()->wait : 0,
            Comm_GetConnectedCount());
    }
    return in;
}

// Holds a direction until the own ruling tile reads x (the parent's word).
bool WalkTo(test::LinkRoomHarness &room, SimButton button, u16 x)
{
    test::HoldButtons({ button });
    const bool done = Until(room, [&] { return CommPlayer_GetX(Comm_GetCurrentNetId()) == x; }, 20000);
    test::ReleaseAllInput();
    return done;
}

bool Ended(test::LinkRoomHarness &room)
{
    if (FieldComm_EndLink() == nullptr) {
        return false;
    }
    return Until(room, [] { return FieldComm_GetMan() == nullptr && CommState_Exists() == 0; }, 20000)
        && !Heap_Exists(COMM_HEAP_ID) && CommSys_Exists() == 0;
}

int WaitMark(test::LinkRoomHarness &room, const std::string &mark)
{
    return Until(room, [&] { return test::PathExists(mark); }, 60000) ? 0 : 1;
}

void ExpectAllExited(const std::vector<test::ChildResult> &results)
{
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

TEST(LinkRoomNet, TwoConsolesWalkTogetherTakeTheirSeatsAndEndInOrder)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        test::Touch(at("host_up"));
        std::unique_ptr<test::LinkRoomHarness> room;
        CHECK(LinkAndEnter(true, room, 9, 3));
        CHECK(FieldComm_GetCard(1) != nullptr);
        CHECK(Comm_IsRelayMode() == 0);
        CHECK(Until(*room, [] { return CommPlayer_GetX(1) == 5; }, 20000)) ;
        CHECK(room->FigureOf(1) != nullptr);
        test::Touch(at("host_in"));
        CHECK(WaitMark(*room, at("guest_in")) == 0);
        // Two tiles right with the keys: the parent rules its own steps too.
        CHECK(WalkTo(*room, SIM_BUTTON_RIGHT, 10));
        CHECK(WalkTo(*room, SIM_BUTTON_RIGHT, 11));
        CHECK(Until(*room, [&] { return room->Own().x == 11; }, 20000));
        test::Touch(at("host_walked"));
        CHECK(WaitMark(*room, at("guest_seated")) == 0);
        // Both on their seats: the host sits right (seat 1), the client left.
        CHECK(Until(*room, [] { return Comm_GetStandNo(0) == 1 && Comm_GetStandNo(1) == 0; }, 20000));
        CHECK(Until(*room, [] { return FieldComm_IsRoaming() == 1; }, 20000));
        test::Touch(at("host_seated"));
        CHECK(WaitMark(*room, at("guest_seated_seen")) == 0);
        CHECK(Ended(*room));
        test::Touch(at("host_ended"));
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        StartConsole(at("guest"), "Ann", 1, "--net-client");
        std::unique_ptr<test::LinkRoomHarness> room;
        CHECK(LinkAndEnter(false, room, 5, 2));
        CHECK(FieldComm_GetCard(0) != nullptr);
        CHECK(Until(*room, [] { return CommPlayer_GetX(0) == 9; }, 20000));
        test::Touch(at("guest_in"));
        CHECK(WaitMark(*room, at("host_in")) == 0);
        // The host's shown tiles trace its steps: 9, 10, 11.
        std::vector<u16> trace { CommPlayer_GetX(0) };
        CHECK(Until(*room,
            [&] {
                if (CommPlayer_GetX(0) != trace.back()) {
                    trace.push_back(CommPlayer_GetX(0));
                }
                return test::PathExists(at("host_walked")) && CommPlayer_GetX(0) == 11;
            },
            30000));
        CHECK((trace == std::vector<u16> { 9, 10, 11 }));
        CHECK(Until(*room, [&] { return room->FigureOf(0) != nullptr && room->FigureOf(0)->x == 11; }, 20000));
        CHECK(WalkTo(*room, SIM_BUTTON_LEFT, 4));
        CHECK(Until(*room, [&] { return room->Own().x == 4; }, 20000));
        test::Touch(at("guest_seated"));
        CHECK(Until(*room, [] { return Comm_GetStandNo(0) == 1 && Comm_GetStandNo(1) == 0; }, 20000));
        CHECK(Until(*room, [] { return FieldComm_IsRoaming() == 1; }, 20000));
        CHECK(WaitMark(*room, at("host_seated")) == 0);
        test::Touch(at("guest_seated_seen"));
        CHECK(Ended(*room));
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    ExpectAllExited(test::ForkRunSideBySide(bodies, 200));
}

} // namespace
