// Three processes over the emulated wireless on loopback: a host parent of
// activity 1 (a service the radio is tuned for) and a child linked to it,
// so the host's beacon carries two members; a third process walks its
// field in the real window with the watch on the group finder, taps it,
// and the result page counts them in the third category; a tap ends
// the scan and the link goes down. A peer of random beacons is counted
// safely.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/maps/map_applets.h"
#include "sim/sim_net.h"
#include "game/system/records/trainer_info.h"
#include "wm/wm.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/save/save_data.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_display.h"
#include "game/watch/watch_sprites.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/link_scene_window.h"
#include "support/message_bank_builder.h"
#include "support/scene_field.h"
#include "support/watch_archive.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A failed check prints its place, its condition and the link's state, then returns 1 from the
// enclosing function. It therefore fits only in functions and process bodies that return int,
// where the 1 becomes the exit code the parent test expects to be 0. The flush comes before the
// return so that the text is out before the process ends.
#define CHECK(cond)                                                                                           \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            std::printf("failed at line %d: %s (state %u)\n", __LINE__, #cond,                                \
                static_cast<unsigned>(CommState_GetState()));                                                 \
            std::fflush(stdout);                                                                              \
            return 1;                                                                                         \
        }                                                                                                     \
    } while (0)

// Activity 1 counts in the third category (games).
constexpr u32 kActivity = 1;
// Categories are numbered from zero, so the third one is 2.
constexpr u32 kActivityCategory = 2;

// One frame for the consoles that have no window. The keys are read before the frame wait, and
// both task lists run once after it. The watch scanner steps its own window instead.
void Frame()
{
    Input_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    SysTask_RunList(SysTask_GetMainList());
}

// The condition is tested before the first frame and then once after each frame, ahead of the
// deadline, so one that already holds runs no frame and one met in the last frame still counts.
// Conditions may do work of their own: the random beacons below rely on being called once per
// frame.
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

// Waits for another process's mark while frames keep running, so this console's link is still
// served meanwhile. Before a console is started, the bodies use test::WaitUntil, which needs no
// frames.
int WaitMark(const std::string &mark, int milliseconds = 60000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550003", index, role);
    test::ReleaseAllInput();
    Input_Init();
}

// CommState_End only begins the shutdown, which needs further frames to finish. The heap is
// checked after the wait because it has to be gone once the link is down.
int EndLink()
{
    CommState_End();
    CHECK(FramesUntil([] { return CommState_Exists() == 0 && !Comm_IsLinkActive(); }, 20000));
    CHECK(!Heap_Exists(COMM_HEAP_ID));
    return 0;
}

// The group finder's texts (bank 461): titles, the idle hint, the four
// category labels.
std::map<u32, std::vector<u8>> GroupFinderBanks()
{
    // The order matters, since a text is found by its place: the labels stand at 6 to 9 in
    // category order, so GAMES at 8 belongs to category 2.
    const char *texts[] = { "GROUP FINDER", "SEARCHING...", "GROUP FINDER", "NOT HERE", "STOPPED", "GROUPS NEAR",
        "BATTLES", "MIXING", "GAMES", "OTHERS", "TAP TO SEARCH" };
    std::vector<test::Codes> entries;
    for (const char *text : texts) {
        entries.push_back(test::GameText(text));
    }
    std::map<u32, std::vector<u8>> banks;
    banks[461] = test::BuildMessageBank(entries, 0x4611);
    return banks;
}

// Null as long as the window has no field, so callers that poll while the scene opens must test
// the result.
WatchDevice *Device(test::LinkSceneWindow &console)
{
    return console.field != nullptr ? FieldSystem_GetWatchDevice(console.field) : nullptr;
}

// The result page: sprite 3 (sequence 0 at (112, 150)) shown.
bool ResultsShown(test::LinkSceneWindow &console)
{
    const WatchDevice *device = Device(console);
    // Without a device the list is empty and the answer is false. The sprite is recognised by its
    // place and sequence, not by its number. Positions are fixed point with 4096 to the pixel, so
    // x 112 is stored as 458752. The null test keeps a sprite with no sequence from matching a
    // bank that has none either.
    for (const WatchSprite *s = device != nullptr ? device->display->pool->head : nullptr; s != nullptr; s = s->next) {
        if (s->hidden == 0 && s->x == 112 * 4096 && s->y == 150 * 4096 && s->animation.controller.sequence != nullptr
            && s->animation.controller.sequence == s->animBank->sequences) {
            return true;
        }
    }
    return false;
}

