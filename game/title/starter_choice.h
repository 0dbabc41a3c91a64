#pragma once
// The starter choice scene: three creatures side by side with their names,
// the picture of the one under the cursor on the lower screen. Left and
// Right move, A asks whether that is the one; yes ends with its species,
// no or B goes back to choosing. There is no way out without a choice.
//
// It runs as the field's child or as a top-level application; its argument
// is a StarterChoiceArgs, which the caller makes and frees. Everything else
// it makes lives on its own heap and is gone when it ends.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Options;

inline constexpr u32 STARTER_CHOICE_HEAP_ID = 91;
inline constexpr u32 STARTER_CHOICE_HEAP_SIZE = 0x20000;
inline constexpr u32 STARTER_CHOICE_COUNT = 3;
inline constexpr u32 STARTER_CHOICE_PICTURE_ARCHIVE = 82;
// This program's own choice of bank and entries.
inline constexpr u32 STARTER_CHOICE_MESSAGE_BANK = 410;
enum StarterChoiceMessage : u32 {
    STARTER_CHOICE_MESSAGE_CHOOSE = 0,
    STARTER_CHOICE_MESSAGE_ASK = 1,
};

struct StarterChoiceArgs {
    Options *options;
    u32 species; // 0 until chosen
};

// The species on offer, left to right.
extern const u16 StarterChoice_Species[STARTER_CHOICE_COUNT];

// {init, main, exit}, no overlay; queues nothing when it ends.
extern const ProcessTemplate StarterChoiceApp;
