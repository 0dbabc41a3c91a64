/*
 * Opens a framed picture of a creature and keeps it running in a task whose data block holds the
 * whole window. Opening makes the sprite with its placeholder graphics, writes the picture over
 * them in VRAM and then draws the frame on the background. From there the creator and the task
 * talk only through the state byte inside the task's data: the creator writes a request, and the
 * task acts on it at its next run. Closing removes the task and with it the memory of that byte.
 */
#include "game/system/window/creature_picture_window.h"

#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_load.h"
#include "image_proxy/vram_location.h"

#include <cstring>

namespace {

constexpr u8 kAreaTiles = 10;
constexpr u32 kInteriorTile = 4;
constexpr u32 kFrameArchive = 38;
constexpr u32 kAnimMember = 46;
constexpr u32 kCellMember = 47;
constexpr u32 kCharMember = 48;
constexpr u32 kPaletteMember = 49;
constexpr u32 kMainScreen = 1;
constexpr u32 kSubSpriteLayer = 16;
constexpr u32 kClosingSequence = 1;
constexpr s32 kOneFrame = 4096;
constexpr u32 kPictureBytes = 2 * CREATURE_PICTURE_OBJ_BYTES;
constexpr u32 kPaletteBytes = 32;

struct CreaturePictureWindow {
    SpriteSet spriteSet;
    Sprite *sprite;
    BgConfig *config;
    u8 layer;
    u8 x;
    u8 y;
    u8 state;
};

// The frame's tiles start at baseTile, and the inside is filled with the tile four further on:
// with baseTile 100 that is tile 104.
void DrawFrame(CreaturePictureWindow *window, u8 palette, u16 baseTile)
{
    WindowFrame_PutStandardTiles(window->config, window->layer, window->x, window->y, kAreaTiles, kAreaTiles,
        palette, baseTile);
    Bg_FillTilemapRect(window->config, window->layer, static_cast<u16>(baseTile + kInteriorTile), window->x,
        window->y, kAreaTiles, kAreaTiles, palette);
    Bg_ScheduleTilemapCopy(window->config, window->layer);
    Bg_CopyTilemapToVram(window->config, window->layer);
}

// Clears the area together with its border of one tile, 12 x 12 tiles in all. At x 5 this is
// columns 4 to 15; at x 0 there is no column to the left, so it starts at 0 and is 11 wide, which
// still reaches the right border in column 10.
void ClearFrame(CreaturePictureWindow *window)
{
    s32 x = window->x - 1;
    s32 y = window->y - 1;
    s32 size = kAreaTiles + 2;
    Bg_FillTilemapRect(window->config, window->layer, 0, static_cast<u8>(x < 0 ? 0 : x),
        static_cast<u8>(y < 0 ? 0 : y), static_cast<u8>(x < 0 ? size - 1 : size),
        static_cast<u8>(y < 0 ? size - 1 : size), 0);
    Bg_ScheduleTilemapCopy(window->config, window->layer);
}

// On failure nothing stays behind: the sprite set is either not set up or freed again, so the
// caller has only the task to remove.
bool AddSprite(CreaturePictureWindow *window, u32 heapId)
{
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    if (!SpriteSet_Init(&window->spriteSet, &counts, 1, heapId)) {
        return false;
    }
    SpriteSet *set = &window->spriteSet;
    const s32 id = CREATURE_PICTURE_WINDOW_RESOURCE_ID;
    SpriteSet_LoadPalette(set, kFrameArchive, kPaletteMember, 0, 1, kMainScreen, id);
    SpriteSet_LoadCellBank(set, kFrameArchive, kCellMember, 0, id);
    SpriteSet_LoadCellAnimBank(set, kFrameArchive, kAnimMember, 0, id);
    SpriteSet_LoadChars(set, kFrameArchive, kCharMember, 0, kMainScreen, id);
    SpriteSetTemplate spriteTemplate {};
    // The sprite stands at the middle of the area, 5 tiles in from its corner: x 10 gives pixel
    // 120.
    spriteTemplate.x = static_cast<s16>((window->x + kAreaTiles / 2) * 8);
    spriteTemplate.y = static_cast<s16>((window->y + kAreaTiles / 2) * 8);
    spriteTemplate.vramType = kMainScreen;
    // The four resources were loaded under one id, so every entry gets it first and the two kinds
    // that are not used are taken out afterwards.
    for (s32 &resource : spriteTemplate.resourceIds) {
        resource = id;
    }
    spriteTemplate.resourceIds[4] = SPRITE_RESOURCE_NONE;
    spriteTemplate.resourceIds[5] = SPRITE_RESOURCE_NONE;
    window->sprite = SpriteSet_AddSprite(set, &spriteTemplate);
    if (window->sprite == nullptr) {
        SpriteSet_Free(set);
        return false;
    }
    SpriteList_Update(set->spriteList);
    Display_ToggleSubLayers(kSubSpriteLayer, 1);
    return true;
}

// Both frames of the picture over the sprite's characters, and its first
// 16 colours over the sprite's palette.
void LoadPicture(CreaturePictureWindow *window, const CreaturePictureSpec *spec, u32 heapId)
{
    // Characters and palette are handled separately. If one cannot be loaded, the sprite keeps its
    // own for that part and the window still opens.
    auto *characters = static_cast<u8 *>(Heap_AllocFromHead(heapId, kPictureBytes));
    if (characters != nullptr) {
        std::memset(characters, 0, kPictureBytes);
        const PictureRect first { 0, 0, kAreaTiles, kAreaTiles };
        // The two frames stand side by side in the picture, the second from tile column 10 on; in
        // the buffer they follow each other.
        const PictureRect second { kAreaTiles, 0, kAreaTiles, kAreaTiles };
        Graphics_LoadCreaturePictureRectNoSpots(spec->archive, spec->characterMember, heapId, &first, characters);
        Graphics_LoadCreaturePictureRectNoSpots(spec->archive, spec->characterMember, heapId, &second,
            characters + CREATURE_PICTURE_OBJ_BYTES);
        // The place is asked from the sprite, so AddSprite must have succeeded before this.
        u32 offset = ImageProxy_GetVramLocation(Sprite_GetImageProxy(window->sprite), VRAM_KIND_MAIN_OBJ);
        GX_LoadMainObjChar(characters, offset, kPictureBytes);
        Heap_Free(characters);
    }
    void *palette = Graphics_LoadPalette16(spec->archive, spec->paletteMember, heapId);
    if (palette != nullptr) {
        u32 offset = PaletteProxy_GetVramLocation(Sprite_GetPaletteProxy(window->sprite), VRAM_KIND_MAIN_OBJ);
        // 32 bytes are 16 colours of 2 bytes each.
        GX_LoadMainObjPalette(palette, offset, kPaletteBytes);
        Heap_Free(palette);
    }
}

// The sprite goes before the set it belongs to. The task comes last because the window lies in its
// data; nothing may touch the window or the state byte afterwards.
void Close(SysTask *task, CreaturePictureWindow *window)
{
    ClearFrame(window);
    Sprite_Remove(window->sprite);
    window->sprite = nullptr;
    SpriteSet_Free(&window->spriteSet);
    SysTask_RemoveWithData(task);
}

void Task(SysTask *task, void *data)
{
    auto *window = static_cast<CreaturePictureWindow *>(data);
    switch (window->state) {
    case CREATURE_PICTURE_CLOSE:
        Close(task, window);
        // Leaves at once, since the animation update below would use the freed window.
        return;
    case CREATURE_PICTURE_PLAY_CLOSING:
        // The request is turned into the running state right away, so the sequence is started only
        // once. The update below already advances it in the same run.
        window->state = CREATURE_PICTURE_CLOSING;
        Sprite_SetAnimation(window->sprite, kClosingSequence);
        break;
    case CREATURE_PICTURE_CLOSING:
        // Checked before the animation moves on, so the frame reached in one run is seen in the
        // next. The state then returns to showing, which tells the creator that the animation is
        // over; the window stays until it asks for the close.
        if (Sprite_GetAnimFrame(window->sprite) == CREATURE_PICTURE_WINDOW_CLOSED_FRAME) {
            window->state = CREATURE_PICTURE_SHOWING;
        }
        break;
    default:
        break;
    }
    Sprite_UpdateAnimation(window->sprite, kOneFrame);
    SpriteList_Update(window->spriteSet.spriteList);
}

u8 *Open(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile, const CreaturePictureSpec *spec,
    u32 heapId)
{
    SysTask *task = SysTask_CreateWithData(Task, sizeof(CreaturePictureWindow), 0, heapId);
    if (task == nullptr) {
        return nullptr;
    }
    auto *window = static_cast<CreaturePictureWindow *>(SysTask_GetData(task));
    // The fields must be set before AddSprite, which works out the sprite's position from x and y.
    window->config = config;
    window->layer = layer;
    window->x = x;
    window->y = y;
    window->state = CREATURE_PICTURE_SHOWING;
    if (!AddSprite(window, heapId)) {
        SysTask_RemoveWithData(task);
        return nullptr;
    }
    // Picture and frame come only after the sprite exists, so a failed opening leaves the
    // background untouched.
    LoadPicture(window, spec, heapId);
    DrawFrame(window, palette, baseTile);
    // Points into the task's data, so it lives exactly as long as the task.
    return &window->state;
}

} // namespace

u8 *CreaturePictureWindow_New(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile, u32 species,
    u32 gender, u32 heapId)
{
    CreaturePictureSpec spec {};
    CreatureSprite_MakeTemplate(&spec, species, gender, CREATURE_FACE_FRONT, 0, 0, 0);
    return Open(config, layer, x, y, palette, baseTile, &spec, heapId);
}

u8 *CreaturePictureWindow_NewFromCreature(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile,
    const CreatureRecord *creature, u32 heapId)
{
    if (creature == nullptr) {
        return nullptr;
    }
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, creature, CREATURE_FACE_FRONT);
    return Open(config, layer, x, y, palette, baseTile, &spec, heapId);
}
