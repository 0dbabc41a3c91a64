// A party creature's front picture as an 80 x 80 sprite of the scene,
// on archive 27's picture frame, its colours shaded toward a colour.
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_scene_internal.h"

#include "game/data/creature/creature_picture.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/vram_location.h"

#include <cstring>

namespace {

constexpr u32 kPictureArchive = 27;
constexpr u32 kPaletteMember = 111;
constexpr u32 kCharsMember = 112;
constexpr u32 kCellsMember = 113;
constexpr u32 kAnimsMember = 114;
constexpr int kPlain = 0;
// 10 tiles of 8 pixels give the 80-pixel side.
constexpr s32 kPictureTiles = 10;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kColoursPerLine = 16;

// The four resources share one id, the picture's own. A sprite built on them has to be deleted
// before this is called.
void UnloadResources(SpriteManager *manager, s32 id)
{
    SpriteSystem_UnloadChars(manager, id);
    SpriteSystem_UnloadPalette(manager, id);
    SpriteSystem_UnloadCellBank(manager, id);
    SpriteSystem_UnloadCellAnimBank(manager, id);
}

bool MembersPresent(ArchiveHandle *archive)
{
    // A size of 0 counts as missing. Checking the four members before LoadFrame means an
    // incomplete archive leaves nothing loaded.
    for (u32 member : { kPaletteMember, kCharsMember, kCellsMember, kAnimsMember }) {
        if (Archive_GetMemberSize(archive, member) == 0) {
            Facility_Log("creature picture: member %u of archive 27 missing", member);
            return false;
        }
    }
    return true;
}

// Each loading call stands to the left of "&& loaded", so later loads still run after one has
// failed, and the result is true only if they all succeeded. On false some of the four may be
// loaded, and the caller unloads them by id.
bool LoadFrame(FacilityScene *scene, ArchiveHandle *archive, s32 id)
{
    SpriteSystem *system = scene->spriteSystem;
    SpriteManager *manager = scene->spriteManager;
    bool loaded = SpriteSystem_LoadCharsFromOpenArchive(system, manager, archive, kCharsMember, kPlain,
        SPRITE_SCREEN_MAIN, id);
    SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(scene->palette, PALETTE_KIND_MAIN_OBJ, system, manager,
        archive, kPaletteMember, kPlain, 1, SPRITE_SCREEN_MAIN, id);
    // The palette load's own result is not used; whether a proxy exists under the id is the test.
    loaded = SpriteSystem_GetPaletteProxy(manager, id) != nullptr && loaded;
    loaded = SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive, kCellsMember, kPlain, id) && loaded;
    loaded = SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive, kAnimsMember, kPlain, id) && loaded;
    return loaded;
}

// The creature's characters over the sprite's, its colours over the
// sprite's palette line, shaded when the fraction is above 0.
void DrawCreature(FacilityScene *scene, SpriteHandle *handle, s32 id, const CreatureRecord *creature, u32 heapId,
    u32 fraction, u16 colour)
{
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, creature, CREATURE_FACE_FRONT);
    auto *buffer = static_cast<u8 *>(Heap_AllocFromHead(heapId, CREATURE_PICTURE_OBJ_BYTES));
    if (buffer != nullptr) {
        // Cleared first, so pixels the picture loader does not write are colour 0, which sprites
        // show as transparent.
        std::memset(buffer, 0, CREATURE_PICTURE_OBJ_BYTES);
        Graphics_LoadCreaturePictureRect(spec.archive, spec.characterMember, heapId, 0, 0, kPictureTiles,
            kPictureTiles, buffer, spec.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
        // The picture overwrites the frame's characters at the place in video memory the sprite
        // already has. Without a buffer or a location the frame's own characters stay.
        const ImageProxy *proxy = Sprite_GetImageProxy(handle->sprite);
        if (proxy != nullptr && ImageProxy_HasVramLocation(proxy, VRAM_KIND_MAIN_OBJ)) {
            GX_LoadMainObjChar(buffer, ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ),
                CREATURE_PICTURE_OBJ_BYTES);
        }
        Heap_Free(buffer);
    }
    // With a negative line there is no place for the colours on the main screen; the creature's
    // palette is then not loaded and the sprite keeps the frame's colours.
    const s32 line = SpriteSystem_GetPaletteIndex(scene->spriteManager, id, SPRITE_SCREEN_MAIN);
    void *colours = line >= 0 ? Graphics_LoadPalette16(spec.archive, spec.paletteMember, heapId) : nullptr;
    if (colours == nullptr) {
        Facility_Log("creature picture %d: no palette of its own", id);
        return;
    }
    const u32 first = static_cast<u32>(line) * kColoursPerLine;
    PaletteData_LoadBuffer(scene->palette, colours, PALETTE_KIND_MAIN_OBJ, first, kPaletteBytes);
    // The blend covers the 16 entries just loaded, so it has to follow the load. A fraction of 0
    // leaves the creature's colours as they are.
    if (fraction > 0) {
        PaletteData_Blend(scene->palette, PALETTE_KIND_MAIN_OBJ, first, kColoursPerLine, fraction, colour);
    }
    Heap_Free(colours);
}

} // namespace

