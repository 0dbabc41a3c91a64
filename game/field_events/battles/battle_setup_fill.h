#pragma once
// Filling a BattleSetup from the field system and the save: the player's
// side and the place, the link variants (levels forced, a picked party),
// the background and terrain under the player, and copying the results
// back afterwards.
//
// Bounds: a background above 22 gives terrain 24; selection bytes that name
// no creature of the party are skipped; a field without a player reads the
// background's own terrain. Main thread only.
//
// Sources: battle_setup_fill.cpp.
#include "zul/types.h"

struct BagCursor;
struct BattleSetup;
struct FieldSystem;
struct JournalPage;
struct Party;
struct SaveData;

inline constexpr u32 BATTLE_BACKGROUND_SURFING = 1;
inline constexpr u32 BATTLE_BACKGROUND_LINK = 6;
inline constexpr u32 BATTLE_TERRAIN_LINK = 9;
inline constexpr u32 BATTLE_BACKGROUND_LAST = 22;
inline constexpr u32 LINK_SELECTION_SIZE = 6;

void BattleSetup_InitFromSave(BattleSetup *setup, FieldSystem *fieldSystem, SaveData *save, u32 mapId,
    JournalPage *journalPage, BagCursor *bagCursor, void *linkRecord);
void BattleSetup_InitFromFieldSystem(BattleSetup *setup, FieldSystem *fieldSystem);
// Level 0 keeps every creature's own level.
void BattleSetup_InitForLinkWithLevel(BattleSetup *setup, FieldSystem *fieldSystem, u32 level);
// selection: 6 bytes of party slot + 1 (0 unused) or null for the whole party.
void BattleSetup_InitForLinkWithParty(BattleSetup *setup, FieldSystem *fieldSystem, const Party *party,
    const u8 *selection);
void BattleSetup_InitForLinkWithOwnParty(BattleSetup *setup, FieldSystem *fieldSystem, const u8 *selection);

// The demonstration fought by the companion of the other gender: the
// starter's counterpart at level 5 against species 399 at level 2, 20 balls.
BattleSetup *BattleSetup_NewCatchDemo(u32 heapId, FieldSystem *fieldSystem);

void BattleSetup_SetBackgroundAndTerrain(BattleSetup *setup, FieldSystem *fieldSystem);
u32 FieldSystem_GetBattleTerrain(FieldSystem *fieldSystem, u32 background);
// The terrain of a tile behaviour on a background (no field needed).
u32 BattleTerrain_FromBehavior(u32 behavior, u32 background);

void BattleSetup_CopyResultsToSave(BattleSetup *setup, FieldSystem *fieldSystem);
void BattleSetup_CopyIndexToSave(BattleSetup *setup, FieldSystem *fieldSystem);
// Nothing when the battle type carries bit 31.
void BattleSetup_ApplyResults(BattleSetup *setup, FieldSystem *fieldSystem);
