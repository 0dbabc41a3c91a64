// The recorder's menu tree of the seven start kinds, its navigation and
// touch handling, the ten buttons with their labels and the six floating
// decoration pairs (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "game/data/goods/dress_up_data.h"

#include "game/data/records/share_profile.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Holds the menus as constant trees and walks them with a depth, a stack of menus and the entries
// chosen on the way down. A touch arrives in RecorderMenu_OnTouch, which lets
// RecorderMenu_CheckEntry accept or refuse it and then sets the sub state stored in the entry.
// RecorderMenu_Enter and RecorderMenu_Pop move down and up, and RecorderMenu_Launch opens the
// screen belonging to an entry's kind. The buttons mirror this: the current menu on the main
// screen, the chosen path on the sub screen. Graphics must be loaded before sprites are made,
// since RecorderApp_NewSprite gives null without its palette.
enum Next : u32 {
    NEXT_QUIT = 2,
    NEXT_SELECT = 3,
    NEXT_BACK = 4,
    NEXT_NOTHING = 6,
};
// Lies below the values that RecorderMenu_CheckEntry tests, so entries with it are never refused
// there.
constexpr s32 kNone = -1;
constexpr u32 kBackLabel = 3;

// The leading 1 marks the entry as enabled. A null sub makes it a leaf, at which
// RecorderMenu_Enter returns 0.
constexpr MenuEntry Entry(u32 label, u32 anim, u32 kind, u32 next, s32 param, const MenuEntry *sub = nullptr)
{
    return { 1, label, anim, kind, next, param, sub };
}
constexpr MenuEntry Back(u32 anim)
{
    return Entry(kBackLabel, anim, 3, NEXT_BACK, kNone);
}
constexpr MenuEntry Quit(u32 label, u32 anim)
{
    return Entry(label, anim, 2, NEXT_QUIT, kNone);
}
constexpr MenuEntry Nothing(u32 label, u32 anim)
{
    return Entry(label, anim, 20, NEXT_NOTHING, kNone);
}
// All zero and so not enabled. It pads the tables, because the loops read RECORDER_MENU_SIZE
// entries of a menu and don't stop at the first empty one.
constexpr MenuEntry kEnd {};

// Start kind 0.
constexpr MenuEntry kMenuVS[5] = { Entry(8, 7, 4, NEXT_SELECT, 1), Entry(8, 7, 4, NEXT_SELECT, 2),
    Entry(8, 7, 4, NEXT_SELECT, 3), Back(5), kEnd };
// Submenus stand before the menus that point to them. The params 1 to 3 pick a stored video and
// profile; label 41, like 8 above, is replaced by the profile's name in RecorderMenu_SetLabel when
// there is one.
constexpr MenuEntry kMenuES[5] = { Entry(41, 7, 7, NEXT_SELECT, 1), Entry(41, 7, 7, NEXT_SELECT, 2),
    Entry(41, 7, 7, NEXT_SELECT, 3), Back(5), kEnd };
constexpr MenuEntry kMenuE[5] = { Entry(39, 6, 7, NEXT_SELECT, 0), Entry(40, 7, 0, NEXT_SELECT, kNone, kMenuES),
    Back(5), kEnd, kEnd };
constexpr MenuEntry kMenuV[5] = { Entry(4, 6, 4, NEXT_SELECT, 0), Entry(5, 7, 0, NEXT_SELECT, kNone, kMenuVS),
    Entry(6, 1, 0, NEXT_SELECT, kNone, kMenuE), Back(5), kEnd };
constexpr MenuEntry kRoot0Full[5] = { Entry(0, 0, 0, NEXT_SELECT, kNone, kMenuV), Entry(1, 3, 5, NEXT_SELECT, kNone),
    Quit(2, 4), kEnd, kEnd };
constexpr MenuEntry kRoot0[5] = { Entry(0, 0, 0, NEXT_SELECT, kNone, kMenuV), Quit(2, 4), kEnd, kEnd, kEnd };

// Start kind 1.
constexpr MenuEntry kMenuKS[5] = { Nothing(48, 1), Nothing(49, 0), Nothing(50, 0), Back(5), kEnd };
constexpr MenuEntry kMenuK[5] = { Nothing(45, 10), Entry(46, 0, 0, NEXT_SELECT, kNone, kMenuKS), Nothing(47, 11),
    Back(5), kEnd };
constexpr MenuEntry kRoot1[5] = { Entry(43, 2, 0, NEXT_SELECT, kNone, kMenuK), Nothing(44, 9), Quit(2, 14), kEnd,
    kEnd };

// The online confirmation, in two animation sets.
constexpr MenuEntry kConfirm43[5] = { Entry(130, 4, 2, NEXT_QUIT, kNone), Entry(131, 3, 2, NEXT_BACK, kNone), kEnd,
    kEnd, kEnd };
