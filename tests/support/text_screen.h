#pragma once
// The game state that text, window and menu tests start from, and main BG0
// set up as a 32 x 32 text layer the way the game's screens make their text
// layers. Header-only: the test programs that use it link the game
// libraries.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/sim_host.h"

#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/font_file_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <vector>

namespace test {

// Power-on display images, fresh heaps, the channel to the second
// processor, no keys held, empty task lists and no printers.
inline void ResetTextSystems()
{
    ResetDisplayHardware();
    ResetGameHeaps();
    // Fonts an earlier test loaded lived in the heaps just reset.
    Font_InitManager();
    StartPxiChannel();
    ReleaseAllInput();
    Input_Init();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
}

// A new config with main BG0 as a 4-bit 32 x 32 text layer: tilemap buffer
// of 0x800 bytes, screen base 31, character base 0.
inline BgConfig *NewTextLayerConfig(u32 heapId)
{
    Display_ResetMainLayers();
    const BgGraphicsModes modes { 1, 0, 0, 0 };
    Bg_SetGraphicsModes(&modes);
    BgConfig *config = Bg_NewConfig(heapId);
    BgTemplate t {};
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = 31;
    t.charBase = 0;
    Bg_InitLayer(config, 0, &t, BG_TYPE_TEXT);
    return config;
}

inline void FreeTextLayerConfig(BgConfig *config)
{
    Bg_FreeTilemapBuffer(config, 0);
    Heap_Free(config);
}

inline void RunScheduledBgUpdates(SysTask *, void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

// The lower screen of the screenshot demos: the text systems reset, font 0
// loaded, the main engine at the bottom with BG0 shown over a green
// backdrop (the upper screen dark blue), the font's palette in the text
// palette line and the layer's scheduled copies run every V-blank.
inline BgConfig *SetUpDemoScreen(u32 heapId, u8 textPalette)
{
    ResetTextSystems();
    Font_InitManager();
    Font_Load(0, heapId);
    Display_ResetSubLayers();
    BgConfig *config = NewTextLayerConfig(heapId);
    Bg_ClearTilesRange(0, 32, 0, heapId);
    Bg_ToggleLayer(0, 1);
    PaletteRam_GetMainBg()[0] = Rgb15(6, 14, 10);
    PaletteRam_GetSubBg()[0] = Rgb15(2, 3, 8);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, textPalette * 32u, heapId);
    Display_SetTopEngine(0);
    Display_EnableBothScreens();
    SysTask_CreateOnIrqList(RunScheduledBgUpdates, config, 0);
    return config;
}

// The font archive of the demos: the pattern font in all four slots, a
// blank arrow sheet and the text palette (letters near black in colour 1,
// grey shadows in 2, an off-white background in 15).
inline void WriteDemoFontArchive()
{
    std::vector<u8> font = BuildPatternFont();
    std::vector<u8> palette = PaletteFile({ 0, Rgb15(4, 4, 6), Rgb15(17, 17, 19), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, Rgb15(30, 30, 28) });
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
        BuildArchive({ font, font, font, font, std::vector<u8>(4), CharacterFile(3, 16, std::vector<u8>(1536)),
            palette, palette }));
}

// One game frame of the demos: input, printers, the V-blank work and the
// host frame.
inline void RunDemoFrame()
{
    Input_Update();
    SysTask_RunList(SysTask_GetPrintList());
    SysTask_RunList(SysTask_GetIrqList());
    SysTask_RunList(SysTask_GetVBlankList());
    SIM_RunHostFrame();
}

} // namespace test
