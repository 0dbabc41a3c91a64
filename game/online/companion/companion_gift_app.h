#pragma once
// The companion gift application, started by the main menu's companion
// entry: without the creature index a notice and back to the title; with
// every gift slot taken a message and back to the title; otherwise the
// searching screen with the player's identity window, then the link steps
// (companion_gift_link.h) over the transport (companion_link.h), the gift
// stored and saved in two phases around the companion's second record.
// Success and B go back to the title screen; a failed link shows its
// message and A resets the game. Main thread only; one at a time.
// Sources: companion_gift_app.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 COMPANION_APP_HEAP_ID = 85;
inline constexpr u32 COMPANION_APP_MESSAGE_BANK = 421;
inline constexpr u32 COMPANION_NOTICE_BANK = 14;
inline constexpr u32 COMPANION_NOTICE_ENTRY = 2;

// {init, main, exit}; the argument block is the game's MainArgs.
extern const ProcessTemplate CompanionGiftApp_ProcessTemplate;
