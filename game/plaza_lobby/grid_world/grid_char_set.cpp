/*
 * Loads character sheets, palettes and cell banks from two archives and draws animated sprites
 * with them. An appearance code becomes a slot of a fixed table, and the slot gives the archive
 * members, the resource ids and the CharEntry that keeps what was loaded. The order is to create
 * the set, load looks, load the shadow if wanted and then add sprites, because a sprite is built
 * from the header its entry got at load time. GridCharSprite_SetMode then picks a sequence, and
 * GridCharSprite_Step advances it until the mode's steps are used up. GridCharSet_Delete takes
 * everything down, sprites first.
 */
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world_internal.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

// The position of a code here is its slot, and members and ids are counted by slot, so reordering
// the table would give looks the wrong graphics. Code 97 is at slot 1: its palette is member 13 +
// 2 = 15, its sheet member 14 + 2 = 16, and both get id 512 + 1 = 513.
const u16 kCodes[GRID_CHAR_SLOT_COUNT] = {
    0, 97, 3, 5, 11, 31, 50, 51, 62, 70, 6, 7, 13, 14, 35, 37, 42, 63, 4, 8, 52, 53, 2, 15, 16, 59, 60, 9, 12, 23,
    22, 41, 38, 39, 17, 68, 69, 1, 45, 54, 56, 20, 10, 19, 29, 36, 40, 43, 34, 55, 71, 141, 142, 143, 144, 145,
    169, 78, 44, 30, 81, 174, 185, 49, 48, 134, 135, 136, 137, 173, 64, 138, 99, 194, 79, 191, 120, 124, 125, 65,
    121, 122, 123, 205, 74, 195, 126, 127, 128, 129, 130, 131, 132, 133, 175, 140, 82, 83, 167, 206, 76, 190, 164,
    18, 165, 166, 204, 26, 27, 28, 72, 192, 75, 73, 148, 84, 24, 25, 32, 33, 151, 160, 161, 184, 152, 153, 154,
    155, 156, 157, 158, 159, 168, 46, 47, 86, 182, 208, 163, 215, 216, 217, 218, 219, 231, 232, 233, 234, 235, 252,
    253,
};

constexpr u32 kKindCount = 3;
// Headers name resources by id, so the ranges within one collection must not meet. Banks use 256
// to 261, 288 and 384 to 399; sheets use 288 and 512 upwards; palettes use 512 upwards and 1026.
constexpr s32 kSharedBankBase = 256;
constexpr s32 kCharIdBase = 512;
constexpr s32 kRoomPaletteId = 1026;
constexpr s32 kRoomBankBase = 384;
constexpr s32 kShadowId = 288;
constexpr u32 kRoomCount = 16;
constexpr u32 kFirstRoomSlot = 2;
constexpr u32 kModeCount = 10;
constexpr u8 kEndless = 255;
// 1.0 in fixed point with 12 fractional bits: pixel 24 becomes 98304.
constexpr s32 kOne = 4096;
// The slots of codes 0, 97, 252 and 253, the same four that may load a full sheet. The shadow
// borrows the palette of the first one found loaded.
const u32 kShadowPaletteSlots[4] = { 0, 1, 149, 150 };

// State of one table slot. A non-null chars marks it as loaded, and the other fields count only
// then: UnloadSlot leaves kind, vramType and bankId at their old values.
struct CharEntry {
    // 1 when the look came with the room set: palette is then null and the header names the room
    // palette.
    u8 shared;
    u8 kind;
    u8 vramType;
    SpriteResource *chars;
    SpriteResource *palette;
    // Bytes sent to VRAM, which can be fewer than the archive member holds.
    u32 sentSize;
    s32 bankId;
    // What a sprite is built from. GridCharSprite_Add refuses the look while imageProxy is null.
    SpriteResourceHeader header;
};

struct ModeRule {
    s8 sequenceBase; // -1: no sequence on entry
    // When set, the direction 0 to 3 is added to sequenceBase, so base 5 covers sequences 5 to 8.
    u8 addDirection;
    u8 advance;
    // Number of GridCharSprite_Step calls that have an effect. With 0 the mode stands still from
    // the start.
    u8 steps;
};

// Advance times steps is how far the animation runs: 2 x 8, 1 x 16 and 8 x 2 all give 16, while
// mode 8 gives 6 x 4 = 24. Mode 3 has advance 0 because GridCharSprite_Step switches its frames by
// hand.
const ModeRule kModes[kModeCount] = {
    { 0, 1, 0, 1 }, { 4, 0, 2, kEndless }, { 5, 1, 2, 8 }, { 5, 1, 0, 2 }, { 9, 1, 2, 4 },
    { 5, 1, 1, 16 }, { 5, 1, 1, 16 }, { 5, 1, 8, 2 }, { 5, 1, 6, 4 }, { -1, 0, 0, 0 },
};

} // namespace

