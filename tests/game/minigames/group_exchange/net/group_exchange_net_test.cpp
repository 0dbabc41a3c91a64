// Three consoles in the union room form a group exchange: the leader's
// host runs its gathering screen (beacon 13), two children find that
// beacon, join it through the group join (activity 6) and run their hosts;
// the leader's screen lists three members; one child asks to leave, is
// allowed and ends through its wipe; the leader starts; the other child's
// host opens the party menu in mode 21; both hosts end and close the link.
// A fourth console in the room only scans: it sees the leader's beacon
// closed (12) while the leader is in its party menu.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_field.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/minigames/group_exchange/group_exchange_host.h"
#include "game/minigames/group_exchange/group_gather.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Returns 1 from the enclosing function, so it fits only functions and lambdas that return int.
// Helpers built on it are themselves checked for 0, so one failure prints several lines, the
// innermost first. The text is flushed at once, because the console may be ended before its buffer
// is written.
#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::printf("failed at line %d: %s (link %u, own %u, connected %u, gather %d/%d, host %d)\n", __LINE__, \
                #cond, static_cast<unsigned>(CommState_GetState()), Comm_GetCurrentNetId(),                 \
                Comm_GetConnectedCount(), Gather() != nullptr ? static_cast<int>(Gather()->phase) : -1,      \
                Gather() != nullptr ? static_cast<int>(Gather()->state) : -1,                                 \
                sField.host != nullptr ? static_cast<int>(sField.host->step) : -1);                          \
            std::fflush(stdout);                                                                             \
            return 1;                                                                                        \
        }                                                                                                    \
    } while (0)

// Only the address of this integer is used, as a field pointer that is not null. The callbacks in
// kCalls ignore that argument.
int sFieldSystem;
FieldSystem *const kField = reinterpret_cast<FieldSystem *>(&sFieldSystem);

// The field stand-in: one child process at a time, the host stepped every
// frame as command 710's wait does.
struct Field {
    Process *child = nullptr;
    GroupExchangeHost *host = nullptr;
    // Set in the frame in which the host reports its end. The host pointer is cleared at the same
    // time, so a null host alone cannot tell finished from not yet started.
    bool hostDone = false;
    std::vector<u32> partyMenuModes;
    // The applications in the order the host opened them. The tests compare the whole list, so a
    // missing, repeated or misplaced step fails.
    std::vector<std::string> started;
    // A copy taken every frame, because the args that hold the real value can no longer be reached
    // once the host has ended.
    u32 formed = 0;
    s32 lastMessage = -1;
    // The host's model points into this record, so it has to live at least as long as the host.
    UnionRoomVisitors visitors {};
    // Gives the host an address that is not null for the menu it opened. The callback that reads
    // the choice never looks inside and answers slot 0 and action 0.
    u8 menuBlock[4] {};
    // The player takes its time in the party menu: it stays open until
    // this mark exists (empty: chosen at once).
    std::string menuHeldUntil;
};
Field sField;

// Null before the host exists and whenever it has no args or no gathering record, so the waits
// below can poll it at any time.
GroupGather *Gather()
{
    return sField.host != nullptr && sField.host->args != nullptr ? sField.host->args->gather : nullptr;
}

const GroupExchangeFieldCalls kCalls = {
    [](FieldSystem *, GroupExchangeArgs *model) { model->groupEntries = &sField.visitors; },
    [](FieldSystem *) {
        // No process stands behind the party menu here, so a held menu is imitated by reporting
        // the field as busy. That lasts while the latest entry is the menu and the mark file is
        // missing; an empty path reports it closed at once.
        const bool menuOpen = !sField.menuHeldUntil.empty() && !sField.started.empty()
            && sField.started.back() == "party menu" && !test::PathExists(sField.menuHeldUntil);
        return sField.child != nullptr || menuOpen;
    },
    [](FieldSystem *, const ProcessTemplate *app, void *args) {
        // The template's address tells the two kinds apart: whatever is not the gathering screen
        // is recorded as the game.
        sField.started.push_back(app == &GroupGather_ProcessTemplate ? "gather" : "game");
        sField.child = Process_Create(app, args, HEAP_ID_APPLICATION);
    },
    [](FieldSystem *, u8) -> void * {
        // The party menu in mode 21, chosen at once.
        sField.partyMenuModes.push_back(GROUP_EXCHANGE_PARTY_MENU_MODE);
        sField.started.push_back("party menu");
        return sField.menuBlock;
    },
    [](const void *, u8 *slot, u8 *action) {
        *slot = 0;
        *action = 0;
    },
    [](FieldSystem *, u8) -> void * { return nullptr; },
    [](void *) {},
};

