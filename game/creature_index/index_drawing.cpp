// The index's layers, sprites, creature pictures, archive loaders and the
// selection frame. The species label and the text sprites are in
// index_drawing_label.cpp.
#include "game/creature_index/index_drawing.h"

#include "g2d_resource/g2d_records.h"
#include "fx/fx.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/creature_index/index_shared.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "global3d/global3d.h"
#include "gx/gx_display.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

// Sizes of the texture and palette areas reserved for creature pictures: 32768 bytes of texture,
// and 128 bytes of palette, which is 64 colours of two bytes.
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 128;
constexpr u32 kSpriteCount = 128;
constexpr u32 kCollectionSize = 32;
constexpr u32 kTextFont = 2;
// The height of one screen. Sprites of both screens share one coordinate space in which the sub
// screen starts 192 lines down.
constexpr s32 kSubOffset = 192;
constexpr u32 kGlideSteps = 3;
// Length in steps of one full pulse, half of it growing and half shrinking.
constexpr s32 kPulsePeriod = 64;

// Resource set B, the selection frame's corners.
constexpr u32 kFrameChars = 119;
constexpr u32 kFramePalette = 21;
constexpr u32 kFrameCells = 120;
constexpr u32 kFrameAnims = 118;

const BgGraphicsModes kModes = { 1, 0, 1, 1 };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 32, 81920, 16384, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K };
// The last two types, the multi-cell ones, get no room; IndexDrawing_AddSprite matches this by
// naming no resource for them.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { kCollectionSize, kCollectionSize, kCollectionSize,
    kCollectionSize, 0, 0 };

struct LayerRow {
    u8 layer;
    u16 bufferSize;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u8 type;
};
// All maps are 32 by 32 tiles. A text entry takes two bytes, which gives 2048, while the wheel's
// affine entry takes one, which gives 1024. Screen and character bases must stay apart within each
// screen, or tiles and maps overwrite each other.
constexpr LayerRow kLayers[] = {
    { INDEX_LAYER_MAIN_TEXT, 2048, 0, 0, 1, 0, BG_TYPE_TEXT },
    { INDEX_LAYER_MAIN_FRAME, 2048, 0, 1, 3, 1, BG_TYPE_TEXT },
    { INDEX_LAYER_MAIN_BACKGROUND, 2048, 0, 2, 5, 3, BG_TYPE_TEXT },
    { INDEX_LAYER_SUB_1, 2048, 0, 0, 1, 0, BG_TYPE_TEXT },
    { INDEX_LAYER_SUB_2, 2048, 0, 2, 2, 2, BG_TYPE_TEXT },
    { INDEX_LAYER_SUB_WHEEL, 1024, 1, 1, 4, 1, BG_TYPE_AFFINE },
};
// Must cover the layers set up from kLayers: a layer added there needs its number here, or its
// tilemap buffer is not freed.
constexpr u8 kFreeOrder[] = { 1, 2, 3, 5, 7, 6 };

// The form lists' species, whose first seen form is shown.
constexpr u32 kFormSpecies[] = { 201, 386, 412, 413, 422, 423, 479, 487, 492 };

// Passed to Render3D_New and also called directly by InitPictures. BG0 is switched on by
// InitLayers, not here.
void Setup3D()
{
    Render3D_ApplySetup({ .showBg0 = 0 });
}

// Tells from the data whether a member is compressed: the LZ77 format starts with the byte 0x10,
// while plain graphics files start with letters. The loaders below rely on this and ignore their
// own compressed argument. A read that fills in nothing counts as plain.
int CompressionOf(ArchiveHandle *archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

// The existence test must stay first, as the two questions after it are about that archive. An
// empty member counts as missing.
bool IsReadable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) > 0;
}

// A picture's files are read while it is drawn, where a missing one would
// stop the game: without them there is no picture.
bool CanDraw(const CreaturePictureSpec &files)
{
    return IsReadable(files.archive, files.characterMember) && IsReadable(files.archive, files.paletteMember)
        && IsReadable(CREATURE_SHADOW_ARCHIVE, 251) && IsReadable(CREATURE_SHADOW_ARCHIVE, 252);
}

void InitLayers(IndexDrawing *drawing)
{
    Bg_SetGraphicsModes(&kModes);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.colorMode = row.colorMode;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(drawing->layers, row.layer, &t, row.type);
        // Clears tile 0, the one an empty map points at, so a cleared layer shows nothing. One
        // tile takes 64 bytes with 256 colours and 32 bytes with 16.
        Bg_ClearTilesRange(row.layer, row.colorMode != 0 ? 64 : 32, 0, static_cast<u32>(drawing->heapId));
        Bg_ClearTilemap(drawing->layers, row.layer);
        if (row.layer == INDEX_LAYER_MAIN_TEXT) {
            // BG0 is the 3D layer, between the frame and the background.
            Bg_SetPriority(INDEX_LAYER_MAIN_3D, 2);
            Bg_ToggleLayer(INDEX_LAYER_MAIN_3D, 1);
        }
    }
}

