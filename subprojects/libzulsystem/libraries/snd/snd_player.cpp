#include "snd/snd_player.h"

#include "snd/snd_command.h"

#include <atomic>

namespace {

struct Slot {
    SndHandle *handle; // null while the driver player is free
    u8 archivePlayer;
    u8 priority;
    bool awaitingStart; // prepared; its start goes out with the next step
    bool paused;
    u32 startList; // the list that carries its start, 0 until it is sent
};

Slot sSlots[SND_PLAYER_COUNT];

u32 LoadShared(u32 &field)
{
    return std::atomic_ref<u32>(field).load(std::memory_order_acquire);
}

Slot *SlotOf(SndHandle *handle)
{
    if (handle == nullptr || handle->player < 0 || handle->player >= static_cast<s32>(SND_PLAYER_COUNT)) {
        return nullptr;
    }
    Slot &slot = sSlots[handle->player];
    if (slot.handle != handle) {
        handle->player = -1;
        return nullptr;
    }
    return &slot;
}

void Release(Slot &slot)
{
    slot.handle->player = -1;
    slot = {};
}

bool DriverStillPlays(const Slot &slot)
{
    if (slot.awaitingStart || slot.startList == 0 || !SndCmd_IsListFinished(slot.startList)) {
        return true;
    }
    u32 status = LoadShared(SndCmd_GetSharedWork()->playerStatus);
    return (status >> (&slot - sSlots)) & 1;
}

// Whether a sequence of the priority may take the slot's place.
bool Outranks(u8 priority, const Slot &slot)
{
    return priority >= slot.priority;
}

// The lowest-priority slot among those the filter admits (the first of
// equals), or null.
template <typename Filter>
Slot *Weakest(Filter admit)
{
    Slot *weakest = nullptr;
    for (Slot &slot : sSlots) {
        if (slot.handle != nullptr && admit(slot) && (weakest == nullptr || slot.priority < weakest->priority)) {
            weakest = &slot;
        }
    }
    return weakest;
}

u32 MostAtOnce(u32 archivePlayer)
{
    SndArcPlayerInfo info;
    // Without a count (or with 0) the player is bounded by the driver alone.
    if (!SndArc_GetPlayerInfo(archivePlayer, &info) || info.maxSequences == 0) {
        return SND_PLAYER_COUNT;
    }
    return info.maxSequences;
}

// A driver player for a sequence, or null when none may be taken.
Slot *TakePlace(u8 archivePlayer, u8 priority)
{
    if (SndPlayer_CountPlaying(archivePlayer) >= MostAtOnce(archivePlayer)) {
        Slot *weakest = Weakest([&](const Slot &slot) { return slot.archivePlayer == archivePlayer; });
        if (weakest == nullptr || !Outranks(priority, *weakest)) {
            return nullptr;
        }
        SndPlayer_StopSequence(weakest->handle);
        return weakest;
    }
    for (Slot &slot : sSlots) {
        if (slot.handle == nullptr) {
            return &slot;
        }
    }
    Slot *weakest = Weakest([](const Slot &) { return true; });
    if (weakest == nullptr || !Outranks(priority, *weakest)) {
        return nullptr;
    }
    SndPlayer_StopSequence(weakest->handle);
    return weakest;
}

bool Start(SndHandle *handle, const SndSequenceData *data, u32 offset, const SndArcSequenceInfo &info)
{
    SndPlayer_StopSequence(handle);
    if (data == nullptr) {
        return false;
    }
    Slot *slot = TakePlace(info.player, info.playerPriority);
    if (slot == nullptr) {
        return false;
    }
    u32 player = static_cast<u32>(slot - sSlots);
    *slot = { handle, info.player, info.playerPriority, true, false, 0 };
    handle->player = static_cast<s32>(player);
    SndCmd_PrepareSequence(player, data, offset, SndArc_LoadBank(info.bank));
    SndCmd_SetPlayerInfoByte(player, info.channelPriority);
    return true;
}

} // namespace

void SndHandle_Init(SndHandle *handle)
{
    handle->player = -1;
}

void SndPlayer_Init()
{
    for (Slot &slot : sSlots) {
        slot = {};
    }
}

bool SndPlayer_StartSequence(SndHandle *handle, u32 sequenceId)
{
    SndArcSequenceInfo info {};
    const SndSequenceData *data = SndArc_LoadSequence(sequenceId, &info);
    return Start(handle, data, 0, info);
}

bool SndPlayer_StartSequenceArchiveEntry(SndHandle *handle, u32 archiveId, u32 index)
{
    SndArcSequenceInfo info {};
    u32 offset = 0;
    const SndSequenceData *data = SndArc_LoadSequenceArchiveEntry(archiveId, index, &offset, &info);
    return Start(handle, data, offset, info);
}

void SndPlayer_StopSequence(SndHandle *handle)
{
    if (Slot *slot = SlotOf(handle)) {
        SndCmd_StopSequence(static_cast<u32>(handle->player));
        Release(*slot);
    }
}

void SndPlayer_PauseSequence(SndHandle *handle, bool pause)
{
    Slot *slot = SlotOf(handle);
    if (slot != nullptr && slot->paused != pause) {
        slot->paused = pause;
        SndCmd_PauseSequence(static_cast<u32>(handle->player), pause ? 1 : 0);
    }
}

void SndPlayer_StopAll()
{
    for (Slot &slot : sSlots) {
        if (slot.handle != nullptr) {
            SndPlayer_StopSequence(slot.handle);
        }
    }
}

bool SndPlayer_IsPlaying(SndHandle *handle)
{
    Slot *slot = SlotOf(handle);
    if (slot == nullptr) {
        return false;
    }
    if (DriverStillPlays(*slot)) {
        return true;
    }
    Release(*slot);
    return false;
}

u32 SndPlayer_GetTickCount(SndHandle *handle)
{
    if (SlotOf(handle) == nullptr) {
        return 0;
    }
    return LoadShared(SndCmd_GetSharedWork()->players[handle->player].tickCounter);
}

u32 SndPlayer_CountPlaying(u32 archivePlayer)
{
    u32 count = 0;
    for (Slot &slot : sSlots) {
        if (slot.handle != nullptr && slot.archivePlayer == archivePlayer && SndPlayer_IsPlaying(slot.handle)) {
            count++;
        }
    }
    return count;
}

void SndPlayer_Main()
{
    for (u32 p = 0; p < SND_PLAYER_COUNT; p++) {
        if (sSlots[p].handle != nullptr && sSlots[p].awaitingStart) {
            SndCmd_StartPreparedSequence(p);
            sSlots[p].awaitingStart = false;
        }
    }
    if (!SndCmd_Flush(SND_FLUSH_NOBLOCK)) {
        return;
    }
    // Every start queued so far went out with this list or an earlier one.
    u32 sent = SndCmd_GetLastSentList();
    for (Slot &slot : sSlots) {
        if (slot.handle != nullptr && !slot.awaitingStart && slot.startList == 0) {
            slot.startList = sent;
        }
    }
}
