/*
 * Sets up and tears down the record of the gravity world, decodes its layer and directory files,
 * and keeps its saved state. TornWorld_Init allocates the record, hangs it on the map context and
 * then runs the set-up steps, which build on one another; TornWorld_Exit undoes them, tasks first
 * and the record last. Whatever has to survive the teardown goes through the accessors into the
 * gimmick bytes of the save, read and written byte by byte at fixed offsets. The box, tile, map
 * link and angle helpers at the end keep no state of their own.
 */
#include "game/field_events/torn_world/torn_world.h"
#include "game/field_events/torn_world/torn_world_layers.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/field_events/torn_world/torn_world_extra_objects.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"

#include <cstring>
#include <initializer_list>

namespace {

// The first saved word packs three fields: bit 0 says the state is valid, bits 1-24 hold the layer
// objects' hide flags and bits 25-28 the plane index. Changing a shift or mask changes how
// existing saves are read.
constexpr u32 kValidBit = 0x1;
constexpr u32 kHideShift = 1;
constexpr u32 kHideMask = 0xFFFFFFu;
constexpr u32 kPlaneShift = 25;
constexpr u32 kPlaneMask = 0xFu;
// Event-object flags fill bits 0-10 of the 16-bit value at offset 10, progress flags bits 0-16 of
// the 32-bit value at offset 12; the flag functions check their index against these two counts.
constexpr u32 kEventObjectCount = 11;
constexpr u32 kProgressCount = 17;
constexpr u32 kStoryFlag = 2477;
// 360 degrees in 20.12 fixed point, which is 1474560.
constexpr s32 kFullTurn = 360 * 4096;

// Sizes of the records as stored in the files, not of the structs they decode into. They step the
// read pointers and bound the entry counts, so sizeof must not replace them.
constexpr u32 kLayerHeaderSize = 20;
constexpr u32 kPlaneSize = 20;
constexpr u32 kTurnTriggerSize = 40;
constexpr u32 kCameraTriggerSize = 24;
constexpr u32 kDirectoryEntrySize = 12;

// Each row holds a map, its previous and its next layer. The chain's numbers are not consecutive:
// 577 is followed by 579, so neighbours have to come from this table and not from adding or
// subtracting one. Maps 583 and 582 have no neighbours.
const TornWorldMapLink kMapLinks[] = {
    { 573, TORN_WORLD_NO_MAP, 574 },
    { 574, 573, 575 },
    { 575, 574, 576 },
    { 576, 575, 577 },
    { 577, 576, 579 },
    { 579, 577, 580 },
    { 580, 579, 581 },
    { 581, 580, TORN_WORLD_NO_MAP },
    { 583, TORN_WORLD_NO_MAP, TORN_WORLD_NO_MAP },
    { 582, TORN_WORLD_NO_MAP, TORN_WORLD_NO_MAP },
};

// Shared by the set-up and the teardown and kept between them; a new observer replaces the old
// one.
TornWorldStepObserver sStepObserver = nullptr;

void Stepped(const TornWorldSystem *system, const char *step)
{
    if (sStepObserver != nullptr) {
        sStepObserver(system, step);
    }
}

// Builds the value from single bytes, low byte first, so the pointer needs no alignment and the
// machine's byte order does not matter. Bytes 0x34, 0x12 give 0x1234.
u16 ReadU16(const u8 *p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

s16 ReadS16(const u8 *p)
{
    return static_cast<s16>(ReadU16(p));
}

u32 ReadU32(const u8 *p)
{
    // Each byte is widened to u32 before its shift; a top byte of 0x80 or more shifted by 24 as a
    // signed int would reach the sign bit.
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16)
        | (static_cast<u32>(p[3]) << 24);
}

void WriteU32(u8 *p, u32 value)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<u8>(value >> (8 * i));
    }
}

void WriteU16(u8 *p, u16 value)
{
    p[0] = static_cast<u8>(value);
    p[1] = static_cast<u8>(value >> 8);
}

// Takes 12 bytes: the corner's x, y, z, then width, height, depth.
TornWorldBox ReadBox(const u8 *p)
{
    return { ReadS16(p), ReadS16(p + 2), ReadS16(p + 4), ReadS16(p + 6), ReadS16(p + 8), ReadS16(p + 10) };
}

