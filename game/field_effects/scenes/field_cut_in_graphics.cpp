/*
 * Turns the cut-in's position records into main-screen sprites over a band background. Setup opens
 * the archive and fills resource slots indexed by kind and id; the transfer step moves characters
 * and palettes to VRAM and writes the creature picture over one of each, after which the copies in
 * main memory can go. Headers then bind the resources to sprites, and drawing copies the records
 * into them every frame. The flyer takes the same path later: load, transfer, add. All steps share
 * one heap record, in which a null slot or sprite means absent and is skipped.
 */
#include "game/field_effects/scenes/field_cut_in_graphics.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/screens/field_message.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"
#include "image_proxy/vram_location.h"
#include "renderer2d/renderer_core.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 97;
constexpr u32 kBandLayer = 3;
constexpr u8 kBandPalette = 12;
// Byte offset of palette 12: 12 lines of 32 bytes make 384, so it has to change together with
// kBandPalette.
constexpr u32 kBandPaletteOffset = 384;
constexpr u32 kPaletteBytes = 32;
constexpr s32 kMainScreen = 1;
constexpr s32 kSprites = 32;
constexpr s32 kOne = 4096;
constexpr u32 kPictureFace = 2;

// The values index the arrays below and are also passed on unchanged as resource kinds, so their
// order has to agree with the SPRITE_RESOURCE_ constants.
enum Kind : u32 { CHARS, PALETTES, CELLS, ANIMS, KINDS };
constexpr u32 kCapacity[KINDS] = { 4, 3, 4, 2 };
// The widest of the capacities. Slots past a narrower kind's capacity, such as palette 3, stay
// null and the loops skip them.
constexpr u32 kSlots = 4;

enum Header : u32 { HEADER_STREAK, HEADER_FIGURE, HEADER_PICTURE, HEADER_FLYER, HEADERS };

} // namespace

struct FieldCutInGraphics {
    u32 heapId;
    u32 gender;
    ArchiveHandle *archive;
    SpriteRenderer renderer;
    SpriteList *list;
    SpriteResourceCollection *collections[KINDS];
    SpriteResource *resources[KINDS][kSlots];
    // True once a character or palette resource holds VRAM. Cells and animations are not
    // transferred, so their flags stay false.
    bool sent[KINDS][kSlots];
    // Sprites are made with pointers into this array, so a header is cleared only after its sprite
    // is removed.
    SpriteResourceHeader headers[HEADERS];
    Sprite *figure;
    Sprite *picture;
    Sprite *flyer;
    Sprite *streaks[FIELD_CUT_IN_STREAKS];
    // Picture data waiting for the transfer; both buffers are freed and nulled by
    // FieldCutInGraphics_DiscardFiles.
    u8 *pictureChars;
    void *picturePalette;
    bool pictureWritten;
};

