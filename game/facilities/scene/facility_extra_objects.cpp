// The scene's extra objects: free-standing animated sprites of four kinds
// from archive 151, kept in the application across a child.
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_scene_internal.h"

#include "game/facilities/engine/facility_script.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

constexpr u32 kKindCount = 4;
constexpr s32 kListPriority = 100;
constexpr s32 kBgPriority = 1;
constexpr int kCompressed = 1;
// One saved word holds the frame in bits 0 to 12 and the flags above it: frame 5 of an object that
// is present, visible and animating is saved as 0xE005.
constexpr u16 kFrameBits = 0x1FFF;
constexpr u16 kAnimatingBit = 1u << 13;
constexpr u16 kVisibleBit = 1u << 14;
constexpr u16 kPresentBit = 1u << 15;

// Member numbers in the archive. They also serve as the resource ids under which the sprite
// manager is asked for the loaded data.
struct KindMembers {
    u16 characters;
    u16 palette;
    u16 cells;
    u16 animations;
};

// Indexed by kind. The first two rows are equal, so loading or unloading the graphics of kind 0
// does the same for kind 1.
const KindMembers kKinds[kKindCount] = {
    { 33, 44, 35, 34 },
    { 33, 44, 35, 34 },
    { 24, 42, 26, 25 },
    { 27, 43, 29, 28 },
};

// Meant for calls that break a rule, such as a slot out of range; missing graphics or sprites are
// just logged. Callers do not rely on the assertion to stop them and return early themselves.
void Fail(const char *what, u32 value)
{
    Debug_AssertFailed();
    Facility_Log("%s (%u)", what, value);
}

bool HasSprites(const FacilityScene *scene)
{
    return scene != nullptr && scene->spriteSystem != nullptr && scene->spriteManager != nullptr;
}

bool KindResident(const FacilityScene *scene, const KindMembers &m)
{
    SpriteManager *manager = scene->spriteManager;
    // The order matters, because the index into ids is also the index of the collection searched.
    const u16 ids[4] = { m.characters, m.palette, m.cells, m.animations };
    for (u32 type = 0; type < 4; type++) {
        // One missing resource is enough for the kind to count as not resident, which is how a
        // partial load is noticed.
        if (manager->collections[type] == nullptr || SpriteResource_FindById(manager->collections[type], ids[type]) == nullptr) {
            return false;
        }
    }
    return true;
}

// Also called after a partial load, when some of the four may not be there.
void UnloadKindResources(FacilityScene *scene, const KindMembers &m)
{
    SpriteManager *manager = scene->spriteManager;
    SpriteSystem_UnloadChars(manager, m.characters);
    SpriteSystem_UnloadPalette(manager, m.palette);
    SpriteSystem_UnloadCellBank(manager, m.cells);
    SpriteSystem_UnloadCellAnimBank(manager, m.animations);
}

bool SlotValid(u32 slot)
{
    if (slot >= FACILITY_EXTRA_OBJECTS) {
        Fail("extra object slot above 7", slot);
        return false;
    }
    return true;
}

} // namespace

void FacilityScene_InitExtraObjects(FacilityScene *scene)
{
    std::memset(scene->extraObjects, 0, sizeof scene->extraObjects);
    std::memset(scene->extraKinds, 0, sizeof scene->extraKinds);
    scene->animationMask = 0;
    // 0 is a real kind, so an empty entry needs its own mark. extraKinds can stay 0 because it is
    // read only for slots that hold an object.
    for (u16 &kind : scene->loadedKinds) {
        kind = FACILITY_NO_KIND;
    }
}

void FacilityScene_ClearExtraObjectKeep(FacilityExtraObjectKeep *keep)
{
    std::memset(keep, 0, sizeof *keep);
    // The saved objects need no such mark: with bits at 0 the present bit is clear.
    for (u16 &kind : keep->kinds) {
        kind = FACILITY_NO_KIND;
    }
}