u32 Word0(const TornWorldSystem *system)
{
    return ReadU32(system->saveState);
}

void SetWord0(TornWorldSystem *system, u32 value)
{
    WriteU32(system->saveState, value);
}

// The entry count of a section of `size` bytes at `section`, or -1 when
// its count asks for more entries than it holds.
s32 SectionCount(const u8 *section, u32 size, u32 entrySize, s32 limit)
{
    // An absent section counts as empty, not as an error; one of 1 to 3 bytes cannot even hold its
    // count and is refused.
    if (size == 0) {
        return 0;
    }
    if (size < 4) {
        return -1;
    }
    const u32 count = ReadU32(section);
    // Dividing the space instead of multiplying the count keeps a huge count from wrapping round.
    // With 44 bytes and entries of 20, (44 - 4) / 20 = 2, so a count of 2 passes and 3 is refused.
    // The limit also keeps the count within s32 for the return.
    if (count > (size - 4) / entrySize || static_cast<s64>(count) > limit) {
        return -1;
    }
    return static_cast<s32>(count);
}

template <typename T>
T *AllocEntries(s32 count)
{
    // Null stands both for no entries and for a failed allocation. Callers set their count to 0 on
    // null, so a count above 0 goes with a usable array.
    if (count <= 0) {
        return nullptr;
    }
    auto *entries = static_cast<T *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(T) * static_cast<u32>(count)));
    if (entries != nullptr) {
        std::memset(entries, 0, sizeof(T) * static_cast<u32>(count));
    }
    return entries;
}

void DecodePlanes(TornWorldLayer *layer, const u8 *p, s32 count)
{
    layer->planes = AllocEntries<TornWorldPlane>(count);
    layer->planeCount = layer->planes != nullptr ? count : 0;
    for (s32 i = 0; i < layer->planeCount; ++i, p += kPlaneSize) {
        // The stored record is kind at 0, grid member at 2, box at 4-15 and row length at 16; its
        // last two bytes are not read.
        layer->planes[i] = { ReadU16(p), ReadU16(p + 2), ReadBox(p + 4), ReadU16(p + 16) };
    }
}

void DecodeTurnTriggers(TornWorldLayer *layer, const u8 *p, s32 count)
{
    layer->turnTriggers = AllocEntries<TornWorldTurnTrigger>(count);
    layer->turnTriggerCount = layer->turnTriggers != nullptr ? count : 0;
    for (s32 i = 0; i < layer->turnTriggerCount; ++i, p += kTurnTriggerSize) {
        // Bytes 0-1 and 4-7 of the stored record are skipped, which is why the offsets jump from 2
        // to 8.
        TornWorldTurnTrigger &t = layer->turnTriggers[i];
        t.direction = ReadU16(p + 2);
        t.box = ReadBox(p + 8);
        t.moveX = ReadS16(p + 20);
        t.moveY = ReadS16(p + 22);
        t.moveZ = ReadS16(p + 24);
        t.roll = ReadS16(p + 26);
        // A turn of no frames would divide by zero: it takes one.
        t.duration = ReadS16(p + 28) < 1 ? 1 : ReadS16(p + 28);
        // An axis above 2 falls back to 0, so a loaded trigger names x, y or z.
        t.arcAxis = ReadU16(p + 30) > 2 ? 0 : ReadU16(p + 30);
        t.arcNegated = ReadU16(p + 32);
        t.finalDirection = ReadS16(p + 34);
        t.newKind = ReadS16(p + 36);
        t.newPlane = ReadU16(p + 38);
    }
}

void DecodeCameraTriggers(TornWorldLayer *layer, const u8 *p, s32 count)
{
    layer->cameraTriggers = AllocEntries<TornWorldCameraTrigger>(count);
    layer->cameraTriggerCount = layer->cameraTriggers != nullptr ? count : 0;
    for (s32 i = 0; i < layer->cameraTriggerCount; ++i, p += kCameraTriggerSize) {
        TornWorldCameraTrigger &t = layer->cameraTriggers[i];
        t.box = ReadBox(p);
        t.angleX = ReadS16(p + 12);
        t.angleY = ReadS16(p + 14);
        t.angleZ = ReadS16(p + 16);
        t.direction = ReadU16(p + 18);
        // The one 32-bit field of this record; the angles and the direction before it are 16-bit.
        t.frames = static_cast<s32>(ReadU32(p + 20));
    }
}