constexpr MenuEntry kConfirm54[5] = { Entry(130, 5, 2, NEXT_QUIT, kNone), Entry(131, 4, 2, NEXT_BACK, kNone), kEnd,
    kEnd, kEnd };
// The param 999 makes RecorderMenu_OnTouch show the modal question, while the submenu supplies the
// two answers.
constexpr MenuEntry ToConfirm(u32 anim, const MenuEntry *confirm)
{
    return Entry(2, anim, 2, NEXT_SELECT, 999, confirm);
}

// Start kind 2.
constexpr MenuEntry kMenuS[5] = { Entry(105, 7, 16, NEXT_SELECT, 200), Entry(106, 0, 17, NEXT_SELECT, 210),
    Entry(107, 8, 18, NEXT_SELECT, 220), Back(3), kEnd };
// The param 100 is not checked here; it matters for start kind 6 alone. The meaning of a param
// depends on the start kind.
constexpr MenuEntry kMenuM[5] = { Entry(130, 4, 19, NEXT_SELECT, 100), Back(3), kEnd, kEnd, kEnd };
constexpr MenuEntry kRoot2[5] = { Entry(103, 2, 0, NEXT_SELECT, kNone, kMenuS),
    Entry(104, 6, 0, NEXT_SELECT, 9999, kMenuM), ToConfirm(9, kConfirm43), kEnd, kEnd };

// Start kinds 3-6.
constexpr MenuEntry kRoot3Full[5] = { Entry(92, 0, 14, NEXT_SELECT, 300), Entry(93, 1, 15, NEXT_SELECT, 301),
    ToConfirm(2, kConfirm54), kEnd, kEnd };
constexpr MenuEntry kRoot3[5] = { Entry(92, 0, 14, NEXT_SELECT, 300), ToConfirm(2, kConfirm54), kEnd, kEnd, kEnd };
constexpr MenuEntry kRoot4[5] = { Entry(78, 0, 12, NEXT_SELECT, 0), Entry(79, 1, 13, NEXT_SELECT, 1),
    ToConfirm(2, kConfirm54), kEnd, kEnd };
constexpr MenuEntry kRoot5[5] = { Entry(52, 0, 9, NEXT_SELECT, kNone), Entry(51, 0, 8, NEXT_SELECT, 0),
    ToConfirm(2, kConfirm43), kEnd, kEnd };
constexpr MenuEntry kRoot6[5] = { Entry(59, 1, 11, NEXT_SELECT, kNone), Entry(58, 1, 10, NEXT_SELECT, 100),
    ToConfirm(2, kConfirm43), kEnd, kEnd };

// Indexed by start kind. Kinds 0 and 3 list their full menus, and RecorderHost_GetRootMenu swaps
// in the shorter ones.
const MenuEntry *const kRoots[RECORDER_START_KINDS] = { kRoot0Full, kRoot1, kRoot2, kRoot3Full, kRoot4, kRoot5,
    kRoot6 };

// Kinds that launch a screen and their top states (0 = none).
constexpr u8 kLaunchTopStates[21] = { 0, 0, 0, 0, 2, 3, 0, 17, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0 };

struct ButtonGraphics {
    u16 chars, cells, anims;
};
// Archive members by start kind; the last two kinds share a set.
constexpr ButtonGraphics kPathGraphics[RECORDER_START_KINDS] = { { 63, 24, 25 }, { 48, 22, 23 }, { 17, 18, 19 },
    { 14, 15, 16 }, { 11, 12, 13 }, { 8, 9, 10 }, { 8, 9, 10 } };
// Resource numbers, not archive members. The list arrows pass 9999 and 10000 as plain numbers for
// their palettes, so a change here must be made there too. The decorations' graphics use the same
// two numbers as the palettes.
constexpr s32 kPaletteMain = 9999;
constexpr s32 kPaletteSub = 10000;
constexpr s32 kPathMain = 10001;
constexpr s32 kPathSub = 10002;
constexpr u32 kDecorationChars = 65;
constexpr u32 kDecorationCells = 46;
constexpr u32 kDecorationAnims = 47;
constexpr u32 kOnlineSpritePalette = 51;
constexpr u32 kProfileLabel = 7;

constexpr s16 kDecorationX[RECORDER_DECORATIONS] = { 82, 178, 118, 42, 150, 210 };
constexpr float kDecorationScale[RECORDER_DECORATIONS] = { 1.4f, 1.8f, 2.0f, 1.6f, 1.4f, 1.6f };
constexpr s32 kDecorationDrift[RECORDER_DECORATIONS] = { -1, -3, 2, -1, -3, 2 };
constexpr s32 kFloatAngles[3] = { 90, 135, 270 };

// Guards the loads against a missing archive, a member number past the end and members shorter
// than 8 bytes.
bool Readable(const RecorderAppContext *app, u32 member)
{
    return app->archive != nullptr && member < Archive_GetMemberCount(app->archive)
        && Archive_GetMemberSize(app->archive, member) >= 8;
}

