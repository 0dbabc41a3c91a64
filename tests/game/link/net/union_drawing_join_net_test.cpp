// Three processes in the union room: a talker links with the host's figure
// and asks for a drawing board, the host accepts with 4 and the link moves
// to the direct join's service; both open the board and the host's beacon
// shows it (code 1). A third player sees that figure as a board to join
// (talk type 2), joins it directly without the handshake and takes the
// running board's picture.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/drawing/drawing_board.h"
#include "game/link/link_apps.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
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
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Leaves the enclosing function with 1, so it works only in functions returning int. WaitMark and
// OpenRoom pass a failure up that way, and their callers must compare the result with 0. The room
// may not exist yet, and -1 is printed in its place.
#define CHECK(cond)                                                                                  \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            UnionRoom *r = UnionRoom_GetCurrent();                                                   \
            std::printf("failed at line %d: %s (link %u, room %d, result %d, board %u, service %u, relay %u)\n", \
                __LINE__, #cond, static_cast<unsigned>(CommState_GetState()),                        \
                r != nullptr ? static_cast<int>(r->state) : -1, r != nullptr ? r->connectResult : -1, \
                BoardState(), CommState_GetServiceType(), Comm_GetTransferMode());                                        \
            std::fflush(stdout);                                                                     \
            return 1;                                                                                \
        }                                                                                            \
    } while (0)

// Only its address is used here, to hand UnionRoom_New a field pointer that is not null.
int sFieldSystem;
FieldSystem *const kField = reinterpret_cast<FieldSystem *>(&sFieldSystem);

// Each process works on its own copy. The board process receives the address of args, and args
// points at visitors, so both live in static storage to outlast it.
struct Board {
    Process *process = nullptr;
    bool ended = false;
    bool sawJoin = false;
    UnionRoomVisitors visitors {};
    DrawingBoardArgs args {};
};

Board sBoard;

// Null before OpenBoard and again once the board process has ended. Code that uses the result
// without a test relies on the board still running.
DrawingBoardApp *App()
{
    return sBoard.process != nullptr && !sBoard.ended ? static_cast<DrawingBoardApp *>(Process_GetData(sBoard.process))
                                                      : nullptr;
}

u32 BoardState()
{
    return App() != nullptr ? App()->state : 0xFFFF;
}

// The frame of the field with the board as its child process (script 172).
void Frame()
{
    Input_Update();
    // Once Process_Run reports the end, the process is not run again; ended also makes App return
    // null.
    if (sBoard.process != nullptr && !sBoard.ended) {
        sBoard.ended = Process_Run(sBoard.process) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    // Sampled after the frame's tasks and kept set from then on, so a wait that starts later still
    // learns of a join whose states have already passed.
    if (const DrawingBoardApp *app = App();
        app != nullptr && (app->state == DRAWING_STATE_JOINED || app->state == DRAWING_STATE_WAIT_PICTURE)) {
        sBoard.sawJoin = true;
    }
}

// Tests the condition before running a frame, so one that already holds returns at once and leaves
// the state untouched for the checks that follow. The limit is real time rather than a frame
// count, since the other processes advance at their own pace.
bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u bitmap %u infos %u %u %u\n", Comm_GetCurrentNetId(),
                Comm_GetConnectedCount(), Comm_GetChildBitmap(), CommInfo_GetState(0), CommInfo_GetState(1),
                CommInfo_GetState(2));
            return false;
        }
        Frame();
    }
    return true;
}

// Waits by running frames instead of sleeping: the link and the board must go on working while
// another process gets to its mark.
int WaitMark(const std::string &mark, int milliseconds = 90000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550003", index, role);
    // No overworld runs here: the room's field is a stand-in.
    UnionRoom_SetFieldHooks(nullptr);
    UnionRoomVisitors_SetMapOps(nullptr);
    test::ReleaseAllInput();
    Input_Init();
}

// The link keeps a pointer to it.
TrainerInfo sOwn;

