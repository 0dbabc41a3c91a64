/*
 * Runs sprite managers: each holds a sprite list, resource collections with tracking lists, and
 * optionally a header list built from files. A manager is filled either by
 * SpriteSystem_InitResources followed by single loads, or in one go by
 * SpriteSystem_LoadResourcesFromTables; sprites are then made from the loaded ids or from a header
 * index. Sprites made by id come wrapped in a SpriteHandle, which is entered in a table of live
 * handles, and the SpriteHandle functions look there before they touch the sprite. Functions that
 * take a bare Sprite make no such check. Teardown goes from handles and sprites to VRAM, then to
 * the resources and the manager.
 */
#include "game/graphics/sprites/sprite_system.h"

#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/file_load.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "sim/sim_assert.h"

#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace {

// Positions and scales are fixed point with 12 fraction bits, so 4096 stands for one pixel or a
// scale of 1.0.
constexpr s32 kPixel = 4096;
// The sub screen starts 192 pixels down in the space both screens share, which is 786432 in fixed
// point.
constexpr s32 kSubScreenOffset = 192 * kPixel;

// Every handle made and not yet deleted, with the manager that owns it. A
// handle deleted twice, or used after its delete or its manager's end (a
// task still holding a sprite its owner freed), is refused where it
// enters, never read; the first refusal is logged.
std::unordered_map<const SpriteHandle *, const SpriteManager *> sLiveHandles;
// Set at the first refusal and not cleared afterwards, so one message stands for the whole run.
bool sRefusalLogged;

// Looks the pointer up by its address only and does not read through it, which is why it can be
// asked about a handle whose memory is already freed. Null gives false without a log message, as
// having no handle is not counted as a late use.
bool IsLive(const SpriteHandle *handle)
{
    if (handle == nullptr) {
        return false;
    }
    if (sLiveHandles.count(handle) != 0) {
        return true;
    }
    if (!sRefusalLogged) {
        sRefusalLogged = true;
        SIM_DebugLog("sprite system: a sprite handle used after its delete or its manager's end was refused\n");
    }
    return false;
}

// The one step from handle to sprite for the SpriteHandle accessors. Null means either that the
// handle was refused or that its sprite could not be made, and callers treat both alike by doing
// nothing or returning zero.
Sprite *SpriteOf(const SpriteHandle *handle)
{
    return IsLive(handle) ? handle->sprite : nullptr;
}

// Cuts off a manager's handles before its sprites go: from here on IsLive refuses them, so a later
// SpriteHandle_Delete on one returns without touching the sprite or header.
void ForgetHandlesOf(const SpriteManager *manager)
{
    for (auto it = sLiveHandles.begin(); it != sLiveHandles.end();) {
        // Erasing invalidates the current iterator, so the loop goes on from the one erase returns
        // and steps forward only when the entry is kept.
        it = it->second == manager ? sLiveHandles.erase(it) : std::next(it);
    }
}

u32 HeapOf(const SpriteSystem *system)
{
    return static_cast<u32>(system->heapId);
}

// What has to be added to a y on this sprite's screen to reach the shared space, or taken off to
// come back. It is zero unless the sprite is on the sub screen.
s32 ScreenOffset(const Sprite *sprite, s32 subOffset)
{
    return Sprite_GetVramType(sprite) == SPRITE_SCREEN_SUB ? subOffset : 0;
}

// VRAM is released first, because the release walks the lists to find the resources. Each list is
// freed before the collection whose resources it points at. The pointers end up null, so running
// it again on the same manager finds nothing to free.
void FreeResources(SpriteManager *manager)
{
    if (manager->collectionCount > 0 && manager->lists[SPRITE_RESOURCE_CHARS] != nullptr) {
        SpriteResource_ReleaseCharVramOfList(manager->lists[SPRITE_RESOURCE_CHARS]);
    }
    if (manager->collectionCount > 1 && manager->lists[SPRITE_RESOURCE_PALETTE] != nullptr) {
        SpriteResource_ReleasePaletteVramOfList(manager->lists[SPRITE_RESOURCE_PALETTE]);
    }
    // Tests all six kinds rather than the first collectionCount, so a manager's unused entries
    // must be null and not left unset.
    for (u32 kind = 0; kind < SPRITE_RESOURCE_TYPE_COUNT; kind++) {
        if (manager->lists[kind] != nullptr) {
            SpriteResource_FreeList(manager->lists[kind]);
        }
        if (manager->collections[kind] != nullptr) {
            SpriteResource_FreeCollection(manager->collections[kind]);
        }
        manager->lists[kind] = nullptr;
        manager->collections[kind] = nullptr;
    }
}

// A kind without a collection counts as taken. The loaders therefore leave before they would use
// the null collection, and they do so without a failed check.
bool IdTaken(const SpriteManager *manager, u32 kind, s32 id)
{
    return manager->collections[kind] == nullptr || !SpriteResource_IsIdUnused(manager->collections[kind], id);
}