bool SpritesReady(const RecorderAppContext *app)
{
    return app->spriteManager != nullptr && !app->setUpFailed;
}

// Stops at the first load that fails and leaves the earlier ones loaded. The callers here ignore
// the result, since RecorderApp_NewSprite copes with a sprite that could not be built.
bool LoadSet(RecorderAppContext *app, u32 chars, u32 cells, u32 anims, s32 screen, s32 id)
{
    if (!SpritesReady(app) || !Readable(app, chars) || !Readable(app, cells) || !Readable(app, anims)) {
        return false;
    }
    return SpriteSystem_LoadCharsFromOpenArchive(app->spriteSystem, app->spriteManager, app->archive, chars, 0,
               screen, id)
        && SpriteSystem_LoadCellBankFromOpenArchive(app->spriteSystem, app->spriteManager, app->archive, cells, 0, id)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(app->spriteSystem, app->spriteManager, app->archive, anims, 0,
            id);
}


// The number is kept even when there is no sprite or the sprite has no such animation, so the
// button's state stays the same without graphics.
void SetButtonAnimation(MenuButtonSprite *button, u32 animation)
{
    button->animation = animation;
    if (button->sprite != nullptr && animation < SpriteHandle_GetAnimationCount(button->sprite)) {
        SpriteHandle_SetAnimation(button->sprite, animation);
    }
}

void DecorationTask(SysTask *, void *data)
{
    RecorderApp_DecorationStep(static_cast<Decoration *>(data));
}

s32 SineFx(s32 angle)
{
    // Turns degrees into the 65535 units of a full circle: 90 becomes 16383. The multiplication
    // comes first, as dividing first would lose nearly all of the precision.
    return Math_SinDegrees(angle * 65535 / 360);
}

} // namespace

