#pragma once
// The battle's door back to the overworld, which owns the BattleSetup the
// battle is started with and the records it lends: the battle reads and
// writes them only through these calls, so it includes no overworld
// header. port/ registers the overworld's calls at start-up.
//
// The view holds the setup's own objects (parties, trainer infos, bag,
// index): the battle copies from them at its start and back into them at
// its end. The lent ones (box storage, options, bag cursor, watch, TV
// record, game records) it only uses. The results are written in one call.
//
// Bounds: until calls are registered (or after null), the battle reads an
// empty setup and writes nothing back. Main thread only.
//
// Sources: battle_setup_access.cpp.
#include "zul/types.h"

struct Bag;
struct BagCursor;
struct BattleSetup;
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
struct WatchSaveData;

inline constexpr u32 BATTLE_SETUP_VIEW_SLOTS = 4;
inline constexpr u32 BATTLE_TRAINER_RECORD_SIZE = 52;

struct BattleSetupView {
    u32 battleType;
    Party *parties[BATTLE_SETUP_VIEW_SLOTS];
    TrainerInfo *trainerInfos[BATTLE_SETUP_VIEW_SLOTS];
    VoiceRecord *voiceRecordings[BATTLE_SETUP_VIEW_SLOTS];
    u32 trainerIds[BATTLE_SETUP_VIEW_SLOTS];
    const u8 *trainers[BATTLE_SETUP_VIEW_SLOTS]; // 52-byte records
    Bag *bag;
    BagCursor *bagCursor;
    IndexProgress *indexProgress;
    void *boxStorage;
    WatchSaveData *watchData;
    Options *options;
    GameRecords *gameRecords;
    BattleTvRecord *tvRecord;
    u32 background;
    u32 terrain;
    u32 placeNameId;
    u32 timeOfDay;
    u32 evolutionLocation;
    u32 contestPagesUnlocked;
    u32 storageMsgVariant;
    u32 fieldWeather;
    u32 battleParam;
    u32 specialBallCount;
    u32 randomSeed;
    u32 recordFlags;
    u32 standNo[BATTLE_SETUP_VIEW_SLOTS];
    u16 ownNetId;
    u8 playbackBytes[BATTLE_SETUP_VIEW_SLOTS];
    u32 result;
    u32 evolutionSlots;
    // For the link battle: the globe's met players and the values the
    // players sent to order themselves by (per link id).
    GlobeData *globeData;
    u32 exchangeWords[BATTLE_SETUP_VIEW_SLOTS];
    u8 *profileRecords; // the save's 16 link records (lent)
    u8 resultScreenByte;
    // For the link battle's results screen: the saved game (null for none),
    // today's journal page and whether the battle was on the link room's
    // map (466).
    SaveData *saveData;
    JournalPage *journalPage;
    u8 onLinkRoomMap;
};

// What the battle's end writes; the counters are added to the setup's.
struct BattleSetupResults {
    u32 randomSeed;
    u32 recordFlags;
    u32 result; // bits 0-5 of the outcome
    u32 caughtBattler;
    u32 specialBallCount;
    u32 evolutionSlots;
    u32 addTurns;
    u32 addFaints;
    u32 addDamage;
    u32 lastTurnCount;
    u32 playbackStopped;
};

struct BattleSetupAccess {
    // Fills the view; false (view cleared) without a setup.
    bool (*read)(const BattleSetup *setup, BattleSetupView *view);
    void (*writeResults)(BattleSetup *setup, const BattleSetupResults *results);
    // The evolution loop clears the mask's bits one by one.
    void (*writeEvolutionSlots)(BattleSetup *setup, u32 mask);
    void (*fillTvRecord)(BattleTvRecord *record, const CreatureRecord *creature, u32 battleResult, u32 counter,
        u32 heapId);
    // The link exchange stores each player's ordering value.
    void (*writeExchangeWord)(BattleSetup *setup, u32 netId, u32 value);
    // The link exchange stores a player's 52-byte trainer record.
    void (*writeTrainerRecord)(BattleSetup *setup, u32 slot, const u8 *record);
};

void Battle_RegisterSetupAccess(const BattleSetupAccess *access);
// Null until registered.
const BattleSetupAccess *Battle_GetSetupAccess();
// Through the registered door; false and a cleared view without it.
bool Battle_ReadSetup(const BattleSetup *setup, BattleSetupView *view);