// The new resource recorded in the kind's list; false when there is none.
bool Record(SpriteManager *manager, u32 kind, SpriteResource *resource, bool assertWhenFull)
{
    if (resource == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    // A full list matters only when the caller asks for it: with assertWhenFull false the result
    // is still true, and the resource stays in its collection without being listed.
    if (!SpriteResourceList_Add(manager->lists[kind], resource)) {
        if (assertWhenFull) {
            Debug_AssertFailed();
            return false;
        }
    }
    return true;
}

// Picks which SpriteResource transfer LoadChars calls: whether the VRAM can be given back later,
// and whether the mapping mode now in force is used.
enum CharTransferForm { FREEABLE, PERMANENT_CURRENT, FREEABLE_CURRENT };

// Shared body of the character loads: checks the id, reads the file, transfers it to VRAM in the
// chosen form and records it. A taken id returns false quietly, while a file that cannot be loaded
// also fails a check. The id is tested first so that no file is read for nothing.
bool LoadChars(SpriteSystem *system, SpriteManager *manager, u32 archive, ArchiveHandle *handle, u32 member,
    int compressed, s32 vramType, s32 id, CharTransferForm form)
{
    if (system == nullptr || manager == nullptr || IdTaken(manager, SPRITE_RESOURCE_CHARS, id)) {
        return false;
    }
    SpriteResourceCollection *collection = manager->collections[SPRITE_RESOURCE_CHARS];
    // A non-null handle decides the source and archive is then ignored; with a null handle the
    // archive number is used.
    SpriteResource *resource = handle != nullptr
        ? SpriteResource_LoadCharsFromOpenArchive(collection, handle, member, compressed, id, vramType, HeapOf(system))
        : SpriteResource_LoadChars(collection, archive, member, compressed, id, vramType, HeapOf(system));
    if (resource == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    bool placed = form == FREEABLE ? SpriteResource_TransferCharsFreeable(resource)
        : form == PERMANENT_CURRENT ? SpriteResource_TransferCharsWithCurrentMapping(resource)
                                    : SpriteResource_TransferCharsFreeableWithCurrentMapping(resource);
    if (!placed) {
        Debug_AssertFailed();
    }
    Record(manager, SPRITE_RESOURCE_CHARS, resource, false);
    return true;
}

// Shared body of the palette loads. Returns the hardware palette index the colours were given on
// the screen named by vramType, or -1 when nothing was loaded. Zero is a valid index, so callers
// must compare with -1 and not test for truth.
s8 LoadPalette(SpriteSystem *system, SpriteManager *manager, u32 archive, ArchiveHandle *handle, u32 member,
    int compressed, s32 paletteCount, s32 vramType, s32 id)
{
    if (system == nullptr || manager == nullptr || IdTaken(manager, SPRITE_RESOURCE_PALETTE, id)) {
        return -1;
    }
    SpriteResourceCollection *collection = manager->collections[SPRITE_RESOURCE_PALETTE];
    SpriteResource *resource = handle != nullptr
        ? SpriteResource_LoadPaletteFromOpenArchive(collection, handle, member, compressed, id, vramType, paletteCount, HeapOf(system))
        : SpriteResource_LoadPalette(collection, archive, member, compressed, id, vramType, paletteCount, HeapOf(system));
    if (resource == nullptr) {
        Debug_AssertFailed();
        return -1;
    }
    if (!SpriteResource_TransferPalette(resource)) {
        Debug_AssertFailed();
        // Taken out of the collection again, so the id is free and a later load may use it. This
        // happens before Record, so the list never sees the resource.
        SpriteResource_Remove(collection, resource);
        return -1;
    }
    Record(manager, SPRITE_RESOURCE_PALETTE, resource, false);
    return static_cast<s8>(SpriteResource_GetPaletteIndex(resource, vramType));
}

// Shared body for the kinds that need no VRAM step: the resource is loaded and recorded. The kind
// serves both as the index of the collection and as the type given to the loader, so the two
// cannot differ.
bool LoadBank(SpriteSystem *system, SpriteManager *manager, u32 kind, u32 archive, ArchiveHandle *handle, u32 member,
    int compressed, s32 id)
{
    if (system == nullptr || manager == nullptr || IdTaken(manager, kind, id)) {
        return false;
    }
    SpriteResourceCollection *collection = manager->collections[kind];
    SpriteResource *resource = handle != nullptr
        ? SpriteResource_LoadFromOpenArchive(collection, handle, member, compressed, id, kind, HeapOf(system))
        : SpriteResource_LoadOther(collection, archive, member, compressed, id, kind, HeapOf(system));
    // A null resource is passed on as it is; Record turns it into a failed check and false.
    return Record(manager, kind, resource, true);
}

SpriteList *ListOf(SpriteManager *manager)
{
    return manager != nullptr ? manager->spriteList : nullptr;
}

} // namespace

// Prepares an empty manager for loads by id. Capacities are indexed by SpriteResourceType. A kind
// with capacity 0 gets a collection but no list. The result tells only whether the arguments were
// given: a collection that could not be made stays null and shows up later, when loads of that
// kind are refused.
bool SpriteSystem_InitResources(SpriteSystem *system, SpriteManager *manager, const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT])
{
    if (system == nullptr || manager == nullptr || capacities == nullptr) {
        return false;
    }
    // Both multi-cell capacities must be non-zero to get six kinds: 8 and 0 give four, 8 and 8
    // give six.
    manager->collectionCount = capacities[4] != 0 && capacities[5] != 0 ? 6 : 4;
    for (s32 kind = 0; kind < manager->collectionCount; kind++) {
        manager->collections[kind] = SpriteResource_NewCollection(capacities[kind], static_cast<u32>(kind), HeapOf(system));
        if (capacities[kind] != 0) {
            manager->lists[kind] = SpriteResource_NewList(capacities[kind], HeapOf(system));
            if (manager->lists[kind] != nullptr) {
                // Clears the pointer array only, not the list's own fields; the size is taken from
                // the same capacity the list was made with.
                std::memset(manager->lists[kind]->slots, 0, sizeof(SpriteResource *) * capacities[kind]);
            }
            manager->counts[kind] = 0;
        }
    }
    return true;
}

