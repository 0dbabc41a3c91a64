/*
 * Loads the dress-up archive's accessories and icons as textured quads, draws them with creature
 * pictures in 3D, and tells whether a touch hits a clip. One of three setups, for a studio, a
 * display or a viewer, fills a ClipGraphics, and ClipGraphics_Free releases what they made. For
 * the studio, ClipGraphics_SetUpScreens has to run first, since its pictures get VRAM only when
 * render3d exists. Clips live in separate pools whose entries hold quads of the shared manager, so
 * the pools are to be freed before the graphics.
 */
#include "game/dress_up/clip_graphics.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "fx/fx_trig.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kCreatureTextureBytes = 10'240;
// One palette of 16 two-byte colours.
constexpr u32 kCreaturePaletteBytes = 32;
constexpr u32 kTopScreenLower = 1;
// A touch covers 4 pixels before the point, the point itself and 3 after it, so 8 in each
// direction.
constexpr s32 kTouchBefore = 4;
constexpr s32 kTouchAfter = 3;
constexpr s32 kScreenWidth = 256;

// Main BG on C, sub BG on H, textures on A and B, texture palettes on E.
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
    GX_VRAM_A | GX_VRAM_B, GX_VRAM_E };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

struct LayerPlace {
    u8 layer;
    s32 y;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// ClipGraphics_Free walks this table too, so a layer added here is also released there. Main layer
// 0 has no row because the 3D picture is shown through BG0.
constexpr LayerPlace kLayers[] = {
    { 1, 0, 31, 0, 0 },
    { 2, 0, 30, 1, 2 },
    { 3, -145, 29, 2, 3 },
    { 4, 0, 15, 0, 1 },
    { 5, 0, 14, 1, 0 },
};

void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1, .shading = 1 });
}

void InitLayers(BgConfig *bg)
{
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.y = place.y;
        // Holds 32 x 32 map entries of 2 bytes each.
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(bg, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilesRange(place.layer, 32, 0, Bg_GetHeapId(bg));
        Bg_ClearTilemap(bg, place.layer);
    }
}

// The member's file, or null when it is missing or empty.
void *LoadMember(ArchiveHandle *archive, u32 member, u32 heapId, u32 *size)
{
    *size = 0;
    if (archive == nullptr || member >= Archive_GetMemberCount(archive)) {
        return nullptr;
    }
    *size = Archive_GetMemberSize(archive, member);
    if (*size == 0) {
        return nullptr;
    }
    // The caller frees the result. If this load fails the size is already set, so the pointer is
    // what has to be tested.
    return Archive_LoadMember(archive, member, heapId);
}

// Character data that holds the whole picture its size in tiles claims.
CharacterData *UnpackChars(void *file, u32 size)
{
    CharacterData *chars = nullptr;
    if (file == nullptr || ResourceFile_GetCharacterData(file, size, &chars) == 0 || chars == nullptr) {
        return nullptr;
    }
    // A 16-colour tile takes 32 bytes, so 4 x 4 tiles, or 32 x 32 pixels, need 512. Shorter data
    // is refused, because reading the whole picture would run past its end.
    const u32 needed = static_cast<u32>(chars->width) * chars->height * 32;
    if (chars->width == 0 || chars->height == 0 || chars->size < needed) {
        return nullptr;
    }
    return chars;
}

