/*
 * Turns each request into a command number and up to four 64-bit words and queues it through
 * SndCmd_Push; the driver acts on it after its list has been handed over. Narrow fields are packed
 * together by shifts without masking, so an argument that is too wide spills into its neighbour.
 * The player and track setters at the end are fixed offset and size pairs over
 * SndCmd_SetPlayerParam and SndCmd_SetTrackParam. Alarm setup and timer stops also update the
 * alarm module's own state before their command is queued.
 */
#include "snd/snd_alarm.h"
#include "snd/snd_command.h"

namespace {

// These numbers are the protocol with the driver, so a change here needs the same change on its
// side.
enum : u32 {
    COMMAND_PLAYER_COMMAND = 5,
    COMMAND_PLAYER_PARAM = 6,
    COMMAND_TRACK_PARAM = 7,
    COMMAND_TRACK_STATE = 8,
    COMMAND_TRACK_WORD = 9,
    COMMAND_PLAYER_SHORT_VALUE = 10,
    COMMAND_GLOBAL_SHORT_VALUE = 11,
    COMMAND_SETUP_WAVE_CHANNEL = 14,
    COMMAND_SETUP_CHANNEL_15 = 15,
    COMMAND_SETUP_CHANNEL_16 = 16,
    COMMAND_SETUP_CAPTURE = 17,
    COMMAND_CHANNEL_TIMER = 19,
    COMMAND_CHANNEL_VOLUME = 20,
    COMMAND_CHANNEL_PAN = 21,
    COMMAND_DRIVER_VALUE_22 = 22,
    COMMAND_MASTER_VOLUME = 23,
    COMMAND_FORCED_PAN = 24,
    COMMAND_CAPTURE_ROUTING = 25,
    COMMAND_LOCK_CHANNELS = 26,
    COMMAND_UNLOCK_CHANNELS = 27,
    COMMAND_CHANNEL_MASK_28 = 28,
    COMMAND_INVALIDATE_SEQUENCE = 30,
    COMMAND_INVALIDATE_BANK = 31,
    COMMAND_INVALIDATE_WAVE = 32,
    COMMAND_READ_DRIVER_INFO = 33,
};

// Offsets into the driver's player and track records.
enum : u32 {
    // Each offset belongs with the byte size its setter passes: 2 for the volumes, the pitch and
    // the player's 26, and 1 for the others.
    PLAYER_INFO_BYTE = 4,
    PLAYER_VOLUME = 6,
    PLAYER_PARAM_26 = 26,
    TRACK_PARAM_1 = 1,
    TRACK_PAN = 9,
    TRACK_VOLUME = 10,
    TRACK_PITCH = 12,
    TRACK_PARAM_25 = 25,
    TRACK_PARAM_26 = 26,
};

// Only the address travels, so the memory behind it has to outlive the driver's use of it.
u64 Pointer(const void *p)
{
    return reinterpret_cast<u64>(p);
}

// Signed values travel as their low 16 bits, sign-extended by the reader.
u64 Short(s32 value)
{
    // -1 becomes 0xFFFF, and values from -32768 to 32767 survive the trip.
    return static_cast<u16>(value);
}

} // namespace

void SndCmd_StartSequence(u32 player, const void *sequence, u32 offset, const void *bank)
{
    SndCmd_Push(SND_COMMAND_START_SEQUENCE, player, Pointer(sequence), offset, Pointer(bank));
}

void SndCmd_StopSequence(u32 player)
{
    SndCmd_Push(SND_COMMAND_STOP_SEQUENCE, player, 0, 0, 0);
}

void SndCmd_PrepareSequence(u32 player, const void *sequence, u32 offset, const void *bank)
{
    SndCmd_Push(SND_COMMAND_PREPARE_SEQUENCE, player, Pointer(sequence), offset, Pointer(bank));
}

void SndCmd_StartPreparedSequence(u32 player)
{
    SndCmd_Push(SND_COMMAND_START_PREPARED_SEQUENCE, player, 0, 0, 0);
}

void SndCmd_PauseSequence(u32 player, u32 pause)
{
    SndCmd_Push(SND_COMMAND_PAUSE_SEQUENCE, player, pause, 0, 0);
}

void SndCmd_PlayerCommand(u32 player, u32 value)
{
    SndCmd_Push(COMMAND_PLAYER_COMMAND, player, value, 0, 0);
}

void SndCmd_SetPlayerParam(u32 player, u32 offset, u32 value, u32 size)
{
    SndCmd_Push(COMMAND_PLAYER_PARAM, player, offset, value, size);
}

void SndCmd_SetTrackParam(u32 player, u32 trackMask, u32 offset, u32 value, u32 size)
{
    // Five values have to fit four words, so the size shares the first one: player 3 with size 2
    // gives 0x02000003. The player must stay below 1 << 24.
    SndCmd_Push(COMMAND_TRACK_PARAM, player | (size << 24), trackMask, offset, value);
}

