#pragma once
// The accessory case, 64 bytes at offset 2,036 of the dress-up block (save
// block 14): accessories 0-60 as 4-bit counts eight to a 32-bit word (a
// stored count above 9 reads as 9), accessories 61-99 as one bit each from
// bit 0 of word 8 on, then from byte 40 the acquisition order (0-17) of
// each of the 18 backdrops, 18 when not owned. An accessory of 100 or more
// or a backdrop above 17 is a failed check and reads as none.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 ACCESSORY_COUNT = 100;
inline constexpr u32 ACCESSORY_COUNTED = 61; // 0-60 counted, the rest owned or not
inline constexpr u32 ACCESSORY_COUNT_MAX = 9;
inline constexpr u32 BACKDROP_COUNT = 18;
inline constexpr u8 BACKDROP_NOT_OWNED = 18;
inline constexpr u32 DRESS_UP_ACCESSORY_CASE_OFFSET = 2'036;

struct AccessoryCase {
    u32 words[10];
    u8 backdropOrder[BACKDROP_COUNT];
    u8 padding[6];
};
static_assert(sizeof(AccessoryCase) == 64);

AccessoryCase *DressUpData_GetAccessoryCase(void *dressUpData);
// Nothing held, no backdrop owned.
void AccessoryCase_Init(AccessoryCase *accessoryCase);
u32 AccessoryCase_GetCount(const AccessoryCase *accessoryCase, u32 accessory);
u32 AccessoryCase_CanAdd(const AccessoryCase *accessoryCase, u32 accessory, u32 n);
// Capped at 9, or at 1 for accessories 61-99.
void AccessoryCase_Add(AccessoryCase *accessoryCase, u32 accessory, u32 n);
// Accessories 0-60 lose n down to 0; the others become not held.
void AccessoryCase_Remove(AccessoryCase *accessoryCase, u32 accessory, u32 n);
// The accessories held, each counted.
u32 AccessoryCase_CountAccessories(const AccessoryCase *accessoryCase);
u32 AccessoryCase_GetBackdropOrder(const AccessoryCase *accessoryCase, u32 backdrop);
u32 AccessoryCase_HasBackdrop(const AccessoryCase *accessoryCase, u32 backdrop);
// Owned from now on, next in the order; an owned one keeps its place.
void AccessoryCase_AddBackdrop(AccessoryCase *accessoryCase, u32 backdrop);
u32 AccessoryCase_CountBackdrops(const AccessoryCase *accessoryCase);
