/*
 * Sets up, feeds and tears down a screen's drawing: background layers, sprites, message banks and
 * two text windows, held in one MinigameGfx. MinigameGfx_Init comes first; sets and windows are
 * added after it, then MinigameGfx_Frame updates the sprites and MinigameGfx_VBlank carries the
 * queued work to video memory. Text passes from the slot setters through MinigameGfx_Format into a
 * string and on to a printer. Flags record which parts came up, so that missing parts are skipped
 * and MinigameGfx_Free takes down only what this record made.
 */
#include "game/plaza_games/minigame_graphics.h"

#include "game/contests/contest.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "oam_manager/oam_manager.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 MESSAGE_ARCHIVE = 26;
constexpr u32 MAIN_SCREEN = 1;
constexpr u32 FONT_PALETTE_SLOT = 12;
constexpr u32 FRAME_BASE_TILE = 1;
constexpr u8 FRAME_PALETTE = 13;
constexpr u32 DEFAULT_COLOURS = 15u << 16 | 14u << 8 | 0u;
// The background, 15, matches the colour MinigameGfx_PrintMessage fills the window with; if they
// differ, the letters sit in visible boxes.
constexpr u32 MESSAGE_COLOURS = 1u << 16 | 2u << 8 | 15u;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_H, 0, GX_VRAM_G, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct WindowPlace {
    u8 layer;
    u8 left;
    u8 top;
};
// Upper: main BG2; lower: sub BG0; 27 x 4 tiles, palette 12, base tile 31.
const WindowPlace kWindowPlaces[MINIGAME_WINDOWS] = { { 2, 2, 19 }, { 4, 2, 1 } };

MessageLoader *OpenBank(u32 bank, u32 heapId)
{
    if (!Archive_Exists(MESSAGE_ARCHIVE)) {
        return nullptr;
    }
    return MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, MESSAGE_ARCHIVE, bank, heapId);
}

// raw is cleared first, so without a bank the slot gets empty text and not the last string read.
// raw is scratch shared with MinigameGfx_Format.
void SetFromBank(MinigameGfx *gfx, MessageLoader *bank, u32 slot, u32 entry)
{
    String_Clear(gfx->raw);
    if (bank != nullptr) {
        MessageLoader_GetString(bank, entry, gfx->raw);
    }
    StringTemplate_SetSlot(gfx->words, slot, gfx->raw, nullptr);
}

} // namespace

bool MinigameGfx_HasMember(u32 member, u32 minSize)
{
    const u32 size = Archive_Exists(MINIGAME_ARCHIVE) ? Archive_GetMemberSizeById(MINIGAME_ARCHIVE, member) : 0;
    if (size < minSize) {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: archive %u member %u is missing or short (%u bytes); "
            "not drawn", MINIGAME_ARCHIVE, member, size);
        return false;
    }
    return true;
}

// Wipes the record, so one that is in use must go through MinigameGfx_Free first. Only a failed
// background config returns false; if the sprite set can't be made, spritesUp stays 0 and the
// sprite calls do nothing.
bool MinigameGfx_Init(MinigameGfx *gfx, const MinigameLayerRow *rows, u32 rowCount, u32 spriteCount, u32 heapId)
{
    std::memset(gfx, 0, sizeof *gfx);
    gfx->heapId = heapId;
    gfx->bg = Bg_NewConfig(heapId);
    if (gfx->bg == nullptr) {
        return false;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    Display_SetTopEngine(1);
    for (u32 i = 0; i < rowCount; i++) {
        const MinigameLayerRow &row = rows[i];
        Bg_InitTextLayer(gfx->bg, { row.layer, row.bufferSize, row.screenSize, row.screenBase, row.charBase,
            row.priority });
        Bg_ClearTilesRange(row.layer, 32, 0, heapId);
        Bg_SetOffset(gfx->bg, row.layer, BG_OP_SET_X, 0);
        Bg_SetOffset(gfx->bg, row.layer, BG_OP_SET_Y, 0);
        // Layers 2 and 4 give 4 | 16 = 20. MinigameGfx_Free uses the mask to free just these
        // tilemap buffers.
        gfx->layerMask = static_cast<u8>(gfx->layerMask | 1u << row.layer);
    }
    // Transfers a screen before this one left up stay that screen's: they
    // are used, not made or freed twice.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(16, heapId);
        gfx->queueUp = 1;
    }
    // The two are made as a pair or not at all: if either is already up, both are left alone and
    // transfersUp stays 0, so MinigameGfx_Free doesn't take them down. They precede the sprite
    // set, whose loads go through them.
    if (!CharTransfer_Exists() && !PlttTransfer_Exists()) {
        OamManager_ResetAll();
        GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, heapId);
        const CharTransferTemplate chars { 2, 0x4000, 0x4000, heapId };
        CharTransfer_InitWithCurrentModes(&chars);
        CharTransfer_ResetAll();
        PlttTransfer_Init(2, heapId);
        PlttTransfer_ResetAll();
        gfx->transfersUp = 1;
    } else {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: the sprite transfers were already up; used as they are");
    }
    const SpriteSetCounts counts { { 2, 2, 2, 2, 0, 0 } };
    gfx->spritesUp = SpriteSet_Init(&gfx->sprites, &counts, spriteCount, heapId) ? 1 : 0;
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);

    gfx->messages = OpenBank(MINIGAME_MESSAGE_BANK, heapId);
    gfx->gameNames = OpenBank(MINIGAME_GAME_NAMES_BANK, heapId);
    gfx->itemNames = OpenBank(MINIGAME_ITEM_NAMES_BANK, heapId);
    gfx->words = StringTemplate_NewEx(8, 64, heapId);
    gfx->work = String_New(MINIGAME_TEXT_LENGTH, heapId);
    gfx->raw = String_New(MINIGAME_TEXT_LENGTH, heapId);
    // A palette slot is 16 colours of two bytes, so slot 12 starts at byte 384.
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, FONT_PALETTE_SLOT * 32, heapId);
    Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, FONT_PALETTE_SLOT * 32, heapId);
    return true;
}

