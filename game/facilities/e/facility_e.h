#pragma once
// Facility E: rounds of seven battles with the player's own creatures at
// level 50, each battle changed by an event picked on a board of 16
// panels. The challenge lives from command 184 to command 186 as the
// complex's facility state; its streak goes to the facility records by
// mode, a suspended round to the save's 72-byte record, and a cleared
// round sets the continue flag (fourth flag record, bit mode) a new
// challenge reads.
//
// Events 0-8 act on the opponents, 9-17 on the player's side, 18-26 on
// the weather or the next board, 27-31 change nothing here. An event id
// of 32 or more is no event: nothing is applied (logged). Only the first
// four creatures of a side are touched or saved.
//
// A suspended record with a mode past 3, a battle index past 6, an entered
// slot past the save party, a trainer id past archive 178 or a set id
// past archive 179 is not resumed: a fresh challenge of the mode asked
// for starts, logged.
//
// The record ids are the overworld's: port/ registers them at start-up;
// without them the streak records are neither read nor written (logged).
//
// Sources: facility_e.cpp, facility_e_events.cpp, facility_e_commands.cpp,
// facility_e_link.cpp and facility_e_room.cpp; the board screen has its
// own header (facility_e_board.h).
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_opponent_records.h"
#include "game/facilities/records/facility_trainer.h"
#include "zul/types.h"

struct BattleSetup;
struct FacilityAppArgs;
struct Party;

inline constexpr u32 FACILITY_E_SIDE = 4;
inline constexpr u32 FACILITY_E_ENTERED = 3;
inline constexpr u32 FACILITY_E_BATTLES = 7;
inline constexpr u32 FACILITY_E_TRAINER_IDS = 14;
inline constexpr u32 FACILITY_E_STATS = 6;
inline constexpr u32 FACILITY_E_BOARD_RESULTS = 6;
inline constexpr u32 FACILITY_E_PANELS = 16;
inline constexpr u32 FACILITY_E_EVENTS = 32;
inline constexpr u8 FACILITY_E_NO_EVENT = 32;
inline constexpr u16 FACILITY_E_COUNT_MAX = 9'999;
inline constexpr u8 FACILITY_E_SPEED_MAX = 7;
inline constexpr u16 FACILITY_E_LINK_CONTINUE_VAR = 0x4064;
inline constexpr u8 FACILITY_E_LEVEL = 50;
inline constexpr u32 FACILITY_E_SEND_SIZE = 40;
inline constexpr u32 FACILITY_E_PARTY_BLOCK = 512;
inline constexpr u32 FACILITY_E_LINK_FIRST_ENTRY = 43;

// One trainer's creatures (3, 3, 2, 2 by mode) or the whole opposing side
// (3, 3, 4, 4).
u8 FacilityE_GetOpponentPartySize(u8 mode, bool wholeSide);

// An icon or held-item marker of the room: where it stands and whether it
// is drawn; the scene's sprites follow these records.
struct FacilityERoomSprite {
    s16 x;
    s16 y;
    u8 exists;
    u8 shown;
};

struct FacilityEChallenge {
    u32 heapId;
    SaveData *save;
    FacilityESavedChallenge *saved;
    BattleSetup *setup;
    u16 *resultVar;
    u8 mode;
    u8 battleIndex;
    u8 randomCursor;
    u8 event;
    s32 weather;
    u16 streak;
    u16 rounds;
    u8 boardSpeed;
    u8 battleScore;
    u8 onceFlag;
    u8 noEffect;
    u16 boardRandom;
    s32 lastWon;
    u8 slots[FACILITY_E_ENTERED];
    u8 continueFlag;
    Party *party;
    Party *opponentParty;
    u16 trainerIds[FACILITY_E_TRAINER_IDS];
    s32 savedStats[FACILITY_E_SIDE][FACILITY_E_STATS];
    FacilityTrainer trainers[2];
    u16 opponentSets[FACILITY_E_SIDE];
    u8 opponentIvs[FACILITY_E_SIDE];
    u32 opponentPersonalities[FACILITY_E_SIDE];
    FacilityCreature opponents[FACILITY_E_SIDE];
    u16 heldItems[FACILITY_E_ENTERED];
    u16 boardResults[FACILITY_E_BOARD_RESULTS];
    u8 partnerValue;
    u16 partnerRounds;
    u16 partnerStreak;
    u8 mirror;
    u8 receiveCount;
    u8 sendBlock[FACILITY_E_SEND_SIZE];
    u8 sendParty[FACILITY_E_PARTY_BLOCK];
    u8 receiveParty[2][FACILITY_E_PARTY_BLOCK];
    FacilityERoomSprite icons[2][FACILITY_E_SIDE];   // side 0 the player's
    FacilityERoomSprite markers[2][FACILITY_E_SIDE];
    u8 iconGraphics;
    u8 markerGraphics;
};

