// Two processes meet through the link-room reception the scripts open: the
// host starts the link state machine as parent, the guest as the child of
// the first parent it finds; the host lets the guest in and both meet at
// the start sync, then end in order, or the host sees its partner go.
#include "game/link/comm.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/link/wireless_icon.h"
#include "game/link/room/link_reception.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "port/port_game.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "sim/sim_net.h"
#include "sim/sim_shutdown.h"
#include "support/display_hardware.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/wireless_icon_data.h"
#include "support/reception_keys.h"
#include "support/game_net_console.h"
#include "support/game_heaps.h"
#include "support/net_console.h"
#include "support/error_screen_tree.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "os/os_irq.h"

#include <chrono>
#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s (state %u)\n", __LINE__, #cond,   \
                static_cast<unsigned>(CommState_GetState()));                    \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

constexpr u32 kService = 0;

test::ReceptionSeen sSeen;

// The names up to their terminators (a beacon's name is at most 7 long).
bool SameName(const TrainerInfo &a, const TrainerInfo &b)
{
    for (u32 i = 0; i < TRAINER_NAME_LENGTH; i++) {
        if (a.name[i] != b.name[i]) {
            return false;
        }
        if (a.name[i] == CHAR_END) {
            return true;
        }
    }
    return true;
}

void Frame()
{
    test::AnswerReception(&sSeen);
    Input_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    SysTask_RunList(SysTask_GetMainList());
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
    test::StartGameNetConsole(dir, name, "98e2550001", index, role);
}

// Opens the reception as the scripts do and polls it each frame until it
// decides; the decision is returned.
u32 Receive(bool host)
{
    if (host) {
        LinkReception_StartParent(nullptr, kService, 0, 0);
    } else {
        LinkReception_StartChild(nullptr, kService, 0, 0);
    }
    u32 result = 0;
    FramesUntil(
        [&] {
            result = LinkReception_GetResult();
            return result != 0;
        },
        60000);
    return result;
}

