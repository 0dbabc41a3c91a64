#pragma once
// Small operations several facility rules and screens share: the HP
// gauge's colour, an integer square root in 20.12 fixed point, facility
// D's points spending and round panel, facility E's event lookups and
// facility F's linked continue-or-quit decision.
//
// Facility D's record ids and the friend slot they pass are the
// overworld's: port/ registers them at start-up. Without them, for a mode
// past 3 or a negative amount, spending changes nothing (logged).
//
// Sources: facility_helpers.cpp.
#include "zul/types.h"

struct BgConfig;
struct FacilityData;

inline constexpr u32 FACILITY_D_PANEL_WIDTH = 10;
inline constexpr u32 FACILITY_D_PANEL_HEIGHT = 3;
inline constexpr u16 FACILITY_TILE_FLIP_X = 0x400;

// 1 full (and empty), 2, 3, 4 as the bar empties.
u8 Facility_GetHpColour(u16 hp, u16 max);
s32 Facility_FxSqrtInt(u32 n);

struct FacilityRecordCalls {
    u32 (*runCountD)(u32 mode);    // the points balance
    u32 (*pointsSpentD)(u32 mode); // the points spent in all
    u32 (*friendSlot)(u32 id);
};
// Null: none.
void FacilityHelpers_RegisterRecordCalls(const FacilityRecordCalls *calls);

inline constexpr u32 FACILITY_D_POINTS_SPENT_CAP = 9'999;

// The balance loses n, not below 0; the spent total gains the whole n,
// capped at 9,999.
void FacilityD_SpendPoints(FacilityData *records, u8 mode, int n);

// What the round panel reads of facility D's challenge.
struct FacilityDRounds {
    u8 mode;
    u16 roundCount;
    u16 partnerRoundCount; // received by link in modes 2 and 3
};

// The own round count, or in modes 2 and 3 the partner's when larger; 0
// without a challenge.
u16 FacilityD_GetEffectiveWins(const FacilityDRounds *d);

inline constexpr u8 FACILITY_D_PANEL_X = 11;
inline constexpr u8 FACILITY_D_PANEL_Y = 6;

// The panel of the effective round count at (11, 6) of the layer, copied
// at the next V-blank. Nothing without a config or rounds.
void FacilityD_DrawRoundPanel(BgConfig *bg, const FacilityDRounds *d, u8 layer);

u16 FacilityD_ClampRound(u16 round);
// A 10 x 3 panel: the round's 5 x 3 tile block and its mirror.
void FacilityD_BuildRoundTilemap(u16 out[FACILITY_D_PANEL_WIDTH * FACILITY_D_PANEL_HEIGHT], u16 round);

u8 FacilityE_GetCodeValue(u8 event);
u8 FacilityE_GetTier(u8 event);

// Facility F's linked decision: bit 3 of its flag byte and the word it
// sends.
struct FacilityFLinkDecision {
    u8 flags;
    u16 outgoing;
};

void FacilityF_SetLinkDecision(FacilityFLinkDecision *state, u16 value);
u8 FacilityF_GetLinkDecision(const FacilityFLinkDecision *state, u16 partnerWord);

struct SaveData;
// The other connected players go to the save's met-players list.
void Facility_RecordMetPlayers(SaveData *save);
