// The services every recorder screen draws with: colour themes and the
// backgrounds of archive 162, the shared message window, the error screen,
// fades and the touch feedback ring (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <initializer_list>

namespace {

// One colour theme: two 16-bit colours handed out as they are, and four member numbers in the
// recorder's archive, picked by use.
struct Theme {
    u16 colour;
    u16 highlight;
    u16 members[4]; // uses 0 (BG palette 14), 1, 2 (sprite palettes), 3 (BG palette set)
};

// Indexed by themeIndex. The three lookups below read row 0 for an index past the end, so row 0
// has to stay a complete theme.
constexpr Theme kThemes[RECORDER_THEMES] = {
    { 0x73FA, 0x1642, { 102, 107, 117, 112 } },
    { 0x771F, 0x357F, { 103, 108, 118, 113 } },
    { 0x6F7B, 0x3DEF, { 104, 109, 119, 114 } },
    { 0x6FFF, 0x031F, { 105, 110, 120, 115 } },
    { 0x4EBF, 0x00BC, { 106, 111, 121, 116 } },
    { 0x575E, 0x0131, { 129, 130, 132, 131 } },
    { 0x5B9F, 0x023F, { 134, 135, 137, 136 } },
};
// The kOnline values replace the theme's own when startKind is not 0.
constexpr u16 kOnlineHighlight = 0x7E05;
constexpr u32 kOnlineSpritePalette = 51;
constexpr u32 kOnlineBgSet = 53;
constexpr u32 kOnlineBgPalette14 = 52;
constexpr u32 kLocalTiles = 67;
constexpr u32 kOnlineTiles = 54;
constexpr u32 kMenuTilemap = 70;
constexpr u32 kPanelTiles = 45;
constexpr u32 kPanelTilemap = 2;
constexpr u32 kTitleEntry = 192;
// The low byte, 12, is the value the message window is filled with before printing; change the two
// together. The title's colours pair with its fill of 0 in the same way.
constexpr u32 kTextColours = 15u << 16 | 13u << 8 | 12u;
constexpr u32 kTitleColours = 1u << 16 | 14u << 8 | 0u;
// RecorderApp_ApplyTheme unloads these two ids and loads the new palettes under the same ids, so
// the ids stay the same across theme changes.
constexpr s32 kSpritePaletteMain = 9999;
constexpr s32 kSpritePaletteSub = 10000;
constexpr u32 kEffectPriority = 4096;

// A run of message entries for one request type: code c shows entry first + c while c is below
// count. In the table each run starts where the one before ends, so lengthening a run shifts all
// later ones.
struct ErrorRow {
    u32 count;
    u32 first;
};
// Class 2's rows by request type.
constexpr ErrorRow kReplyErrors[] = {
    { 6, 194 }, { 4, 200 }, { 7, 204 }, { 4, 211 }, { 3, 215 }, { 6, 218 }, { 8, 224 }, { 4, 232 }, { 4, 236 },
};

// The checks run in this order because a member's size is asked for only once the archive is known
// to be open and the number in range. Members under 8 bytes count as unreadable, and callers then
// skip the load.
bool Readable(const RecorderAppContext *app, u32 member)
{
    return app->archive != nullptr && member < Archive_GetMemberCount(app->archive)
        && Archive_GetMemberSize(app->archive, member) >= 8;
}

// size is in bytes, firstColour in colours of two bytes each. So 288 bytes from colour 0 fill
// colours 0-143 (palettes 0-8), and 32 bytes from colour 224 fill exactly palette 14, as 14 * 16 =
// 224. The two loads don't overlap.
void LoadBgPalette(RecorderAppContext *app, u32 member, u32 firstColour, u32 size)
{
    if (app->paletteData == nullptr || !Readable(app, member)) {
        return;
    }
    // A short member fills what it has; the rest keeps its colours.
    const u32 available = Archive_GetMemberSize(app->archive, member);
    // Both screens get the same colours, so a theme never differs between them.
    for (u32 kind : { PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_BG }) {
        PaletteData_LoadFromArchive(app->paletteData, RECORDER_ARCHIVE, member, RECORDER_HEAP, kind,
            size < available ? size : available, firstColour);
    }
}

void LoadTiles(RecorderAppContext *app, u32 member, u32 layer)
{
    RecorderApp_LoadTiles(app, member, layer);
}

// Returns a new string that the caller must free, or null when there is no loader or the entry is
// out of range. Callers then leave the window empty but still show it.
String *GetMessage(RecorderAppContext *app, u32 entry)
{
    if (app->messages == nullptr || entry >= MessageLoader_GetCount(app->messages)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(app->messages, entry);
}

// The shared window on main BG2 (layer 2) or sub BG2 (layer 6).
void OpenWindow(RecorderAppContext *app, u32 layer, u32 entry)
{
    // Recorded before the check below, so the state names the message even when there are no
    // backgrounds to draw it on.
    app->shownMessage = entry;
    if (app->bgConfig == nullptr) {
        return;
    }
    LoadTiles(app, kPanelTiles, layer);
    RecorderApp_LoadTilemap(app, kPanelTilemap, layer);
    // Palette 14 is the one LoadBgPalette fills from colour 224. messageWindow is shared with the
    // title, so a title has to be removed before a message is opened.
    Window_Add(app->bgConfig, &app->messageWindow, static_cast<u8>(layer), 1, 19, 30, 4, 14, 32);
    // Marks that messageWindow holds a live window. Closing and reprinting test this flag, so it
    // must change together with Window_Add and Window_Remove.
    app->windowAdded = true;
    Window_FillColor(&app->messageWindow, 12);
    String *text = GetMessage(app, entry);
    if (text != nullptr) {
        // The text is printed at once and without a copy to video memory, so the string can be
        // freed straight after and the single Window_PutAndCopy shows the fill and the text
        // together.
        TextPrinter_AddWithColors(&app->messageWindow, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours,
            nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(&app->messageWindow);
}

// layer must be the one the window was opened on. The tilemap is cleared as well because
// OpenWindow put the panel's frame there, outside what the window itself covers.
void CloseWindow(RecorderAppContext *app, u32 layer)
{
    if (app->windowAdded) {
        Window_ClearAndCopyToVram(&app->messageWindow);
        Window_Remove(&app->messageWindow);
        app->windowAdded = false;
    }
    if (app->bgConfig != nullptr) {
        Bg_ClearTilemap(app->bgConfig, layer);
    }
}

// Task callback; data is the app pointer given to SysTask_Create, so the app must outlive the
// task.
void TouchEffectTask(SysTask *, void *data)
{
    RecorderApp_TouchEffectStep(static_cast<RecorderAppContext *>(data));
}

} // namespace

// Does nothing without a background config or a readable member, so the layer then keeps its
// former tiles.
void RecorderApp_LoadTiles(RecorderAppContext *app, u32 member, u32 layer)
{
    if (app->bgConfig != nullptr && Readable(app, member)) {
        Graphics_LoadBgTilesFromOpenArchive(app->archive, member, app->bgConfig, layer, 0, 0, 0, RECORDER_HEAP);
    }
}

// Layers 0-3 belong to the main screen and 4-7 to the sub screen, so 3 and 7 are BG3 of each.
void RecorderApp_LoadLayoutTiles(RecorderAppContext *app)
{
    for (u32 layer : { 3u, 7u }) {
        RecorderApp_LoadTiles(app, RECORDER_LAYOUT_TILES, layer);
    }
}

u16 RecorderApp_GetThemeColourOf(u32 theme)
{
    return kThemes[theme < RECORDER_THEMES ? theme : 0].colour;
}

u16 RecorderApp_GetThemeColour(const RecorderAppContext *app)
{
    return RecorderApp_GetThemeColourOf(app->themeIndex);
}

// Started with a kind other than 0, the recorder has one fixed highlight whatever the theme.
u16 RecorderApp_GetThemeHighlight(const RecorderAppContext *app)
{
    if (app->startKind != 0) {
        return kOnlineHighlight;
    }
    return kThemes[app->themeIndex < RECORDER_THEMES ? app->themeIndex : 0].highlight;
}

// For example theme 5 with use 2 gives member 132. startKind plays no part here; callers that need
// the online members choose them first.
u32 RecorderApp_GetThemeMember(const RecorderAppContext *app, u32 use)
{
    if (use > 3) {
        Debug_AssertFailed();
        // The same member as theme 0 with use 0, so a wrong use still yields a palette from the
        // table.
        return 102;
    }
    return kThemes[app->themeIndex < RECORDER_THEMES ? app->themeIndex : 0].members[use];
}

// mask has one bit for each 16-colour palette: 0x000C is palettes 2 and 3, 0x0002 is palette 1.
// fraction runs from 0 (plain colours) to 16 (wholly the given colour). Kinds whose buffer was not
// set up are skipped.
void RecorderApp_Tint(RecorderAppContext *app, u32 kind, u16 mask, u32 fraction, u16 colour)
{
    if (app->paletteData != nullptr && PaletteData_GetFadedBuffer(app->paletteData, kind) != nullptr) {
        PaletteData_BlendPalettes(app->paletteData, kind, mask, fraction, colour);
    }
}

// A fraction of 0 brings back the plain colours, so the colour passed along has no effect.
void RecorderApp_ClearTints(RecorderAppContext *app)
{
    for (u32 kind : { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_OBJ, PALETTE_KIND_SUB_BG }) {
        RecorderApp_Tint(app, kind, 0xFFFF, 0, 0);
    }
}

// fraction is signed because it comes from a fade counter. A negative one is raised to 0, since
// the cast to unsigned would otherwise turn it into a huge fraction.
void RecorderApp_ThemeTint(RecorderAppContext *app, u32 kind, u16 mask, s32 fraction)
{
    RecorderApp_Tint(app, kind, mask, static_cast<u32>(fraction < 0 ? 0 : fraction),
        static_cast<u16>(app->themeColour));
}

void RecorderApp_ClearTilemaps(RecorderAppContext *app, std::initializer_list<u32> layers)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    for (u32 layer : layers) {
        Bg_ClearTilemap(app->bgConfig, layer);
    }
}

void RecorderApp_ShowLayers(u32 mask, bool shown)
{
    Display_ShowMainLayers(mask, shown ? 1 : 0);
    Display_ShowSubLayers(mask, shown ? 1 : 0);
}

// Call once per frame until it returns true. From 0 the counter reaches 16 on the eighth call, but
// FadeCounter_Step reports the end one call later, so the ninth returns true with the full tint
// applied once more.
bool RecorderApp_TintMenuAway(RecorderAppContext *app, s32 *fade)
{
    const s32 done = FadeCounter_Step(fade, 1);
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, *fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, *fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, *fade);
    return done != 0;
}

// Tests the counter itself rather than the step's result, so from 16 it returns true on the eighth
// call, the one that reaches 0. That call applies no tint: the last one written is fraction 2.
// Main-screen sprites are left alone here.
bool RecorderApp_TintScreenBack(RecorderAppContext *app, s32 *fade)
{
    FadeCounter_Step(fade, 0);
    if (*fade <= 0) {
        return true;
    }
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, *fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, *fade);
    return false;
}