// One record of the set's fixed array, free while main is null. The entry pointer leads into the
// set's own entries, so it stays valid for as long as the set does, even if the look is unloaded.
struct GridCharSprite {
    GridCharSet *set;
    CharEntry *entry;
    Sprite *main;
    Sprite *shadow;
    u32 mode;
    u32 direction;
    u16 frameCounter;
};

// Owns its resources, archives and sprite records. The sprite list and the palette data belong to
// the caller and are not freed with the set.
struct GridCharSet {
    SpriteList *list;
    PaletteData *paletteData;
    GridCharSprite *sprites;
    u32 spriteCount;
    CharEntry entries[GRID_CHAR_SLOT_COUNT];
    // Indexed by 2 * kind, plus 1 for a large sheet, the same sum that gives a look its bankId.
    SpriteResource *sharedCells[2 * kKindCount];
    SpriteResource *sharedAnims[2 * kKindCount];
    SpriteResource *roomCells[kRoomCount];
    SpriteResource *roomAnims[kRoomCount];
    SpriteResource *shadowChars;
    SpriteResource *shadowCells;
    SpriteResource *shadowAnims;
    SpriteResourceHeader shadowHeader;
    u16 shadowPriority;
    SpriteResourceCollection *collections[4];
    SpriteResource *roomPalette;
    // Both archives stay open from creation to deletion, so a load can read its member directly.
    ArchiveHandle *charArchive;
    ArchiveHandle *roomArchive;
};

namespace {

// Indexes into collections; they have to follow the order of the types array in
// GridCharSet_Create.
enum { kChars = 0, kPalettes = 1, kCells = 2, kAnims = 3 };

// An unknown code falls back to slot 0, so loading and adding it both end at code 0's look instead
// of indexing with -1. The query functions call GridChar_FindSlot themselves, and to them an
// unknown code is simply not loaded.
u32 SlotOf(u32 code)
{
    const s32 slot = GridChar_FindSlot(code);
    if (slot < 0) {
        GridWorld_Report("appearance code outside the table");
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: code %u drawn as code 0", code);
        return 0;
    }
    return static_cast<u32>(slot);
}

// Loads a cell or animation bank; the type decides which collection it joins. A null archive gives
// null without a message, since GridCharSet_Create has already logged it.
SpriteResource *LoadOther(GridCharSet *set, ArchiveHandle *archive, u32 member, s32 id, u32 type, u32 heapId)
{
    if (archive == nullptr) {
        return nullptr;
    }
    const u32 collection = type == SPRITE_RESOURCE_CELL_BANK ? kCells : kAnims;
    SpriteResource *resource
        = SpriteResource_LoadFromOpenArchive(set->collections[collection], archive, member, 0, id, type, heapId);
    if (resource == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: bank member %u of archive %u missing", member,
            Archive_GetId(archive));
    }
    return resource;
}

// Takes the pointer by reference and nulls it, so removing the same resource again does nothing.
// The unload functions rely on this when a load succeeded only in part.
void RemoveResource(GridCharSet *set, u32 collection, SpriteResource *&resource)
{
    if (resource == nullptr) {
        return;
    }
    // VRAM is given back first, while the resource still exists. Cell and animation banks have no
    // such step.
    if (collection == kChars) {
        SpriteResource_ReleaseCharVram(resource);
    } else if (collection == kPalettes) {
        SpriteResource_ReleasePaletteVram(resource);
    }
    SpriteResource_Remove(set->collections[collection], resource);
    resource = nullptr;
}

// The size the kind sends, never more than the sheet holds.
u32 SendSize(u32 kind, u32 stored, bool roomSet)
{
    // A kind that is neither walking nor standing keeps the stored size, which is how full sheets
    // and the shadow are sent whole.
    u32 size = stored;
    if (kind == GRID_CHAR_KIND_WALKING) {
        // The large walking size is for looks loaded by code. A room look is held to the smaller
        // size even when its stored sheet is large.
        size = !roomSet && stored == GRID_SHEET_LARGE ? GRID_SHEET_LARGE : GRID_SHEET_WALKING;
    } else if (kind == GRID_CHAR_KIND_STANDING) {
        size = GRID_SHEET_STANDING;
    }
    // A short sheet is sent as it is, since a larger size would reach past its data.
    if (size > stored) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: sheet of %u bytes, %u wanted", stored, size);
        size = stored;
    }
    return size;
}

