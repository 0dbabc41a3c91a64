#pragma once
// The underground's message box: one window on the
// main screen's layer 3, one message bank, a text of the given capacity.
// ShowEntry prints an entry at the saved text speed, its slots filled from
// the box's words (numbers, bank entries); the box then waits for its owner,
// or for A when it closes itself. A show stops the printing of every other box. Without a layer or
// a bank entry the box shows nothing and counts as closed at once; a bank
// that cannot be read shows an empty message.
//
// Sources: underground_message_box.cpp.
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct String;
struct TrainerInfo;
struct UndergroundMessageBox;

inline constexpr u32 UNDERGROUND_BOX_DEFAULT_CAPACITY = 230;
inline constexpr u32 UNDERGROUND_BOX_NO_ENTRY = 0xFFFFFFFF;
inline constexpr u8 UNDERGROUND_BOX_NO_PRINTER = 0xFF;
inline constexpr u16 UNDERGROUND_BOX_WINDOW_TILE = 813;
inline constexpr u16 UNDERGROUND_BOX_FRAME_TILE = 994;
inline constexpr u8 UNDERGROUND_BOX_PALETTE = 12;
// The word banks the named slot setters read.
inline constexpr u32 UNDERGROUND_WORDS_GOODS = 626;
inline constexpr u32 UNDERGROUND_WORDS_ITEMS = 628;
inline constexpr u32 UNDERGROUND_WORDS_629 = 629;
inline constexpr u32 UNDERGROUND_WORDS_TRAPS = 630;
inline constexpr u32 UNDERGROUND_WORDS_631 = 631;
inline constexpr u32 UNDERGROUND_WORDS_632 = 632;
inline constexpr u32 UNDERGROUND_WORDS_633 = 633;
// How a close leaves the window: 0 kept with its frame cleared (the next
// show prints over it), 1 removed and copied at once, 2 removed with the
// copy scheduled.
inline constexpr u32 UNDERGROUND_BOX_CLOSE_KEEP_WINDOW = 0;
inline constexpr u32 UNDERGROUND_BOX_CLOSE_REMOVE_AT_ONCE = 1;
inline constexpr u32 UNDERGROUND_BOX_CLOSE_REMOVE_SCHEDULED = 2;

// Null without room on the heap.
UndergroundMessageBox *UndergroundMessageBox_New(BgConfig *config, u32 bank, u32 capacity, u32 textDelay,
    u32 heapId);
void UndergroundMessageBox_Free(UndergroundMessageBox *box);
u32 UndergroundMessageBox_IsPrinting(const UndergroundMessageBox *box);
// The text printer of the last show; 0xFF when none runs.
u8 UndergroundMessageBox_GetPrinterId(const UndergroundMessageBox *box);
// The slots of the next message.
void UndergroundMessageBox_SetNumber(UndergroundMessageBox *box, u32 slot, u32 value, u32 digits);
// A player's name at once (nothing for a null profile).
void UndergroundMessageBox_SetPlayerName(UndergroundMessageBox *box, u32 slot, const TrainerInfo *profile);
// Later shows read from this bank (a bank that cannot be read shows
// nothing until another is set); the current bank changes nothing.
void UndergroundMessageBox_SetBank(UndergroundMessageBox *box, u32 bank);
u32 UndergroundMessageBox_GetBank(const UndergroundMessageBox *box);
// The loader of the current bank once a show made it (null before, and
// while the bank cannot be read).
const MessageLoader *UndergroundMessageBox_GetLoader(const UndergroundMessageBox *box);
// Called with the value once the message shown next closes (each show
// forgets the callback set before it; set it right after the show).
using UndergroundBoxCloseCallback = void (*)(u32 value);
void UndergroundMessageBox_SetCloseCallback(UndergroundMessageBox *box, UndergroundBoxCloseCallback callback, u32 value);

// The entry shows. Each closes the box's earlier message keeping its window,
// stops every box's printer and prints the entry in the message frame; with
// autoClose a task closes the box once the text is out and A is pressed.
// The callback gets the value at every close of the shown message and its
// result is the close's. They return the printer, UNDERGROUND_BOX_NO_PRINTER
// when nothing prints (at once, or nothing could be shown).
using UndergroundBoxEntryCallback = s32 (*)(s32 value);
u8 UndergroundMessageBox_ShowEntry(UndergroundMessageBox *box, u32 entry, u32 autoClose,
    UndergroundBoxEntryCallback callback);
