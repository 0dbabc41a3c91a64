/*
 * Ties each sequence handle to one slot per driver player: the slot holds the handle's address and
 * the handle holds the slot's index. Calls on a handle check that link first, so a stale handle
 * changes nothing. Starts prepare a player at once but leave its start command to SndPlayer_Main,
 * which runs once a frame, steps the volume ramps, queues changed volumes ahead of starts and
 * flushes the list. A slot comes free through a stop, or when a playing check finds the driver
 * finished with it. A handle has to stay at the same address while it holds a slot.
 */
#include "snd/snd_player.h"

#include "snd/snd_command.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>

namespace {

constexpr s32 SILENT_DECIBEL = -723;
constexpr u32 ARCHIVE_PLAYER_LIMIT = 256;

// A volume 0-127 moving linearly to a target over a number of frames.
struct Ramp {
    s32 value;
    s32 from;
    s32 target;
    s32 frames; // 0 while still
    s32 elapsed;

    void Set(s32 v)
    {
        value = from = target = v;
        frames = elapsed = 0;
    }

    void Move(s32 to, s32 count)
    {
        if (count <= 0) {
            Set(to);
            return;
        }
        // Starting from the current value lets a new move replace an unfinished one without a
        // jump.
        from = value;
        target = to;
        frames = count;
        elapsed = 0;
    }