// Loads a sheet, cuts it to the size for its kind, sends it to VRAM and drops the file copy. On
// failure the sheet is taken out of the collection again and null is returned; sent and large are
// meaningful only after success.
SpriteResource *LoadSheet(GridCharSet *set, ArchiveHandle *archive, u32 member, s32 id, u32 vramType, u32 kind,
    bool roomSet, u32 heapId, u32 *sent, bool *large)
{
    if (archive == nullptr) {
        return nullptr;
    }
    SpriteResource *chars = SpriteResource_LoadCharsFromOpenArchive(set->collections[kChars], archive, member, 0, id,
        static_cast<s32>(vramType), heapId);
    CharacterData *data = chars != nullptr ? SpriteResource_GetCharData(chars) : nullptr;
    if (data == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: sheet member %u of archive %u missing", member,
            Archive_GetId(archive));
        if (chars != nullptr) {
            SpriteResource_Remove(set->collections[kChars], chars);
        }
        return nullptr;
    }
    *large = data->size == GRID_SHEET_LARGE;
    // The size is cut in the loaded data itself, so that the transfer below works on the shortened
    // sheet. The test for a large sheet has to come before this, because the stored size is lost
    // here.
    data->size = SendSize(kind, data->size, roomSet);
    *sent = data->size;
    if (!SpriteResource_TransferCharsFreeableWithCurrentMapping(chars)) {
        GridWorld_Report("no character VRAM for a sheet");
        SpriteResource_Remove(set->collections[kChars], chars);
        return nullptr;
    }
    // The pixels have been sent, so the file copy can go. The resource itself stays, as headers
    // refer to it and its VRAM is released through it.
    SpriteResource_DiscardFileData(chars);
    return chars;
}

// Sends the palettes to VRAM and also copies their colours into the set's palette buffers at the
// same place, so that the two agree. Without palette data the copy is skipped and the load still
// succeeds.
SpriteResource *LoadPalette(GridCharSet *set, ArchiveHandle *archive, u32 member, s32 id, u32 vramType, u32 count,
    u32 heapId)
{
    if (archive == nullptr) {
        return nullptr;
    }
    SpriteResource *palette = SpriteResource_LoadPaletteFromOpenArchive(set->collections[kPalettes], archive, member,
        0, id, static_cast<s32>(vramType), static_cast<s32>(count), heapId);
    if (palette == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: palette member %u of archive %u missing", member,
            Archive_GetId(archive));
        return nullptr;
    }
    if (!SpriteResource_TransferPalette(palette)) {
        GridWorld_Report("no palette VRAM");
        SpriteResource_Remove(set->collections[kPalettes], palette);
        return nullptr;
    }
    const PaletteBlock *block = SpriteResource_GetPaletteData(palette);
    if (set->paletteData != nullptr && block != nullptr && block->colors != nullptr) {
        // One palette is 16 colours of 2 bytes, so 32 bytes. The room's 8 palettes ask for 256; a
        // smaller block limits the copy to what it holds.
        const u32 bytes = std::min<u32>(count * 32, block->size);
        const u32 kinds[2] = { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_SUB_OBJ };
        for (u32 screen = 0; screen < 2; screen++) {
            // The palette is asked for its place on screen 1 and then on screen 2, and a negative
            // index means it has none there. Index 3 starts at colour 3 * 16 = 48.
            const s32 index = SpriteResource_GetPaletteIndex(palette, static_cast<s32>(screen + 1));
            if (index >= 0) {
                PaletteData_LoadBuffer(set->paletteData, block->colors, kinds[screen], static_cast<u32>(index) * 16,
                    bytes);
            }
        }
    }
    // Has to follow the copy above, which reads the colours from the file data.
    SpriteResource_DiscardFileData(palette);
    return palette;
}

// One bank id serves for both cells and animations, so the two banks of a pair must be loaded
// under the same id. The resources are looked up in the set's collections and have to be there
// already.
bool MakeHeader(GridCharSet *set, SpriteResourceHeader *header, s32 chars, s32 palette, s32 bank)
{
    return SpriteResource_MakeHeader(header, chars, palette, bank, bank, SPRITE_RESOURCE_NONE, SPRITE_RESOURCE_NONE,
        0, 0, set->collections[kChars], set->collections[kPalettes], set->collections[kCells],
        set->collections[kAnims], nullptr, nullptr);
}

// With onlyIfChanged, a sequence that is already playing runs on; without it, the sequence starts
// again.
void PlaySequence(Sprite *sprite, u32 sequence, bool onlyIfChanged)
{
    if (sprite == nullptr || sequence >= Sprite_GetAnimationCount(sprite)) {
        return; // the bank has fewer sequences: the sprite keeps its frame
    }
    if (onlyIfChanged) {
        Sprite_SetAnimationIfChanged(sprite, sequence);
    } else {
        Sprite_SetAnimation(sprite, sequence);
    }
}

// A look of the room set has a null palette, so the shared palette survives this call and is left
// to GridCharSet_UnloadRoomSet.
void UnloadSlot(GridCharSet *set, CharEntry *entry)
{
    RemoveResource(set, kChars, entry->chars);
    RemoveResource(set, kPalettes, entry->palette);
    SpriteResource_ClearHeader(&entry->header);
    entry->sentSize = 0;
    entry->shared = 0;
}

