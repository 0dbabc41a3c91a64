#pragma once
// Small operations several facility rules and screens share: the HP
// gauge's colour, an integer square root in 20.12 fixed point, facility
// D's round panel, facility E's event lookups and facility F's linked
// continue-or-quit decision.
//
// Sources: facility_helpers.cpp.
#include "zul/types.h"

inline constexpr u32 FACILITY_D_PANEL_WIDTH = 10;
inline constexpr u32 FACILITY_D_PANEL_HEIGHT = 3;
inline constexpr u16 FACILITY_TILE_FLIP_X = 0x400;

// 1 full (and empty), 2, 3, 4 as the bar empties.
u8 Facility_GetHpColour(u16 hp, u16 max);
s32 Facility_FxSqrtInt(u32 n);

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