void RecorderApp_BackToMenu(RecorderAppContext *app)
{
    RecorderApp_GotoScreenIfDone(app, 1, 1, app->topState);
    RecorderApp_SetSubState(app, 5);
}

void RecorderApp_NoRoomForScreen(RecorderAppContext *app)
{
    RecorderMenu_Rebuild(app);
    RecorderApp_BackToMenu(app);
}

// All tints are cleared first, then main sprite palettes 2 and 3 are put back to the full theme
// tint. The counter is set to 16 to match, so a fade down from here starts without a jump.
void RecorderApp_EndTintedScreen(RecorderAppContext *app, s32 *fade)
{
    RecorderApp_ClearTints(app);
    *fade = 16;
    RecorderApp_ThemeTint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16);
    RecorderApp_BackToMenu(app);
}

void RecorderApp_LoadTilemap(RecorderAppContext *app, u32 member, u32 layer)
{
    if (app->bgConfig != nullptr && Readable(app, member)) {
        Graphics_LoadBgTilemapFromOpenArchive(app->archive, member, app->bgConfig, layer, 0, 0, 0, RECORDER_HEAP);
    }
}

// Fills BG1 of both screens (layers 1 and 5) with the same tiles and tilemap, taking either the
// online members or the current theme's.
void RecorderApp_LoadBackgrounds(RecorderAppContext *app)
{
    const bool online = app->startKind != 0;
    LoadTiles(app, online ? kOnlineTiles : kLocalTiles, 1);
    LoadTiles(app, online ? kOnlineTiles : kLocalTiles, 5);
    LoadBgPalette(app, online ? kOnlineBgSet : RecorderApp_GetThemeMember(app, 3), 0, 288);
    LoadBgPalette(app, online ? kOnlineBgPalette14 : RecorderApp_GetThemeMember(app, 0), 224, 32);
    RecorderApp_LoadTilemap(app, kMenuTilemap, 5);
    RecorderApp_LoadTilemap(app, kMenuTilemap, 1);
    // Comes after the palette loads, so that it blends the new colours; sub-screen palette 1
    // starts out fully in the theme colour.
    RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0x0002, 16, static_cast<u16>(app->themeColour));
}