// Users go before what they use: printers before their strings, the sprite set before the
// transfers, tilemap buffers before the config. The final wipe leaves bg null, so a second call
// returns at once.
void MinigameGfx_Free(MinigameGfx *gfx)
{
    if (gfx->bg == nullptr) {
        return;
    }
    if (gfx->windowsUp != 0) {
        for (u32 i = 0; i < MINIGAME_WINDOWS; i++) {
            // Needs windowsUp still set, or it would return early and leave a printer running on
            // the string freed next.
            MinigameGfx_ClearMessage(gfx, i);
            String_Free(gfx->windowText[i]);
            Window_Remove(&gfx->windows[i]);
        }
        Contest_ResetTextPrinting();
        gfx->windowsUp = 0;
    }
    if (gfx->words != nullptr) {
        StringTemplate_Free(gfx->words);
    }
    if (gfx->work != nullptr) {
        String_Free(gfx->work);
    }
    if (gfx->raw != nullptr) {
        String_Free(gfx->raw);
    }
    for (MessageLoader *bank : { gfx->messages, gfx->gameNames, gfx->itemNames }) {
        if (bank != nullptr) {
            MessageLoader_Free(bank);
        }
    }
    if (gfx->spritesUp != 0) {
        SpriteSet_Free(&gfx->sprites);
    }
    if (gfx->transfersUp != 0) {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
    }
    if (gfx->queueUp != 0) {
        VramTransfer_Free();
    }
    Bg_SetOffset(gfx->bg, 3, BG_OP_SET_Y, 0);
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        if ((gfx->layerMask & 1u << layer) != 0) {
            Bg_FreeTilemapBuffer(gfx->bg, layer);
        }
    }
    Heap_Free(gfx->bg);
    std::memset(gfx, 0, sizeof *gfx);
}

void MinigameGfx_LoadSet(MinigameGfx *gfx, u32 index, const MinigameSetMembers &m)
{
    if (gfx->spritesUp == 0 || index > 1) {
        return;
    }
    const s32 id = index == 0 ? MINIGAME_SET_TOOL : MINIGAME_SET_COUNTER;
    // All four members are checked before the first load, so a set with a missing member isn't
    // loaded in part; the call stands before the && so that each missing member is logged.
    bool present = true;
    for (u32 member : { static_cast<u32>(m.palette), static_cast<u32>(m.chars), static_cast<u32>(m.cells),
             static_cast<u32>(m.anims) }) {
        present = MinigameGfx_HasMember(member) && present;
    }
    if (!present) {
        return;
    }
    SpriteSet *set = &gfx->sprites;
    SpriteSet_LoadChars(set, MINIGAME_ARCHIVE, m.chars, 0, MAIN_SCREEN, id);
    SpriteSet_LoadPalette(set, MINIGAME_ARCHIVE, m.palette, 0, m.paletteCount, MAIN_SCREEN, id);
    SpriteSet_LoadCellBank(set, MINIGAME_ARCHIVE, m.cells, 0, id);
    SpriteSet_LoadCellAnimBank(set, MINIGAME_ARCHIVE, m.anims, 0, id);
    gfx->setLoaded[index] = 1;
}

