#pragma once
// The black screen the field prints a lone message on (the defeat message,
// the completion's save question): banks A and B, mode 1, one 32 x 32 text
// layer on BG3 (char base 6) with its tile map cleared.
//
// Sources: message_screen.cpp.
#include "zul/types.h"

struct BgConfig;

inline constexpr u32 MESSAGE_SCREEN_LAYER = 3;

// Sets the banks and modes and makes a layer config on heapId with the
// text layer; null when the config cannot be allocated (banks and modes
// are set all the same).
BgConfig *MessageScreen_New(u32 heapId);