struct FacilityERecordCalls {
    u32 (*bestStreak)(u32 mode);
    u32 (*currentStreak)(u32 mode);
    u32 (*friendSlot)(u32 id);
};
// Null: none.
void FacilityE_RegisterRecordCalls(const FacilityERecordCalls *calls);

// Null when heap 11 has no room or there is no save. A mode past 3 is
// taken as 3 (logged).
FacilityEChallenge *FacilityEChallenge_New(
    SaveData *save, u8 resume, u8 mode, u8 slot1, u8 slot2, u8 slot3, u16 *resultVar);
void FacilityEChallenge_Free(FacilityEChallenge *e);
bool FacilityE_IsSavedRecordSound(const FacilityESavedChallenge *saved, SaveData *save);
void FacilityEChallenge_PrepareNew(FacilityEChallenge *e);
void FacilityEChallenge_PrepareResumed(FacilityEChallenge *e);
void FacilityEChallenge_DrawOpponents(FacilityEChallenge *e);
void FacilityE_BuildOpponentParty(FacilityEChallenge *e);
// Rebuilds the four opponent creatures from the stored sets, IVs and
// personalities.
void FacilityEChallenge_RebuildOpponents(FacilityEChallenge *e);
// Kinds 0 (a cleared round), 1 (after a battle), 2 (suspended).
void FacilityEChallenge_Save(FacilityEChallenge *e, u32 kind);
void FacilityEChallenge_ClearRound(FacilityEChallenge *e);
void FacilityEChallenge_RestoreHeldItems(FacilityEChallenge *e);
// The entered creatures of the save party get their held items back.
void FacilityEChallenge_GiveBackHeldItems(FacilityEChallenge *e);
u16 FacilityE_GetEffectiveWins(const FacilityEChallenge *e);
u16 FacilityEChallenge_GetRoundAward(const FacilityEChallenge *e);
// 1 at streak 20, 2 at 48, in mode 0; else 0.
u16 FacilityE_GetBossCue(const FacilityEChallenge *e);

// The score of the last battle (0-24) from the player's side of the set-up.
u8 FacilityEChallenge_BattleScore(u8 mode, const BattleSetup *setup);
// The score's parts: hurt points by afflicted and fainted counts (0-4)
// and turn points by turn count.
u8 FacilityE_HurtPoints(u32 afflicted, u32 fainted);
u8 FacilityE_TurnPoints(u32 turns);

// The opening board: the board's block, then the saved statistics.
void FacilityE_PrepareBoard(FacilityEChallenge *e);
// Null (logged) without the battle calls.
BattleSetup *FacilityE_CreateBattleSetup(FacilityEChallenge *e, const FacilityAppArgs *args);
// Command 187: the score, the win, held items, levels and statistics
// back; the set-up freed.
void FacilityEChallenge_EndBattle(FacilityEChallenge *e);
void FacilityE_CopyHeldItem(Party *source, Party *destination, u32 sourceSlot, u32 destinationSlot);

// The events. Event 32 or more: no event, nothing done (logged).
void FacilityEChallenge_ApplyEvent(FacilityEChallenge *e, u8 event);
// The held item events 6, 7, 15 and 16 give at rounds w and random r;
// 0 for other events.
u16 FacilityE_GetEventItem(u8 event, u16 w, u16 r);

