/*
 * Shows and removes the upper screen's name windows and help window, which share layer 7.
 * BounceScenery_LoadWindowGraphics has to succeed first, as the show functions do nothing until
 * windowsReady is set. BounceScene_Draw calls show or remove each frame, and the namesUp and
 * helpUp flags turn the repeats into no-ops. The window records live in the BounceScenery, so the
 * windows must be removed before it is freed.
 */
#include "game/plaza_games/bounce/bounce_scenery.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/minigame_tool.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u8 WINDOW_LAYER = 7;
constexpr u8 TEXT_PALETTE = 14;
constexpr u8 FRAME_PALETTE = 13;
constexpr u16 FRAME_TILE = 180;
// Each name window takes 8 x 2 = 16 tiles, so slots 0-2 start at 256, 272 and 288 and end at 303.
// The help window's 28 x 4 = 112 tiles follow from 304. A larger window needs these bases moved.
constexpr u16 NAME_TILE = 256;
constexpr u16 HELP_TILE = 304;
constexpr u32 MESSAGE_ARCHIVE = 26;
constexpr u32 HELP_BANK = 410;
constexpr u32 VIP_COLOURS = 5u << 16 | 6u << 8 | 15u;
constexpr u32 NAME_COLOURS = 1u << 16 | 2u << 8 | 15u;
constexpr u32 HELP_COLOURS = 1u << 16 | 2u << 8 | 15u;

void LoadWindowTilemap(BgConfig *bg, u32 member, u32 heapId)
{
    if (bg != nullptr && BounceScenery_HasMember(member)) {
        Graphics_LoadBgTilemap(BOUNCE_ARCHIVE, member, bg, WINDOW_LAYER, 0, 0, 0, heapId);
    }
}

// Skips slots that never got a window. Frame and contents are cleared while the window still
// exists; removing it comes last.
void RemoveWindow(Window *window)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    WindowFrame_ClearStandard(window, 1);
    Window_ClearAndScheduleCopy(window);
    Window_Remove(window);
}

} // namespace

void BounceScenery_LoadWindowGraphics(BounceScenery *s, MinigameGfx *gfx)
{
    if (gfx->bg == nullptr) {
        return;
    }
    Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, TEXT_PALETTE * 32, s->heapId);
    WindowFrame_LoadGraphics(gfx->bg, WINDOW_LAYER, FRAME_TILE, FRAME_PALETTE, 0, s->heapId);
    s->windowsReady = 1;
}

void Bounce_ShowNameWindows(BounceScenery *s, MinigameGfx *gfx, const MinigamePlayerTable *table,
    const BounceGame *game)
{
    if (s == nullptr || s->windowsReady == 0 || s->namesUp != 0) {
        return;
    }
    // Set before the count is checked, so a bad count is logged once and not on each frame.
    s->namesUp = 1;
    const s32 count = game->playerCount;
    if (count < 2 || count > 4) {
        GameLog_Print(GAME_LOG_GRAPHICS, "bounce: no name windows for %d players", count);
        return;
    }
    // Tilemaps 79, 80 and 81 serve 2, 3 and 4 players. Loaded before the windows are added, so it
    // cannot overwrite them.
    LoadWindowTilemap(gfx->bg, 79 + static_cast<u32>(count - 2), s->heapId);
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        const u32 slot = game->iconSlot[id];
        if (slot > 2) {
            continue;
        }
        Window *window = &s->names[slot];
        Window_Add(gfx->bg, window, WINDOW_LAYER, static_cast<u8>(BounceGame_NameWindowLeft(count, slot)), 8, 8, 2,
            TEXT_PALETTE, static_cast<u16>(NAME_TILE + 16 * slot));
        Window_FillColor(window, 15);
        const TrainerInfo *profile = MinigameTool_GetPlayerProfile(table, id);
        String *name = profile != nullptr ? TrainerInfo_NewNameString(profile, s->heapId) : nullptr;
        if (name != nullptr) {
            // Centres the name in 64 pixels: a width of 40 starts at 12, while 70 would give -3
            // and starts at 0.
            const s32 x = (8 * 8 - Font_GetStringWidth(0, name, 0)) / 2;
            TextPrinter_AddWithColors(window, 0, name, static_cast<u32>(x > 0 ? x : 0), 0,
                TEXT_PRINTER_INSTANT_NO_COPY, MinigameTool_IsPlayerVip(table, id) != 0 ? VIP_COLOURS : NAME_COLOURS,
                nullptr);
            String_Free(name);
        }
        Window_ScheduleCopyToVram(window);
    }
}

void Bounce_RemoveNameWindows(BounceScenery *s, MinigameGfx *gfx)
{
    if (s == nullptr || s->namesUp == 0) {
        return;
    }
    s->namesUp = 0;
    for (Window &window : s->names) {
        RemoveWindow(&window);
    }
    // Map 78 is the one the layer began with. Loading it after the removals restores whatever they
    // cleared.
    LoadWindowTilemap(gfx->bg, 78, s->heapId);
    Bg_ScheduleTilemapCopy(gfx->bg, WINDOW_LAYER);
}

void Bounce_ShowHelpWindow(BounceScenery *s, MinigameGfx *gfx)
{
    if (s == nullptr || s->windowsReady == 0 || s->helpUp != 0) {
        return;
    }
    s->helpUp = 1;
    Window *window = &s->help;
    Window_Add(gfx->bg, window, WINDOW_LAYER, 2, 19, 28, 4, TEXT_PALETTE, HELP_TILE);
    Window_FillColor(window, 15);
    // Without the message archive or the text, the framed window still appears, just empty.
    if (Archive_Exists(MESSAGE_ARCHIVE)) {
        String *text = MessageLoader_GetNewStringById(MESSAGE_ARCHIVE, HELP_BANK, 0, s->heapId);
        if (text != nullptr) {
            TextPrinter_AddWithColors(window, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, HELP_COLOURS, nullptr);
            String_Free(text);
        }
    }
    WindowFrame_DrawStandard(window, 1, FRAME_TILE, FRAME_PALETTE);
    Window_ScheduleCopyToVram(window);
}

void Bounce_RemoveHelpWindow(BounceScenery *s)
{
    if (s == nullptr || s->helpUp == 0) {
        return;
    }
    s->helpUp = 0;
    RemoveWindow(&s->help);
}