// One frame in a fixed order: input, the child application, the host, the task lists and the wipe,
// then the wait and the tasks that follow it. The child goes before the host so that an
// application ending in this frame is already cleared when the host asks whether the field is
// busy.
void Frame()
{
    Input_Update();
    if (sField.child != nullptr && Process_Run(sField.child) != 0) {
        Process_Free(sField.child);
        sField.child = nullptr;
    }
    // Sampled between the child and the host step. When the record disappears, the last value
    // stays, which lets a test ask for the final message after everything has closed.
    if (GroupGather *g = Gather(); g != nullptr) {
        sField.lastMessage = g->lastMessage;
    }
    if (sField.host != nullptr) {
        if (sField.host->args != nullptr) {
            // Has to be copied before the step below, as that step may be the one that ends the
            // host.
            sField.formed = sField.host->args->groupFormed;
        }
        if (GroupExchangeHost_Step(sField.host)) {
            // After the step has returned true the host is not touched again, only forgotten.
            sField.host = nullptr;
            sField.hostDone = true;
        }
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
}

// Tests the condition before the first frame, so a condition that already holds costs none. The
// time limit is looked at between frames, and since real frames run during the wait, the link and
// the host keep working.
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

void Frames(int n)
{
    for (int i = 0; i < n; i++) {
        Frame();
    }
}

// Marks are files that the console processes touch to tell each other how far they are. Waiting
// for one goes on running frames, since a console that stopped would fall silent on the link.
int WaitMark(const std::string &mark, int milliseconds = 120000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

// One frame with the button down and one with it up. Without the second, two presses of A in a row
// would look like a single long one.
void Press(SimButton button)
{
    test::HoldButtons({ button });
    Frame();
    test::ReleaseAllInput();
    Frame();
}

// Kept outside the function because its address is handed to the link's player records and so
// stays valid for the whole run.
TrainerInfo sOwn;

// Called once in each console's process before the room is opened. The calls are registered and
// the heap is created here, as the host needs both when it starts. Input is released before it is
// initialised, so no button counts as held at the start.
void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550207", index, role);
    UnionRoom_SetFieldHooks(nullptr);
    UnionRoomVisitors_SetMapOps(nullptr);
    GroupExchange_RegisterFieldCalls(&kCalls);
    // The field's heap, where the host and its records live.
    Heap_Create(HEAP_ID_APPLICATION, GROUP_EXCHANGE_HEAP, 0x30000);
    test::ReleaseAllInput();
    Input_Init();
}

int OpenRoom(u16 letter)
{
    CHECK(UnionRoom_New(kField, nullptr) != nullptr);
    // The player records come into being some frames after the room, and the own profile can be
    // set only once they exist.
    CHECK(FramesUntil([] { return CommInfo_Exists() != 0; }, 30000));
    sOwn = TrainerInfo {};
    sOwn.name[0] = letter;
    sOwn.name[1] = CHAR_END;
    // Each console gets its own number and a gender from its letter: 'L' is 76, giving id 7076 and
    // gender 0, while 'A' is 65, giving 7065 and gender 1.
    sOwn.id = 7000u + letter;
    sOwn.gender = letter & 1;
    CommInfo_SetOwnProfile(&sOwn);
    return 0;
}

// As command 710 does once the group join has linked the console.
int StartHost()
{
    sField.host = GroupExchangeHost_New(kField);
    CHECK(sField.host != nullptr);
    // Creating the host does not yet create the screen. It appears through the frames that step
    // the host and its child process.
    CHECK(FramesUntil([] { return Gather() != nullptr; }, 10000));
    return 0;
}

// Returns the first slot that has a beacon and the wanted talk type, or -1. Talk types are asked
// for by slot + 1, so slot 0 is queried as 1, while the beacon is read by the slot itself.
s32 SlotOfType(u32 type)
{
    UnionRoom *room = UnionRoom_GetCurrent();
    for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
        if (UnionRoom_GetBeacon(room, slot) != nullptr && UnionRoom_GetTalkType(room, slot + 1) == type) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

// A child: the leader's figure shows the code (3 asking, 13 recruiting:
// talk type 4); the talk joins it as activity 6, then the host starts.
int JoinGroup(u32 code)
{
    UnionRoom *room = UnionRoom_GetCurrent();
    // Both the figure's type and the beacon's code have to fit, because the leader's code changes
    // from 3 to 13 while it goes on offering talk type 4. The slot is tested first, since -1 must
    // not become an index.
    CHECK(FramesUntil([room, code] { const s32 s = SlotOfType(4);
        return s >= 0 && UnionRoom_GetBeacon(room, static_cast<u32>(s))->activity.code == code; }, 90000));
    // No frame has run since the wait ended, so the slot found there is still valid and the cast
    // cannot meet a -1.
    const u32 slot = static_cast<u32>(SlotOfType(4));
    CHECK(UnionRoom_RequestTalk(room, slot + 1, 4) == 1);
    CHECK(room->activity == 6);
    // The request is only accepted at first; the link forms over later frames. Leaving the wait on
    // any result lets the check below name a failed connection instead of running into the time
    // limit.
    CHECK(FramesUntil([room] { return room->connectResult != UNION_CONNECT_NONE; }, 60000));
    CHECK(room->connectResult == UNION_CONNECT_TARGET);
    CHECK(StartHost() == 0);
    return 0;
}

// The phase is compared as well as the state, so a state number left over in another phase does
// not count.
bool GatherIn(u32 state)
{
    return Gather() != nullptr && Gather()->phase == GROUP_PHASE_TRACKING && Gather()->state == state;
}

// Adds up the present fields of all slots, and gives 0 when there is no gathering record.
u32 Shown()
{
    u32 n = 0;
    if (GroupGather *g = Gather(); g != nullptr) {
        for (const GroupGatherSlot &slot : g->slots) {
            n += slot.present;
        }
    }
    return n;
}

std::vector<test::ChildResult> RunSideBySide(std::vector<std::function<int()>> bodies)
{
    return test::ForkRunSideBySide(bodies, 300);
}

// The marks set the order: leader_asks lets the first child in, a_gathering the second,
// leader_gathering the observer. After leader_three the first child asks to leave, after a_asked
// the leader waits for two members and starts. The menu then stays open until o_saw_closed.
TEST(GroupExchangeNet, ThreeConsolesGatherOneLeavesTheLeaderStartsAndBothHostsEnd)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    // Each body is one console in its own process. It returns 0 on success, 1 from a failed CHECK
    // and 2 when the mark it waits for before starting never came.
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("leader"), "Lea", 0, "--net-host");
        CHECK(OpenRoom('L') == 0);
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::IdleParentWait; }, 60000));
        // The room's menu: the leader asks for a group exchange (code 3);
        // the first child's group join links them, then both run 710.
        FieldComm_SetBeaconActivity(3);
        // Touched after the beacon shows code 3, so the first child does not begin looking before
        // there is something to find.
        test::Touch(at("leader_asks"));
        UnionRoom *room = UnionRoom_GetCurrent();
        // The link alone is not enough: the host starts only once the first child's profile has
        // arrived as well.
        CHECK(FramesUntil([room] { return room->state == UnionRoomStateId::ParentLinked
                                       && CommInfo_GetPlayerProfile(1) != nullptr; },
            120000));
        CHECK(StartHost() == 0);
        CHECK(FramesUntil([] { return GatherIn(3) && FieldComm_GetBeaconActivity() == GROUP_BEACON_RECRUITING; }, 30000));
        test::Touch(at("leader_gathering"));
        // The long limit covers the second child's whole start, which begins only when the first
        // child is in its gathering screen.
        CHECK(FramesUntil([] { return Shown() == 3 && GatherIn(3) && Gather()->link->expectedMembers == 3; }, 180000));
        test::Touch(at("leader_three"));
        // The leaver goes; the leader's count settles at two.
        CHECK(WaitMark(at("a_asked")) == 0);
        // Seeing the mask set proves that the request arrived. The next wait then demands that it
        // is cleared again and that both the shown and the expected count have dropped from three
        // to two.
        CHECK(FramesUntil([] { return Gather()->link->leavingMask != 0; }, 30000));
        CHECK(FramesUntil([] { return Shown() == 2 && GatherIn(3) && Gather()->link->expectedMembers == 2
                                   && Gather()->link->leavingMask == 0; },
            120000));
        Frames(10);
        // Set before the button that starts the group. Otherwise the menu could open and close
        // again before the observer's scan had a chance to see the closed beacon.
        sField.menuHeldUntil = at("o_saw_closed");
        // The first A brings up the question in state 23, the second one answers it.
        Press(SIM_BUTTON_A);
        CHECK(FramesUntil([] { return GatherIn(23); }, 10000));
        Press(SIM_BUTTON_A);
        // Closed while the party menu is open: another console's scan sees 12.
        CHECK(FramesUntil([] { return !sField.started.empty() && sField.started.back() == "party menu"; }, 30000));
        CHECK(FieldComm_GetBeaconActivity() == GROUP_BEACON_CLOSED);
        test::Touch(at("leader_closed"));
        CHECK(FramesUntil([] { return sField.hostDone; }, 120000));
        CHECK(sField.formed == 1);
        CHECK((sField.started == std::vector<std::string> { "gather", "party menu", "game" }));
        // The end of the host also takes the activity off the beacon, so the code is back to 0 and
        // not left at closed.
        CHECK(FieldComm_GetBeaconActivity() == 0);
        test::Touch(at("leader_done"));
        // The leader stays up, still running frames, until the others have finished, so its
        // shutdown cannot disturb them.
        CHECK(WaitMark(at("b_done")) == 0);
        CHECK(WaitMark(at("o_done")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    // A console that only looks: its union room's scan sees the leader's
    // beacon recruiting (13), then closed (12) once the leader started.
    bodies.push_back([&]() -> int {
        // Waits without frames, as this console has not been started yet and has nothing to run.
        if (!test::WaitUntil([&] { return test::PathExists(at("leader_gathering")); }, 180000)) {
            return 2;
        }
        StartConsole(at("o"), "Obs", 3, "--net-client");
        CHECK(OpenRoom('O') == 0);
        UnionRoom *room = UnionRoom_GetCurrent();
        auto sees = [room](u32 code) {
            for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
                const auto *beacon = UnionRoom_GetBeacon(room, slot);
                if (beacon != nullptr && beacon->activity.code == code) {
                    return true;
                }
            }
            return false;
        };
        // A slow scan may miss the recruiting stage altogether, so the closed mark ends the wait
        // too. Whether 13 was seen is therefore only printed, while seeing 12 is required.
        CHECK(FramesUntil([&] { return sees(GROUP_BEACON_RECRUITING) || test::PathExists(at("leader_closed")); },
            120000));
        const bool sawRecruiting = sees(GROUP_BEACON_RECRUITING);
        CHECK(WaitMark(at("leader_closed")) == 0);
        CHECK(FramesUntil([&] { return sees(GROUP_BEACON_CLOSED); }, 60000));
        std::printf("observer saw recruiting %d, then closed\n", sawRecruiting ? 1 : 0);
        std::fflush(stdout);
        // Releases the leader's party menu, which has been held open for this scan.
        test::Touch(at("o_saw_closed"));
        CHECK(WaitMark(at("leader_done")) == 0);
        test::Touch(at("o_done"));
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("leader_asks")); }, 120000)) {
            return 2;
        }
        StartConsole(at("a"), "Ann", 1, "--net-client");
        CHECK(OpenRoom('A') == 0);
        // The first child joins on code 3, since the leader has not opened its gathering screen
        // yet. The second one has to look for 13 instead.
        CHECK(JoinGroup(3) == 0);
        CHECK(FramesUntil([] { return GatherIn(3); }, 30000));
        test::Touch(at("a_gathering"));
        CHECK(WaitMark(at("leader_three")) == 0);
        // The leader must not be busy when the child asks to leave, so the request is made only
        // after the flag has cleared.
        CHECK(FramesUntil([] { return GatherIn(3) && Gather()->link->leaderBusy == 0; }, 30000));
        // B opens the question in state 5, and A confirms it. The mark follows after the two
        // frames of that press.
        Press(SIM_BUTTON_B);
        CHECK(FramesUntil([] { return GatherIn(5); }, 10000));
        Press(SIM_BUTTON_A);
        test::Touch(at("a_asked"));
        CHECK(FramesUntil([] { return sField.hostDone; }, 60000));
        // Leaving ends this host without a formed group, and the list below shows that no menu or
        // game was opened on the way out.
        CHECK(sField.formed == 0);
        CHECK((sField.started == std::vector<std::string> { "gather" }));
        test::Touch(at("a_done"));
        CHECK(WaitMark(at("b_done")) == 0);
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("a_gathering")); }, 180000)) {
            return 2;
        }
        StartConsole(at("b"), "Bea", 2, "--net-client");
        CHECK(OpenRoom('B') == 0);
        CHECK(JoinGroup(GROUP_BEACON_RECRUITING) == 0);
        CHECK(FramesUntil([] { return sField.hostDone; }, 240000));
        CHECK(sField.formed == 1);
        // Exactly one entry: the menu was opened once, and through the callback that stands for
        // mode 21.
        CHECK((sField.partyMenuModes == std::vector<u32> { 21 }));
        CHECK((sField.started == std::vector<std::string> { "gather", "party menu", "game" }));
        test::Touch(at("b_done"));
        return 0;
    });
    const std::vector<test::ChildResult> results = RunSideBySide(bodies);
    // The index in a message is the order in which the bodies were added: 0 the leader, 1 the
    // observer, 2 the child that leaves, 3 the child that stays.
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