// May stop early and leave spriteSystem or sprites null; code that uses them checks for that.
void InitSprites(IndexDrawing *drawing)
{
    const u32 heapId = static_cast<u32>(drawing->heapId);
    drawing->spriteSystem = SpriteSystem_New(heapId);
    if (drawing->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(drawing->spriteSystem, &kRendering, &kChars, 32);
    drawing->sprites = SpriteSystem_NewManager(drawing->spriteSystem);
    if (drawing->sprites == nullptr) {
        return;
    }
    SpriteSystem_InitSpriteList(drawing->spriteSystem, drawing->sprites, kSpriteCount);
    SpriteSystem_InitResources(drawing->spriteSystem, drawing->sprites, kCapacities);
    // Puts the sub screen's origin at y = 192 in fixed point, the same offset
    // IndexDrawing_SetSubPosition adds.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(drawing->spriteSystem), 0, kSubOffset * FX_ONE);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// Builds the 3D side in stages, each of which may be the last. While pictures stays null,
// IndexDrawing_ShowCreature draws nothing and the rest of the index still runs.
void InitPictures(IndexDrawing *drawing)
{
    const u32 heapId = static_cast<u32>(drawing->heapId);
    drawing->render3d = Render3D_New(heapId, 0, 1, 0, 1, Setup3D);
    if (drawing->render3d == nullptr) {
        return;
    }
    Global3D_Init();
    GX_ResetMatrixStacks();
    // Applied again, because the 3D library and the matrix stacks have just been initialised.
    Setup3D();
    drawing->textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    drawing->paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    const Sprite3DManagerTemplate quads { 8, 8, 8, heapId };
    drawing->quads = Sprite3D_NewManager(&quads);
    // The picture manager reads its shadow strip when made.
    if (!IsReadable(CREATURE_SHADOW_ARCHIVE, 251)) {
        return;
    }
    drawing->pictures = CreatureSprite_NewManager(heapId);
    if (drawing->pictures == nullptr) {
        return;
    }
    // A key of 0 means that no video memory was reserved, so there is no address to hand over.
    if (drawing->textureKey != 0) {
        CreatureSprite_SetTextureVram(drawing->pictures, TexVramKey_GetAddress(drawing->textureKey),
            TexVramKey_GetSize(drawing->textureKey));
    }
    if (drawing->paletteKey != 0) {
        CreatureSprite_SetPaletteVram(drawing->pictures, PlttVramKey_GetAddress(drawing->paletteKey),
            PlttVramKey_GetSize(drawing->paletteKey));
    }
}

// The frame's x and y are its centre. Corners run top left, top right, bottom left, bottom right.
// A 40 by 20 frame at (100, 80) with grow 3 has halves 43 / 2 = 21 and 23 / 2 = 11, so corner 0
// lands at (79, 69) and corner 3 at (121, 91).
void PlaceCorners(IndexSelectionFrame *frame, s32 grow)
{
    const s32 halfW = (frame->width + grow) / 2;
    const s32 halfH = (frame->height + grow) / 2;
    for (u32 i = 0; i < 4; i++) {
        const s32 x = frame->x + ((i == 0 || i == 2) ? -halfW : halfW);
        const s32 y = frame->y + (i < 2 ? -halfH : halfH);
        if (frame->corners[i] != nullptr) {
            IndexDrawing_SetSubPosition(frame->corners[i], x, y);
        }
    }
}

void PulseTask(SysTask *, void *data)
{
    IndexSelectionFrame_Pulse(static_cast<IndexSelectionFrame *>(data));
}

void MoveTask(SysTask *, void *data)
{
    IndexFrameMove_Step(static_cast<IndexFrameMove *>(data));
}

// The two tasks are made even when the frame's graphics cannot be loaded: the frame's place and
// size then still change, with no corners to show it.
void InitFrame(IndexDrawing *drawing)
{
    IndexSelectionFrame *frame = &drawing->frame;
    if (IndexDrawing_LoadSpriteSet(drawing, kFrameChars, INDEX_FRAME_RESOURCE_ID, kFramePalette,
            INDEX_FRAME_RESOURCE_ID, 1, kFrameCells, INDEX_FRAME_RESOURCE_ID, kFrameAnims, INDEX_FRAME_RESOURCE_ID,
            SPRITE_SCREEN_SUB)) {
        for (u32 i = 0; i < 4; i++) {
            // Animation i draws corner i, so this order has to match the one in PlaceCorners.
            frame->corners[i] = IndexDrawing_AddSprite(drawing, INDEX_FRAME_RESOURCE_ID, INDEX_FRAME_RESOURCE_ID,
                INDEX_FRAME_RESOURCE_ID, INDEX_FRAME_RESOURCE_ID, 100, 100, i, 0, SPRITE_SCREEN_SUB, 0);
            if (frame->corners[i] != nullptr) {
                // Corners start hidden until IndexSelectionFrame_Show turns them on.
                SpriteHandle_SetDrawFlag(frame->corners[i], 0);
            }
        }
    }
    // IndexFrameMove_Step does nothing while this pointer is null.
    drawing->frameMove.frame = frame;
    drawing->pulseTask = SysTask_Create(PulseTask, frame, 1);
    drawing->moveTask = SysTask_Create(MoveTask, &drawing->frameMove, 0);
}

// Shows the picture of an n-th seen form or gender when there is one;
// returns what was read.
s32 ShowRead(IndexDrawing *drawing, u32 species, s32 read, s32 none, s32 gender, u32 face, s32 x, s32 y, u32 slot)
{
    // When nothing was read, the slot is not touched, so a picture already in it stays there.
    if (read != none) {
        IndexDrawing_ShowCreature(drawing, species, gender, face, 0, static_cast<u32>(read), 0, x, y, slot);
    }
    return read;
}

// Used for species whose seen forms are counted first. An n at or past the count answers -1 before
// any form is read: with two forms seen, 0 and 1 are shown and 2 is not.
s32 ShowCountedForm(IndexDrawing *drawing, const IndexShared *shared, u32 species, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    if (n >= IndexShared_CountForms(shared, species)) {
        return -1;
    }
    return ShowRead(drawing, species, static_cast<s32>(IndexShared_GetForm(shared, species, n)), -1, 1, face, x, y,
        slot);
}

// Guards each use of slots by number; a slot out of range asserts and the caller then does
// nothing.
bool ValidSlot(u32 slot)
{
    if (slot >= INDEX_PICTURE_SLOTS) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

void IndexDrawing_Init(IndexDrawing *drawing, u32 heapId)
{
    // Zeroing first lets any later stage give up: what was not made stays null or 0, and
    // IndexDrawing_Free skips it.
    std::memset(drawing, 0, sizeof(IndexDrawing));
    drawing->heapId = static_cast<s32>(heapId);
    if (Archive_Exists(INDEX_GRAPHICS_ARCHIVE)) {
        drawing->archive = Archive_Open(INDEX_GRAPHICS_ARCHIVE, heapId);
    }
    drawing->layers = Bg_NewConfig(heapId);
    if (drawing->layers == nullptr) {
        return;
    }
    InitLayers(drawing);
    Window_Init(&drawing->textWindow);
    // One window covers the whole 32 by 32 text layer of the main screen.
    Window_Add(drawing->layers, &drawing->textWindow, INDEX_LAYER_MAIN_TEXT, 0, 0, 32, 32, 0, 0);
    Window_FillColor(&drawing->textWindow, 0);
    Window_PutAndCopy(&drawing->textWindow);
    InitSprites(drawing);
    // Needs the sprite manager and the layers, so it comes after both.
    drawing->textSprites = IndexTextSprites_New(drawing->sprites, drawing->layers, INDEX_TEXT_SPRITE_SLOTS, heapId);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(kTextFont, heapId);
        // Remembered so that IndexDrawing_Free unloads the font only if it was loaded here.
        drawing->fontLoaded = 1;
    }
    InitPictures(drawing);
    IndexDrawing_InitLabel(drawing);
    // Comes after InitSprites, as the corners are sprites of that manager.
    InitFrame(drawing);
}

// Releases things before what they were made from: tasks before the frame they move, sprites
// before their manager, the window before its layers, pictures before the picture manager.
void IndexDrawing_Free(IndexDrawing *drawing)
{
    IndexDrawing_FreeLabel(drawing);
    if (drawing->moveTask != nullptr) {
        SysTask_Remove(drawing->moveTask);
    }
    if (drawing->pulseTask != nullptr) {
        SysTask_Remove(drawing->pulseTask);
    }
    for (SpriteHandle *&corner : drawing->frame.corners) {
        if (corner != nullptr) {
            SpriteHandle_Delete(corner);
            corner = nullptr;
        }
    }
    // The corners that use these resources are already deleted, and the manager that holds the
    // resources is still alive.
    IndexDrawing_UnloadSpriteSet(drawing, INDEX_FRAME_RESOURCE_ID, INDEX_FRAME_RESOURCE_ID, INDEX_FRAME_RESOURCE_ID,
        INDEX_FRAME_RESOURCE_ID);
    if (Window_IsInUse(&drawing->textWindow)) {
        Window_Remove(&drawing->textWindow);
    }
    if (drawing->layers != nullptr) {
        for (u8 layer : kFreeOrder) {
            Bg_FreeTilemapBuffer(drawing->layers, layer);
        }
        Heap_Free(drawing->layers);
    }
    if (drawing->textSprites != nullptr) {
        IndexTextSprites_Free(drawing->textSprites);
    }
    if (drawing->spriteSystem != nullptr) {
        if (drawing->sprites != nullptr) {
            SpriteSystem_FreeManager(drawing->spriteSystem, drawing->sprites);
        }
        SpriteSystem_Free(drawing->spriteSystem);
    }
    if (drawing->fontLoaded != 0) {
        Font_Unload(kTextFont);
    }
    for (CreatureSprite *&picture : drawing->slots) {
        if (picture != nullptr) {
            CreatureSprite_Delete(picture);
            picture = nullptr;
        }
    }
    if (drawing->pictures != nullptr) {
        CreatureSprite_FreeManager(drawing->pictures);
    }
    if (drawing->quads != nullptr) {
        Sprite3D_FreeManager(drawing->quads);
    }
    if (drawing->textureKey != 0) {
        Gfd_FreeTexVram(drawing->textureKey);
    }
    if (drawing->paletteKey != 0) {
        Gfd_FreePlttVram(drawing->paletteKey);
    }
    if (drawing->render3d != nullptr) {
        Render3D_Free(drawing->render3d);
    }
    if (drawing->archive != nullptr) {
        Archive_Close(drawing->archive);
    }
    // Leaves no stale pointers behind: IndexDrawing_VBlank finds null layers and pictures and does
    // nothing.
    std::memset(drawing, 0, sizeof(IndexDrawing));
}

// Called by IndexApp_Step between the geometry reset and the swap request. The view is set up
// before pictures and quads are drawn.
void IndexDrawing_Draw(IndexDrawing *drawing)
{
    if (drawing->sprites != nullptr) {
        SpriteSystem_UpdateSprites(drawing->sprites);
    }
    Sprite2D_SetupView();
    if (drawing->pictures != nullptr) {
        CreatureSprite_DrawAll(drawing->pictures);
    }
    if (drawing->quads != nullptr) {
        Sprite3D_DrawAll(drawing->quads);
    }
}

// Carries scheduled tilemap copies and picture data to video memory during V-blank, when the
// change cannot be seen halfway through a frame.
void IndexDrawing_VBlank(IndexDrawing *drawing)
{
    if (drawing->layers != nullptr) {
        Bg_RunScheduledUpdates(drawing->layers);
    }
    if (drawing->pictures != nullptr) {
        CreatureSprite_UploadToVram(drawing->pictures);
    }
}

// Null when the graphics archive does not exist.
ArchiveHandle *IndexDrawing_GetArchive(IndexDrawing *drawing)
{
    return drawing->archive;
}

// A member under 8 bytes counts as missing. Loaders in this file ask here first, so a missing
// archive or member leads to nothing being loaded.
bool IndexDrawing_HasMember(IndexDrawing *drawing, u32 member)
{
    return drawing->archive != nullptr && member < Archive_GetMemberCount(drawing->archive)
        && Archive_GetMemberSize(drawing->archive, member) >= 8;
}

void *IndexDrawing_LoadMember(IndexDrawing *drawing, u32 member, u32 compressed, u32 heapId)
{
    (void)compressed;
    if (!IndexDrawing_HasMember(drawing, member)) {
        return nullptr;
    }
    return Archive_LoadMember(drawing->archive, member, heapId);
}

// Answers size unchanged when nothing could be loaded, which a caller cannot tell from a load of
// that size.
u32 IndexDrawing_LoadBgTiles(IndexDrawing *drawing, u32 member, u32 layer, u32 firstTile, u32 size, u32 compressed,
    u32 heapId)
{
    (void)compressed;
    if (drawing->layers == nullptr || !IndexDrawing_HasMember(drawing, member)) {
        return size;
    }
    return Graphics_LoadBgTilesFromOpenArchive(drawing->archive, member, drawing->layers, layer, firstTile, size,
        CompressionOf(drawing->archive, member), heapId);
}

void IndexDrawing_LoadBgTilemap(IndexDrawing *drawing, u32 member, u32 layer, u32 compressed, u32 heapId)
{
    (void)compressed;
    if (drawing->layers == nullptr || !IndexDrawing_HasMember(drawing, member)) {
        return;
    }
    Graphics_LoadBgTilemapFromOpenArchive(drawing->archive, member, drawing->layers, layer, 0, 0,
        CompressionOf(drawing->archive, member), heapId);
}

// Loads from the start of the palette file; IndexDrawing_LoadPaletteFrom also takes an offset into
// it.
void IndexDrawing_LoadPalette(IndexDrawing *drawing, u32 member, u32 target, u32 byteOffset, u32 size, u32 heapId)
{
    IndexDrawing_LoadPaletteFrom(drawing, member, target, 0, byteOffset, size, heapId);
}

void IndexDrawing_LoadPaletteFrom(IndexDrawing *drawing, u32 member, u32 target, u32 sourceOffset, u32 byteOffset,
    u32 size, u32 heapId)
{
    if (!IndexDrawing_HasMember(drawing, member)) {
        return;
    }
    Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(drawing->archive, member, target, sourceOffset, byteOffset, size,
        heapId);
}

// On success *out points into the returned file, so the caller must keep the file while reading
// entries and free it afterwards. On failure the answer is null, with *out null and both sizes 0.
void *IndexDrawing_LoadScreenData(IndexDrawing *drawing, u32 member, u32 compressed, const u16 **out, u32 *width,
    u32 *height, u32 heapId)
{
    (void)compressed;
    *out = nullptr;
    *width = 0;
    *height = 0;
    if (!IndexDrawing_HasMember(drawing, member)) {
        return nullptr;
    }
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(drawing->archive, member,
        CompressionOf(drawing->archive, member), &screen, heapId);
    if (file == nullptr || screen == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return nullptr;
    }
    // The block's own size bounds what is read of it.
    const u32 entries = screen->size / sizeof(u16);
    // The block gives its size in pixels: 256 by 192 becomes 32 by 24 tiles.
    const u32 w = screen->width / 8u;
    const u32 h = screen->height / 8u;
    // Turns away empty maps, maps over 64 tiles a side and maps that claim more entries than the
    // block holds. A 32 by 24 map needs 768 entries, so its block must be at least 1536 bytes.
    if (w == 0 || h == 0 || w > 64 || h > 64 || w * h > entries) {
        Heap_Free(file);
        return nullptr;
    }
    *out = screen->entries;
    *width = w;
    *height = h;
    return file;
}

void IndexDrawing_PutTilemap(IndexDrawing *drawing, u32 member, u32 layer, u8 x, u8 y, u32 heapId)
{
    if (drawing->layers == nullptr) {
        return;
    }
    const u16 *entries = nullptr;
    u32 width = 0;
    u32 height = 0;
    void *file = IndexDrawing_LoadScreenData(drawing, member, 1, &entries, &width, &height, heapId);
    if (file == nullptr) {
        return;
    }
    // Clips at the right and bottom edges of the 32 by 32 layer. A map 20 wide at x = 16 would
    // reach 36, so 32 - 16 = 16 columns are copied; at x = 32 or beyond nothing is.
    const u32 w = width + x > 32 ? (x < 32 ? 32 - x : 0) : width;
    const u32 h = height + y > 32 ? (y < 32 ? 32 - y : 0) : height;
    if (w > 0 && h > 0) {
        // The full width and height go along with the clipped ones, so rows are still found at the
        // right place in the source map.
        Bg_CopyTilemapRect(drawing->layers, layer, x, y, static_cast<u8>(w), static_cast<u8>(h), entries, 0, 0,
            static_cast<u8>(width), static_cast<u8>(height));
    }
    Heap_Free(file);
}

// Answers null when the sprite system was not made or the sprite could not be added. The four ids
// name resources that must have been loaded before, for instance by IndexDrawing_LoadSpriteSet.
SpriteHandle *IndexDrawing_AddSprite(IndexDrawing *drawing, s32 chars, s32 palette, s32 cells, s32 anims, s32 x,
    s32 y, u32 animation, s32 listPriority, s32 screen, s32 oamPriority)
{
    if (drawing->spriteSystem == nullptr || drawing->sprites == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.sequence = static_cast<u16>(animation);
    t.priority = listPriority;
    t.screen = screen;
    t.bgPriority = oamPriority;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = anims;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = SPRITE_RESOURCE_NONE;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = SPRITE_RESOURCE_NONE;
    SpriteHandle *handle = SpriteSystem_AddSprite(drawing->spriteSystem, drawing->sprites, &t);
    // A handle without a sprite behind it is deleted, so callers need to check for null only.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // An animation number past the last one falls back to the first.
        if (animation >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetAutoAnimate(handle, 0);
        // The template took the position as given; for the sub screen it is set again with the
        // 192-line offset.
        if (screen == SPRITE_SCREEN_SUB) {
            IndexDrawing_SetSubPosition(handle, x, y);
        }
    }
    return handle;
}

// Loads characters, palette, cells and animations under the given ids and answers true only if all
// of them loaded. A negative palette means that the set brings none of its own.
bool IndexDrawing_LoadSpriteSet(IndexDrawing *drawing, u32 chars, s32 charsId, s32 palette, s32 paletteId,
    u32 paletteCount, u32 cells, s32 cellsId, u32 anims, s32 animsId, s32 screen)
{
    ArchiveHandle *archive = drawing->archive;
    if (drawing->spriteSystem == nullptr || drawing->sprites == nullptr) {
        return false;
    }
    // These members are checked before anything is loaded, so a missing one leaves nothing half
    // loaded.
    for (u32 member : { chars, cells, anims }) {
        if (!IndexDrawing_HasMember(drawing, member)) {
            return false;
        }
    }
    SpriteSystem *system = drawing->spriteSystem;
    SpriteManager *manager = drawing->sprites;
    bool loaded = SpriteSystem_LoadCharsFromOpenArchive(system, manager, archive, chars, CompressionOf(archive, chars),
        screen, charsId);
    if (palette >= 0) {
        // The load stands before loaded in the condition so that it runs even after an earlier
        // failure. A false answer can therefore leave part of the set loaded.
        loaded = IndexDrawing_HasMember(drawing, static_cast<u32>(palette))
            && SpriteSystem_LoadPaletteFromOpenArchive(system, manager, archive, static_cast<u32>(palette), 0,
                   static_cast<s32>(paletteCount), screen, paletteId)
                >= 0
            && loaded;
    }
    loaded = SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive, cells, CompressionOf(archive, cells),
                 cellsId)
        && loaded;
    return SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive, anims,
               CompressionOf(archive, anims), animsId)
        && loaded;
}

void IndexDrawing_UnloadSpriteSet(IndexDrawing *drawing, s32 charsId, s32 paletteId, s32 cellsId, s32 animsId)
{
    if (drawing->sprites == nullptr) {
        return;
    }
    SpriteSystem_UnloadChars(drawing->sprites, charsId);
    // A negative id stands for a set loaded without a palette.
    if (paletteId >= 0) {
        SpriteSystem_UnloadPalette(drawing->sprites, paletteId);
    }
    SpriteSystem_UnloadCellBank(drawing->sprites, cellsId);
    SpriteSystem_UnloadCellAnimBank(drawing->sprites, animsId);
}

// Takes sub screen coordinates: y = 100 becomes 292 in the shared space, then fixed point.
void IndexDrawing_SetSubPosition(SpriteHandle *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPositionFx(sprite, x * FX_ONE, (y + kSubOffset) * FX_ONE);
    }
}