// Reads member 0 of the layer archive into decoded entries and gives the raw member back. If the
// archive, the member or the memory is missing, the zeroed record keeps a count of 0, and lookups
// find nothing.
void LoadDirectory(TornWorldSystem *system)
{
    if (system->archives[0] == nullptr || Archive_GetMemberCount(system->archives[0]) == 0) {
        return;
    }
    const u32 size = Archive_GetMemberSize(system->archives[0], 0);
    auto *member = static_cast<u8 *>(Archive_LoadMember(system->archives[0], 0, HEAP_ID_FIELD_MAP));
    if (member == nullptr) {
        return;
    }
    system->directoryCount = TornWorld_DecodeDirectory(member, size, &system->directory);
    Heap_Free(member);
}

// Fills both flag sets for a save without the valid bit. It has to run before the set-up steps
// that may read those flags.
void ApplyFirstVisitDefaults(TornWorldSystem *system)
{
    FieldSystem *fieldSystem = system->fieldSystem;
    const u32 mapId = TornWorld_GetMapId(system);
    WriteU32(system->saveState + 12, 0);
    // 0x69F sets flags 0-4, 7, 9 and 10; 0x88 sets only 3 and 7.
    TornWorld_SetEventObjectFlags(system, mapId == 581 ? 0x69F : 0x88);
    bool storyFlag = false;
    if (fieldSystem->saveData != nullptr) {
        storyFlag = VarsFlags_CheckFlag(SaveData_GetVarsFlags(fieldSystem->saveData), kStoryFlag);
    }
    // 0x1DC0 sets progress flags 6, 7, 8, 10, 11 and 12; 0x7 sets 0, 1 and 2. Without save data
    // the story flag counts as clear, which gives 0x7.
    WriteU32(system->saveState + 12, storyFlag ? 0x1DC0 : 0x7);
}

void SelectStartingPlane(TornWorldSystem *system)
{
    // An index equal to the plane count means no plane, so this is the state before either
    // selection below runs.
    system->currentPlane = system->layer.planeCount;
    if (TornWorld_IsSaveStateValid(system)) {
        TornWorld_SelectPlane(system, static_cast<s32>(TornWorld_GetSavedPlaneIndex(system)));
        return;
    }
    // A first visit has no saved index, so the plane is looked up from the tile the player stands
    // on, whatever its kind.
    s32 x, y, z;
    TornWorld_GetPlayerTile(system, &x, &y, &z);
    TornWorld_SelectPlaneAt(system, x, y, z, TORN_WORLD_ANY_KIND);
}

// Task callback whose data is the record, so the task must be removed before the record is freed.
// The tint is updated after the rotations.
void RunRotation(SysTask *, void *data)
{
    TornWorld_UpdateRotations(static_cast<TornWorldSystem *>(data));
    TornWorld_UpdateHeightTint(static_cast<TornWorldSystem *>(data));
}

// Set-up passes 0 and teardown 1. A field without an object manager is left alone.
void SetObjectEffects(FieldSystem *fieldSystem, u32 enabled)
{
    if (auto *objects = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager)) {
        MapObjectManager_SetEffectsEnabled(objects, enabled);
    }
}

} // namespace

void TornWorld_SetStepObserver(TornWorldStepObserver observer)
{
    sStepObserver = observer;
}

// Checks the save's gimmick kind before the cast, because the map context's pointer is untyped and
// says nothing about whose data it holds.
TornWorldSystem *TornWorld_Get(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr
        || MapGimmickState_GetKind(SaveData_GetMapGimmickState(fieldSystem->saveData)) != TORN_WORLD_GIMMICK_KIND) {
        return nullptr;
    }
    return static_cast<TornWorldSystem *>(fieldSystem->mapContext->gimmickData);
}