namespace {

// Fills an empty slot only, so a repeated request does not load twice or lose the resource already
// there.
void Load(FieldCutInGraphics *g, u32 kind, s32 id, u32 member)
{
    SpriteResourceCollection *collection = g->collections[kind];
    if (g->archive == nullptr || collection == nullptr || g->resources[kind][id] != nullptr) {
        return;
    }
    g->resources[kind][id] = FieldCutInGraphics_LoadResource(collection, g->archive, kind, member, id, g->heapId);
    g->sent[kind][id] = false;
}

// Undoes Load and, where it took place, the transfer. VRAM goes first because it is found through
// the resource; nulling the slot makes a second call do nothing and lets Load fill it again.
void Release(FieldCutInGraphics *g, u32 kind, s32 id)
{
    SpriteResource *resource = g->resources[kind][id];
    if (resource == nullptr) {
        return;
    }
    if (g->sent[kind][id]) {
        FieldCutInGraphics_ReleaseVram(resource, kind);
    }
    SpriteResource_Remove(g->collections[kind], resource);
    g->resources[kind][id] = nullptr;
    g->sent[kind][id] = false;
}

void LoadBand(FieldCutInGraphics *g, BgConfig *bgs)
{
    if (bgs == nullptr || g->archive == nullptr) {
        return;
    }
    // The layer is off while its tiles, tilemap and palette are replaced, so no half-loaded band
    // shows.
    Bg_ToggleLayer(kBandLayer, 0);
    Graphics_LoadBgTilesFromOpenArchive(g->archive, 0, bgs, kBandLayer, 0, 0, 0, g->heapId);
    Bg_SetOffset(bgs, kBandLayer, BG_OP_SET_X, 0);
    Bg_SetOffset(bgs, kBandLayer, BG_OP_SET_Y, 0);
    Graphics_LoadBgTilemapFromOpenArchive(g->archive, 1, bgs, kBandLayer, 0, 0, 0, g->heapId);
    // Points the 32 x 32 entries at palette 12, whose colours are loaded below. It has to precede
    // the copy that carries the entries to VRAM.
    Bg_SetTilemapRectPalette(bgs, kBandLayer, 0, 0, 32, 32, kBandPalette);
    Bg_CopyTilemapToVram(bgs, kBandLayer);
    Graphics_LoadPaletteFromOpenArchive(g->archive, 2, GRAPHICS_PALETTE_MAIN_BG, kBandPaletteOffset, kPaletteBytes,
        g->heapId);
    Bg_ToggleLayer(kBandLayer, 1);
}

// Only reads the picture into buffers, since its place in VRAM is not known until the resources it
// covers are transferred. Without a creature both buffers stay null and the archive's own
// characters and palette remain.
void LoadPicture(FieldCutInGraphics *g, const void *creature)
{
    if (creature == nullptr) {
        return;
    }
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, static_cast<const CreatureRecord *>(creature), kPictureFace);
    g->pictureChars = static_cast<u8 *>(Heap_AllocFromTail(g->heapId, CREATURE_PICTURE_OBJ_BYTES));
    if (g->pictureChars != nullptr) {
        std::memset(g->pictureChars, 0, CREATURE_PICTURE_OBJ_BYTES);
        Graphics_LoadCreaturePictureObjChars(spec.archive, spec.characterMember, g->heapId, g->pictureChars,
            spec.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
    }
    g->picturePalette = Graphics_LoadPalette16(spec.archive, spec.paletteMember, g->heapId);
}

// Characters 3 and palette 2 act as placeholders: their transfer reserves the VRAM and their
// proxies tell where it is. Each half needs its buffer and a finished transfer, and either can be
// written without the other.
void WritePicture(FieldCutInGraphics *g)
{
    SpriteResource *chars = g->resources[CHARS][3];
    SpriteResource *palette = g->resources[PALETTES][2];
    if (g->pictureChars != nullptr && chars != nullptr && g->sent[CHARS][3]) {
        if (ImageProxy *proxy = SpriteResource_GetImageProxy(chars)) {
            u32 at = ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ);
            GX_LoadMainObjChar(g->pictureChars, at, CREATURE_PICTURE_OBJ_BYTES);
        }
    }
    if (g->picturePalette != nullptr && palette != nullptr && g->sent[PALETTES][2]) {
        if (PaletteProxy *proxy = SpriteResource_GetPaletteProxy(palette, nullptr)) {
            u32 at = PaletteProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ);
            GX_LoadMainObjPalette(g->picturePalette, at, kPaletteBytes);
        }
    }
}

void MakeHeader(FieldCutInGraphics *g, u32 header, s32 chars, s32 palette, s32 cells, s32 anims)
{
    SpriteResource_MakeHeader(&g->headers[header], chars, palette, cells, anims, SPRITE_RESOURCE_NONE,
        SPRITE_RESOURCE_NONE, 0, 0, g->collections[CHARS], g->collections[PALETTES], g->collections[CELLS],
        g->collections[ANIMS], nullptr, nullptr);
}