    void Step()
    {
        if (frames == 0) {
            return;
        }
        elapsed++;
        // Worked out from the starting point each time, so rounding errors do not add up. From 127
        // to 0 over 4 frames the values are 96, 64, 32 and 0.
        value = from + (target - from) * elapsed / frames;
        if (elapsed >= frames) {
            Set(target);
        }
    }
};

struct Slot {
    SndHandle *handle; // null while the driver player is free
    u8 archivePlayer;
    u8 priority;
    bool awaitingStart; // prepared; its start goes out with the next step
    bool paused;
    u32 startList; // the list that carries its start, 0 until it is sent
    Ramp volume;
    Ramp fade;     // 127 unless a stop fades it
    bool stopping; // stops once the fade is over
    // Reset to 0 for each new sequence, so one with all three volumes at 127 (a sum of 0) starts
    // without a volume command.
    s32 sentVolume; // the summed volume the driver has, in tenths of a dB
};

Slot sSlots[SND_PLAYER_COUNT];
std::array<u8, ARCHIVE_PLAYER_LIMIT> sPlayerVolumes = [] {
    std::array<u8, ARCHIVE_PLAYER_LIMIT> volumes {};
    volumes.fill(127);
    return volumes;
}();

const std::array<s16, 128> kDecibels = [] {
    std::array<s16, 128> table {};
    table[0] = SILENT_DECIBEL;
    // Begins at 1 because 0 has no finite logarithm. 127 gives 0, 64 gives -60 and 1 gives -421,
    // after which 0 drops straight to -723.
    for (u32 v = 1; v < 128; v++) {
        s32 level = static_cast<s32>(std::lround(200.0 * std::log10(v / 127.0)));
        table[v] = static_cast<s16>(std::max(level, SILENT_DECIBEL));
    }
    return table;
}();

// Adds the three levels, as decibels add where gains would multiply: volume 127, fade 64 and
// player volume 127 give 0 - 60 + 0 = -60.
s32 SummedVolume(const Slot &slot)
{
    s32 sum = SndPlayer_VolumeToDecibel(slot.volume.value) + SndPlayer_VolumeToDecibel(slot.fade.value)
        + SndPlayer_VolumeToDecibel(sPlayerVolumes[slot.archivePlayer]);
    return std::clamp(sum, -32768, 32767);
}

u32 LoadShared(u32 &field)
{
    return std::atomic_ref<u32>(field).load(std::memory_order_acquire);
}

// Finds the handle's slot, or null. The index alone is not enough, since the slot may have passed
// to another handle or been cleared by SndPlayer_Init; on such a mismatch the handle is reset to
// -1.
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

// Breaks both sides of the link and sends nothing to the driver. The slot must hold a handle, as
// it is written through first.
void Release(Slot &slot)
{
    slot.handle->player = -1;
    slot = {};
}

bool DriverStillPlays(const Slot &slot)
{
    // The driver's status bit means nothing for this sequence until the list with its start has
    // been processed. Up to then the slot counts as playing, or a fresh start would look finished.
    if (slot.awaitingStart || slot.startList == 0 || !SndCmd_IsListFinished(slot.startList)) {
        return true;
    }
    u32 status = LoadShared(SndCmd_GetSharedWork()->playerStatus);
    return (status >> (&slot - sSlots)) & 1;
}

// Whether a sequence of the priority may take the slot's place.
bool Outranks(u8 priority, const Slot &slot)
{
    // Equal priorities pass, so the newer sequence replaces the older one.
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
    // The count also releases finished sequences of this archive player, so they do not use up its
    // limit.
    if (SndPlayer_CountPlaying(archivePlayer) >= MostAtOnce(archivePlayer)) {
        Slot *weakest = Weakest([&](const Slot &slot) { return slot.archivePlayer == archivePlayer; });
        if (weakest == nullptr || !Outranks(priority, *weakest)) {
            return nullptr;
        }
        // The stop clears this slot through its handle; the pointer stays good because it refers
        // to an element of the fixed array.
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

bool Start(SndHandle *handle, const SndSequenceData *data, u32 offset, SndArcSequenceInfo info, s32 archivePlayer,
    s32 volume)
{
    // A negative number keeps the record's player. Larger ones are capped at 255, the last index
    // of sPlayerVolumes.
    if (archivePlayer >= 0) {
        info.player = static_cast<u8>(std::min<s32>(archivePlayer, ARCHIVE_PLAYER_LIMIT - 1));
    }
    if (volume >= 0) {
        info.volume = static_cast<u8>(std::min(volume, 127));
    }
    // A handle that holds the lowest-priority sequence of its full player
    // keeps it against a start of lower priority.
    if (Slot *own = SlotOf(handle); data != nullptr && own != nullptr && own->archivePlayer == info.player
        && SndPlayer_CountPlaying(info.player) >= MostAtOnce(info.player)) {
        Slot *weakest = Weakest([&](const Slot &slot) { return slot.archivePlayer == info.player; });
        // With a limit of 1 and the handle's own sequence at priority 64, a start at 50 is refused
        // here, before the stop below can end that sequence.
        if (weakest != nullptr && !Outranks(info.playerPriority, *weakest)) {
            return false;
        }
    }
    // Stopping before the search frees the handle's old slot and takes it out of the count. It
    // also runs when the lookup found no data, so a failed start still silences the handle.
    SndPlayer_StopSequence(handle);
    if (data == nullptr) {
        return false;
    }
    Slot *slot = TakePlace(info.player, info.playerPriority);
    if (slot == nullptr) {
        return false;
    }
    u32 player = static_cast<u32>(slot - sSlots);
    *slot = { handle, info.player, info.playerPriority, true, false, 0, {}, {}, false, 0 };
    slot->volume.Set(std::min<s32>(info.volume, 127));
    slot->fade.Set(127);
    handle->player = static_cast<s32>(player);
    SndCmd_PrepareSequence(player, data, offset, SndArc_LoadBank(info.bank));
    // This priority is for the driver; playerPriority is the one that decides between slots here.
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
    // Handles are left alone; one that still holds an old index is reset by SlotOf on its next
    // use.
    for (Slot &slot : sSlots) {
        slot = {};
    }
    sPlayerVolumes.fill(127);
}

s32 SndPlayer_VolumeToDecibel(s32 volume)
{
    return kDecibels[std::clamp(volume, 0, 127)];
}

bool SndPlayer_StartSequence(SndHandle *handle, u32 sequenceId)
{
    SndArcSequenceInfo info {};
    const SndSequenceData *data = SndArc_LoadSequence(sequenceId, &info);
    return Start(handle, data, 0, info, -1, -1);
}

bool SndPlayer_StartSequenceOn(SndHandle *handle, u32 sequenceId, s32 archivePlayer, s32 volume)
{
    SndArcSequenceInfo info {};
    const SndSequenceData *data = SndArc_LoadSequence(sequenceId, &info);
    return Start(handle, data, 0, info, archivePlayer, volume);
}

bool SndPlayer_StartSequenceArchiveEntry(SndHandle *handle, u32 archiveId, u32 index)
{
    SndArcSequenceInfo info {};
    u32 offset = 0;
    const SndSequenceData *data = SndArc_LoadSequenceArchiveEntry(archiveId, index, &offset, &info);
    return Start(handle, data, offset, info, -1, -1);
}

void SndPlayer_StopSequence(SndHandle *handle)
{
    if (Slot *slot = SlotOf(handle)) {
        // Queued before the release, which sets handle->player to -1.
        SndCmd_StopSequence(static_cast<u32>(handle->player));
        Release(*slot);
    }
}

void SndPlayer_StopSequenceFade(SndHandle *handle, s32 frames)
{
    Slot *slot = SlotOf(handle);
    if (slot == nullptr) {
        return;
    }
    if (frames <= 0) {
        SndPlayer_StopSequence(handle);
        return;
    }
    // The fade has its own ramp, so the handle's volume can still be moved meanwhile. The handle
    // counts as playing until SndPlayer_Main completes the stop.
    slot->fade.Move(0, frames);
    slot->stopping = true;
}

void SndPlayer_MoveVolume(SndHandle *handle, s32 volume, s32 frames)
{
    if (Slot *slot = SlotOf(handle)) {
        slot->volume.Move(std::clamp(volume, 0, 127), frames);
    }
}

s32 SndPlayer_GetVolume(SndHandle *handle)
{
    Slot *slot = SlotOf(handle);
    // The handle's own volume, midway values included, without the fade or the archive player's
    // volume.
    return slot != nullptr ? slot->volume.value : 0;
}

void SndPlayer_SetPlayerVolume(u32 archivePlayer, s32 volume)
{
    if (archivePlayer < ARCHIVE_PLAYER_LIMIT) {
        // Nothing is sent here; the next SndPlayer_Main sees the changed sum of each slot on this
        // player.
        sPlayerVolumes[archivePlayer] = static_cast<u8>(std::clamp(volume, 0, 127));
    }
}

s32 SndPlayer_GetPlayerVolume(u32 archivePlayer)
{
    return archivePlayer < ARCHIVE_PLAYER_LIMIT ? sPlayerVolumes[archivePlayer] : 0;
}

void SndPlayer_SetTrackPitch(SndHandle *handle, u32 trackMask, s32 pitch)
{
    // Once SlotOf succeeds the index is known to be in range, which makes the cast to unsigned
    // sound.
    if (SlotOf(handle) != nullptr) {
        SndCmd_SetTrackPitch(static_cast<u32>(handle->player), trackMask & 0xFFFF, pitch);
    }
}

void SndPlayer_SetTrackPan(SndHandle *handle, u32 trackMask, s32 pan)
{
    if (SlotOf(handle) != nullptr) {
        SndCmd_SetTrackPan(static_cast<u32>(handle->player), trackMask & 0xFFFF, pan);
    }
}

void SndPlayer_SetTempoRatio(SndHandle *handle, s32 ratio)
{
    if (SlotOf(handle) != nullptr) {
        SndCmd_SetPlayerParam26(static_cast<u32>(handle->player), static_cast<u32>(ratio) & 0xFFFF);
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

// Not a pure query: once the driver has finished, it releases the slot and the handle goes back to
// -1.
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

u32 SndPlayer_TickCountAt(SndSharedWork *work, u32 player, u64 nowNanos)
{
    if (work == nullptr || player >= SND_PLAYER_COUNT) {
        return 0;
    }
    // Read before the loop, so there is a count to return when four tries give no consistent set.
    const u32 live = LoadShared(work->players[player].tickCounter);
    std::atomic_ref<u32> sequence(work->mixSequence);
    for (u32 tries = 0; tries < 4; tries++) {
        // An odd number means the writer is in the middle of an update. The acquire keeps the
        // reads below from moving ahead of this one.
        const u32 first = sequence.load(std::memory_order_acquire);
        if ((first & 1) != 0) {
            continue;
        }
        const u32 from = LoadShared(work->players[player].heardFrom);
        const u32 to = LoadShared(work->players[player].heardTo);
        const u64 fromNanos = std::atomic_ref<u64>(work->heardFromNanos).load(std::memory_order_relaxed);
        const u64 toNanos = std::atomic_ref<u64>(work->heardToNanos).load(std::memory_order_relaxed);
        // The fence keeps the reads above ahead of the second look at the number. If it was 6 and
        // is now 8, the four values may come from different updates and are read again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) != first) {
            continue;
        }
        // No mixing thread, or a sequence prepared since the line (its
        // count restarted): the count as the driver has it.
        if (toNanos == 0 || live < from) {
            return live;
        }
        return SndDrv_HeardTicks(from, to, fromNanos, toNanos, nowNanos);
    }
    return live;
}

u32 SndPlayer_GetTickCount(SndHandle *handle)
{
    if (SlotOf(handle) == nullptr) {
        return 0;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return SndPlayer_TickCountAt(SndCmd_GetSharedWork(), handle->player,
        static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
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
        Slot &slot = sSlots[p];
        if (slot.handle == nullptr) {
            continue;
        }
        // One step per call, so ramp lengths count calls of SndPlayer_Main. A move set right after
        // a start has taken its first step when the start goes out.
        slot.volume.Step();
        slot.fade.Step();
        // The last fade step and the stop fall in the same frame. A one-frame fade asked for right
        // after a start therefore ends the sequence before its start is ever queued.
        if (slot.stopping && slot.fade.frames == 0) {
            SndCmd_SetPlayerVolume(p, SILENT_DECIBEL);
            SndPlayer_StopSequence(slot.handle);
            continue;
        }
        // The volume goes first, so that a start plays its first tick at it.
        s32 volume = SummedVolume(slot);
        if (volume != slot.sentVolume) {
            SndCmd_SetPlayerVolume(p, volume);
            slot.sentVolume = volume;
        }
        if (slot.awaitingStart) {
            SndCmd_StartPreparedSequence(p);
            slot.awaitingStart = false;
        }
    }
    // When the flush does not succeed, startList stays 0, so the new sequences go on counting as
    // playing and a later frame fills it in.
    if (!SndCmd_Flush(SND_FLUSH_NOBLOCK)) {
        return;
    }
    // Every start queued so far went out with this list or an earlier one.
    u32 sent = SndCmd_GetLastSentList();
    for (Slot &slot : sSlots) {
        // Only slots without a list number get one; renewing it each frame would keep moving the
        // point DriverStillPlays waits for.
        if (slot.handle != nullptr && !slot.awaitingStart && slot.startList == 0) {
            slot.startList = sent;
        }
    }
}