// The slot has to be empty, as an older file in it would be overwritten without being freed. After
// a failure the slot is left alone and the caller goes on with its next one.
void LoadCharSlot(ClipGraphics *graphics, u32 slot, u32 member)
{
    u32 size = 0;
    void *file = LoadMember(graphics->archive, member, graphics->heapId, &size);
    CharacterData *chars = UnpackChars(file, size);
    if (chars == nullptr) {
        Debug_AssertFailed();
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    // File and unpacked data are kept together until ClipGraphics_Free, whereas LoadPaletteSlot
    // frees its file right after the upload.
    graphics->charFiles[slot] = file;
    graphics->charData[slot] = chars;
    Sprite3DTextureRequest request { graphics->quads, chars };
    graphics->textures[slot] = Sprite3D_LoadTexture(&request);
}

void LoadPaletteSlot(ClipGraphics *graphics, u32 slot, u32 member, u32 count)
{
    u32 size = 0;
    void *file = LoadMember(graphics->archive, member, graphics->heapId, &size);
    PaletteBlock *palette = nullptr;
    if (file == nullptr || ResourceFile_GetPaletteData(file, size, &palette) == 0 || palette == nullptr) {
        Debug_AssertFailed();
    } else {
        Sprite3DPaletteRequest request { graphics->quads, palette, count };
        graphics->palettes[slot] = Sprite3D_LoadPalette(&request);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadPaletteNumbers(ClipGraphics *graphics, u32 heapId)
{
    // Zeroed first, so that a missing table, or ids past the end of a short one, mean palette 0.
    std::memset(graphics->paletteNumbers, 0, sizeof graphics->paletteNumbers);
    u32 size = 0;
    // Needed only during this call, so it goes on the heap the caller names: the studio passes its
    // work heap.
    auto *table = static_cast<u8 *>(LoadMember(graphics->archive, DRESS_UP_MEMBER_PALETTE_NUMBERS, heapId, &size));
    if (table == nullptr) {
        return;
    }
    // The accessory palette has 3 palettes; any other number is palette 0.
    for (u32 i = 0; i < std::min<u32>(size, 100); ++i) {
        graphics->paletteNumbers[i] = table[i] <= 2 ? table[i] : 0;
    }
    Heap_Free(table);
}

// A display object's pictures take VRAM from managers its caller installed.
void SetUpPictures(ClipGraphics *graphics, bool callerVram = false)
{
    graphics->pictures = CreatureSprite_NewManager(graphics->heapId);
    // Mirrors the pointer; both draw functions test this field before they draw the pictures.
    graphics->picturesExist = graphics->pictures != nullptr ? 1 : 0;
    // With neither render3d nor managers from the caller there is nothing to take VRAM from, so
    // the manager stays without addresses.
    if (graphics->pictures == nullptr || (graphics->render3d == nullptr && !callerVram)) {
        return;
    }
    graphics->textureKey = Gfd_AllocTexVram(kCreatureTextureBytes, 0, 0);
    graphics->paletteKey = Gfd_AllocPlttVram(kCreaturePaletteBytes, 0, 0);
    // A key of 0 means the allocation failed. Texture and palette are handled apart, so one can be
    // set without the other.
    if (graphics->textureKey != 0) {
        CreatureSprite_SetTextureVram(graphics->pictures, TexVramKey_GetAddress(graphics->textureKey),
            TexVramKey_GetSize(graphics->textureKey));
    }
    if (graphics->paletteKey != 0) {
        CreatureSprite_SetPaletteVram(graphics->pictures, PlttVramKey_GetAddress(graphics->paletteKey),
            PlttVramKey_GetSize(graphics->paletteKey));
    }
}

} // namespace

void ClipGraphics_SetUpScreens(ClipGraphics *graphics, u32 heapId)
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    graphics->render3d = Render3D_New(heapId, 1, 2, 1, 2, Setup3D);
    Bg_SetGraphicsModes(&kModes);
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    // The choice takes effect through Display_ApplyScreenSwap, so the two calls go together, here
    // and on release.
    System_SetTopScreen(kTopScreenLower);
    Display_ApplyScreenSwap();
}

void ClipGraphics_ReleaseScreens(ClipGraphics *graphics)
{
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    // Hidden, not only forgotten: the screen that comes next (the map) shows
    // just the layers it turns on itself.
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    if (graphics->render3d != nullptr) {
        Render3D_Free(graphics->render3d);
        // Once cleared, a second release skips this block, and ClipGraphics_Draw does nothing.
        graphics->render3d = nullptr;
        Gfd_ResetVramHooks();
    }
}

// Returns false only when the archive or the quad manager is missing. What was made by then stays
// in graphics, so ClipGraphics_Free is still due. A single member that fails to load leaves its
// slot empty and does not fail the setup.
bool ClipGraphics_InitStudio(ClipGraphics *graphics, u32 heapId, u32 workHeapId)
{
    graphics->heapId = heapId;
    graphics->clipsVisible = 1;
    graphics->textureCount = CLIP_TEXTURE_SLOTS;
    graphics->paletteCount = CLIP_PALETTE_SLOTS;
    graphics->bg = Bg_NewConfig(heapId);
    if (graphics->bg != nullptr) {
        InitLayers(graphics->bg);
    }
    const Sprite3DManagerTemplate quads { CLIP_QUAD_COUNT, CLIP_TEXTURE_SLOTS, CLIP_PALETTE_SLOTS, heapId };
    graphics->quads = Sprite3D_NewManager(&quads);
    SetUpPictures(graphics);
    graphics->archive = Archive_Exists(DRESS_UP_ARCHIVE) ? Archive_Open(DRESS_UP_ARCHIVE, heapId) : nullptr;
    if (graphics->archive == nullptr || graphics->quads == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    LoadPaletteNumbers(graphics, workHeapId);
    // Accessory ids 0 to 99 are also their slot numbers. ClipGraphics_InitDisplay keeps to this,
    // so an id finds its texture after either setup.
    for (u32 id = 0; id < 100; ++id) {
        LoadCharSlot(graphics, id, DRESS_UP_MEMBER_ACCESSORY_FIRST + id);
    }
    // Palette slot 0 holds the three accessory palettes that the entries of paletteNumbers choose
    // from.
    LoadPaletteSlot(graphics, 0, DRESS_UP_MEMBER_ACCESSORY_PALETTE, 3);
    for (u32 k = 0; k < 18; ++k) {
        LoadCharSlot(graphics, CLIP_ICON_SLOT + k, DRESS_UP_MEMBER_ICON_FIRST + k);
        // Each backdrop has four members, the second of which is its palette. For k = 2 this loads
        // the first backdrop member + 9 into palette slot 3.
        LoadPaletteSlot(graphics, 1 + k, DRESS_UP_MEMBER_BACKDROP_FIRST + 4 * k + 1, 1);
    }
    return true;
}

// The pictures pointer and the textures must be null on entry, as they are tested here without
// being reset. The given bg becomes part of graphics, and ClipGraphics_Free frees it with its
// layer buffers.
bool ClipGraphics_InitDisplay(ClipGraphics *graphics, BgConfig *bg, const u8 *ids, u32 count, bool withPictures,
    u32 heapId)
{
    graphics->heapId = heapId;
    graphics->clipsVisible = 1;
    graphics->textureCount = CLIP_TEXTURE_SLOTS;
    graphics->paletteCount = CLIP_PALETTE_SLOTS;
    graphics->bg = bg;
    graphics->archive = Archive_Exists(DRESS_UP_ARCHIVE) ? Archive_Open(DRESS_UP_ARCHIVE, heapId) : nullptr;
    const Sprite3DManagerTemplate quads { CLIP_QUAD_COUNT, CLIP_TEXTURE_SLOTS, CLIP_PALETTE_SLOTS, heapId };
    graphics->quads = Sprite3D_NewManager(&quads);
    if (withPictures) {
        SetUpPictures(graphics, true);
    }
    if (graphics->pictures != nullptr) {
        // ClipGraphics_DrawTransformed sets up a turned and scaled matrix before it draws the
        // pictures, so the manager is told to keep the current one.
        CreatureSprite_SetKeepMatrix(graphics->pictures, 1);
    }
    if (graphics->archive == nullptr || graphics->quads == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    LoadPaletteNumbers(graphics, heapId);
    for (u32 i = 0; i < count; ++i) {
        // Ids may repeat: 7, 7, 120 loads slot 7 once and skips 120. A second load would lose the
        // first file's pointer.
        if (ids[i] < 100 && graphics->textures[ids[i]] == nullptr) {
            LoadCharSlot(graphics, ids[i], DRESS_UP_MEMBER_ACCESSORY_FIRST + ids[i]);
        }
    }
    LoadPaletteSlot(graphics, 0, DRESS_UP_MEMBER_ACCESSORY_PALETTE, 3);
    return true;
}

// Sets up only the archive and the backgrounds, without quads or pictures. If one of the two
// fails, graphics still holds the other for ClipGraphics_Free.
bool ClipGraphics_InitViewer(ClipGraphics *graphics, u32 heapId)
{
    graphics->heapId = heapId;
    graphics->archive = Archive_Exists(DRESS_UP_ARCHIVE) ? Archive_Open(DRESS_UP_ARCHIVE, heapId) : nullptr;
    graphics->bg = Bg_NewConfig(heapId);
    if (graphics->bg != nullptr) {
        InitLayers(graphics->bg);
    }
    return graphics->archive != nullptr && graphics->bg != nullptr;
}

// Copes with a partly filled ClipGraphics, since each part is tested, and with a second call,
// since each pointer or key is cleared. The render3d field is left to ClipGraphics_ReleaseScreens.
void ClipGraphics_Free(ClipGraphics *graphics)
{
    if (graphics->quads != nullptr) {
        // Textures and palettes go first, because these calls still need the manager.
        Sprite3D_FreeAllTextures(graphics->quads);
        Sprite3D_FreeAllPalettes(graphics->quads);
        Sprite3D_FreeManager(graphics->quads);
        graphics->quads = nullptr;
    }
    if (graphics->bg != nullptr) {
        // The buffers are reached through the config, so they have to be released before it.
        for (const LayerPlace &place : kLayers) {
            Bg_FreeTilemapBuffer(graphics->bg, place.layer);
        }
        Heap_Free(graphics->bg);
        graphics->bg = nullptr;
    }
    if (graphics->pictures != nullptr) {
        CreatureSprite_FreeManager(graphics->pictures);
        graphics->pictures = nullptr;
        graphics->picturesExist = 0;
    }
    if (graphics->textureKey != 0) {
        Gfd_FreeTexVram(graphics->textureKey);
        graphics->textureKey = 0;
    }
    if (graphics->paletteKey != 0) {
        Gfd_FreePlttVram(graphics->paletteKey);
        graphics->paletteKey = 0;
    }
    for (u32 i = 0; i < CLIP_CHAR_SLOTS; ++i) {
        if (graphics->charFiles[i] != nullptr) {
            Heap_Free(graphics->charFiles[i]);
        }
        graphics->charFiles[i] = nullptr;
        graphics->charData[i] = nullptr;
    }
    if (graphics->archive != nullptr) {
        Archive_Close(graphics->archive);
        graphics->archive = nullptr;
    }
    // These handles came from the quad manager freed above. ClipGraphics_InitDisplay would also
    // take a texture left here as already loaded.
    std::memset(graphics->textures, 0, sizeof graphics->textures);
    std::memset(graphics->palettes, 0, sizeof graphics->palettes);
}

// Draws one whole frame: geometry reset, view, quads, pictures, and last the buffer swap, which
// has to follow all drawing. Without render3d not even the swap is requested.
void ClipGraphics_Draw(ClipGraphics *graphics)
{
    if (graphics->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    Sprite2D_SetupView();
    if (graphics->clipsVisible != 0 && graphics->quads != nullptr) {
        Sprite3D_DrawAll(graphics->quads);
    }
    if (graphics->picturesExist != 0) {
        CreatureSprite_DrawAll(graphics->pictures);
    }
    Render3D_RequestSwapBuffers(0, 0);
}

// Draws the same quads and pictures turned and scaled about a pivot given in pixels; a scale of
// FX_ONE keeps the size. It neither resets the geometry nor requests a swap, so both are up to the
// caller.
void ClipGraphics_DrawTransformed(ClipGraphics *graphics, s32 pivotX, s32 pivotY, u16 angle, s32 scaleX, s32 scaleY,
    s32 scaleZ)
{
    GX_Identity();
    GX_PushMatrix();
    Sprite2D_SetupView();
    // A point goes through these steps in reverse: pivot to the origin, scale, turn, then back.
    // With pivot x 100, no turn and scale 2, x 110 becomes 10, then 20, then 120.
    GX_Translate(pivotX * FX_ONE, pivotY * FX_ONE, 0);
    GX_RotateZ(FX_SinAngle(angle), FX_CosAngle(angle));
    GX_Scale(scaleX, scaleY, scaleZ);
    GX_Translate(-pivotX * FX_ONE, -pivotY * FX_ONE, 0);
    GX_PushMatrix();
    if (graphics->clipsVisible != 0 && graphics->quads != nullptr) {
        Sprite3D_DrawAll(graphics->quads);
    }
    if (graphics->picturesExist != 0) {
        CreatureSprite_DrawAll(graphics->pictures);
    }
    // Takes off both matrices pushed above, so the stack is as deep as before the call.
    GX_PopMatrix(2);
}

ClipObjectPool *ClipObjectPool_New(u32 count, u32 heapId)
{
    auto *pool = static_cast<ClipObjectPool *>(Heap_AllocFromHead(heapId, sizeof(ClipObjectPool)));
    if (pool == nullptr) {
        return nullptr;
    }
    pool->clips = static_cast<ClipObject *>(Heap_AllocFromHead(heapId, sizeof(ClipObject) * count));
    // Without the array the pool still exists, but with count 0, so ClipObject_New finds no entry
    // and returns null.
    pool->count = pool->clips != nullptr ? count : 0;
    if (pool->clips != nullptr) {
        // A null quad marks a free entry, so zeroing makes the whole pool free.
        std::memset(pool->clips, 0, sizeof(ClipObject) * count);
    }
    return pool;
}

void ClipObjectPool_Free(ClipObjectPool *pool)
{
    if (pool == nullptr) {
        return;
    }
    for (u32 i = 0; i < pool->count; ++i) {
        // Takes the quads out of their manager, which therefore has to exist still.
        ClipObject_Delete(&pool->clips[i]);
    }
    if (pool->clips != nullptr) {
        Heap_Free(pool->clips);
    }
    Heap_Free(pool);
}

ClipObject *ClipObject_New(ClipObjectPool *pool, const ClipTemplate *t)
{
    ClipObject *clip = nullptr;
    for (u32 i = 0; pool != nullptr && i < pool->count && clip == nullptr; ++i) {
        if (pool->clips[i].quad == nullptr) {
            clip = &pool->clips[i];
        }
    }
    if (clip == nullptr || t->texture == nullptr || t->palette == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    const Sprite3DTemplate quad { t->quads, t->texture, t->palette, t->x, t->y, 0, 31, 0, t->paletteNumber };
    // If no quad can be added, the entry's quad stays null and the entry remains free for the next
    // call.
    clip->quad = Sprite3D_Add(&quad);
    if (clip->quad == nullptr) {
        return nullptr;
    }
    clip->id = t->id;
    return clip;
}

// Also gives the entry back to its pool, as the null quad marks it free. A second call does
// nothing.
void ClipObject_Delete(ClipObject *clip)
{
    if (clip != nullptr && clip->quad != nullptr) {
        Sprite3D_Remove(clip->quad);
        clip->quad = nullptr;
        clip->id = 0;
    }
}

// Gives 1 when the pixel has the colour, 0 when it has another and 2 when it cannot be read.
// Callers have to compare with the exact number, since 2 counts as true as well.
u32 ClipGraphics_PixelIsTransparent(const CharacterData *chars, s32 x, s32 y, u32 colour)
{
    if (chars == nullptr || chars->data == nullptr) {
        return 2;
    }
    const s32 width = chars->width * 8;
    const s32 height = chars->height * 8;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 2;
    }
    // Pixels lie row by row across the whole width, not tile by tile, two to a byte with the left
    // one in the low half. For x 5, y 2 and width 32 this is 69, the high half of byte 34.
    const u32 nibble = static_cast<u32>(x + y * width);
    if (nibble / 2 >= chars->size) {
        return 2;
    }
    const u8 byte = static_cast<const u8 *>(chars->data)[nibble / 2];
    const u32 pixel = (nibble & 1) != 0 ? byte >> 4 : byte & 0xF;
    return pixel == colour ? 1 : 0;
}

bool ClipGraphics_IsPointInClip(const ClipObject *clip, s32 x, s32 y)
{
    if (clip == nullptr || clip->quad == nullptr) {
        return false;
    }
    const Sprite3DPoint at = Sprite3D_GetPosition(clip->quad);
    const Sprite3DPoint size = Sprite3D_GetSize(clip->quad);
    // The right edge stops at the screen: a clip at x 240 that is 32 wide ends at 256, not 272.
    // Right and bottom edges themselves are outside.
    const s32 right = std::min<s32>(at.x + size.x, kScreenWidth);
    return x >= at.x && x < right && y >= at.y && y < at.y + size.y;
}

// Hits when a pixel of a colour other than 0 lies in the window around the point, so a near miss
// of a thin shape still counts. Once the point is inside the clip's box, localX and localY are
// written even if the result is 0.
s32 ClipGraphics_ClipTouchedAtPoint(const ClipObject *clip, s32 tx, s32 ty, s32 *localX, s32 *localY,
    const CharacterData *chars)
{
    if (!ClipGraphics_IsPointInClip(clip, tx, ty)) {
        return 0;
    }
    const Sprite3DPoint at = Sprite3D_GetPosition(clip->quad);
    const s32 lx = tx - at.x;
    const s32 ly = ty - at.y;
    *localX = lx;
    *localY = ly;
    for (s32 y = ly - kTouchBefore; y <= ly + kTouchAfter; ++y) {
        for (s32 x = lx - kTouchBefore; x <= lx + kTouchAfter; ++x) {
            // With lx 2 the window runs from column -2 to 5, and the negative ones are skipped.
            // Past the right or bottom edge the answer is 2, which is no hit either.
            if (x >= 0 && y >= 0 && ClipGraphics_PixelIsTransparent(chars, x, y, 0) == 0) {
                return 1;
            }
        }
    }
    return 0;
}

s32 ClipGraphics_ClipTouchedAt(const ClipObject *clip, s32 *localX, s32 *localY, const CharacterData *chars)
{
    const SystemInput *input = Input_GetState();
    // With no touch held, localX and localY keep their old values.
    if (input->touchHeld == 0) {
        return 0;
    }
    return ClipGraphics_ClipTouchedAtPoint(clip, input->touchX, input->touchY, localX, localY, chars);
}

// Only sides of 32 and 64 pixels have an inset; any other size gives 0.
s32 ClipGraphics_InsetForSize(s32 size)
{
    switch (size) {
    case 32:
        return 10;
    case 64:
        return 20;
    default:
        return 0;
    }
}

ClipInsets ClipGraphics_GetClipInsets(const ClipObject *clip)
{
    if (clip == nullptr || clip->quad == nullptr) {
        return {};
    }
    const Sprite3DPoint size = Sprite3D_GetSize(clip->quad);
    // Width and height are looked up apart, so a clip 32 wide and 64 high gets 10, 10, 20, 20.
    const s32 h = ClipGraphics_InsetForSize(size.x);
    const s32 v = ClipGraphics_InsetForSize(size.y);
    return { h, h, v, v };
}

TouchShape ClipGraphics_GetClipRect(const ClipObject *clip)
{
    TouchShape shape {};
    if (clip == nullptr || clip->quad == nullptr) {
        return shape;
    }
    const Sprite3DPoint at = Sprite3D_GetPosition(clip->quad);
    const Sprite3DPoint size = Sprite3D_GetSize(clip->quad);
    // The rectangle holds bytes, so values are clamped: a right edge of 272 becomes 255, where a
    // plain cast would give 16.
    auto byte = [](s32 v) { return static_cast<u8>(std::clamp<s32>(v, 0, 255)); };
    // The order is top, bottom, left, right.
    shape.rect = { byte(at.y), byte(at.y + size.y), byte(at.x), byte(at.x + size.x) };
    return shape;
}
