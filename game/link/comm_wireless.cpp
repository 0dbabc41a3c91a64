/*
 * Runs one wireless link from a single heap context by polling: once a frame
 * CommWireless_StepIfActive reads the layer's state and starts the parent, raises the failure flag
 * or carries an end one stage further. The parent side goes from CommWireless_PrepareParent
 * through channel measurement to StartParent; the child side goes from CommWireless_PrepareChild
 * through the scan and CommWireless_AgeParents to CommWireless_ConnectToParent. Scan sightings are
 * filtered on the radio's thread and wait in sFound under its lock, and only the ageing step moves
 * them into the context's slots. CommWireless_Init has to succeed first, because without a context
 * the calls do nothing or return a neutral value.
 */
#include "game/link/comm_wireless.h"

#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless_layer.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include "wm/wm.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// CommWireless_ResetFlags clears the failed, alone and end-requested bits. The armed check, the
// group-per-start bit and the entry bit outlive it and change only through their own setters.
enum Flag : u8 {
    FLAG_FAILED = 1 << 0,
    FLAG_CHECK_ARMED = 1 << 1,
    FLAG_FAIL_WHEN_ALONE = 1 << 2,
    FLAG_NEW_GROUP_PER_START = 1 << 3,
    FLAG_END_REQUESTED = 1 << 4,
    FLAG_ENTRY = 1 << 5,
};

// END_FREE and END_KEEP both wait for the layer to go idle and then stop. At that point END_FREE
// releases the whole context, while END_KEEP becomes END_DONE and leaves it in place.
enum EndState : u8 {
    END_RUNNING = 0,
    END_FREE = 1,
    END_KEEP = 2,
    END_DONE = 3,
};

// Marks `recorded` as not yet taken; the next step replaces it with the current bitmap before
// comparing anything.
constexpr u16 kRecordNext = 0xFFFF;
constexpr u32 kActivitySize = 32;
constexpr u32 kProfileSize = 32;

struct CommWirelessContext {
    WmNetworkDescription found[COMM_FOUND_PARENTS];
    // Indexed by link id. An entry of six zero bytes counts as unset.
    u8 playerMacs[COMM_LINK_IDS][6];
    // Ageing steps left for the slot of the same index. 0 means the slot is empty, whatever
    // `found` still holds there.
    u16 lifetimes[COMM_FOUND_PARENTS];
    // The address as allocated. The layer gets a rounded-up address inside it, which could not be
    // handed back to the heap.
    u8 *layerBuffer;
    u8 greeting[8];
    // Set when a parent takes an empty slot and also when one expires, but not when a known parent
    // is merely refreshed.
    u8 newParent;
    // Borrowed, not copied: it is read again at each beacon build, so it must stay valid as long
    // as the context.
    const TrainerInfo *profile;
    u8 activity[kActivitySize];
    u8 beacon[COMM_BEACON_SIZE];
    u8 beaconData[COMM_BEACON_DATA_SIZE];
    u8 hasBeaconData;
    u16 parentChannel;
    u16 recorded;
    // Parent starts that still reuse parentChannel before a newly chosen channel is taken.
    u8 channelCountdown;
    u8 endState;
    // Progress of CommWireless_PollReset: 0 nothing asked yet, 1 a reset is still to be issued, 2
    // waiting for idle.
    u8 resetStep;
    u8 flags;
    u32 serviceType;
    u32 serviceParameter;
};

// Parents the radio thread saw, waiting for the next ageing step.
struct FoundQueue {
    std::mutex lock;
    // The first `count` entries are valid, oldest first.
    WmNetworkDescription parents[COMM_FOUND_QUEUE_SIZE];
    u32 count = 0;
};

CommWirelessContext *sContext = nullptr;
FoundQueue sFound;
// Lives outside the context, so the numbering goes on across a free and a new init.
u16 sTemporaryGroupId = 0;

const u8 *GameInfoOf(const WmNetworkDescription &parent)
{
    return parent.bytes + WM_ND_USER_INFO;
}

// The length byte comes from a received beacon, so it is capped at the room left in the
// description. Every read that goes by this length therefore stays inside the array.
u32 GameInfoLength(const WmNetworkDescription &parent)
{
    const u32 length = parent.bytes[WM_ND_USER_INFO_LENGTH];
    return length <= WM_DESCRIPTION_SIZE - WM_ND_USER_INFO ? length : WM_DESCRIPTION_SIZE - WM_ND_USER_INFO;
}

