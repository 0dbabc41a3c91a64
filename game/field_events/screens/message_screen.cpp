/*
 * Sets the video banks, the graphics modes and one cleared text layer for a screen that shows only
 * a message, and hands the caller the layer config to print with.
 */
#include "game/field_events/screens/message_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "gx/gx_vram.h"

namespace {

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

BgTemplate MessageLayer()
{
    // The empty braces leave each field not set below at zero.
    BgTemplate t {};
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = 0;
    t.charBase = 6;
    t.priority = 1;
    return t;
}

} // namespace

BgConfig *MessageScreen_New(u32 heapId)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    BgConfig *config = Bg_NewConfig(heapId);
    if (config == nullptr) {
        return nullptr;
    }
    const BgTemplate layer = MessageLayer();
    Bg_InitLayer(config, MESSAGE_SCREEN_LAYER, &layer, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, MESSAGE_SCREEN_LAYER);
    return config;
}
