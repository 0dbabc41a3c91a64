#pragma once
// The emulated wireless co-processor over a stand-in for the network
// transport, in one process: the inter-processor channel and its threads
// (support/pxi_channel.h),
// then WMSP_Start with a table whose transport operations are this fake's.
// Tests choose what scans find and how a join ends, read what was sent,
// and play the transport's "NET" thread and the host frame's beacon.
//
// Programs that use it link zul_wm (and so the co-processor and the host).
#include "sim7/src/wm/wmsp.h"
#include "zul/types.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

struct SimThread;

namespace test {

enum FakeJoin : int {
    FAKE_JOIN_ANSWER = 0,   // answers at once with the own AID set below
    FAKE_JOIN_SILENT = 1,   // no answer (false)
    FAKE_JOIN_HOLD = 2,     // waits until ReleaseJoin(), then answers
};

struct FakeSend {
    u16 destination;
    u8 port;
    std::vector<u8> data;
};

struct FakeRadio {
    std::mutex lock;
    std::vector<std::array<u8, WM_DESCRIPTION_SIZE>> parents;
    std::atomic<int> join { FAKE_JOIN_ANSWER };
    std::atomic<u8> ownAid { 1 };
    std::vector<s32> mpStates;
    std::vector<FakeSend> sends;
    std::vector<u16> disconnects;
    u32 parentGroupId = 0;
    std::vector<u8> parentGameInfo;
    std::atomic<int> joinsWaiting { 0 };
    // Calls of holdsTableLock that found the table held.
    std::atomic<int> takenUnderTableLock { 0 };

    // Lets a held join answer.
    void ReleaseJoin();
    // Clears what was recorded and the scan results; answering joins.
    void Reset();
};

// Starts everything once per process, a forked child included (its parent's
// threads are not its own), and returns the fake. The channel threads are
// those of StartPxiChannel: calling both starts one pair.
FakeRadio &StartFakeRadio();
// A parent that a scan finds: MAC, group id, instance id, game info and
// the attribute byte (bit 0: entries accepted).
std::array<u8, WM_DESCRIPTION_SIZE> MakeParentDescription(u8 macLast, u32 groupId, u16 instanceId,
    const std::vector<u8> &gameInfo, u8 attribute = 1);
// What the transport's thread would hand over.
void FakeIndicate(const WmspIndication &indication);
// The host frame's beacon tick.
void FakeBeaconTick();
// The co-processor's request thread (null before the bring-up); nothing
// waits for it unless a test does.
::SimThread *FakeRadioRequestThread();
// Marks the calling thread as holding the fake transport's table lock.
void FakeHoldTableLock(bool held);

} // namespace test