int WaitMark(const std::string &mark, int milliseconds = 60000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

void ExpectAllExited(const std::vector<test::ChildResult> &results)
{
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

// The host's window at the screens' own size. Opened once linked: a guest
// calling while the renderer starts up finds nobody answering.
void OpenHostWindow()
{
    test::OpenConsoleWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
}

// The window with objects on both engines over a plain ground.
void OpenHostScreens()
{
    OpenHostWindow();
    GX_SetGraphicsMode(1, 0, 0);
    GX_SetSubBgMode(0);
    DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
    DisplayRegisters.sub.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D | 1u << DISPCNT_DISPLAY_MODE_SHIFT;
    GX_SetBankForObj(GX_VRAM_B);
    GX_SetBankForSubObj(GX_VRAM_D);
    GX_SetDisplaySelect(1);
    const u16 grounds[2] = { 0x4A52, 0x2D6B };
    GX_LoadMainBgPalette(&grounds[0], 0, 2);
    GX_LoadSubBgPalette(&grounds[1], 0, 2);
}

// The sync point both meet at once linked, as the scripts' sync command.
constexpr u32 kMeetSync = 5;

int MeetAtSync()
{
    CommTiming_StartSync(kMeetSync);
    CHECK(FramesUntil([] { return CommTiming_IsSyncReached(kMeetSync) != 0; }, 30000));
    return 0;
}

TEST(CommStateNet, TheReceptionLinksBothThroughTheStateMachineAndTheEndFreesHeap15)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        // The icon's files in place before the link shows it.
        test::WriteWirelessIconData();
        test::Touch(at("host_up"));
        CHECK(Receive(true) == LINK_RECEPTION_LINKED);
        CHECK(CommState_GetState() == CommStateId::ParentRunning);
        CHECK(Comm_GetCurrentNetId() == 0);
        CHECK(CommInfo_GetState(0) == COMM_INFO_FINAL);
        CHECK(CommInfo_GetState(1) != COMM_INFO_EMPTY);
        // Asked about the guest by its own card, in service 0's words.
        CHECK(sSeen.asked && sSeen.askText == 21);
        CHECK(sSeen.asker.id == CommInfo_GetPlayerProfile(1)->id);
        CHECK(SameName(sSeen.asker, *CommInfo_GetPlayerProfile(1)));
        OpenHostScreens();
        // A screen's start-up shows the icon while linked.
        CommIcon_ShowIfConnected();
        CHECK(MeetAtSync() == 0);
        // Met: the link's icon at the top right of the upper screen, at full
        // strength over the emulated radio.
        CHECK(WirelessIcon_IsShown() && WirelessIcon_GetStrength() == 3);
        const int golden = test::CompareEachCompositorWithGolden(
            [] {
                SysTask_RunList(SysTask_GetVBlankList());
                SIM_RunHostFrame();
            },
            __FILE__, "comm_state_host_met.png");
        CHECK(golden == 0);
        test::Touch(at("host_linked"));
        CHECK(WaitMark(at("guest_linked")) == 0);
        CHECK(FieldComm_EndLink() != nullptr);
        CHECK(FramesUntil([] { return CommState_Exists() == 0 && FieldComm_GetMan() == nullptr; }, 20000));
        CHECK(!Heap_Exists(COMM_HEAP_ID));
        CHECK(CommSys_Exists() == 0 && CommWireless_Exists() == 0);
        test::Touch(at("host_ended"));
        CHECK(WaitMark(at("guest_ended")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        StartConsole(at("guest"), "Ann", 1, "--net-client");
        CHECK(Receive(false) == LINK_RECEPTION_LINKED);
        CHECK(CommState_GetState() == CommStateId::ChildRunning);
        CHECK(Comm_GetCurrentNetId() == 1);
        CHECK(CommInfo_GetState(1) == COMM_INFO_FINAL);
        CHECK(CommInfo_GetState(0) != COMM_INFO_EMPTY);
        // Row 1 of the list showed the host by the card its beacon carries.
        CHECK(sSeen.chose && sSeen.parent.id == CommInfo_GetPlayerProfile(0)->id);
        CHECK(SameName(sSeen.parent, *CommInfo_GetPlayerProfile(0)));
        CHECK(MeetAtSync() == 0);
        test::Touch(at("guest_linked"));
        CHECK(WaitMark(at("host_linked")) == 0);
        CHECK(FieldComm_EndLink() != nullptr);
        CHECK(FramesUntil([] { return CommState_Exists() == 0 && FieldComm_GetMan() == nullptr; }, 20000));
        CHECK(!Heap_Exists(COMM_HEAP_ID));
        test::Touch(at("guest_ended"));
        CHECK(WaitMark(at("host_ended")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    ExpectAllExited(test::ForkRunSideBySide(bodies, 200));
}

// With error checking armed the host records a link error once its killed
// or stopped partner is gone; unarmed it records nothing. The abort then
// parks the link until it is safe to reset.
TEST(CommStateNet, APartnerThatGoesIsALinkErrorOnlyWhileArmed)
{
    struct Case {
        const char *name;
        bool armed;
        int signal;
    };
    const Case cases[] = {
        { "killed, armed", true, SIGKILL },
        { "stopped, armed", true, SIGSTOP },
        { "killed, unarmed", false, SIGKILL },
        // The program's own end: its shutdown tells the host at once.
        { "quit, armed", true, SIGTERM },
    };
    for (const Case &c : cases) {
        test::TempDir root;
        const std::string base = root.path();
        auto at = [&](const char *name) { return base + "/" + name; };
        std::vector<std::function<int()>> bodies;
        bodies.push_back([&]() -> int {
            StartConsole(at("host"), "Host", 0, "--net-host");
            test::Touch(at("host_up"));
            CHECK(Receive(true) == LINK_RECEPTION_LINKED);
            CommState_SetErrorCheck(c.armed ? 1 : 0, c.armed ? 1 : 0);
            Frame();
            CHECK(CommState_GetErrorKind() == 0);
            test::Touch(at("armed"));
            CHECK(WaitMark(at("going")) == 0);
            const auto start = std::chrono::steady_clock::now();
            const bool recorded = FramesUntil([] { return CommState_GetErrorKind() != 0; }, 8000);
            const auto ms
                = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            std::printf("%s: kind %u after %lld ms\n", c.name, CommState_GetErrorKind(), static_cast<long long>(ms));
            // Well before the silence of SIM_NET_SILENCE_DROP_MS that a killed
            // partner is found by.
            if (c.signal == SIGTERM) {
                CHECK(recorded && ms < 1500);
            }
            test::Touch(at("seen"));
            // A stopped partner never goes on by itself.
            if (c.signal == SIGSTOP) {
                FILE *f = std::fopen(at("guest_pid").c_str(), "r");
                int pid = 0;
                if (f != nullptr && std::fscanf(f, "%d", &pid) == 1 && pid > 0) {
                    kill(pid, SIGKILL);
                }
                if (f != nullptr) {
                    std::fclose(f);
                }
            }
            if (!c.armed) {
                CHECK(!recorded);
                SIM_Net_Shutdown();
                return 0;
            }
            CHECK(recorded && CommState_GetErrorKind() == 1);
            CHECK(CommState_Abort() == 0);
            CHECK(FramesUntil([] { return CommState_IsSafeToReset() == 1; }, 10000));
            SIM_Net_Shutdown();
            return 0;
        });
        bodies.push_back([&]() -> int {
            if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            StartConsole(at("guest"), "Ann", 1, "--net-client");
            CHECK(Receive(false) == LINK_RECEPTION_LINKED);
            CHECK(WaitMark(at("armed")) == 0);
            Frame();
            FILE *f = std::fopen(at("guest_pid").c_str(), "w");
            if (f != nullptr) {
                std::fprintf(f, "%d\n", static_cast<int>(getpid()));
                std::fclose(f);
            }
            if (c.signal == SIGTERM) {
                SIM_InstallQuitSignals();
            }
            test::Touch(at("going"));
            std::fflush(stdout);
            // Stopped: the host ends it once it has seen the loss.
            raise(c.signal);
            // Asked to quit: the next frame runs the shutdown.
            for (int i = 0; c.signal == SIGTERM && i < 600; i++) {
                Frame();
            }
            return c.signal == SIGTERM ? 9 : 0;
        });
        std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
        EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << c.name << "\n" << results[0].output;
        if (c.signal == SIGTERM) {
            EXPECT_TRUE(results[1].exited && results[1].exitCode == 0) << c.name << "\n" << results[1].output;
        }
        std::printf("%s", results[0].output.c_str());
    }
}

// Three players of service 12: each sends its info, the parent relays the
// list; everybody holds its own slot final, the others arrived, and the
// list end.
TEST(CommStateNet, ThreePlayersEachSeeTheirOwnInfoFinalAndTheOthersArrived)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    constexpr u32 kThree = 12;
    // Every console: its infos settled, then it waits for the others.
    auto settle = [&](const std::string &name) -> int {
        // A relayed record without a name counts for nothing.
        static TrainerInfo profile {};
        profile.name[0] = static_cast<u16>('A' + name[1] - '0');
        profile.name[1] = CHAR_END;
        CommInfo_SetOwnProfile(&profile);
        const bool settled = FramesUntil(
            [] {
                if (CommInfo_GetState(Comm_GetCurrentNetId()) != COMM_INFO_FINAL) {
                    static u32 frames;
                    if (frames++ % 30 == 0) {
                        CommInfo_SendOwnInfo();
                    }
                }
                if (Comm_GetCurrentNetId() == 0) {
                    CommInfo_RelayAll();
                }
                u32 known = 0;
                for (u32 id = 0; id < 3; id++) {
                    known += CommInfo_GetState(id) != COMM_INFO_EMPTY ? 1 : 0;
                }
                return known == 3 && Comm_GetConnectedCount() == 3
                    && (Comm_GetCurrentNetId() == 0 || CommInfo_IsListReceived() != 0);
            },
            60000);
        if (!settled) {
            std::printf("id %u connected %u mode %u list %u states %u %u %u\n", Comm_GetCurrentNetId(),
                Comm_GetConnectedCount(), Comm_GetTransferMode(), CommInfo_IsListReceived(), CommInfo_GetState(0),
                CommInfo_GetState(1), CommInfo_GetState(2));
        }
        CHECK(settled);
        const u32 own = Comm_GetCurrentNetId();
        for (u32 id = 0; id < 3; id++) {
            CHECK(CommInfo_GetState(id) == (id == own ? COMM_INFO_FINAL : COMM_INFO_ARRIVED));
        }
        CHECK(CommInfo_GetState(3) == COMM_INFO_EMPTY);
        test::Touch(at(name + "_settled"));
        for (const char *other : { "p0", "p1", "p2" }) {
            CHECK(WaitMark(at(std::string(other) + "_settled")) == 0);
        }
        SIM_Net_Shutdown();
        return 0;
    };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        CommState_StartParent(nullptr, kThree, 0, nullptr);
        CHECK(FramesUntil([] { return CommState_IsLinkRunning() == 1; }, 20000));
        test::Touch(at("host_up"));
        CHECK(FramesUntil([] { return Comm_GetConnectedCount() == 3; }, 60000));
        return settle("p0");
    });
    for (int guest = 1; guest <= 2; guest++) {
        bodies.push_back([&, guest]() -> int {
            if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            // One guest at a time joins.
            if (guest == 2 && !test::WaitUntil([&] { return test::PathExists(at("g1_joined")); }, 60000)) {
                return 2;
            }
            StartConsole(at(guest == 1 ? "g1" : "g2"), guest == 1 ? "Ann" : "Bob", guest, "--net-client");
            CommState_StartChild(nullptr, kThree, 0, nullptr);
            CHECK(FramesUntil(
                [] {
                    if (CommState_GetState() == CommStateId::ChildScan && CommWireless_CountFoundParents() != 0) {
                        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
                    }
                    return CommState_IsLinkRunning() == 1;
                },
                60000));
            test::Touch(at(guest == 1 ? "g1_joined" : "g2_joined"));
            return settle(guest == 1 ? "p1" : "p2");
        });
    }
    ExpectAllExited(test::ForkRunSideBySide(bodies, 300));
}

int sScreenFrames;
// The error screen's picture against its golden, once the screen stands.
int sScreenGolden = -1;

// A held before the screen's 30 frames are up, let go, then pressed again.
void PressAOnTheErrorScreen()
{
    sScreenFrames++;
    std::printf("frame %d\n", sScreenFrames);
    std::fflush(stdout);
    if (sScreenFrames == 5) {
        test::HoldButtons({ SIM_BUTTON_A });
    }
    if (sScreenFrames == 8) {
        test::ReleaseAllInput();
    }
    if (sScreenFrames == 40) {
        test::HoldButtons({ SIM_BUTTON_A });
    }
    if (sScreenFrames == 20) {
        sScreenGolden = test::CompareEachCompositorWithGolden(
            [] { SIM_RunHostFrame(); }, __FILE__, "comm_state_host_link_error.png");
        std::printf("error screen golden %d, text %s\n", sScreenGolden,
            test::ErrorScreenTextPixels() != 0 ? "printed" : "missing");
        std::fflush(stdout);
        return;
    }
    OS_RunHostFrameIrqs();
}

// The main loop's own check shows the link error screen for the recorded
// kind, aborts the link, takes A only after 30 frames and resets the game
// (the re-run writes its arguments and exits).
TEST(CommStateNet, AKilledPartnerBringsTheHostToTheLinkErrorScreenAndAReset)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::string probe = at("argv.txt");
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        test::WriteErrorScreenTree();
        test::Touch(at("host_up"));
        CHECK(Receive(true) == LINK_RECEPTION_LINKED);
        CommState_SetErrorCheck(1, 1);
        Frame();
        test::Touch(at("armed"));
        CHECK(FramesUntil([] { return CommState_GetErrorKind() != 0; }, 10000));
        std::printf("kind %u\n", CommState_GetErrorKind());
        OpenHostWindow();
        // The game's start-up has its font loaded for such screens.
        test::LoadErrorScreenFont();
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        OS_SetHostFrameHook(PressAOnTheErrorScreen);
        Main_CheckLinkError();
        return 5;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        StartConsole(at("guest"), "Ann", 1, "--net-client");
        CHECK(Receive(false) == LINK_RECEPTION_LINKED);
        CHECK(WaitMark(at("armed")) == 0);
        std::fflush(stdout);
        raise(SIGKILL);
        return 0;
    });
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
    EXPECT_TRUE(results[0].exited) << results[0].output;
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_NE(results[0].output.find("kind 1"), std::string::npos) << results[0].output;
    // A at frame 5 was too early: the screen was still up at frame 39; the
    // press at frame 40 led to the reset once the link was down.
    EXPECT_NE(results[0].output.find("frame 39\n"), std::string::npos) << results[0].output;
    EXPECT_NE(results[0].output.find("frame 40\n"), std::string::npos) << results[0].output;
    // The screen as the player sees it while it waits for A.
    EXPECT_NE(results[0].output.find("error screen golden 0, text printed\n"), std::string::npos) << results[0].output;
    EXPECT_TRUE(test::PathExists(probe)) << "the reset ran the program again";
}

} // namespace

