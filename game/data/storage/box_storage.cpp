/*
 * Keeps the boxed creatures, box names and wallpapers in one save structure. Public calls turn
 * their box argument into an index through ResolveBox or ResolvePlace, then read or change the
 * structure in place. Storing goes from finding a box and a free slot to BoxStorage_SetCreature,
 * which puts a copy into its boxed form. Whether a place is free is decided by IsPresent
 * everywhere, so searches and counts agree. Setters end by marking the boxes changed, which code
 * writing through a pointer from BoxStorage_GetCreature has to do itself.
 */
#include "game/data/storage/box_storage.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kSpeciesFormResetInBox = 492;
constexpr u32 kMoveSlots = 4;
// Extra wallpapers have two numberings: 16-23 as a choice and 24-31 as the stored byte.
constexpr u32 kExtraWallpaperBase = 24;
constexpr u32 kExtraChoiceBase = 16;

// Box -1 is the current one; a stored current box past 17 reads as 0.
bool ResolveBox(const BoxStorage *boxStorage, s32 box, u32 *resolved)
{
    if (boxStorage == nullptr) {
        return false;
    }
    if (box == BOX_STORAGE_CURRENT_BOX) {
        *resolved = boxStorage->currentBox < BOX_STORAGE_BOX_COUNT ? boxStorage->currentBox : 0;
        return true;
    }
    if (box < 0 || box >= static_cast<s32>(BOX_STORAGE_BOX_COUNT)) {
        return false;
    }
    *resolved = static_cast<u32>(box);
    return true;
}

// The slot is tested after the box, so resolved may already be written when this returns false;
// use it only on true.
bool ResolvePlace(const BoxStorage *boxStorage, s32 box, u32 slot, u32 *resolved)
{
    return ResolveBox(boxStorage, box, resolved) && slot < BOX_STORAGE_SLOT_COUNT;
}

// One static record serves every failed lookup. Clearing it on each call drops whatever an earlier
// caller wrote into it, and also empties it under a pointer still held from before.
BoxCreatureRecord &Scratch()
{
    static BoxCreatureRecord scratch;
    BoxCreature_Clear(&scratch);
    return scratch;
}

// An emptied place holds exactly the cleared record; it is recognised
// without decoding, which counting all 540 places would otherwise do.
bool IsCleared(const BoxCreatureRecord *creature)
{
    // Built once, on the first call, and then only compared.
    static const BoxCreatureRecord cleared = [] {
        BoxCreatureRecord record;
        BoxCreature_Clear(&record);
        return record;
    }();
    return std::memcmp(creature, &cleared, sizeof cleared) == 0;
}

// The byte comparison comes first to spare the decoding. A record that differs from the cleared
// one but has no species still counts as empty.
bool IsPresent(const BoxCreatureRecord *creature)
{
    return !IsCleared(creature) && BoxCreature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr) != 0;
}

// The stored form: full PP, and the species whose form does not keep in a
// box back to form 0.
void PrepareForBox(BoxCreatureRecord *creature)
{
    // Decoding once around all the edits saves doing it for each value. The result is handed to
    // BoxCreature_Encode at the end, so the two calls must stay paired.
    u32 decoded = BoxCreature_Decode(creature);
    for (u32 i = 0; i < kMoveSlots; i++) {
        u32 move = BoxCreature_GetValue(creature, CREATURE_VALUE_MOVE_1 + i, nullptr);
        // An empty move slot gets 0 PP; otherwise the maximum is read from the record itself.
        u32 maxPp = move != 0 ? BoxCreature_GetValue(creature, CREATURE_VALUE_MAX_PP_1 + i, nullptr) : 0;
        BoxCreature_SetValue(creature, CREATURE_VALUE_PP_1 + i, &maxPp);
    }
    if (BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == kSpeciesFormResetInBox) {
        u32 form = 0;
        BoxCreature_SetValue(creature, CREATURE_VALUE_FORM, &form);
    }
    BoxCreature_Encode(creature, decoded);
}

// Lowest free slot, or -1 when the box is full. The box must already be a resolved index, as it is
// not checked here.
s32 FirstFreeSlot(const BoxStorage *boxStorage, u32 box)
{
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        if (!IsPresent(&boxStorage->creatures[box][slot])) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

} // namespace

