/*
 * Runs players, tracks and channels one driver frame at a time and copies their state to a record
 * that other threads read. Commands change sState under sLock; a player goes from prepared to
 * active to stopped, and RunFrameLocked carries the active ones forward. Frames come either from
 * SndDrv_MixAt, which pulls them as its output needs samples, or from SndDrv_RunFrame and
 * SndDrv_RunSamples, which give no sound. Each mix also sets a line in time from which readers
 * work out the ticks heard so far. Helpers named Locked take no lock themselves, since std::mutex
 * must not be locked twice by one thread.
 */
#include "sim7/src/snd/snd_driver_internal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// One lock for the whole driver: player commands arrive on "PXI", frames on
// the audio thread (or the host clock's timer thread).
std::mutex sLock;
SndDriverState sState;
// Memory of the caller, null until SndDrv_SetSharedWork gives one; it has to stay valid until that
// call replaces it.
SndSharedWork *sShared;
u64 sSampleCycles; // cycles x rate not yet spent on a frame
u32 sSampleRate;
Resampler sResampler;
// The rate sResampler was last set up for. It starts at 0, a rate SndDrv_MixAt turns away, so the
// first real mix always sets the resampler up.
u32 sMixRate;

// A relaxed store keeps a reader without sLock from seeing half a value, but gives no order
// between fields. Order comes from the release stores to playerStatus and mixSequence.
template <typename T>
void Publish(T &field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Needs sLock held. It rewrites the whole record except the heard line, which PublishHeardLocked
// writes under its own sequence number.
void PublishState()
{
    if (sShared == nullptr) {
        return;
    }
    u32 playing = 0;
    u32 paused = 0;
    for (u32 p = 0; p < SND_PLAYER_COUNT; p++) {
        const SndPlayer &player = sState.players[p];
        if (player.active) {
            playing |= 1u << p;
        }
        if (player.paused) {
            paused |= 1u << p;
        }
        Publish(sShared->players[p].tickCounter, player.tickCounter);
        for (u32 v = 0; v < SND_VARIABLE_COUNT; v++) {
            Publish(sShared->players[p].variables[v], player.variables[v]);
        }
    }
    for (u32 v = 0; v < SND_VARIABLE_COUNT; v++) {
        Publish(sShared->globalVariables[v], sState.globalVariables[v]);
    }
    Publish(sShared->pauseStatus, paused);
    u32 channels = 0;
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        channels |= sState.channels[c].active ? 1u << c : 0;
    }
    Publish(sShared->channelStatus, channels);
    u32 captures = 0;
    for (u32 u = 0; u < SND_CAPTURE_COUNT; u++) {
        captures |= sState.captures[u].running ? 1u << u : 0;
        Publish(sShared->captureWritten[u], sState.captures[u].written);
    }
    Publish(sShared->captureStatus, captures);
    // Last and released, so that a reader who sees a player end also sees
    // its final tick count.
    std::atomic_ref<u32>(sShared->playerStatus).store(playing, std::memory_order_release);
}

// The driver's own copy of the latest heard line.
struct HeardLine {
    u64 fromNanos;
    // Zero here means that there is no line; SetHeardLineLocked and ClearHeardLineLocked both test
    // for it.
    u64 toNanos;
    u32 from[SND_PLAYER_COUNT];
    u32 to[SND_PLAYER_COUNT];
} sHeard;

u64 SteadyNanos()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// A sequence lock: readers retry when mixSequence is odd or has changed between their two reads of
// it. From 6 it goes to 7 while the fields change, then to 8. The "or" with 1 also brings a record
// that came with an odd number, say 7, to an even 8.
void PublishHeardLocked()
{
    if (sShared == nullptr) {
        return;
    }
    std::atomic_ref<u32> sequence(sShared->mixSequence);
    const u32 before = sequence.load(std::memory_order_relaxed);
    sequence.store(before | 1u, std::memory_order_relaxed);
    // Keeps the odd number ahead of the field stores; without the fence a reader could see new
    // fields under the old even number.
    std::atomic_thread_fence(std::memory_order_release);
    for (u32 p = 0; p < SND_PLAYER_COUNT; p++) {
        Publish(sShared->players[p].heardFrom, sHeard.from[p]);
        Publish(sShared->players[p].heardTo, sHeard.to[p]);
    }
    Publish(sShared->heardFromNanos, sHeard.fromNanos);
    Publish(sShared->heardToNanos, sHeard.toNanos);
    sequence.store((before | 1u) + 1u, std::memory_order_release);
}

