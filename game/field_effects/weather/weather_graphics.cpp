// The weather slots' graphics: the sprite machinery of the particle sets
// and the BG2 overlays, read from archive 65 one member per loading step.
// Every member and row is checked here, where it enters; a bad one fails
// the step and the caller empties the slot.
#include "game/field_effects/weather/weather_system.h"

#include <cstring>

#include "fx/fx.h"
#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kBg2 = 2;
// Palette slot 6 is used twice: the colours go to byte offset 6 * 32 = 192, and LoadOverlayTilemap
// points the map entries at the same slot, so both must take it from here.
constexpr u32 kOverlayPalette = 6;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kMapSide = 32;
constexpr s32 kMainScreen = 1;
constexpr u32 kSpritePriority = 1;

// Resource kinds and the archive member of each kind's table.
constexpr u32 kChars = SPRITE_RESOURCE_CHARS;
constexpr u32 kPalette = SPRITE_RESOURCE_PALETTE;
constexpr u32 kCells = SPRITE_RESOURCE_CELL_BANK;
constexpr u32 kAnims = SPRITE_RESOURCE_CELL_ANIM_BANK;
// Indexed by the kind value, so the order here must follow the numeric values of the four
// constants above and not the order in which they are listed.
constexpr u32 kTableMembers[WEATHER_RESOURCE_KINDS] = {63, 64, 61, 62};

struct OverlaySet {
    u16 palette;
    u16 tiles;
    u16 tilemap;
};

// The row index is slot->overlaySet and the numbers are archive members. Rows may share members:
// the first two use tiles 36 and tilemap 38 and differ only in palette 21 or 37.
const OverlaySet kOverlaySets[] = {
    {21, 36, 38}, {37, 36, 38}, {9, 8, 10}, {42, 44, 43}, {30, 29, 31}, {46, 45, 47},
    {51, 45, 47}, {52, 53, 54}, {49, 48, 50}, {55, 56, 57}, {58, 59, 60},
};
constexpr u32 kOverlaySetCount = sizeof(kOverlaySets) / sizeof(kOverlaySets[0]);

bool HasParticles(const WeatherEffectSlot *slot)
{
    return slot->particleSet != WEATHER_NO_SET;
}

// Null stands for a number outside the table. LoadOverlayPart has to test WEATHER_NO_SET before
// calling this, because having no overlay counts as success and null counts as failure.
const OverlaySet *OverlayOf(const WeatherEffectSlot *slot)
{
    return slot->overlaySet < kOverlaySetCount ? &kOverlaySets[slot->overlaySet] : nullptr;
}

BgConfig *BgOf(const WeatherSystem *system)
{
    return system->fieldSystem != nullptr ? system->fieldSystem->bgConfig : nullptr;
}

// A failure is not reported: the table stays empty, and LoadResource then refuses the row because
// it is not below a count of 0.
void LoadTable(WeatherSystem *system, u32 kind)
{
    SpriteResourceTable &table = system->tables[kind];
    table = {};
    u32 size = 0;
    void *file = Graphics_LoadMemberFromOpenArchiveWithSize(system->archive, kTableMembers[kind], 0, kHeap, 0, &size);
    if (file == nullptr) {
        return;
    }
    // A table of another kind would load the wrong files under its rows.
    u32 type = 0;
    if (size >= sizeof(type)) {
        std::memcpy(&type, file, sizeof(type));
    }
    // The size is tested again because type stays 0 for a file too short to hold it, and 0 is
    // itself a valid kind.
    if (size >= sizeof(type) && type == kind) {
        SpriteResourceTable_Load(file, size, &table, kHeap);
    }
    Heap_Free(file);
}

