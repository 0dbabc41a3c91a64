/*
 * Allocates zeroed sprite systems and managers and prepares the shared character, palette and OAM
 * managers for an application. The system comes first, because it remembers the heap that the
 * later calls allocate from; a manager must exist before it can be given a sprite list.
 */
#include "game/system/frame/sprite_system_setup.h"

#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

SpriteSystem *SpriteSystem_New(u32 heapId)
{
    auto *system = static_cast<SpriteSystem *>(Heap_AllocFromHead(heapId, sizeof(SpriteSystem)));
    if (system == nullptr) {
        return nullptr;
    }
    std::memset(static_cast<void *>(system), 0, sizeof(*system));
    system->heapId = static_cast<s32>(heapId);
    system->managerCount = 0;
    // SpriteSystem_InitRendering sets up the global OAM only while this is 1, so code that does
    // that itself must clear it before the call.
    system->ownsOam = 1;
    system->ownsTransfers = 1;
    return system;
}

SpriteManager *SpriteSystem_NewManager(SpriteSystem *system)
{
    if (system == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *manager = static_cast<SpriteManager *>(Heap_AllocFromHead(static_cast<u32>(system->heapId), sizeof(SpriteManager)));
    if (manager == nullptr) {
        return nullptr;
    }
    std::memset(static_cast<void *>(manager), 0, sizeof(*manager));
    // Counted only once the memory is there, so a failed allocation leaves the count as it was.
    system->managerCount++;
    return manager;
}

SpriteRenderer *SpriteSystem_GetRenderer(SpriteSystem *system)
{
    // The renderer is part of the system's own block: the pointer lasts as long as the system and
    // must not be freed.
    return system != nullptr ? &system->renderer : nullptr;
}

int SpriteSystem_InitRendering(SpriteSystem *system, const SpriteRenderingTemplate *rendering,
    const SpriteCharTemplate *chars, s32 paletteCount)
{
    if (system == nullptr || rendering == nullptr || chars == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 heapId = static_cast<u32>(system->heapId);
    const CharTransferTemplate charTemplate { static_cast<s32>(chars->taskCount), chars->mainVramSize, chars->subVramSize, heapId };
    CharTransfer_Init(&charTemplate, chars->mainMapping, chars->subMapping);
    PlttTransfer_Init(paletteCount, heapId);
    OamManager_ResetAll();
    if (system->ownsOam == 1) {
        // The first four values serve the main engine and the last four the sub engine: { 0, 128,
        // 0, 32, ... } gives the main engine 128 entries from 0 and 32 affine sets from 0.
        const s32 *v = rendering->values;
        GlobalOam_Init(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], heapId);
    }
    system->cellTransferStates = CellTransfer_New(32, heapId);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    return 1;
}

int SpriteSystem_InitSpriteList(SpriteSystem *system, SpriteManager *manager, s32 maxSprites)
{
    if (system == nullptr || manager == nullptr) {
        return 0;
    }
    manager->spriteList = SpriteRenderer_NewSpriteList(maxSprites, &system->renderer, static_cast<u32>(system->heapId));
    return 1;
}