// A child that sends random group messages and parties (any kind, any
// bytes, the leader's kinds too) while the others gather; then the leader
// is killed with SIGKILL. The leader's record stays within its five
// members; both children notice the leader gone and end with no group.
TEST(GroupExchangeNet, AFuzzingChildChangesNothingUnsafeAndAKilledLeaderEndsTheChildrensGathering)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("leader"), "Lea", 0, "--net-host");
        CHECK(OpenRoom('L') == 0);
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::IdleParentWait; }, 60000));
        FieldComm_SetBeaconActivity(3);
        test::Touch(at("leader_asks"));
        UnionRoom *room = UnionRoom_GetCurrent();
        CHECK(FramesUntil([room] { return room->state == UnionRoomStateId::ParentLinked
                                       && CommInfo_GetPlayerProfile(1) != nullptr; },
            120000));
        CHECK(StartHost() == 0);
        CHECK(FramesUntil([] { return GatherIn(3) && FieldComm_GetBeaconActivity() == GROUP_BEACON_RECRUITING; }, 30000));
        test::Touch(at("leader_gathering"));
        CHECK(WaitMark(at("fuzz_done"), 180000) == 0);
        // Lets messages that are still on their way be handled before the record is examined.
        Frames(30);
        // Neither started nor dissolved by a child's messages.
        CHECK(Gather() != nullptr);
        CHECK(sField.host->args->groupFormed == 0);
        const GroupExchangeLink *link = Gather()->link;
        // 0x1F is bits 0 to 4, one for each of five members. A mask of 0x07 passes, while 0x20
        // would stand for a sixth member and fail.
        CHECK((link->partyMask & ~0x1F) == 0);
        CHECK((link->readyMask & ~0x1F) == 0);
        CHECK((link->leavingMask & ~0x1Fu) == 0);
        // SIGKILL ends the process without writing its buffers, so the output has to be flushed
        // first.
        std::fflush(stdout);
        // No shutdown code runs after this signal, so the children get no farewell and have to
        // notice the silence themselves.
        kill(getpid(), SIGKILL);
        return 3;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("leader_asks")); }, 120000)) {
            return 2;
        }
        StartConsole(at("a"), "Ann", 1, "--net-client");
        CHECK(OpenRoom('A') == 0);
        CHECK(JoinGroup(3) == 0);
        test::Touch(at("a_gathering"));
        CHECK(FramesUntil([] { return sField.hostDone; }, 240000));
        CHECK(sField.formed == 0);
        // The value was kept by Frame from the last frame with a gathering record, so it can still
        // be read after the host has ended.
        CHECK(sField.lastMessage == 5);
        CHECK((sField.started == std::vector<std::string> { "gather" }));
        return 0;
    });
    bodies.push_back([&]() -> int {
        // Both marks are needed: the first so that the beacon already recruits, the second so that
        // the quiet child has joined before the noise starts.
        if (!test::WaitUntil([&] { return test::PathExists(at("leader_gathering")) && test::PathExists(at("a_gathering")); },
                180000)) {
            return 2;
        }
        StartConsole(at("fuzz"), "Fez", 2, "--net-client");
        CHECK(OpenRoom('F') == 0);
        CHECK(JoinGroup(GROUP_BEACON_RECRUITING) == 0);
        CHECK(FramesUntil([] { return GatherIn(3); }, 30000));
        // A fixed seed gives the same bytes in every run, so a failure can be repeated with the
        // same messages, apart from timing on the link.
        std::mt19937 random(207);
        std::vector<u8> party(GROUP_EXCHANGE_PARTY_SIZE);
        for (int frame = 0; frame < 600; frame++) {
            u8 bytes[GROUP_EXCHANGE_MESSAGE_SIZE];
            for (u8 &b : bytes) {
                b = static_cast<u8>(random());
            }
            // Even frames overwrite the first four bytes with a kind from 0 to 19; odd frames
            // leave them random, so most of those carry a kind that does not exist.
            if (frame % 2 == 0) {
                // Mostly the kinds that exist, the dissolve and start
                // among them; never a leave asked for the fuzzer itself.
                const u32 kind = random() % 20;
                std::memcpy(bytes, &kind, 4);
                if (kind == GROUP_MSG_LEAVE_REQUEST) {
                    // Byte 6 becomes 5, above the ids 0 to 2 in use here, so the request does not
                    // name the fuzzer and end its part early.
                    bytes[6] = 5;
                }
            }
            Comm_SendCommand(GROUP_EXCHANGE_CMD_MESSAGE, bytes, sizeof bytes);
            // Frames 0, 50 and so on up to 550 send a party as well, twelve in all, each filled
            // with new random bytes.
            if (frame % 50 == 0) {
                for (u8 &b : party) {
                    b = static_cast<u8>(random());
                }
                Comm_SendCommand(GROUP_EXCHANGE_CMD_PARTY, party.data(), GROUP_EXCHANGE_PARTY_SIZE);
            }
            // One frame after each send gives the link a turn to carry it before the next message
            // is queued.
            Frame();
        }
        test::Touch(at("fuzz_done"));
        CHECK(FramesUntil([] { return sField.hostDone; }, 240000));
        CHECK(sField.formed == 0);
        return 0;
    });
    const std::vector<test::ChildResult> results = RunSideBySide(bodies);
    ASSERT_EQ(results.size(), 3u);
    // The leader's body reaches the signal only after all its checks have passed; a failed one
    // would return 1 instead. The signal is thus the proof that its record stayed within bounds.
    EXPECT_EQ(results[0].signal, SIGKILL) << results[0].output;
    // Starts at 1, because the leader was killed and has no ordinary exit to check.
    for (size_t i = 1; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

} // namespace
