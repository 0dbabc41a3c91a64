/*
 * Carries one gift card body between handhelds over the wireless link, keeping its state in a
 * single heap record that sLink points to. A start function opens the link first and then makes
 * the record, whose task runs the current step once a frame. The sharing side waits for its own
 * connection and then keeps collecting profiles; the receiving side waits for the driver, idles
 * while the screen looks for a sender, and takes a step again after GiftLink_ConnectTo. An
 * arriving body passes through GiftLink_GiftBuffer, which grants the record's buffer, and then
 * GiftLink_OnGift, which raises the flag the screen polls.
 */
#include "game/online/gift/gift_link.h"

#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/online/gift/gift_record.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 10;
// Byte offset of the 16-bit gift id in the beacon data; bytes 76 and 77 both lie inside the 80
// header bytes.
constexpr u32 kGiftIdOffset = 76;
constexpr u32 kMacSize = 6;

struct GiftLink;
using GiftLinkStep = void (*)(GiftLink *link);

struct GiftLink {
    void *owner;
    LinkRandom random;
    SysTask *task;
    // Null means idle: the task goes on running but calls nothing.
    GiftLinkStep step;
    // Index of the chosen parent, -1 until there is one. GiftLink_GetSenderMac tests it, because a
    // zeroed address alone would not show that none was chosen.
    s32 sender;
    u8 senderMac[kMacSize];
    u8 connected;
    // Borrowed pointers: the record is freed without freeing them.
    const TrainerInfo *profiles[GIFT_LINK_PLAYERS];
    u8 buffer[GIFT_LINK_BODY_SIZE];
    u8 received;
    u8 done[GIFT_LINK_PLAYERS];
};

GiftLink *sLink = nullptr;

const CommCmdEntry kCommands[] = {
    { GiftLink_OnGift, CommCmd_SizeVariable, GiftLink_GiftBuffer },
    { GiftLink_OnDone, CommCmd_SizeZero, nullptr },
};

u32 OwnId()
{
    return Comm_GetCurrentNetId();
}

// The task is given no pointer to the record and looks at sLink on each run, so a freed record
// cannot be reached through it.
void RunTask(SysTask *task, void *)
{
    if (sLink == nullptr) {
        SysTask_Remove(task);
        return;
    }
    if (sLink->step != nullptr) {
        sLink->step(sLink);
    }
}

void StepSenderCollect(GiftLink *link)
{
    // The record has room for 16 players, but the link is asked only about ids below
    // COMM_LINK_IDS; entries above that stay null.
    for (u32 id = 0; id < GIFT_LINK_PLAYERS; id++) {
        const bool here = id < COMM_LINK_IDS && Comm_IsPlayerConnected(id) != 0;
        if (!here) {
            // A player who left is a new receiver if one joins under its id.
            link->profiles[id] = nullptr;
        } else if (link->profiles[id] == nullptr) {
            link->profiles[id] = CommInfo_GetPlayerProfile(id);
        }
    }
}

void StepSenderWaitSelf(GiftLink *link)
{
    if (Comm_IsPlayerConnected(OwnId()) == 0) {
        return;
    }
    // The done flags are cleared before the own info goes out, so a flag set afterwards belongs to
    // this session.
    std::memset(link->done, 0, sizeof link->done);
    CommInfo_SendOwnInfo();
    link->step = StepSenderCollect;
}

void StepReceiverWaitDriver(GiftLink *link)
{
    if (CommWireless_IsDriverStarted() != 0) {
        // Scanning needs no step of its own: the screen polls GiftLink_FindSender, and
        // GiftLink_ConnectTo sets the next step.
        link->step = nullptr;
    }
}

void StepReceiverConnect(GiftLink *link)
{
    if (CommState_GetState() != CommStateId::ChildRunning) {
        return;
    }
    // The received flag is cleared before connected is raised, since GiftLink_GiftBuffer grants
    // the buffer only with connected set and received clear.
    link->received = 0;
    link->connected = 1;
    CommInfo_SendOwnInfo();
    CommTiming_StartSync(GIFT_LINK_SYNC_CONNECTED);
    link->step = nullptr;
}

GiftLink *Create(void *owner, u32 heapId)
{
    if (sLink != nullptr) {
        return sLink;
    }
    auto *link = static_cast<GiftLink *>(Heap_AllocFromHead(heapId, sizeof(GiftLink)));
    if (link == nullptr) {
        return nullptr;
    }
    // Zeroing leaves the step null, so the task does nothing until the start function has chosen
    // one.
    std::memset(link, 0, sizeof *link);
    link->task = SysTask_Create(RunTask, nullptr, kTaskPriority);
    if (link->task == nullptr) {
        Heap_Free(link);
        return nullptr;
    }
    CommCmd_SetTable(kCommands, 2, owner);
    link->owner = owner;
    link->sender = -1;
    Comm_SetRandomSeedFromClock(&link->random);
    // Published only after the task exists, so a failed start leaves sLink null.
    sLink = link;
    return link;
}

} // namespace

u32 GiftLink_StartSender(void *owner, SaveData *save, u32 mode, u32 heapId)
{
    if (CommState_Exists() != 0 || sLink != nullptr) {
        return 0;
    }
    CommState_StartParentBare(save, mode);
    if (CommState_Exists() == 0) {
        return 0;
    }
    GiftLink *link = Create(owner, heapId);
    if (link == nullptr) {
        // The link was already opened above. Left open, it would make each later start return 0 at
        // the CommState_Exists test.
        CommState_End();
        return 0;
    }
    link->step = StepSenderWaitSelf;
    return 1;
}