Sprite *AddSprite(FieldCutInGraphics *g, u32 header, const FieldCutInSprite &record)
{
    // A null cell bank marks a header not made yet, as the record starts zeroed, or one without
    // cells to draw.
    if (g->list == nullptr || g->headers[header].cellBank == nullptr) {
        return nullptr;
    }
    // Record positions are whole pixels and become 20.12 fixed point: x = 100 gives 409600.
    SpriteTemplate t { g->list, &g->headers[header], { record.x * kOne, record.y * kOne, 0 }, { kOne, kOne, kOne },
        0, static_cast<s32>(record.priority), kMainScreen, g->heapId };
    Sprite *sprite = Sprite_Add(&t);
    if (sprite != nullptr) {
        // Hidden until the first draw, when FieldCutInSprite_Sync sets the flag from the record.
        Sprite_SetDrawFlag(sprite, 0);
        if (record.animation < Sprite_GetAnimationCount(sprite)) {
            Sprite_SetAnimation(sprite, record.animation);
        }
    }
    return sprite;
}

void RemoveSprite(Sprite *&sprite)
{
    if (sprite != nullptr) {
        Sprite_Remove(sprite);
        sprite = nullptr;
    }
}

// Degrees to a 16-bit turn. The remainder keeps its sign in C++, so 360 is added and the remainder
// taken again: -90 becomes 270, and 270 * 65536 / 360 is 49152. The largest product, 359 * 65536,
// still fits an s32.
u16 Angle(s32 degrees)
{
    s32 turn = ((degrees % 360) + 360) % 360;
    return static_cast<u16>(turn * 65536 / 360);
}

} // namespace

SpriteResource *FieldCutInGraphics_LoadResource(SpriteResourceCollection *collection, ArchiveHandle *archive,
    u32 kind, u32 member, s32 id, u32 heapId)
{
    SpriteResource *resource = nullptr;
    if (kind == SPRITE_RESOURCE_CHARS) {
        resource = SpriteResource_LoadCharsFromOpenArchive(collection, archive, member, 0, id, kMainScreen, heapId);
    } else if (kind == SPRITE_RESOURCE_PALETTE) {
        resource = SpriteResource_LoadPaletteFromOpenArchive(collection, archive, member, 0, id, kMainScreen, 1,
            heapId);
    } else {
        resource = SpriteResource_LoadFromOpenArchive(collection, archive, member, 0, id, kind, heapId);
    }
    if (resource == nullptr) {
        Debug_AssertFailed();
    }
    return resource;
}

void FieldCutInGraphics_ReleaseVram(SpriteResource *resource, u32 kind)
{
    if (kind == SPRITE_RESOURCE_CHARS) {
        SpriteResource_ReleaseCharVram(resource);
    } else if (kind == SPRITE_RESOURCE_PALETTE) {
        SpriteResource_ReleasePaletteVram(resource);
    }
}

void FieldCutInSprite_Sync(Sprite *sprite, const FieldCutInSprite &record)
{
    if (sprite == nullptr) {
        return;
    }
    const FixedVec3 position { record.x * kOne, record.y * kOne, 0 };
    Sprite_SetPosition(sprite, &position);
    Sprite_SetDrawFlag(sprite, record.live != 0 && record.visible != 0 ? 1 : 0);
    // An index past the sprite's animations is ignored and the current one goes on. A valid one is
    // set only when it differs, as this runs every frame and must not restart the animation.
    if (record.animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimationIfChanged(sprite, record.animation);
    }
    if (record.animating != 0) {
        Sprite_UpdateAnimation(sprite, kOne);
    }
    // The scale is already fixed point, unlike the position. Double size gives a turned or
    // enlarged sprite room outside its normal bounds, where it would be clipped. With affine at 0
    // the last scale and rotation are left as they are.
    if (record.affine != 0) {
        const FixedVec3 scale { record.scale, record.scale, kOne };
        Sprite_SetAffineScaleAndMode(sprite, &scale, static_cast<u8>(RENDERER_AFFINE_DOUBLE));
        Sprite_SetRotation(sprite, Angle(record.rotation));
    }
}