// Swaps colours in place: tiles and tilemaps stay loaded. Without a sprite manager the change ends
// after the backgrounds and the main cursor ring.
void RecorderApp_ApplyTheme(RecorderAppContext *app)
{
    LoadBgPalette(app, RecorderApp_GetThemeMember(app, 3), 0, 288);
    LoadBgPalette(app, RecorderApp_GetThemeMember(app, 0), 224, 32);
    RecorderCursor_SetTheme(app->cursorRingMain, app->themeIndex);
    if (app->spriteManager == nullptr) {
        return;
    }
    const u32 member = app->startKind != 0 ? kOnlineSpritePalette : RecorderApp_GetThemeMember(app, 2);
    // The old palettes go first because the new ones take over their ids.
    SpriteSystem_UnloadPalette(app->spriteManager, kSpritePaletteMain);
    SpriteSystem_UnloadPalette(app->spriteManager, kSpritePaletteSub);
    if (Readable(app, member)) {
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, PALETTE_KIND_MAIN_OBJ,
            app->spriteSystem, app->spriteManager, app->archive, member, 0, 3, RECORDER_SCREEN_MAIN,
            kSpritePaletteMain);
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, PALETTE_KIND_SUB_OBJ,
            app->spriteSystem, app->spriteManager, app->archive, member, 0, 3, RECORDER_SCREEN_SUB,
            kSpritePaletteSub);
    }
}

