#pragma once
// Fishing with one of three rods: cast, a random wait, a bite shown with
// an emote, and A within the rod's window hooks the creature decided
// before the cast; the field task then starts the wild battle. A rod type
// above 2 fishes as rod 0 everywhere (item, window, encounter).
//
// Sources: fishing.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct SysTask;

inline constexpr u16 FISHING_ROD_ITEMS[3] = { 445, 446, 447 };
inline constexpr u32 FISHING_REACTION_WINDOWS[3] = { 45, 30, 15 };
inline constexpr u32 FISHING_MESSAGE_BANK = 213;
inline constexpr u32 FISHING_MESSAGE_NO_BITE = 54;
inline constexpr u32 FISHING_MESSAGE_TOO_LATE = 55;
inline constexpr u32 FISHING_MESSAGE_TOO_EARLY = 56;
inline constexpr u32 FISHING_MESSAGE_HOOKED = 57;
inline constexpr u32 FISHING_CAST_SOUND = 1616;
inline constexpr u32 FISHING_SEQUENCE_PRIORITY = 128;
inline constexpr u32 FISHING_RECORD_CATCHES = 10;
inline constexpr u32 FISHING_RECORD_MISSES = 100;
inline constexpr u32 FISHING_PLAYER_REQUEST = 32;

u16 Fishing_GetRodItem(u32 rodType);

// 32 bytes from the tail of the heap; null without room.
void *Fishing_NewEnv(FieldSystem *fieldSystem, u32 heapId, u32 rodType);
// 1 when it ends without a battle.
s32 Fishing_Task(FieldTask *task);

// Null (reported) without room in heap 4 or the main list.
SysTask *Fishing_StartSequence(FieldSystem *fieldSystem, u32 rodType, s32 biteResult);
bool Fishing_IsSequenceDone(SysTask *task);
bool Fishing_GetSequenceResult(SysTask *task);
void Fishing_FreeSequence(SysTask *task);

// For tests: the state (0-17), the last message shown (0 before one) and
// the emote (null when none).
u32 Fishing_GetSequenceState(SysTask *task);
u32 Fishing_GetSequenceMessage(SysTask *task);
void *Fishing_GetSequenceEmote(SysTask *task);
// The running sequence of a fishing field task (null when none).
SysTask *Fishing_GetTaskSequence(FieldTask *task);
