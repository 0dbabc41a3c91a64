#pragma once
// What the two sources of the battle recording share: the current
// recording's state, the little-endian field access and the record check.
// Only battle_recording.cpp and battle_recording_store.cpp include it.
#include "game/data/creature/creature.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"

// The record and room for the extra area's footer the slot writer adds.
inline constexpr u32 BATTLE_RECORDING_ALLOC_SIZE = BATTLE_RECORDING_SIZE + 16;

enum BattleRecordingState : u8 {
    BATTLE_RECORDING_STATE_BUILDING = 0, // made here, not yet stored
    BATTLE_RECORDING_STATE_CHECKED = 1,  // passed the checks: may be played
    BATTLE_RECORDING_STATE_REJECTED = 2, // failed them, or an empty slot
};

struct BattleRecordingCurrent {
    u8 *record; // BATTLE_RECORDING_ALLOC_SIZE bytes from heapId
    u32 heapId;
    bool scrambled;
    bool stored; // StoreSetup ran: the parties below are the battle's
    u8 state;
    u8 partyCounts[4];
    CreatureRecord parties[4][PARTY_CAPACITY];
};

BattleRecordingCurrent *BattleRecording_GetCurrentState();
u16 BattleRecording_Read16(const u8 *at);
u32 BattleRecording_Read32(const u8 *at);
void BattleRecording_Write16(u8 *at, u32 value);
void BattleRecording_Write32(u8 *at, u32 value);
// Scrambles or unscrambles the current body to the state asked.
void BattleRecording_SetBodyScrambled(bool scrambled);
// Magic and check value 0xE281 written over header bytes 0-87.
void BattleRecording_RefreshHeaderCheck(u8 *header);
// Unscrambles a record's body (when scrambled says so) and checks it: a
// BattleRecordingLoad, VALID or INVALID.
u32 BattleRecording_CheckRecord(u8 *record, bool *scrambled);