// A buffer of count samples has just been mixed; ticksBefore holds each
// player's count as it began. It plays once what the output still holds
// has played (by the last line's end), or at once when the output ran dry;
// more than one buffer waiting ahead is not counted, so that an output
// that takes buffers faster than their time does not pile up delay.
void SetHeardLineLocked(const u32 (&ticksBefore)[SND_PLAYER_COUNT], u32 count, u32 rate, u64 nowNanos)
{
    // 1,024 samples at 32,768 Hz give 31,250,000 ns. The product of any 32-bit count fits in 64
    // bits, and the rate is not 0 because SndDrv_MixAt returns early for that.
    const u64 length = static_cast<u64>(count) * 1000000000u / rate;
    const u64 queued = std::max(sHeard.toNanos, nowNanos) + length;
    // With buffers of 10 ms mixed at 100 ms, an old line ending at 105 gives 115; one ending at
    // 118 would give 128 and is held to 120.
    const u64 toNanos = std::min(queued, nowNanos + 2 * length);
    for (u32 p = 0; p < SND_PLAYER_COUNT; p++) {
        // The first line after frames without an output starts from the
        // count readers had; a sequence prepared since the last line counts
        // from its own start.
        const u32 heard = sHeard.toNanos == 0 ? ticksBefore[p]
                                              : std::min(ticksBefore[p],
                                                    SndDrv_HeardTicks(sHeard.from[p], sHeard.to[p], sHeard.fromNanos,
                                                        sHeard.toNanos, nowNanos));
        // A player halfway along a line from 100 to 110 starts the next one at 105, so its count
        // does not jump to 110. One prepared anew has ticksBefore 0, and the smaller value lets it
        // start from 0.
        sHeard.from[p] = heard;
        sHeard.to[p] = sState.players[p].tickCounter;
    }
    sHeard.fromNanos = nowNanos;
    sHeard.toNanos = toNanos;
    PublishHeardLocked();
}

// Frames run without an output (the host clock or a test): readers take
// the driver's count as it is.
void ClearHeardLineLocked()
{
    if (sHeard.toNanos == 0) {
        return;
    }
    sHeard = {};
    PublishHeardLocked();
}

// The channels let go of a track before its record is cleared, because a cleared slot is free for
// SndDrv_AllocTrack to hand to another player. The loop variable is a reference, so the player's
// own list is emptied too.
void FreeTracks(SndPlayer &player)
{
    for (u8 &index : player.tracks) {
        if (index != SND_NO_TRACK) {
            SndChan_DetachTrack(sState, index);
            sState.tracks[index] = {};
            index = SND_NO_TRACK;
        }
    }
}

// The player's number comes from its place in sState.players, so the argument must be an element
// of that array and not a copy. The tick count and variables stay as they were, so the final count
// can still be read.
void Stop(SndPlayer &player)
{
    SndChan_ReleasePlayer(sState, static_cast<u8>(&player - sState.players));
    FreeTracks(player);
    player.prepared = false;
    player.active = false;
    player.paused = false;
}

// End of track does not cut the player short of its other tracks; the
// player is over once no opened track still runs.
bool AnyTrackRunning(const SndPlayer &player)
{
    for (u8 index : player.tracks) {
        // A track reserved by the mask but not yet started does not count, so reserved tracks
        // alone do not keep a player alive.
        if (index != SND_NO_TRACK && sState.tracks[index].started && !sState.tracks[index].ended) {
            return true;
        }
    }
    return false;
}