FieldCutInGraphics *FieldCutInGraphics_New(BgConfig *bgs, const void *creature, u32 gender, u32 heapId)
{
    auto *g = static_cast<FieldCutInGraphics *>(Heap_AllocFromTail(heapId, sizeof(FieldCutInGraphics)));
    if (g == nullptr) {
        return nullptr;
    }
    // Load, Release and AddSprite test for null slots and sprites, so the zeroing has to come
    // before them.
    std::memset(g, 0, sizeof(*g));
    g->heapId = heapId;
    g->gender = gender != 0 ? 1 : 0;
    g->archive = Archive_Open(kArchive, heapId);
    // A missing archive does not stop the setup: LoadBand and Load then do nothing, and the caller
    // still gets a record it has to free.
    if (g->archive == nullptr) {
        Debug_AssertFailed();
    }
    LoadBand(g, bgs);
    for (u32 kind = 0; kind < KINDS; kind++) {
        g->collections[kind] = SpriteResource_NewCollection(kCapacity[kind], kind, heapId);
    }
    const bool female = g->gender == 1;
    // Id 0 of characters and cells is left empty here for FieldCutInGraphics_LoadFlyer.
    Load(g, CHARS, 1, 10);
    // The figure's characters, cells and animations are consecutive members, 16 to 18 or 13 to 15,
    // and have to be chosen by the same test.
    Load(g, CHARS, 2, female ? 16 : 13);
    Load(g, CHARS, 3, 5);
    Load(g, PALETTES, 0, 3);
    if (female) {
        Load(g, PALETTES, 1, 4);
    }
    // The same member as palette 0 under its own id, so the picture's colours can replace this
    // copy without changing the streaks.
    Load(g, PALETTES, 2, 3);
    Load(g, CELLS, 1, 11);
    Load(g, CELLS, 2, female ? 17 : 14);
    Load(g, CELLS, 3, 6);
    Load(g, ANIMS, 0, 12);
    Load(g, ANIMS, 1, female ? 18 : 15);
    LoadPicture(g, creature);
    g->list = SpriteRenderer_NewSpriteList(kSprites, &g->renderer, heapId);
    SpriteRenderer_SetSubSurfacePosition(&g->renderer, 0, 512 * kOne);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    return g;
}

void FieldCutInGraphics_Transfer(FieldCutInGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    for (s32 id = 0; id < static_cast<s32>(kSlots); id++) {
        // The result is kept as the flag: a failed transfer is tried again on the next call,
        // finished ones are skipped, and resources loaded later go through the same loop.
        if (g->resources[CHARS][id] != nullptr && !g->sent[CHARS][id]) {
            g->sent[CHARS][id] = SpriteResource_TransferCharsFreeable(g->resources[CHARS][id]);
        }
        if (id < 3 && g->resources[PALETTES][id] != nullptr && !g->sent[PALETTES][id]) {
            g->sent[PALETTES][id] = SpriteResource_TransferPalette(g->resources[PALETTES][id]);
        }
    }
    // Has to follow the loop, which sets the sent flags WritePicture checks and whose placeholder
    // transfer would otherwise overwrite the picture.
    if (!g->pictureWritten) {
        WritePicture(g);
        g->pictureWritten = true;
    }
}

void FieldCutInGraphics_DiscardFiles(FieldCutInGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    for (u32 kind = CHARS; kind <= PALETTES; kind++) {
        for (u32 id = 0; id < kSlots; id++) {
            // A resource not yet sent keeps its file data, which the transfer still has to read.
            if (g->resources[kind][id] != nullptr && g->sent[kind][id]) {
                SpriteResource_DiscardFileData(g->resources[kind][id]);
            }
        }
    }
    if (g->pictureChars != nullptr) {
        Heap_Free(g->pictureChars);
        g->pictureChars = nullptr;
    }
    if (g->picturePalette != nullptr) {
        Heap_Free(g->picturePalette);
        g->picturePalette = nullptr;
    }
}

void FieldCutInGraphics_AddSprites(FieldCutInGraphics *g, const FieldCutIn *cutIn)
{
    if (g == nullptr || cutIn == nullptr) {
        return;
    }
    MakeHeader(g, HEADER_STREAK, 1, 0, 1, 0);
    // Palette 1 is loaded for gender 1 only; otherwise the figure shares palette 0 with the
    // streaks.
    MakeHeader(g, HEADER_FIGURE, 2, g->gender == 1 ? 1 : 0, 2, 1);
    MakeHeader(g, HEADER_PICTURE, 3, 2, 3, SPRITE_RESOURCE_NONE);
    g->figure = AddSprite(g, HEADER_FIGURE, cutIn->figure);
    g->picture = AddSprite(g, HEADER_PICTURE, cutIn->picture);
    for (u32 i = 0; i < FIELD_CUT_IN_STREAKS; i++) {
        g->streaks[i] = AddSprite(g, HEADER_STREAK, cutIn->streaks[i]);
    }
}