// Fills a manager from files in stages: read one table per kind, make the collections and lists to
// fit the row counts, load the rows, transfer characters and palettes, then build the header list.
// A missing table file fails a check and leaves that kind empty, and the rest goes on. False comes
// back only for null arguments or when the tables themselves find no room.
bool SpriteSystem_LoadResourcesFromTables(SpriteSystem *system, SpriteManager *manager, const SpriteResourcePaths *paths)
{
    if (system == nullptr || manager == nullptr || paths == nullptr) {
        return false;
    }
    u32 heapId = HeapOf(system);
    // Here the multi-cell bank path alone decides between four and six kinds, unlike
    // SpriteSystem_InitResources, which looks at both capacities.
    manager->collectionCount = paths->paths[SPRITE_RESOURCE_MULTI_CELL_BANK] != nullptr ? 6 : 4;
    u32 tablesSize = SpriteResourceTable_GetEntrySize() * static_cast<u32>(manager->collectionCount);
    manager->tables = static_cast<SpriteResourceTable *>(Heap_AllocFromHead(heapId, tablesSize));
    if (manager->tables == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    // Leaves a table whose file is missing with null rows and a count of 0, so the stages below
    // can treat it like any other.
    std::memset(manager->tables, 0, tablesSize);
    for (s32 kind = 0; kind < manager->collectionCount; kind++) {
        SpriteResourceTable *table = SpriteResourceTable_GetEntry(manager->tables, kind);
        void *file = paths->paths[kind] != nullptr ? File_LoadByPath(heapId, paths->paths[kind]) : nullptr;
        if (file == nullptr) {
            Debug_AssertFailed();
            table->type = static_cast<u32>(kind);
            continue;
        }
        // The block size bounds the read when the file has no end row. The file is freed right
        // after, so the table has to hold rows of its own.
        SpriteResourceTable_Load(file, Heap_GetBlockSize(file), table, heapId);
        Heap_Free(file);
    }
    for (s32 kind = 0; kind < manager->collectionCount; kind++) {
        SpriteResourceTable *table = SpriteResourceTable_GetEntry(manager->tables, kind);
        u32 capacity = static_cast<u32>(SpriteResourceTable_GetCount(table));
        // The row count is the capacity, so each row of the table has a place: 12 rows make a
        // collection and a list of 12.
        manager->collections[kind] = SpriteResource_NewCollection(capacity, static_cast<u32>(kind), heapId);
    }
    for (s32 kind = 0; kind < manager->collectionCount; kind++) {
        SpriteResourceTable *table = SpriteResourceTable_GetEntry(manager->tables, kind);
        manager->lists[kind] = SpriteResource_NewList(static_cast<u32>(SpriteResourceTable_GetCount(table)), heapId);
        // A kind that got only one of the two is skipped, and its count keeps the value it had.
        if (manager->lists[kind] == nullptr || manager->collections[kind] == nullptr) {
            continue;
        }
        std::memset(manager->lists[kind]->slots, 0, sizeof(SpriteResource *) * manager->lists[kind]->capacity);
        manager->counts[kind] = SpriteResource_LoadFromTable(manager->collections[kind], table, manager->lists[kind], heapId);
    }
    // Transfers wait until the tables are loaded and then handle whole lists. They use other forms
    // than the single loads: this one is not the freeable one, and palettes go through the linear
    // transfer.
    if (manager->lists[SPRITE_RESOURCE_CHARS] != nullptr) {
        SpriteResource_TransferCharList(manager->lists[SPRITE_RESOURCE_CHARS]);
    }
    if (manager->lists[SPRITE_RESOURCE_PALETTE] != nullptr) {
        SpriteResource_TransferPaletteListLinear(manager->lists[SPRITE_RESOURCE_PALETTE]);
    }
    // The header list comes last because its rows name resources by id, which must already be in
    // the collections.
    void *headers = paths->headerList != nullptr ? File_LoadByPath(heapId, paths->headerList) : nullptr;
    if (headers == nullptr) {
        Debug_AssertFailed();
        // Still true: the resources are loaded, only sprites made by header index are not to be
        // had, and SpriteSystem_AddSpriteFromHeaderList refuses those when headerList is null.
        return true;
    }
    manager->headerList = SpriteResource_MakeHeaderList(headers, Heap_GetBlockSize(headers), heapId,
        manager->collections[0], manager->collections[1], manager->collections[2], manager->collections[3],
        manager->collections[4], manager->collections[5]);
    Heap_Free(headers);
    return true;
}

// Ends a manager and frees its memory, so the pointer must not be used afterwards. Handles are
// forgotten first so that later calls on them are refused, then the sprites go, then the resources
// they draw from. Header lists and tables are not handled here; a manager filled from tables goes
// through SpriteSystem_FreeManagerFromTables.
void SpriteSystem_FreeManager(SpriteSystem *system, SpriteManager *manager)
{
    if (system == nullptr || manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    ForgetHandlesOf(manager);
    SpriteList_Delete(manager->spriteList);
    manager->spriteList = nullptr;
    FreeResources(manager);
    system->managerCount--;
    Heap_Free(manager);
}

// Frees what only a table-filled manager has, then leaves the rest to SpriteSystem_FreeManager. It
// must not be followed by a second call to that function, because the manager itself is gone by
// then.
void SpriteSystem_FreeManagerFromTables(SpriteSystem *system, SpriteManager *manager)
{
    if (system == nullptr || manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    ForgetHandlesOf(manager);
    SpriteList_Delete(manager->spriteList);
    manager->spriteList = nullptr;
    if (manager->headerList != nullptr) {
        // Headers are cleared one by one before the list goes, and only after the sprites made
        // from them have been deleted.
        for (u32 i = 0; i < manager->headerList->count; i++) {
            SpriteResource_ClearHeader(&manager->headerList->headers[i]);
        }
        SpriteResource_FreeHeaderList(manager->headerList);
        manager->headerList = nullptr;
    }
    if (manager->tables != nullptr) {
        // Relies on collectionCount being the same as when the tables were allocated, since it is
        // the only record of how many there are.
        for (s32 kind = 0; kind < manager->collectionCount; kind++) {
            SpriteResourceTable_Free(SpriteResourceTable_GetEntry(manager->tables, kind));
        }
        Heap_Free(manager->tables);
        manager->tables = nullptr;
    }
    SpriteSystem_FreeManager(system, manager);
}

// Ends the system itself. Managers should be freed before this: a count above zero fails a check,
// but the teardown goes on and does not free them.
void SpriteSystem_Free(SpriteSystem *system)
{
    if (system == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (system->managerCount != 0) {
        Debug_AssertFailed();
    }
    CellTransfer_Free(system->cellTransferStates);
    system->cellTransferStates = nullptr;
    // The character and palette transfer managers are shared, so they are ended only by a system
    // marked as their owner. The global OAM follows the same rule with a flag of its own.
    if (system->ownsTransfers) {
        CharTransfer_Free();
        PlttTransfer_Free();
    }
    // The OAM may already have been ended by someone else, hence the second test.
    if (system->ownsOam && GlobalOam_Exists()) {
        GlobalOam_Free();
    }
    Heap_Free(system);
}

SpriteList *SpriteSystem_GetSpriteList(SpriteManager *manager)
{
    return ListOf(manager);
}

// Passes this manager's sprites through one list update; managers are updated one at a time by
// their owners.
void SpriteSystem_UpdateSprites(SpriteManager *manager)
{
    if (manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteList_Update(manager->spriteList);
}

// Takes no manager, as the pending cell transfers are kept outside of them.
void SpriteSystem_UpdateCellTransfers()
{
    CellTransfer_Update();
}

// Works on the global OAM and not on one manager's sprites, so no manager is passed.
void SpriteSystem_TransferOam()
{
    GlobalOam_ApplyAll();
}

// The usual load by archive number. The null handle sends LoadChars to the archive number, and the
// VRAM taken can be given back when the characters are unloaded.
bool SpriteSystem_LoadChars(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 vramType, s32 id)
{
    return LoadChars(system, manager, archive, nullptr, member, compressed, vramType, id, FREEABLE);
}

bool SpriteSystem_LoadCharsFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 vramType, s32 id)
{
    // A null handle has to stop here: LoadChars would take it as a request to open an archive by
    // number and read the member from archive 0.
    return handle != nullptr && LoadChars(system, manager, 0, handle, member, compressed, vramType, id, FREEABLE);
}

// Uses the transfer that is not the freeable one, together with the current mapping mode, so it
// suits characters that stay for as long as the transfer manager does.
bool SpriteSystem_LoadCharsPermanent(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 vramType, s32 id)
{
    return LoadChars(system, manager, archive, nullptr, member, compressed, vramType, id, PERMANENT_CURRENT);
}

// Like SpriteSystem_LoadChars in that the VRAM can be given back, but placed by the mapping mode
// in force at the time of the call.
bool SpriteSystem_LoadCharsWithCurrentMapping(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 vramType, s32 id)
{
    return LoadChars(system, manager, archive, nullptr, member, compressed, vramType, id, FREEABLE_CURRENT);
}

bool SpriteSystem_LoadCharsFromOpenArchiveWithCurrentMapping(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 vramType, s32 id)
{
    return handle != nullptr && LoadChars(system, manager, 0, handle, member, compressed, vramType, id, FREEABLE_CURRENT);
}

s8 SpriteSystem_LoadPalette(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id)
{
    return LoadPalette(system, manager, archive, nullptr, member, compressed, paletteCount, vramType, id);
}

s8 SpriteSystem_LoadPaletteFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id)
{
    // Null is refused for the same reason as in the character loads: LoadPalette would fall back
    // to archive 0.
    return handle != nullptr ? LoadPalette(system, manager, 0, handle, member, compressed, paletteCount, vramType, id) : -1;
}

// Loads the palette into hardware first and then copies it back into paletteData, so that the
// buffered copy agrees with what is shown. Nothing is copied when the load fails.
s8 SpriteSystem_LoadPaletteWithPaletteData(PaletteData *paletteData, u32 kind, SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id)
{
    s8 index = SpriteSystem_LoadPalette(system, manager, archive, member, compressed, paletteCount, vramType, id);
    if (index != -1) {
        // The start is counted in colours and the size in bytes, with 16 two-byte colours to a
        // palette: index 2 with 3 palettes starts at colour 32 and copies 96 bytes.
        PaletteData_CopyFromHardware(paletteData, kind, static_cast<u32>(index) * 16, static_cast<u32>(paletteCount) * 32);
    }
    return index;
}

s8 SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(PaletteData *paletteData, u32 kind, SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id)
{
    s8 index = SpriteSystem_LoadPaletteFromOpenArchive(system, manager, handle, member, compressed, paletteCount, vramType, id);
    if (index != -1) {
        // The same units as in the load by archive number: 16 colours on for each palette index,
        // 32 bytes for each palette.
        PaletteData_CopyFromHardware(paletteData, kind, static_cast<u32>(index) * 16, static_cast<u32>(paletteCount) * 32);
    }
    return index;
}

bool SpriteSystem_LoadCellBank(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id)
{
    return LoadBank(system, manager, SPRITE_RESOURCE_CELL_BANK, archive, nullptr, member, compressed, id);
}

bool SpriteSystem_LoadCellBankFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 id)
{
    // LoadBank also reads a null handle as archive 0, so it is kept out here.
    return handle != nullptr && LoadBank(system, manager, SPRITE_RESOURCE_CELL_BANK, 0, handle, member, compressed, id);
}

bool SpriteSystem_LoadCellAnimBank(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id)
{
    return LoadBank(system, manager, SPRITE_RESOURCE_CELL_ANIM_BANK, archive, nullptr, member, compressed, id);
}

bool SpriteSystem_LoadCellAnimBankFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 id)
{
    return handle != nullptr && LoadBank(system, manager, SPRITE_RESOURCE_CELL_ANIM_BANK, 0, handle, member, compressed, id);
}

// Swaps the character data of a loaded resource under the same id, so sprites already using it
// keep their resource. An unknown id fails a check and changes nothing.
void SpriteSystem_ReplaceChars(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id)
{
    if (system == nullptr || manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteResourceCollection *collection = manager->collections[SPRITE_RESOURCE_CHARS];
    SpriteResource *resource = SpriteResource_FindById(collection, id);
    if (resource == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // VRAM is written again only after a successful read; on failure the old data stays both in
    // memory and on screen.
    if (SpriteResource_ReplaceChars(collection, resource, archive, member, compressed, HeapOf(system))) {
        SpriteResource_RetransferChars(resource);
    }
}

// The open-archive twin of SpriteSystem_ReplaceChars, with the same rule: the retransfer happens
// only when the new data was read.
void SpriteSystem_ReplaceCharsFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 id)
{
    if (system == nullptr || manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteResourceCollection *collection = manager->collections[SPRITE_RESOURCE_CHARS];
    SpriteResource *resource = SpriteResource_FindById(collection, id);
    if (resource == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (SpriteResource_ReplaceCharsFromOpenArchive(collection, resource, handle, member, compressed, HeapOf(system))) {
        SpriteResource_RetransferChars(resource);
    }
}

// Swaps colours under an existing id. The resource is not registered anew; its data is sent again
// by the retransfer instead.
void SpriteSystem_ReplacePalette(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id)
{
    if (system == nullptr || manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteResourceCollection *collection = manager->collections[SPRITE_RESOURCE_PALETTE];
    SpriteResource *resource = SpriteResource_FindById(collection, id);
    if (resource == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (SpriteResource_ReplacePalette(collection, resource, archive, member, compressed, HeapOf(system))) {
        SpriteResource_RetransferPalette(resource);
    }
}

// Takes the resource out of both the collection and the tracking list, so that the teardown of the
// manager does not meet it a second time. The index 0 is SPRITE_RESOURCE_CHARS; the three
// functions below use 1 to 3 in the same way.
bool SpriteSystem_UnloadChars(SpriteManager *manager, s32 id)
{
    return manager != nullptr && SpriteResource_UnloadCharsWithList(manager->collections[0], manager->lists[0], id);
}

bool SpriteSystem_UnloadPalette(SpriteManager *manager, s32 id)
{
    return manager != nullptr && SpriteResource_UnloadPaletteWithList(manager->collections[1], manager->lists[1], id);
}

// Cell banks and their animations take no VRAM step when loaded, so plain removal is enough for
// them.
bool SpriteSystem_UnloadCellBank(SpriteManager *manager, s32 id)
{
    return manager != nullptr && SpriteResource_RemoveWithList(manager->collections[2], manager->lists[2], id);
}

bool SpriteSystem_UnloadCellAnimBank(SpriteManager *manager, s32 id)
{
    return manager != nullptr && SpriteResource_RemoveWithList(manager->collections[3], manager->lists[3], id);
}

// Null, with a failed check, when the id is not loaded. No image proxy is passed along, so the
// result belongs to the palette resource alone.
PaletteProxy *SpriteSystem_GetPaletteProxy(SpriteManager *manager, s32 id)
{
    SpriteResource *resource = manager != nullptr ? SpriteResource_FindById(manager->collections[1], id) : nullptr;
    if (resource == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return SpriteResource_GetPaletteProxy(resource, nullptr);
}

// Gives the index for one screen, named by vramType, since a palette's place is asked for per
// screen. An unknown id gives -1.
s32 SpriteSystem_GetPaletteIndex(SpriteManager *manager, s32 id, s32 vramType)
{
    SpriteResource *resource = manager != nullptr ? SpriteResource_FindById(manager->collections[1], id) : nullptr;
    if (resource == nullptr) {
        Debug_AssertFailed();
        return -1;
    }
    return SpriteResource_GetPaletteIndex(resource, vramType);
}

// Makes a sprite from loaded resource ids and wraps it in a handle that owns the header built for
// it. Null means bad arguments or no room for the blocks. If only the sprite could not be made,
// the handle is still returned with a null sprite, so callers must not take a non-null handle as
// proof of a sprite.
SpriteHandle *SpriteSystem_AddSprite(SpriteSystem *system, SpriteManager *manager, const SpriteHandleTemplate *handleTemplate)
{
    if (system == nullptr || manager == nullptr || handleTemplate == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 heapId = HeapOf(system);
    auto *handle = static_cast<SpriteHandle *>(Heap_AllocFromHead(heapId, sizeof(SpriteHandle)));
    auto *headerList = static_cast<SpriteResourceHeaderList *>(Heap_AllocFromHead(heapId, sizeof(SpriteResourceHeaderList)));
    auto *header = static_cast<SpriteResourceHeader *>(Heap_AllocFromHead(heapId, sizeof(SpriteResourceHeader)));
    // The three blocks are requested before any is checked, so on failure whichever ones were
    // obtained are given back here.
    if (handle == nullptr || headerList == nullptr || header == nullptr) {
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (void *block : { static_cast<void *>(handle), static_cast<void *>(headerList), static_cast<void *>(header) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        return nullptr;
    }
    *headerList = { header, 1 };
    // A copy, because the template is const and the multi-cell ids may have to be changed.
    s32 ids[SPRITE_RESOURCE_TYPE_COUNT];
    std::memcpy(ids, handleTemplate->resourceIds, sizeof(ids));
    bool multiCells = manager->collections[4] != nullptr && manager->collections[5] != nullptr;
    for (s32 kind = 4; kind < 6; kind++) {
        // Multi-cells are optional: without both collections, or with an id that is not loaded,
        // the id becomes -1. The first four ids are passed on unchanged, and a missing character,
        // palette or cell id means no header is made.
        if (!multiCells || SpriteResource_FindById(manager->collections[kind], ids[kind]) == nullptr) {
            ids[kind] = SPRITE_RESOURCE_NONE;
        }
    }
    SpriteResource_MakeHeader(header, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], handleTemplate->vramTransfer,
        static_cast<u32>(handleTemplate->bgPriority), manager->collections[0], manager->collections[1],
        manager->collections[2], manager->collections[3], manager->collections[4], manager->collections[5]);
    // y 100 gives 409600 on the main screen and 1196032 on the sub screen, which is 292 pixels in
    // the shared space.
    s32 y = handleTemplate->y * kPixel + (handleTemplate->screen == SPRITE_SCREEN_SUB ? kSubScreenOffset : 0);
    SpriteTemplate spriteTemplate { manager->spriteList, header, { handleTemplate->x * kPixel, y, handleTemplate->z * kPixel },
        { 4096, 4096, 4096 }, 0, handleTemplate->priority, handleTemplate->screen, heapId };
    handle->sprite = Sprite_Add(&spriteTemplate);
    handle->header = header;
    handle->headerList = headerList;
    handle->vramTransfer = handleTemplate->vramTransfer;
    // Entered before the sprite is checked, so that a handle without a sprite can still be deleted
    // through SpriteHandle_Delete.
    sLiveHandles[handle] = manager;
    if (handle->sprite == nullptr) {
        Debug_AssertFailed();
        return handle;
    }
    // Read before it is overwritten: the template's palette is an offset from the one the sprite
    // starts with, so 1 on a base of 4 selects 5.
    u32 base = Sprite_GetExplicitPalette(handle->sprite);
    Sprite_SetAnimation(handle->sprite, handleTemplate->sequence);
    Sprite_SetExplicitPalette(handle->sprite, static_cast<u32>(handleTemplate->palette) + base);
    return handle;
}

// Makes a sprite from a header already in the manager's header list. The sprite borrows that
// header, no handle is made, and the caller gets the bare Sprite. It needs a manager filled by
// SpriteSystem_LoadResourcesFromTables, and an index from 0 up to one less than the list's count.
Sprite *SpriteSystem_AddSpriteFromHeaderList(SpriteSystem *system, SpriteManager *manager, const SpriteHeaderTemplate *headerTemplate)
{
    // The negative test comes before the cast, which would turn -1 into a huge unsigned index;
    // headerList is tested before its count is read.
    if (system == nullptr || manager == nullptr || headerTemplate == nullptr || manager->headerList == nullptr
        || headerTemplate->headerIndex < 0 || static_cast<u32>(headerTemplate->headerIndex) >= manager->headerList->count) {
        Debug_AssertFailed();
        return nullptr;
    }
    const SpriteResourceHeader *header = &manager->headerList->headers[headerTemplate->headerIndex];
    s32 y = headerTemplate->y * kPixel + (headerTemplate->screen == SPRITE_SCREEN_SUB ? kSubScreenOffset : 0);
    SpriteTemplate spriteTemplate { manager->spriteList, header, { headerTemplate->x * kPixel, y, headerTemplate->z * kPixel },
        { 4096, 4096, 4096 }, 0, headerTemplate->priority, headerTemplate->screen, HeapOf(system) };
    Sprite *sprite = Sprite_Add(&spriteTemplate);
    if (sprite == nullptr) {
        return nullptr;
    }
    Sprite_SetAnimation(sprite, headerTemplate->sequence);
    // Used as it stands, unlike in SpriteSystem_AddSprite, where the template's palette is added
    // to the sprite's first one.
    Sprite_SetExplicitPalette(sprite, static_cast<u32>(headerTemplate->palette));
    return sprite;
}

// For bare sprites. One that belongs to a handle goes through SpriteHandle_Delete instead, which
// also frees the handle and its header and takes it out of the live table.
void SpriteSystem_RemoveSprite(Sprite *sprite)
{
    Sprite_Remove(sprite);
}

// Frees a handle with everything SpriteSystem_AddSprite made for it. A second delete, or one after
// the manager's end, is refused by the first test, so owners and tasks need not agree on who comes
// first.
void SpriteHandle_Delete(SpriteHandle *handle)
{
    if (!IsLive(handle)) {
        return;
    }
    // Out of the table before anything is freed, so the address is not taken for a live handle
    // afterwards.
    sLiveHandles.erase(handle);
    // Only sprites with per-frame transfer give their image proxy back here. The proxy is read
    // through the header, so this has to come before the header list is freed.
    if (handle->vramTransfer) {
        SpriteResource_ReleaseImageProxy(handle->header->imageProxy);
    }
    Sprite_Remove(handle->sprite);
    // The handle's header is the array of this one-entry list, so it is not freed separately.
    SpriteResource_FreeHeaderList(handle->headerList);
    Heap_Free(handle);
}

// Takes pixels on the sprite's own screen; the 192-pixel shift for the sub screen is added for the
// caller.
void SpriteSystem_SetSpritePosition(Sprite *sprite, s16 x, s16 y)
{
    SpriteSystem_SetSpritePositionWithSubOffset(sprite, x, y, kSubScreenOffset);
}

void SpriteSystem_GetSpritePosition(const Sprite *sprite, s16 *x, s16 *y)
{
    SpriteSystem_GetSpritePositionWithSubOffset(sprite, x, y, kSubScreenOffset);
}

// For callers whose sub screen lies at another distance; subOffset is in fixed point, not pixels,
// and is ignored for sprites not on the sub screen. The z of the sprite is set to 0.
void SpriteSystem_SetSpritePositionWithSubOffset(Sprite *sprite, s16 x, s16 y, s32 subOffset)
{
    FixedVec3 position { x * kPixel, y * kPixel + ScreenOffset(sprite, subOffset), 0 };
    Sprite_SetPosition(sprite, &position);
}

// Must be given the same subOffset the position was set with, or y comes back shifted. Division
// drops the fraction towards zero: 6144 reads as 1 and -6144 as -1.
void SpriteSystem_GetSpritePositionWithSubOffset(const Sprite *sprite, s16 *x, s16 *y, s32 subOffset)
{
    const FixedVec3 *position = Sprite_GetPosition(sprite);
    *x = static_cast<s16>(position->x / kPixel);
    *y = static_cast<s16>((position->y - ScreenOffset(sprite, subOffset)) / kPixel);
}

// Relative, so the screen makes no difference and no offset is applied. Working on a copy of the
// position keeps z and any fraction of a pixel.
void SpriteSystem_MoveSprite(Sprite *sprite, s16 dx, s16 dy)
{
    FixedVec3 position = *Sprite_GetPosition(sprite);
    position.x += dx * kPixel;
    position.y += dy * kPixel;
    Sprite_SetPosition(sprite, &position);
}

void SpriteSystem_SetSpriteRotation(Sprite *sprite, u16 angle)
{
    Sprite_SetRotation(sprite, angle);
}

void SpriteSystem_AddSpriteRotation(Sprite *sprite, s32 angle)
{
    // The cast wraps the sum at 65536, so turning can go on without end: 65000 plus 1000 gives
    // 464. Negative angles wrap the other way.
    Sprite_SetRotation(sprite, static_cast<u16>(Sprite_GetRotation(sprite) + angle));
}

// Starts from the current scale so that z is kept. A factor of 1.5 is stored as 6144, and what
// lies below 1/4096 is cut off.
void SpriteSystem_SetSpriteAffineScale(Sprite *sprite, float x, float y)
{
    FixedVec3 scale = *Sprite_GetAffineScale(sprite);
    scale.x = static_cast<s32>(4096.0f * x);
    scale.y = static_cast<s32>(4096.0f * y);
    Sprite_SetAffineScale(sprite, &scale);
}

// Adds to the scale and does not multiply it: 0.5 on top of 1.0 is 2048 plus 4096, which gives
// 6144, or 1.5.
void SpriteSystem_AddSpriteAffineScale(Sprite *sprite, float x, float y)
{
    FixedVec3 scale = *Sprite_GetAffineScale(sprite);
    scale.x = static_cast<s32>(4096.0f * x + static_cast<float>(scale.x));
    scale.y = static_cast<s32>(4096.0f * y + static_cast<float>(scale.y));
    Sprite_SetAffineScale(sprite, &scale);
}

// The inverse of the setter: a stored 6144 reads as 1.5.
void SpriteSystem_GetSpriteAffineScale(const Sprite *sprite, float *x, float *y)
{
    const FixedVec3 *scale = Sprite_GetAffineScale(sprite);
    *x = static_cast<float>(scale->x) / 4096.0f;
    *y = static_cast<float>(scale->y) / 4096.0f;
}

void SpriteSystem_TickSpriteAnimation(Sprite *sprite)
{
    // 4096 is 1.0 in fixed point, one normal step of animation for each call.
    Sprite_UpdateAnimation(sprite, 4096);
}

void SpriteHandle_TickAnimation(SpriteHandle *handle)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_UpdateAnimation(sprite, 4096);
    }
}

void SpriteHandle_TickAnimationTwice(SpriteHandle *handle)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        // Twice the normal step, passed as a single update and not as two calls.
        Sprite_UpdateAnimation(sprite, 8192);
    }
}

// The amount is in the same fixed point as the ticks above, so 2048 advances by half a normal
// step.
void SpriteHandle_UpdateAnimation(SpriteHandle *handle, s32 amount)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_UpdateAnimation(sprite, amount);
    }
}

u32 SpriteHandle_GetAnimationCount(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    // A refused handle reads as zero, as in the other getters below, and that cannot be told apart
    // from a real zero.
    return sprite != nullptr ? Sprite_GetAnimationCount(sprite) : u32 {};
}

void SpriteHandle_SetAnimation(SpriteHandle *handle, u32 sequence)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAnimation(sprite, sequence);
    }
}

void SpriteHandle_SetAnimationIfChanged(SpriteHandle *handle, u32 sequence)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAnimationIfChanged(sprite, sequence);
    }
}