// Returns 1 and changes nothing when a message is already up, 0 when this one was opened.
// messageShown covers both screens, so a main-screen message blocks this one too; messageScreen
// tells which screen has it.
s32 RecorderApp_ShowSubMessage(RecorderAppContext *app, u32 entry)
{
    if (app->messageShown == 1) {
        return 1;
    }
    app->messageShown = 1;
    app->messageScreen = RECORDER_SCREEN_SUB;
    Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
    // Blending is switched off and BG2 raised to priority 0, so the panel is drawn solid in front.
    // RecorderApp_HideSubMessage undoes both.
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, 0, 0, 0);
    if (app->bgConfig != nullptr) {
        Bg_SetPriority(6, 0);
    }
    OpenWindow(app, 6, entry);
    return 0;
}

// Main-screen counterpart, with the same return values. It leaves priority and blending as they
// are, so it must be closed with RecorderApp_HideMessage, not the sub-screen version.
s32 RecorderApp_ShowMessage(RecorderAppContext *app, u32 entry)
{
    if (app->messageShown == 1) {
        return 1;
    }
    app->messageShown = 1;
    app->messageScreen = RECORDER_SCREEN_MAIN;
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
    OpenWindow(app, 2, entry);
    return 0;
}

void RecorderApp_ReprintMessage(RecorderAppContext *app, u32 entry)
{
    RecorderApp_ReprintMessageText(app, entry, nullptr);
}