// Clears the layer first, so one that is still loaded must go through TornWorld_FreeLayer
// beforehand or its blocks are lost. The layer takes over the file, even when it is refused, and
// TornWorld_FreeLayer gives it back to the heap.
void TornWorld_DecodeLayer(TornWorldLayer *layer, u32 mapId, void *file, u32 size)
{
    std::memset(layer, 0, sizeof(*layer));
    layer->mapId = mapId;
    layer->file = file;
    layer->fileSize = size;
    const auto *bytes = static_cast<const u8 *>(file);
    if (bytes == nullptr || size < kLayerHeaderSize) {
        // A null file is just an empty layer and raises no report; a file too short for its header
        // has all four sections refused.
        layer->refusedSections = bytes != nullptr ? 0xF : 0;
        if (bytes != nullptr) {
            Debug_AssertFailed();
        }
        return;
    }
    // The header holds the section sizes at 4, 8, 12 and 16, in the order planes, turn triggers,
    // camera triggers, objects. The sections follow it back to back, so each one's place depends
    // on the sizes before it.
    const u32 sizes[3] = { ReadU32(bytes + 4), ReadU32(bytes + 8), ReadU32(bytes + 12) };
    const u32 entrySizes[3] = { kPlaneSize, kTurnTriggerSize, kCameraTriggerSize };
    const s32 limits[3] = { TORN_WORLD_MAX_PLANES, 0x7FFFFFFF, 0x7FFFFFFF };
    // 64 bits wide, so that adding a stored 32-bit size cannot wrap and slip past the comparison
    // with the file size.
    u64 offset = kLayerHeaderSize;
    const u8 *sections[3] = {};
    s32 counts[3] = {};
    bool lost = false; // once a section runs past the file, the ones behind it have no place
    for (int n = 0; n < 3; ++n) {
        // For a file of 100 bytes with sizes 44, 84 and 0, the planes take 20-63. The turn
        // triggers would end at 148, so bit 1 is set, and the empty camera section is passed over
        // without a bit: refusedSections is 2 if the planes' count is good.
        if (lost || offset + sizes[n] > size) {
            lost = true;
            if (sizes[n] != 0 || n == 0) {
                layer->refusedSections |= 1u << n;
            }
            continue;
        }
        counts[n] = SectionCount(bytes + offset, sizes[n], entrySizes[n], limits[n]);
        // A bad count costs only this section. Its size still fits the file, so the offset moves
        // on and the sections behind it keep their place.
        if (counts[n] < 0) {
            counts[n] = 0;
            layer->refusedSections |= 1u << n;
        } else {
            // Skips the section's 4-byte count, so the decoders start at the first entry.
            sections[n] = bytes + offset + 4;
        }
        offset += sizes[n];
    }
    if (lost) {
        layer->refusedSections |= ReadU32(bytes + 16) != 0 ? 0x8 : 0;
    } else if (ReadU32(bytes + 16) != 0) {
        // Points into the file instead of copying, so the file must stay allocated as long as the
        // layer is used. The size runs to the end of the file.
        layer->objectSection = bytes + offset;
        layer->objectSectionSize = static_cast<u32>(size - offset);
    }
    if (layer->refusedSections != 0) {
        Debug_AssertFailed(); // one report per refused file
    }
    // Refused sections arrive here with a count of 0, for which the decoders allocate nothing and
    // never touch the pointer.
    DecodePlanes(layer, sections[0], counts[0]);
    DecodeTurnTriggers(layer, sections[1], counts[1]);
    DecodeCameraTriggers(layer, sections[2], counts[2]);
}

