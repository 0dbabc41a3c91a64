#pragma once
// The underground's message box in its smallest form: one window on the
// main screen's layer 3, one message bank, a text of the given capacity.
// ShowMessage prints an entry at the saved text speed, its slots filled from
// the box's words (numbers, bank entries); the box then waits for A and
// closes. A show stops the printing of every other box. Without a layer or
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

// Null without room on the heap.
UndergroundMessageBox *UndergroundMessageBox_New(BgConfig *config, u32 bank, u32 capacity, u32 textDelay,
    u32 heapId);
void UndergroundMessageBox_Free(UndergroundMessageBox *box);
// 1 when the entry is being printed.
u32 UndergroundMessageBox_ShowMessage(UndergroundMessageBox *box, u32 entry);
// At once (no printing) and left open until closed by its owner: A does not
// close it.
u32 UndergroundMessageBox_ShowMessageHeld(UndergroundMessageBox *box, u32 entry, bool instant);
u32 UndergroundMessageBox_IsPrinting(const UndergroundMessageBox *box);
// The text printer of the last show; 0xFF when none runs.
u8 UndergroundMessageBox_GetPrinterId(const UndergroundMessageBox *box);
// The slots of the next message.
void UndergroundMessageBox_SetNumber(UndergroundMessageBox *box, u32 slot, u32 value, u32 digits);
void UndergroundMessageBox_SetWord(UndergroundMessageBox *box, u32 slot, u32 bank, u32 entry, bool capitalise);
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
// Moves the box to another layer set (the dig screen's and back).
void UndergroundMessageBox_Rebind(UndergroundMessageBox *box, BgConfig *config);
// The text last shown (empty before the first).
const String *UndergroundMessageBox_GetText(const UndergroundMessageBox *box);
// The entry last asked for, shown or not (UNDERGROUND_BOX_NO_ENTRY before).
u32 UndergroundMessageBox_GetLastEntry(const UndergroundMessageBox *box);
// How many messages were asked for so far.
u32 UndergroundMessageBox_GetAskedCount(const UndergroundMessageBox *box);
// The frame's step: the printer's end, then A closes the box. 1 when the
// box closed this frame.
u32 UndergroundMessageBox_Update(UndergroundMessageBox *box, u32 newKeys);
u32 UndergroundMessageBox_IsOpen(const UndergroundMessageBox *box);
void UndergroundMessageBox_StopPrinting(UndergroundMessageBox *box);
void UndergroundMessageBox_Close(UndergroundMessageBox *box);