// Takes whole pixels and turns them into fixed point. The header must already be built from loaded
// resources.
Sprite *AddSprite(GridCharSet *set, const SpriteResourceHeader *header, const GridCharPlacement *placement, s32 x,
    s32 y, u16 priority, u32 vramType, u32 heapId)
{
    SpriteTemplate t {};
    t.list = set->list;
    t.header = header;
    t.position = { x * kOne, y * kOne, 0 };
    t.affineScale = { kOne, kOne, kOne };
    t.rotation = 0;
    t.priority = priority;
    // A look loaded for both screens gets its sprite on the main one.
    t.vramType = vramType == GRID_VRAM_MAIN || vramType == GRID_VRAM_BOTH ? 1 : 2;
    t.heapId = heapId;
    Sprite *sprite = Sprite_Add(&t);
    if (sprite != nullptr) {
        // Separate from the template's priority: this one ranks the sprite against the background
        // layers, the other against the sprites of the list.
        Sprite_SetOamPriority(sprite, static_cast<u8>(placement->bgPriority));
    }
    return sprite;
}

} // namespace

s32 GridChar_FindSlot(u32 code)
{
    for (u32 slot = 0; slot < GRID_CHAR_SLOT_COUNT; slot++) {
        if (kCodes[slot] == code) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

// Allocates the set and loads the shared banks. spriteCount limits how many characters can exist
// at once, and 0 is allowed. An archive that cannot be opened is logged but the set is still
// returned; loads from that archive then give null.
GridCharSet *GridCharSet_Create(SpriteList *list, PaletteData *paletteData, u32 spriteCount, u32 heapId)
{
    auto *set = static_cast<GridCharSet *>(Heap_AllocFromHead(heapId, sizeof(GridCharSet)));
    auto *sprites = spriteCount != 0
        ? static_cast<GridCharSprite *>(Heap_AllocFromHead(heapId, spriteCount * sizeof(GridCharSprite)))
        : nullptr;
    // Either allocation can fail alone, so the one that succeeded is freed before returning.
    if (set == nullptr || (spriteCount != 0 && sprites == nullptr)) {
        GridWorld_Report("no room for a character set");
        if (set != nullptr) {
            Heap_Free(set);
        }
        if (sprites != nullptr) {
            Heap_Free(sprites);
        }
        return nullptr;
    }
    // Zeroing is what makes the slots read as not loaded and the sprite records as free.
    std::memset(set, 0, sizeof *set);
    if (sprites != nullptr) {
        std::memset(sprites, 0, spriteCount * sizeof(GridCharSprite));
    }
    set->list = list;
    set->paletteData = paletteData;
    set->sprites = sprites;
    set->spriteCount = spriteCount;
    set->charArchive = Archive_Open(GRID_CHAR_ARCHIVE, heapId);
    set->roomArchive = Archive_Open(GRID_ROOM_ARCHIVE, heapId);
    if (set->charArchive == nullptr || set->roomArchive == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: archive %u or %u cannot be opened", GRID_CHAR_ARCHIVE,
            GRID_ROOM_ARCHIVE);
    }
    // Sized for everything loaded together: 151 looks and the shadow make 152 sheets, 151 looks
    // and the room make 152 palettes, and 6 shared, 16 room and 1 shadow make 23 banks of each
    // type. A further resource needs more room here.
    const u32 capacities[4] = { 152, 152, 23, 23 };
    const u32 types[4] = { SPRITE_RESOURCE_CHARS, SPRITE_RESOURCE_PALETTE, SPRITE_RESOURCE_CELL_BANK,
        SPRITE_RESOURCE_CELL_ANIM_BANK };
    for (u32 i = 0; i < 4; i++) {
        set->collections[i] = SpriteResource_NewCollection(capacities[i], types[i], heapId);
    }
    // Members 3 and 4 serve kind 0's two ids; then a pair per id.
    const u32 cellMembers[2 * kKindCount] = { 3, 3, 5, 7, 9, 11 };
    // At i = 3, kind 1 with a large sheet, the id is 259, the cells come from member 7 and the
    // animations from member 8.
    for (u32 i = 0; i < 2 * kKindCount; i++) {
        const s32 id = kSharedBankBase + static_cast<s32>(i);
        set->sharedCells[i] = LoadOther(set, set->charArchive, cellMembers[i], id, SPRITE_RESOURCE_CELL_BANK, heapId);
        set->sharedAnims[i]
            = LoadOther(set, set->charArchive, cellMembers[i] + 1, id, SPRITE_RESOURCE_CELL_ANIM_BANK, heapId);
    }
    return set;
}

// Sprites go first because they draw with the resources removed after them. The collections are
// freed after their contents, and the set's own memory last.
void GridCharSet_Delete(GridCharSet *set)
{
    if (set == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->spriteCount; i++) {
        if (set->sprites[i].main != nullptr) {
            GridCharSprite_Remove(&set->sprites[i]);
        }
    }
    for (u32 i = 0; i < 2 * kKindCount; i++) {
        RemoveResource(set, kCells, set->sharedCells[i]);
        RemoveResource(set, kAnims, set->sharedAnims[i]);
    }
    // The shadow draws with a character's palette, so it goes before the characters.
    GridCharSet_UnloadShadow(set);
    GridCharSet_UnloadAll(set);
    if (set->charArchive != nullptr) {
        Archive_Close(set->charArchive);
    }
    if (set->roomArchive != nullptr) {
        Archive_Close(set->roomArchive);
    }
    for (SpriteResourceCollection *collection : set->collections) {
        if (collection != nullptr) {
            SpriteResource_FreeCollection(collection);
        }
    }
    if (set->sprites != nullptr) {
        Heap_Free(set->sprites);
    }
    Heap_Free(set);
}

// Loads the sheet and palette of one look and builds its header. No count of users is kept: a
// second load is refused, and one unload is enough however many sprites were added.
void GridCharSet_LoadCharacterByCode(GridCharSet *set, u32 code, u32 vramType, u32 kind, u32 heapId)
{
    if (set == nullptr || kind >= kKindCount) {
        GridWorld_Report("bad character load");
        return;
    }
    if (kind == GRID_CHAR_KIND_FULL && code != 0 && code != 97 && code != 252 && code != 253) {
        GridWorld_Report("full sheet refused for this code");
        return;
    }
    const u32 slot = SlotOf(code);
    CharEntry *entry = &set->entries[slot];
    if (entry->chars != nullptr) {
        GridWorld_Report("character loaded twice");
        return;
    }
    u32 sent = 0;
    bool large = false;
    SpriteResource *chars = LoadSheet(set, set->charArchive, 14 + 2 * slot, kCharIdBase + static_cast<s32>(slot),
        vramType, kind, false, heapId, &sent, &large);
    if (chars == nullptr) {
        return;
    }
    SpriteResource *palette
        = LoadPalette(set, set->charArchive, 13 + 2 * slot, kCharIdBase + static_cast<s32>(slot), vramType, 1, heapId);
    entry->chars = chars;
    entry->palette = palette;
    entry->vramType = static_cast<u8>(vramType);
    entry->kind = static_cast<u8>(kind);
    entry->shared = 0;
    entry->sentSize = sent;
    // Kind 2 with a large sheet gives 256 + 4 + 1 = 261. The stored size decides, even when fewer
    // bytes were sent.
    entry->bankId = kSharedBankBase + 2 * static_cast<s32>(kind) + (large ? 1 : 0);
    // Without a palette no header is built, yet the sheet stays: the look counts as loaded and can
    // be unloaded.
    if (palette == nullptr
        || !MakeHeader(set, &entry->header, kCharIdBase + static_cast<s32>(slot), kCharIdBase + static_cast<s32>(slot),
            entry->bankId)) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: code %u has no palette or banks", code);
    }
}

