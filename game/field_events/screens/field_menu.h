#pragma once
// Field menus that scripts build: a choice or list menu is made (position,
// cursor, cancel rule, result variable), filled with up to 28 items and
// shown; its task then writes the chosen value (0xFFFE on cancel) into the
// result variable and closes the menu. The info window is a two-line box
// that stays until its control variable reads 0xFFFF.
//
// Bounds: a 29th item is not stored; item texts are cut to 80 characters;
// windows are kept on the 32 x 24 tile screen. A closing menu clears the
// owner slot it was given, so a caller never holds a closed menu. Main
// thread only.
//
// Sources: field_menu.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MessageLoader;
struct String;
struct StringTemplate;
struct Window;
struct FieldMenu;

inline constexpr u32 FIELD_MENU_MAX_ITEMS = 28;
inline constexpr u32 FIELD_MENU_TEXT_LENGTH = 80;
inline constexpr u32 FIELD_MENU_MESSAGE_BANK = 361;
inline constexpr u16 FIELD_MENU_RESULT_PENDING = 0xEEEE;
inline constexpr u16 FIELD_MENU_RESULT_CANCELLED = 0xFFFE;
inline constexpr u16 FIELD_MENU_RESULT_GREYED = 0xFFFD;
inline constexpr u16 FIELD_MENU_GREYED_VALUE = 250;
inline constexpr u16 FIELD_MENU_NO_DESCRIPTION = 255;
inline constexpr u16 FIELD_MENU_INFO_CLOSE = 0xFFFF;
inline constexpr u32 FIELD_MENU_SOUND_EFFECT = 1500;

inline constexpr u8 FIELD_MENU_CAN_CANCEL = 0x01;
inline constexpr u8 FIELD_MENU_RIGHT_ALIGNED = 0x40;
inline constexpr u8 FIELD_MENU_BOTTOM_ALIGNED = 0x80;

// A record from heap 4 (null when it has no room, the result untouched);
// the result variable becomes 0xEEEE. A null loader opens bank 361 for the
// menu, freed with it. Bit 0 of canCancel allows B.
FieldMenu *FieldMenu_NewChoice(FieldSystem *fieldSystem, u8 x, u8 y, u8 cursor, u8 canCancel, u16 *result,
    StringTemplate *stringTemplate, Window *messageWindow, MessageLoader *loader);
FieldMenu *FieldMenu_NewList(FieldSystem *fieldSystem, u8 x, u8 y, u8 cursor, u8 canCancel, u16 *result,
    StringTemplate *stringTemplate, Window *messageWindow, MessageLoader *loader);
// Cleared to null when the menu closes (by its task or FieldMenu_Close).
void FieldMenu_SetOwnerSlot(FieldMenu *menu, FieldMenu **slot);

void FieldMenu_AddChoiceItem(FieldMenu *menu, u32 message, u32 value);
// Value 250 makes a greyed item that gives 0xFFFD; description 255: none.
void FieldMenu_AddListItem(FieldMenu *menu, u32 message, u32 description, u32 value);
u32 FieldMenu_GetItemCount(const FieldMenu *menu);
void FieldMenu_SetRightAligned(FieldMenu *menu, u8 flag);
void FieldMenu_SetBottomAligned(FieldMenu *menu, u8 flag);

// Each builds the window on layer 3 and starts the menu task: 3 frames
// without input, none during a screen wipe, then a choice or a cancel
// writes the result and closes the menu. A menu without items closes at
// once with the result cancelled.
void FieldMenu_ShowChoice(FieldMenu *menu);
void FieldMenu_ShowChoiceColumns(FieldMenu *menu, u8 columns);
void FieldMenu_ShowList(FieldMenu *menu);
void FieldMenu_ShowListWithWidth(FieldMenu *menu, u8 width);
// Starts at the stored scroll offset and cursor row and writes them back
// after every cursor move.
void FieldMenu_ShowListAt(FieldMenu *menu, u16 *scroll, u16 *cursor);
// The shown window (null before the menu is shown); for the field's own
// checks.
const Window *FieldMenu_GetWindow(const FieldMenu *menu);
bool FieldMenu_IsShown(const FieldMenu *menu);

// Plays sound effect 1500, clears and frees window, strings, loader (its
// own), task and record. Null does nothing.
void FieldMenu_Close(FieldMenu *menu);
// The same without the sound: a menu given up rather than closed.
void FieldMenu_Discard(FieldMenu *menu);

// The record's own window of width x height tiles at its corner (kept on
// the screen), framed and filled with colour 15, for a caller that prints
// into it; no list and no task, and the record counts as shown. Null when
// it cannot be added.
Window *FieldMenu_AddPlainWindow(FieldMenu *menu, u8 width, u8 height);
// An entry of the record's bank formatted with its template and cut to 80
// characters (empty when the bank lacks it); null without room.
String *FieldMenu_NewText(const FieldMenu *menu, u32 message);

// The script window under its service names: a record made like a menu's,
// and given up without the closing sound.
using ScriptWindow = FieldMenu;
inline ScriptWindow *ScriptWindow_New(FieldSystem *fieldSystem, u8 left, u8 top, u8 cursor, u8 canCancel,
    u16 *result, StringTemplate *stringTemplate, Window *extra, MessageLoader *loader)
{
    return FieldMenu_NewChoice(fieldSystem, left, top, cursor, canCancel, result, stringTemplate, extra, loader);
}
inline void ScriptWindow_Close(ScriptWindow *window)
{
    FieldMenu_Discard(window);
}

// The two-line window with entries 15 and 16 of bank 361; control becomes
// 0xEEEE and the window closes itself in the first frame it reads 0xFFFF.
// Nothing when its records cannot be had.
void FieldMenu_ShowInfoWindow(FieldSystem *fieldSystem, u8 x, u8 y, u16 *control, StringTemplate *stringTemplate);
// Closes the info windows whose control variable lies in [begin, begin +
// size): a script run that ends takes its windows with its variables.
void FieldMenu_CloseInfoWindowsReading(const void *begin, u32 size);