// A beacon byte, 0 when the parent's game info is too short to hold it.
u8 GameInfoByte(const WmNetworkDescription &parent, u32 offset)
{
    return offset < GameInfoLength(parent) ? GameInfoOf(parent)[offset] : 0;
}

// Called on the radio's thread for every beacon a scan sees.
std::atomic<CommWirelessBeaconHook> sBeaconHook { nullptr };

bool SameMac(const WmNetworkDescription &a, const WmNetworkDescription &b)
{
    return std::memcmp(a.bytes + WM_ND_MAC, b.bytes + WM_ND_MAC, 6) == 0;
}

// Needs a context. The flag is sticky: it stays up until CommWireless_ResetFlags, even if the
// layer recovers.
void Fail()
{
    sContext->flags |= FLAG_FAILED;
}

// The search for a known MAC covers all slots before an empty one is taken; stopping at the first
// empty slot could file the same parent twice. When all slots are in use, a parent not yet known
// is dropped.
void FileParent(const WmNetworkDescription &parent)
{
    for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
        if (sContext->lifetimes[slot] != 0 && SameMac(sContext->found[slot], parent)) {
            sContext->found[slot] = parent;
            sContext->lifetimes[slot] = COMM_PARENT_LIFETIME;
            return;
        }
    }
    for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
        if (sContext->lifetimes[slot] == 0) {
            sContext->found[slot] = parent;
            sContext->lifetimes[slot] = COMM_PARENT_LIFETIME;
            sContext->newParent = 1;
            return;
        }
    }
}

// Runs every frame, but hands the beacon to the layer only when the member byte really changes.
// The other beacon bytes go out as they were last built.
void UpdateBeaconCount()
{
    const u8 members = static_cast<u8>(CommWireless_CountOnAir());
    if (sContext->beacon[COMM_BEACON_MEMBERS] != members) {
        sContext->beacon[COMM_BEACON_MEMBERS] = members;
        CommWireless_GetLayerOps()->updateGameInfo(sContext->beacon, COMM_BEACON_SIZE, COMM_GROUP_ID, sTemporaryGroupId);
    }
}

// Reached when the measurement is done. chooseChannel is called even if its result is then
// ignored, because in the radio layer that call also leaves the measured state; without it the
// next step would start the parent again.
void StartParent()
{
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    const u32 channel = layer->chooseChannel();
    // With the countdown at 0 the first start takes the measured channel and sets 5. Starts two to
    // six count 5 down to 0 on that same channel, and the seventh takes a new one.
    if (sContext->channelCountdown == 0) {
        sContext->parentChannel = static_cast<u16>(channel);
        sContext->channelCountdown = 5;
    } else {
        sContext->channelCountdown--;
    }
    if ((sContext->flags & FLAG_NEW_GROUP_PER_START) != 0) {
        sTemporaryGroupId++;
    }
    // The radio layer keeps the pointer it is given here, not a copy, so the beacon must be built
    // first and must live in the context.
    CommWireless_BuildBeacon();
    layer->setUserGameInfo(sContext->beacon, COMM_BEACON_SIZE);
    layer->startParent(0, sTemporaryGroupId, sContext->parentChannel, Comm_GetMaxChildren(sContext->serviceType),
        CommWireless_GetBeaconPeriod(sContext->serviceType), (sContext->flags & FLAG_ENTRY) != 0 ? 1 : 0);
}

// Also used to initialise again in the same buffer. The service type goes in before init, which
// copies it into the new layer; the group id goes in after, because init starts from a zeroed
// layer and would lose it.
void RestartLayer(u32 mode)
{
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    // Rounds down to 32 and adds 32: both 0x1000 and 0x1004 give 0x1020. Up to 32 bytes are
    // skipped this way, which is why the allocation is 32 bytes larger than the layer.
    auto address = (reinterpret_cast<uintptr_t>(sContext->layerBuffer) & ~uintptr_t { 31 }) + 32;
    layer->setServiceType(sContext->serviceType);
    layer->init(reinterpret_cast<void *>(address), mode);
    layer->setGroupId(COMM_GROUP_ID);
}

} // namespace

