// The scene's creature icons (archive 19) and held-item markers (archive
// 20) for the facilities' party displays, each kept in one of 8 slots so
// that the scene's teardown can take away what the scripts left.
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_scene_internal.h"

#include "game/data/creature/creature_icon.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"

#include <initializer_list>

namespace {

// The icons' palette, cell bank and animation bank share this id, and slot n's characters take
// kIconId + n, so 2000 to 2007. Slot 1's characters therefore have the same number as kMarkerId;
// they do not collide because ids are looked up per resource type.
constexpr s32 kIconId = 2000;
constexpr s32 kMarkerId = 2001;
// Lies past the icon slots' character ids, which end at 2007, so a marker's characters and an
// icon's can be resident together.
constexpr s32 kMarkerChars = 2009;
constexpr u32 kMarkerArchive = 20;
constexpr u32 kMarkerPalette = 21;
constexpr u32 kMarkerCells = 19;
constexpr u32 kMarkerAnims = 18;
constexpr u32 kMarkerCharsMember = 20;
constexpr u32 kIconCells = 4;
constexpr u32 kIconAnims = 3;
constexpr s32 kIconListPriority = 200;
constexpr s32 kMarkerListPriority = 300;
constexpr s32 kBgPriority = 1;
// Smallest member size that MembersPresent accepts; a shorter one is treated like a missing one.
constexpr u32 kHeaderBytes = 16;

// A scene can exist without its sprite system or manager. The load and add functions turn that
// into a plain failure here instead of passing null on to the sprite calls.
bool HasSprites(const FacilityScene *scene)
{
    return scene != nullptr && scene->spriteSystem != nullptr && scene->spriteManager != nullptr;
}

// Asserts and logs, so it serves the add functions, where a bad slot is a caller's mistake. The
// remove and get functions test the range themselves and stay quiet.
bool SlotValid(u32 slot, const char *what)
{
    if (slot >= FACILITY_SCENE_ICON_SLOTS) {
        Debug_AssertFailed();
        Facility_Log("%s slot %u above 7", what, slot);
        return false;
    }
    return true;
}

// Reads just the member's first byte and turns it into the loaders' compression argument: 0x10
// gives 1, another value gives 0. Callers run MembersPresent first, so the member exists and has
// at least 16 bytes.
int Compression(ArchiveHandle *archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

bool MembersPresent(ArchiveHandle *archive, u32 archiveId, std::initializer_list<u32> members)
{
    for (u32 member : members) {
        // The index is tested before the size, so the size of a member beyond the archive's end is
        // not asked for. The first bad member ends the check and is the one the log names.
        if (member >= Archive_GetMemberCount(archive) || Archive_GetMemberSize(archive, member) < kHeaderBytes) {
            Facility_Log("scene icons: member %u of archive %u missing or short: not loaded", member, archiveId);
            return false;
        }
    }
    return true;
}

// Tells whether a load worked by looking the ids up in the manager's collections, since the load
// calls' own results are not used here. The four entries stand in the same order as resourceIds[0]
// to [3] in AddSprite. A negative id skips its type.
bool Resident(FacilityScene *scene, s32 chars, s32 id)
{
    SpriteManager *m = scene->spriteManager;
    const s32 ids[4] = { chars, id, id, id };
    for (u32 type = 0; type < 4; type++) {
        if (ids[type] >= 0
            && (m->collections[type] == nullptr || SpriteResource_FindById(m->collections[type], ids[type]) == nullptr)) {
            return false;
        }
    }
    return true;
}

// Leaves characters out because they are owned differently: one set per slot for icons, one common
// set for markers. It also runs after a partial load, to take back whatever did arrive.
void UnloadShared(FacilityScene *scene, s32 id)
{
    SpriteSystem_UnloadPalette(scene->spriteManager, id);
    SpriteSystem_UnloadCellBank(scene->spriteManager, id);
    SpriteSystem_UnloadCellAnimBank(scene->spriteManager, id);
}

// Shared by icons and markers, which differ in ids and list priority. The resources must be
// resident already; both callers make sure of that first.
SpriteHandle *AddSprite(FacilityScene *scene, s32 chars, s32 id, s16 x, s16 y, s32 listPriority)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = listPriority;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[0] = chars;
    t.resourceIds[1] = id;
    t.resourceIds[2] = id;
    t.resourceIds[3] = id;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.bgPriority = kBgPriority;
    SpriteHandle *handle = SpriteSystem_AddSprite(scene->spriteSystem, scene->spriteManager, &t);
    // A handle without a sprite is deleted here, so callers get either a handle whose sprite they
    // can use or null. FacilityScene_AddCreatureIcon relies on this when it sets the palette
    // offset through handle->sprite.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}

} // namespace

// Loads what the icons have in common, and must succeed before FacilityScene_AddCreatureIcon will
// make one. A second call returns true without loading again; after a failure the flag stays
// false, so the load can be tried again.
bool FacilityScene_LoadCreatureIconResources(FacilityScene *scene)
{
    if (!HasSprites(scene)) {
        return false;
    }
    if (scene->iconResources) {
        return true;
    }
    ArchiveHandle *archive = Archive_Exists(CREATURE_ICON_ARCHIVE) ? Archive_Open(CREATURE_ICON_ARCHIVE,
                                                                        FACILITY_SCENE_HEAP)
                                                                  : nullptr;
    if (archive == nullptr) {
        Facility_Log("scene icons: archive 19 cannot be opened");
        return false;
    }
    const u32 palette = CreatureIcon_GetPaletteMemberIndex();
    if (MembersPresent(archive, CREATURE_ICON_ARCHIVE, { palette, kIconCells, kIconAnims })) {
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(scene->palette, PALETTE_KIND_MAIN_OBJ,
            scene->spriteSystem, scene->spriteManager, archive, palette, Compression(archive, palette),
            CREATURE_ICON_PALETTE_COUNT, SPRITE_SCREEN_MAIN, kIconId);
        SpriteSystem_LoadCellBankFromOpenArchive(scene->spriteSystem, scene->spriteManager, archive, kIconCells,
            Compression(archive, kIconCells), kIconId);
        SpriteSystem_LoadCellAnimBankFromOpenArchive(scene->spriteSystem, scene->spriteManager, archive, kIconAnims,
            Compression(archive, kIconAnims), kIconId);
        // The -1 skips the character check: no characters are loaded at this point, since they
        // differ by creature and come with each icon.
        scene->iconResources = Resident(scene, -1, kIconId);
        if (!scene->iconResources) {
            Facility_Log("scene icons: archive 19's members do not load");
            // Takes back a partial load, so that a later attempt does not meet leftovers under the
            // same id.
            UnloadShared(scene, kIconId);
        }
    }
    Archive_Close(archive);
    return scene->iconResources;
}

bool FacilityScene_HasCreatureIconResources(const FacilityScene *scene)
{
    return scene != nullptr && scene->iconResources;
}

bool FacilityScene_HasItemMarkerResources(const FacilityScene *scene)
{
    return scene != nullptr && scene->markerResources;
}

// The icons go before the palette, cells and animations that their sprites use. With the flag
// already false there is nothing to remove, so a repeated call does nothing.
void FacilityScene_UnloadCreatureIconResources(FacilityScene *scene)
{
    if (!HasSprites(scene) || !scene->iconResources) {
        return;
    }
    for (u32 slot = 0; slot < FACILITY_SCENE_ICON_SLOTS; slot++) {
        FacilityScene_RemoveCreatureIcon(scene, slot);
    }
    UnloadShared(scene, kIconId);
    scene->iconResources = false;
}

// Makes the icon and returns its handle, or null on failure. The scene keeps the handle in
// icons[slot] and deletes it, so the caller must not delete it and should drop it once the slot is
// reused or removed.
SpriteHandle *FacilityScene_AddCreatureIcon(FacilityScene *scene, const CreatureRecord *creature, u32 slot, s16 x,
    s16 y)
{
    if (!SlotValid(slot, "creature icon") || !HasSprites(scene) || creature == nullptr) {
        return nullptr;
    }
    if (!scene->iconResources) {
        Facility_Log("creature icon %u: the icons' graphics are not loaded", slot);
        return nullptr;
    }
    // A slot taken again replaces its icon (its characters are the slot's).
    FacilityScene_RemoveCreatureIcon(scene, slot);
    // Slot 3 loads its characters as 2003, while its palette, cells and animations stay under
    // 2000.
    const s32 chars = kIconId + static_cast<s32>(slot);
    const u32 member = Creature_GetIconMember(creature);
    ArchiveHandle *archive = Archive_Open(CREATURE_ICON_ARCHIVE, FACILITY_SCENE_HEAP);
    if (archive == nullptr) {
        return nullptr;
    }
    // A missing member does not return from here, because the archive still has to be closed.
    // Resident then finds no characters under this slot's id and leads to the failure path below.
    if (MembersPresent(archive, CREATURE_ICON_ARCHIVE, { member })) {
        SpriteSystem_LoadCharsFromOpenArchiveWithCurrentMapping(scene->spriteSystem, scene->spriteManager, archive,
            member, Compression(archive, member), SPRITE_SCREEN_MAIN, chars);
    }
    Archive_Close(archive);
    SpriteHandle *handle = Resident(scene, chars, kIconId)
        ? AddSprite(scene, chars, kIconId, x, y, kIconListPriority)
        : nullptr;
    if (handle == nullptr) {
        Facility_Log("creature icon %u not made", slot);
        // icons[slot] is still null here, so FacilityScene_RemoveCreatureIcon would skip this
        // slot. Characters left behind would stay resident and could pass for those of the next
        // creature put in it.
        SpriteSystem_UnloadChars(scene->spriteManager, chars);
        return nullptr;
    }
    // The icons share the palettes loaded under kIconId; this offset picks the one that suits the
    // creature.
    Sprite_SetPaletteOffsetFromBase(handle->sprite, CreatureIcon_GetCreaturePalette(creature));
    scene->icons[slot] = handle;
    return handle;
}

void FacilityScene_RemoveCreatureIcon(FacilityScene *scene, u32 slot)
{
    // An empty slot returns before the unload, so a slot's characters are released once per icon
    // made.
    if (slot >= FACILITY_SCENE_ICON_SLOTS || !HasSprites(scene) || scene->icons[slot] == nullptr) {
        return;
    }
    SpriteSystem_UnloadChars(scene->spriteManager, kIconId + static_cast<s32>(slot));
    SpriteHandle_Delete(scene->icons[slot]);
    scene->icons[slot] = nullptr;
}

SpriteHandle *FacilityScene_GetCreatureIcon(FacilityScene *scene, u32 slot)
{
    return scene != nullptr && slot < FACILITY_SCENE_ICON_SLOTS ? scene->icons[slot] : nullptr;
}

// Unlike the icons, the markers look alike and share one character set, so it is loaded here with
// the palette, cells and animations. Adding a marker then needs no archive access.
bool FacilityScene_LoadItemMarkerResources(FacilityScene *scene)
{
    if (!HasSprites(scene)) {
        return false;
    }
    if (scene->markerResources) {
        return true;
    }
    ArchiveHandle *archive = Archive_Exists(kMarkerArchive) ? Archive_Open(kMarkerArchive, FACILITY_SCENE_HEAP)
                                                           : nullptr;
    if (archive == nullptr) {
        Facility_Log("scene markers: archive 20 cannot be opened");
        return false;
    }
    if (MembersPresent(archive, kMarkerArchive, { kMarkerPalette, kMarkerCells, kMarkerAnims, kMarkerCharsMember })) {
        SpriteSystem *system = scene->spriteSystem;
        SpriteManager *manager = scene->spriteManager;
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(scene->palette, PALETTE_KIND_MAIN_OBJ, system, manager,
            archive, kMarkerPalette, Compression(archive, kMarkerPalette), 1, SPRITE_SCREEN_MAIN, kMarkerId);
        SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive, kMarkerCells,
            Compression(archive, kMarkerCells), kMarkerId);
        SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive, kMarkerAnims,
            Compression(archive, kMarkerAnims), kMarkerId);
        SpriteSystem_LoadCharsFromOpenArchiveWithCurrentMapping(system, manager, archive, kMarkerCharsMember,
            Compression(archive, kMarkerCharsMember), SPRITE_SCREEN_MAIN, kMarkerChars);
        // The markers count as loaded when the characters and the three shared resources are all
        // resident; otherwise the four are unloaded again.
        scene->markerResources = Resident(scene, kMarkerChars, kMarkerId);
        if (!scene->markerResources) {
            Facility_Log("scene markers: archive 20's members do not load");
            SpriteSystem_UnloadChars(manager, kMarkerChars);
            UnloadShared(scene, kMarkerId);
        }
    }
    Archive_Close(archive);
    return scene->markerResources;
}