// Replaces the picture in a slot. The old one is deleted before the new one is tried, so when the
// files are missing or there is no picture manager the slot ends up empty, not with the previous
// creature.
void IndexDrawing_ShowCreature(IndexDrawing *drawing, u32 species, s32 gender, u32 face, u32 shiny, u32 form,
    u32 personality, s32 x, s32 y, u32 slot)
{
    if (!ValidSlot(slot)) {
        return;
    }
    if (drawing->slots[slot] != nullptr) {
        CreatureSprite_Delete(drawing->slots[slot]);
        drawing->slots[slot] = nullptr;
    }
    if (drawing->pictures == nullptr) {
        return;
    }
    // Gender -1 means the caller has none to give; the one that personality 0 yields for the
    // species is used.
    const u32 shownGender = gender == -1 ? Species_GetGenderForPersonality(species, 0) : static_cast<u32>(gender);
    CreaturePictureSpec spec {};
    CreatureSprite_MakeTemplate(&spec, species, shownGender, face, shiny, form, personality);
    if (!CanDraw(spec)) {
        return;
    }
    // Back pictures are moved by an offset of their own; for other faces y is used as given.
    if (face == CREATURE_FACE_BACK) {
        y += static_cast<s32>(CreatureSprite_GetYOffset(species, shownGender, face, form, personality));
    }
    drawing->slots[slot] = CreatureSprite_Add(drawing->pictures, &spec, x, y, 0, 0, nullptr, nullptr);
}

