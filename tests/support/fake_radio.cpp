/*
 * Stands in for the network transport under the wireless co-processor. StartFakeRadio hands
 * WMSP_Start a table of the functions above it; these record the library's calls in the one shared
 * FakeRadio, or answer from what the test put there. In the other direction, FakeIndicate and
 * FakeBeaconTick call the entries that the library registered through the table. Lists are shared
 * between threads under the radio's lock, while single values are atomics.
 */
#include "support/fake_radio.h"

#include "sim/sim_boot.h"
#include "sim/sim_pxi.h"
#include "support/pxi_channel.h"
#include "sim/sim_thread.h"

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace test {

namespace {

FakeRadio sRadio;
std::atomic<WmspIndicationEntry> sIndicationEntry { nullptr };
std::atomic<WmspBeaconEntry> sBeaconEntry { nullptr };
std::condition_variable sJoinReleased;
// Guarded by sRadio.lock. It stays set until a held join takes it, so a release that comes before
// the wait is not lost.
bool sJoinRelease = false;
// One mark per thread: a test thread that holds the table does not make the library's threads
// appear to hold it.
thread_local bool sHoldsTable = false;

// The co-processor's request thread, kept for a test that waits for its end.
::SimThread *sRequestThread;

void StartThread(int (*entry)(void *), const char *name, void *data)
{
    sRequestThread = SIM_CreateThread(entry, name, data);
}

u64 GetTick()
{
    // Milliseconds from the steady clock, so a change of the wall clock cannot turn time back.
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void SetParentInfo(u32 groupId, u32 instanceId, const void *gameInfo, s32 length)
{
    std::lock_guard guard(sRadio.lock);
    sRadio.parentGroupId = groupId;
    const u8 *bytes = static_cast<const u8 *>(gameInfo);
    // Null game info, or a length of zero or less, is recorded as empty.
    sRadio.parentGameInfo.assign(bytes, bytes + (gameInfo != nullptr && length > 0 ? length : 0));
}

void SetMPState(s32 state)
{
    std::lock_guard guard(sRadio.lock);
    sRadio.mpStates.push_back(state);
}

s32 ListParents(u8 *out, s32 capacity)
{
    std::lock_guard guard(sRadio.lock);
    s32 n = 0;
    for (const auto &d : sRadio.parents) {
        // The capacity counts descriptions, not bytes: with three parents and a capacity of 2, the
        // first two are copied and 2 is returned.
        if (n >= capacity) {
            break;
        }
        std::memcpy(out + WM_DESCRIPTION_SIZE * n, d.data(), WM_DESCRIPTION_SIZE);
        n++;
    }
    return n;
}

bool JoinParent(const u8 *mac, const u8 *identity)
{
    // The mode is read once on entry; changing it later does not free a join that already waits.
    switch (sRadio.join.load()) {
    case FAKE_JOIN_SILENT:
        return false;
    case FAKE_JOIN_HOLD: {
        std::unique_lock guard(sRadio.lock);
        // Raised before the wait, so a test can poll it to learn that a join is held.
        sRadio.joinsWaiting++;
        // Waiting gives up the lock, so the other operations and ReleaseJoin can still run.
        sJoinReleased.wait(guard, [] { return sJoinRelease; });
        // Taking the flag lets one join through per release, although notify_all wakes every
        // waiter.
        sJoinRelease = false;
        sRadio.joinsWaiting--;
        return true;
    }
    default:
        return true;
    }
}

u8 GetOwnAid()
{
    return sRadio.ownAid.load();
}

s32 Disconnect(u16 mask, u16 *reached)
{
    std::lock_guard guard(sRadio.lock);
    sRadio.disconnects.push_back(mask);
    return 1;
}

s32 SendMPData(u16 destination, u8 port, const void *data, s32 length)
{
    std::lock_guard guard(sRadio.lock);
    const u8 *bytes = static_cast<const u8 *>(data);
    sRadio.sends.push_back({ destination, port, std::vector<u8>(bytes, bytes + (length > 0 ? length : 0)) });
    return 1;
}

// Only calls that find the mark set are counted, so a test can check that the count stays at zero.
bool HoldsTableLock()
{
    if (sHoldsTable) {
        sRadio.takenUnderTableLock++;
    }
    return sHoldsTable;
}

} // namespace

void FakeRadio::ReleaseJoin()
{
    std::lock_guard guard(lock);
    sJoinRelease = true;
    sJoinReleased.notify_all();
}

// A join that is already held stays held, since only ReleaseJoin wakes it. joinsWaiting and
// takenUnderTableLock keep their counts.
void FakeRadio::Reset()
{
    std::lock_guard guard(lock);
    parents.clear();
    mpStates.clear();
    sends.clear();
    disconnects.clear();
    parentGameInfo.clear();
    parentGroupId = 0;
    join = FAKE_JOIN_ANSWER;
    ownAid = 1;
    sJoinRelease = false;
}

FakeRadio &StartFakeRadio()
{
    // The threads belong to the process that started them: a forked child
    // starts its own, once. The channel is the one every helper shares, so a
    // test that also starts it gets one pair of channel threads.
    static std::mutex lock;
    // No caller has process id 0, so the first call starts everything. A forked child inherits the
    // parent's id here, finds it differs from its own, and starts again.
    static pid_t owner = 0;
    std::lock_guard<std::mutex> hold(lock);
    if (owner != getpid()) {
        owner = getpid();
        // The channel comes before WMSP_Start, whose table sends and receives through it.
        StartPxiChannel();
        WmspHost host {};
        host.sendToMain = PXI_SendToMain;
        host.setRequestHandler = PXI_SetSecondaryCallback;
        host.startThread = StartThread;
        host.getTick = GetTick;
        // The system's address, as the program's co-processor gives it:
        // the library reads the same one from the system.
        const u8 mac[6] = { 0x98, 0xE2, 0x55, 0, 0, 0xAA };
        std::memcpy(SIM_GetOptions()->macAddr, mac, 6);
        // Reads the options at each call, so it follows a later change of the address there.
        host.getOwnMac = [](u8 *out) { std::memcpy(out, SIM_GetOptions()->macAddr, 6); };
        host.setIndicationEntry = [](WmspIndicationEntry entry) { sIndicationEntry = entry; };
        host.setBeaconEntry = [](WmspBeaconEntry entry) { sBeaconEntry = entry; };
        host.setParentInfo = SetParentInfo;
        host.setMPState = SetMPState;
        host.listParents = ListParents;
        host.joinParent = JoinParent;
        host.getOwnAid = GetOwnAid;
        host.disconnect = Disconnect;
        host.sendMPData = SendMPData;
        host.holdsTableLock = HoldsTableLock;
        WMSP_Start(&host);
    }
    return sRadio;
}

std::array<u8, WM_DESCRIPTION_SIZE> MakeParentDescription(u8 macLast, u32 groupId, u16 instanceId,
    const std::vector<u8> &gameInfo, u8 attribute)
{
    std::array<u8, WM_DESCRIPTION_SIZE> d {};
    // Only the last byte differs from the own address set in StartFakeRadio, so 0xAA would make a
    // parent with the same address.
    const u8 mac[6] = { 0x98, 0xE2, 0x55, 0, 0, macLast };
    std::memcpy(d.data() + WM_ND_MAC, mac, 6);
    WmSet16(d.data(), WM_ND_GAME_INFO_LENGTH, 16);
    WmSet16(d.data(), WM_ND_MAGIC, 1);
    WmSet32(d.data(), WM_ND_GROUP_ID, groupId);
    WmSet16(d.data(), WM_ND_INSTANCE_ID, instanceId);
    d[WM_ND_USER_INFO_LENGTH] = static_cast<u8>(gameInfo.size());
    d[WM_ND_ATTRIBUTE] = attribute;
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (!gameInfo.empty()) {
        std::memcpy(d.data() + WM_ND_USER_INFO, gameInfo.data(), gameInfo.size() > 112 ? 112 : gameInfo.size());
    }
    return d;
}

// Runs the library's handler on the calling thread, and does nothing until one is registered. The
// entry is loaded once, so the pointer tested is the pointer called.
void FakeIndicate(const WmspIndication &indication)
{
    if (WmspIndicationEntry entry = sIndicationEntry.load()) {
        entry(&indication);
    }
}

::SimThread *FakeRadioRequestThread()
{
    return sRequestThread;
}

void FakeBeaconTick()
{
    if (WmspBeaconEntry entry = sBeaconEntry.load()) {
        entry();
    }
}

// Affects just the calling thread and lasts until that thread clears it.
void FakeHoldTableLock(bool held)
{
    sHoldsTable = held;
}

} // namespace test
