#pragma once
// The code keypad: a fixed-length number typed in groups of digits (a
// friend's code 4-4-4, an online code 4-4-4-4, a 4-digit number, or 3-4
// with a fixed first group). A launcher makes a CodeInputArgs record,
// starts CodeInputApp with it (Process_Create), reads result once the
// process has ended (the digits as half-width codes 289-298, every empty
// place as 0) and frees the record. Only OK ends the keypad; B deletes.
//
// A record outside its limits still gives a defined keypad: the digits
// are at most 16 and at most four groups count, the groups' sizes are cut
// where they pass the digit count, a fifth group's range takes the fourth
// size, and a first editable group past the last is the last one. The
// keypad sets the top-screen setting to 1 and leaves it there for its
// launcher. The prompt and the keypad's graphics (bank 212, archive 159)
// are drawn when the data has them; the keys work without them. Online,
// the wireless icon shows the link's strength while the keypad runs.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Options;
struct String;

inline constexpr u32 CODE_INPUT_HEAP_ID = 101;
inline constexpr u32 CODE_INPUT_HEAP_SIZE = 0x40000;
inline constexpr u32 CODE_INPUT_MAX_DIGITS = 16;
inline constexpr u32 CODE_INPUT_MAX_GROUPS = 4;
inline constexpr u32 CODE_INPUT_GRAPHICS_ARCHIVE = 159;
inline constexpr u32 CODE_INPUT_MESSAGE_BANK = 212;

struct CodeInputArgs {
    u32 digitCount;
    u32 groupSizes[CODE_INPUT_MAX_GROUPS];
    String *result;
    Options *options;
    u32 startGroup;
    u32 prefixValue;
    u32 messageEntry;
    u32 online;
};

// Null when the heap cannot supply the record or its result. groupSizes
// holds four sizes (a 0 ends the list early).
CodeInputArgs *CodeInput_NewArgs(u32 heapId, u32 digitCount, const u32 *groupSizes, Options *options,
    u32 messageEntry, u32 online);
CodeInputArgs *CodeInput_NewArgsWithPrefix(u32 heapId, u32 digitCount, const u32 *groupSizes, Options *options,
    u32 messageEntry, u32 online, u32 startGroup, u32 prefixValue);
void CodeInput_FreeArgs(CodeInputArgs *args);

// {CodeInput_Init, CodeInput_Main, CodeInput_Exit}, no overlay; the
// argument is a CodeInputArgs.
extern const ProcessTemplate CodeInputApp;