void TornWorld_FreeLayer(TornWorldLayer *layer)
{
    for (void *block : { static_cast<void *>(layer->planes), static_cast<void *>(layer->turnTriggers),
             static_cast<void *>(layer->cameraTriggers), layer->file }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    // With all pointers cleared, freeing the layer again does nothing. The map id is then set by
    // hand, because zero would read as map 0 and not as empty.
    std::memset(layer, 0, sizeof(*layer));
    layer->mapId = TORN_WORLD_NO_MAP;
}

// The caller owns the array. An empty member, a refused one and a failed allocation all give null
// entries and 0, but only the refused one is reported.
s32 TornWorld_DecodeDirectory(const u8 *member, u32 size, TornWorldDirectoryEntry **entries)
{
    *entries = nullptr;
    const s32 count = SectionCount(member, size, kDirectoryEntrySize, 0x7FFFFFFF);
    if (count < 0) {
        Debug_AssertFailed();
        return 0;
    }
    TornWorldDirectoryEntry *out = AllocEntries<TornWorldDirectoryEntry>(count);
    if (out == nullptr) {
        return 0;
    }
    const u8 *p = member + 4;
    for (s32 i = 0; i < count; ++i, p += kDirectoryEntrySize) {
        out[i] = { ReadU32(p), ReadU16(p + 4), ReadS16(p + 6), ReadS16(p + 8), ReadS16(p + 10) };
    }
    *entries = out;
    return count;
}

// The result points into the record's directory and is valid until TornWorld_Exit frees it;
// callers must handle null.
const TornWorldDirectoryEntry *TornWorld_FindDirectoryEntry(const TornWorldSystem *system, u32 mapId)
{
    for (s32 i = 0; i < system->directoryCount; ++i) {
        if (system->directory[i].mapId == mapId) {
            return &system->directory[i];
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

void TornWorld_Init(FieldSystem *fieldSystem)
{
    void *state = SaveData_GetMapGimmickState(fieldSystem->saveData);
    auto *system = static_cast<TornWorldSystem *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(TornWorldSystem)));
    if (system == nullptr) {
        return;
    }
    // Later steps and the teardown rely on this: a null pointer or zero count marks what has not
    // been made yet.
    std::memset(system, 0, sizeof(*system));
    system->fieldSystem = fieldSystem;
    system->saveState = static_cast<u8 *>(MapGimmickState_GetData(state, TORN_WORLD_GIMMICK_KIND));
    // The empty mark is TORN_WORLD_NO_MAP, not the zero the memset leaves, so the three map ids
    // need it written explicitly.
    system->layer.mapId = TORN_WORLD_NO_MAP;
    system->nextLayer.mapId = TORN_WORLD_NO_MAP;
    system->nextTerrain.mapId = TORN_WORLD_NO_MAP;
    // Hung on the map context before the other steps, so code that has only the field system can
    // already reach the record during set-up.
    fieldSystem->mapContext->gimmickData = system;
    Stepped(system, "record");

    system->archives[0] = Archive_Open(TORN_WORLD_LAYER_ARCHIVE, HEAP_ID_FIELD_MAP);
    system->archives[1] = Archive_Open(TORN_WORLD_GRID_ARCHIVE, HEAP_ID_FIELD_MAP);
    system->archives[2] = Archive_Open(TORN_WORLD_GRAPHICS_ARCHIVE, HEAP_ID_FIELD_MAP);
    Stepped(system, "archives");

    // A valid save keeps the flags it has collected; the defaults would overwrite them.
    if (!TornWorld_IsSaveStateValid(system)) {
        ApplyFirstVisitDefaults(system);
    }
    Stepped(system, "defaults");

    LoadDirectory(system);
    TornWorld_LoadLayers(system);
    // Needs the layers loaded, as it starts from the current layer's plane count.
    SelectStartingPlane(system);
    Stepped(system, "layers and plane");
    TornWorld_SetEdgeColors(system);
    Stepped(system, "edge colours");
    SetObjectEffects(fieldSystem, 0);
    Stepped(system, "object effects off");

    TornWorld_CreateRotationTable(system, TORN_WORLD_ROTATION_COUNT);
    Stepped(system, "rotation table");
    TornWorld_ClearModelSlots(system);
    Stepped(system, "model slots");
    TornWorld_LoadBackground(system);
    TornWorld_SetFog(system);
    Stepped(system, "background and fog");
    // Uses the graphics archive opened above and fills the sprite block that the orbiting sprites
    // are given further down.
    TornWorld_CreateSprites(system, &system->sprites, system->archives[2]);
    Stepped(system, "sprites");
    TornWorld_InitHeightTint(system);
    Stepped(system, "height tint");
    TornWorld_StartCamera(system);
    Stepped(system, "camera");
    TornWorld_SetupAvatar(system);
    Stepped(system, "avatar");
    TornWorld_CreateExtraObjects(system);
    Stepped(system, "extra objects");
    TornWorld_CreateScenery(system);
    Stepped(system, "scenery");
    TornWorld_BuildObjectLists(system);
    Stepped(system, "objects");
    TornWorld_ClearPlatforms(system);
    Stepped(system, "platforms cleared");
    TornWorld_ClearEventRunner(system);
    Stepped(system, "event runner");
    // After the map objects have moved.
    system->rotationTask = SysTask_Create(RunRotation, system, MAP_OBJECT_TASK_PRIORITY_FIELD + 2);
    Stepped(system, "rotation task");
    TornWorld_LoadNextLayerTerrain(system);
    Stepped(system, "next terrain");
    TornWorld_CreateLayerTransitionTask(system);
    Stepped(system, "transition task");
    TornWorld_CreatePlatforms(system);
    Stepped(system, "platforms");
    TornWorld_CreateOrbitingSprites(system, FieldSystem_GetFieldEffects(fieldSystem), &system->sprites);
    Stepped(system, "orbits");
    // With the extras the gravity turn's landings need on walls and ceilings.
    FieldEffectManager_LoadKind23(FieldSystem_GetFieldEffects(fieldSystem));
    FieldEffect_LoadLandingExtras(FieldSystem_GetFieldEffects(fieldSystem));
    Stepped(system, "kind 23");
    TornWorld_CreateVBlankTask(system);
    Stepped(system, "v-blank task");

    // Set last, because the steps above still have to tell a first visit from a return. Set
    // earlier, SelectStartingPlane would take the saved plane index instead of looking at the
    // player's tile.
    SetWord0(system, Word0(system) | kValidBit);
    Stepped(system, "valid");
}

void TornWorld_Exit(FieldSystem *fieldSystem)
{
    // Reads the pointer directly and not through TornWorld_Get, so the teardown does not depend on
    // the gimmick kind the save holds by then.
    TornWorldSystem *system = fieldSystem->mapContext != nullptr
        ? static_cast<TornWorldSystem *>(fieldSystem->mapContext->gimmickData)
        : nullptr;
    if (system == nullptr) {
        return;
    }
    // The tasks work on the record, so they go before the data they use is freed.
    TornWorld_RemoveVBlankTask(system);
    Stepped(system, "v-blank task");
    TornWorld_FreeFlyby(system);
    Stepped(system, "flyby");
    TornWorld_RemoveLayerTransitionTask(system);
    Stepped(system, "transition task");
    TornWorld_FreeNextLayerTerrain(system);
    Stepped(system, "next terrain");
    if (system->rotationTask != nullptr) {
        SysTask_Remove(system->rotationTask);
        system->rotationTask = nullptr;
    } else {
        // Reached when the set-up got no task; the teardown reports it and carries on.
        Debug_AssertFailed();
    }
    Stepped(system, "rotation task");
    TornWorld_FreeAllPlatforms(system);
    Stepped(system, "platforms");
    TornWorld_FreeAllObjects(system);
    Stepped(system, "objects");
    TornWorld_FreeAllScenery(system);
    Stepped(system, "scenery");
    // The objects stay with the field's map objects; a new set-up adopts them.
    TornWorld_ReleaseExtraObjectSlots(system);
    Stepped(system, "extra objects");
    TornWorld_ReleaseAvatar(system);
    Stepped(system, "avatar");
    // The manager outlives the map process: the next map gets its shadows back.
    // Kind 23 stays with the effect manager, which has no single-kind unload.
    SetObjectEffects(fieldSystem, 1);
    Stepped(system, "object effects on");
    TornWorld_EndCamera(system);
    Stepped(system, "camera");
    // The orbits' sprites go before the list that draws them.
    TornWorld_FreeOrbitingSprites(system);
    TornWorld_FreeSprites(&system->sprites);
    TornWorld_ClearBlend(system);
    Stepped(system, "sprites and blend");
    TornWorld_ReleaseAllModels(system);
    Stepped(system, "models");
    TornWorld_FreeRotationTable(system);
    Stepped(system, "rotation table");
    TornWorld_FreeLayers(system);
    if (system->directory != nullptr) {
        Heap_Free(system->directory);
        system->directory = nullptr;
    }
    Stepped(system, "layers");
    // Iterates by reference so that the null is written into the record's own array and not into a
    // copy.
    for (ArchiveHandle *&archive : system->archives) {
        if (archive != nullptr) {
            Archive_Close(archive);
            archive = nullptr;
        }
    }
    Stepped(system, "archives");
    Heap_Free(system);
    // From here TornWorld_Get answers null, and a second TornWorld_Exit returns at once.
    fieldSystem->mapContext->gimmickData = nullptr;
    Stepped(nullptr, "record");
}

// Blocks one fixed tile on each of two maps: (15, 26) on 582 and (89, 56) on 581. The unnamed
// fourth parameter is ignored, so the tile is blocked at any height. The answer goes out twice,
// through the pointer and as the return value.
s32 TornWorld_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32, int *blocked)
{
    // Without a location the map counts as 0, which matches neither tile.
    const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    if ((mapId == 582 && tileX == 15 && tileZ == 26) || (mapId == 581 && tileX == 89 && tileZ == 56)) {
        *blocked = 1;
        return 1;
    }
    *blocked = 0;
    return 0;
}

bool TornWorld_IsSaveStateValid(const TornWorldSystem *system)
{
    return (Word0(system) & kValidBit) != 0;
}

void TornWorld_SaveLayerObjectFlags(TornWorldSystem *system, u32 flags)
{
    // Clears only bits 1-24, keeping the valid bit and the plane index. Flags 0x5 stored into a
    // word of 0x1 give 0xB; flag bits above 23 are dropped.
    const u32 word = Word0(system) & ~(kHideMask << kHideShift);
    SetWord0(system, word | ((flags & kHideMask) << kHideShift));
}

u32 TornWorld_GetSavedLayerObjectFlags(const TornWorldSystem *system)
{
    return (Word0(system) >> kHideShift) & kHideMask;
}

void TornWorld_SavePlaneIndex(TornWorldSystem *system, u32 index)
{
    // Four bits hold 0-15. A layer has at most 15 planes, so each index and also the no-plane
    // value, the plane count, fit.
    if (index > kPlaneMask) {
        Debug_AssertFailed();
        return;
    }
    const u32 word = Word0(system) & ~(kPlaneMask << kPlaneShift);
    // Index 3 is stored as 0x06000000.
    SetWord0(system, word | (index << kPlaneShift));
}

u32 TornWorld_GetSavedPlaneIndex(const TornWorldSystem *system)
{
    return (Word0(system) >> kPlaneShift) & kPlaneMask;
}

// The three angles take 2 bytes each at offsets 4, 6 and 8, directly in front of the event-object
// flags at 10.
void TornWorld_SetSavedCameraAngles(TornWorldSystem *system, s16 x, s16 y, s16 z)
{
    WriteU16(system->saveState + 4, static_cast<u16>(x));
    WriteU16(system->saveState + 6, static_cast<u16>(y));
    WriteU16(system->saveState + 8, static_cast<u16>(z));
}

void TornWorld_GetSavedCameraAngles(const TornWorldSystem *system, s16 *x, s16 *y, s16 *z)
{
    *x = ReadS16(system->saveState + 4);
    *y = ReadS16(system->saveState + 6);
    *z = ReadS16(system->saveState + 8);
}

// Works on the save data alone, so the mode need not be running.
void TornWorld_ResetSavedCameraAngles(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        Debug_AssertFailed();
        return;
    }
    void *state = SaveData_GetMapGimmickState(fieldSystem->saveData);
    // The gimmick bytes belong to whichever kind is active; without this check another kind's data
    // would be cleared.
    if (MapGimmickState_GetKind(state) != TORN_WORLD_GIMMICK_KIND) {
        Debug_AssertFailed();
        return;
    }
    auto *data = static_cast<u8 *>(MapGimmickState_GetData(state, TORN_WORLD_GIMMICK_KIND));
    // Offset 4 and 6 bytes cover exactly the three angles; one byte more would reach the
    // event-object flags.
    std::memset(data + 4, 0, 6);
}