void CommWireless_Init(const TrainerInfo *profile, u32 mode)
{
    // A second call changes nothing, so the first profile and mode stay in force.
    if (sContext != nullptr) {
        return;
    }
    if (CommSys_EnsureHeap() == 0) {
        return;
    }
    auto *context = static_cast<CommWirelessContext *>(Heap_AllocFromHead(COMM_HEAP_ID, sizeof(CommWirelessContext)));
    auto *layer = static_cast<u8 *>(Heap_AllocFromHead(COMM_HEAP_ID, COMM_WIRELESS_LAYER_SIZE + 32));
    // sContext is still null here, so a failed allocation leaves no manager and a later call can
    // try again.
    if (context == nullptr || layer == nullptr) {
        Heap_Free(context);
        Heap_Free(layer);
        return;
    }
    std::memset(context, 0, sizeof *context);
    std::memset(layer, 0, COMM_WIRELESS_LAYER_SIZE + 32);
    sContext = context;
    sContext->layerBuffer = layer;
    sContext->profile = profile;
    sContext->recorded = kRecordNext;
    {
        // Drops sightings left from an earlier context; the lock is needed because the radio's
        // thread writes the same count.
        std::lock_guard<std::mutex> hold(sFound.lock);
        sFound.count = 0;
    }
    RestartLayer(mode);
}

u32 CommWireless_Exists()
{
    return sContext != nullptr ? 1 : 0;
}

u32 CommWireless_IsActive()
{
    // The session the older link paths feed counts as a running context.
    return CommWireless_Exists() != 0 || CommSession_IsRunning() ? 1 : 0;
}

// Only begins the channel measurement; the parent itself starts in a later
// CommWireless_StepIfActive. A return of 0 while the layer is not idle still leaves the flags and
// the callback changed, and the call can be repeated once it is idle.
u32 CommWireless_PrepareParent(u32, u32 newTemporaryGroupIdPerStart, u32 entryFlag)
{
    if (sContext == nullptr) {
        return 0;
    }
    CommWireless_ResetFlags();
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    // Both bits follow this call's arguments, so a value from an earlier session is not carried
    // over.
    sContext->flags = static_cast<u8>((sContext->flags & ~(FLAG_NEW_GROUP_PER_START | FLAG_ENTRY))
        | (newTemporaryGroupIdPerStart != 0 ? FLAG_NEW_GROUP_PER_START : 0) | (entryFlag != 0 ? FLAG_ENTRY : 0));
    // Cleared before the measurement too, not only when the parent starts
    // after it: the idle cycle reads the count meanwhile, and the last
    // spell's count would end the new spell before its first beacon.
    CommWireless_ClearBeaconCount();
    layer->setReceiveCallback(CommSys_OnChildFrameReceived, COMM_DATA_PORT);
    if (layer->getState() != COMM_WL_IDLE) {
        return 0;
    }
    return layer->startChannelMeasure();
}

u32 CommWireless_PrepareChild(u32, u32 forgetParents)
{
    if (sContext == nullptr) {
        return 0;
    }
    CommWireless_ResetFlags();
    if (forgetParents != 0) {
        CommWireless_ForgetParents();
    }
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    layer->setReceiveCallback(CommSys_OnParentFrameReceived, COMM_DATA_PORT);
    if (layer->getState() != COMM_WL_IDLE) {
        return 0;
    }
    // The broadcast address as filter lets parents with any MAC through, and channel 0 below makes
    // the radio layer go through all allowed channels in turn.
    const u16 any[3] = { 0xFFFF, 0xFFFF, 0xFFFF };
    return layer->startScan(
        [](const WmNetworkDescription *parent) {
            // The gift search notes every beacon's group and service.
            if (const CommWirelessBeaconHook hook = sBeaconHook.load(); hook != nullptr && parent != nullptr) {
                // Runs before the filter in CommWireless_OnParentSeen, so the hook also gets
                // services that will not be filed.
                hook(WmGet32(parent->bytes, WM_ND_GROUP_ID), GameInfoByte(*parent, COMM_BEACON_SERVICE));
            }
            CommWireless_OnParentSeen(parent);
        },
        any, 0);
}

// Also puts endState back to running, which cancels an end that was requested but not yet carried
// out, and rewinds CommWireless_PollReset to its first step.
void CommWireless_ResetFlags()
{
    if (sContext == nullptr) {
        return;
    }
    sContext->newParent = 0;
    sContext->flags &= static_cast<u8>(~(FLAG_FAILED | FLAG_FAIL_WHEN_ALONE | FLAG_END_REQUESTED));
    sContext->endState = END_RUNNING;
    sContext->resetStep = 0;
}

