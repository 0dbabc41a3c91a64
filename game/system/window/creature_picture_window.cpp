#include "game/system/window/creature_picture_window.h"

#include "game/graphics/bg_config.h"
#include "game/system/memory/sys_task.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u8 kAreaTiles = 10;
constexpr u32 kInteriorTile = 4;

struct CreaturePictureWindow {
    BgConfig *config;
    u8 layer;
    u8 x;
    u8 y;
    u8 state;
};

void DrawFrame(CreaturePictureWindow *window, u8 palette, u16 baseTile)
{
    WindowFrame_PutStandardTiles(window->config, window->layer, window->x, window->y, kAreaTiles, kAreaTiles,
        palette, baseTile);
    Bg_FillTilemapRect(window->config, window->layer, static_cast<u16>(baseTile + kInteriorTile), window->x,
        window->y, kAreaTiles, kAreaTiles, palette);
    Bg_ScheduleTilemapCopy(window->config, window->layer);
    Bg_CopyTilemapToVram(window->config, window->layer);
}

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

void Task(SysTask *task, void *data)
{
    auto *window = static_cast<CreaturePictureWindow *>(data);
    switch (window->state) {
    case CREATURE_PICTURE_CLOSE:
        ClearFrame(window);
        SysTask_RemoveWithData(task);
        return;
    case CREATURE_PICTURE_PLAY_CLOSING:
        window->state = CREATURE_PICTURE_CLOSING;
        return;
    case CREATURE_PICTURE_CLOSING:
        // No sprite animation to wait for yet.
        window->state = CREATURE_PICTURE_SHOWING;
        return;
    default:
        return;
    }
}

} // namespace

u8 *CreaturePictureWindow_New(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile, u32 species,
    u32 gender, u32 heapId)
{
    SysTask *task = SysTask_CreateWithData(Task, sizeof(CreaturePictureWindow), 0, heapId);
    if (task == nullptr) {
        return nullptr;
    }
    auto *window = static_cast<CreaturePictureWindow *>(SysTask_GetData(task));
    window->config = config;
    window->layer = layer;
    window->x = x;
    window->y = y;
    window->state = CREATURE_PICTURE_SHOWING;
    DrawFrame(window, palette, baseTile);
    return &window->state;
}

u8 *CreaturePictureWindow_NewFromCreature(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile,
    const CreatureRecord *creature, u32 heapId)
{
    return CreaturePictureWindow_New(config, layer, x, y, palette, baseTile, 0, 0, heapId);
}
