// Three processes draw together over the emulated wireless: a host opens a
// link of the direct-join service and a first child joins it directly; both
// open the board and draw scripted pen strokes; a second child joins the
// running board and takes the picture in its chunks; all three draw on;
// then the first child is killed and, later, the second. Each process keeps
// the hash of its canvas after every block it drew and at each quiet point;
// the harness compares them.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/drawing/drawing_board.h"
#include "game/link/link_apps.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#define CHECK(cond)                                                                                  \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::printf("failed at line %d: %s (board state %u)\n", __LINE__, #cond, BoardState()); \
            std::fflush(stdout);                                                                     \
            return 1;                                                                                \
        }                                                                                            \
    } while (0)

constexpr u32 kService = COMM_SERVICE_DIRECT;

struct Pen {
    u16 x0, y0, x1, y1;
};

// One console's board and the field's duties around it.
struct Console {
    std::string blockLog;
    Process *process = nullptr;
    bool ended = false;
    UnionRoomVisitors visitors {};
    DrawingBoardArgs args {};
    u32 loggedBlocks = 0;
    u32 polls = 0;
    u32 sawJoinState = 0;
};

Console sConsole;

DrawingBoardApp *App()
{
    return sConsole.process != nullptr && !sConsole.ended
        ? static_cast<DrawingBoardApp *>(Process_GetData(sConsole.process))
        : nullptr;
}

u32 BoardState()
{
    return App() != nullptr ? App()->state : 0xFFFF;
}

u64 Hash(const u8 *bytes, u32 size)
{
    u64 hash = 1469598103934665603ull;
    for (u32 i = 0; i < size; i++) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

void Append(const std::string &path, const std::string &line)
{
    std::ofstream out(path, std::ios::app);
    out << line << "\n";
}

// What the union room's idle cycle does for a board's link: the parent
// relays every info, a child sends its own until it came back.
void FieldDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own == 0) {
        CommInfo_RelayAll();
    } else if (CommInfo_GetState(own) != COMM_INFO_FINAL && sConsole.polls++ % 60 == 0) {
        CommInfo_SendOwnInfo();
    }
}

void Frame(const Pen *pen = nullptr)
{
    for (u32 i = 0; i < 4; i++) {
        if (pen != nullptr) {
            test::SetTouch(i == 0 ? pen->x0 : pen->x1, i == 0 ? pen->y0 : pen->y1, 1);
        } else {
            test::SetTouch(0, 0, 0);
        }
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
    Input_Update();
    if (sConsole.process != nullptr && !sConsole.ended) {
        sConsole.ended = Process_Run(sConsole.process) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    FieldDuties();
    if (const DrawingBoardApp *app = App(); app != nullptr) {
        if (app->state == DRAWING_STATE_JOINED || app->state == DRAWING_STATE_WAIT_PICTURE) {
            sConsole.sawJoinState = 1;
        }
        if (!sConsole.blockLog.empty() && app->blocksDrawn != sConsole.loggedBlocks) {
            sConsole.loggedBlocks = app->blocksDrawn;
            Append(sConsole.blockLog,
                std::to_string(app->blocksDrawn) + " " + std::to_string(Hash(app->canvas, DRAWING_CANVAS_BYTES)));
        }
    }
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds, const Pen *pen = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u infos %u %u %u state %u mode %u\n", Comm_GetCurrentNetId(),
                Comm_GetConnectedCount(), CommInfo_GetState(0), CommInfo_GetState(1), CommInfo_GetState(2),
                static_cast<u32>(CommState_GetState()), Comm_GetTransferMode());
            return false;
        }
        Frame(pen);
    }
    return true;
}

int WaitMark(const std::string &mark, int milliseconds = 60000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550002", index, role);
    test::ReleaseAllInput();
    Input_Init();
}

// The link keeps a pointer to it.
TrainerInfo sOwn;

void SetOwnName(u16 letter)
{
    TrainerInfo &own = sOwn;
    own = TrainerInfo {};
    own.name[0] = letter;
    own.name[1] = CHAR_END;
    own.id = 7000u + letter;
    CommInfo_SetOwnProfile(&sOwn);
}

// The host: the parent its partner's union-room talk links with.
int StartHost(u16 letter)
{
    CommState_StartParent(nullptr, kService, 0, nullptr);
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 20000));
    SetOwnName(letter);
    CommInfo_SendOwnInfo();
    return 0;
}