Sprite *MinigameGfx_AddSprite(MinigameGfx *gfx, u32 index, s32 x, s32 y, u32 animation, u32 priority)
{
    // index is tested first because setLoaded has two entries. A set that isn't loaded gives null,
    // which MinigameGfx_MoveSprite accepts, so callers need no check to move it.
    if (index > 1 || gfx->setLoaded[index] == 0) {
        return nullptr;
    }
    const s32 id = index == 0 ? MINIGAME_SET_TOOL : MINIGAME_SET_COUNTER;
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.animation = static_cast<u16>(animation);
    t.priority = priority;
    t.vramType = MAIN_SCREEN;
    for (u32 kind = 0; kind < 4; kind++) {
        t.resourceIds[kind] = id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    return SpriteSet_AddSprite(&gfx->sprites, &t);
}

void MinigameGfx_MoveSprite(Sprite *sprite, s32 x, s32 y)
{
    if (sprite == nullptr) {
        return;
    }
    // Positions are fixed point with 12 fraction bits: x 128 becomes 524288.
    const FixedVec3 position { x * 4096, y * 4096, 0 };
    Sprite_SetPosition(sprite, &position);
}

void MinigameGfx_Frame(MinigameGfx *gfx)
{
    if (gfx->spritesUp != 0) {
        SpriteList_Update(gfx->sprites.spriteList);
    }
}

// Belongs in V-blank, as writes to video memory during drawing could show on screen. Window copies
// scheduled by the message functions reach VRAM here. The transfer queue is run whether or not
// this record made it.
void MinigameGfx_VBlank(MinigameGfx *gfx)
{
    if (gfx->bg == nullptr) {
        return;
    }
    Bg_RunScheduledUpdates(gfx->bg);
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

void MinigameGfx_SetNameSlot(MinigameGfx *gfx, u32 slot, const TrainerInfo *profile)
{
    if (profile != nullptr) {
        StringTemplate_SetPlayerName(gfx->words, slot, profile);
    }
}

void MinigameGfx_SetNumberSlot(MinigameGfx *gfx, u32 slot, u32 value, u32 digits)
{
    StringTemplate_SetNumber(gfx->words, slot, static_cast<s32>(value), digits, 1, 1);
}

void MinigameGfx_SetGameNameSlot(MinigameGfx *gfx, u32 slot, u32 kind)
{
    SetFromBank(gfx, gfx->gameNames, slot, kind);
}

void MinigameGfx_SetItemNameSlot(MinigameGfx *gfx, u32 slot, u32 item)
{
    SetFromBank(gfx, gfx->itemNames, slot, item);
}

void MinigameGfx_SetCountrySlot(MinigameGfx *gfx, u32 slot, u32 country)
{
    StringTemplate_SetCountryName(gfx->words, slot, country);
}

void MinigameGfx_SetRegionSlot(MinigameGfx *gfx, u32 slot, u32 country, u32 region)
{
    StringTemplate_SetRegionName(gfx->words, slot, country, region);
}

// Fill the slots first. out must not be raw, which holds the unformatted message while out is
// written; without a bank, out ends up empty.
void MinigameGfx_Format(MinigameGfx *gfx, u32 message, String *out)
{
    String_Clear(out);
    if (gfx->messages == nullptr) {
        return;
    }
    MessageLoader_GetString(gfx->messages, message, gfx->raw);
    StringTemplate_Format(gfx->words, out, gfx->raw);
}

void MinigameGfx_PrintAt(MinigameGfx *gfx, Window *window, u32 message, u32 x, u32 y, u32 colours)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    MinigameGfx_Format(gfx, message, gfx->work);
    TextPrinter_AddWithColors(window, 0, gfx->work, x, y, TEXT_PRINTER_INSTANT_NO_COPY,
        colours != 0 ? colours : DEFAULT_COLOURS, nullptr);
}

// Formats once to measure and again inside MinigameGfx_PrintAt. With the right edge at 200, a
// width of 48 gives x 152. The difference is signed so that text wider than the edge, say 210,
// gives -10 and is clamped to 0 rather than wrapping to a huge x.
void MinigameGfx_PrintRight(MinigameGfx *gfx, Window *window, u32 message, u32 rightEdge, u32 y)
{
    MinigameGfx_Format(gfx, message, gfx->work);
    const s32 width = Font_GetStringWidth(0, gfx->work, 0);
    const s32 x = static_cast<s32>(rightEdge) - width;
    MinigameGfx_PrintAt(gfx, window, message, static_cast<u32>(x > 0 ? x : 0), y);
}

// The frame goes to layers 2 and 4, the same as in kWindowPlaces, so a change there must be made
// here too. Each window takes 27 * 4 = 108 tiles from 31, up to 138, which leaves tiles 1 to 30
// for the frame graphics.
void MinigameGfx_InitWindows(MinigameGfx *gfx, bool vip, u32 frameStyle)
{
    gfx->vip = vip ? 1 : 0;
    Contest_SetLinkTextMode(1);
    WindowFrame_LoadMessageBoxGraphics(gfx->bg, 2, FRAME_BASE_TILE, FRAME_PALETTE, static_cast<u8>(frameStyle),
        gfx->heapId);
    WindowFrame_LoadMessageBoxGraphics(gfx->bg, 4, FRAME_BASE_TILE, FRAME_PALETTE, static_cast<u8>(frameStyle),
        gfx->heapId);
    for (u32 i = 0; i < MINIGAME_WINDOWS; i++) {
        Window_Init(&gfx->windows[i]);
        Window_Add(gfx->bg, &gfx->windows[i], kWindowPlaces[i].layer, kWindowPlaces[i].left, kWindowPlaces[i].top,
            27, 4, FONT_PALETTE_SLOT, 31);
        Window_FillColor(&gfx->windows[i], 0);
        gfx->windowText[i] = String_New(MINIGAME_TEXT_LENGTH, gfx->heapId);
        gfx->printer[i] = 0xFF;
    }
    gfx->windowsUp = 1;
}

void MinigameGfx_PrintMessage(MinigameGfx *gfx, u32 window, u32 message)
{
    if (gfx->windowsUp == 0 || window >= MINIGAME_WINDOWS) {
        return;
    }
    Window *w = &gfx->windows[window];
    MinigameGfx_ShowWaitIcon(gfx, window, false);
    // The old printer is stopped before its string is rewritten, as it may still be reading it.
    if (gfx->printer[window] != 0xFF && TextPrinter_IsActive(gfx->printer[window]) != 0) {
        TextPrinter_Remove(gfx->printer[window]);
    }
    gfx->printer[window] = 0xFF;
    Window_FillColor(w, 15);
    MinigameGfx_Format(gfx, message, gfx->windowText[window]);
    // This printer can keep running after the call, so each window has its own string; work would
    // be overwritten by the next print.
    gfx->printer[window] = TextPrinter_AddWithColors(w, 1, gfx->windowText[window], 0, 0, 1, MESSAGE_COLOURS, nullptr);
    WindowFrame_DrawMessageBox(w, 0, FRAME_BASE_TILE, FRAME_PALETTE);
    Window_ScheduleCopyToVram(w);
}

// The printer is removed before the window is cleared, or it would go on drawing letters into it.
void MinigameGfx_ClearMessage(MinigameGfx *gfx, u32 window)
{
    if (gfx->windowsUp == 0 || window >= MINIGAME_WINDOWS) {
        return;
    }
    MinigameGfx_ShowWaitIcon(gfx, window, false);
    if (gfx->printer[window] != 0xFF && TextPrinter_IsActive(gfx->printer[window]) != 0) {
        TextPrinter_Remove(gfx->printer[window]);
    }
    gfx->printer[window] = 0xFF;
    WindowFrame_ClearMessageBox(&gfx->windows[window], 0);
    Window_ClearAndScheduleCopy(&gfx->windows[window]);
}

// A window that isn't up, doesn't exist or has no printer counts as printed, so a caller waiting
// for the text isn't held up.
u32 MinigameGfx_IsMessagePrinted(const MinigameGfx *gfx, u32 window)
{
    if (gfx->windowsUp == 0 || window >= MINIGAME_WINDOWS || gfx->printer[window] == 0xFF) {
        return 1;
    }
    return TextPrinter_IsActive(gfx->printer[window]) == 0 ? 1 : 0;
}

void MinigameGfx_ShowWaitIcon(MinigameGfx *gfx, u32 window, bool on)
{
    if (gfx->windowsUp == 0 || window >= MINIGAME_WINDOWS) {
        return;
    }
    // Asking twice for the same state does nothing: a window has one icon at most, and it is
    // removed once.
    if (on && gfx->waitIcon[window] == nullptr) {
        gfx->waitIcon[window] = WindowFrame_NewWaitIcon(&gfx->windows[window], FRAME_BASE_TILE);
    } else if (!on && gfx->waitIcon[window] != nullptr) {
        WindowFrame_RemoveWaitIcon(gfx->waitIcon[window]);
        gfx->waitIcon[window] = nullptr;
    }
}