// The scanning console: the field in the real window with the watch on
// the group finder; a tap once the group is linked, the result page
// against its golden, a tap that ends the scan.
int RunWatchScanner(const std::string &linkedMark, const std::string &doneMark)
{
    test::FieldOverlayScope overlays;
    test::FieldDataTree tree;
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), [&](test::FieldDataTree &written) { tree = written; },
        GroupFinderBanks());
    test::WriteDemoFontArchive();
    test::WriteWatchArchive();
    test::WriteWatchIconArchive();
    test::LinkSceneWindow console;
    // Set before the scene opens, so that the field starts with a watch already obtained and
    // applet 13 registered and shown.
    console.prepare = [](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        WatchSaveData_SetObtained(watch);
        WatchSaveData_RegisterApplet(watch, 13);
        watch->shownApplet = 13;
    };
    CHECK(console.OpenLinked(tree, "Bea", 7003));
    // A tap counts only once the applet handles input, so the device, the applet's phase and its
    // number must all be right first.
    CHECK(console.Until([&] {
        const WatchDevice *device = Device(console);
        return device != nullptr && device->state == WATCH_DEVICE_RUN && device->appletPhase == WATCH_APPLET_RUNNING
            && WatchDevice_GetRunningApplet(device) == 13;
    }));
    TouchScreen_StopSampling();
    // Holds at once in this test, because the process body waited for the same mark before it
    // started its console.
    CHECK(console.Until([&] { return test::PathExists(linkedMark); }));
    // A tap is one frame pressed; the release takes effect with the frames that follow.
    test::SetTouch(112, 100, 1);
    console.Frame();
    test::SetTouch(0, 0, 0);
    // One beacon is enough for a count of 2, as it carries the host and its child. The page is
    // awaited as well, because the count can be right before the sprite is shown.
    CHECK(console.Until([&] {
        return CommState_IsScanning() != 0 && GroupFinder_CountCategory(kActivityCategory) == 2
            && ResultsShown(console);
    }));
    // The page drawn once the counts came: the next recount draws it again.
    for (int i = 0; i < 32; ++i) {
        console.Frame();
    }
    // The parent test searches the output for this exact line, "counts 00 00 02 00", so its format
    // and the text expected there must change together.
    std::printf("counts %02u %02u %02u %02u\n", GroupFinder_CountCategory(0), GroupFinder_CountCategory(1),
        GroupFinder_CountCategory(2), GroupFinder_CountCategory(3));
    std::fflush(stdout);
    // A differing picture is remembered instead of returned at once: the scan still has to end and
    // the done mark has to be set, or the host would wait out its 90 seconds.
    int failures = console.Compare(__FILE__, "group_finder_results.png") != 0 ? 1 : 0;
    test::SetTouch(112, 100, 1);
    console.Frame();
    test::SetTouch(0, 0, 0);
    // The mark follows only when the scan is fully down, so the host keeps its beacon up until
    // then.
    CHECK(console.Until([] { return CommState_Exists() == 0 && !Comm_IsLinkActive(); }));
    test::Touch(doneMark);
    console.CloseWindowScene();
    SIM_Net_Shutdown();
    return failures;
}