u16 SpriteHandle_GetAnimation(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetAnimation(sprite) : u16 {};
}

void SpriteHandle_SetAutoAnimate(SpriteHandle *handle, u8 flag)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAutoAnimate(sprite, flag);
    }
}

void SpriteHandle_SetAnimSpeed(SpriteHandle *handle, s32 speed)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAnimSpeed(sprite, speed);
    }
}

bool SpriteHandle_IsAnimating(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    // False for a refused handle, so a loop waiting for an animation to end does not hang on a
    // deleted sprite.
    return sprite != nullptr ? Sprite_IsAnimating(sprite) : bool {};
}

void SpriteHandle_SetAnimFrame(SpriteHandle *handle, u16 frame)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAnimFrame(sprite, frame);
    }
}

u16 SpriteHandle_GetAnimFrame(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetAnimFrame(sprite) : u16 {};
}

void SpriteHandle_SetDrawFlag(SpriteHandle *handle, u8 flag)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetDrawFlag(sprite, flag);
    }
}

u8 SpriteHandle_GetDrawFlag(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetDrawFlag(sprite) : u8 {};
}

void SpriteHandle_SetExplicitPalette(SpriteHandle *handle, u32 palette)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetExplicitPalette(sprite, palette);
    }
}

void SpriteHandle_SetPaletteOffset(SpriteHandle *handle, u32 offset)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetPaletteOffset(sprite, offset);
    }
}