// Always uses slot 0. Species in kFormSpecies show their first form with the gender left open; the
// others show the first gender seen.
void IndexDrawing_ShowFirstForm(IndexDrawing *drawing, const IndexShared *shared, u32 species, u32 face, s32 x, s32 y)
{
    for (u32 formSpecies : kFormSpecies) {
        if (formSpecies == species) {
            IndexDrawing_ShowCreature(drawing, species, -1, face, 0, IndexShared_GetFirstForm(shared, species), 0, x,
                y, 0);
            return;
        }
    }
    IndexDrawing_ShowGender(drawing, shared, species, face, x, y, 0, 0);
}

// Here n counts genders seen. Answers the gender shown, or -1 when there is no n-th one, and then
// the slot keeps what it had.
s32 IndexDrawing_ShowGender(IndexDrawing *drawing, const IndexShared *shared, u32 species, u32 face, s32 x, s32 y,
    u32 n, u32 slot)
{
    const s32 gender = IndexShared_GetGenderSeen(shared, species, n);
    if (gender != -1) {
        // Species 327 is drawn from the recorded personality, other species from 0.
        const u32 personality = species == 327 ? IndexShared_GetRecordedPersonality(shared) : 0;
        IndexDrawing_ShowCreature(drawing, species, gender, face, 0, 0, personality, x, y, slot);
    }
    return gender;
}