// Misuse asserts, missing data is only logged; in both cases null is returned and the slot is left
// as it was. The returned handle belongs to the scene: FacilityScene_HideCreaturePicture deletes
// it, so a caller must not use it after that.
SpriteHandle *FacilityScene_ShowCreaturePicture(FacilityScene *scene, const CreatureRecord *creature, u32 heapId,
    u32 id, s16 x, s16 y, u32 listPriority, u32 bgPriority, u32 fraction, u16 colour)
{
    if (id < FACILITY_PICTURE_FIRST_ID || id >= FACILITY_PICTURE_FIRST_ID + FACILITY_PICTURE_SLOTS) {
        Debug_AssertFailed();
        Facility_Log("creature picture id %u outside 50000-50003", id);
        return nullptr;
    }
    // With the first id at 50000, id 50002 uses slot 2.
    const u32 slot = id - FACILITY_PICTURE_FIRST_ID;
    // A second picture under the same id would share the first's resources.
    if (scene == nullptr || scene->pictures[slot] != nullptr) {
        Debug_AssertFailed();
        Facility_Log("creature picture %u already shown or no scene", id);
        return nullptr;
    }
    if (creature == nullptr || scene->spriteSystem == nullptr || scene->spriteManager == nullptr) {
        Facility_Log("creature picture %u: no creature or no sprites", id);
        return nullptr;
    }
    ArchiveHandle *archive = Archive_Open(kPictureArchive, heapId);
    if (archive == nullptr) {
        Facility_Log("creature picture %u: archive 27 cannot be opened", id);
        return nullptr;
    }
    const s32 resource = static_cast<s32>(id);
    // The && keeps LoadFrame from running when a member is missing. The archive is needed only for
    // these two calls and is closed on either outcome.
    const bool loaded = MembersPresent(archive) && LoadFrame(scene, archive, resource);
    Archive_Close(archive);
    if (!loaded) {
        Facility_Log("creature picture %u: archive 27's frame does not load", id);
        UnloadResources(scene->spriteManager, resource);
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = static_cast<s32>(listPriority);
    t.screen = SPRITE_SCREEN_MAIN;
    // The characters, palette, cells and animations were loaded under the picture's id, so the
    // whole array gets the same number.
    for (s32 &r : t.resourceIds) {
        r = resource;
    }
    t.bgPriority = static_cast<s32>(bgPriority);
    SpriteHandle *handle = SpriteSystem_AddSprite(scene->spriteSystem, scene->spriteManager, &t);
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
    }
    if (handle == nullptr) {
        Facility_Log("creature picture %u: no sprite", id);
        UnloadResources(scene->spriteManager, resource);
        return nullptr;
    }
    SpriteHandle_TickAnimation(handle);
    DrawCreature(scene, handle, resource, creature, heapId, fraction, colour);
    // Recorded only once the sprite exists and has been drawn; from here on Hide and FreePictures
    // can find it.
    scene->pictures[slot] = handle;
    return handle;
}

void FacilityScene_HideCreaturePicture(FacilityScene *scene, u32 id)
{
    // Unsigned arithmetic: id 49999 would wrap to 4294967295. The test on id and the slot bound
    // both reject that before the array is read.
    const u32 slot = id - FACILITY_PICTURE_FIRST_ID;
    if (scene == nullptr || id < FACILITY_PICTURE_FIRST_ID || slot >= FACILITY_PICTURE_SLOTS
        || scene->pictures[slot] == nullptr) {
        Debug_AssertFailed();
        Facility_Log("no creature picture %u to hide", id);
        return;
    }
    SpriteHandle_Delete(scene->pictures[slot]);
    scene->pictures[slot] = nullptr;
    UnloadResources(scene->spriteManager, static_cast<s32>(id));
}

// Unlike in Hide, an unknown or empty id is an ordinary question here: the answer is null, without
// an assert or a log line.
SpriteHandle *FacilityScene_GetCreaturePicture(FacilityScene *scene, u32 id)
{
    const u32 slot = id - FACILITY_PICTURE_FIRST_ID;
    return scene != nullptr && id >= FACILITY_PICTURE_FIRST_ID && slot < FACILITY_PICTURE_SLOTS ? scene->pictures[slot]
                                                                                                : nullptr;
}

// Empty slots are skipped because Hide asserts on them. Hide unloads through the sprite manager,
// so FacilityScene_Free calls this before freeing the manager.
void FacilityScene_FreePictures(FacilityScene *scene)
{
    for (u32 slot = 0; slot < FACILITY_PICTURE_SLOTS; slot++) {
        if (scene->pictures[slot] != nullptr) {
            FacilityScene_HideCreaturePicture(scene, FACILITY_PICTURE_FIRST_ID + slot);
        }
    }
}