// A given text stays the caller's; only a string fetched here is freed. entry is recorded as the
// shown message even when text replaces its words. Without an open window nothing changes.
void RecorderApp_ReprintMessageText(RecorderAppContext *app, u32 entry, const String *text)
{
    if (!app->windowAdded) {
        return;
    }
    app->shownMessage = entry;
    Window_FillColor(&app->messageWindow, 12);
    String *own = text == nullptr ? GetMessage(app, entry) : nullptr;
    const String *shown = text != nullptr ? text : own;
    if (shown != nullptr) {
        TextPrinter_AddWithColors(&app->messageWindow, 0, shown, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours,
            nullptr);
    }
    if (own != nullptr) {
        String_Free(own);
    }
    Window_PutAndCopy(&app->messageWindow);
}

// Checks that a message is up but not on which screen, so the caller must match it to
// RecorderApp_ShowMessage.
void RecorderApp_HideMessage(RecorderAppContext *app)
{
    if (app->messageShown != 1) {
        return;
    }
    app->messageShown = 0;
    CloseWindow(app, 2);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
}

// The result of RecorderApp_ShowSubMessage can be ignored because messageShown was just tested.
// Hiding the message does not reset messageModal; until that is cleared elsewhere, further modal
// requests return 1.
s32 RecorderApp_ShowModalMessage(RecorderAppContext *app, u32 entry)
{
    if (app->messageShown == 1 || app->messageModal == 1) {
        return 1;
    }
    RecorderApp_ShowSubMessage(app, entry);
    app->messageModal = 1;
    return 0;
}

void RecorderApp_HideSubMessage(RecorderAppContext *app)
{
    if (app->messageShown != 1) {
        return;
    }
    app->messageShown = 0;
    CloseWindow(app, 6);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 0);
    // Back from the 0 set while the message was up.
    if (app->bgConfig != nullptr) {
        Bg_SetPriority(6, 2);
    }
    // BG2 goes back to blending over BG1 and the sprites, at 7/16 and 8/16, on both screens.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 7, 8);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 7, 8);
}