void FieldCutInGraphics_ReleasePicture(FieldCutInGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    // The sprite goes before the resources it draws from, and the header is cleared last so that
    // it keeps no pointers to them.
    RemoveSprite(g->picture);
    Release(g, CHARS, 3);
    Release(g, PALETTES, 2);
    Release(g, CELLS, 3);
    SpriteResource_ClearHeader(&g->headers[HEADER_PICTURE]);
}

void FieldCutInGraphics_LoadFlyer(FieldCutInGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    Load(g, CHARS, 0, 7);
    Load(g, CELLS, 0, 8);
}

void FieldCutInGraphics_AddFlyer(FieldCutInGraphics *g, const FieldCutIn *cutIn)
{
    if (g == nullptr || cutIn == nullptr || g->flyer != nullptr) {
        return;
    }
    MakeHeader(g, HEADER_FLYER, 0, 0, 0, SPRITE_RESOURCE_NONE);
    g->flyer = AddSprite(g, HEADER_FLYER, cutIn->flyer);
}

// Only the sprite goes. Its characters and cells stay loaded until FieldCutInGraphics_Free, so the
// flyer can be added again.
void FieldCutInGraphics_RemoveFlyer(FieldCutInGraphics *g)
{
    if (g != nullptr) {
        RemoveSprite(g->flyer);
    }
}

void FieldCutInGraphics_Draw(FieldCutInGraphics *g, const FieldCutIn *cutIn)
{
    if (g == nullptr || cutIn == nullptr || g->list == nullptr) {
        return;
    }
    FieldCutInSprite_Sync(g->figure, cutIn->figure);
    FieldCutInSprite_Sync(g->picture, cutIn->picture);
    FieldCutInSprite_Sync(g->flyer, cutIn->flyer);
    for (u32 i = 0; i < FIELD_CUT_IN_STREAKS; i++) {
        FieldCutInSprite_Sync(g->streaks[i], cutIn->streaks[i]);
    }
    // Runs after all records are copied, so that one update shows them in the same state.
    SpriteList_Update(g->list);
}

void FieldCutInGraphics_Free(FieldCutInGraphics *g, BgConfig *bgs)
{
    if (g == nullptr) {
        return;
    }
    if (bgs != nullptr) {
        Bg_ClearTilemap(bgs, kBandLayer);
        Bg_CopyTilemapToVram(bgs, kBandLayer);
    }
    // The sprites go with their list, which has to happen before the resources they use are
    // released.
    if (g->list != nullptr) {
        SpriteList_Delete(g->list);
    }
    for (u32 kind = 0; kind < KINDS; kind++) {
        for (s32 id = 0; id < static_cast<s32>(kSlots); id++) {
            Release(g, kind, id);
        }
        if (g->collections[kind] != nullptr) {
            SpriteResource_FreeCollection(g->collections[kind]);
        }
    }
    // The slots are null by now, so this frees only picture buffers that are still held.
    FieldCutInGraphics_DiscardFiles(g);
    if (g->archive != nullptr) {
        Archive_Close(g->archive);
    }
    if (bgs != nullptr) {
        FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    }
    Heap_Free(g);
}

u32 FieldCutInGraphics_CountSprites(const FieldCutInGraphics *g, u32 *drawn)
{
    u32 made = 0;
    u32 shown = 0;
    if (g != nullptr) {
        auto note = [&](const Sprite *sprite) {
            if (sprite != nullptr) {
                made++;
                shown += Sprite_GetDrawFlag(sprite);
            }
        };
        note(g->figure);
        note(g->picture);
        note(g->flyer);
        for (const Sprite *streak : g->streaks) {
            note(streak);
        }
    }
    if (drawn != nullptr) {
        *drawn = shown;
    }
    return made;
}