// Meant to be called again until it returns 1, which happens once the layer is idle or when there
// is no context. A running scan is stopped first and the reset issued only after the layer is no
// longer busy.
u32 CommWireless_PollReset()
{
    if (sContext == nullptr) {
        return 1;
    }
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    const u32 state = layer->getState();
    switch (sContext->resetStep) {
    case 0:
        if (state == COMM_WL_SCANNING) {
            layer->stopScan();
            sContext->resetStep = 1;
        } else if (state != COMM_WL_BUSY) {
            layer->resetToIdle();
            sContext->resetStep = 2;
        }
        return 0;
    case 1:
        if (state != COMM_WL_BUSY) {
            layer->resetToIdle();
            sContext->resetStep = 2;
        }
        return 0;
    default:
        if (state == COMM_WL_IDLE) {
            return 1;
        }
        // Going back to step 1 makes the next call issue another reset, so an error during the
        // reset is retried.
        if (state == COMM_WL_ERROR) {
            sContext->resetStep = 1;
        }
        return 0;
    }
}

u32 CommWireless_Restart(u32 endOnly)
{
    if (sContext == nullptr) {
        return 0;
    }
    if (endOnly == 0) {
        CommWireless_ResetFlags();
        // Filed parents, player MACs, service and beacon data stay in the context; only the layer
        // begins anew.
        RestartLayer(1);
        return 1;
    }
    // Ends the library and keeps the manager, so the reset can tell it ended.
    if (sContext->endState == END_RUNNING) {
        sContext->endState = END_KEEP;
        CommWireless_GetLayerOps()->resetToIdle();
    }
    return 1;
}

// Returns before anything has ended. Later steps see the idle layer and end it, then see it
// stopped and free the context. It returns 0 if an end is already under way.
u32 CommWireless_RequestEnd()
{
    if (sContext == nullptr || sContext->endState != END_RUNNING) {
        return 0;
    }
    sContext->endState = END_FREE;
    CommWireless_GetLayerOps()->resetToIdle();
    return 1;
}

u32 CommWireless_IsEnded()
{
    return sContext != nullptr && sContext->endState == END_DONE ? 1 : 0;
}

u32 CommWireless_IsIdleOrAbsent()
{
    return sContext == nullptr || CommWireless_GetState() == COMM_WL_IDLE ? 1 : 0;
}

void CommWireless_Free()
{
    if (sContext == nullptr) {
        return;
    }
    // Has to come before the frees: the radio layer stores the callback inside layerBuffer.
    CommWireless_GetLayerOps()->setReceiveCallback(nullptr, COMM_DATA_PORT);
    Heap_Free(sContext->layerBuffer);
    Heap_Free(sContext);
    sContext = nullptr;
}

void CommWireless_SetService(u32 serviceType, u32 parameter)
{
    if (sContext != nullptr) {
        // A type out of range becomes 0. The parameter is cut to one byte because the beacon has
        // one byte for it and the scan filter compares against that byte; 0x105 becomes 5.
        sContext->serviceType = serviceType <= COMM_SERVICE_MAX ? serviceType : 0;
        sContext->serviceParameter = parameter & 0xFF;
        CommWireless_GetLayerOps()->setServiceType(sContext->serviceType);
    }
}

u32 CommWireless_GetServiceType()
{
    return sContext != nullptr ? sContext->serviceType : 0;
}

// The failure checks come before the switch because the stopped case can free the context. Nothing
// after the switch may touch sContext.
void CommWireless_StepIfActive(u32 seenBitmap)
{
    if (sContext == nullptr) {
        return;
    }
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    UpdateBeaconCount();
    // A lost player's info goes with it; the bitmap below reports the loss.
    CommInfo_DropLostPlayers();
    // AID 0 is the parent's own id, so this is aimed at a parent without any child left.
    if (layer->getOwnAid() == 0 && CommWireless_GetChildBitmap() == 0 && (sContext->flags & FLAG_FAIL_WHEN_ALONE) != 0) {
        Fail();
    }
    if (sContext->recorded == kRecordNext) {
        sContext->recorded = static_cast<u16>(seenBitmap);
    }
    // A leave hidden by a higher join is still a leave: any recorded bit now
    // clear is a lost player.
    if ((sContext->flags & FLAG_CHECK_ARMED) != 0 && (sContext->recorded & ~seenBitmap & 0xFFFF) != 0) {
        Fail();
    }
    switch (layer->getState()) {
    case COMM_WL_STOPPED:
        if (sContext->endState == END_FREE) {
            CommWireless_Free();
        } else if (sContext->endState == END_KEEP) {
            sContext->endState = END_DONE;
        }
        break;
    case COMM_WL_IDLE:
        // First half of an end: the layer is idle, so it can be closed. The stopped case above
        // finishes the work in a later frame.
        if (sContext->endState == END_FREE || sContext->endState == END_KEEP) {
            layer->end();
        }
        break;
    case COMM_WL_MEASURED:
        StartParent();
        break;
    case COMM_WL_CONNECT_FAILED:
    case COMM_WL_ERROR:
        Fail();
        break;
    default:
        break;
    }
}