u8 UndergroundMessageBox_ShowEntryWithValue(UndergroundMessageBox *box, u32 entry, u32 autoClose,
    UndergroundBoxEntryCallback callback, u32 value);
// At text speed 0 for this message only.
u8 UndergroundMessageBox_ShowEntryAtOnce(UndergroundMessageBox *box, u32 entry, u32 autoClose,
    UndergroundBoxEntryCallback callback);
// A closed box does nothing and gives 0; otherwise the callback's result.
s32 UndergroundMessageBox_CloseWithMode(UndergroundMessageBox *box, u32 mode);
// As IsPrinting, and forgets the printer once it has finished.
u32 UndergroundMessageBox_PollPrinter(UndergroundMessageBox *box);
// A mark for the box's owner; every show clears it.
void UndergroundMessageBox_SetMark(UndergroundMessageBox *box);
u32 UndergroundMessageBox_HasMark(const UndergroundMessageBox *box);
// Another layer set and tile bases (the dig screen's and back); closes the
// box first. The dig screen keeps the font colours in another palette.
void UndergroundMessageBox_SetGraphics(UndergroundMessageBox *box, BgConfig *config, u16 frameTileBase,
    u16 windowTileBase, u8 windowPalette = UNDERGROUND_BOX_PALETTE);
// Stops the printer of every live box.
void Underground_StopAllMessagePrinters();

// Slots: each setter makes the next show format its entry; a show without
// one prints the entry as it stands.
void UndergroundMessageBox_CapitalizeSlot(UndergroundMessageBox *box, u32 slot);
void UndergroundMessageBox_ClearSlot(UndergroundMessageBox *box, u32 slot);
void UndergroundMessageBox_SetPlayerNameSlot0(UndergroundMessageBox *box, const TrainerInfo *profile);
void UndergroundMessageBox_SetPlayerNameSlot1(UndergroundMessageBox *box, const TrainerInfo *profile);
void UndergroundMessageBox_SetGoodsNameSlot2(UndergroundMessageBox *box, u32 goods);
void UndergroundMessageBox_SetBank629WordSlot2(UndergroundMessageBox *box, u32 entry);
void UndergroundMessageBox_SetTrapNameSlot3(UndergroundMessageBox *box, u32 trap);
void UndergroundMessageBox_SetBank633WordSlot5(UndergroundMessageBox *box, u32 entry);
void UndergroundMessageBox_SetBank632WordSlot5(UndergroundMessageBox *box, u32 entry);
void UndergroundMessageBox_SetBank632Word(UndergroundMessageBox *box, u32 slot, u32 entry);
// Bank 628: sphere and treasure names.
void UndergroundMessageBox_SetItemName(UndergroundMessageBox *box, u32 slot, u32 item);
void UndergroundMessageBox_SetTrapName(UndergroundMessageBox *box, u32 slot, u32 trap);
void UndergroundMessageBox_SetGoodsName(UndergroundMessageBox *box, u32 slot, u32 goods);
void UndergroundMessageBox_SetBank629Word(UndergroundMessageBox *box, u32 slot, u32 entry);
void UndergroundMessageBox_SetBank631Word(UndergroundMessageBox *box, u32 slot, u32 entry);
void UndergroundMessageBox_SetNumber1Digit(UndergroundMessageBox *box, u32 slot, u32 n);
void UndergroundMessageBox_SetNumber2Digits(UndergroundMessageBox *box, u32 slot, u32 n);
void UndergroundMessageBox_SetNumber2DigitsSlot6(UndergroundMessageBox *box, u32 n);
void UndergroundMessageBox_SetNumber6DigitsSlot6(UndergroundMessageBox *box, u32 n);
// The text last shown (empty before the first).
const String *UndergroundMessageBox_GetText(const UndergroundMessageBox *box);
// The entry last asked for, shown or not (UNDERGROUND_BOX_NO_ENTRY before).
u32 UndergroundMessageBox_GetLastEntry(const UndergroundMessageBox *box);
// How many messages were asked for so far.
u32 UndergroundMessageBox_GetAskedCount(const UndergroundMessageBox *box);
// The frame's step: notes the printer's end.
void UndergroundMessageBox_Update(UndergroundMessageBox *box);
u32 UndergroundMessageBox_IsOpen(const UndergroundMessageBox *box);
// 1 while the box holds its window (shown, or closed keeping it).
u32 UndergroundMessageBox_HasWindow(const UndergroundMessageBox *box);
void UndergroundMessageBox_StopPrinting(UndergroundMessageBox *box);
void UndergroundMessageBox_Close(UndergroundMessageBox *box);