u16 TornWorld_GetEventObjectFlags(const TornWorldSystem *system)
{
    return ReadU16(system->saveState + 10);
}

// Replaces the whole set without a range check; the two functions below change one flag and keep
// the others.
void TornWorld_SetEventObjectFlags(TornWorldSystem *system, u16 flags)
{
    WriteU16(system->saveState + 10, flags);
}

void TornWorld_SetEventObjectFlag(TornWorldSystem *system, u32 n)
{
    if (n >= kEventObjectCount) {
        Debug_AssertFailed();
        return;
    }
    TornWorld_SetEventObjectFlags(system, static_cast<u16>(TornWorld_GetEventObjectFlags(system) | (1u << n)));
}

void TornWorld_ClearEventObjectFlag(TornWorldSystem *system, u32 n)
{
    if (n >= kEventObjectCount) {
        Debug_AssertFailed();
        return;
    }
    // Clearing flag 7 in 0x88 leaves 0x08.
    TornWorld_SetEventObjectFlags(system, static_cast<u16>(TornWorld_GetEventObjectFlags(system) & ~(1u << n)));
}

// TORN_WORLD_ALWAYS_EXISTS is 11, just past the last flag, so a caller has to deal with it before
// asking here: it would be reported and answered with 0.
u32 TornWorld_CheckEventObjectFlag(const TornWorldSystem *system, u32 n)
{
    if (n >= kEventObjectCount) {
        Debug_AssertFailed();
        return 0;
    }
    return (TornWorld_GetEventObjectFlags(system) >> n) & 1;
}