TEST(GroupFinderNet, TheScannerCountsTheTwoMembersOfALinkedGroup)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        test::Touch(at("host_up"));
        CommState_StartParent(nullptr, kActivity, 0, nullptr);
        // The count includes the host itself, so 2 means that the one child is connected.
        CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && Comm_GetConnectedCount() == 2; }, 30000));
        test::Touch(at("host_linked"));
        CHECK(WaitMark(at("scanner_done"), 90000) == 0);
        CHECK(EndLink() == 0);
        test::Touch(at("host_ended"));
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            // Exit code 2 tells a start that never came from a failed check, which gives 1.
            return 2;
        }
        StartConsole(at("child"), "Ann", 1, "--net-client");
        CommState_StartChild(nullptr, kActivity, 0, nullptr);
        // Slot 0 is used only after the scan has found a parent.
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
        CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0; }, 30000));
        // The child stays linked until the host has ended, so the beacon keeps counting two
        // members. Its limit is longer than the host's own 90 seconds of waiting for the scanner.
        CHECK(WaitMark(at("host_ended"), 120000) == 0);
        CommState_End();
        // The result is not checked: the host's side is already closed, and the exit code does not
        // depend on this wait.
        FramesUntil([] { return CommState_Exists() == 0; }, 10000);
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        // On the network once the group is linked: a console joining the
        // network meanwhile can hold up the child's connection.
        if (!test::WaitUntil([&] { return test::PathExists(at("host_linked")); }, 90000)) {
            return 2;
        }
        StartConsole(at("scanner"), "Bea", 2, "--net-client");
        return RunWatchScanner(at("host_linked"), at("scanner_done"));
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
    // Results come in the order of the bodies: host, child, scanner. The output is attached so
    // that a failed check inside a process can be read here.
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
    EXPECT_NE(results[2].output.find("counts 00 00 02 00\n"), std::string::npos) << results[2].output;
}

// A peer whose beacon carries random game-info bytes of random lengths,
// changed every frame: the scanning process counts on, reads nothing
// outside the beacons and ends its scan in order.
TEST(GroupFinderNet, FuzzedBeaconsOfAPeerAreCountedSafely)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("fuzz"), "Fuzz", 0, "--net-host");
        test::Touch(at("fuzz_up"));
        CommState_StartParent(nullptr, COMM_SERVICE_DIRECT, 0, nullptr);
        CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0; }, 30000));
        static u8 info[WM_GAME_INFO_MAX];
        // A fixed seed gives the same run of bytes each time. The first step turns 2027 into
        // 3442420040, whose bits 16 to 23 give the byte 47. The higher bits are taken because the
        // low bits of such a generator repeat after short periods.
        u32 seed = 2027;
        CHECK(FramesUntil(
            [&] {
                for (u8 &b : info) {
                    seed = seed * 1103515245u + 12345u;
                    b = static_cast<u8>(seed >> 16);
                }
                seed = seed * 1103515245u + 12345u;
                // The remainder by the maximum plus one lets the length be anything from 0 to the
                // full buffer, both ends included.
                WM_SetGameInfo(nullptr, info, static_cast<u16>((seed >> 16) % (WM_GAME_INFO_MAX + 1)), COMM_GROUP_ID,
                    0, 1);
                return test::PathExists(at("scanner_done"));
            },
            90000));
        CHECK(EndLink() == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("fuzz_up")); }, 60000)) {
            return 2;
        }
        StartConsole(at("scanner"), "Bea", 1, "--net-client");
        CommState_StartScanner(nullptr);
        u32 seen = 0;
        u32 frames = 0;
        const bool ran = FramesUntil(
            [&] {
                // Frames before the scan runs are not counted towards the 600.
                if (CommState_IsScanning() == 0) {
                    return false;
                }
                seen = std::max(seen, CommWireless_CountFoundParents());
                // The loop also asks for the number one past the last category.
                for (u32 c = 0; c <= GROUP_FINDER_CATEGORIES; c++) {
                    // The bound allows 255 members for each parent slot. A larger count stops the
                    // loop with fewer than 600 frames, which the check after it turns into a
                    // failure.
                    if (GroupFinder_CountCategory(c) > COMM_FOUND_PARENTS * 255) {
                        return true;
                    }
                }
                for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
                    // The card's contents are not looked at; the call is made for every slot,
                    // empty ones too, so that the random bytes are parsed.
                    TrainerInfo card;
                    CommWireless_GetParentTrainerInfo(slot, &card);
                }
                return ++frames >= 600;
            },
            60000);
        std::printf("scanned %u frames, parents seen %u\n", frames, seen);
        std::fflush(stdout);
        CHECK(ran && frames >= 600);
        // Without a parent seen, the 600 frames would have proved nothing.
        CHECK(seen >= 1);
        // The link ends before the mark is set, so the random beacons go on during the shutdown
        // too.
        CHECK(EndLink() == 0);
        test::Touch(at("scanner_done"));
        SIM_Net_Shutdown();
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

} // namespace