// Uses messageWindow and windowAdded like the messages do, so no message may be open when it is
// called. RecorderApp_RemoveTitle is its counterpart.
void RecorderApp_ShowTitle(RecorderAppContext *app)
{
    app->titleShown = true;
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
    if (app->bgConfig == nullptr) {
        return;
    }
    Window_Add(app->bgConfig, &app->messageWindow, 2, 8, 16, 16, 2, 14, 300);
    app->windowAdded = true;
    // Colour 0 is transparent on a background layer, so the title stands without a panel behind
    // it.
    Window_FillColor(&app->messageWindow, 0);
    String *text = GetMessage(app, kTitleEntry);
    if (text != nullptr) {
        // The window is 16 tiles of 8 pixels wide, 128 in all; a text 80 pixels wide starts at
        // (128 - 80) / 2 = 24.
        const u32 x = Font_GetCenteredX(0, text, 0, 16 * 8);
        TextPrinter_AddWithColors(&app->messageWindow, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTitleColours,
            nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(&app->messageWindow);
}

// No tilemap is cleared beyond the window, as the title loads no panel.
void RecorderApp_RemoveTitle(RecorderAppContext *app)
{
    app->titleShown = false;
    if (app->windowAdded) {
        Window_ClearAndCopyToVram(&app->messageWindow);
        Window_Remove(&app->messageWindow);
        app->windowAdded = false;
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
}

// Besides choosing the entry it saves the current top state for the error screen to return to, so
// it must run before that state is overwritten. Class 0 gives entries 244-258 and class 1 259-268.
// In class 2, request type 6 with code 5 gives 224 + 5 = 229. Codes or types out of range assert
// and fall back to 194; an unknown class gives 194 without asserting.
u32 RecorderApp_GetErrorMessage(RecorderAppContext *app, u32 requestType, u32 code, u32 errorClass)
{
    if (app->topState != nullptr) {
        app->errorReturnTopState = *app->topState;
    }
    switch (errorClass) {
    case 0:
        if (code <= 14) {
            return 244 + code;
        }
        break;
    case 1:
        if (code <= 9) {
            return 259 + code;
        }
        break;
    case 2:
        // The type is checked before it indexes the table.
        if (requestType < sizeof(kReplyErrors) / sizeof(kReplyErrors[0]) && code < kReplyErrors[requestType].count) {
            return kReplyErrors[requestType].first + code;
        }
        break;
    default:
        return 194;
    }
    Debug_AssertFailed();
    return 194;
}

void RecorderApp_ShowError(RecorderAppContext *app, u32 requestType, u32 code, u32 errorClass)
{
    app->errorPhase = 0;
    app->errorWait = 0;
    // Has to come before the state changes below, since the call saves the state to return to.
    app->errorMessage = RecorderApp_GetErrorMessage(app, requestType, code, errorClass);
    if (app->topState != nullptr) {
        *app->topState = RECORDER_TOP_ERROR;
    }
}

// Runs once per frame in three phases: eight calls of waiting with the message opened on the
// eighth, then a wait for a touch, then eight more calls before the saved top state returns. The
// result is 0 throughout.
s32 RecorderApp_ErrorScreen(RecorderAppContext *app)
{
    switch (app->errorPhase) {
    case 0:
        if (++app->errorWait >= 8) {
            app->errorWait = 8;
            RecorderApp_ShowSubMessage(app, app->errorMessage);
            app->errorPhase = 1;
        }
        break;
    case 1:
        if (Touch_IsPressed() != 0) {
            RecorderApp_HideSubMessage(app);
            app->errorPhase = 2;
        }
        break;
    default:
        // Counts down from the 8 that the first phase left in errorWait.
        if (--app->errorWait <= 0) {
            app->errorWait = 0;
            if (app->topState != nullptr) {
                *app->topState = app->errorReturnTopState;
            }
        }
        break;
    }
    return 0;
}

// screens is 1 for main, 2 for sub and anything else for both. BG3 starts invisible: its own share
// is 0 and that of the layers behind is 31, which the hardware treats as its maximum of 16.
void AlphaFade_Init(AlphaFade *fade, u32 screens)
{
    fade->level = 0;
    fade->weight = 31;
    if (screens != 2) {
        GX_SetMainBlendAlpha(DISPLAY_LAYER_BG3, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 0, 31);
    }
    if (screens != 1) {
        GX_SetBlendAlpha(&DisplayRegisters.sub.blend, DISPLAY_LAYER_BG3, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 0, 31);
    }
}

// Direction 0 brings BG3 in, any other takes it out. Level moves by 1 between 0 and 8 while weight
// moves by 3 between 31 and 7, so both arrive after eight calls and weight stays 31 - 3 * level. A
// fade can therefore turn round midway.
s32 AlphaFade_Step(AlphaFade *fade, u32 direction, u32 screens)
{
    bool changed = false;
    if (direction == 0) {
        if (fade->level <= 7) {
            ++fade->level;
            changed = true;
        }
        if (fade->weight > 7) {
            fade->weight -= 3;
            changed = true;
        }
    } else {
        if (fade->level >= 1) {
            --fade->level;
            changed = true;
        }
        if (fade->weight <= 30) {
            fade->weight += 3;
            changed = true;
        }
    }
    const u32 eva = static_cast<u32>(fade->level);
    const u32 evb = static_cast<u32>(fade->weight);
    if (screens != 2) {
        // Level goes in bits 0-4 and weight in bits 8-12: level 4 with weight 19 gives 0x1304. The
        // blended layers set by AlphaFade_Init are not touched.
        DisplayRegisters.main.blend.bldalpha = static_cast<u16>((eva & 31) | (evb & 31) << 8);
    }
    if (screens != 1) {
        DisplayRegisters.sub.blend.bldalpha = static_cast<u16>((eva & 31) | (evb & 31) << 8);
    }
    // 1 means nothing was left to change, so a full fade reports its end on the ninth call.
    return changed ? 0 : 1;
}

// 16 is the full tint, ready to be counted down.
void FadeCounter_Init(s32 *counter)
{
    *counter = 16;
}

// Direction 1 counts up to 16, any other down to 0, by 2 each time. It returns 1 only when already
// at the end, one call after arriving. The value should stay even: an odd one would overshoot to
// 17 or -1.
s32 FadeCounter_Step(s32 *counter, u32 direction)
{
    if (direction == 1) {
        if (*counter <= 15) {
            *counter += 2;
            return 0;
        }
        return 1;
    }
    if (*counter > 0) {
        *counter -= 2;
        return 0;
    }
    return 1;
}

// Position and target get the same point, so the ring has no way left to travel.
void RecorderApp_PlaceCursorRing(RecorderAppContext *, RecorderCursor *ring, s32 x, s32 y)
{
    RecorderCursor_SetActive(ring, 1);
    RecorderCursor_Place(ring, x, y);
    RecorderCursor_SetTarget(ring, x, y);
}

void RecorderApp_TouchFeedback(RecorderAppContext *app)
{
    RecorderApp_StartTouchEffect(app);
    Sound_PlayEffect(RECORDER_SE_ALLOWED);
}

// A touch during a running effect restarts it: the old task is removed first, so two tasks never
// drive the same frame counter.
void RecorderApp_StartTouchEffect(RecorderAppContext *app)
{
    if (app->touchEffectTask != nullptr) {
        SysTask_Remove(app->touchEffectTask);
        app->touchEffectTask = nullptr;
    }
    // Touches land on the lower screen, so the ring is that of whichever screen is there now. It
    // is kept for the later steps, which must act on the same ring.
    app->touchEffectRing = app->mainOnLower ? app->cursorRingMain : app->cursorRingSub;
    app->touchEffectActive = 1;
    app->touchEffectFrame = 0;
    u32 x = 0;
    u32 y = 0;
    Touch_GetPressedPosition(&x, &y);
    RecorderCursor *ring = app->touchEffectRing;
    RecorderCursor_SetAnimation(ring, 1);
    RecorderCursor_SetActive(ring, 1);
    RecorderCursor_SetVisible(ring, 1);
    RecorderCursor_SetTarget(ring, static_cast<s32>(x), static_cast<s32>(y));
    RecorderCursor_Place(ring, static_cast<s32>(x), static_cast<s32>(y));
    app->touchEffectTask = SysTask_Create(TouchEffectTask, app, kEffectPriority);
    // Without a task nothing would ever end the effect, so the ring is hidden again at once.
    if (app->touchEffectTask == nullptr) {
        app->touchEffectActive = 0;
        RecorderCursor_SetVisible(ring, 0);
        Debug_AssertFailed();
        return;
    }
    // The first step runs right here, giving the ring its radius without waiting for the task's
    // first turn.
    RecorderApp_TouchEffectStep(app);
}

// Steps one to six set the radius to 8, 10, 12, 14, 16 and 18; the seventh ends the effect,
// removes the task and resets and hides the ring.
void RecorderApp_TouchEffectStep(RecorderAppContext *app)
{
    const s32 old = app->touchEffectFrame;
    ++app->touchEffectFrame;
    if (app->touchEffectFrame < 7) {
        RecorderCursor_SetRadius(app->touchEffectRing, 2 * old + 8, 2 * old + 8);
        return;
    }
    if (app->touchEffectTask != nullptr) {
        SysTask_Remove(app->touchEffectTask);
        app->touchEffectTask = nullptr;
    }
    app->touchEffectFrame = 0;
    app->touchEffectActive = 0;
    RecorderCursor *ring = app->touchEffectRing;
    RecorderCursor_SetAnimation(ring, 0);
    RecorderCursor_SetRadius(ring, 0, 0);
    RecorderCursor_SetActive(ring, 0);
    RecorderCursor_SetVisible(ring, 0);
}