u32 TornWorld_GetProgressFlags(const TornWorldSystem *system)
{
    return ReadU32(system->saveState + 12);
}

void TornWorld_SetProgressFlag(TornWorldSystem *system, u32 n)
{
    if (n >= kProgressCount) {
        Debug_AssertFailed();
        return;
    }
    // Reads and writes all 32 bits, since flag 16 would not fit in a 16-bit value.
    WriteU32(system->saveState + 12, TornWorld_GetProgressFlags(system) | (1u << n));
}

void TornWorld_ClearProgressFlag(TornWorldSystem *system, u32 n)
{
    if (n >= kProgressCount) {
        Debug_AssertFailed();
        return;
    }
    WriteU32(system->saveState + 12, TornWorld_GetProgressFlags(system) & ~(1u << n));
}

u32 TornWorld_CheckProgressFlag(const TornWorldSystem *system, u32 n)
{
    if (n >= kProgressCount) {
        Debug_AssertFailed();
        return 0;
    }
    return (TornWorld_GetProgressFlags(system) >> n) & 1;
}

// Asks the field's location each time, so the answer follows the player from map to map; the id in
// the current layer is a separate value.
u32 TornWorld_GetMapId(const TornWorldSystem *system)
{
    const FieldSystem *fieldSystem = system->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->location == nullptr) {
        return TORN_WORLD_NO_MAP;
    }
    return static_cast<u32>(fieldSystem->location->mapId);
}

