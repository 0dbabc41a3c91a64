/*
 * Shares layer set-up, release and 3D set-up between screens. Set-up and release walk the same
 * kind of table, so a screen should pass both the same places and count.
 */
#include "game/minigames/minigame_screen.h"

#include "game/graphics/scene3d/render3d_state.h"

void MinigameScreen_InitLayers(BgConfig *bg, const MinigameLayerPlace *places, u32 count, u32 heapId)
{
    if (bg == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        const MinigameLayerPlace &place = places[i];
        BgTemplate t {};
        // A 32x32 map has 1024 entries of 2 bytes, hence 2048; the fields not set here stay zero
        // from the braces.
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(bg, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilesRange(place.layer, 32, 0, heapId);
        Bg_ClearTilemap(bg, place.layer);
    }
}

void MinigameScreen_FreeLayers(BgConfig *bg, const MinigameLayerPlace *places, u32 count)
{
    if (bg == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        Bg_FreeTilemapBuffer(bg, places[i].layer);
    }
}

void MinigameScreen_Setup3D(u8 bg0Priority, u16 clearColor)
{
    Render3D_ApplySetup({ .bg0Priority = bg0Priority, .showBg0 = 0, .fogOff = 0, .clearColour = clearColor });
}