// Returns a sprite ready to use or null, never a handle without its sprite. The caller owns it and
// sets the real position, since it starts at 128, 96.
SpriteHandle *RecorderApp_NewSprite(RecorderAppContext *app, s32 resources, s32 palette, s32 screen, s32 priority)
{
    if (!SpritesReady(app) || SpriteSystem_GetPaletteProxy(app->spriteManager, palette) == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = 128;
    t.y = 96;
    t.priority = priority;
    t.screen = screen;
    // Fills in the same number everywhere first; the palette and the two unused multi-cell kinds
    // are then overwritten, so this loop has to stay ahead of them.
    for (s32 &r : t.resourceIds) {
        r = resources;
    }
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = palette;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(app->spriteSystem, app->spriteManager, &t);
    // A handle can exist although its sprite could not be made; it is deleted so that callers need
    // to test for null alone.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_SetAutoAnimate(handle, 1);
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}

// The result points into the constant tables and must not be freed. A start kind out of range
// asserts and gets the short menu of kind 0, as does kind 0 itself with a null app.
const MenuEntry *RecorderHost_GetRootMenu(const RecorderAppContext *app, s32 startKind)
{
    if (startKind < 0 || startKind >= static_cast<s32>(RECORDER_START_KINDS)) {
        Debug_AssertFailed();
        return kRoot0;
    }
    const bool full = app != nullptr && RecorderHost_IsFullMenu(app) != 0;
    if (startKind == 0 && !full) {
        return kRoot0;
    }
    if (startKind == 3 && !full) {
        return kRoot3;
    }
    return kRoots[startKind];
}

// The count sets the buttons' starting heights, so it must be renewed whenever currentMenu
// changes. No menu counts as 0.
void RecorderMenu_CountEnabled(RecorderAppContext *app)
{
    app->enabledCount = 0;
    for (u32 i = 0; app->currentMenu != nullptr && i < RECORDER_MENU_SIZE; ++i) {
        app->enabledCount += app->currentMenu[i].enabled != 0 ? 1 : 0;
    }
}

// Puts the choice back to the first entry, so read chosenIndex before calling this.
void RecorderMenu_Refresh(RecorderAppContext *app)
{
    RecorderMenu_CountEnabled(app);
    RecorderMenu_UpdateButtons(app);
    app->chosenIndex = 0;
}

// From the root, choosing the first entry stores the root in menuStack[0] and the entry in
// pathEntries[0], then moves to depth 1. A leaf also raises the depth but returns 0 with
// currentMenu null; RecorderMenu_Pop restores the menu it came from.
s32 RecorderMenu_Enter(RecorderAppContext *app)
{
    if (app->menuDepth < 0 || app->menuDepth >= static_cast<s32>(RECORDER_MENU_SIZE) || app->currentMenu == nullptr
        || app->chosenIndex < 0 || app->chosenIndex >= static_cast<s32>(RECORDER_MENU_SIZE)) {
        Debug_AssertFailed();
        return 0;
    }
    const MenuEntry *entry = &app->currentMenu[app->chosenIndex];
    app->menuStack[app->menuDepth] = app->currentMenu;
    app->pathEntries[app->menuDepth] = entry;
    app->currentMenu = entry->submenu;
    ++app->menuDepth;
    app->chosenIndex = 0;
    if (app->currentMenu == nullptr) {
        return 0;
    }
    RecorderMenu_Refresh(app);
    return 1;
}

s32 RecorderMenu_Reload(RecorderAppContext *app)
{
    // The slot at the present depth is filled when RecorderMenu_Enter goes down from it, so the
    // depth must have been lowered to a level that was left that way. The depth isn't checked
    // here.
    app->currentMenu = app->menuStack[app->menuDepth];
    RecorderMenu_Refresh(app);
    return 1;
}

// From depth 2 it goes to depth 1 and the menu stored there; at depth 0 it stays and loads the
// root again. Counts and buttons are not refreshed, which is left to the caller.
void RecorderMenu_Pop(RecorderAppContext *app)
{
    if (app->menuDepth < 0) {
        Debug_AssertFailed();
        app->menuDepth = 0;
    } else if (app->menuDepth >= static_cast<s32>(RECORDER_MENU_SIZE)) {
        app->menuDepth = RECORDER_MENU_SIZE - 1;
    }
    if (app->menuDepth > 0) {
        --app->menuDepth;
    }
    app->currentMenu = app->menuStack[app->menuDepth];
}

// Must run while currentMenu still holds the chosen entry: after RecorderMenu_Enter on a leaf the
// menu is null and nothing would start. It relies on chosenIndex being in range.
void RecorderMenu_Launch(RecorderAppContext *app)
{
    if (app->currentMenu == nullptr) {
        return;
    }
    const MenuEntry &entry = app->currentMenu[app->chosenIndex];
    if (entry.kind == 2) {
        RecorderHost_SetPlayRequest(app->playRequest, 0, 0);
        RecorderApp_SetSubState(app, 2);
        return;
    }
    // Kinds 0, 3 and 20 give 0 and start nothing, so calling this for a submenu or a way back has
    // no effect.
    const u32 top = entry.kind < sizeof(kLaunchTopStates) ? kLaunchTopStates[entry.kind] : 0;
    if (top != 0) {
        RecorderApp_GotoScreenIfDone(app, top, 1, app->topState);
    }
}

// Reads chosenIndex, which the caller must set first. It plays the sound for either outcome, so
// callers must not add their own.
s32 RecorderMenu_CheckEntry(RecorderAppContext *app)
{
    if (app->currentMenu == nullptr) {
        return 0;
    }
    const s32 p = app->currentMenu[app->chosenIndex].param;
    u32 refusal = 0;
    switch (app->startKind) {
    case 0:
    case 1:
        // The range test comes before the array access: -1 skips it and passes, while 2 needs a
        // video in slot 2.
        if (p >= 0 && p <= 3 && app->storedVideos[p] == nullptr) {
            refusal = 269;
        }
        break;
    case 2:
        if (p == 9999 && app->storedVideos[0] == nullptr) {
            refusal = 129;
        }
        break;
    case 5:
        // Only a taken photo 0 can be sent.
        if (p == 0 && (app->saveData == nullptr || DressUpData_HasPhoto(SaveData_GetDressUpData(app->saveData), 0) == 0)) {
            refusal = 290;
        }
        break;
    case 6:
        if (p == 100 && app->uploadDone != 0) {
            refusal = 273;
        }
        break;
    default:
        break;
    }
    if (refusal != 0) {
        RecorderApp_ShowSubMessage(app, refusal);
        Sound_PlayEffect(RECORDER_SE_REFUSED);
        return 0;
    }
    Sound_PlayEffect(RECORDER_SE_ALLOWED);
    return 1;
}

void RecorderMenu_InitTouch(RecorderAppContext *app)
{
    for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
        // The buttons point into the app's own array, so the app must not move after this.
        // RecorderMenu_UpdateTouchRects later changes the rectangles in place.
        app->menuButtons[i].touchRect = &app->menuTouchRects[i];
    }
    app->menuTouchButtons = TouchButtons_New(app->menuTouchRects, RECORDER_MENU_SIZE, RecorderMenu_OnTouch, app,
        RECORDER_HEAP);
}

void RecorderMenu_UpdateTouch(RecorderAppContext *app)
{
    if (app->menuTouchButtons != nullptr) {
        TouchButtons_Update(app->menuTouchButtons);
    }
}