PlayerAvatar *TornWorld_GetPlayerAvatar(const TornWorldSystem *system)
{
    return system->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(system->fieldSystem) : nullptr;
}

MapObject *TornWorld_GetPlayerObject(const TornWorldSystem *system)
{
    PlayerAvatar *avatar = TornWorld_GetPlayerAvatar(system);
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

// Gives tiles in the units the boxes use. The object's y counts half tiles and is halved: 7
// becomes 3. Without a player all three are 0, which a caller cannot tell from the real tile (0,
// 0, 0).
void TornWorld_GetPlayerTile(const TornWorldSystem *system, s32 *x, s32 *y, s32 *z)
{
    *x = *y = *z = 0;
    const MapObject *object = TornWorld_GetPlayerObject(system);
    if (object == nullptr) {
        return;
    }
    *x = object->x;
    *y = object->y / 2;
    *z = object->z;
}

u32 TornWorld_IsInBox(s32 x, s32 y, s32 z, const TornWorldBox *box)
{
    // Both ends count, so a box spans one tile more than its size: x 4 with width 2 covers 4, 5
    // and 6, and a width of 0 still covers one tile.
    return x >= box->x && x <= box->x + box->width && y >= box->y && y <= box->y + box->height && z >= box->z
        && z <= box->z + box->depth;
}

// Map 576 gives 575 and 577. An unknown map gets a row with no neighbours, so callers need no
// separate error case.
TornWorldMapLink TornWorld_GetMapLink(u32 mapId)
{
    for (const TornWorldMapLink &link : kMapLinks) {
        if (link.mapId == mapId) {
            return link;
        }
    }
    Debug_AssertFailed();
    return { mapId, TORN_WORLD_NO_MAP, TORN_WORLD_NO_MAP };
}

s32 TornWorld_AddAngleDegrees(s32 angle, s32 delta)
{
    // Added in 64 bits, because two large s32 values could overflow before the wrap.
    s64 sum = static_cast<s64>(angle) + delta;
    if (sum >= 0) {
        // The result stays below a full turn: 350 + 20 degrees gives 10, and exactly 360 gives 0.
        return static_cast<s32>(sum % kFullTurn);
    }
    // The remainder of a negative number is negative in C++, so whole turns are added instead: 10
    // - 30 degrees is -20 and becomes 340.
    while (sum < 0) {
        sum += kFullTurn;
    }
    return static_cast<s32>(sum);
}