void BoxStorage_InitEmpty(BoxStorage *boxStorage)
{
    if (boxStorage == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Zero bytes already give box 0, wallpaper 0 and an empty unlock mask. Creatures and names
    // have their own empty form, so they are written after this.
    std::memset(boxStorage, 0, sizeof(BoxStorage));
    for (auto &box : boxStorage->creatures) {
        for (BoxCreatureRecord &creature : box) {
            BoxCreature_Clear(&creature);
        }
    }
    // The new-game names are not known: each box starts with an empty one.
    for (auto &name : boxStorage->names) {
        CharArray_FillEnd(name, BOX_STORAGE_NAME_LENGTH);
    }
}

// A stored index past 17 is only read as 0; the field itself is not corrected.
u32 BoxStorage_GetCurrentBox(const BoxStorage *boxStorage)
{
    u32 box = 0;
    if (!ResolveBox(boxStorage, BOX_STORAGE_CURRENT_BOX, &box)) {
        Debug_AssertFailed();
    }
    return box;
}

// Takes a real index only: -1 turns into a huge unsigned number and fails the check.
void BoxStorage_SetCurrentBox(BoxStorage *boxStorage, u32 box)
{
    if (boxStorage == nullptr || box >= BOX_STORAGE_BOX_COUNT) {
        Debug_AssertFailed();
        return;
    }
    boxStorage->currentBox = box;
    SaveData_MarkBoxesChanged();
}

// Gives the stored record itself, not a copy, so writes through it change the box without marking
// it. For a bad place the caller gets the shared scratch record, never null.
BoxCreatureRecord *BoxStorage_GetCreature(BoxStorage *boxStorage, s32 box, u32 slot)
{
    u32 resolved = 0;
    if (!ResolvePlace(boxStorage, box, slot, &resolved)) {
        Debug_AssertFailed();
        return &Scratch();
    }
    return &boxStorage->creatures[resolved][slot];
}

void BoxStorage_SetCreature(BoxStorage *boxStorage, s32 box, u32 slot, const BoxCreatureRecord *creature)
{
    u32 resolved = 0;
    if (!ResolvePlace(boxStorage, box, slot, &resolved) || creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Works on a copy, so the caller's record keeps its PP and form, and the source may even be a
    // record inside these boxes.
    BoxCreatureRecord stored = *creature;
    PrepareForBox(&stored);
    boxStorage->creatures[resolved][slot] = stored;
    SaveData_MarkBoxesChanged();
}

void BoxStorage_ClearCreature(BoxStorage *boxStorage, s32 box, u32 slot)
{
    u32 resolved = 0;
    if (!ResolvePlace(boxStorage, box, slot, &resolved)) {
        Debug_AssertFailed();
        return;
    }
    BoxCreature_Clear(&boxStorage->creatures[resolved][slot]);
    SaveData_MarkBoxesChanged();
}

void BoxStorage_ClearSlot(BoxStorage *boxStorage, s32 box, u32 slot)
{
    BoxStorage_ClearCreature(boxStorage, box, slot);
}

// For a bad place the value is read from the cleared scratch record, after the failed check in
// BoxStorage_GetCreature.
u32 BoxStorage_GetSlotValue(BoxStorage *boxStorage, s32 box, u32 slot, u32 field, void *out)
{
    return BoxCreature_GetValue(BoxStorage_GetCreature(boxStorage, box, slot), field, out);
}

// Changes one value in place. The PP and form rules of BoxStorage_SetCreature are not applied
// here.
void BoxStorage_SetCreatureValue(BoxStorage *boxStorage, s32 box, u32 slot, u32 field, const void *value)
{
    u32 resolved = 0;
    if (!ResolvePlace(boxStorage, box, slot, &resolved)) {
        Debug_AssertFailed();
        return;
    }
    BoxCreature_SetValue(&boxStorage->creatures[resolved][slot], field, value);
    SaveData_MarkBoxesChanged();
}

u32 BoxStorage_StoreInBox(BoxStorage *boxStorage, s32 box, const BoxCreatureRecord *creature)
{
    u32 resolved = 0;
    if (!ResolveBox(boxStorage, box, &resolved) || creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    s32 slot = FirstFreeSlot(boxStorage, resolved);
    // A full box is an ordinary outcome, so it returns 0 without a failed check.
    if (slot < 0) {
        return 0;
    }
    BoxStorage_SetCreature(boxStorage, static_cast<s32>(resolved), static_cast<u32>(slot), creature);
    return 1;
}

// BoxStorage_FindBoxWithSpace answers 18 both for full boxes and for null storage, so one
// comparison covers the two.
u32 BoxStorage_TryStore(BoxStorage *boxStorage, const BoxCreatureRecord *creature)
{
    u32 box = BoxStorage_FindBoxWithSpace(boxStorage);
    if (box >= BOX_STORAGE_BOX_COUNT) {
        return 0;
    }
    return BoxStorage_StoreInBox(boxStorage, static_cast<s32>(box), creature);
}

u32 BoxStorage_FindBoxWithSpace(const BoxStorage *boxStorage)
{
    if (boxStorage == nullptr) {
        Debug_AssertFailed();
        return BOX_STORAGE_BOX_COUNT;
    }
    u32 start = BoxStorage_GetCurrentBox(boxStorage);
    for (u32 i = 0; i < BOX_STORAGE_BOX_COUNT; i++) {
        // With box 16 current the order is 16, 17, 0, 1 and so on up to 15.
        u32 box = (start + i) % BOX_STORAGE_BOX_COUNT;
        if (FirstFreeSlot(boxStorage, box) >= 0) {
            return box;
        }
    }
    return BOX_STORAGE_BOX_COUNT;
}

// Box and slot are both the starting point and the result. When all places are full only box is
// written, with 18, and slot keeps its value; a null argument writes nothing.
u32 BoxStorage_FindFreeSlot(const BoxStorage *boxStorage, s32 *box, s32 *slot)
{
    if (boxStorage == nullptr || box == nullptr || slot == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 startBox = 0;
    if (!ResolveBox(boxStorage, *box, &startBox)) {
        Debug_AssertFailed();
        // A bad box still searches, from box 0, after the failed check. A bad slot starts at 0
        // without one.
        startBox = 0;
    }
    u32 startSlot = *slot >= 0 && *slot < static_cast<s32>(BOX_STORAGE_SLOT_COUNT) ? static_cast<u32>(*slot) : 0;
    // One pass over every place, starting at the given one.
    u32 places = BOX_STORAGE_BOX_COUNT * BOX_STORAGE_SLOT_COUNT;
    u32 first = startBox * BOX_STORAGE_SLOT_COUNT + startSlot;
    for (u32 i = 0; i < places; i++) {
        // Places are numbered box x 30 + slot. From box 17, slot 29 the first is 539, and the next
        // wraps to 0, which is box 0, slot 0.
        u32 place = (first + i) % places;
        u32 b = place / BOX_STORAGE_SLOT_COUNT;
        u32 s = place % BOX_STORAGE_SLOT_COUNT;
        if (!IsPresent(&boxStorage->creatures[b][s])) {
            *box = static_cast<s32>(b);
            *slot = static_cast<s32>(s);
            return 1;
        }
    }
    *box = static_cast<s32>(BOX_STORAGE_BOX_COUNT);
    return 0;
}

u32 BoxStorage_FindFreeBox(const BoxStorage *boxStorage, s32 *box, s32 *slot)
{
    return BoxStorage_FindFreeSlot(boxStorage, box, slot);
}

// Eggs count as well, since only a species is asked for.
u32 BoxStorage_CountCreaturesInBox(const BoxStorage *boxStorage, s32 box)
{
    u32 resolved = 0;
    if (!ResolveBox(boxStorage, box, &resolved)) {
        Debug_AssertFailed();
        return 0;
    }
    u32 count = 0;
    for (const BoxCreatureRecord &creature : boxStorage->creatures[resolved]) {
        count += IsPresent(&creature) ? 1 : 0;
    }
    return count;
}

u32 BoxStorage_CountInBox(const BoxStorage *boxStorage, s32 box)
{
    return BoxStorage_CountCreaturesInBox(boxStorage, box);
}

u32 BoxStorage_CountOccupied(const BoxStorage *boxStorage)
{
    // Checked here once; otherwise each of the 18 calls below would fail its own check.
    if (boxStorage == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 count = 0;
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        count += BoxStorage_CountCreaturesInBox(boxStorage, static_cast<s32>(box));
    }
    return count;
}

u32 BoxStorage_CountCreatures(const BoxStorage *boxStorage)
{
    if (boxStorage == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 count = 0;
    for (const auto &box : boxStorage->creatures) {
        for (const BoxCreatureRecord &creature : box) {
            // The egg flag is read only for present creatures, so empty places cost no decoding.
            if (IsPresent(&creature) && BoxCreature_GetValue(&creature, CREATURE_VALUE_IS_EGG, nullptr) == 0) {
                count++;
            }
        }
    }
    return count;
}

// With a bad box the string is cleared, so no earlier text is shown as the name.
void BoxStorage_GetBoxName(const BoxStorage *boxStorage, s32 box, String *string)
{
    u32 resolved = 0;
    if (!ResolveBox(boxStorage, box, &resolved)) {
        Debug_AssertFailed();
        String_Clear(string);
        return;
    }
    // A name may fill all 20 codes and have no end code, so the copy is bounded by the length.
    String_CopyCharsN(string, boxStorage->names[resolved], BOX_STORAGE_NAME_LENGTH);
}

void BoxStorage_SetBoxName(BoxStorage *boxStorage, s32 box, const String *string)
{
    u32 resolved = 0;
    // Unlike the other setters, a bad box or null string is ignored here without a failed check.
    if (!ResolveBox(boxStorage, box, &resolved) || string == nullptr) {
        return;
    }
    String_CopyToChars(string, boxStorage->names[resolved], BOX_STORAGE_NAME_LENGTH);
    SaveData_MarkBoxesChanged();
}

// Returns the stored byte, not the choice: after choice 16 this gives 24, which
// BoxStorage_SetWallpaper would refuse if passed back.
u32 BoxStorage_GetWallpaper(const BoxStorage *boxStorage, s32 box)
{
    u32 resolved = 0;
    if (!ResolveBox(boxStorage, box, &resolved)) {
        Debug_AssertFailed();
        return 0;
    }
    return boxStorage->wallpapers[resolved];
}

void BoxStorage_SetWallpaper(BoxStorage *boxStorage, s32 box, u32 choice)
{
    u32 resolved = 0;
    if (!ResolveBox(boxStorage, box, &resolved) || choice >= BOX_STORAGE_WALLPAPER_CHOICES) {
        Debug_AssertFailed();
        return;
    }
    // Choice 18 is stored as 18 - 16 + 24 = 26; choices 0-15 are stored unchanged. The unlock mask
    // is not consulted.
    u32 stored = choice >= kExtraChoiceBase ? choice - kExtraChoiceBase + kExtraWallpaperBase : choice;
    boxStorage->wallpapers[resolved] = static_cast<u8>(stored);
    SaveData_MarkBoxesChanged();
}

// Extra counts 0-7 and is the bit number in the mask, not a choice or a stored wallpaper byte.
u32 BoxStorage_IsWallpaperUnlocked(const BoxStorage *boxStorage, u32 extra)
{
    if (boxStorage == nullptr || extra >= BOX_STORAGE_EXTRA_WALLPAPERS) {
        Debug_AssertFailed();
        return 0;
    }
    return (boxStorage->unlockedWallpapers >> extra) & 1;
}

void BoxStorage_UnlockWallpaper(BoxStorage *boxStorage, u32 extra)
{
    if (boxStorage == nullptr || extra >= BOX_STORAGE_EXTRA_WALLPAPERS) {
        Debug_AssertFailed();
        return;
    }
    // Unlocking a wallpaper twice leaves the mask as it is, but the boxes are marked changed all
    // the same.
    boxStorage->unlockedWallpapers = static_cast<u8>(boxStorage->unlockedWallpapers | (1u << extra));
    SaveData_MarkBoxesChanged();
}

u32 BoxStorage_CountUnlockedWallpapers(const BoxStorage *boxStorage)
{
    if (boxStorage == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 count = 0;
    for (u32 n = 0; n < BOX_STORAGE_EXTRA_WALLPAPERS; n++) {
        count += (boxStorage->unlockedWallpapers >> n) & 1;
    }
    return count;
}