void SndCmd_SetTrackState(u32 player, u32 trackMask, u32 state)
{
    SndCmd_Push(COMMAND_TRACK_STATE, player, trackMask, state, 0);
}

void SndCmd_SetTrackStateFlag(u32 player, u32 trackMask, bool flag)
{
    // Sends state 3 or 0; other states need SndCmd_SetTrackState itself.
    SndCmd_SetTrackState(player, trackMask, flag ? 3 : 0);
}

void SndCmd_SetTrackWord(u32 player, u32 trackMask, u32 value)
{
    SndCmd_Push(COMMAND_TRACK_WORD, player, trackMask, value, 0);
}

void SndCmd_SetPlayerShortValue(u32 player, u32 index, s16 value)
{
    SndCmd_Push(COMMAND_PLAYER_SHORT_VALUE, player, index, Short(value), 0);
}

void SndCmd_SetGlobalShortValue(u32 index, s16 value)
{
    SndCmd_Push(COMMAND_GLOBAL_SHORT_VALUE, index, Short(value), 0, 0);
}

void SndCmd_StartTimers(u32 channelMask, u32 captureMask, u32 alarmMask, u32 flags)
{
    SndCmd_Push(SND_COMMAND_START_TIMERS, channelMask, captureMask, alarmMask, flags);
}

void SndCmd_StopTimers(u32 channelMask, u32 captureMask, u32 alarmMask, u32 flags)
{
    // Notices the stopped alarms sent already are stale from here on.
    for (u32 alarm = 0; alarm < SND_ALARM_COUNT; alarm++) {
        // Mask 4, for example, bumps alarm 2 alone. This happens on the calling thread before the
        // stop is queued, not when the driver carries it out.
        if ((alarmMask >> alarm) & 1) {
            SndAlarm_BumpSequence(alarm);
        }
    }
    SndCmd_Push(SND_COMMAND_STOP_TIMERS, channelMask, captureMask, alarmMask, flags);
}

void SndCmd_SetupWaveChannel(u32 channel, u32 format, const void *data, u32 loopMode, u32 loopStart,
    u32 loopLength, u32 volume, u32 shift, u32 timer, u32 pan)
{
    // The channel takes the low 16 bits and the timer the high 16: channel 3 with timer 0x200
    // gives 0x02000003.
    u32 word1 = channel | (timer << 16);
    // The length has 22 bits, the shift 2 and the volume 8. A length of 1 << 22 or more would
    // change the shift.
    u32 word3 = loopLength | (shift << 22) | (volume << 24);
    // The loop start has 16 bits, the pan 8 and the format 2, with the loop mode above them. Start
    // 0, pan 127, format 1 and mode 1 give 0x057F0000.
    u32 word4 = loopStart | (pan << 16) | (format << 24) | (loopMode << 26);
    SndCmd_Push(COMMAND_SETUP_WAVE_CHANNEL, word1, Pointer(data), word3, word4);
}

void SndCmd_SetupChannel15(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f)
{
    // The arguments do not travel in their own order: b goes last, and f sits below e. c and f
    // must stay below 256, so c = 2 and d = 1 give 0x102.
    SndCmd_Push(COMMAND_SETUP_CHANNEL_15, a, c | (d << 8), f | (e << 8), b);
}

void SndCmd_SetupChannel16(u32 a, u32 b, u32 c, u32 d, u32 e)
{
    // b and e fill the low bytes and must stay below 256; c and d sit above them.
    SndCmd_Push(COMMAND_SETUP_CHANNEL_16, a, b | (c << 8), e | (d << 8), 0);
}

void SndCmd_SetupCapture(u32 capture, u32 flag1, void *buffer, u32 length, u32 flag2, u32 flag3, u32 flag4)
{
    // Each flag is one bit, so these arguments may be just 0 or 1. Capture 1 with flag1 set gives
    // 0xC0000000.
    u32 flags = (capture << 31) | (flag1 << 30) | (flag2 << 29) | (flag3 << 28) | (flag4 << 27);
    SndCmd_Push(COMMAND_SETUP_CAPTURE, Pointer(buffer), length, flags, 0);
}

void SndCmd_SetupAlarm(u32 alarm, u32 firstTick, u32 period, void (*handler)(void *data), void *data)
{
    // Registering comes first because it yields the sequence number the command carries, and so
    // the handler is in place before the driver learns of the alarm. SndCmd_StopTimers bumps that
    // number to make older notices stale.
    u8 sequence = SndAlarm_RegisterHandler(alarm, handler, data);
    SndCmd_Push(SND_COMMAND_SETUP_ALARM, alarm, firstTick, period, sequence);
}

void SndCmd_SetChannelTimer(u32 channelMask, u32 timer)
{
    SndCmd_Push(COMMAND_CHANNEL_TIMER, channelMask, timer, 0, 0);
}

void SndCmd_SetChannelVolume(u32 channelMask, u32 volume, u32 shift)
{
    SndCmd_Push(COMMAND_CHANNEL_VOLUME, channelMask, volume, shift, 0);
}