// A child linked as the state machine links a child of the service: it
// scans, installs the board's set without a board (late commands of a
// running board parse and drop) and connects to the first parent found.
int JoinLinked(u16 letter)
{
    CommState_StartChild(nullptr, kService, 0, nullptr);
    CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
    DrawingComm_SetTable(nullptr);
    CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    SetOwnName(letter);
    CommInfo_SendOwnInfo();
    return 0;
}

void OpenBoard()
{
    sConsole.args = DrawingBoardArgs { &sConsole.visitors, nullptr, nullptr };
    sConsole.process = Process_Create(&DrawingBoard_ProcessTemplate, &sConsole.args, HEAP_ID_APPLICATION);
}

bool Drawing()
{
    return App() != nullptr && App()->phase == DRAWING_PHASE_SESSION && App()->state == DRAWING_STATE_DRAWING;
}

void WriteHash(const std::string &path)
{
    Append(path, std::to_string(App() != nullptr ? Hash(App()->canvas, DRAWING_CANVAS_BYTES) : 0));
}

// A round: strokes for a while, then, once the others stopped too, a quiet
// time in which every block came back, and the canvas's hash.
int Round(const std::string &base, const std::string &name, u32 round, u32 seed, std::vector<std::string> others)
{
    CHECK(FramesUntil(Drawing, 20000));
    for (u32 f = 0; f < 120; f++) {
        const u16 x = static_cast<u16>(20 + (seed * 37 + f * 3) % 200);
        const u16 y = static_cast<u16>(20 + (seed * 11 + f * 2) % 110);
        const Pen pen { x, y, static_cast<u16>(x + 2), static_cast<u16>(y + 1) };
        // The pen lifts now and then: lines end and start anew.
        Frame(f % 17 == 16 ? nullptr : &pen);
    }
    const std::string tag = std::to_string(round);
    test::Touch(base + "/drawn" + tag + "_" + name);
    for (const std::string &other : others) {
        CHECK(WaitMark(base + "/drawn" + tag + "_" + other) == 0);
    }
    // Blocks still on their way change the canvas: quiet once it stayed
    // the same a while (its length in frames, which load stretches alike).
    u64 seen = 0;
    u32 still = 0;
    CHECK(FramesUntil([&] {
        const u64 now = App() != nullptr ? Hash(App()->canvas, DRAWING_CANVAS_BYTES) : 0;
        still = now == seen ? still + 1 : 0;
        seen = now;
        return still >= 90;
    }, 20000));
    WriteHash(base + "/quiet" + tag + "_" + name);
    test::Touch(base + "/quiet" + tag + "_" + name + "_done");
    for (const std::string &other : others) {
        CHECK(WaitMark(base + "/quiet" + tag + "_" + other + "_done") == 0);
    }
    return 0;
}

std::string Read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<u32, std::string> BlockHashes(const std::string &path)
{
    std::map<u32, std::string> hashes;
    std::ifstream in(path);
    u32 count = 0;
    std::string hash;
    while (in >> count >> hash) {
        hashes[count] = hash;
    }
    return hashes;
}

