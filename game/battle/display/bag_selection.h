#pragma once
// The player's bag task (request 17 for a battler this process's player
// answers, declared in battler_input_controllers.h): it leaves the command
// menu for the battle bag (game/battle/bag/), and for a medicine goes on
// to the battle party list to choose the creature (cancelling there goes
// back to the bag); back in battle it plays what the item did on the
// upper screen (the item message, the effect animations, the HP gauge
// counting up, the result message) and replies: 255 when nothing was
// chosen, else the item (bits 0-15), the battle pocket (16-23) and for
// pockets 0 and 1 the chosen creature's party slot + 1 (24-31). With the
// animations off the sequence plays sound 1516 instead of the animations.
//
// The answer source's answer (undrawn_answers.h) is taken at once (a
// medicine it names is used up); a battle drawn by nothing or without a
// menu shows no bag and answers 255. Main thread; heap 5.
//
// Sources: bag_selection.cpp.
#include "zul/types.h"

inline constexpr u32 BAG_SELECTION_NO_ITEM = 255;
inline constexpr u32 BAG_SELECTION_MUTED_SOUND = 1516;
