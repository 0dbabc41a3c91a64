#pragma once
// Treats and their case (save block 16): 100 treats of 8 bytes, byte 0 the
// kind (30 = empty), bytes 1-5 the five flavour strengths, byte 6 a further
// quality byte. A treat's level is its main flavour's strength (kinds
// 0-24: flavour kind / 5; kinds 25 and up the strongest), at most 99.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 TREAT_CASE_SLOTS = 100;
inline constexpr u8 TREAT_KIND_EMPTY = 30;
inline constexpr u32 TREAT_FLAVOURS = 5;
inline constexpr u32 TREAT_LEVEL_MAX = 99;

struct Treat {
    u8 kind;
    u8 flavours[TREAT_FLAVOURS];
    u8 quality;
    u8 unused;
};
static_assert(sizeof(Treat) == 8);

struct TreatCase {
    Treat treats[TREAT_CASE_SLOTS];
};
static_assert(sizeof(TreatCase) == 800);

TreatCase *SaveData_GetTreatCase(SaveData *save);
u32 Treat_GetSize();
// An empty treat (kind 30) from the heap's head; null when there is no room.
Treat *Treat_New(u32 heapId);
void Treat_Clear(Treat *treat);
u32 Treat_GetLevel(const Treat *treat);
// Field 0 the kind, 1-5 the flavours, 6 the quality byte; 0 for another.
u32 Treat_GetValue(const Treat *treat, u32 field);

inline constexpr u8 TREAT_KIND_BLEND_OF_THREE = 25;
inline constexpr u8 TREAT_KIND_BLEND_OF_MORE = 26;
inline constexpr u8 TREAT_KIND_FOUL = 27;
inline constexpr u8 TREAT_KIND_RICH = 28;
inline constexpr u32 TREAT_RICH_STRENGTH = 50;

// Fills the treat from five flavour strengths and returns its kind. Foul,
// or no flavour at all: kind 27, three distinct random flavours of 2. One
// flavour f: 6f. Two: 5 x the stronger one's index + the other's (the
// earlier one on a tie). Three: 25; four or five: 26; any strength of 50
// or more: 28.
u32 Treat_Make(Treat *treat, const u8 *flavours, u32 quality, u32 foul);
u32 Treat_MakeFromFlavours(Treat *treat, const u8 *flavours, u32 quality, u32 foul);

// Every slot empty.
void TreatCase_Init(TreatCase *treatCase);
u32 TreatCase_CountTreats(const TreatCase *treatCase);
u32 TreatCase_CountFree(const TreatCase *treatCase);
s32 TreatCase_FindFreeSlot(const TreatCase *treatCase);
// Into the first free slot: its index, or -1 when the case is full.
s32 TreatCase_AddTreat(TreatCase *treatCase, const Treat *treat);
// A slot above 99 is ignored.
void TreatCase_ClearSlot(TreatCase *treatCase, u32 slot);
// Present treats forward over empty slots, in their order.
void TreatCase_Compact(TreatCase *treatCase);
