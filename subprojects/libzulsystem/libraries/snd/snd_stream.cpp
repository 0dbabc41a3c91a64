/*
 * Hands out wave channels and alarms from two bit masks, and runs streams on top of them. A stream
 * goes through init, channels, setup and start; from then on its alarm calls OnAlarm, which passes
 * the part just played to the fill callback and moves on to the next. sLock covers the masks,
 * while sStreamLock covers the record fields that the alarm's thread reads. Neither is held while
 * commands are queued or the callback runs. Release undoes all of it and leaves the stream as
 * after init.
 */
#include "snd/snd_stream.h"

#include "snd/snd_alarm.h"
#include "snd/snd_command.h"

#include <mutex>

namespace {

// A stream's alarm ticks and timer are both 32 cycles of the channels' clock.
constexpr u32 kTimerUnit = 32;

std::mutex sLock;
// Bit n stands for channel n here, and for alarm n in the mask below.
u32 sReservedChannels;
u32 sUsedAlarms;
bool sBegun;
// Guards the streams' records against their alarms' threads.
std::mutex sStreamLock;

u32 ChannelMask(const SndStream &stream)
{
    u32 mask = 0;
    for (u32 i = 0; i < stream.channelCount; i++) {
        mask |= 1u << stream.channels[i];
    }
    return mask;
}

u32 BytesPerSample(u32 format)
{
    return format == 1 ? 2 : 1;
}

// A part of 1024 bytes holds 1024 samples in format 0, 512 in format 1 and 2048 in format 2.
u32 SamplesPerPart(const SndStream &stream)
{
    // ADPCM packs two samples a byte.
    return stream.format == 2 ? stream.partSize * 2 : stream.partSize / BytesPerSample(stream.format);
}

void OnAlarm(void *data)
{
    SndStream *stream = static_cast<SndStream *>(data);
    SndStreamCallback callback;
    void *buffers[SND_STREAM_MAX_CHANNELS] = {};
    u32 count;
    u32 size;
    void *user;
    {
        std::lock_guard<std::mutex> lock(sStreamLock);
        // Drops a ring that arrives after SndStream_Stop has cleared the flag.
        if (!stream->playing || stream->callback == nullptr) {
            return;
        }
        for (u32 i = 0; i < stream->channelCount; i++) {
            // With shares of 4096 bytes and parts of 1024, part 1 of the second channel starts at
            // 4096 + 1024 = 5120.
            buffers[i] = stream->buffer + i * stream->channelBytes + stream->part * stream->partSize;
        }
        stream->part = (stream->part + 1) % stream->partCount;
        callback = stream->callback;
        count = stream->channelCount;
        size = stream->partSize;
        user = stream->userData;
    }
    // Called on copies with the lock dropped, so the callback can itself call SndStream_Stop,
    // which takes the same non-recursive mutex. A stop made after the copies were taken does not
    // hold this call back.
    callback(1, count, buffers, size, user);
}

void SendVolume(const SndStream &stream)
{
    u16 volume = SndDrv_DecibelToVolume(stream.volume);
    SndCmd_SetChannelVolume(ChannelMask(stream), volume & 0xFF, volume >> 8);
}

} // namespace

void SndLock_Init()
{
    std::lock_guard<std::mutex> lock(sLock);
    // Clears the masks only; no unlock is sent to the driver.
    sReservedChannels = 0;
    sUsedAlarms = 0;
}

bool SndLock_ReserveChannels(u32 channelMask)
{
    channelMask &= 0xFFFF;
    {
        std::lock_guard<std::mutex> lock(sLock);
        // All or nothing: with channels 0 and 1 held (0x3), a request for 1 and 2 (0x6) fails and
        // channel 2 stays free.
        if (channelMask == 0 || (sReservedChannels & channelMask) != 0) {
            return false;
        }
        sReservedChannels |= channelMask;
    }
    SndCmd_LockChannels(channelMask, 0);
    SndCmd_Flush(SND_FLUSH_NOBLOCK);
    return true;
}

void SndLock_ReleaseChannels(u32 channelMask)
{
    channelMask &= 0xFFFF;
    {
        std::lock_guard<std::mutex> lock(sLock);
        // Narrows the mask to channels that are reserved, so no unlock is sent for others. No
        // owner is recorded, so callers should pass only channels they reserved themselves.
        channelMask &= sReservedChannels;
        sReservedChannels &= ~channelMask;
    }
    if (channelMask != 0) {
        SndCmd_UnlockChannels(channelMask, 0);
        SndCmd_Flush(SND_FLUSH_NOBLOCK);
    }
}

u32 SndLock_GetReservedChannels()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sReservedChannels;
}

s32 SndLock_AllocAlarm()
{
    std::lock_guard<std::mutex> lock(sLock);
    for (u32 a = 0; a < SND_ALARM_COUNT; a++) {
        if (((sUsedAlarms >> a) & 1) == 0) {
            sUsedAlarms |= 1u << a;
            return static_cast<s32>(a);
        }
    }
    return -1;
}

void SndLock_FreeAlarm(s32 alarm)
{
    // The range check lets SndStream_Release pass the -1 of a stream that was never set up.
    if (alarm >= 0 && alarm < static_cast<s32>(SND_ALARM_COUNT)) {
        std::lock_guard<std::mutex> lock(sLock);
        sUsedAlarms &= ~(1u << alarm);
    }
}