// As in the other form functions, n is a place among the forms seen, not a form number. The answer
// is the form number, or -1 when there is none.
s32 IndexDrawing_ShowForm201(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowRead(drawing, 201, IndexShared_GetFormSeen201(shared, n), -1, 2, face, x, y, slot);
}

s32 IndexDrawing_ShowForm386(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    // Past the seen forms the reader answers -1; an empty entry reads 15.
    const s32 form = IndexShared_GetFormSeen386(shared, n);
    // Both empty answers are folded into 15: a -1 becomes 15, equals none and draws nothing. The
    // caller then gets 15, not -1, unlike with the other form functions.
    return ShowRead(drawing, 386, form == -1 ? 15 : form, 15, 1, face, x, y, slot);
}

// The gender passed is fixed for each species and not read from the record: 0 here and 1 for 413.
s32 IndexDrawing_ShowForm412(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowRead(drawing, 412, IndexShared_GetFormSeen412(shared, n), -1, 0, face, x, y, slot);
}

s32 IndexDrawing_ShowForm413(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowRead(drawing, 413, IndexShared_GetFormSeen413(shared, n), -1, 1, face, x, y, slot);
}

s32 IndexDrawing_ShowForm422(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowRead(drawing, 422, IndexShared_GetFormSeen422(shared, n), -1, 0, face, x, y, slot);
}