TEST(DrawingBoardNet, ThreeDrawOnOnePictureAndKeepItAsAMemberGoes)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    // The host.
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        sConsole.blockLog = at("blocks_host");
        test::Touch(at("host_up"));
        CHECK(StartHost('H') == 0);
        CHECK(FramesUntil([] { return DrawingBoard_CountMembers() == 2; }, 30000));
        OpenBoard();
        CHECK(WaitMark(at("a_open")) == 0);
        CHECK(Round(base, "host", 1, 1, { "a" }) == 0);
        // The child's first announcement is only noted: no picture.
        CHECK(App()->firstJoin == 1);
        CHECK(sConsole.sawJoinState == 0);
        CHECK(App()->chunkCounter == 0);
        test::Touch(at("c_go"));
        // The joiner: entry 0 here, the picture goes out, then all draw.
        CHECK(FramesUntil([] { return sConsole.sawJoinState != 0; }, 60000));
        CHECK(App()->screen.lastMessage == DRAWING_MSG_JOINED);
        CHECK(App()->joinedId == 2);
        CHECK(FramesUntil(Drawing, 30000));
        CHECK(App()->chunkCounter == DRAWING_CHUNKS - 1);
        CHECK(App()->expectedMembers == 3);
        test::Touch(at("host_picture"));
        CHECK(Round(base, "host", 2, 2, { "a", "c" }) == 0);
        // The first child is killed: entry 2 with its name, then drawing.
        std::ifstream pidFile(at("a_pid"));
        int pid = 0;
        pidFile >> pid;
        CHECK(pid > 0);
        kill(pid, SIGKILL);
        CHECK(FramesUntil([] { return App()->state == DRAWING_STATE_MEMBER_LEFT_WAIT
                                     || App()->state == DRAWING_STATE_WAIT_DISCONNECT; },
            20000));
        CHECK(App()->screen.lastMessage == DRAWING_MSG_LEFT);
        // The leaver's name stays for the message, in whichever slot the
        // link gave the first child (join order under load decides it).
        CHECK(App()->names[1][0] == 'A' || App()->names[2][0] == 'A');
        CHECK(Round(base, "host", 3, 3, { "c" }) == 0);
        test::Touch(at("c_kill"));
        // The last child goes: alone, entry 5, the end.
        CHECK(FramesUntil([] { return App() == nullptr || App()->state == DRAWING_STATE_ALONE_WAIT
                                     || App()->state == DRAWING_STATE_FADE_DELAY; },
            30000));
        if (App() != nullptr) {
            CHECK(App()->screen.lastMessage == DRAWING_MSG_ALONE);
        }
        CHECK(FramesUntil([] { return sConsole.ended; }, 30000));
        CHECK(sConsole.visitors.entries[0].display == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    // The first child, drawn with the host from the start; killed later.
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        StartConsole(at("a"), "Ann", 1, "--net-client");
        sConsole.blockLog = at("blocks_a");
        Append(at("a_pid"), std::to_string(getpid()));
        CHECK(JoinLinked('A') == 0);
        CHECK(FramesUntil([] { return DrawingBoard_CountMembers() == 2; }, 30000));
        OpenBoard();
        test::Touch(at("a_open"));
        CHECK(Round(base, "a", 1, 5, { "host" }) == 0);
        CHECK(FramesUntil([] { return sConsole.sawJoinState != 0; }, 60000));
        CHECK(App()->screen.lastMessage == DRAWING_MSG_JOINED);
        CHECK(WaitMark(at("host_picture")) == 0);
        CHECK(Round(base, "a", 2, 6, { "host", "c" }) == 0);
        // Drawing on until killed.
        FramesUntil([] { return false; }, 60000);
        return 3;
    });
    // The second child, joining the running board.
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("c_go")); }, 120000)) {
            return 2;
        }
        StartConsole(at("c"), "Cid", 2, "--net-client");
        CHECK(JoinLinked('C') == 0);
        CHECK(FramesUntil([] { return DrawingBoard_CountMembers() == 3; }, 30000));
        OpenBoard();
        CHECK(FramesUntil([] { return sConsole.sawJoinState != 0; }, 30000));
        CHECK(App()->screen.lastMessage == DRAWING_MSG_OWN_JOIN);
        CHECK(FramesUntil(Drawing, 30000));
        CHECK(App()->chunksStored == DRAWING_CHUNKS);
        WriteHash(at("picture_c"));
        CHECK(Round(base, "c", 2, 9, { "host", "a" }) == 0);
        CHECK(FramesUntil([] { return App()->screen.lastMessage == DRAWING_MSG_LEFT; }, 20000));
        CHECK(FramesUntil(Drawing, 20000));
        CHECK(Round(base, "c", 3, 4, { "host" }) == 0);
        CHECK(WaitMark(at("c_kill")) == 0);
        std::fflush(stdout);
        kill(getpid(), SIGKILL);
        return 4;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].exited) << results[0].signal << "\n" << results[0].output;
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
    EXPECT_EQ(results[2].signal, SIGKILL) << results[2].output;
    // Every quiet point: the same canvas everywhere.
    EXPECT_EQ(Read(at("quiet1_host")), Read(at("quiet1_a")));
    EXPECT_FALSE(Read(at("quiet1_host")).empty());
    EXPECT_EQ(Read(at("quiet2_host")), Read(at("quiet2_a")));
    EXPECT_EQ(Read(at("quiet2_host")), Read(at("quiet2_c")));
    EXPECT_EQ(Read(at("quiet3_host")), Read(at("quiet3_c")));
    EXPECT_FALSE(Read(at("quiet3_host")).empty());
    EXPECT_EQ(Read(at("picture_c")).empty(), false);
    EXPECT_NE(Read(at("quiet1_host")), Read(at("quiet2_host"))) << "the second round drew";
    // After every block both first players drew, their canvases agree.
    const std::map<u32, std::string> host = BlockHashes(at("blocks_host"));
    const std::map<u32, std::string> a = BlockHashes(at("blocks_a"));
    u32 common = 0;
    for (const auto &[count, hash] : host) {
        if (auto it = a.find(count); it != a.end()) {
            EXPECT_EQ(hash, it->second) << "after block " << count;
            common++;
        }
    }
    EXPECT_GT(common, 50u);
}

} // namespace