// Copies the queue out under the lock and files it afterwards, so the radio's thread waits only
// for the copy.
void CommWireless_AgeParents()
{
    if (sContext == nullptr) {
        return;
    }
    WmNetworkDescription waiting[COMM_FOUND_QUEUE_SIZE];
    u32 count = 0;
    {
        std::lock_guard<std::mutex> hold(sFound.lock);
        count = sFound.count;
        std::memcpy(waiting, sFound.parents, count * sizeof waiting[0]);
        sFound.count = 0;
    }
    for (u32 i = 0; i < count; i++) {
        FileParent(waiting[i]);
    }
    // Runs after filing, so a parent seen in this frame goes from 300 to 299 at once and expires
    // in the 300th call without a new beacon. Expiry raises newParent too, since the list has
    // changed.
    for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
        if (sContext->lifetimes[slot] != 0 && --sContext->lifetimes[slot] == 0) {
            sContext->newParent = 1;
        }
    }
}

u32 CommWireless_HasFailed()
{
    return sContext != nullptr && (sContext->flags & FLAG_FAILED) != 0 ? 1 : 0;
}

u32 CommWireless_IsParentLost()
{
    return CommWireless_HasFailed() != 0 && CommWireless_GetError() == COMM_WL_ERROR_LOST ? 1 : 0;
}

// Arming and disarming both discard the recorded bitmap, so the next step takes the players
// present then as the new reference.
void CommWireless_ArmErrorCheck(u32 flag)
{
    if (sContext != nullptr) {
        sContext->flags = static_cast<u8>(flag != 0 ? sContext->flags | FLAG_CHECK_ARMED : sContext->flags & ~FLAG_CHECK_ARMED);
        sContext->recorded = kRecordNext;
    }
}

u32 CommWireless_IsErrorCheckArmed()
{
    return sContext != nullptr && (sContext->flags & FLAG_CHECK_ARMED) != 0 ? 1 : 0;
}

void CommWireless_SetFailWhenAlone(u32 flag)
{
    if (sContext != nullptr) {
        sContext->flags = static_cast<u8>(flag != 0 ? sContext->flags | FLAG_FAIL_WHEN_ALONE : sContext->flags & ~FLAG_FAIL_WHEN_ALONE);
    }
}

// The id is not used: while the check is armed, any silent player fails the whole link.
void CommWireless_ReportSilentPlayer(u32)
{
    if (sContext != nullptr && (sContext->flags & FLAG_CHECK_ARMED) != 0) {
        Fail();
    }
}

u32 CommWireless_IsEndRequested()
{
    return sContext != nullptr && (sContext->flags & FLAG_END_REQUESTED) != 0 ? 1 : 0;
}

// Only leaves a mark for CommWireless_IsEndRequested. It does not touch endState and so does not
// end the layer.
void CommWireless_SetEndRequested()
{
    if (sContext != nullptr) {
        sContext->flags |= FLAG_END_REQUESTED;
    }
}