// Loads the graphics but does not list the kind. The caller follows up with
// RegisterExtraObjectKind, as RestoreExtraObjects does; without it AddExtraObject refuses the
// kind.
bool FacilityScene_LoadExtraObjectKind(FacilityScene *scene, ArchiveHandle *archive, u32 kind)
{
    if (kind >= kKindCount) {
        Fail("extra object kind above 3 is not loaded", kind);
        return false;
    }
    if (!HasSprites(scene) || archive == nullptr) {
        Facility_Log("extra object kind %u: no sprites or no archive 151", kind);
        return false;
    }
    const KindMembers &m = kKinds[kind];
    if (KindResident(scene, m)) {
        return true; // kinds 0 and 1 share their members
    }
    // The sizes of all four are checked before the first load, so a missing member leaves nothing
    // half loaded.
    for (u16 member : { m.characters, m.palette, m.cells, m.animations }) {
        if (Archive_GetMemberSize(archive, member) == 0) {
            Facility_Log("extra object kind %u: member %u of archive 151 missing: not loaded", kind, member);
            return false;
        }
    }
    SpriteSystem *system = scene->spriteSystem;
    SpriteManager *manager = scene->spriteManager;
    SpriteSystem_LoadCharsFromOpenArchive(system, manager, archive, m.characters, kCompressed, SPRITE_SCREEN_MAIN,
        m.characters);
    SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(scene->palette, PALETTE_KIND_MAIN_OBJ, system, manager,
        archive, m.palette, kCompressed, 1, SPRITE_SCREEN_MAIN, m.palette);
    SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive, m.cells, kCompressed, m.cells);
    SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive, m.animations, kCompressed, m.animations);
    // The load calls above are not checked one by one; looking all four resources up again shows
    // whether they arrived.
    if (!KindResident(scene, m)) {
        Facility_Log("extra object kind %u: archive 151's members do not load: not loaded", kind);
        UnloadKindResources(scene, m);
        return false;
    }
    return true;
}

bool FacilityScene_RegisterExtraObjectKind(FacilityScene *scene, u32 kind)
{
    // Takes the first free entry and does not look for duplicates. A kind registered twice fills
    // two of the eight entries, and ForgetExtraObjectKind clears one of them per call.
    for (u16 &entry : scene->loadedKinds) {
        if (entry == FACILITY_NO_KIND) {
            entry = static_cast<u16>(kind);
            return true;
        }
    }
    Fail("a ninth loaded extra object kind is not kept", kind);
    return false;
}

// Frees the graphics but leaves loadedKinds alone; the entry is cleared by ForgetExtraObjectKind
// or, during teardown, by FreeExtraObjects.
void FacilityScene_UnloadExtraObjectKind(FacilityScene *scene, u32 kind)
{
    if (kind >= kKindCount) {
        Fail("extra object kind above 3 is not unloaded", kind);
        return;
    }
    if (!HasSprites(scene)) {
        return;
    }
    // An object left on freed graphics would animate from freed memory.
    const u16 characters = kKinds[kind].characters;
    for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
        // Compared by characters and not by kind: unloading kind 0 must also remove an object of
        // kind 1, which draws from the same graphics.
        if (scene->extraObjects[slot] != nullptr && kKinds[scene->extraKinds[slot]].characters == characters) {
            Facility_Log("extra object kind %u unloaded under slot %u: the object goes first", kind, slot);
            FacilityScene_RemoveExtraObject(scene, slot);
        }
    }
    UnloadKindResources(scene, kKinds[kind]);
}

void FacilityScene_ForgetExtraObjectKind(FacilityScene *scene, u32 kind)
{
    for (u16 &entry : scene->loadedKinds) {
        if (entry == kind) {
            entry = FACILITY_NO_KIND;
            return;
        }
    }
}

// Reads the list alone. Whether the graphics are really there is a separate question, answered by
// KindResident.
bool FacilityScene_IsExtraObjectKindLoaded(const FacilityScene *scene, u32 kind)
{
    for (u16 entry : scene->loadedKinds) {
        if (entry == kind) {
            return true;
        }
    }
    return false;
}

