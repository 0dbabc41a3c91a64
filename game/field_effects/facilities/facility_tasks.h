#pragma once
// The battle facility's script tasks, each a child of the field's running
// task with its record on heap 11, freed when it ends:
// - the party choice runs the party menu and, whenever the player asks for
//   a creature's summary, the summary, then the menu again with the
//   selection order kept. The menu's exit 6 (confirmed) or 7 (left) ends
//   it with the menu's record left in the caller's slot for the script;
// - the online battle room opens only with a valid online profile, else
//   the variable gets 1 at once; otherwise it gets the room's result;
// - the partner-data wait takes the other link player's shared block and
//   writes the facility's link operation 0-2 on it into the variable.
//
// Bounds: without a process block (or heap room) no screen opens and the
// party choice ends leaving the slot empty. The partner wait ends, logged,
// writing 0 when the link has lost the partner, when there is no facility
// record, or for an operation above 2.
//
// Sources: facility_tasks.cpp.
#include "zul/types.h"
struct ProcessTemplate;

struct FieldSystem;

inline constexpr u32 FACILITY_TASK_HEAP = 11;
inline constexpr u8 FACILITY_PARTY_CONFIRMED = 6;
inline constexpr u8 FACILITY_PARTY_LEFT = 7;
inline constexpr u16 FACILITY_ONLINE_NO_PROFILE = 1;

// slot: where the open screen's record is kept (the script manager's);
// max goes into the high nibble of the menu's count byte, min the low.
void FacilityPartySelect_Start(FieldSystem *fieldSystem, void **slot, u8 mode, u8 extra, u8 min, u8 max, u8 levelCap,
    u8 initialSlot);
void OnlineBattleRoom_Start(FieldSystem *fieldSystem, u16 firstValue, u16 variableId, u16 secondValue);
// Tests put another application in the room's place (null: the room).
void OnlineBattleRoom_SetTemplateForTests(const ProcessTemplate *processTemplate);
void PartnerDataWait_Start(FieldSystem *fieldSystem, u16 operation, u16 variableId);