// Rebuilds the context's copy from zero without sending it; CommWireless_RefreshBeacon or a parent
// start passes it on.
void CommWireless_BuildBeacon()
{
    if (sContext == nullptr) {
        return;
    }
    u8 *b = sContext->beacon;
    std::memset(b, 0, COMM_BEACON_SIZE);
    const u32 id = sContext->profile != nullptr ? sContext->profile->id : 0;
    // Low byte first: an id of 0x12345678 is written as 78 56 34 12.
    b[0] = static_cast<u8>(id);
    b[1] = static_cast<u8>(id >> 8);
    b[2] = static_cast<u8>(id >> 16);
    b[3] = static_cast<u8>(id >> 24);
    b[COMM_BEACON_SERVICE] = static_cast<u8>(sContext->serviceType);
    b[COMM_BEACON_PARAMETER] = static_cast<u8>(sContext->serviceParameter);
    b[COMM_BEACON_MEMBERS] = static_cast<u8>(CommWireless_CountOnAir());
    std::memcpy(b + COMM_BEACON_GREETING, sContext->greeting, sizeof sContext->greeting);
    if (sContext->profile != nullptr) {
        // The profile is copied as raw bytes, so a change in the size of TrainerInfo would shift
        // or cut what other players read.
        static_assert(sizeof(TrainerInfo) == kProfileSize);
        std::memcpy(b + COMM_BEACON_PROFILE, sContext->profile, kProfileSize);
    }
    std::memcpy(b + COMM_BEACON_ACTIVITY, sContext->activity, kActivitySize);
    b[COMM_BEACON_ENTRY_CLOSED] = 0;
    // Must stay last: it covers bytes 8 to 91 and so replaces the greeting, profile and activity
    // written above. Only the first 8 bytes remain.
    if (sContext->hasBeaconData != 0) {
        std::memcpy(b + COMM_BEACON_DATA, sContext->beaconData, COMM_BEACON_DATA_SIZE);
    }
}

void CommWireless_SetBeaconData(const u8 *data)
{
    if (sContext == nullptr || data == nullptr) {
        return;
    }
    // Unchanged data leaves the radio's beacon alone.
    if (sContext->hasBeaconData != 0 && std::memcmp(sContext->beaconData, data, COMM_BEACON_DATA_SIZE) == 0) {
        return;
    }
    std::memcpy(sContext->beaconData, data, COMM_BEACON_DATA_SIZE);
    sContext->hasBeaconData = 1;
    CommWireless_RefreshBeacon();
}

const u8 *CommWireless_GetParentBeaconData(u32 slot)
{
    const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
    // 8 + 84 means that only a beacon with all 92 bytes qualifies. The returned pointer leads into
    // the slot, whose contents change when the parent is seen again.
    if (parent == nullptr || GameInfoLength(*parent) < COMM_BEACON_DATA + COMM_BEACON_DATA_SIZE) {
        return nullptr;
    }
    return GameInfoOf(*parent) + COMM_BEACON_DATA;
}

const u8 *CommWireless_GetParentMac(u32 slot)
{
    const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
    return parent != nullptr ? parent->bytes + WM_ND_MAC : nullptr;
}

void CommWireless_RefreshBeacon()
{
    if (sContext != nullptr) {
        CommWireless_BuildBeacon();
        CommWireless_GetLayerOps()->updateGameInfo(sContext->beacon, COMM_BEACON_SIZE, COMM_GROUP_ID, sTemporaryGroupId);
    }
}

const u8 *CommWireless_GetBeacon()
{
    return sContext != nullptr ? sContext->beacon : nullptr;
}

// Stored only; it reaches other players with the next beacon build that is handed to the layer.
void CommWireless_SetGreeting(const u8 *greeting)
{
    if (sContext != nullptr && greeting != nullptr) {
        std::memcpy(sContext->greeting, greeting, sizeof sContext->greeting);
    }
}

void CommWireless_SetActivityRecord(const void *record)
{
    if (sContext != nullptr && record != nullptr) {
        std::memcpy(sContext->activity, record, kActivitySize);
    }
}

const void *CommWireless_GetActivityRecord()
{
    return sContext != nullptr ? sContext->activity : nullptr;
}

u32 CommWireless_GetBeaconPeriod(u32 service)
{
    if (service > COMM_SERVICE_MAX) {
        Debug_AssertFailed();
    }
    const u32 period = WM_GetJitteredBeaconPeriod();
    // Three services advertise four times as often: a period of 200 becomes 50.
    return service == 9 || service == 10 || service == 13 ? period / 4 : period;
}

u32 CommWireless_CountFoundParents()
{
    if (sContext == nullptr) {
        return 0;
    }
    u32 count = 0;
    for (u16 lifetime : sContext->lifetimes) {
        count += lifetime != 0 ? 1 : 0;
    }
    return count;
}