// Run it again after buttons move or the menu changes, as the rectangles are copies of the
// positions. A button at 42, 100 gets left 42, right 202, top 84 and bottom 116.
void RecorderMenu_UpdateTouchRects(RecorderAppContext *app)
{
    if (app->currentMenu == nullptr) {
        return;
    }
    for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
        TouchShape &r = app->menuTouchRects[i];
        if (app->currentMenu[i].enabled == 0) {
            // Wipes the slot so that the area of a button from the previous menu doesn't stay
            // behind.
            std::memset(&r, 0, sizeof(r));
            continue;
        }
        const MenuButtonSprite &b = app->menuButtons[i];
        r.rect.top = static_cast<u8>(b.y - 16);
        r.rect.bottom = static_cast<u8>(b.y + 16);
        r.rect.left = static_cast<u8>(b.x);
        r.rect.right = static_cast<u8>((b.x + 160) % 256);
    }
}

void RecorderMenu_ClearTouchRects(RecorderAppContext *app)
{
    std::memset(app->menuTouchRects, 0, sizeof(app->menuTouchRects));
}

void RecorderMenu_OnTouch(u32 button, u32 event, void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    if (event != TOUCH_BUTTON_PRESSED || button >= RECORDER_MENU_SIZE || app->currentMenu == nullptr) {
        return;
    }
    // Stored before the check, which looks the entry up by it. A refused touch therefore still
    // leaves its index here.
    app->chosenIndex = static_cast<s32>(button);
    if (RecorderMenu_CheckEntry(app) == 0) {
        return;
    }
    const MenuButtonSprite &b = app->menuButtons[button];
    // Placing the cursor and setting its target to the same point makes it start at the button
    // instead of travelling from its old place.
    RecorderCursor_Place(app->cursorRingMain, b.x + 16, b.y);
    RecorderCursor_SetTarget(app->cursorRingMain, b.x + 16, b.y);
    const MenuEntry &entry = app->currentMenu[button];
    app->chosenParam = entry.param;
    RecorderApp_SetSubState(app, static_cast<s32>(entry.nextSubState));
    if (entry.nextSubState == NEXT_QUIT) {
        RecorderHost_SetPlayRequest(app->playRequest, 0, 0);
    } else {
        // Drops the touch areas so that no second button can be chosen while the first choice is
        // carried out. They need RecorderMenu_UpdateTouchRects before the menu reacts again.
        RecorderMenu_ClearTouchRects(app);
        RecorderCursor_SetVisible(app->cursorRingMain, 1);
    }
    // The two special params open a question. Any other accepted choice closes a modal message
    // that is still up.
    if (app->chosenParam == 999) {
        RecorderApp_ShowModalMessage(app, 193);
    } else if (app->chosenParam == 9999) {
        RecorderApp_ShowModalMessage(app, 301);
    } else if (app->messageModal == 1) {
        RecorderApp_HideSubMessage(app);
        app->messageModal = 0;
    }
}

void RecorderMenu_LoadButtonGraphics(RecorderAppContext *app)
{
    if (!SpritesReady(app)) {
        return;
    }
    // Start kind 0 follows the player's theme, the others share one fixed palette. Both screens
    // get it under their own numbers.
    const u32 palette = app->startKind != 0 ? kOnlineSpritePalette : RecorderApp_GetThemeMember(app, 2);
    if (Readable(app, palette)) {
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, PALETTE_KIND_MAIN_OBJ,
            app->spriteSystem, app->spriteManager, app->archive, palette, 0, 3, RECORDER_SCREEN_MAIN, kPaletteMain);
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(app->paletteData, PALETTE_KIND_SUB_OBJ,
            app->spriteSystem, app->spriteManager, app->archive, palette, 0, 3, RECORDER_SCREEN_SUB, kPaletteSub);
    }
    // Characters, cells and animations may carry the same number as the palette, because the
    // sprite template names a number for each resource kind separately.
    LoadSet(app, kDecorationChars, kDecorationCells, kDecorationAnims, RECORDER_SCREEN_MAIN, kPaletteMain);
    LoadSet(app, kDecorationChars, kDecorationCells, kDecorationAnims, RECORDER_SCREEN_SUB, kPaletteSub);
}

void RecorderMenu_LoadPathGraphics(RecorderAppContext *app)
{
    // A start kind out of range uses the set of kind 0, so the table is never read past its end.
    const ButtonGraphics &g = kPathGraphics[app->startKind >= 0 && app->startKind < 7 ? app->startKind : 0];
    LoadSet(app, g.chars, g.cells, g.anims, RECORDER_SCREEN_MAIN, kPathMain);
    LoadSet(app, g.chars, g.cells, g.anims, RECORDER_SCREEN_SUB, kPathSub);
}