// The board's drawing. list holds up to 32 event ids in increasing order.
// place is the battle's place in its round (1-7).
u8 FacilityEBoard_GetPlace(u16 effectiveStreak);
u32 FacilityEBoard_ListEligible(u16 w, u8 place, u8 list[FACILITY_E_EVENTS]);
u8 FacilityEBoard_GetOddsRow(u8 score);
void FacilityEBoard_CountCategories(const u8 *list, u32 count, u8 counts[4]);
u8 FacilityEBoard_DrawCategory(u8 row);
void FacilityEBoard_FillPanels(const u8 *list, u32 count, u8 row, u8 panels[FACILITY_E_PANELS]);
u16 FacilityEBoard_GetEffectiveStreak(const FacilityEChallenge *e);

// The room's showing of the challenge. Side 0 is the player's, any other
// the opponents'. Indexes at or past the side's count are ignored.
struct FacilitySystem;
struct ParticleEmitter;
inline constexpr s16 FACILITY_E_MARKER_DX = 8;
inline constexpr s16 FACILITY_E_MARKER_DY = 4;
u32 FacilityE_GetSideCount(const FacilityEChallenge *e, u32 side);
void FacilityE_GetIconPosition(u32 side, u32 slot, s16 *x, s16 *y);
void FacilityE_AddCreatureIcons(FacilityEChallenge *e, u32 side);
void FacilityE_RemoveCreatureIcons(FacilityEChallenge *e, u32 side);
void FacilityE_ShowCreatureIcon(FacilityEChallenge *e, u32 side, u32 show, u32 i);
void FacilityE_AddItemMarkers(FacilityEChallenge *e, u32 side);
void FacilityE_RemoveItemMarkers(FacilityEChallenge *e, u32 side);
void FacilityE_ShowItemMarker(FacilitySystem *system, FacilityEChallenge *e, u32 side, u32 i, u32 show);
// Under event 27 the two sides' icons and markers change places.
void FacilityE_ExchangeSides(FacilityEChallenge *e);
// Sub-operations 25, 29-36, 41-44 of command 191; others do nothing.
// With a system whose scene exists, 29/30 and 33/34 load and unload the
// scene's icon and marker graphics, and after every operation (and 198)
// the scene's icon and marker slots (the player's side first, then the
// opponents') follow the records; a null system keeps the records alone.
void FacilityE_RoomOp(FacilitySystem *system, FacilityEChallenge *e, u8 op, u8 a, u8 b);
// The records cleared, their sprites and graphics taken from the scene.
void FacilityE_ReleaseRoom(FacilitySystem *system, FacilityEChallenge *e);
// Level 0: the room's main OBJ palettes back as loaded; else the palette
// line of actor actorId's sprite blended toward black by level / 16 (at
// most 16). No room or no such actor changes nothing, logged.
void FacilityE_DimActorPalette(FacilitySystem *system, u32 level, u32 actorId);
// Palette 142 (choice not 0, 288 bytes) or 143 (480 bytes) of archive 150
// darkened by level / 16 into the main BG extended slot 3.
void FacilityE_LoadDimmedPalette(u32 level, u32 choice);
// False (nothing played) when the room has no particle system.
bool FacilityE_PlayEffect(FacilitySystem *system, FacilityEChallenge *e, u32 emitter);
// With the mirror flag 1: axis x negated, position its resource's moved
// by -1.0 in x.
void FacilityE_MirrorEmitter(ParticleEmitter *emitter, const FacilityEChallenge *e);

// Link messages 0-5 (entries 43-48 of the complex's table); 1 when queued.
// A received creature whose checksum fails is dropped, as is any past the
// side's four (logged).
u32 FacilityE_SendLinkMessage(FacilityEChallenge *e, u16 kind, u16 argument);
void FacilityE_RegisterLinkEntries();
// The challenge messages reach (null: none).
void FacilityE_SetLive(FacilityEChallenge *e);
bool FacilityE_IsLive(const void *state);

// Sub-operation 7's reset (the main loop's soft reset unless replaced;
// null restores it).
void FacilityE_SetSoftReset(void (*reset)(u32 parameter));