void TickPlayer(SndPlayer &player)
{
    u8 number = static_cast<u8>(&player - sState.players);
    SndChan_CountDown(sState, number);
    // Tracks run in order, so one opened by an earlier track runs this tick.
    for (u8 index : player.tracks) {
        if (index != SND_NO_TRACK) {
            SndTrack &track = sState.tracks[index];
            if (track.started && !track.ended) {
                SndSeq_TickTrack(sState, track);
            }
        }
    }
    // Counted before the check for the end, so the last tick is included: a sequence that ends in
    // its first tick leaves a count of 1.
    player.tickCounter++;
    if (!AnyTrackRunning(player)) {
        Stop(player);
        return;
    }
    SndChan_Refresh(sState, number);
}

// At tempo 120 and ratio 256 the counter grows by 120 a frame. Starting from 240, it pays for a
// tick in the first frame and is left at 120, reaches 240 in the second without a tick, and ticks
// again in the third. A growth of 480 gives two ticks a frame.
void RunPlayerFrame(SndPlayer &player)
{
    // The active flag is tested on each turn because TickPlayer may stop the player while the
    // counter still holds more ticks.
    while (player.active && player.tempoCounter >= SND_TEMPO_TICK) {
        player.tempoCounter -= SND_TEMPO_TICK;
        TickPlayer(player);
    }
    if (player.active) {
        player.tempoCounter += static_cast<u32>(player.tempo) * player.tempoRatio / 256;
    }
}

// The channels take the last frame's settings before the players tick, so
// a note begun in a tick sounds from the next frame on.
void RunFrameLocked(Resampler *resampler)
{
    SndChan_Update(sState);
    for (SndPlayer &player : sState.players) {
        if (player.active && !player.paused) {
            RunPlayerFrame(player);
        }
    }
    // Called with a null resampler too, when the frame runs without output.
    SndChan_Mix(sState, resampler);
    if (resampler != nullptr) {
        Resampler_EndFrame(resampler, SND_FRAME_CHANNEL_CYCLES);
    }
    PublishState();
}

// Takes the low byte or the low 16 bits as signed: 0xF0 is -16 at size 1 but 240 at size 2, and
// 0xFF38 is -200 at size 2.
s32 Signed(u32 value, u32 size)
{
    return size == 1 ? static_cast<s8>(value) : static_cast<s16>(value);
}

void ResetPlayersLocked()
{
    for (SndPlayer &player : sState.players) {
        player = {};
        // A zeroed list would name track 0, which is a real track. The byte fill works because the
        // list holds u8 indexes.
        std::memset(player.tracks, SND_NO_TRACK, sizeof player.tracks);
    }
    for (SndTrack &track : sState.tracks) {
        track = {};
    }
    for (s16 &variable : sState.globalVariables) {
        variable = -1;
    }
}

// The constructor runs during static initialisation, after the state declared above it, so that
// the first call finds empty track lists and reset channels.
struct Init {
    Init()
    {
        ResetPlayersLocked();
        SndChan_Reset(sState);
    }
} sInit;

} // namespace

// Hands out the lowest free slot, or SND_NO_TRACK when all 32 are taken. The caller must hold the
// lock and has to set started itself, or the track never runs.
u8 SndDrv_AllocTrack(SndDriverState &state, u8 player, u32 position)
{
    for (u32 i = 0; i < SND_TRACK_COUNT; i++) {
        SndTrack &track = state.tracks[i];
        if (!track.allocated) {
            track = {};
            track.allocated = true;
            track.player = player;
            track.position = position;
            track.noteWait = true;
            return static_cast<u8>(i);
        }
    }
    return SND_NO_TRACK;
}

void SndDrv_ResetChannels()
{
    std::lock_guard<std::mutex> lock(sLock);
    SndChan_Reset(sState);
    Resampler_Clear(&sResampler);
}

void SndDrv_ResetPlayers()
{
    std::lock_guard<std::mutex> lock(sLock);
    ResetPlayersLocked();
    PublishState();
}

