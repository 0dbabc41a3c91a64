#pragma once
// The sound library's command path. Requests become command nodes from a
// pool of 256, appended to the pending list; a flush hands the pending list
// to the driver as one tag-7 message through "PXI", with at most 8 lists
// out at once. A list is finished when the "PXI" thread has counted it in
// the shared work record, and its nodes then return to the pool. One lock
// guards the pool and the lists, so any thread may build commands; the
// "PXI" thread never takes it, so a wait for nodes cannot deadlock.
// The builders (one per request) are in snd_command_builders.cpp.
// Sources: snd_command.cpp, snd_command_builders.cpp.
#include "sim/sim_pxi_sound.h"
#include "sim7/src/snd/snd_driver.h"
#include "zul/types.h"

inline constexpr u32 SND_COMMAND_POOL_SIZE = 256;
inline constexpr u32 SND_COMMAND_LISTS_OUT = 8;

enum SndFlushFlags : u32 {
    SND_FLUSH_NOBLOCK = 0,
    SND_FLUSH_BLOCK = 1,
};

// Empties the pool and the lists and hands the shared work record to the
// driver (command 29) as the first list. Call once, before any command;
// again only once the driver has finished every list.
void SndCmd_Init();
SndSharedWork *SndCmd_GetSharedWork();
// The channels that sounded when the driver last wrote the record.
u32 SndCmd_GetChannelStatus();

// A free node; without the blocking flag null when the pool is empty. With
// it never null: the pending list is handed over when no list is out, the
// nodes of finished lists are reclaimed, and failing both the driver is
// signalled and waited for.
SndCommand *SndCmd_AllocNode(bool blocking);
void SndCmd_AppendNode(SndCommand *node);

// Hands the pending list over; false when it stays pending (8 lists out
// without the blocking flag, or a full ring). An empty list is no message.
bool SndCmd_Flush(u32 flags);
// Reclaims every finished list; true when none is out any more.
bool SndCmd_IsIdle();
// Flushes and waits until the driver has finished every list.
void SndCmd_WaitForDriver();
// The same wait for at most the given time: false when the driver has not
// finished by then (the lists stay out and are reclaimed later).
bool SndCmd_WaitForDriverWithin(u32 milliseconds);

// The ordinal of the latest list handed over; the list is finished once
// SndCmd_IsListFinished says so.
u32 SndCmd_GetLastSentList();
bool SndCmd_IsListFinished(u32 ordinal);

// Inspection: lists out, free nodes, nodes pending and the pending list.
u32 SndCmd_GetListsOut();
u32 SndCmd_GetFreeNodeCount();
u32 SndCmd_GetPendingNodeCount();
const SndCommand *SndCmd_GetPendingList();

// Takes a node (blocking), fills it and appends it.
void SndCmd_Push(u32 command, u64 word1, u64 word2, u64 word3, u64 word4);

void SndCmd_StartSequence(u32 player, const void *sequence, u32 offset, const void *bank);
void SndCmd_StopSequence(u32 player);
void SndCmd_PrepareSequence(u32 player, const void *sequence, u32 offset, const void *bank);
void SndCmd_StartPreparedSequence(u32 player);
void SndCmd_PauseSequence(u32 player, u32 pause);
void SndCmd_PlayerCommand(u32 player, u32 value);
void SndCmd_SetPlayerParam(u32 player, u32 offset, u32 value, u32 size);
void SndCmd_SetTrackParam(u32 player, u32 trackMask, u32 offset, u32 value, u32 size);
void SndCmd_SetTrackState(u32 player, u32 trackMask, u32 state);
void SndCmd_SetTrackStateFlag(u32 player, u32 trackMask, bool flag);
void SndCmd_SetTrackWord(u32 player, u32 trackMask, u32 value);
void SndCmd_SetPlayerShortValue(u32 player, u32 index, s16 value);
void SndCmd_SetGlobalShortValue(u32 index, s16 value);
void SndCmd_StartTimers(u32 channelMask, u32 captureMask, u32 alarmMask, u32 flags);
void SndCmd_StopTimers(u32 channelMask, u32 captureMask, u32 alarmMask, u32 flags);
void SndCmd_SetupWaveChannel(u32 channel, u32 format, const void *data, u32 loopMode, u32 loopStart,
    u32 loopLength, u32 volume, u32 shift, u32 timer, u32 pan);
void SndCmd_SetupChannel15(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f);
void SndCmd_SetupChannel16(u32 a, u32 b, u32 c, u32 d, u32 e);
void SndCmd_SetupCapture(u32 capture, u32 flag1, void *buffer, u32 length, u32 flag2, u32 flag3, u32 flag4);
void SndCmd_SetupAlarm(u32 alarm, u32 firstTick, u32 period, void (*handler)(void *data), void *data);
void SndCmd_SetChannelTimer(u32 channelMask, u32 timer);
void SndCmd_SetChannelVolume(u32 channelMask, u32 volume, u32 shift);
void SndCmd_SetChannelPan(u32 channelMask, u32 pan);
void SndCmd_SetDriverValue22(u32 value);
void SndCmd_SetMasterVolume(u32 volume);
void SndCmd_SetForcedPan(s32 pan);
void SndCmd_ClearForcedPan();
void SndCmd_SetCaptureRouting(u32 a, u32 b, u32 c, u32 d);
void SndCmd_LockChannels(u32 channelMask, u32 flags);
void SndCmd_UnlockChannels(u32 channelMask, u32 flags);
void SndCmd_SetChannelMask28(u32 channelMask, u32 flags);
void SndCmd_InvalidateSequenceData(const void *start, const void *end);
void SndCmd_InvalidateBankData(const void *start, const void *end);
void SndCmd_InvalidateWaveData(const void *start, const void *end);
void SndCmd_ReadDriverInfo(void *buffer);

// The fixed forms of commands 6 and 7.
void SndCmd_SetPlayerVolume(u32 player, s32 volume);
void SndCmd_SetPlayerInfoByte(u32 player, u32 value);
void SndCmd_SetPlayerParam26(u32 player, u32 value);
void SndCmd_SetTrackVolume(u32 player, u32 trackMask, s32 volume);
void SndCmd_SetTrackPitch(u32 player, u32 trackMask, s32 pitch);
void SndCmd_SetTrackPan(u32 player, u32 trackMask, s32 pan);
void SndCmd_SetTrackParam1(u32 player, u32 trackMask, u32 value);
void SndCmd_SetTrackParam25(u32 player, u32 trackMask, u32 value);
void SndCmd_SetTrackParam26(u32 player, u32 trackMask, u32 value);