s32 IndexDrawing_ShowForm423(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowRead(drawing, 423, IndexShared_GetFormSeen423(shared, n), -1, 0, face, x, y, slot);
}

// This one and the two for 487 and 492 go through the counted path, which checks n before reading.
s32 IndexDrawing_ShowForm479(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowCountedForm(drawing, shared, 479, face, x, y, n, slot);
}

s32 IndexDrawing_ShowForm487(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowCountedForm(drawing, shared, 487, face, x, y, n, slot);
}

s32 IndexDrawing_ShowForm492(IndexDrawing *drawing, const IndexShared *shared, u32 face, s32 x, s32 y, u32 n,
    u32 slot)
{
    return ShowCountedForm(drawing, shared, 492, face, x, y, n, slot);
}

void IndexDrawing_SetCreaturePosition(IndexDrawing *drawing, u32 slot, s32 x, s32 y)
{
    if (ValidSlot(slot) && drawing->slots[slot] != nullptr) {
        CreatureSprite_SetAttribute(drawing->slots[slot], CREATURE_SPRITE_X, x);
        CreatureSprite_SetAttribute(drawing->slots[slot], CREATURE_SPRITE_Y, y);
    }
}

// An empty or invalid slot gives (0, 0), which looks the same as a picture standing there.
void IndexDrawing_GetCreaturePosition(IndexDrawing *drawing, u32 slot, s32 *x, s32 *y)
{
    *x = 0;
    *y = 0;
    if (ValidSlot(slot) && drawing->slots[slot] != nullptr) {
        *x = CreatureSprite_GetAttribute(drawing->slots[slot], CREATURE_SPRITE_X);
        *y = CreatureSprite_GetAttribute(drawing->slots[slot], CREATURE_SPRITE_Y);
    }
}