u32 CommWireless_GetFoundParentSlot(u32 n)
{
    if (sContext != nullptr) {
        for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
            // n falls only on slots in use, because the lifetime is tested first. With slots 2, 5
            // and 7 in use, n = 1 skips 2 and returns 5.
            if (sContext->lifetimes[slot] != 0 && n-- == 0) {
                return slot;
            }
        }
    }
    // Reached when n is not below the number of found parents. The 0 returned is also a valid slot
    // number, so callers check the count first.
    Debug_AssertFailed();
    return 0;
}

u32 CommWireless_HasNewParents()
{
    return sContext != nullptr ? sContext->newParent : 0;
}

void CommWireless_ClearNewParents()
{
    if (sContext != nullptr) {
        sContext->newParent = 0;
    }
}

void CommWireless_ForgetParents()
{
    if (sContext != nullptr) {
        std::memset(sContext->lifetimes, 0, sizeof sContext->lifetimes);
        std::memset(sContext->found, 0, sizeof sContext->found);
    }
}

// The slot check the other getters rely on: null without a context, for a slot out of range and
// for an empty slot.
const WmNetworkDescription *CommWireless_GetParentDescription(u32 slot)
{
    return sContext != nullptr && slot < COMM_FOUND_PARENTS && sContext->lifetimes[slot] != 0 ? &sContext->found[slot]
                                                                                              : nullptr;
}

const u8 *CommWireless_GetParentGameInfo(u32 slot)
{
    const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
    return parent != nullptr ? GameInfoOf(*parent) : nullptr;
}

u32 CommWireless_GetParentTrainerInfo(u32 slot, TrainerInfo *out)
{
    const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
    if (out == nullptr) {
        return 0;
    }
    // The record is emptied before any check on the parent, so a caller that ignores a return of 0
    // still reads a terminated, empty name.
    std::memset(out, 0, sizeof *out);
    out->name[0] = 0xFFFF;
    if (parent == nullptr || GameInfoLength(*parent) < COMM_BEACON_PROFILE + kProfileSize) {
        return 0;
    }
    std::memcpy(out, GameInfoOf(*parent) + COMM_BEACON_PROFILE, kProfileSize);
    // A name without its terminator from a stranger's beacon is cut.
    out->name[TRAINER_NAME_LENGTH] = 0xFFFF;
    return 1;
}

u32 CommWireless_GetParentMembers(u32 slot)
{
    const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
    if (parent == nullptr) {
        return 0;
    }
    const u8 members = GameInfoByte(*parent, COMM_BEACON_MEMBERS);
    // A listed parent counts at least itself, so 0 is left to mean an empty slot.
    return members != 0 ? members : 1;
}

u32 CommWireless_SumFoundBeaconCounts(u32 code)
{
    u32 sum = 0;
    for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
        const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
        // The length test is needed because a missing service byte reads as 0 and would otherwise
        // match code 0. Member bytes are added as sent here, without the minimum of 1.
        if (parent != nullptr && GameInfoLength(*parent) > COMM_BEACON_SERVICE
            && GameInfoByte(*parent, COMM_BEACON_SERVICE) == code) {
            sum += GameInfoByte(*parent, COMM_BEACON_MEMBERS);
        }
    }
    return sum;
}

u32 CommWireless_GetParentLifetime(u32 slot)
{
    return sContext != nullptr && slot < COMM_FOUND_PARENTS ? sContext->lifetimes[slot] : 0;
}

// Searches from the highest slot down for more than `value` but at most 7 members: 1 accepts
// groups of 2 to 7, and 0 accepts 1 to 7. Empty slots report 0 members and are skipped.
s32 CommWireless_FindParentWithMembers(u32 value)
{
    for (s32 slot = COMM_FOUND_PARENTS - 1; slot >= 0; slot--) {
        const u32 members = CommWireless_GetParentMembers(static_cast<u32>(slot));
        if (members != 0 && value < members && members <= 7) {
            return slot;
        }
    }
    return -1;
}

// Prefers a parent whose MAC belongs to a known player, then a group that already has company,
// then a parent on its own.
s32 CommWireless_FindBestParent()
{
    if (CommWireless_CountFoundParents() == 0) {
        return -1;
    }
    for (s32 slot = COMM_FOUND_PARENTS - 1; slot >= 0; slot--) {
        const WmNetworkDescription *parent = CommWireless_GetParentDescription(static_cast<u32>(slot));
        if (parent != nullptr && CommWireless_IsKnownPlayer(parent->bytes + WM_ND_MAC) != 0) {
            return slot;
        }
    }
    const s32 some = CommWireless_FindParentWithMembers(1);
    return some >= 0 ? some : CommWireless_FindParentWithMembers(0);
}

