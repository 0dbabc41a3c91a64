// Two processes linked at the reception (the host 242, the guest 243) each
// open the complex with command 708: their room scripts meet at sync 5
// (53), name the partner (124) and end the link (55) on both sides before
// the rooms close and the person's script goes on.
#include "tests/game/facilities/net/facility_net_room.h"

#include "game/facilities/engine/facility_script.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/console_pair.h"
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


// Runs the smallest linked room: a shared script syncs, buffers the partner's name and raises a
// step variable, while each forked process polls that variable from outside. When the step reaches
// 1, the process checks the name directly in the room engine's memory, prints a line and lets
// Finish see the room through to its end. The test then looks for the expected lines in both
// outputs.
struct Side {
    const char *name;
    u32 id;
};

const Side kHost { "HOST", 0x10000 + 4321 };
const Side kGuest { "ANN", 0x20000 + 5678 };

// 0x8008: 1 once synced and the partner named, 2 once the link is gone.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LinkSync).Value(5).Op(FacilityOp::BufferPartnerName).U8(0);
    // The step is raised after the name is buffered, so a poll that sees 1 can already read the
    // slot. The 30 frames hold the room open for that check, because the engine and its strings
    // are needed for it.
    b.Op(FacilityOp::SetVar).Var(0x8008).U16(1).Op(FacilityOp::WaitFrames).U16(30).Var(0x8000);
    test::EndFacilityNetRoom(b);
    return b.Build();
}

struct RoomConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        const Side &me = host ? kHost : kGuest;
        return test::OpenFacilityNetRoom(*this, host, RoomScript(), me.name, me.id);
    }
};

// The first shared variable is the script's 0x8008. Before the room or its engine exists the
// answer is 0, which the poll takes as "not yet", so it can start before the room opens.
u16 RoomStep()
{
    FacilitySystem *room = FacilityApp_GetRunning();
    return room != nullptr && room->engine != nullptr ? room->engine->sharedVars[0] : 0;
}

// Looks in slot 0, the slot the script passes to BufferPartnerName, and gives false when no room
// is running.
bool SlotHolds(const char *name)
{
    FacilitySystem *room = FacilityApp_GetRunning();
    if (room == nullptr || room->engine == nullptr) {
        return false;
    }
    const String *slot = room->engine->stringTemplate->slots[0].string;
    const test::Codes want = test::GameText(name);
    // The characters lie directly behind the String header, so slot + 1 points at the first code.
    // Only as many codes as the wanted text has are compared.
    const u16 *codes = reinterpret_cast<const u16 *>(slot + 1);
    for (size_t i = 0; i < want.size(); ++i) {
        if (codes[i] != want[i]) {
            return false;
        }
    }
    return true;
}

int RunConsole(bool host, const std::string &base)
{
    const Side &me = host ? kHost : kGuest;
    // The name expected in the slot is the other console's: the host looks for ANN and the guest
    // for HOST.
    const Side &partner = host ? kGuest : kHost;
    test::FacilityNetSide side(host, base, me.name);
    if (!side.Start()) {
        return 2;
    }
    RoomConsole console;
    CONSOLE_CHECK(side.Open(console));
    CONSOLE_CHECK(side.Link(console) == 0);
    CONSOLE_CHECK(console.Until([] { return RoomStep() >= 1; }));
    std::printf("%s synced, partner named %d, players %u\n", me.name, SlotHolds(partner.name) ? 1 : 0,
        CommSys_GetConnectedCount());
    return side.Finish(console);
}

TEST(FacilityLinkNet, BothRoomsMeetAtSyncFiveNameThePartnerAndEndTheLink)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 240);
    ASSERT_EQ(results.size(), 2u);
    // The results come host first, so the index and the name must stay paired this way.
    for (const auto &[i, name] : { std::pair { 0, "HOST" }, std::pair { 1, "ANN" } }) {
        const std::string me = name;
        EXPECT_TRUE(test::Holds(results[i], me + " result 2, players 2")) << results[i].output;
        EXPECT_TRUE(test::Holds(results[i], me + " synced, partner named 1, players 2")) << results[i].output;
        EXPECT_TRUE(test::Holds(results[i], me + " link ended 1")) << results[i].output;
        EXPECT_TRUE(test::Holds(results[i], me + " back, room 0")) << results[i].output;
    }
}

} // namespace
