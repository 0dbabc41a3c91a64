#pragma once
// The creature storage boxes (save block 37): the current box, 18 boxes of
// 30 boxed creatures, a name of up to 20 codes and a wallpaper byte per box
// (0-15 the standard wallpapers, 24-31 the eight extra ones) and the mask of
// unlocked extra wallpapers. Box -1 is the current box. Every change marks
// the boxes changed for the save. A box, slot or wallpaper out of range is
// a failed check and changes nothing; a read of one gives 0 or the empty
// scratch record.
#include "game/data/creature/box_creature.h"

#include <cstddef>

struct CreatureRecord;
struct String;

inline constexpr u32 BOX_STORAGE_BOX_COUNT = 18;
inline constexpr u32 BOX_STORAGE_SLOT_COUNT = 30;
inline constexpr u32 BOX_STORAGE_NAME_LENGTH = 20;
inline constexpr s32 BOX_STORAGE_CURRENT_BOX = -1;
inline constexpr u32 BOX_STORAGE_WALLPAPER_CHOICES = 24;
inline constexpr u32 BOX_STORAGE_EXTRA_WALLPAPERS = 8;

struct BoxStorage {
    u32 currentBox;
    BoxCreatureRecord creatures[BOX_STORAGE_BOX_COUNT][BOX_STORAGE_SLOT_COUNT];
    u16 names[BOX_STORAGE_BOX_COUNT][BOX_STORAGE_NAME_LENGTH];
    u8 wallpapers[BOX_STORAGE_BOX_COUNT];
    u8 unlockedWallpapers;
    u8 padding;
};
static_assert(sizeof(BoxStorage) == 74'184);
static_assert(offsetof(BoxStorage, names) == 73'444);
static_assert(offsetof(BoxStorage, wallpapers) == 74'164);
static_assert(offsetof(BoxStorage, unlockedWallpapers) == 74'182);

// The new-game state: box 0 current, every slot cleared, empty names,
// wallpaper 0 and no extra wallpaper.
void BoxStorage_InitEmpty(BoxStorage *boxStorage);

u32 BoxStorage_GetCurrentBox(const BoxStorage *boxStorage);
void BoxStorage_SetCurrentBox(BoxStorage *boxStorage, u32 box);

BoxCreatureRecord *BoxStorage_GetCreature(BoxStorage *boxStorage, s32 box, u32 slot);
// Restores the creature's PP, puts species 492 back to form 0 and copies it in.
void BoxStorage_SetCreature(BoxStorage *boxStorage, s32 box, u32 slot, const BoxCreatureRecord *creature);
void BoxStorage_ClearCreature(BoxStorage *boxStorage, s32 box, u32 slot);
void BoxStorage_ClearSlot(BoxStorage *boxStorage, s32 box, u32 slot);
u32 BoxStorage_GetSlotValue(BoxStorage *boxStorage, s32 box, u32 slot, u32 field, void *out);
void BoxStorage_SetCreatureValue(BoxStorage *boxStorage, s32 box, u32 slot, u32 field, const void *value);

// The first free slot of the box gets the creature as SetCreature puts it;
// 1 on success, 0 when the box is full.
u32 BoxStorage_StoreInBox(BoxStorage *boxStorage, s32 box, const BoxCreatureRecord *creature);
// Tries the boxes from the current one on, wrapping after 17.
u32 BoxStorage_TryStore(BoxStorage *boxStorage, const BoxCreatureRecord *creature);
// The first box from the current one on (wrapping) with a free slot; 18
// when all are full.
u32 BoxStorage_FindBoxWithSpace(const BoxStorage *boxStorage);
// From (box, slot) on, wrapping over the 18 boxes: 1 with the first empty
// place; 0 with 18 in box when every slot is full.
u32 BoxStorage_FindFreeSlot(const BoxStorage *boxStorage, s32 *box, s32 *slot);
u32 BoxStorage_FindFreeBox(const BoxStorage *boxStorage, s32 *box, s32 *slot);

// Slots whose creature has a species.
u32 BoxStorage_CountCreaturesInBox(const BoxStorage *boxStorage, s32 box);
u32 BoxStorage_CountInBox(const BoxStorage *boxStorage, s32 box);
u32 BoxStorage_CountOccupied(const BoxStorage *boxStorage);
// Creatures that are not eggs, over all boxes.
u32 BoxStorage_CountCreatures(const BoxStorage *boxStorage);

void BoxStorage_GetBoxName(const BoxStorage *boxStorage, s32 box, String *string);
void BoxStorage_SetBoxName(BoxStorage *boxStorage, s32 box, const String *string);

u32 BoxStorage_GetWallpaper(const BoxStorage *boxStorage, s32 box);
// choice 0-23: 16-23 are the extra wallpapers, stored as 24-31.
void BoxStorage_SetWallpaper(BoxStorage *boxStorage, s32 box, u32 choice);
u32 BoxStorage_IsWallpaperUnlocked(const BoxStorage *boxStorage, u32 extra);
void BoxStorage_UnlockWallpaper(BoxStorage *boxStorage, u32 extra);
u32 BoxStorage_CountUnlockedWallpapers(const BoxStorage *boxStorage);