// Sprites showing this look have to be removed before the call, as their graphics are released
// here.
void GridCharSet_UnloadCharacterByCode(GridCharSet *set, u32 code)
{
    if (set == nullptr) {
        return;
    }
    CharEntry *entry = &set->entries[SlotOf(code)];
    if (entry->chars == nullptr) {
        GridWorld_Report("unloading a character not loaded");
        return;
    }
    UnloadSlot(set, entry);
}

// The slot is tested before the array access, because an unknown code gives -1.
u32 GridCharSet_IsCodeLoaded(const GridCharSet *set, u32 code)
{
    const s32 slot = GridChar_FindSlot(code);
    return set != nullptr && slot >= 0 && set->entries[slot].chars != nullptr ? 1 : 0;
}

u32 GridCharSet_GetSentSize(const GridCharSet *set, u32 code)
{
    const s32 slot = GridChar_FindSlot(code);
    return set != nullptr && slot >= 0 && set->entries[slot].chars != nullptr ? set->entries[slot].sentSize : 0;
}

// Gives -1 for a look that is not loaded, since the field itself still holds the old bank after an
// unload.
s32 GridCharSet_GetBankId(const GridCharSet *set, u32 code)
{
    const s32 slot = GridChar_FindSlot(code);
    return set != nullptr && slot >= 0 && set->entries[slot].chars != nullptr ? set->entries[slot].bankId : -1;
}

