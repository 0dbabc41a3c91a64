// Two processes in the union room: the talker sees the other's beacon and
// talks to its figure: a one-to-one link with the join handshake, connect
// result 1 for the talker, the other its parent with activity 11; then
// both go back to the idle cycle and the rooms end in order.
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/game_heaps.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                                                  \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            UnionRoom *r = UnionRoom_GetCurrent();                                                   \
            std::printf("failed at line %d: %s (link %u, room %d, result %d)\n", __LINE__, #cond,    \
                static_cast<unsigned>(CommState_GetState()), r != nullptr ? static_cast<int>(r->state) : -1, \
                r != nullptr ? r->connectResult : -1);                                               \
            std::fflush(stdout);                                                                     \
            return 1;                                                                                \
        }                                                                                            \
    } while (0)

int sFieldSystem;
FieldSystem *const kField = reinterpret_cast<FieldSystem *>(&sFieldSystem);

void Frame()
{
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetVBlankList());
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Frame();
    }
    return true;
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550002", index, role);
    // No overworld runs here: the room's field is a stand-in.
    UnionRoom_SetFieldHooks(nullptr);
    UnionRoomVisitors_SetMapOps(nullptr);
}

// The slot of the first beacon the room shows, or -1.
s32 SeenSlot()
{
    for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
        if (UnionRoom_GetBeacon(UnionRoom_GetCurrent(), slot) != nullptr) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

int WaitMark(const std::string &mark, int milliseconds = 60000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

int EndRoom()
{
    UnionRoom_End(UnionRoom_GetCurrent());
    CHECK(FramesUntil([] { return UnionRoom_GetCurrent() == nullptr; }, 20000));
    CHECK(CommState_Exists() == 0);
    CHECK(!Heap_Exists(HEAP_ID_UNION_ROOM));
    return 0;
}

// The room's link alternates: a short scan, then a long spell as parent.
// The talker enters while the other already waits as parent, so its first
// scan finds it.
TEST(UnionRoomNet, ATalkToTheOthersFigureBecomesAOneToOneLinkAndBothReturnToTheRoom)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    // The other: waits as the room's parent and is talked to.
    bodies.push_back([&]() -> int {
        StartConsole(at("other"), "Other", 0, "--net-host");
        CHECK(UnionRoom_New(kField, nullptr) != nullptr);
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::IdleParentWait; }, 60000));
        test::Touch(at("other_waits"));
        UnionRoom *room = UnionRoom_GetCurrent();
        CHECK(FramesUntil([room] { return room->state == UnionRoomStateId::ParentLinked; }, 90000));
        CHECK(UnionRoom_GetOwnActivity() == 11);
        CHECK(Comm_GetCurrentNetId() == 0);
        CHECK(room->connectResult == UNION_CONNECT_NONE);
        test::Touch(at("other_linked"));
        CHECK(WaitMark(at("talker_linked")) == 0);
        // The talk ends as the room's script ends it.
        CommState_SetErrorCheck(0, 0);
        CommState_ReturnToIdleCycle();
        CHECK(FramesUntil([room] { return room->state == UnionRoomStateId::Idle; }, 60000));
        CHECK(UnionRoom_GetOwnActivity() == 0);
        test::Touch(at("other_back"));
        CHECK(WaitMark(at("talker_back")) == 0);
        CHECK(EndRoom() == 0);
        test::Touch(at("other_ended"));
        CHECK(WaitMark(at("talker_ended")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    // The talker: sees the other's figure and talks to it.
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("other_waits")); }, 90000)) {
            return 2;
        }
        StartConsole(at("talker"), "Ann", 1, "--net-client");
        CHECK(UnionRoom_New(kField, nullptr) != nullptr);
        CHECK(FramesUntil([] { return SeenSlot() >= 0; }, 60000));
        UnionRoom *room = UnionRoom_GetCurrent();
        const u32 localId = static_cast<u32>(SeenSlot()) + 1;
        CHECK(UnionRoom_GetTalkType(room, localId) == 1);
        CHECK(UnionRoom_RequestTalk(room, localId, 1) == 1);
        CHECK(FramesUntil([room] { return room->connectResult != UNION_CONNECT_NONE; }, 60000));
        CHECK(room->connectResult == UNION_CONNECT_TARGET);
        CHECK(Comm_GetCurrentNetId() == 1);
        CHECK(Comm_GetConnectedCount() == 2);
        CHECK(room->state == UnionRoomStateId::ChildTalk);
        test::Touch(at("talker_linked"));
        CHECK(WaitMark(at("other_linked")) == 0);
        CommState_SetErrorCheck(0, 0);
        CommState_ReturnToIdleCycle();
        CHECK(FramesUntil([room] { return room->state == UnionRoomStateId::Idle; }, 60000));
        test::Touch(at("talker_back"));
        CHECK(WaitMark(at("other_back")) == 0);
        CHECK(EndRoom() == 0);
        test::Touch(at("talker_ended"));
        CHECK(WaitMark(at("other_ended")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

} // namespace