// Deletes the marker sprites first, then the one set of graphics they share.
void FacilityScene_UnloadItemMarkerResources(FacilityScene *scene)
{
    if (!HasSprites(scene) || !scene->markerResources) {
        return;
    }
    for (u32 slot = 0; slot < FACILITY_SCENE_ICON_SLOTS; slot++) {
        FacilityScene_RemoveItemMarker(scene, slot);
    }
    SpriteSystem_UnloadChars(scene->spriteManager, kMarkerChars);
    UnloadShared(scene, kMarkerId);
    scene->markerResources = false;
}

SpriteHandle *FacilityScene_AddItemMarker(FacilityScene *scene, u32 slot, s16 x, s16 y)
{
    if (!SlotValid(slot, "item marker") || !HasSprites(scene)) {
        return nullptr;
    }
    if (!scene->markerResources) {
        Facility_Log("item marker %u: the markers' graphics are not loaded", slot);
        return nullptr;
    }
    FacilityScene_RemoveItemMarker(scene, slot);
    // A failed AddSprite stores null, which is the same as an empty slot, so no separate clean-up
    // is needed.
    scene->markers[slot] = AddSprite(scene, kMarkerChars, kMarkerId, x, y, kMarkerListPriority);
    return scene->markers[slot];
}

// Deletes the sprite and leaves kMarkerChars loaded, because markers in other slots still draw
// with it.
void FacilityScene_RemoveItemMarker(FacilityScene *scene, u32 slot)
{
    if (slot >= FACILITY_SCENE_ICON_SLOTS || scene == nullptr || scene->markers[slot] == nullptr) {
        return;
    }
    SpriteHandle_Delete(scene->markers[slot]);
    scene->markers[slot] = nullptr;
}

SpriteHandle *FacilityScene_GetItemMarker(FacilityScene *scene, u32 slot)
{
    return scene != nullptr && slot < FACILITY_SCENE_ICON_SLOTS ? scene->markers[slot] : nullptr;
}

// Each half returns at once if its graphics are not loaded, so this suits a scene that used one
// kind or neither. It has to run while the scene still has its sprite system and manager; without
// them both halves do nothing.
void FacilityScene_FreeIconsAndMarkers(FacilityScene *scene)
{
    FacilityScene_UnloadCreatureIconResources(scene);
    FacilityScene_UnloadItemMarkerResources(scene);
}