// Fills slots 2 to 17 from the room archive: a sheet and a bank pair for each slot, but one
// palette resource for the whole room. The full kind is refused, and a room palette already held
// means the set is loaded.
void GridCharSet_LoadRoomSet(GridCharSet *set, u32 vramType, u32 kind, u32 heapId)
{
    if (set == nullptr || kind == GRID_CHAR_KIND_FULL || kind >= kKindCount || set->roomPalette != nullptr) {
        GridWorld_Report("bad room set load");
        return;
    }
    set->roomPalette = LoadPalette(set, set->roomArchive, 0, kRoomPaletteId, vramType, 8, heapId);
    for (u32 i = 0; i < kRoomCount; i++) {
        const s32 id = kRoomBankBase + static_cast<s32>(i);
        // Id 384 comes from members 17 and 18, id 399 from members 47 and 48.
        set->roomCells[i] = LoadOther(set, set->roomArchive, 17 + 2 * i, id, SPRITE_RESOURCE_CELL_BANK, heapId);
        set->roomAnims[i] = LoadOther(set, set->roomArchive, 18 + 2 * i, id, SPRITE_RESOURCE_CELL_ANIM_BANK, heapId);
    }
    for (u32 slot = kFirstRoomSlot; slot < kFirstRoomSlot + kRoomCount; slot++) {
        CharEntry *entry = &set->entries[slot];
        // A look loaded by code keeps its slot and its own palette. Its shared flag stays 0, so
        // GridCharSet_UnloadRoomSet will leave it alone.
        if (entry->chars != nullptr) {
            GridWorld_Report("room character loaded twice");
            continue;
        }
        u32 sent = 0;
        bool large = false;
        // Member 0 is the palette, so the sheets start at member 1 for slot 2 and end at member 16
        // for slot 17.
        entry->chars = LoadSheet(set, set->roomArchive, slot - 1, kCharIdBase + static_cast<s32>(slot), vramType, kind,
            true, heapId, &sent, &large);
        if (entry->chars == nullptr) {
            continue;
        }
        entry->palette = nullptr;
        entry->shared = 1;
        entry->vramType = static_cast<u8>(vramType);
        entry->kind = static_cast<u8>(kind);
        entry->sentSize = sent;
        // The same ids as in the bank loop above: slot 2 gives 384, slot 17 gives 399.
        entry->bankId = static_cast<s32>(slot) + 382;
        if (set->roomPalette == nullptr
            || !MakeHeader(set, &entry->header, kCharIdBase + static_cast<s32>(slot), kRoomPaletteId, entry->bankId)) {
            GameLog_Print(GAME_LOG_GRAPHICS, "grid world: room slot %u has no palette or banks", slot);
        }
    }
}

// Releases the palette once for the whole room, then the banks and the slots marked as shared.
// Calling it again does nothing, as pointers and flags are cleared on the way.
void GridCharSet_UnloadRoomSet(GridCharSet *set)
{
    if (set == nullptr) {
        return;
    }
    RemoveResource(set, kPalettes, set->roomPalette);
    for (u32 i = 0; i < kRoomCount; i++) {
        RemoveResource(set, kCells, set->roomCells[i]);
        RemoveResource(set, kAnims, set->roomAnims[i]);
    }
    for (u32 slot = kFirstRoomSlot; slot < kFirstRoomSlot + kRoomCount; slot++) {
        if (set->entries[slot].shared) {
            UnloadSlot(set, &set->entries[slot]);
        }
    }
}

// Unloads the looks but keeps the shared banks and the shadow's own resources. Slots emptied with
// the room set have null chars and are passed over by the loop.
void GridCharSet_UnloadAll(GridCharSet *set)
{
    if (set == nullptr) {
        return;
    }
    if (set->roomPalette != nullptr) {
        GridCharSet_UnloadRoomSet(set);
    }
    for (CharEntry &entry : set->entries) {
        if (entry.chars != nullptr) {
            UnloadSlot(set, &entry);
        }
    }
}

// Needs code 0, 97, 252 or 253 loaded beforehand, because the shadow has no palette of its own.
// That character has to stay loaded for as long as the shadow is drawn.
void GridCharSet_LoadShadow(GridCharSet *set, u32 vramType, u16 priority, u32 heapId)
{
    if (set == nullptr || set->shadowChars != nullptr) {
        GridWorld_Report("shadow loaded twice");
        return;
    }
    s32 paletteSlot = -1;
    for (u32 slot : kShadowPaletteSlots) {
        if (set->entries[slot].palette != nullptr) {
            paletteSlot = static_cast<s32>(slot);
            break;
        }
    }
    if (paletteSlot < 0) {
        GridWorld_Report("no player palette for the shadow");
        return;
    }
    set->shadowCells = LoadOther(set, set->charArchive, 0, kShadowId, SPRITE_RESOURCE_CELL_BANK, heapId);
    set->shadowAnims = LoadOther(set, set->charArchive, 1, kShadowId, SPRITE_RESOURCE_CELL_ANIM_BANK, heapId);
    u32 sent = 0;
    bool large = false;
    // kKindCount matches no size rule in SendSize, so the shadow's sheet is sent whole.
    set->shadowChars
        = LoadSheet(set, set->charArchive, 2, kShadowId, vramType, kKindCount, false, heapId, &sent, &large);
    set->shadowPriority = priority;
    // The header joins the shadow's sheet and banks with the character's palette id, 513 for slot
    // 1. On failure, whatever did load is removed again.
    if (set->shadowChars == nullptr
        || !MakeHeader(set, &set->shadowHeader, kShadowId, kCharIdBase + paletteSlot, kShadowId)) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: the shadow cannot be drawn");
        GridCharSet_UnloadShadow(set);
    }
}