namespace {

constexpr u8 kOldSave = 1;
constexpr u8 kNewSave = 2;

// The own save written once (the old one), then changed in memory (the
// new one) for the linked save.
SaveData *SaveWithOldAndNew()
{
    Clock_Init();
    SaveData *save = SaveData_Init();
    if (save == nullptr) {
        return nullptr;
    }
    test::FillSaveImage(save, kOldSave);
    if (SaveData_Save(save) != SAVE_RESULT_SUCCESS) {
        return nullptr;
    }
    test::FillSaveImage(save, kNewSave);
    return save;
}

// "save.bin" loaded afresh: sound, the main page holding the tag; the
// boxes' page, unchanged, is not written again.
bool SaveFileHolds(u8 tag)
{
    SaveData *save = test::StartSaveContainer();
    const bool holds = save != nullptr && SaveData_GetLoadFlags(save) == 0 && test::SavePageHolds(save, 0, tag)
        && test::SavePageHolds(save, 1, kOldSave);
    if (!holds) {
        std::printf("load flags %u, page 0 %d, page 1 %d\n", save != nullptr ? SaveData_GetLoadFlags(save) : 99,
            save != nullptr && test::SavePageHolds(save, 0, tag), save != nullptr && test::SavePageHolds(save, 1, kOldSave));
    }
    return holds;
}

} // namespace