u8 SpriteHandle_GetPaletteOffset(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetPaletteOffset(sprite) : u8 {};
}

void SpriteHandle_SetOamPriority(SpriteHandle *handle, u8 priority)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetOamPriority(sprite, priority);
    }
}

u8 SpriteHandle_GetOamPriority(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetOamPriority(sprite) : u8 {};
}

void SpriteHandle_SetPriority(SpriteHandle *handle, u16 priority)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetPriority(sprite, priority);
    }
}

u16 SpriteHandle_GetPriority(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetPriority(sprite) : u16 {};
}

void SpriteHandle_SetPosition(SpriteHandle *handle, s16 x, s16 y)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_SetSpritePosition(sprite, x, y);
    }
}

// Both outputs are set to 0 first, so they are defined even when the handle is refused. The
// pointers themselves must not be null.
void SpriteHandle_GetPosition(SpriteHandle *handle, s16 *x, s16 *y)
{
    *x = 0;
    *y = 0;
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_GetSpritePosition(sprite, x, y);
    }
}

void SpriteHandle_Move(SpriteHandle *handle, s16 dx, s16 dy)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_MoveSprite(sprite, dx, dy);
    }
}

// Takes raw fixed-point coordinates in the space both screens share. No sub-screen shift is added,
// so y 10 on the sub screen has to be given as 827392. Unlike the pixel setter, it keeps z.
void SpriteHandle_SetPositionFx(SpriteHandle *handle, s32 x, s32 y)
{
    Sprite *sprite = SpriteOf(handle);
    if (sprite == nullptr) {
        return;
    }
    FixedVec3 position { x, y, Sprite_GetPosition(sprite)->z };
    Sprite_SetPosition(sprite, &position);
}