SpriteHandle *FacilityScene_AddExtraObject(FacilityScene *scene, u32 slot, u32 kind)
{
    if (scene == nullptr || !SlotValid(slot)) {
        return nullptr;
    }
    if (kind >= kKindCount) {
        Fail("extra object kind above 3 is not added", kind);
        return nullptr;
    }
    if (scene->extraObjects[slot] != nullptr) {
        Fail("extra object slot already used", slot);
        return nullptr;
    }
    // Both tests are needed: unloading kind 0 drops the graphics of kind 1 too, while kind 1 may
    // still be in the list.
    if (!HasSprites(scene) || !FacilityScene_IsExtraObjectKindLoaded(scene, kind) || !KindResident(scene, kKinds[kind])) {
        Facility_Log("extra object kind %u is not loaded: slot %u stays empty", kind, slot);
        return nullptr;
    }
    const KindMembers &m = kKinds[kind];
    SpriteHandleTemplate t {};
    t.priority = kListPriority;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[0] = m.characters;
    t.resourceIds[1] = m.palette;
    t.resourceIds[2] = m.cells;
    t.resourceIds[3] = m.animations;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.bgPriority = kBgPriority;
    SpriteHandle *handle = SpriteSystem_AddSprite(scene->spriteSystem, scene->spriteManager, &t);
    // A handle that came back without a sprite is deleted and treated like a failed add, so a
    // filled slot had a sprite when it was added.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
    }
    if (handle == nullptr) {
        Facility_Log("extra object kind %u: no sprite for slot %u", kind, slot);
        return nullptr;
    }
    // Ticked once here, because AnimateExtraObjects passes over the slot until its animation bit
    // is set.
    SpriteHandle_TickAnimation(handle);
    scene->extraObjects[slot] = handle;
    scene->extraKinds[slot] = static_cast<u16>(kind);
    // A bit set while the slot was empty must not carry over to the new object, which starts out
    // not animating.
    scene->animationMask &= ~(1u << slot);
    return handle;
}

void FacilityScene_RemoveExtraObject(FacilityScene *scene, u32 slot)
{
    if (scene == nullptr || !SlotValid(slot)) {
        return;
    }
    if (scene->extraObjects[slot] == nullptr) {
        Fail("no extra object in the slot to remove", slot);
        return;
    }
    // The sprite is deleted before the slot is cleared, since the slot holds the handle. The
    // animation bit goes with it.
    SpriteHandle_Delete(scene->extraObjects[slot]);
    scene->extraObjects[slot] = nullptr;
    scene->animationMask &= ~(1u << slot);
}

// Unlike the calls that change a slot, this one answers a slot out of range with null and no
// assertion.
SpriteHandle *FacilityScene_GetExtraObject(FacilityScene *scene, u32 slot)
{
    return scene != nullptr && slot < FACILITY_EXTRA_OBJECTS ? scene->extraObjects[slot] : nullptr;
}

void FacilityScene_SetExtraObjectAnimating(FacilityScene *scene, u32 slot, bool on)
{
    if (scene == nullptr || !SlotValid(slot)) {
        return;
    }
    if (on) {
        // An empty slot is accepted. The bit does nothing there, and AddExtraObject clears it
        // again.
        scene->animationMask |= 1u << slot;
    } else {
        scene->animationMask &= ~(1u << slot);
    }
}

bool FacilityScene_IsExtraObjectAnimating(const FacilityScene *scene, u32 slot)
{
    // The slot is tested before it is used as a shift count. With a mask of 5, slots 0 and 2 are
    // animating: 5 >> 2 is 1, and its lowest bit is set.
    return scene != nullptr && slot < FACILITY_EXTRA_OBJECTS && (scene->animationMask >> slot & 1) != 0;
}

void FacilityScene_AnimateExtraObjects(FacilityScene *scene)
{
    for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
        if (scene->extraObjects[slot] != nullptr && FacilityScene_IsExtraObjectAnimating(scene, slot)) {
            SpriteHandle_TickAnimation(scene->extraObjects[slot]);
        }
    }
}