// Null for an empty slot as well as for an invalid one. The slot keeps ownership, and the pointer
// goes stale when the slot is shown anew.
CreatureSprite *IndexDrawing_GetCreature(IndexDrawing *drawing, u32 slot)
{
    return ValidSlot(slot) ? drawing->slots[slot] : nullptr;
}

// Only exactly 1 shows the picture; any other value hides it. The attribute is a hidden flag,
// hence the inversion.
void IndexDrawing_ShowCreatureSlot(IndexDrawing *drawing, u32 slot, u32 show)
{
    if (ValidSlot(slot) && drawing->slots[slot] != nullptr) {
        CreatureSprite_SetAttribute(drawing->slots[slot], CREATURE_SPRITE_HIDDEN, show != 1 ? 1 : 0);
    }
}

// Keeps a 3D picture in step with the screen's fade. Brightness runs from -16 to 0 here, and its
// negative is the fade level: -10 gives 10. A brightness above 0 would wrap in the cast to u8.
void IndexDrawing_SyncCreatureFade(IndexDrawing *drawing, u32 slot, const IndexBrightnessFade *fade)
{
    if (ValidSlot(slot) && drawing->slots[slot] != nullptr && fade != nullptr) {
        const u8 fraction = static_cast<u8>(-IndexBrightnessFade_GetBrightness(fade));
        // The same level is given as start and end, so the picture goes to it and does not run a
        // fade of its own.
        CreatureSprite_StartFade(drawing->slots[slot], fraction, fraction, 0, 0);
    }
}

// Starts a page's fade on screen 0 or 1. Entering runs brightness from -16 to 0 and the second
// pair from 0 to 16; leaving runs both the other way. Without own nothing is started, as another
// fade is then in charge of the screen.
void IndexDrawing_StartTabFade(IndexDrawing *drawing, u32 screen, bool own, s32 steps, bool entering,
    s32 firstPlanes, s32 secondPlanes)
{
    if (!own || screen > 1) {
        return;
    }
    IndexBrightnessFade_Init(&drawing->fades[screen], steps, entering ? -16 : 0, entering ? 0 : -16,
        entering ? 0 : 16, entering ? 16 : 0, firstPlanes, secondPlanes, static_cast<s32>(screen));
}

// Answers true when the fade is over. With own it moves the ramp on, so it should be called once a
// frame; without own it only looks.
bool IndexDrawing_StepTabFade(IndexDrawing *drawing, u32 screen, bool own)
{
    // There is no fade for such a screen, so it counts as finished and a waiting caller goes on.
    if (screen > 1) {
        return true;
    }
    IndexBrightnessFade *ramp = &drawing->fades[screen];
    if (own) {
        return IndexBrightnessFade_Step(ramp) == 1;
    }
    // Without own, screen 0 is judged by the ramp kept here and screen 1 by the general blend
    // fade.
    return screen == 0 ? IndexBrightnessFade_IsDone(ramp) != 0 : BlendFade_IsDone(BLEND_FADE_SUB);
}

void IndexDrawing_ClearLayer(IndexDrawing *drawing, u32 layer)
{
    if (drawing->layers != nullptr) {
        Bg_ClearTilemap(drawing->layers, layer);
        // The cleared map reaches video memory when IndexDrawing_VBlank runs the scheduled copies.
        Bg_ScheduleTilemapCopy(drawing->layers, layer);
    }
}

// Puts the frame in place at once and stops a glide under way. The targets are set too, so a later
// IndexDrawing_MoveFrame to the same place sees nothing to do.
void IndexDrawing_SetFrame(IndexDrawing *drawing, s32 x, s32 y, s32 width, s32 height)
{
    IndexSelectionFrame *frame = &drawing->frame;
    frame->x = x;
    frame->y = y;
    frame->width = width;
    frame->height = height;
    IndexFrameMove *move = &drawing->frameMove;
    move->targetX = x;
    move->targetY = y;
    move->targetWidth = width;
    move->targetHeight = height;
    move->moving = 0;
}

