#pragma once
// The underground's message box in its smallest form: one window on the
// main screen's layer 3, one message bank, a text of the given capacity.
// ShowMessage prints an entry at the saved text speed; the box then waits
// for A and closes. Without a layer or a bank entry the box shows nothing
// and counts as closed at once.
//
// Sources: underground_message_box.cpp.
#include "zul/types.h"

struct BgConfig;
struct UndergroundMessageBox;

inline constexpr u32 UNDERGROUND_BOX_DEFAULT_CAPACITY = 230;

// Null without room on the heap.
UndergroundMessageBox *UndergroundMessageBox_New(BgConfig *config, u32 bank, u32 capacity, u32 textDelay,
    u32 heapId);
void UndergroundMessageBox_Free(UndergroundMessageBox *box);
// 1 when the entry is being printed.
u32 UndergroundMessageBox_ShowMessage(UndergroundMessageBox *box, u32 entry);
// The frame's step: the printer's end, then A closes the box. 1 when the
// box closed this frame.
u32 UndergroundMessageBox_Update(UndergroundMessageBox *box, u32 newKeys);
u32 UndergroundMessageBox_IsOpen(const UndergroundMessageBox *box);
void UndergroundMessageBox_StopPrinting(UndergroundMessageBox *box);
void UndergroundMessageBox_Close(UndergroundMessageBox *box);