// The slot's particle set picks the same row number in all four tables. Null means nothing was
// loaded, and for characters and palettes a resource that failed its transfer has already been
// taken out of the collection.
SpriteResource *LoadResource(WeatherSystem *system, const WeatherEffectSlot *slot, u32 kind)
{
    const SpriteResourceTable &table = system->tables[kind];
    const s32 row = slot->particleSet;
    if (system->archive == nullptr || system->collections[kind] == nullptr || row >= table.count) {
        return nullptr;
    }
    const SpriteResourceTableRow &r = table.rows[row];
    // This has to come before the cast to u32, which would turn -1 into member 4294967295.
    if (r.member < 0) {
        return nullptr;
    }
    const u32 member = static_cast<u32>(r.member);
    SpriteResourceCollection *collection = system->collections[kind];
    switch (kind) {
    case kChars: {
        SpriteResource *chars = SpriteResource_LoadCharsFromOpenArchiveWithTailFlag(collection, system->archive,
            member, r.compressed, r.id, r.vramType, kHeap, 1);
        if (chars == nullptr) {
            return nullptr;
        }
        // The caller gets only null and so could not find this resource again. It must leave the
        // collection here, or its entry would stay taken.
        if (!SpriteResource_TransferCharsFreeable(chars)) {
            SpriteResource_Remove(collection, chars);
            return nullptr;
        }
        // The file data is the source of the transfer, so it can be dropped only after the
        // transfer has succeeded.
        SpriteResource_DiscardFileData(chars);
        return chars;
    }
    case kPalette: {
        SpriteResource *palette = SpriteResource_LoadPaletteFromOpenArchiveWithTailFlag(collection,
            system->archive, member, r.compressed, r.id, r.vramType, r.paletteCount, kHeap, 1);
        if (palette == nullptr) {
            return nullptr;
        }
        if (!SpriteResource_TransferPalette(palette)) {
            SpriteResource_Remove(collection, palette);
            return nullptr;
        }
        SpriteResource_DiscardFileData(palette);
        return palette;
    }
    // Cell and animation banks are not transferred to VRAM here, so their file data is not
    // discarded and there is no transfer to undo.
    default:
        return SpriteResource_LoadFromOpenArchive(collection, system->archive, member, r.compressed, r.id, kind,
            kHeap);
    }
}

// A slot without particles succeeds without doing anything, which lets every slot go through the
// same list of steps.
bool LoadParticleResource(WeatherSystem *system, WeatherEffectSlot *slot, u32 kind)
{
    if (!HasParticles(slot)) {
        return true;
    }
    if (slot->resources == nullptr) {
        return false;
    }
    // A null result is stored as well. ReleaseGraphics skips null entries, so a slot that failed
    // halfway can still be released.
    slot->resources->resources[kind] = LoadResource(system, slot, kind);
    return slot->resources->resources[kind] != nullptr;
}

bool LoadOverlayPalette(WeatherSystem *system, const OverlaySet &set)
{
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteDataFromOpenArchive(system->archive, set.palette, &palette, kHeap);
    if (file == nullptr) {
        return false;
    }
    // The upload below takes a fixed 32 bytes whatever the file holds, so a smaller palette is
    // refused rather than read past its end.
    const bool whole = palette != nullptr && palette->colors != nullptr && palette->size >= kPaletteBytes;
    if (whole) {
        Bg_LoadPalette(kBg2, palette->colors, kPaletteBytes, kOverlayPalette * kPaletteBytes);
    }
    // The colours are read from the loaded file, so it is freed after the upload, and also when
    // the palette was refused.
    Heap_Free(file);
    return whole;
}

bool LoadOverlayTiles(WeatherSystem *system, const OverlaySet &set)
{
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharDataFromOpenArchive(system->archive, set.tiles, 0, &chars, kHeap);
    if (file == nullptr) {
        return false;
    }
    const bool whole = chars != nullptr && chars->data != nullptr && chars->size != 0;
    if (whole) {
        // BgOf cannot give null here, because LoadOverlayPart does not call the loaders without a
        // BG configuration.
        Bg_LoadTiles(BgOf(system), kBg2, chars->data, chars->size, 0);
    }
    Heap_Free(file);
    return whole;
}

bool LoadOverlayTilemap(WeatherSystem *system, const OverlaySet &set)
{
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(system->archive, set.tilemap, 0, &screen, kHeap);
    if (file == nullptr) {
        return false;
    }
    const bool whole = screen != nullptr && screen->size != 0;
    if (whole) {
        BgConfig *config = BgOf(system);
        // The layer is hidden before its map changes, so a half-replaced overlay is not seen.
        // Nothing in this function shows it again.
        Bg_ToggleLayer(kBg2, 0);
        Bg_LoadTilemapBuffer(config, kBg2, screen->entries, screen->size);
        // This must come after the buffer is loaded, since the loaded entries carry their own
        // palette numbers, and before the copy to VRAM, which would otherwise send the old ones.
        Bg_SetTilemapRectPalette(config, kBg2, 0, 0, kMapSide, kMapSide, kOverlayPalette);
        Bg_CopyTilemapToVram(config, kBg2);
    }
    Heap_Free(file);
    return whole;
}