u32 GiftLink_StartReceiver(void *owner, SaveData *save, u32 mode, u32 heapId)
{
    if (CommState_Exists() != 0 || sLink != nullptr) {
        return 0;
    }
    CommState_StartChildBare(save, mode);
    if (CommState_Exists() == 0) {
        return 0;
    }
    GiftLink *link = Create(owner, heapId);
    if (link == nullptr) {
        CommState_End();
        return 0;
    }
    link->step = StepReceiverWaitDriver;
    return 1;
}

u32 GiftLink_Exists()
{
    return sLink != nullptr ? 1 : 0;
}

void GiftLink_Destroy()
{
    if (sLink == nullptr) {
        return;
    }
    // The task sees the record gone at its next run and removes itself;
    // the command table stays until the link ends so that a late body is
    // dropped rather than taken for an unknown command.
    Heap_Free(sLink);
    // Cleared before the link ends, so a command handler that runs during the shutdown finds no
    // record and returns.
    sLink = nullptr;
    CommState_End();
}

s32 GiftLink_FindSender(GiftHeader *header)
{
    if (sLink == nullptr) {
        return -1;
    }
    for (u32 index = 0; index < COMM_FOUND_PARENTS; index++) {
        const u8 *data = CommWireless_GetParentBeaconData(index);
        const u8 *mac = CommWireless_GetParentMac(index);
        if (data == nullptr || mac == nullptr) {
            continue;
        }
        // The id is stored low byte first: bytes 0x34, 0x12 give 0x1234. Zero marks a parent that
        // offers no gift.
        const u16 giftId = static_cast<u16>(data[kGiftIdOffset] | data[kGiftIdOffset + 1] << 8);
        if (giftId == 0) {
            continue;
        }
        if (header != nullptr) {
            std::memcpy(header, data, GIFT_HEADER_SIZE);
        }
        sLink->sender = static_cast<s32>(index);
        std::memcpy(sLink->senderMac, mac, kMacSize);
        return static_cast<s32>(index);
    }
    return -1;
}

void GiftLink_ConnectTo(u32 index)
{
    if (sLink == nullptr || index >= COMM_FOUND_PARENTS) {
        return;
    }
    // For the parent that GiftLink_FindSender picked, the stored address is kept and not read
    // again; another index needs its own address first.
    if (static_cast<s32>(index) != sLink->sender) {
        const u8 *mac = CommWireless_GetParentMac(index);
        if (mac == nullptr) {
            return;
        }
        std::memcpy(sLink->senderMac, mac, kMacSize);
        sLink->sender = static_cast<s32>(index);
    }
    sLink->connected = 0;
    sLink->received = 0;
    CommState_ConnectToParent(index);
    sLink->step = StepReceiverConnect;
}

u32 GiftLink_IsConnected()
{
    return sLink != nullptr ? sLink->connected : 0;
}

u32 GiftLink_IsGiftReceived()
{
    return sLink != nullptr ? sLink->received : 0;
}

const u8 *GiftLink_GetGiftBuffer()
{
    return sLink != nullptr ? sLink->buffer : nullptr;
}

const u8 *GiftLink_GetSenderMac()
{
    return sLink != nullptr && sLink->sender >= 0 ? sLink->senderMac : nullptr;
}

void GiftLink_SetBeaconData(const u8 *data)
{
    if (sLink != nullptr && data != nullptr) {
        CommWireless_SetBeaconData(data);
    }
}

const TrainerInfo *GiftLink_GetProfile(u32 netId)
{
    return sLink != nullptr && netId < GIFT_LINK_PLAYERS ? sLink->profiles[netId] : nullptr;
}

u32 GiftLink_SendGift(const u8 *body, u32 size)
{
    // Only the parent sends the body, and only whole.
    if (sLink == nullptr || body == nullptr || size != GIFT_LINK_BODY_SIZE || OwnId() != 0
        || CommSys_Exists() == 0) {
        return 0;
    }
    return Comm_SendServerCommandByRef(GIFT_LINK_CMD_GIFT, body, size);
}

u32 GiftLink_IsDone(u32 netId)
{
    return sLink != nullptr && netId < GIFT_LINK_PLAYERS ? sLink->done[netId] : 0;
}

void *GiftLink_GiftBuffer(u32 netId, void *, u32 size)
{
    // Anything but a whole body from the sender, once connected to it and
    // before one arrived, is read past and dropped.
    if (sLink == nullptr || sLink->connected == 0 || sLink->received != 0 || netId != 0
        || size != GIFT_LINK_BODY_SIZE) {
        return nullptr;
    }
    return sLink->buffer;
}

void GiftLink_OnGift(u32 netId, u32 size, const void *data, void *)
{
    // Comparing the pointer confirms that the bytes landed in the record's own buffer and not in
    // one from an earlier record.
    if (sLink == nullptr || data != sLink->buffer || size != GIFT_LINK_BODY_SIZE || netId != 0
        || sLink->connected == 0) {
        return;
    }
    sLink->received = 1;
}

void GiftLink_OnDone(u32 netId, u32, const void *, void *)
{
    if (sLink != nullptr && netId < GIFT_LINK_PLAYERS) {
        sLink->done[netId] = 1;
    }
}