// The room opens without a save here: the player info takes this name, as
// infos without one are not relayed.
int OpenRoom(u16 letter)
{
    CHECK(UnionRoom_New(kField, nullptr) != nullptr);
    // The own profile is set below only after the link's info exists.
    CHECK(FramesUntil([] { return CommInfo_Exists() != 0; }, 30000));
    sOwn = TrainerInfo {};
    sOwn.name[0] = letter;
    sOwn.name[1] = CHAR_END;
    // Gives each player a distinct id: 'H' is 72, so the host gets 7072, the talker 7065 and the
    // joiner 7067.
    sOwn.id = 7000u + letter;
    CommInfo_SetOwnProfile(&sOwn);
    return 0;
}

// The board runs in parent mode, the mode a direct joiner links in.
bool ParentMode()
{
    return Comm_GetTransferMode() == 0;
}

// Call it only once the link is in parent mode, as each body makes sure of first. The process does
// its work in the Frame calls that follow.
void OpenBoard()
{
    sBoard.args = DrawingBoardArgs { &sBoard.visitors, nullptr, nullptr };
    sBoard.process = Process_Create(&DrawingBoard_ProcessTemplate, &sBoard.args, HEAP_ID_APPLICATION);
}

bool Drawing()
{
    return App() != nullptr && App()->phase == DRAWING_PHASE_SESSION && App()->state == DRAWING_STATE_DRAWING;
}