// Deletes the old sprites first, so it can be called again without leaking them. It needs the
// palettes and path graphics loaded and the enabled count up to date.
void RecorderMenu_CreateButtons(RecorderAppContext *app)
{
    RecorderMenu_DeleteButtons(app);
    // Two entries start where three do.
    const s16 y0 = static_cast<s16>(281 - 16 * std::max<s32>(app->enabledCount, 3));
    for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
        MenuButtonSprite &path = app->pathButtons[i];
        path.screen = RECORDER_SCREEN_SUB;
        // The priorities run in opposite directions: path buttons count down from 25 in steps of
        // 5, menu buttons up from 5. The gaps leave room for the labels.
        path.sprite = RecorderApp_NewSprite(app, kPathSub, kPaletteSub, RECORDER_SCREEN_SUB, static_cast<s32>(25 - 5 * i));
        path.x = 50;
        path.y = y0;
        path.paletteOffset = 1;
        // Below the upper screen until the path takes it.
        path.drawn = static_cast<s32>(i) < app->menuDepth;
        MenuButtonSprite &menu = app->menuButtons[i];
        menu.screen = RECORDER_SCREEN_MAIN;
        menu.sprite = RecorderApp_NewSprite(app, kPathMain, kPaletteMain, RECORDER_SCREEN_MAIN, static_cast<s32>(5 + 5 * i));
        menu.x = 42;
        menu.y = y0;
        menu.paletteOffset = 1;
        menu.drawn = app->currentMenu != nullptr && app->currentMenu[i].enabled != 0;
        for (MenuButtonSprite *b : { &path, &menu }) {
            // Labels survive their buttons, so an existing one is attached to the new sprite here.
            if (b->label != nullptr && b->sprite != nullptr) {
                TextSprite_SetParent(b->label, b->sprite->sprite);
            }
        }
    }
    // Comes last because it replaces the provisional path positions set in the loop.
    RecorderMenu_LayoutPath(app);
    RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16, static_cast<u16>(app->themeColour));
}

// A label's priority is one less than its button's: 4 beside 5, 24 beside 25. The screens are read
// from the buttons, where RecorderMenu_CreateButtons stores them.
void RecorderMenu_CreateLabels(RecorderAppContext *app)
{
    for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
        MenuButtonSprite &menu = app->menuButtons[i];
        MenuButtonSprite &path = app->pathButtons[i];
        LabelButton_CreateLabel(&menu, app, menu.screen, static_cast<s32>(4 + 5 * i));
        LabelButton_CreateLabel(&path, app, path.screen, static_cast<s32>(24 - 5 * i));
    }
}

void RecorderMenu_FreeLabels(RecorderAppContext *app)
{
    for (MenuButtonSprite *set : { app->menuButtons, app->pathButtons }) {
        for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
            LabelButton_FreeLabel(&set[i]);
        }
    }
}

void RecorderMenu_SetLabel(RecorderAppContext *app, MenuButtonSprite *button, const MenuEntry *entry)
{
    if (button->labelText == nullptr || entry == nullptr) {
        return;
    }
    // Emptied first, so a message number outside the bank leaves a blank label and not the
    // previous entry's text.
    String_Clear(button->labelText);
    if (app->messages == nullptr) {
        return;
    }
    const u32 message = entry->labelMessage;
    const s32 p = entry->param;
    // Only the two slot labels with a stored profile show a name; without the profile they fall
    // through and show their own message.
    const bool profile = (message == 8 || message == 41) && p >= 0 && p <= 3 && app->storedProfiles[p] != nullptr;
    if (profile) {
        String *name = ShareProfile_GetName(app->storedProfiles[p], RECORDER_HEAP);
        StringTemplate *t = StringTemplate_NewEx(4, 64, RECORDER_HEAP);
        if (name != nullptr && t != nullptr) {
            RecorderApp_FixName(app, name);
            StringTemplate_SetSlot(t, 0, name, nullptr);
            String *text = MessageLoader_GetNewFormattedString(t, app->messages, kProfileLabel, RECORDER_HEAP);
            if (text != nullptr) {
                // The button keeps its labelText, so the text is copied in and the temporary
                // string freed.
                String_Copy(button->labelText, text);
                String_Free(text);
            }
        }
        if (t != nullptr) {
            StringTemplate_Free(t);
        }
        if (name != nullptr) {
            String_Free(name);
        }
    } else if (message < MessageLoader_GetCount(app->messages)) {
        MessageLoader_GetString(app->messages, message, button->labelText);
    }
    LabelButton_PrintLabel(button, app);
}

// Labels are rewritten just for entries that are shown. With no current menu every menu button is
// marked as not drawn.
void RecorderMenu_UpdateButtons(RecorderAppContext *app)
{
    for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
        MenuButtonSprite &b = app->menuButtons[i];
        const MenuEntry *entry = app->currentMenu != nullptr ? &app->currentMenu[i] : nullptr;
        b.drawn = entry != nullptr && entry->enabled != 0;
        if (b.drawn) {
            SetButtonAnimation(&b, entry->animation);
            RecorderMenu_SetLabel(app, &b, entry);
        }
    }
}