// Copies the state into the host and leaves sprites and graphics alive; removing them is the work
// of FreeExtraObjects. Whatever an earlier save left in the keep is lost.
void FacilityScene_SaveExtraObjects(FacilityScene *scene)
{
    FacilityExtraObjectKeep *keep = &scene->host->extraObjects;
    FacilityScene_ClearExtraObjectKeep(keep);
    std::memcpy(keep->kinds, scene->loadedKinds, sizeof keep->kinds);
    for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
        SpriteHandle *handle = scene->extraObjects[slot];
        if (handle == nullptr) {
            continue;
        }
        FacilityExtraObjectSave &saved = keep->objects[slot];
        SpriteHandle_GetPosition(handle, &saved.x, &saved.y);
        saved.kind = static_cast<u8>(scene->extraKinds[slot]);
        // Kind and sequence are cut to 8 bits here and the frame to 13 below, so larger values
        // would not survive a save and restore.
        saved.sequence = static_cast<u8>(SpriteHandle_GetAnimation(handle));
        // The present bit is what tells a saved object of kind 0 at frame 0 from an empty slot.
        saved.bits = static_cast<u16>((SpriteHandle_GetAnimFrame(handle) & kFrameBits) | kPresentBit
            | (FacilityScene_IsExtraObjectAnimating(scene, slot) ? kAnimatingBit : 0)
            | (SpriteHandle_GetDrawFlag(handle) != 0 ? kVisibleBit : 0));
    }
}

void FacilityScene_RestoreExtraObjects(FacilityScene *scene)
{
    FacilityExtraObjectKeep *keep = &scene->host->extraObjects;
    bool any = false;
    for (u32 i = 0; i < FACILITY_EXTRA_OBJECTS; i++) {
        any = any || keep->kinds[i] != FACILITY_NO_KIND || (keep->objects[i].bits & kPresentBit) != 0;
    }
    // With nothing kept, the archive is not opened at all.
    if (!any) {
        return;
    }
    ArchiveHandle *archive = Archive_Open(FACILITY_OBJECT_ARCHIVE, FACILITY_SCENE_HEAP);
    // Kinds come back before objects, because AddExtraObject refuses a kind that is not both
    // listed and resident. If the archive did not open, each load fails and registers nothing, so
    // in a freshly initialised scene the objects below are refused as well.
    for (u16 kind : keep->kinds) {
        if (kind != FACILITY_NO_KIND && FacilityScene_LoadExtraObjectKind(scene, archive, kind)) {
            FacilityScene_RegisterExtraObjectKind(scene, kind);
        }
    }
    for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
        const FacilityExtraObjectSave &saved = keep->objects[slot];
        if ((saved.bits & kPresentBit) == 0) {
            continue;
        }
        SpriteHandle *handle = FacilityScene_AddExtraObject(scene, slot, saved.kind);
        if (handle == nullptr) {
            continue;
        }
        SpriteHandle_SetPosition(handle, saved.x, saved.y);
        SpriteHandle_SetDrawFlag(handle, (saved.bits & kVisibleBit) != 0 ? 1 : 0);
        // Has to follow the add, which clears this bit.
        FacilityScene_SetExtraObjectAnimating(scene, slot, (saved.bits & kAnimatingBit) != 0);
        // The sequence is set before the frame, because the saved frame number belongs to that
        // sequence.
        SpriteHandle_SetAnimation(handle, saved.sequence);
        SpriteHandle_SetAnimFrame(handle, saved.bits & kFrameBits);
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    // Empties the keep, so a second restore returns early and does not try to fill the same slots
    // again.
    FacilityScene_ClearExtraObjectKeep(keep);
}

void FacilityScene_FreeExtraObjects(FacilityScene *scene)
{
    // Sprites go before the graphics they draw from. With the slots already empty,
    // UnloadExtraObjectKind below finds no object left to remove.
    for (u32 slot = 0; slot < FACILITY_EXTRA_OBJECTS; slot++) {
        if (scene->extraObjects[slot] != nullptr) {
            SpriteHandle_Delete(scene->extraObjects[slot]);
            scene->extraObjects[slot] = nullptr;
        }
    }
    for (u16 &kind : scene->loadedKinds) {
        if (kind != FACILITY_NO_KIND) {
            FacilityScene_UnloadExtraObjectKind(scene, kind);
            // UnloadExtraObjectKind does not touch the list, so the entry is cleared here, even
            // when there were no sprites and it returned early.
            kind = FACILITY_NO_KIND;
        }
    }
    scene->animationMask = 0;
}