void SndDrv_StopPlayer(u32 player)
{
    if (player >= SND_PLAYER_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    Stop(sState.players[player]);
    PublishState();
}

void SndDrv_PreparePlayer(u32 number, const void *sequence, u32 offset, const void *bank)
{
    if (number >= SND_PLAYER_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    SndPlayer &player = sState.players[number];
    // Stopping comes before the checks, so a prepare that fails still ends what the player was
    // playing. It also gives back the player's old tracks for the allocation below.
    Stop(player);
    const SndSequenceData *data = static_cast<const SndSequenceData *>(sequence);
    // An empty sequence fails here as well, since offset 0 is not below size 0.
    if (data == nullptr || data->bytecode == nullptr || offset >= data->size) {
        PublishState();
        return;
    }
    // Copies only the pointer and size, so the bytecode itself must outlive the playing. The bank
    // is kept as a pointer to the caller's SndBankData, which must stay in place too.
    player.data = *data;
    player.bank = static_cast<const SndBankData *>(bank);
    player.volume = 127;
    player.decibels = 0;
    player.priority = 64;
    player.tempo = SND_DEFAULT_TEMPO;
    player.tempoRatio = SND_DEFAULT_TEMPO_RATIO;
    // The first tick runs in the first frame after the start.
    player.tempoCounter = SND_TEMPO_TICK;
    player.tickCounter = 0;
    for (s16 &variable : player.variables) {
        variable = -1;
    }
    u32 position = offset;
    // Bit 0 is forced on so that there is always a first track: a mask of 0x0006 becomes 0x0007
    // and reserves three. The position is passed by address so that the read can move it on.
    u16 mask = SndSeq_ReadTrackMask(player.data, &position) | 1;
    for (u32 t = 0; t < SND_PLAYER_TRACK_COUNT; t++) {
        if ((mask >> t) & 1) {
            player.tracks[t] = SndDrv_AllocTrack(sState, static_cast<u8>(number), position);
        }
    }
    // Only the first track is required. A later one that found no free slot stays SND_NO_TRACK,
    // and the player is prepared without it.
    if (player.tracks[0] == SND_NO_TRACK) {
        FreeTracks(player);
        PublishState();
        return;
    }
    // The other reserved tracks stay unstarted, and TickPlayer passes over them until they are
    // started.
    sState.tracks[player.tracks[0]].started = true;
    player.prepared = true;
    PublishState();
}

void SndDrv_StartPlayer(u32 number)
{
    if (number >= SND_PLAYER_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    SndPlayer &player = sState.players[number];
    // A player that was not prepared, or has already started, is left alone, so a second start
    // does not begin the sequence again.
    if (player.prepared) {
        player.prepared = false;
        player.active = true;
    }
    PublishState();
}

void SndDrv_PausePlayer(u32 number, u32 pause)
{
    if (number >= SND_PLAYER_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    SndPlayer &player = sState.players[number];
    // A pause holds only for an active player; one that is prepared but not started stays
    // unpaused. While paused it is skipped by RunFrameLocked, so its tempo counter and tick count
    // stand still.
    player.paused = player.active && pause != 0;
    PublishState();
}

void SndDrv_SetPlayerParam(u32 number, u32 offset, u32 value, u32 size)
{
    if (number >= SND_PLAYER_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    SndPlayer &player = sState.players[number];
    // Offset and size must both match, otherwise the value is dropped.
    if (offset == SND_PLAYER_PARAM_TEMPO_RATIO && size == 2) {
        player.tempoRatio = static_cast<u16>(value);
    } else if (offset == SND_PLAYER_PARAM_VOLUME && size == 2) {
        player.decibels = static_cast<s16>(value);
    } else if (offset == SND_PLAYER_PARAM_PRIORITY && size == 1) {
        player.priority = static_cast<u8>(value);
    }
    SndChan_Refresh(sState, static_cast<u8>(number));
}

void SndDrv_SetTrackParam(u32 number, u32 trackMask, u32 offset, u32 value, u32 size)
{
    if (number >= SND_PLAYER_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    SndPlayer &player = sState.players[number];
    for (u32 t = 0; t < SND_PLAYER_TRACK_COUNT; t++) {
        // Bit t stands for the player's own track t, not for an index into the 32 shared tracks.
        if (((trackMask >> t) & 1) == 0 || player.tracks[t] == SND_NO_TRACK) {
            continue;
        }
        SndTrack &track = sState.tracks[player.tracks[t]];
        if (offset == SND_TRACK_PARAM_PAN && size == 1) {
            track.externalPan = static_cast<s8>(Signed(value, size));
        } else if (offset == SND_TRACK_PARAM_VOLUME && size == 2) {
            track.externalVolume = static_cast<s16>(Signed(value, size));
        } else if (offset == SND_TRACK_PARAM_PITCH && size == 2) {
            track.externalPitch = static_cast<s16>(Signed(value, size));
        }
    }
    SndChan_Refresh(sState, static_cast<u8>(number));
}

void SndDrv_SetMasterVolume(u32 volume)
{
    std::lock_guard<std::mutex> lock(sLock);
    // Limited before it is narrowed: 256 becomes 127, where a bare cast to a byte would give 0.
    sState.masterVolume = static_cast<u8>(volume > 127 ? 127 : volume);
}

void SndDrv_SetForcedPan(s32 pan)
{
    std::lock_guard<std::mutex> lock(sLock);
    sState.forcedPan = pan >= 0 && pan <= 127 ? pan : -1;
}

void SndDrv_SetSharedWork(void *work)
{
    std::lock_guard<std::mutex> lock(sLock);
    // Stores to the record happen under sLock, so once this call returns nothing more is written
    // to the old one. With null, both publish calls below do nothing.
    sShared = static_cast<SndSharedWork *>(work);
    sHeard = {};
    PublishHeardLocked();
    PublishState();
}

void SndDrv_RunFrame()
{
    std::lock_guard<std::mutex> lock(sLock);
    ClearHeardLineLocked();
    RunFrameLocked(nullptr);
}

void SndDrv_RunSamples(u32 samples, u32 rate)
{
    if (rate == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    ClearHeardLineLocked();
    if (rate != sSampleRate) {
        sSampleRate = rate;
        // The remainder is scaled by the old rate and would mean a different time at the new one.
        sSampleCycles = 0;
    }
    // Cycles scaled by the rate, so that no rounding drifts the tick.
    u64 frame = static_cast<u64>(SND_FRAME_CYCLES) * rate;
    // At 32,768 Hz a frame costs 174,592 x 32,768 = 5,721,030,656. 170 samples bring 5,697,376,940
    // and run no frame; 171 bring 5,730,890,922, which runs one and leaves 9,860,266 for the next
    // call.
    sSampleCycles += static_cast<u64>(samples) * SND_SYSTEM_CLOCK;
    while (sSampleCycles >= frame) {
        sSampleCycles -= frame;
        RunFrameLocked(nullptr);
    }
}

void SndDrv_Mix(s16 *stereo, u32 count, u32 rate, u32 hostVolume)
{
    SndDrv_MixAt(stereo, count, rate, hostVolume, 0);
}

// A nowNanos of 0 means "read the steady clock", which is how SndDrv_Mix uses it. The lock is held
// for the whole buffer, so commands wait until it is mixed.
void SndDrv_MixAt(s16 *stereo, u32 count, u32 rate, u32 hostVolume, u64 nowNanos)
{
    std::lock_guard<std::mutex> lock(sLock);
    if (rate == 0) {
        std::memset(stereo, 0, static_cast<size_t>(count) * 2 * sizeof(s16));
        return;
    }
    if (rate != sMixRate) {
        sMixRate = rate;
        // Set up only when the rate changes, because the resampler holds the unread samples of the
        // last frame between calls.
        Resampler_Init(&sResampler, SND_CHANNEL_CLOCK, rate);
    }
    sState.hostVolume = static_cast<u8>(hostVolume > 127 ? 127 : hostVolume);
    // Taken before any frame runs, as the loop below moves the tick counts on.
    u32 ticksBefore[SND_PLAYER_COUNT];
    for (u32 p = 0; p < SND_PLAYER_COUNT; p++) {
        ticksBefore[p] = sState.players[p].tickCounter;
    }
    const u32 samples = count;
    while (count > 0) {
        // At 32,768 Hz a frame lasts about 170.7 samples, so a buffer of 256 runs one or two
        // frames, depending on what the last call left. Running a frame only when nothing is left
        // keeps the driver no further ahead than the output needs.
        if (Resampler_Available(&sResampler) == 0) {
            RunFrameLocked(&sResampler);
        }
        u32 read = Resampler_Read(&sResampler, stereo, count);
        stereo += 2 * read;
        count -= read;
    }
    SetHeardLineLocked(ticksBefore, samples, rate, nowNanos != 0 ? nowNanos : SteadyNanos());
}

bool SndDrv_IsPlayerActive(u32 player)
{
    std::lock_guard<std::mutex> lock(sLock);
    return player < SND_PLAYER_COUNT && sState.players[player].active;
}

u32 SndDrv_GetTickCount(u32 player)
{
    std::lock_guard<std::mutex> lock(sLock);
    return player < SND_PLAYER_COUNT ? sState.players[player].tickCounter : 0;
}

bool SndDrv_GetChannelInfo(u32 number, SndChannelInfo *info)
{
    if (number >= SND_CHANNEL_COUNT) {
        return false;
    }
    std::lock_guard<std::mutex> lock(sLock);
    const SndChannel &channel = sState.channels[number];
    info->active = channel.active;
    info->releasing = channel.phase == SND_ENVELOPE_RELEASE;
    info->kind = channel.kind;
    info->player = channel.player;
    info->key = channel.key;
    info->envelope = channel.envelope;
    info->volume = channel.volume;
    info->pan = channel.pan;
    info->timer = channel.timer;
    return true;
}

// Counts tracks that are reserved but not started as well.
u32 SndDrv_GetUsedTrackCount()
{
    std::lock_guard<std::mutex> lock(sLock);
    u32 used = 0;
    for (const SndTrack &track : sState.tracks) {
        used += track.allocated ? 1 : 0;
    }
    return used;
}

void SndDrv_LockChannels(u32 channelMask, u32)
{
    std::lock_guard<std::mutex> lock(sLock);
    SndChan_Lock(sState, channelMask, true);
    PublishState();
}

void SndDrv_UnlockChannels(u32 channelMask, u32)
{
    std::lock_guard<std::mutex> lock(sLock);
    SndChan_Lock(sState, channelMask, false);
    PublishState();
}

u32 SndDrv_GetLockedChannels()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sState.lockedChannels;
}

void SndDrv_SetupWaveChannel(u32 channel, u32 format, const void *data, u32 loopMode, u32 loopStart,
    u32 loopLength, u32 volume, u32 shift, u32 timer, u32 pan)
{
    if (channel >= SND_CHANNEL_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    if (((sState.lockedChannels >> channel) & 1) == 0) {
        return;
    }
    // Stopped before its wave is replaced. The set-up does not start the channel again; that takes
    // SndDrv_StartTimers.
    SndChan_StopDirect(sState, channel);
    SndChannel &c = sState.channels[channel];
    sState.directReady[channel]
        = SndWave_FromWords(format, data, loopMode == 1, loopStart, loopLength, &sState.directWaves[channel]);
    // The low byte holds the volume and bits 8-9 the shift code: volume 100 with shift 2 gives
    // 0x264. A shift above 3 keeps its low two bits.
    c.volume = static_cast<u16>((volume > 127 ? 127 : volume) | (shift & 3) << 8);
    c.pan = static_cast<u8>(pan > 127 ? 127 : pan);
    c.timer = static_cast<u16>(timer);
}

void SndDrv_StartTimers(u32 channelMask, u32 captureMask)
{
    std::lock_guard<std::mutex> lock(sLock);
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        if ((channelMask >> c) & 1) {
            SndChannel &channel = sState.channels[c];
            // Volume, pan and timer are put back after SndChan_StartDirect, so that the values
            // from the set-up hold whatever the start does to the record. The gains are worked out
            // last, from the restored values.
            u16 volume = channel.volume;
            u8 pan = channel.pan;
            u16 timer = channel.timer;
            SndChan_StartDirect(sState, c);
            channel.volume = volume;
            channel.pan = pan;
            channel.timer = timer;
            SndChan_SetGains(channel, sState);
        }
    }
    for (u32 u = 0; u < SND_CAPTURE_COUNT; u++) {
        if ((captureMask >> u) & 1) {
            SndCaptureUnit_Start(sState.captures[u]);
        }
    }
    PublishState();
}

void SndDrv_StopTimers(u32 channelMask, u32 captureMask)
{
    std::lock_guard<std::mutex> lock(sLock);
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        // The test for direct keeps a stop by mask from cutting a channel that is playing a
        // sequence's note.
        if (((channelMask >> c) & 1) && sState.channels[c].direct) {
            SndChan_StopDirect(sState, c);
        }
    }
    for (u32 u = 0; u < SND_CAPTURE_COUNT; u++) {
        if ((captureMask >> u) & 1) {
            SndCaptureUnit_Stop(sState.captures[u]);
        }
    }
    PublishState();
}

void SndDrv_StartChannels(u32 channelMask)
{
    SndDrv_StartTimers(channelMask, 0);
}

void SndDrv_StopChannels(u32 channelMask)
{
    SndDrv_StopTimers(channelMask, 0);
}

void SndDrv_SetupCapture(u32 capture, u32 format, void *buffer, u32 length, u32 once)
{
    if (capture >= SND_CAPTURE_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> lock(sLock);
    SndCaptureUnit_Setup(sState.captures[capture], format, buffer, length, once);
    PublishState();
}

void SndDrv_SetCaptureRouting(u32 left, u32 right, u32 keepOut1, u32 keepOut3)
{
    std::lock_guard<std::mutex> lock(sLock);
    SndCaptureUnit_SetRouting(sState, left, right, keepOut1, keepOut3);
}

bool SndDrv_GetCaptureInfo(u32 capture, SndCaptureInfo *info)
{
    if (capture >= SND_CAPTURE_COUNT) {
        return false;
    }
    std::lock_guard<std::mutex> lock(sLock);
    const SndCaptureUnit &unit = sState.captures[capture];
    info->running = unit.running;
    // Until the unit is ready the caller gets null and 0, so a buffer pointer always comes with
    // the length that belongs to it.
    info->buffer = unit.ready ? unit.buffer : nullptr;
    info->length = unit.ready ? unit.length : 0;
    info->position = unit.position;
    info->written = unit.written;
    return true;
}

namespace {

// Channels that are not locked drop out of the mask, so these setters cannot disturb a sequence's
// notes. The gains are renewed after each step because they depend on what it may have changed.
// The step runs under sLock and must not call a driver function that locks it again.
template <typename Step>
void ForLockedChannels(u32 channelMask, Step step)
{
    std::lock_guard<std::mutex> lock(sLock);
    u32 mask = channelMask & sState.lockedChannels;
    for (u32 c = 0; c < SND_CHANNEL_COUNT; c++) {
        if ((mask >> c) & 1) {
            step(sState.channels[c]);
            SndChan_SetGains(sState.channels[c], sState);
        }
    }
}

} // namespace

// Only the low 16 bits are kept: 0x10200 sets a timer of 0x200.
void SndDrv_SetChannelTimer(u32 channelMask, u32 timer)
{
    ForLockedChannels(channelMask, [&](SndChannel &c) { c.timer = static_cast<u16>(timer); });
}

// Packs the word as SndDrv_SetupWaveChannel does, so 200 with shift 3 is limited to 127 and gives
// 0x37F.
void SndDrv_SetChannelVolume(u32 channelMask, u32 volume, u32 shift)
{
    ForLockedChannels(channelMask,
        [&](SndChannel &c) { c.volume = static_cast<u16>((volume > 127 ? 127 : volume) | (shift & 3) << 8); });
}

void SndDrv_SetChannelPan(u32 channelMask, u32 pan)
{
    ForLockedChannels(channelMask, [&](SndChannel &c) { c.pan = static_cast<u8>(pan > 127 ? 127 : pan); });
}
