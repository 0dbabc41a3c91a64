#pragma once
// The gift reception application, started by the main menu's gift entry:
// the top menu (receive, quit), the source menu, the question after a
// source, the offered gift checked against the saved game, its title and
// the accept question, then the gift stored in the gift block, saved step
// by step and the game restarted. Sources: the second slot (while a gift
// cartridge is found), another handheld over the gift link, a local
// distribution and the online download. Leaving goes back to the
// title screen. Main thread only; one reception at a time.
// Sources: gift_reception.cpp (the screen), gift_download.cpp (online).
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 GIFT_RECEPTION_HEAP_ID = 86;
inline constexpr u32 GIFT_RECEPTION_MESSAGE_BANK = 421;
inline constexpr u32 GIFT_PICTURE_ARCHIVE = 116;

// {init, main, exit}; the argument block is the game's MainArgs.
extern const ProcessTemplate GiftReception_ProcessTemplate;