// First parks the path buttons at the common starting height, 249 for three entries, then places
// the chosen ones. At depth 3 the newest lies at 50, 169, the one before at 42, 149 and the first
// at 38, 129.
void RecorderMenu_LayoutPath(RecorderAppContext *app)
{
    for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
        MenuButtonSprite &b = app->pathButtons[i];
        b.x = 50;
        b.y = static_cast<s16>(297 - 16 * app->enabledCount);
        b.labelX = 36;
        b.labelY = -8;
    }
    for (s32 i = 0; i < app->menuDepth && i < static_cast<s32>(RECORDER_MENU_SIZE); ++i) {
        MenuButtonSprite &b = app->pathButtons[i];
        if (i == app->menuDepth - 1) {
            b.y = 169;
            b.paletteOffset = 1;
        } else {
            b.x = static_cast<s16>(b.x + 4 * (i - app->menuDepth));
            b.y = static_cast<s16>(189 + 20 * (i - app->menuDepth));
            b.paletteOffset = 2;
        }
    }
}

// Turns path buttons on and never off, so RecorderMenu_HideButtons has to run first when the path
// has become shorter. Positions are left to RecorderMenu_LayoutPath.
void RecorderMenu_UpdatePath(RecorderAppContext *app)
{
    for (s32 i = 0; i < app->menuDepth && i < static_cast<s32>(RECORDER_MENU_SIZE); ++i) {
        MenuButtonSprite &b = app->pathButtons[i];
        if (app->pathEntries[i] == nullptr) {
            continue;
        }
        SetButtonAnimation(&b, app->pathEntries[i]->animation);
        RecorderMenu_SetLabel(app, &b, app->pathEntries[i]);
        b.labelX = 36;
        b.labelY = -8;
        b.labelShown = true;
        b.drawn = true;
    }
}

// Changes the flags and keeps the sprites; RecorderMenu_DeleteButtons removes those.
void RecorderMenu_HideButtons(RecorderAppContext *app)
{
    for (MenuButtonSprite *set : { app->menuButtons, app->pathButtons }) {
        for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
            set[i].drawn = false;
            set[i].labelShown = false;
        }
    }
}

// Labels are detached before the sprite goes, as they would otherwise follow a deleted one.
// Cleared pointers let both RecorderMenu_Hide and RecorderMenu_CreateButtons call this in turn.
void RecorderMenu_DeleteButtons(RecorderAppContext *app)
{
    for (MenuButtonSprite *set : { app->menuButtons, app->pathButtons }) {
        for (u32 i = 0; i < RECORDER_MENU_SIZE; ++i) {
            if (set[i].label != nullptr) {
                // The label outlives its button until the next one takes it.
                TextSprite_SetParent(set[i].label, nullptr);
                TextSprite_SetDrawFlag(set[i].label, 0);
            }
            if (set[i].sprite != nullptr) {
                SpriteHandle_Delete(set[i].sprite);
                set[i].sprite = nullptr;
            }
        }
    }
}

void RecorderMenu_Hide(RecorderAppContext *app)
{
    RecorderMenu_HideButtons(app);
    RecorderMenu_DeleteButtons(app);
    // The characters go after the sprites that use them. RecorderMenu_Rebuild loads them again.
    if (app->spriteManager != nullptr) {
        SpriteSystem_UnloadChars(app->spriteManager, kPathMain);
        SpriteSystem_UnloadChars(app->spriteManager, kPathSub);
    }
}

// The order matters. Popping sets the depth and menu, counting needs that menu, and creating needs
// the count and the loaded graphics. Hiding then clears the flags so that the updates turn on just
// what the new state shows.
void RecorderMenu_Rebuild(RecorderAppContext *app)
{
    RecorderMenu_LoadPathGraphics(app);
    RecorderMenu_Pop(app);
    RecorderMenu_CountEnabled(app);
    RecorderMenu_CreateButtons(app);
    RecorderMenu_HideButtons(app);
    RecorderMenu_UpdateButtons(app);
    RecorderMenu_LayoutPath(app);
    RecorderMenu_UpdatePath(app);
}

// Shows the menu one level up but gives the depth back: depth 2 drops to 1 for the rebuild and
// ends at 2 again. The cap keeps it a valid index into the menu stack.
void RecorderMenu_RebuildDeeper(RecorderAppContext *app)
{
    RecorderMenu_Rebuild(app);
    if (app->menuDepth < static_cast<s32>(RECORDER_MENU_SIZE) - 1) {
        ++app->menuDepth;
    }
}