// The raw counterpart of SpriteHandle_GetPosition: fractions are kept, and a sub-screen y still
// contains the 192-pixel shift.
void SpriteHandle_GetPositionFx(SpriteHandle *handle, s32 *x, s32 *y)
{
    *x = 0;
    *y = 0;
    if (const Sprite *sprite = SpriteOf(handle)) {
        *x = Sprite_GetPosition(sprite)->x;
        *y = Sprite_GetPosition(sprite)->y;
    }
}

// Moves by fractions of a pixel, for example 2048 for half of one, which builds up over calls
// because the stored position keeps the fraction.
void SpriteHandle_MoveFx(SpriteHandle *handle, s32 dx, s32 dy)
{
    Sprite *sprite = SpriteOf(handle);
    if (sprite == nullptr) {
        return;
    }
    FixedVec3 position = *Sprite_GetPosition(sprite);
    position.x += dx;
    position.y += dy;
    Sprite_SetPosition(sprite, &position);
}

void SpriteHandle_SetAffineMode(SpriteHandle *handle, u8 mode)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAffineMode(sprite, mode);
    }
}

void SpriteHandle_SetAffineScale(SpriteHandle *handle, float x, float y)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_SetSpriteAffineScale(sprite, x, y);
    }
}

void SpriteHandle_AddAffineScale(SpriteHandle *handle, float x, float y)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_AddSpriteAffineScale(sprite, x, y);
    }
}

