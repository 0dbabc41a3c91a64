#pragma once
// The battle recording: the 7,504-byte record a battle video is kept in
// (link key, owner's profile, 100-byte header, 7,268-byte body and its
// check value), the one current recording a battle writes into or plays
// back from, and the four stored slots of the saved game (extra areas 2-5).
//
// Stored form: the header's check value covers header bytes 0-87, the
// body's check value the plain body; a stored body is XORed with the
// scrambler seeded with (~check << 16) | check, which undoes itself. The
// body is plain after CreateEmpty, LoadAndCheck and SetFromReceived; every
// operation that stores or sends the recording scrambles it in place.
//
// Input from a slot or a peer is checked once, where it enters (LoadAndCheck,
// SetFromReceived): magics, both check values, input counts of at most 320,
// parties without gaps whose creatures decode, species 1-493 and trainer
// classes below 112. A recording that failed stays current (its header may
// be shown) but never fills a battle set-up. Operations that need a current
// recording report a failed check and answer "failed" (3) or 0 without one.
//
// The battle's inputs live beside the recording, 4 x 1,024 bytes that the
// engine reads and writes even when no recording is kept (they read 0
// past the end); only recordings whose counts are at most 320 are stored.
//
// Sources: battle_recording.cpp (the record and its checks),
// battle_recording_store.cpp (the saving operations and the name fix).
#include "zul/types.h"

#include <cstddef>

struct BattleSetup;
struct SaveData;

inline constexpr u32 BATTLE_RECORDING_SIZE = 7'504;
inline constexpr u32 BATTLE_RECORDING_SLOTS = 4;
inline constexpr u32 BATTLE_RECORDING_PROFILE_SIZE = 128;
inline constexpr u32 BATTLE_VIDEO_HEADER_SIZE = 100;
inline constexpr u32 BATTLE_RECORDING_BODY_SIZE = 7'268;
inline constexpr u32 BATTLE_RECORDING_INPUTS = 1'024;      // per battler, in memory
inline constexpr u32 BATTLE_RECORDING_STORED_INPUTS = 320; // per battler, stored
inline constexpr u16 BATTLE_RECORDING_MAGIC = 0xE281;
inline constexpr u32 BATTLE_RECORDING_CREATURES = 12;
inline constexpr u32 BATTLE_RECORDING_TRAINER_CLASSES = 112;
inline constexpr u32 BATTLE_RECORDING_SPECIES_LIMIT = 494; // 1-493 are species
inline constexpr u32 BATTLE_RECORDING_MAX_COUNT = 9'999;
inline constexpr u32 BATTLE_RECORDING_MAX_MODE = 32;
inline constexpr u32 BATTLE_SETUP_PLAYED_BACK = 0x10; // extra flags of a set-up

// LoadAndCheck's result.
enum BattleRecordingLoad : u32 {
    BATTLE_RECORDING_LOAD_EMPTY = 0,   // the slot never held a video
    BATTLE_RECORDING_LOAD_VALID = 1,
    BATTLE_RECORDING_LOAD_INVALID = 2,
    BATTLE_RECORDING_LOAD_FAILED = 3,  // the slot could not be read
};

// The saving operations' results, as the incremental save's.
enum BattleRecordingSave : u32 {
    BATTLE_RECORDING_SAVE_CONTINUE = 0,
    BATTLE_RECORDING_SAVE_LAST_STEP = 1,
    BATTLE_RECORDING_SAVE_DONE = 2,
    BATTLE_RECORDING_SAVE_FAILED = 3,
};

// Header offsets (the header is 100 bytes at record offset 132).
inline constexpr u32 BATTLE_VIDEO_HEADER_SPECIES = 0; // 12 x u16
inline constexpr u32 BATTLE_VIDEO_HEADER_FORMS = 24;  // 12 bytes
inline constexpr u32 BATTLE_VIDEO_HEADER_COUNT = 36;  // u16
inline constexpr u32 BATTLE_VIDEO_HEADER_MODE = 38;
inline constexpr u32 BATTLE_VIDEO_HEADER_WATCHED = 39;
inline constexpr u32 BATTLE_VIDEO_HEADER_RULES = 40;  // 32 bytes
inline constexpr u32 BATTLE_VIDEO_HEADER_MAGIC = 72;  // u16
inline constexpr u32 BATTLE_VIDEO_HEADER_VIDEO_ID = 88; // u64, past the bytes the check covers
inline constexpr u32 BATTLE_VIDEO_HEADER_CHECK = 96;  // u16

// Body offsets: this project's layout of the body.
inline constexpr u32 BATTLE_BODY_BATTLE_TYPE = 0; // u32
inline constexpr u32 BATTLE_BODY_SEED = 4;
inline constexpr u32 BATTLE_BODY_BACKGROUND = 8;
inline constexpr u32 BATTLE_BODY_TERRAIN = 12;
inline constexpr u32 BATTLE_BODY_RECORD_FLAGS = 16;
inline constexpr u32 BATTLE_BODY_START_VALUES = 20; // 4 x u32
inline constexpr u32 BATTLE_BODY_OPTIONS = 36;      // 2 bytes, 2 zero
inline constexpr u32 BATTLE_BODY_TRAINERS = 40;     // 4 x 52
inline constexpr u32 BATTLE_BODY_TRAINER_INFOS = 248; // 4 x 32
inline constexpr u32 BATTLE_BODY_CREATURES = 376;   // 12 x 236: two sides of 6, or four of 3
inline constexpr u32 BATTLE_BODY_INPUT_COUNTS = 3'208; // 4 x u16
inline constexpr u32 BATTLE_BODY_INPUTS = 3'216;    // 4 x 320
inline constexpr u32 BATTLE_BODY_UNUSED = 4'496;    // zeros
inline constexpr u32 BATTLE_BODY_MAGIC = 7'266;     // u16

