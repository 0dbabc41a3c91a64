#pragma once
// The record every battle is started with: owned copies of what the battle
// may change (parties, trainer profiles, bag, creature index, options, voice
// recordings), borrowed save blocks it only reads or appends to, and the
// place and kind of battle. Its creator allocates it, fills it, hands it to
// the battle application, reads the outcome back and frees it.
//
// Bounds: a battler slot above 3 or an add to a full party is refused (the
// record is left as it was); freeing skips whatever is missing. The fills
// that read the field system live in game/field_events/battles/battle_setup_fill.h.
//
// Sources: battle_setup.cpp, battle_setup_record.cpp.
#include "game/data/trainers/trainer_data.h"

struct Bag;
struct BagCursor;
struct BattleTvRecord;
struct CreatureRecord;
struct GameRecords;
struct GlobeData;
struct IndexProgress;
struct JournalPage;
struct Options;
struct Party;
struct SaveData;
struct TrainerInfo;
struct VoiceRecord;
using VoiceRecording = VoiceRecord;
struct WatchSaveData;

inline constexpr u32 BATTLE_SETUP_SLOTS = 4;
inline constexpr u32 BATTLE_SETUP_RANKING_RECORD_SIZE = 36;
inline constexpr u32 BATTLE_TERRAIN_NONE = 24;
inline constexpr u32 BATTLE_TERRAIN_SPECIAL = 7;

enum BattleTypeFlag : u32 {
    BATTLE_TYPE_WILD = 0x000,
    BATTLE_TYPE_TRAINER = 0x001,
    BATTLE_TYPE_DOUBLE = 0x002,
    BATTLE_TYPE_LINK = 0x004,
    BATTLE_TYPE_PARTNER = 0x008,
    BATTLE_TYPE_TWO_OPPONENTS = 0x010,
    BATTLE_TYPE_CATCHING_ZONE = 0x020,
    BATTLE_TYPE_AI_PARTNER = 0x040,
    BATTLE_TYPE_FACILITY = 0x080,
    BATTLE_TYPE_ROAMER = 0x100,
    BATTLE_TYPE_PARK = 0x200,
    BATTLE_TYPE_CATCH_DEMO = 0x400,
    BATTLE_TYPE_NO_RESULTS = 0x80000000,
};
// A wild battle while a partner walks with the player.
inline constexpr u32 BATTLE_TYPE_WILD_WITH_PARTNER = 0x4A;

enum BattleSpecialFlag : u32 {
    BATTLE_SPECIAL_TREE = 0x02,
    BATTLE_SPECIAL_SCRIPT = 0x08,
    BATTLE_SPECIAL_NO_LINK_START = 0x10,
    BATTLE_SPECIAL_SCRIPTED_WILD = 0xC0,
    BATTLE_SPECIAL_FACILITY_MAP = 0x80,
};

enum BattleResultCode : u32 {
    BATTLE_RESULT_NONE = 0,
    BATTLE_RESULT_WON = 1,
    BATTLE_RESULT_LOST = 2,
    BATTLE_RESULT_DRAW_LOST = 3,
    BATTLE_RESULT_CAUGHT = 4,
};

struct BattleTrainer {
    TrainerDataRecord data;
    u16 name[8];
    u8 facilityMessages[16];
};
static_assert(sizeof(BattleTrainer) == 52);

struct BattleSetup {
    u32 battleType;
    Party *parties[BATTLE_SETUP_SLOTS];
    u32 result;
    u32 trainerIds[BATTLE_SETUP_SLOTS];
    BattleTrainer trainers[BATTLE_SETUP_SLOTS];
    TrainerInfo *trainerInfos[BATTLE_SETUP_SLOTS];
    Bag *bag;
    BagCursor *bagCursor;
    IndexProgress *indexProgress;
    void *boxStorage;
    VoiceRecording *voiceRecordings[BATTLE_SETUP_SLOTS];
    WatchSaveData *watchData;
    GlobeData *globeData;
    Options *options;
    u8 *rankingRecord;
    u32 battleCounters[3];
    GameRecords *gameRecords;
    JournalPage *journalPage;
    void *linkContacts;
    u32 background;
    u32 terrain;
    u32 placeNameId;
    u32 mapId;
    u32 timeOfDay;
    u32 mapBattleEffect;
    u32 contestPagesUnlocked;
    u32 flag2430;
    u32 caughtSlot;
    u32 weather;
    u32 battleStatA;
    u32 linkOrder[BATTLE_SETUP_SLOTS];
    u32 specialFlags;
    u32 ballCount;
    u32 rulesFlag;
    void *evolutionTask;
    u32 randomSeed;
    u32 standNumbers[BATTLE_SETUP_SLOTS];
    u16 ownNetId;
    u8 recordingKind;
    u8 recordingExtra;
    u32 battleStatB;
    void *linkRecord;
    SaveData *saveData;
    u32 recordedFlag;
    BattleTvRecord *tvRecord;
    u8 playbackBytes[BATTLE_SETUP_SLOTS]; // per player, of a recorded battle
};

// Cleared, with four empty parties, fresh profiles, voice recordings, bag,
// index, options and a zeroed ranking record from the same heap; terrain
// 24, both flags 1 and the seed from the clock. Null when the heap is out
// of room (nothing is left allocated).
BattleSetup *BattleSetup_New(u32 heapId, u32 battleType);
BattleSetup *BattleSetup_NewCatchingZone(u32 heapId, u32 ballCount);
BattleSetup *BattleSetup_NewParkCatch(u32 heapId, u32 ballCount);
void BattleSetup_Free(BattleSetup *setup);

// 1 when done; 0 for a slot above 3 or a full party.
u32 BattleSetup_AddCreatureToParty(BattleSetup *setup, const CreatureRecord *creature, u32 slot);
u32 BattleSetup_CopyParty(BattleSetup *setup, const Party *party, u32 slot);
u32 BattleSetup_CopyTrainerInfo(BattleSetup *setup, const TrainerInfo *info, u32 slot);
u32 BattleSetup_CopyVoiceRecording(BattleSetup *setup, const VoiceRecording *recording, u32 slot);

// Slot 0's class byte is the player's gender and its name the profile's;
// slot 2 becomes a copy of slot 0.
void BattleSetup_SetPlayerSideTrainers(BattleSetup *setup);
void BattleSetup_SetSpecialTerrain(BattleSetup *setup);
// 26 for map 385, 25 for 203, 24 for 207-221, 510, 511, 584 and 585, else 0.
u32 BattleSetup_GetMapBattleEffect(u32 mapId);

// For every slot with a trainer id: its record, its name (the rival's from
// the save) and its party, built into the slot's party when it has one; the
// trainers' battle kinds are ORed into the battle type.
void BattleSetup_LoadTrainers(BattleSetup *setup, SaveData *save, u32 heapId);

// Every result but 2 and 3; every result but 1 and 4; every result but 4.
bool BattleResult_IsNotLoss(u32 result);
bool BattleResult_IsNotWinOrCatch(u32 result);
bool BattleResult_IsNotCaught(u32 result);