// Needs repeated calls: during a scan it only asks for the scan to stop and returns 0, and the
// connection starts in a later call that finds the layer idle.
u32 CommWireless_ConnectToParent(u32 slot)
{
    const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
    if (parent == nullptr) {
        return 0;
    }
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    const u32 state = layer->getState();
    if (state == COMM_WL_SCANNING) {
        layer->stopScan();
        return 0;
    }
    if (state != COMM_WL_IDLE) {
        return 0;
    }
    return layer->connectTo(1, parent) != 0 ? 1 : 0;
}

void CommWireless_SetPlayerMac(u32 netId, const u8 *mac)
{
    if (netId >= COMM_LINK_IDS) {
        Debug_AssertFailed();
        return;
    }
    if (sContext != nullptr && mac != nullptr) {
        std::memcpy(sContext->playerMacs[netId], mac, 6);
    }
}

u32 CommWireless_IsKnownPlayer(const u8 *mac)
{
    if (sContext == nullptr || mac == nullptr) {
        return 0;
    }
    static const u8 kNone[6] = {};
    for (const u8 *known : sContext->playerMacs) {
        // Unset entries are skipped, or a MAC of six zeros would match each of them.
        if (std::memcmp(known, kNone, 6) != 0 && std::memcmp(known, mac, 6) == 0) {
            return 1;
        }
    }
    return 0;
}

// Runs on the radio's thread, so it only reads the context and writes the queue; filing is left to
// CommWireless_AgeParents.
u32 CommWireless_OnParentSeen(const WmNetworkDescription *parent)
{
    CommWirelessContext *context = sContext;
    if (context == nullptr || parent == nullptr) {
        return 0;
    }
    const u32 own = context->serviceType;
    const u32 theirs = GameInfoByte(*parent, COMM_BEACON_SERVICE);
    // Service 14 takes every parent. For the others the parameter must match, and the service too
    // unless both are mixable. A parent of service 10 with its entry closed is refused even by a
    // searcher of service 10, unless the pair is mixable.
    if (own != 14) {
        const bool mixable = CommService_IsMixable(own) != 0 && CommService_IsMixable(theirs) != 0;
        if (!mixable) {
            if (GameInfoByte(*parent, COMM_BEACON_ENTRY_CLOSED) != 0 && theirs == 10) {
                return 0;
            }
            if (theirs != own) {
                return 0;
            }
        }
        if (GameInfoByte(*parent, COMM_BEACON_PARAMETER) != context->serviceParameter) {
            return 0;
        }
    }
    std::lock_guard<std::mutex> hold(sFound.lock);
    if (sFound.count == COMM_FOUND_QUEUE_SIZE) {
        // The oldest sighting goes: a newer beacon of the same parent
        // carries at least as much.
        std::memmove(sFound.parents, sFound.parents + 1, (COMM_FOUND_QUEUE_SIZE - 1) * sizeof sFound.parents[0]);
        sFound.count--;
    }
    sFound.parents[sFound.count++] = *parent;
    return 1;
}

void CommWireless_SetBeaconCallback(CommWirelessBeaconHook hook)
{
    sBeaconHook.store(hook);
}

u32 CommWireless_GetChildBitmap()
{
    // Removes bit 0, the parent itself: 0x0007 gives 0x0006.
    return sContext != nullptr ? CommWireless_GetConnectedBitmap() & 0xFFFE : 0;
}

u32 CommWireless_IsPlayerOnAir(u32 netId)
{
    // The layer's bitmap has bit 0 set even before a session, so the state has to be connected
    // before a bit counts. CommWireless_CountOnAir is therefore 0 until then.
    return sContext != nullptr && netId < COMM_LINK_IDS && CommWireless_GetState() == COMM_WL_CONNECTED
        ? (CommWireless_GetConnectedBitmap() >> netId) & 1
        : 0;
}

u32 CommWireless_CountOnAir()
{
    u32 count = 0;
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        count += CommWireless_IsPlayerOnAir(id);
    }
    return count;
}

u32 CommWireless_GetParentChannel()
{
    return sContext != nullptr ? sContext->parentChannel : 0;
}