void SndCmd_SetChannelPan(u32 channelMask, u32 pan)
{
    SndCmd_Push(COMMAND_CHANNEL_PAN, channelMask, pan, 0, 0);
}

void SndCmd_SetDriverValue22(u32 value)
{
    SndCmd_Push(COMMAND_DRIVER_VALUE_22, value, 0, 0, 0);
}

void SndCmd_SetMasterVolume(u32 volume)
{
    SndCmd_Push(COMMAND_MASTER_VOLUME, volume, 0, 0, 0);
}

void SndCmd_SetForcedPan(s32 pan)
{
    // Widened as a signed value, so -1 fills all 64 bits, unlike the 16-bit form that Short makes.
    SndCmd_Push(COMMAND_FORCED_PAN, static_cast<u64>(static_cast<s64>(pan)), 0, 0, 0);
}

void SndCmd_ClearForcedPan()
{
    // -1 stands for no forced pan, so it cannot be used as a pan value.
    SndCmd_SetForcedPan(-1);
}

void SndCmd_SetCaptureRouting(u32 a, u32 b, u32 c, u32 d)
{
    SndCmd_Push(COMMAND_CAPTURE_ROUTING, a, b, c, d);
}

void SndCmd_LockChannels(u32 channelMask, u32 flags)
{
    SndCmd_Push(COMMAND_LOCK_CHANNELS, channelMask, flags, 0, 0);
}

void SndCmd_UnlockChannels(u32 channelMask, u32 flags)
{
    SndCmd_Push(COMMAND_UNLOCK_CHANNELS, channelMask, flags, 0, 0);
}

void SndCmd_SetChannelMask28(u32 channelMask, u32 flags)
{
    SndCmd_Push(COMMAND_CHANNEL_MASK_28, channelMask, flags, 0, 0);
}

void SndCmd_InvalidateSequenceData(const void *start, const void *end)
{
    // Takes its place in the list behind the commands queued before it, as the two below do.
    SndCmd_Push(COMMAND_INVALIDATE_SEQUENCE, Pointer(start), Pointer(end), 0, 0);
}

void SndCmd_InvalidateBankData(const void *start, const void *end)
{
    SndCmd_Push(COMMAND_INVALIDATE_BANK, Pointer(start), Pointer(end), 0, 0);
}

void SndCmd_InvalidateWaveData(const void *start, const void *end)
{
    SndCmd_Push(COMMAND_INVALIDATE_WAVE, Pointer(start), Pointer(end), 0, 0);
}

void SndCmd_ReadDriverInfo(void *buffer)
{
    // The buffer is not filled yet on return. It must stay valid until the list is finished, which
    // SndCmd_WaitForDriver ensures.
    SndCmd_Push(COMMAND_READ_DRIVER_INFO, Pointer(buffer), 0, 0, 0);
}

void SndCmd_SetPlayerVolume(u32 player, s32 volume)
{
    // Cut to 16 bits first, so a negative volume fits the two-byte field: -723 is sent as 0xFD2D.
    SndCmd_SetPlayerParam(player, PLAYER_VOLUME, static_cast<u32>(Short(volume)), 2);
}

void SndCmd_SetPlayerInfoByte(u32 player, u32 value)
{
    SndCmd_SetPlayerParam(player, PLAYER_INFO_BYTE, value, 1);
}

void SndCmd_SetPlayerParam26(u32 player, u32 value)
{
    // Two bytes wide, while the track parameter at the same offset number is one byte.
    SndCmd_SetPlayerParam(player, PLAYER_PARAM_26, value, 2);
}

void SndCmd_SetTrackVolume(u32 player, u32 trackMask, s32 volume)
{
    SndCmd_SetTrackParam(player, trackMask, TRACK_VOLUME, static_cast<u32>(Short(volume)), 2);
}

void SndCmd_SetTrackPitch(u32 player, u32 trackMask, s32 pitch)
{
    // A pitch of -64 is sent as 0xFFC0.
    SndCmd_SetTrackParam(player, trackMask, TRACK_PITCH, static_cast<u32>(Short(pitch)), 2);
}

void SndCmd_SetTrackPan(u32 player, u32 trackMask, s32 pan)
{
    // One byte is enough for the signed pan: -64 is sent as 0xC0.
    SndCmd_SetTrackParam(player, trackMask, TRACK_PAN, static_cast<u8>(pan), 1);
}

void SndCmd_SetTrackParam1(u32 player, u32 trackMask, u32 value)
{
    // The value is passed on uncut next to a size of 1, unlike the pan above, so callers keep it
    // within a byte; the two setters below work the same way.
    SndCmd_SetTrackParam(player, trackMask, TRACK_PARAM_1, value, 1);
}

void SndCmd_SetTrackParam25(u32 player, u32 trackMask, u32 value)
{
    SndCmd_SetTrackParam(player, trackMask, TRACK_PARAM_25, value, 1);
}

void SndCmd_SetTrackParam26(u32 player, u32 trackMask, u32 value)
{
    SndCmd_SetTrackParam(player, trackMask, TRACK_PARAM_26, value, 1);
}