void IndexDrawing_MoveFrame(IndexDrawing *drawing, s32 x, s32 y, s32 width, s32 height)
{
    IndexFrameMove *move = &drawing->frameMove;
    // Compares with the target, not the present place, so asking for the same cell on every frame
    // does not restart the glide.
    if (move->targetX == x && move->targetY == y && move->targetWidth == width && move->targetHeight == height) {
        return;
    }
    const IndexSelectionFrame *frame = &drawing->frame;
    // Starts from where the frame is now, so a new target in the middle of a glide causes no jump.
    IndexLinearMove_Init(&move->centre, frame->x, x, frame->y, y, kGlideSteps);
    // The size glides as a second linear move, with the width as its x and the height as its y.
    IndexLinearMove_Init(&move->size, frame->width, width, frame->height, height, kGlideSteps);
    move->targetX = x;
    move->targetY = y;
    move->targetWidth = width;
    move->targetHeight = height;
    move->moving = 1;
}

// Jumps to the grid's current cell, while IndexDrawing_MoveFrameToCell glides there.
void IndexDrawing_SetFrameToCell(IndexDrawing *drawing, const IndexCursorGrid *grid)
{
    s32 x = 0, y = 0, w = 0, h = 0;
    IndexCursorGrid_GetCurrentPosition(grid, &x, &y);
    IndexCursorGrid_GetCurrentSize(grid, &w, &h);
    IndexDrawing_SetFrame(drawing, x, y, w, h);
}

void IndexDrawing_MoveFrameToCell(IndexDrawing *drawing, const IndexCursorGrid *grid)
{
    s32 x = 0, y = 0, w = 0, h = 0;
    IndexCursorGrid_GetCurrentPosition(grid, &x, &y);
    IndexCursorGrid_GetCurrentSize(grid, &w, &h);
    IndexDrawing_MoveFrame(drawing, x, y, w, h);
}

void IndexSelectionFrame_Show(IndexDrawing *drawing, u32 show)
{
    for (SpriteHandle *corner : drawing->frame.corners) {
        if (corner != nullptr) {
            SpriteHandle_SetDrawFlag(corner, show != 0 ? 1 : 0);
        }
    }
}

// Corner 0 speaks for all four, since IndexSelectionFrame_Show sets them alike.
bool IndexSelectionFrame_IsShown(IndexDrawing *drawing)
{
    return drawing->frame.corners[0] != nullptr && SpriteHandle_GetDrawFlag(drawing->frame.corners[0]) != 0;
}

void IndexSelectionFrame_SetStill(IndexDrawing *drawing, u32 still)
{
    drawing->frame.still = still != 0 ? 1 : 0;
    // Releasing the frame starts the pulse over from its smallest size.
    if (still == 0) {
        drawing->frame.pulsePhase = 0;
    }
}

// Turns a phase from 0 to 63 into 0 to 3 extra pixels, rising and then falling. The second half is
// mirrored, so phase 32 counts as 31. The result is p / 8 rounded down: phase 8 gives 1, phases 31
// and 32 give 3, and 63 gives 0.
s32 IndexSelectionFrame_PulseGrowth(s32 phase)
{
    const s32 p = phase >= kPulsePeriod / 2 ? kPulsePeriod - 1 - phase : phase;
    return FX_Div(p * 4 * FX_ONE, 32 * FX_ONE) >> 12;
}

void IndexSelectionFrame_Pulse(IndexSelectionFrame *frame)
{
    if (frame->still != 0) {
        // Corners are placed even while the pulse rests, because this is also what makes a glide
        // visible.
        PlaceCorners(frame, 0);
        return;
    }
    frame->pulsePhase = (frame->pulsePhase + 1) % kPulsePeriod;
    PlaceCorners(frame, IndexSelectionFrame_PulseGrowth(frame->pulsePhase));
}

// Changes only the numbers of the frame; the corner sprites follow when IndexSelectionFrame_Pulse
// next places them.
void IndexFrameMove_Step(IndexFrameMove *move)
{
    if (move->moving == 0 || move->frame == nullptr) {
        return;
    }
    // Centre and size are started together with the same number of steps, so the centre's end
    // stands for both.
    const s32 done = IndexLinearMove_Step(&move->centre);
    IndexLinearMove_Step(&move->size);
    move->frame->x = move->centre.x;
    move->frame->y = move->centre.y;
    move->frame->width = move->size.x;
    move->frame->height = move->size.y;
    if (done != 0) {
        move->moving = 0;
    }
}

u32 IndexFootprint_GetArchiveId()
{
    return INDEX_FOOTPRINT_ARCHIVE;
}

// Members 0 to 2 hold the palette, animations and cells, so the species' pictures start after
// them: species 25 is member 28. The species is not checked against the archive here.
u32 IndexFootprint_GetCharMember(u32 species)
{
    return species + 3;
}

// One palette member serves all species, as do the cell and animation members below.
u32 IndexFootprint_GetPaletteMember()
{
    return 0;
}

u32 IndexFootprint_GetCellMember()
{
    return 2;
}

u32 IndexFootprint_GetAnimMember()
{
    return 1;
}
