#pragma once
// The field tasks that take the player from the overworld into a battle and
// back. Each builds a BattleSetup (heap 11), plays the transition with the
// battle music, closes the map, runs the battle application as the field's
// child, copies the results back, keeps the records, journal and grass
// radar, and reopens the map. A lost wild battle turns into the defeat flow
// in the same task; a lost trainer battle leaves the map closed for the
// calling script's defeat flow (defeat_flow.h).
//
// Bounds: a field made without its process block runs the battle
// application itself inside the task and has no map to close or reopen, so
// it skips the transition's wait and the fades. A start without a task or
// without room on the heaps starts nothing and leaves the result word as it
// was. Main thread only.
//
// Sources: battle_start.cpp.
#include "zul/types.h"

struct BattleSetup;
struct BattleSetupAccess;
struct EntryRules;
struct FieldSystem;
struct FieldTask;
struct Party;

inline constexpr u32 HEAP_ID_BATTLE_SETUP = 11;
inline constexpr u32 WILD_BATTLE_GAME_RECORD = 7;
inline constexpr u32 TRAINER_BATTLE_RECORD = 8;
inline constexpr u16 BATTLE_STAT_VAR = 0x404D;
inline constexpr u16 CATCHING_ZONE_FLAG = 2407;
inline constexpr u16 SCRIPT_CATCHING_ZONE_BOXES_FULL = 8822;
inline constexpr u16 SCRIPT_CATCHING_ZONE_LAST_CATCH = 8802;
inline constexpr u16 SCRIPT_CATCHING_ZONE_OUT_OF_BALLS = 8809;
inline constexpr u16 SCRIPT_PARK_OUT_OF_BALLS = 3;
inline constexpr u32 WILD_WINS_BEFORE_JOURNAL = 4;

// Common steps, each a child of the running task.
void FieldTask_PlayEncounterTransition(FieldTask *task, u32 effect, u32 music);
void FieldTask_RunBattle(FieldTask *task, BattleSetup *setup);

// After-battle bookkeeping.
void FieldSystem_ScoreBattle(FieldSystem *fieldSystem, const BattleSetup *setup);
void FieldSystem_JournalBattle(FieldSystem *fieldSystem, BattleSetup *setup);
void FieldSystem_RecordLinkBattleResult(u32 result, FieldSystem *fieldSystem);

// The setup becomes the task's: it is freed when the battle is over.
void FieldSystem_StartWildBattle(FieldSystem *fieldSystem, BattleSetup *setup);
void FieldTask_ChangeToWildBattle(FieldSystem *fieldSystem, FieldTask *task, BattleSetup *setup);
void FieldSystem_StartParkBattle(FieldSystem *fieldSystem, BattleSetup *setup);

void FieldTask_StartTreeBattle(FieldTask *task, u32 *result);
void FieldTask_StartFixedWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);
void FieldTask_StartFixedWildBattleMarked(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);
void FieldTask_StartScriptedWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);
void FieldTask_StartSingleTrainerBattle(FieldTask *task, u32 trainerId, u32 heapId, u32 *result);
void FieldTask_StartTrainerBattle(FieldTask *task, u16 trainerA, u16 trainerB, u16 partner, u32 heapId, u32 *result);
void FieldTask_StartCatchDemo(FieldTask *task);
void FieldTask_StartLinkBattle(FieldTask *task, const u8 *selection, u32 battleType);
// The link room's battles: new top tasks that end in the room's return step.
void FieldSystem_StartLinkBattleWithSelection(FieldSystem *fieldSystem, const u8 *selection, u32 battleType);
void FieldSystem_StartLinkBattleWithParty(FieldSystem *fieldSystem, const Party *party, u32 battleType);
// The club's battle (its map is not open): kind 0 single, 1 double, other
// four players; level 0 keeps the creatures' own.
void FieldTask_StartClubLinkBattle(FieldTask *task, u32 unused, u32 level, u32 kind);
// 14 with a partner, 7 double, else 0; plus 1 + the built-in rule set's
// index (5 for custom rules) when rules are in force.
u32 EntryRules_GetRecordingKind(const EntryRules *rules, u32 battleType);

// The last setup a start built, as far as a test reads it after the task
// has freed the record: type, special flags, terrain, map and the effect
// and music chosen.
struct BattleStartLog {
    u32 starts;
    u32 battleType;
    u32 specialFlags;
    u32 terrain;
    u32 effect;
    u32 music;
    u32 shape;
    // The club's battles: the level asked for (0 free).
    u32 level;
};
enum BattleShape : u32 {
    BATTLE_SHAPE_WILD = 1,
    BATTLE_SHAPE_TRAINER,
    BATTLE_SHAPE_CATCHING_ZONE,
    BATTLE_SHAPE_PARK,
    BATTLE_SHAPE_DEMO,
    BATTLE_SHAPE_LINK,
};
const BattleStartLog *BattleStart_GetLog();

// The overworld's side of the battle's door (game/battle/battle_setup_access.h):
// the setup read into the battle's view, the results written back (seed,
// recording flags, result, caught battler, balls, evolution slots, the
// counters added up, the last turn count, playback stopped) and the TV
// record's fill. port/ registers it at start-up.
extern const BattleSetupAccess BattleStart_SetupAccess;