// Overlays draw on the field's BG2; without a BG configuration (a system
// made without a field) there is nothing to load them into.
bool LoadOverlayPart(WeatherSystem *system, const WeatherEffectSlot *slot, bool (*load)(WeatherSystem *,
    const OverlaySet &))
{
    if (slot->overlaySet == WEATHER_NO_SET) {
        return true;
    }
    const OverlaySet *set = OverlayOf(slot);
    // Tested before the BG configuration, so a bad set number or an unopened archive fails the
    // step even in a system without a field.
    if (set == nullptr || system->archive == nullptr) {
        return false;
    }
    return BgOf(system) == nullptr || load(system, *set);
}

// Does nothing when the slot already has a block, so a repeated first step neither leaks the block
// nor clears resources that are in it.
bool MakeBlock(WeatherEffectSlot *slot)
{
    if (!HasParticles(slot) || slot->resources != nullptr) {
        return true;
    }
    auto *block = static_cast<WeatherParticleResources *>(
        Heap_AllocFromHead(kHeap, sizeof(WeatherParticleResources)));
    if (block == nullptr) {
        return false;
    }
    // The zeroes matter for cleanup: ReleaseGraphics takes a null entry to mean that this kind was
    // not loaded.
    std::memset(block, 0, sizeof(*block));
    slot->resources = block;
    return true;
}

bool AddSprites(WeatherSystem *system, WeatherEffectSlot *slot)
{
    WeatherEffect *effect = slot->effect;
    if (effect == nullptr) {
        return false;
    }
    // The effect borrows the slot's block and does not own it. For a slot without particles this
    // may be null, and the step still succeeds.
    effect->resources = slot->resources;
    if (!HasParticles(slot)) {
        return true;
    }
    WeatherParticleResources *block = slot->resources;
    if (block == nullptr || system->sprites == nullptr) {
        return false;
    }
    // Steps 1, 3, 5 and 7 must have succeeded before this point, because the four resources are
    // used here without a null test.
    const s32 id = SpriteResource_GetId(block->resources[kChars]);
    if (!SpriteResource_MakeHeader(&block->header, id, SpriteResource_GetId(block->resources[kPalette]),
            SpriteResource_GetId(block->resources[kCells]), SpriteResource_GetId(block->resources[kAnims]),
            SPRITE_RESOURCE_NONE, SPRITE_RESOURCE_NONE, 0, kSpritePriority, system->collections[kChars],
            system->collections[kPalette], system->collections[kCells], system->collections[kAnims], nullptr,
            nullptr)) {
        return false;
    }
    // The template holds a pointer to the header in the same block, so the block must not be moved
    // or freed while the template is in use.
    block->spriteTemplate = {system->sprites, &block->header, {}, {FX_ONE, FX_ONE, FX_ONE}, 0, 0, kMainScreen, 0};
    // Sprites are made up front and hidden. WeatherEffect_TakeParticle and WeatherParticle_Free
    // then just switch the draw flag, so spawning needs no new sprite. If one cannot be made,
    // those already added stay in the particles for ReleaseGraphics to remove.
    for (WeatherParticle &particle : effect->particles) {
        particle.sprite = Sprite_Add(&block->spriteTemplate);
        if (particle.sprite == nullptr) {
            return false;
        }
        Sprite_SetDrawFlag(particle.sprite, 0);
    }
    return true;
}

void SpriteTask(SysTask *, void *data)
{
    auto *system = static_cast<WeatherSystem *>(data);
    if (system->sprites != nullptr) {
        SpriteList_Update(system->sprites);
    }
}

} // namespace

// If the archive does not open, the system is still set up but its tables stay unloaded. Load
// steps for a slot with a particle set or an overlay then fail.
void WeatherSystem_InitGraphics(WeatherSystem *system)
{
    for (u32 kind = 0; kind < WEATHER_RESOURCE_KINDS; ++kind) {
        system->collections[kind] = SpriteResource_NewCollection(WEATHER_COUNT, kind, kHeap);
    }
    // One main-screen surface: particles wrapped below the screen must not
    // show on the lower one.
    Renderer2D_Init(&system->renderer.renderer);
    // The field is unsigned, so the negative step is stored as its two's complement: FX_ONE is
    // 4096, and -4096 becomes 4294963200.
    system->renderer.renderer.depthStep = static_cast<u32>(-FX_ONE);
    const RenderRect main {0, 0, SPRITE_SURFACE_WIDTH, SPRITE_SURFACE_HEIGHT};
    SpriteRenderer_SetSurface(&system->renderer.mainSurface, &main, RENDER_SURFACE_MAIN, &system->renderer.renderer);
    const SpriteListTemplate list {static_cast<s32>(WEATHER_SPRITE_COUNT), &system->renderer.renderer, kHeap};
    system->sprites = SpriteList_New(&list);
    system->spriteTask = SysTask_Create(SpriteTask, system, WEATHER_SPRITE_TASK_PRIORITY);
    // The archive stays open until FreeGraphics, because the load steps read their members from it
    // one at a time.
    system->archive = Archive_Open(WEATHER_ARCHIVE, kHeap);
    if (system->archive != nullptr) {
        for (u32 kind = 0; kind < WEATHER_RESOURCE_KINDS; ++kind) {
            LoadTable(system, kind);
        }
    }
}