// Both players save together: each writes its new save and both footers go
// down only after both wrote everything else; a partner killed between the
// two sync points leaves the survivor's old save sound and the link error.
TEST(CommStateNet, TwoPlayersSaveTogetherAndALostPartnerLeavesTheOldSave)
{
    struct Case {
        const char *name;
        bool killGuest;
    };
    for (const Case &c : { Case { "both save", false }, Case { "the guest goes", true } }) {
        test::TempDir root;
        const std::string base = root.path();
        auto at = [&](const char *name) { return base + "/" + name; };
        auto body = [&](bool host) -> int {
            StartConsole(at(host ? "host" : "guest"), host ? "Host" : "Ann", host ? 0 : 1,
                host ? "--net-host" : "--net-client");
            SaveData *save = SaveWithOldAndNew();
            CHECK(save != nullptr);
            if (host) {
                test::Touch(at("host_up"));
            }
            CHECK(Receive(host) == LINK_RECEPTION_LINKED);
            CommState_SetErrorCheck(1, 1);
            u32 state = 0;
            CommLinkedSave_Init(&state);
            u32 done = 0;
            const bool ended = FramesUntil(
                [&] {
                    done = SaveData_LinkedSaveStep(save, SAVE_PAGE_MODE_ALL, &state);
                    if (!host && c.killGuest && state == COMM_LINKED_SAVE_WRITING) {
                        // Gone after sync 111, before its own 112.
                        std::fflush(stdout);
                        raise(SIGKILL);
                    }
                    return done != 0 || CommState_GetErrorKind() != 0;
                },
                30000);
            CHECK(ended);
            std::printf("%s: done %u, state %u, kind %u\n", host ? "host" : "guest", done, state, CommState_GetErrorKind());
            if (c.killGuest) {
                CHECK(done == 0 && CommState_GetErrorKind() == 1);
                CHECK(CommState_Abort() == 0);
                CHECK(FramesUntil([] { return CommState_IsSafeToReset() == 1; }, 10000));
                SIM_Net_Shutdown();
                CHECK(SaveFileHolds(kOldSave));
                return 0;
            }
            CHECK(done == 1 && CommState_GetErrorKind() == 0);
            test::Touch(at(host ? "host_saved" : "guest_saved"));
            CHECK(WaitMark(at(host ? "guest_saved" : "host_saved")) == 0);
            CommState_End();
            CHECK(FramesUntil([] { return CommState_Exists() == 0; }, 20000));
            SIM_Net_Shutdown();
            CHECK(SaveFileHolds(kNewSave));
            return 0;
        };
        std::vector<std::function<int()>> bodies;
        bodies.push_back([&] { return body(true); });
        bodies.push_back([&]() -> int {
            if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            return body(false);
        });
        std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
        EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << c.name << "\n" << results[0].output;
        if (!c.killGuest) {
            EXPECT_TRUE(results[1].exited && results[1].exitCode == 0) << c.name << "\n" << results[1].output;
        } else {
            EXPECT_EQ(results[1].signal, SIGKILL) << c.name << "\n" << results[1].output;
        }
    }
}
