/*
 * Shows a newly caught creature's entry as a small state machine run by a system task.
 * NewEntryDisplay_New allocates the display, loads two palette files, puts the picture on screen
 * under full darkness, starts the fades and creates the task last. The task then lifts the
 * darkness, waits for the fades, plays the cry and settles in the ready state, which callers poll
 * before taking the picture. The display owns its palette files and task until
 * NewEntryDisplay_Delete, but only borrows the palette record, the background config and the
 * picture.
 */
#include "game/creature_index/new_entry_display.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature_sprite.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette_data.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstdio>
#include <cstring>

namespace {

// One palette: 16 colours of two bytes each.
constexpr u32 kCycleBytes = 32;
constexpr u32 kAllPlanes = 63;
constexpr s32 kBlack = -16;
constexpr u32 kFileRegional = 23;
constexpr u32 kFileNational = 24;
constexpr u32 kFileB = 26;
constexpr s32 kReady = 4;

// The file is kept in files even when its colours are rejected, so Delete can still free it. An
// accepted colors pointer points into that file and lives only as long as it does.
void LoadCycleFile(NewEntryPaletteCycle *cycle, u32 slot, ArchiveHandle *archive, u32 member, u32 heapId)
{
    PaletteBlock *block = nullptr;
    cycle->files[slot] = archive != nullptr ? Graphics_GetPaletteDataFromOpenArchive(archive, member, &block, heapId)
                                            : nullptr;
    // A file shorter than one palette would be read past its end.
    if (block != nullptr && block->colors != nullptr && block->size >= kCycleBytes) {
        cycle->colors[slot] = block->colors;
    }
}

// The counter is not reset at the first switch, so the limits are cumulative. With 16 and 32,
// calls 1 to 16 count up, call 17 queues file 1, calls 18 to 33 count on to 32, and call 34 wraps
// to file 0 with the counter at 0.
void StepPaletteCycle(NewEntryPaletteCycle *cycle)
{
    if (cycle->counter < cycle->limits[cycle->index]) {
        cycle->counter++;
        return;
    }
    cycle->index++;
    if (cycle->index > 1) {
        cycle->index = 0;
        cycle->counter = 0;
    }
    // A missing file still takes its turn, during which the palette keeps its present colours.
    if (cycle->colors[cycle->index] != nullptr) {
        VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, 0, cycle->colors[cycle->index], kCycleBytes);
    }
}

// Each call advances at most one state, so ready comes on the fourth call at the earliest.
void Task(SysTask *, void *data)
{
    auto *d = static_cast<NewEntryDisplay *>(data);
    switch (d->state) {
    case 0:
        GX_SetBlendBrightness(&DisplayRegisters.main.blend, 0, 0);
        d->state = 1;
        break;
    case 1:
        // This waits for any fade on the shared palette record, not just the one started in New.
        if ((PaletteData_GetFadingKinds(d->palette) & 0xFFFF) == 0
            && (d->picture == nullptr || !CreatureSprite_IsFading(d->picture))) {
            d->state = 2;
        }
        break;
    case 2:
        // A cry that does not start leaves state 3 to pass at once.
        Sound_PlayCreatureCryEx(SOUND_CRY_VARIANT_PLAIN, d->species, 511, 511, 511, 0);
        d->state = 3;
        break;
    case 3:
        if (!Sound_IsCreatureCryPlaying()) {
            d->state = kReady;
        }
        break;
    default: break;
    }
    // Outside the switch, so the cycle runs in every state and goes on after ready.
    if (d->paletteCycleOn != 0) {
        StepPaletteCycle(&d->paletteCycle);
    }
}

} // namespace

NewEntryDisplay *NewEntryDisplay_New(const NewEntryDisplayArgs *args)
{
    if (args == nullptr || args->creature == nullptr || args->palette == nullptr) {
        return nullptr;
    }
    auto *d = static_cast<NewEntryDisplay *>(Heap_AllocFromHead(args->heapId, sizeof(NewEntryDisplay)));
    if (d == nullptr) {
        return nullptr;
    }
    // Zeroing sets state 0, cycle index 0 and null colours, which LoadCycleFile leaves alone on
    // failure.
    std::memset(d, 0, sizeof(*d));
    d->species = Creature_GetValue(args->creature, CREATURE_VALUE_SPECIES, nullptr);
    d->bg = args->bg;
    d->palette = args->palette;
    ArchiveHandle *archive = nullptr;
    if (Archive_Exists(NEW_ENTRY_ARCHIVE)) {
        archive = Archive_Open(NEW_ENTRY_ARCHIVE, args->heapId);
    } else {
        std::fprintf(stderr, "new entry: archive %u is missing; shown without its palette cycle\n", NEW_ENTRY_ARCHIVE);
    }

    if (args->creatureSprites != nullptr) {
        CreaturePictureSpec spec {};
        Creature_MakeSpriteTemplate(&spec, args->creature, 2);
        d->picture = CreatureSprite_Add(args->creatureSprites, &spec, NEW_ENTRY_PICTURE_X, NEW_ENTRY_PICTURE_Y, 0, 0,
            nullptr, nullptr);
    }
    // Black until the task's first step, when the palette fade has taken over.
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, kAllPlanes, kBlack);

    NewEntryPaletteCycle *cycle = &d->paletteCycle;
    // Only the value 1 selects the national file; any other value takes the regional one.
    LoadCycleFile(cycle, 0, archive, args->nationalIndex == 1 ? kFileNational : kFileRegional, args->heapId);
    LoadCycleFile(cycle, 1, archive, kFileB, args->heapId);
    cycle->limits[0] = 16;
    cycle->limits[1] = 32;
    // File 0 goes in through the palette record so that the fade covers it; later switches are
    // queued straight to VRAM.
    if (cycle->colors[0] != nullptr && PaletteData_GetUnfadedBuffer(d->palette, PALETTE_KIND_MAIN_BG) != nullptr) {
        PaletteData_LoadBuffer(d->palette, cycle->colors[0], PALETTE_KIND_MAIN_BG, 0, kCycleBytes);
    }
    d->paletteCycleOn = 1;
    if (archive != nullptr) {
        Archive_Close(archive);
    }

    if (d->picture != nullptr) {
        CreatureSprite_StartFade(d->picture, 10, 0, 0, 0);
    }
    // The fade takes a bit mask of kinds, whereas PaletteData_LoadBuffer takes the plain kind
    // number.
    PaletteData_StartFade(d->palette, (1u << PALETTE_KIND_MAIN_BG) | (1u << PALETTE_KIND_MAIN_OBJ), 0xFFFF, 0, 15, 0, 0);
    PaletteData_SetTransferAll(d->palette, 0);
    d->task = SysTask_Create(Task, d, 0);
    return d;
}

// Ready is a final state, so once true this stays true for the life of the display.
bool NewEntryDisplay_IsReady(const NewEntryDisplay *display)
{
    return display != nullptr && display->state == kReady;
}

CreatureSprite *NewEntryDisplay_GetCreatureSprite(NewEntryDisplay *display)
{
    return display != nullptr ? display->picture : nullptr;
}

// The counter and index are left alone, so turning the cycle back on resumes where it stopped.
void NewEntryDisplay_SetPaletteCycle(NewEntryDisplay *display, u32 on)
{
    if (display != nullptr) {
        display->paletteCycleOn = on;
    }
}

void NewEntryDisplay_Delete(NewEntryDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (void *file : display->paletteCycle.files) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    // The task's data is the display itself, so it must be removed before that memory is freed.
    if (display->task != nullptr) {
        SysTask_Remove(display->task);
    }
    Heap_Free(display);
}