// A refused handle gives a scale of 0, not 1.0.
void SpriteHandle_GetAffineScale(SpriteHandle *handle, float *x, float *y)
{
    *x = 0;
    *y = 0;
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_GetSpriteAffineScale(sprite, x, y);
    }
}

void SpriteHandle_SetRotation(SpriteHandle *handle, u16 angle)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetRotation(sprite, angle);
    }
}

void SpriteHandle_AddRotation(SpriteHandle *handle, s32 angle)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        SpriteSystem_AddSpriteRotation(sprite, angle);
    }
}

void SpriteHandle_SetFlipMode(SpriteHandle *handle, u8 flip)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetFlipMode(sprite, flip);
    }
}

void SpriteHandle_SetAffineTranslation(SpriteHandle *handle, s16 x, s16 y)
{
    // Given in pixels and used as a displacement, so the sub-screen shift has no part in it.
    // Negative values are allowed, and any s16 times 4096 fits in 32 bits.
    FixedVec3 offset { x * kPixel, y * kPixel, 0 };
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetAffineTranslation(sprite, &offset);
    }
}

void SpriteHandle_SetMosaic(SpriteHandle *handle, s32 mosaic)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetMosaic(sprite, mosaic);
    }
}

void SpriteHandle_SetObjMode(SpriteHandle *handle, s32 mode)
{
    if (Sprite *sprite = SpriteOf(handle)) {
        Sprite_SetObjMode(sprite, mode);
    }
}

u32 SpriteHandle_GetUserAttribute(SpriteHandle *handle)
{
    Sprite *sprite = SpriteOf(handle);
    return sprite != nullptr ? Sprite_GetUserAttribute(sprite) : u32 {};
}
