// What crosses threads in the link: frames written into the rings on the
// radio's thread while the main thread parses, and parents seen on the
// radio's thread while the main thread files them.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

u32 sNext;
u32 sWrong;

void OnCounter(u32 netId, u32, const void *data, void *)
{
    if (netId != 1) {
        return;
    }
    u32 value;
    std::memcpy(&value, data, 4);
    sWrong += value != sNext;
    sNext++;
}

const CommCmdEntry kTable[] = { { OnCounter, CommCmd_Size<4> } };

TEST(CommThreads, FramesWrittenOnTheRadioThreadAreParsedWholeOnTheMainThread)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::LinkSeam seam(0, 1);
    seam.Start();
    CommCmd_SetTable(kTable, 1, nullptr);
    // The played child stays quiet: this thread's sender stands in for it.
    seam.SetSilent(1, true);
    sNext = 0;
    sWrong = 0;
    constexpr u32 kCount = 20000;
    std::atomic<u32> updates { 0 };
    std::atomic<bool> done { false };
    std::thread radio([&] {
        auto child = std::make_unique<CommFrames>();
        CommFrames_Init(child.get(), COMM_MODE_PARENT, 2, 468, COMM_OWN_FRAME_SIZE);
        u8 frame[COMM_OWN_FRAME_SIZE];
        u32 queued = 0;
        while (queued < kCount || CommQueue_IsEmpty(&child->send) == 0) {
            while (queued < kCount && CommQueue_Add(&child->send, 22, &queued, 4, true) != 0) {
                queued++;
            }
            CommSys_BuildOwnFrame(child.get(), frame);
            seam.Deliver(1, frame, sizeof frame);
            // At most a few frames ahead of the parser, as flow control keeps it.
            const u32 seen = updates.load();
            while (updates.load() == seen && !done.load()) {
                std::this_thread::yield();
            }
        }
    });
    // A deadline, not a frame count: on a loaded machine the radio thread may
    // sit out many thousands of the main loop's updates.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sNext < kCount && Comm_HasError() == 0 && std::chrono::steady_clock::now() < deadline) {
        Comm_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        updates.fetch_add(1);
    }
    done = true;
    // The main loop parses no more: the radio's last frames must not wait.
    Comm_StopUpdate();
    radio.join();
    EXPECT_EQ(Comm_HasError(), 0u);
    EXPECT_EQ(sNext, kCount);
    EXPECT_EQ(sWrong, 0u);
}

TEST(CommThreads, ParentsSeenOnTheRadioThreadAreFiledWholeAndNoneIsLost)
{
    test::ResetGameHeaps();
    test::LinkSeam seam(1, 4);
    CommWireless_Init(nullptr, 1);
    CommWireless_SetService(4, 0);
    std::atomic<bool> stop { false };
    // Sightings so far: a loaded machine may not run the radio thread at all
    // during the main loop's first frames.
    std::atomic<u32> sightings { 0 };
    std::thread radio([&] {
        for (u32 n = 0; !stop.load(); n++) {
            WmNetworkDescription parent {};
            const u8 mac = static_cast<u8>(1 + n % 12);
            parent.bytes[WM_ND_MAC + 5] = mac;
            parent.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_SIZE;
            // Every game-info byte names the parent, so a torn copy shows.
            std::memset(parent.bytes + WM_ND_USER_INFO + 8, mac, COMM_BEACON_SIZE - 8);
            parent.bytes[WM_ND_USER_INFO + COMM_BEACON_SERVICE] = 4;
            parent.bytes[WM_ND_USER_INFO + COMM_BEACON_PARAMETER] = 0;
            CommWireless_OnParentSeen(&parent);
            sightings.fetch_add(1);
            std::this_thread::yield();
        }
    });
    for (u32 frame = 0; frame < 3000; frame++) {
        CommWireless_AgeParents();
        for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
            const WmNetworkDescription *p = CommWireless_GetParentDescription(slot);
            if (p == nullptr) {
                continue;
            }
            const u8 mac = p->bytes[WM_ND_MAC + 5];
            for (u32 i = 8; i < COMM_BEACON_SIZE; i++) {
                ASSERT_EQ(p->bytes[WM_ND_USER_INFO + i], mac) << "slot " << slot;
            }
        }
    }
    // Then a frame for each new sighting, as the game's frames keep pace with
    // the radio, until all are filed: however the two threads were scheduled
    // so far, a parent that beacons is listed again within a round of twelve.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    u32 seen = sightings.load();
    while (CommWireless_CountFoundParents() < 12 && std::chrono::steady_clock::now() < deadline) {
        if (sightings.load() == seen) {
            std::this_thread::yield();
            continue;
        }
        seen = sightings.load();
        CommWireless_AgeParents();
    }
    stop = true;
    radio.join();
    EXPECT_EQ(CommWireless_CountFoundParents(), 12u) << "every parent that beacons stays listed";
}

// The radio reports a parent's losses on its own thread, some for link id
// 0, while the main thread ends the link and starts the next: the report
// meets the link system whole or not at all (ThreadSanitizer checks; the
// report used to read the system unlocked while its end freed it).
TEST(CommThreads, LossesReportedOnTheRadioThreadMeetTheLinksEndUnderTheLock)
{
    for (u32 round = 0; round < 20; round++) {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        auto seam = std::make_unique<test::LinkSeam>(0, 1);
        seam->Start();
        seam->Frames(2);
        ASSERT_EQ(CommSys_Exists(), 1u);
        std::atomic<bool> stop { false };
        std::atomic<u32> reports { 0 };
        std::thread radio([&] {
            while (!stop.load()) {
                CommSys_OnChildFrameReceived(0, nullptr, 0);
                // Relaxed: no ordering with the main thread but the lock's.
                reports.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::yield();
            }
        });
        // Until the radio has reported at least once, however it is scheduled.
        while (reports.load(std::memory_order_relaxed) == 0) {
            std::this_thread::yield();
        }
        seam.reset();
        EXPECT_EQ(CommSys_Exists(), 0u);
        stop = true;
        radio.join();
    }
}

} // namespace