// Clears the records without freeing anything, so earlier tasks and sprites must be stopped and
// deleted first. The tasks keep pointers into app->decorations.
void RecorderApp_CreateDecorations(RecorderAppContext *app)
{
    for (u32 p = 0; p < RECORDER_DECORATIONS; ++p) {
        Decoration &d = app->decorations[p];
        std::memset(&d, 0, sizeof(d));
        d.sprites[0] = RecorderApp_NewSprite(app, kPaletteMain, kPaletteMain, RECORDER_SCREEN_MAIN, 30);
        d.sprites[1] = RecorderApp_NewSprite(app, kPaletteSub, kPaletteSub, RECORDER_SCREEN_SUB, 30);
        for (SpriteHandle *s : d.sprites) {
            if (s != nullptr) {
                SpriteHandle_SetAffineMode(s, 2);
                SpriteHandle_SetAffineScale(s, kDecorationScale[p], 1.0f);
            }
        }
        d.x = kDecorationX[p] << 12;
        d.scaleX = kDecorationScale[p];
        d.angleIndex = static_cast<u8>(p % 3);
        const s32 drift = kDecorationDrift[p];
        // For the first decoration the drift of -1 gives 8 steps and target 7; the fourth, with
        // the same drift, gets target 248. The pairs of targets add up to 255, mirrored about the
        // screen's middle.
        d.driftFrames = 2 * (drift + 5);
        d.direction = p < 3 ? -1 : 1;
        d.targetX = static_cast<u16>(p < 3 ? drift + 8 : 247 - drift);
        app->decorationTasks[p] = SysTask_CreateOnVBlankList(DecorationTask, &d, 5);
        d.taskRunning = app->decorationTasks[p] != nullptr;
    }
    if (app->menuDepth != 0) {
        // Back from a screen: the decorations are already floating.
        for (u32 guard = 0; guard < 1000; ++guard) {
            bool all = true;
            for (Decoration &d : app->decorations) {
                RecorderApp_DecorationStep(&d);
                all = all && d.phase >= 3;
            }
            if (all) {
                break;
            }
        }
    }
}

// Must run before the app's memory goes away, since the tasks write into it. The sprites stay
// until RecorderApp_DeleteDecorations.
void RecorderApp_StopDecorations(RecorderAppContext *app)
{
    for (u32 p = 0; p < RECORDER_DECORATIONS; ++p) {
        if (app->decorationTasks[p] != nullptr) {
            SysTask_Remove(app->decorationTasks[p]);
            app->decorationTasks[p] = nullptr;
        }
        app->decorations[p].taskRunning = false;
    }
}

void RecorderApp_DeleteDecorations(RecorderAppContext *app)
{
    for (Decoration &d : app->decorations) {
        for (SpriteHandle *&s : d.sprites) {
            if (s != nullptr) {
                SpriteHandle_Delete(s);
                s = nullptr;
            }
        }
    }
}

// Runs its phases on every second call, starting with the first after a clear: wait, swing, drift
// to the side, then sway for good. It moves numbers and doesn't touch the sprites.
void RecorderApp_DecorationStep(Decoration *d)
{
    d->toggle ^= 1;
    if (d->toggle == 0) {
        return;
    }
    switch (d->phase) {
    case 0:
        if (++d->counter >= 4) {
            d->counter = 0;
            d->phase = 1;
        }
        break;
    case 1:
        // The decorations on the left have direction -1, so they swing to the right first, against
        // the way they drift next. Four steps use the angles 0, 32, 64 and 96.
        d->x -= d->direction * SineFx(d->angle);
        d->angle = (d->angle + 32) % 360;
        if (++d->counter >= 4) {
            d->counter = 0;
            d->phase = 2;
        }
        break;
    case 2:
        if (d->counter == 0) {
            // Works in whole pixels and rounds toward zero: from 84 to target 7 in 8 steps is -77
            // / 8 = -9. The test prevents a division by zero.
            d->step = static_cast<s16>(d->driftFrames != 0 ? (d->targetX - (d->x >> 12)) / d->driftFrames : 0);
        } else if (d->counter >= d->driftFrames + 1) {
            // Covers what the rounding left over; in that example eight moves make 72 of the 77
            // pixels.
            d->x = d->targetX << 12;
            d->angle = kFloatAngles[d->angleIndex % 3];
            // Raised to 0 by the increment after the branches, so the sway starts with its own
            // first step.
            d->counter = -1;
            d->phase = 3;
        } else {
            d->x += d->step << 12;
        }
        ++d->counter;
        break;
    default: {
        // The saved x is kept in step as whole pixels on the first step.
        if (d->counter == 0) {
            d->targetX = static_cast<u16>(d->x >> 12);
        }
        // Computed from the fixed targetX each time, so the sway can't wander off. A full swing
        // takes 360 / 4 = 90 steps, or 180 calls.
        d->x = (d->targetX << 12) - d->direction * SineFx(d->angle) * 3;
        d->angle = (d->angle + (d->angleIndex == 1 ? -4 : 4)) % 360;
        ++d->counter;
        break;
    }
    }
    // Shrinks from the drift onward and stops at about 0.1, so the scale never reaches zero.
    if (d->phase >= 2 && d->scaleX > 0.1f) {
        d->scaleX -= 0.1f;
    }
}