// Record offsets.
inline constexpr u32 BATTLE_RECORD_LINK_KEY = 0;
inline constexpr u32 BATTLE_RECORD_PROFILE = 4;
inline constexpr u32 BATTLE_RECORD_HEADER = 132;
inline constexpr u32 BATTLE_RECORD_BODY = 232;
inline constexpr u32 BATTLE_RECORD_BODY_CHECK = 7'500;

// CRC-16/CCITT-FALSE of the bytes.
u16 BattleRecording_ComputeCheck(const void *data, u32 length);
// XORs the body with the keystream of its check value; its own inverse.
void BattleRecording_ScrambleBody(u8 *body, u16 check);
// 4 trainers of 3 creatures for modes 14, 17, ... 32, else 2 of 6.
void BattleRecording_GetTrainerCount(u32 mode, u32 *trainers, u32 *creaturesEach);

// The current recording. CreateEmpty frees any previous one and answers
// the new record, or null (none kept) when the heap has no room.
void *BattleRecording_CreateEmpty(u32 heapId);
void BattleRecording_Free();
bool BattleRecording_Exists();
// The 7,504-byte record (null without one); header and profile inside it.
u8 *BattleRecording_GetData();
const u8 *BattleRecording_GetHeader();
// True without a recording, or when each input count is at most 320.
bool BattleRecording_FitsLimits();

void BattleRecording_SetInput(u32 battler, u32 position, u8 value);
u8 BattleRecording_GetInput(u32 battler, u32 position);
u32 BattleRecording_GetInputCount(u32 battler);
void BattleRecording_ClearInputs();

// The set-up a battle starts from, with the seed and recording flags it
// was fought with; nothing without a recording.
void BattleRecording_StoreSetup(const BattleSetup *setup, u32 randomSeed, u32 recordFlags);
// A link player's start-up value; a link id above 3 is ignored.
void BattleRecording_SetPlayerValue(u32 netId, u32 value);

// Makes the slot's record the current one, unscrambled, and checks it;
// result gets a BattleRecordingLoad. Valid ones fill the set-up when given.
void BattleRecording_LoadAndCheck(SaveData *save, u32 heapId, u32 *result, BattleSetup *setup, u32 slot);
// Out is 1 when the slot holds a valid video; the answer is 1 (read).
u32 BattleRecording_CheckStoredSlot(SaveData *save, u32 heapId, u32 *out, u32 slot);
// A received record into the current recording (created on the heap when
// none exists): profile, header and the 7,272 bytes of scrambled body and
// body check value. Checked as a loaded slot; a BattleRecordingLoad.
u32 BattleRecording_SetFromReceived(const u8 *profile, const u8 *header, const u8 *bodyAndCheck,
    BattleSetup *setup, SaveData *save, u32 heapId);
// Fills the set-up from a checked current recording and marks it played
// back; 0 (nothing filled) for one that did not pass the checks.
u32 BattleRecording_ToBattleSetup(BattleSetup *setup, SaveData *save);

// Header fields 0 species / 1 form / 2 count / 3 battle mode / 4 video id
// (low 32 bits) / 5 watched flag, with their clamps.
u32 BattleVideoHeader_GetField(const u8 *header, u32 field, u32 position);
u64 BattleVideoHeader_GetVideoId(const u8 *header);
u8 *BattleVideoHeader_New(u32 heapId);
void BattleVideoHeader_Free(u8 *header);
u8 *BattleRecording_CopyHeader(u32 heapId);
u8 *BattleRecording_CopyProfile(u32 heapId);

// Storing (battle_recording_store.cpp). Each scrambles the body.
// One step of keeping the current recording: step 0 fills the header from
// the parties (count = number up to 9,999, mode = kind), the owner profile
// from the save and the check values; later steps write the slot. A slot
// write under way finishes even when the recording is freed meanwhile.
u32 BattleRecording_SaveStep(SaveData *save, u32 kind, u32 number, u32 slot, u16 *step, u16 *subStep);
// The incremental slot write under the save guard and soft-reset mask 8.
u32 BattleRecording_SaveSlotStep(SaveData *save, u8 *record, u32 slot, u16 *subStep);
u32 BattleRecording_SaveToSlotStep(SaveData *save, u32 slot, u8 markWatched, s16 *step, u16 *subStep);
void BattleRecording_EncodeForUpload(SaveData *save);
u32 BattleRecording_StoreUploadedStep(SaveData *save, u64 videoId, s16 *step, u16 *subStep);
u32 BattleRecording_MarkWatchedAndSave(SaveData *save, u32 slot);

struct String;
// Entry 332 of message bank 10.
void BattleRecording_GetDefaultName(String *name, u32 heapId);
// Trainer names without an end or with a glyph font 0 lacks get the
// default name; unprintable nicknames the species name.
void BattleRecording_FixNames(BattleSetup *setup, u32 heapId);