void GridCharSet_UnloadShadow(GridCharSet *set)
{
    if (set == nullptr) {
        return;
    }
    RemoveResource(set, kChars, set->shadowChars);
    RemoveResource(set, kCells, set->shadowCells);
    RemoveResource(set, kAnims, set->shadowAnims);
    SpriteResource_ClearHeader(&set->shadowHeader);
}

// Takes the first free record. Its main pointer is stored only after the sprite exists, so a
// failed call leaves the record free. The result belongs to the set and goes back through
// GridCharSprite_Remove.
GridCharSprite *GridCharSprite_Add(GridCharSet *set, const GridCharPlacement *placement, u32 code, u32 heapId)
{
    if (set == nullptr || placement == nullptr) {
        GridWorld_Report("null set or placement");
        return nullptr;
    }
    GridCharSprite *sprite = nullptr;
    for (u32 i = 0; i < set->spriteCount && sprite == nullptr; i++) {
        if (set->sprites[i].main == nullptr) {
            sprite = &set->sprites[i];
        }
    }
    if (sprite == nullptr) {
        GridWorld_Report("no free character sprite");
        return nullptr;
    }
    CharEntry *entry = &set->entries[SlotOf(code)];
    if (entry->chars == nullptr || entry->header.imageProxy == nullptr) {
        GridWorld_Report("character sprite of a look not loaded");
        return nullptr;
    }
    Sprite *main = AddSprite(set, &entry->header, placement, placement->x, placement->y, placement->priority,
        entry->vramType, heapId);
    if (main == nullptr) {
        GridWorld_Report("no sprite left in the list");
        return nullptr;
    }
    // Matches direction 1 set below, by the bases of the mode table: 5 + 1 = 6 for the walking
    // kind, 0 + 1 = 1 for the others.
    PlaySequence(main, entry->kind == GRID_CHAR_KIND_WALKING ? 6 : 1, false);
    sprite->set = set;
    sprite->entry = entry;
    sprite->main = main;
    // Mode 9 has no steps, so the sprite holds its frame until GridCharSprite_SetMode is called.
    sprite->mode = 9;
    sprite->frameCounter = 0;
    sprite->direction = 1;
    sprite->shadow = nullptr;
    // The shadow is optional: the character is returned even when its shadow cannot be added. One
    // added before GridCharSet_LoadShadow stays without a shadow.
    if (set->shadowChars != nullptr && set->shadowHeader.imageProxy != nullptr) {
        sprite->shadow = AddSprite(set, &set->shadowHeader, placement, placement->x + 8, placement->y + 14,
            set->shadowPriority, entry->vramType, heapId);
    }
    return sprite;
}

void GridCharSprite_Remove(GridCharSprite *sprite)
{
    if (sprite == nullptr) {
        return;
    }
    if (sprite->shadow != nullptr) {
        Sprite_Remove(sprite->shadow);
    }
    if (sprite->main != nullptr) {
        Sprite_Remove(sprite->main);
    }
    // The record is part of the set's array, so it is zeroed rather than freed; the null main
    // makes it available again.
    std::memset(sprite, 0, sizeof *sprite);
}

// Starts a mode and sets the step count back to 0, even if the mode is unchanged, so call it once
// for an action and not on each frame. A bad mode or direction leaves the sprite as it was.
void GridCharSprite_SetMode(GridCharSprite *sprite, u32 mode, u32 direction)
{
    if (sprite == nullptr || sprite->main == nullptr || mode >= kModeCount || direction > 3) {
        GridWorld_Report("bad animation mode or direction");
        return;
    }
    // Read before it is overwritten, since mode 3 still needs the direction it turns away from.
    const u32 before = sprite->direction;
    sprite->mode = mode;
    sprite->frameCounter = 0;
    sprite->direction = direction;
    const ModeRule &rule = kModes[mode];
    if (rule.sequenceBase < 0) {
        return;
    }
    // Mode 3 shows the old direction's walk for its first step.
    const u32 shown = mode == 3 ? before : direction;
    // Mode 5 in direction 2 plays sequence 5 + 2 = 7. If that is already playing it runs on, so
    // several walks in a row do not jump back to the first frame.
    PlaySequence(sprite->main, static_cast<u32>(rule.sequenceBase) + (rule.addDirection ? shown : 0), true);
}

