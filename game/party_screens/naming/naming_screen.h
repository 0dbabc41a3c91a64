#pragma once
// The naming screen's argument record and application. A launcher makes
// the record, runs NamingScreenApp with it as the argument, reads result,
// name and nameChars once the application has ended, and frees the record.
//
// The player types on the lower screen's keyboard and ends with OK; an
// empty, all-space or unchanged name takes the kind's rule instead (a
// random default name of bank 427 for the player's and the rival's name,
// result 1 for every other kind). The screen sets the top-screen setting to
// 1 while it runs and back to 0 at its end. A record outside its limits
// still gives a defined screen: the length is clamped to 1-12 and the
// initial name cut to it, a kind above 7 gives result 1.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BoxStorage;
struct Options;
struct String;

enum NamingScreenKind : u32 {
    NAMING_KIND_PLAYER = 0,
    NAMING_KIND_NICKNAME = 1,
    NAMING_KIND_BOX = 2,
    NAMING_KIND_RIVAL = 3,
    NAMING_KIND_DIGITS = 4,
    NAMING_KIND_GROUP = 5,
    NAMING_KIND_EXTRA_NAME = 6,
    NAMING_KIND_FRIEND = 7,
};

inline constexpr u32 NAMING_SCREEN_HEAP_ID = 18;
inline constexpr u32 NAMING_SCREEN_HEAP_SIZE = 0x28000;
inline constexpr u32 NAMING_SCREEN_NAME_CAPACITY = 32;
inline constexpr u32 NAMING_SCREEN_NAME_CHARS = 20;
// The copy into nameChars holds at most 9 codes and the terminator.
inline constexpr u32 NAMING_SCREEN_DEFAULT_CHARS = 10;
inline constexpr u32 NAMING_DEFAULT_NAME_BANK = 427;
inline constexpr u32 NAMING_DEFAULT_NAMES_PER_GENDER = 18;
inline constexpr u32 NAMING_DEFAULT_RIVAL_FIRST = 88;

enum NamingScreenResult : u32 {
    NAMING_RESULT_NEW_NAME = 0,
    NAMING_RESULT_NO_NEW_NAME = 1,
};

struct NamingScreenArgs {
    u32 kind;
    u32 param;     // kind 0: player gender; kind 1: species
    u32 form;
    u32 maxLength; // 1-12
    u32 gender;
    u32 result;
    String *name;
    u16 nameChars[NAMING_SCREEN_NAME_CHARS];
    u32 closingMessageId;
    BoxStorage *boxStorage;
    Options *options;
};

// Null when the heap cannot supply the record or its name.
NamingScreenArgs *NamingScreen_NewArgs(u32 heapId, u32 kind, u32 param, u32 maxLength, Options *options);
void NamingScreen_FreeArgs(NamingScreenArgs *args);

// The bank 427 entry an empty name becomes for a kind, parameter and
// random value; false when the kind has no default name.
bool NamingScreen_GetDefaultNameEntry(u32 kind, u32 param, u16 random, u32 *entry);

// {NamingScreen_Init, NamingScreen_Main, NamingScreen_Exit}, no overlay; the
// argument is a NamingScreenArgs.
extern const ProcessTemplate NamingScreenApp;
