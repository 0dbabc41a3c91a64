#pragma once
// The sound command lists that the "PXI" thread carries out for the sound
// driver (tag 7), and the driver's alarms, each on a host thread of its own.
// The host registers the emulated driver's player operations when it starts
// the game, the sound library its alarm dispatcher; until then those
// commands pass without effect.
#include "zul/types.h"

// One node of a command list; words[0..3] are the command's words 1-4.
struct SndCommand {
    SndCommand *next;
    u32 command;
    u64 words[4];
};

enum SndCommandId : u32 {
    SND_COMMAND_START_SEQUENCE = 0,
    SND_COMMAND_STOP_SEQUENCE = 1,
    SND_COMMAND_PREPARE_SEQUENCE = 2,
    SND_COMMAND_START_PREPARED_SEQUENCE = 3,
    SND_COMMAND_PAUSE_SEQUENCE = 4,
    SND_COMMAND_SET_PLAYER_PARAM = 6,
    SND_COMMAND_SET_TRACK_PARAM = 7,
    SND_COMMAND_START_TIMERS = 12,
    SND_COMMAND_STOP_TIMERS = 13,
    SND_COMMAND_SETUP_WAVE_CHANNEL = 14,
    SND_COMMAND_SETUP_CAPTURE = 17,
    SND_COMMAND_SETUP_ALARM = 18,
    SND_COMMAND_CHANNEL_TIMER = 19,
    SND_COMMAND_CHANNEL_VOLUME = 20,
    SND_COMMAND_CHANNEL_PAN = 21,
    SND_COMMAND_MASTER_VOLUME = 23,
    SND_COMMAND_FORCED_PAN = 24,
    SND_COMMAND_CAPTURE_ROUTING = 25,
    SND_COMMAND_LOCK_CHANNELS = 26,
    SND_COMMAND_UNLOCK_CHANNELS = 27,
    SND_COMMAND_SHARED_WORK = 29,
};

inline constexpr u32 SND_ALARM_RECORD_COUNT = 32;
// Alarm ticks are 32 cycles of the driver's 16,756,991 Hz clock.
inline constexpr double SND_DRIVER_CLOCK = 16756991.0;

struct PxiSoundDriver {
    void (*stopPlayer)(u32 player);
    void (*preparePlayer)(u32 player, const void *sequence, u32 offset, const void *bank);
    void (*startPlayer)(u32 player);
    void (*pausePlayer)(u32 player, u32 pause);
    // Alarm number in the low 8 bits, its sequence number in bits 8-15.
    void (*dispatchAlarm)(u32 value);
    // Command 29 hands the shared work record to the driver as well.
    void (*setSharedWork)(void *work);
    // Command 6: a field of the player's record (offset, value, 1 or 2 bytes).
    void (*setPlayerParam)(u32 player, u32 offset, u32 value, u32 size);
    // Command 7: a field of each masked track (player OR size << 24, track
    // mask, offset, value).
    void (*setTrackParam)(u32 player, u32 trackMask, u32 offset, u32 value, u32 size);
    // Command 23: the master volume 0-127.
    void (*setMasterVolume)(u32 volume);
    // Command 24: a pan for every channel, or -1 for none.
    void (*setForcedPan)(s32 pan);
    // Commands 12 and 13 for their channel and capture masks (words 1, 2).
    void (*startTimers)(u32 channelMask, u32 captureMask);
    void (*stopTimers)(u32 channelMask, u32 captureMask);
    // Command 14, its packed words taken apart.
    void (*setupWaveChannel)(u32 channel, u32 format, const void *data, u32 loopMode, u32 loopStart,
        u32 loopLength, u32 volume, u32 shift, u32 timer, u32 pan);
    // Command 17: capture unit (bit 31 of word 3), format (bit 30),
    // buffer, length in words, once (bit 29); bits 28 and 27 are kept
    // nowhere.
    void (*setupCapture)(u32 capture, u32 format, void *buffer, u32 length, u32 once);
    // Command 25: the output's sources and the channels kept out of the mixer.
    void (*setCaptureRouting)(u32 left, u32 right, u32 keepOut1, u32 keepOut3);
    // Commands 19-21: timer, volume and shift, pan of the masked channels.
    void (*setChannelTimer)(u32 channelMask, u32 timer);
    void (*setChannelVolume)(u32 channelMask, u32 volume, u32 shift);
    void (*setChannelPan)(u32 channelMask, u32 pan);
    // Commands 26 and 27: channels the sequences may not take.
    void (*lockChannels)(u32 channelMask, u32 flags);
    void (*unlockChannels)(u32 channelMask, u32 flags);
};

// Copies the table; null entries (or a null table) are skipped.
void PXI_SetSoundDriver(const PxiSoundDriver *driver);
// Replaces the alarm dispatcher alone (null removes it).
void PXI_SetSoundAlarmDispatcher(void (*dispatch)(u32 value));
void (*PXI_GetSoundAlarmDispatcher())(u32 value);

// Shows every command list to the observer before it is carried out (null
// removes it), for tools that keep what the driver was sent.
void PXI_SetSoundListObserver(void (*observe)(const SndCommand *list));

// Carries out every node of the list in order, then counts the list in the
// shared work counter when command 29 has set one. A null list does nothing.
void PXI_RunSoundCommandList(SndCommand *list);

// An alarm dispatches after each of its delays; a stop cuts the delay it
// waits in short, and that last dispatch comes at once.
int SndAlarm_ThreadMain(void *record);
// Stops every alarm and waits for its thread (the shutdown, once "PXI",
// which starts and stops them, has ended).
void PXI_StopSoundAlarms();
u32 SndAlarm_TicksToMilliseconds(u32 ticks);