// Advances the animation by one step. In mode 2, eight calls move it by 2 each, and further calls
// return early until GridCharSprite_SetMode resets the counter.
void GridCharSprite_Step(GridCharSprite *sprite)
{
    if (sprite == nullptr || sprite->main == nullptr) {
        return;
    }
    const ModeRule &rule = kModes[sprite->mode];
    if (rule.steps != kEndless && sprite->frameCounter >= rule.steps) {
        return;
    }
    // For a turn from direction 0 to 2, GridCharSprite_SetMode starts sequence 5, the first step
    // shows its frame 1, the second starts sequence 7 and a third does nothing.
    if (sprite->mode == 3) {
        if (sprite->frameCounter == 0) {
            Sprite_SetAnimFrame(sprite->main, 1);
        } else {
            PlaySequence(sprite->main, 5 + sprite->direction, false);
        }
    } else if (rule.advance != 0) {
        Sprite_UpdateAnimation(sprite->main, rule.advance * kOne);
    }
    // A counted mode stops at its own limit above. An endless one holds the counter at 65535
    // instead of wrapping to 0.
    if (rule.steps != kEndless) {
        sprite->frameCounter++;
    } else if (sprite->frameCounter < 0xFFFF) {
        sprite->frameCounter++;
    }
}

void GridCharSprite_SetPosition(GridCharSprite *sprite, s16 x, s16 y)
{
    if (sprite == nullptr || sprite->main == nullptr) {
        return;
    }
    const FixedVec3 position { x * kOne, y * kOne, 0 };
    Sprite_SetPosition(sprite->main, &position);
    GridCharSprite_SetShadowPosition(sprite, x, y);
}

// Keeps the offset of 8 right and 14 down used in GridCharSprite_Add; the two places have to
// agree. Called directly, it moves the shadow without the character.
void GridCharSprite_SetShadowPosition(GridCharSprite *sprite, s16 x, s16 y)
{
    if (sprite == nullptr || sprite->shadow == nullptr) {
        return;
    }
    const FixedVec3 position { (x + 8) * kOne, (y + 14) * kOne, 0 };
    Sprite_SetPosition(sprite->shadow, &position);
}

// Affects the character alone; the shadow keeps the priority given to GridCharSet_LoadShadow.
void GridCharSprite_SetPriority(GridCharSprite *sprite, u16 value)
{
    if (sprite != nullptr && sprite->main != nullptr) {
        Sprite_SetPriority(sprite->main, value);
    }
}

u16 GridCharSprite_GetPriority(const GridCharSprite *sprite)
{
    return sprite != nullptr && sprite->main != nullptr ? Sprite_GetPriority(sprite->main) : 0;
}

void GridCharSprite_SetVisible(GridCharSprite *sprite, u32 visible)
{
    if (sprite == nullptr || sprite->main == nullptr) {
        return;
    }
    Sprite_SetDrawFlag(sprite->main, visible ? 1 : 0);
    if (sprite->shadow != nullptr) {
        Sprite_SetDrawFlag(sprite->shadow, visible ? 1 : 0);
    }
}

u32 GridCharSprite_IsVisible(const GridCharSprite *sprite)
{
    return sprite != nullptr && sprite->main != nullptr ? Sprite_GetDrawFlag(sprite->main) : 0;
}

Sprite *GridCharSprite_GetMainSprite(GridCharSprite *sprite)
{
    return sprite != nullptr ? sprite->main : nullptr;
}

Sprite *GridCharSprite_GetShadowSprite(GridCharSprite *sprite)
{
    return sprite != nullptr ? sprite->shadow : nullptr;
}

u32 GridCharSprite_GetKind(const GridCharSprite *sprite)
{
    return sprite != nullptr && sprite->entry != nullptr ? sprite->entry->kind : 0;
}

// Null reads as 9, the mode of a sprite just added, while a removed record is zeroed and reads as
// 0.
u32 GridCharSprite_GetMode(const GridCharSprite *sprite)
{
    return sprite != nullptr ? sprite->mode : 9;
}

u32 GridCharSprite_GetFrameCounter(const GridCharSprite *sprite)
{
    return sprite != nullptr ? sprite->frameCounter : 0;
}

void GridCharSprite_SetAnimFrame(GridCharSprite *sprite, u16 frame)
{
    if (sprite != nullptr && sprite->main != nullptr) {
        Sprite_SetAnimFrame(sprite->main, frame);
    }
}

u16 GridCharSprite_GetAnimFrame(const GridCharSprite *sprite)
{
    return sprite != nullptr && sprite->main != nullptr ? Sprite_GetAnimFrame(sprite->main) : 0;
}