void SndStream_Begin()
{
    std::lock_guard<std::mutex> lock(sLock);
    sBegun = true;
}

void SndStream_Init(SndStream *stream)
{
    *stream = {};
    stream->alarm = -1;
}

u32 SndStream_SetChannels(SndStream *stream, u32 channelCount, const u8 *channels)
{
    if (stream->channelCount != 0 || channelCount == 0 || channelCount > SND_STREAM_MAX_CHANNELS
        || channels == nullptr) {
        return 0;
    }
    u32 mask = 0;
    for (u32 i = 0; i < channelCount; i++) {
        // The mask built so far catches duplicates: for channels 3 and 3, the second finds bit 3
        // already set.
        if (channels[i] >= 16 || ((mask >> channels[i]) & 1)) {
            return 0;
        }
        mask |= 1u << channels[i];
    }
    if (!SndLock_ReserveChannels(mask)) {
        return 0;
    }
    stream->channelCount = channelCount;
    for (u32 i = 0; i < channelCount; i++) {
        stream->channels[i] = channels[i];
    }
    return 1;
}

u32 SndStream_Setup(SndStream *stream, u32 format, void *buffer, u32 bufferSize, u32 timer, u32 partCount,
    SndStreamCallback callback, void *userData)
{
    // Every divisor is checked before it divides.
    if (stream->channelCount == 0 || stream->playing || buffer == nullptr || format > 2 || partCount == 0
        || timer == 0 || timer * kTimerUnit > 0xFFFF) {
        return 0;
    }
    // Rounded down to whole words. 10000 bytes for 2 channels and 3 parts give 5000, 1666 and then
    // 1664, so each share is 4992 bytes and the last 16 bytes stay unused.
    u32 partSize = bufferSize / stream->channelCount / partCount / 4 * 4;
    if (partSize == 0) {
        return 0;
    }
    // An alarm from an earlier setup is kept and used again; only SndStream_Release gives it back.
    if (stream->alarm < 0) {
        stream->alarm = SndLock_AllocAlarm();
        if (stream->alarm < 0) {
            return 0;
        }
    }
    {
        std::lock_guard<std::mutex> lock(sStreamLock);
        stream->format = format;
        stream->buffer = static_cast<u8 *>(buffer);
        stream->channelBytes = partSize * partCount;
        stream->timer = timer;
        stream->partCount = partCount;
        stream->partSize = partSize;
        stream->part = 0;
        stream->callback = callback;
        stream->userData = userData;
        stream->prepared = true;
    }
    u16 volume = SndDrv_DecibelToVolume(stream->volume);
    for (u32 i = 0; i < stream->channelCount; i++) {
        // A single channel sits in the middle; of two, the first goes fully to one side and the
        // second to the other.
        u32 pan = stream->channelCount == 1 ? 64 : i == 0 ? 0 : 127;
        SndCmd_SetupWaveChannel(stream->channels[i], format, stream->buffer + i * stream->channelBytes, 1, 0,
            stream->channelBytes / 4, volume & 0xFF, volume >> 8, timer * kTimerUnit, pan);
    }
    // A sample lasts timer x 32 cycles and an alarm tick 32, so the 32 cancels out. Timer 16 with
    // 832 samples a part gives 13312 ticks.
    u32 period = timer * SamplesPerPart(*stream);
    SndCmd_SetupAlarm(static_cast<u32>(stream->alarm), period, period, OnAlarm, stream);
    SndCmd_Flush(SND_FLUSH_NOBLOCK);
    return 1;
}

void SndStream_Start(SndStream *stream)
{
    if (!stream->prepared || stream->playing) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(sStreamLock);
        // Set before the timers start, or OnAlarm could discard the first ring.
        stream->playing = true;
        stream->part = 0;
    }
    // Channels and alarm start in one command, which keeps the rings in step with the parts. The
    // shift is valid because a prepared stream has an alarm.
    SndCmd_StartTimers(ChannelMask(*stream), 0, 1u << stream->alarm, 0);
    SndCmd_Flush(SND_FLUSH_NOBLOCK);
}

void SndStream_Stop(SndStream *stream)
{
    if (!stream->playing) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(sStreamLock);
        // Cleared first, so rings that come before the driver handles the stop are ignored. The
        // stream stays prepared and can start again without a new setup.
        stream->playing = false;
    }
    SndCmd_StopTimers(ChannelMask(*stream), 0, 1u << stream->alarm, 0);
    SndCmd_Flush(SND_FLUSH_NOBLOCK);
}

void SndStream_Release(SndStream *stream)
{
    SndStream_Stop(stream);
    // The alarm's thread ends with the stop; the driver has it once the
    // lists are finished.
    SndCmd_WaitForDriver();
    // The mask is built from the record, so this has to come before SndStream_Init clears it.
    SndLock_ReleaseChannels(ChannelMask(*stream));
    SndLock_FreeAlarm(stream->alarm);
    SndStream_Init(stream);
}

void SndStream_SetVolume(SndStream *stream, s32 volume)
{
    // Kept even without channels, as SndStream_Setup applies it later.
    stream->volume = volume;
    if (stream->channelCount != 0) {
        SendVolume(*stream);
        SndCmd_Flush(SND_FLUSH_NOBLOCK);
    }
}