// Slots must be released before this, since ReleaseGraphics still needs the sprites and the
// collections that are deleted here.
void WeatherSystem_FreeGraphics(WeatherSystem *system)
{
    for (u32 kind = 0; kind < WEATHER_RESOURCE_KINDS; ++kind) {
        SpriteResourceTable_Free(&system->tables[kind]);
    }
    // The task goes before the sprite list it updates, so it cannot run on a deleted list.
    if (system->spriteTask != nullptr) {
        SysTask_Remove(system->spriteTask);
        system->spriteTask = nullptr;
    }
    if (system->sprites != nullptr) {
        SpriteList_Delete(system->sprites);
        system->sprites = nullptr;
    }
    for (SpriteResourceCollection *&collection : system->collections) {
        if (collection != nullptr) {
            SpriteResource_FreeCollection(collection);
            collection = nullptr;
        }
    }
    if (system->archive != nullptr) {
        Archive_Close(system->archive);
        system->archive = nullptr;
    }
}

// The caller counts step up from 0 and stops at the first false. Step 0 makes the block that steps
// 1, 3, 5 and 7 fill, and the last step needs all four resources. Particle and overlay parts
// alternate, and a part the slot lacks succeeds at once. Any step from 8 up adds the sprites, so
// the caller must stop after 8.
bool WeatherSystem_LoadStep(WeatherSystem *system, WeatherEffectSlot *slot, u32 step)
{
    switch (step) {
    case 0:
        return MakeBlock(slot);
    case 1:
        return LoadParticleResource(system, slot, kCells);
    case 2:
        return LoadOverlayPart(system, slot, LoadOverlayPalette);
    case 3:
        return LoadParticleResource(system, slot, kAnims);
    case 4:
        return LoadOverlayPart(system, slot, LoadOverlayTiles);
    case 5:
        return LoadParticleResource(system, slot, kChars);
    case 6:
        return LoadOverlayPart(system, slot, LoadOverlayTilemap);
    case 7:
        return LoadParticleResource(system, slot, kPalette);
    default:
        return AddSprites(system, slot);
    }
}

// Copes with a slot at any stage of loading, as each part is tested for null. It goes backwards
// through the loading: particles, sprites, VRAM, collection entries and then the block.
void WeatherSystem_ReleaseGraphics(WeatherSystem *system, WeatherEffectSlot *slot)
{
    if (WeatherEffect *effect = slot->effect) {
        // Comes before the sprites are removed, because freeing a particle still sets the draw
        // flag of its sprite.
        WeatherEffect_FreeAllParticles(effect);
        for (WeatherParticle &particle : effect->particles) {
            if (particle.sprite != nullptr) {
                Sprite_Remove(particle.sprite);
                particle.sprite = nullptr;
            }
        }
        // This is the same block that is freed below, so the effect must not keep the pointer.
        effect->resources = nullptr;
    }
    WeatherParticleResources *block = slot->resources;
    if (block == nullptr) {
        return;
    }
    for (u32 kind = 0; kind < WEATHER_RESOURCE_KINDS; ++kind) {
        SpriteResource *resource = block->resources[kind];
        if (resource == nullptr) {
            continue;
        }
        // These are the two kinds that LoadResource transferred to VRAM. The VRAM has to be given
        // back while the resource still exists, so before the removal.
        if (kind == kChars) {
            SpriteResource_ReleaseCharVram(resource);
        } else if (kind == kPalette) {
            SpriteResource_ReleasePaletteVram(resource);
        }
        SpriteResource_Remove(system->collections[kind], resource);
    }
    Heap_Free(block);
    // Null makes MakeBlock allocate a fresh block the next time this slot is loaded.
    slot->resources = nullptr;
}