// The first visitor slot whose figure answers the talk type, or -1.
s32 SlotOfType(u32 type)
{
    UnionRoom *room = UnionRoom_GetCurrent();
    for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
        // Slots count from 0 while the talk functions count figures from 1, so slot 0 is asked
        // about as 1. Slots without a beacon are skipped.
        if (UnionRoom_GetBeacon(room, slot) != nullptr && UnionRoom_GetTalkType(room, slot + 1) == type) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

// Marker files keep the three in step. host_waits starts the talker; host_drawing and
// talker_drawing together start the joiner. At the end joiner_drawing releases host_done, then
// come talker_done and joiner_done, so nobody leaves while another still has the link to check.
TEST(UnionDrawingJoinNet, AThirdPlayerJoinsTheBoardOfAFigureDirectlyAndTakesItsPicture)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    // The host: talked to, accepts the board, its parent.
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        CHECK(OpenRoom('H') == 0);
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::IdleParentWait; }, 60000));
        test::Touch(at("host_waits"));
        UnionRoom *room = UnionRoom_GetCurrent();
        CHECK(FramesUntil([room] { return room->state == UnionRoomStateId::ParentLinked; }, 90000));
        // The answer goes out only after the talker's request has arrived.
        CHECK(FramesUntil([room] { return UnionRoom_GetRequest(room) == UNION_ROOM_ANSWER_DIRECT; }, 60000));
        UnionRoom_SendRequest(room, 1, 0);
        CHECK(FramesUntil([] { return CommState_GetServiceType() == COMM_SERVICE_DIRECT; }, 20000));
        // The service changes first and the transfer mode is waited for separately; the board
        // opens when both are in place.
        CHECK(FramesUntil(ParentMode, 20000));
        OpenBoard();
        CHECK(FramesUntil(Drawing, 30000));
        CHECK(UnionRoom_GetOwnActivity() == 1);
        test::Touch(at("host_drawing"));
        // The joiner: announced, given the picture, drawing with the others.
        CHECK(FramesUntil([] { return sBoard.sawJoin; }, 90000));
        CHECK(App()->joinedId == 2);
        // Drawing was already true before the join. Waiting for sawJoin first makes this the
        // return to drawing after it.
        CHECK(FramesUntil(Drawing, 30000));
        CHECK(App()->expectedMembers == 3);
        CHECK(DrawingBoard_CountMembers() == 3);
        CHECK(WaitMark(at("joiner_drawing")) == 0);
        test::Touch(at("host_done"));
        CHECK(WaitMark(at("talker_done")) == 0);
        CHECK(WaitMark(at("joiner_done")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    // The talker: links with the host's figure and asks for the board.
    bodies.push_back([&]() -> int {
        // No console runs yet, so this wait needs no frames. Exit code 2 tells a process that
        // never got its start from a failed CHECK, which gives 1.
        if (!test::WaitUntil([&] { return test::PathExists(at("host_waits")); }, 90000)) {
            return 2;
        }
        StartConsole(at("talker"), "Ann", 1, "--net-client");
        CHECK(OpenRoom('A') == 0);
        CHECK(FramesUntil([] { return SlotOfType(1) >= 0; }, 60000));
        UnionRoom *room = UnionRoom_GetCurrent();
        // No frame has run since the wait succeeded, so the slot is found again and the cast does
        // not meet -1.
        const u32 localId = static_cast<u32>(SlotOfType(1)) + 1;
        CHECK(UnionRoom_RequestTalk(room, localId, 1) == 1);
        // Waits for any result and then checks which one, so a wrong outcome fails at once with
        // its value printed instead of running into the time limit.
        CHECK(FramesUntil([room] { return room->connectResult != UNION_CONNECT_NONE; }, 60000));
        CHECK(room->connectResult == UNION_CONNECT_TARGET);
        UnionRoom_SendRequest(room, 0, UNION_ROOM_ANSWER_DIRECT);
        CHECK(FramesUntil([room] { return UnionRoom_GetAnswer(room) == UNION_ROOM_ANSWER_DIRECT; }, 60000));
        CHECK(CommState_GetServiceType() == COMM_SERVICE_DIRECT);
        CHECK(FramesUntil(ParentMode, 20000));
        OpenBoard();
        CHECK(FramesUntil(Drawing, 30000));
        test::Touch(at("talker_drawing"));
        CHECK(WaitMark(at("host_done")) == 0);
        // The count is checked after host_done, which the host sets only when the joiner is
        // drawing.
        CHECK(DrawingBoard_CountMembers() == 3);
        test::Touch(at("talker_done"));
        CHECK(WaitMark(at("joiner_done")) == 0);
        return 0;
    });
    // The joiner: the host's figure shows a board; request 2, no handshake.
    bodies.push_back([&]() -> int {
        // Both others must be linked and drawing first: the joiner then comes third and gets link
        // id 2, which it and the host check.
        if (!test::WaitUntil([&] { return test::PathExists(at("host_drawing")) && test::PathExists(at("talker_drawing")); },
                180000)) {
            return 2;
        }
        StartConsole(at("joiner"), "Cid", 2, "--net-client");
        CHECK(OpenRoom('C') == 0);
        CHECK(FramesUntil([] { return SlotOfType(2) >= 0; }, 60000));
        UnionRoom *room = UnionRoom_GetCurrent();
        const u32 localId = static_cast<u32>(SlotOfType(2)) + 1;
        CHECK(UnionRoom_RequestTalk(room, localId, 2) == 1);
        CHECK(room->request == 2);
        CHECK(FramesUntil([room] { return room->connectResult != UNION_CONNECT_NONE; }, 60000));
        CHECK(room->connectResult == UNION_CONNECT_TARGET);
        // Checked without waiting: when the connection is reported, the id, the service and the
        // parent mode must already be settled.
        CHECK(Comm_GetCurrentNetId() == 2);
        CHECK(CommState_GetServiceType() == COMM_SERVICE_DIRECT);
        CHECK(ParentMode());
        OpenBoard();
        CHECK(FramesUntil([] { return sBoard.sawJoin; }, 30000));
        // Read in the very frame in which the join was first seen, before later frames can bring
        // another message.
        CHECK(App()->screen.lastMessage == DRAWING_MSG_OWN_JOIN);
        CHECK(FramesUntil(Drawing, 60000));
        // Reaching the drawing state is not enough; the whole picture must have been stored, chunk
        // by chunk.
        CHECK(App()->chunksStored == DRAWING_CHUNKS);
        test::Touch(at("joiner_drawing"));
        CHECK(WaitMark(at("talker_done")) == 0);
        test::Touch(at("joiner_done"));
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    for (size_t i = 0; i < results.size(); i++) {
        // Expectations that do not stop the test, so the output of every failed process is
        // reported, not just the first.
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

} // namespace
