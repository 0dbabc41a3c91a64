#pragma once
// The new-game start, chosen from the main menu. It clears the save
// container (nothing is written until the game saves; saving over an older
// game then asks first), stores this device's identity, shows the
// introduction over the pictures of archives 125 (upper screen) and 136
// (lower screen), asks boy or girl, has the player's and the rival's names
// typed on the naming screen, draws the trainer id and puts the player at
// home; then the field starts the new game.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 NEW_GAME_HEAP_ID = 90;
inline constexpr u32 NEW_GAME_HEAP_SIZE = 0x20000;
inline constexpr u32 NEW_GAME_NAME_LENGTH = 7;

// The introduction's texts, one table: which bank entry says what. The bank
// and entries are this program's own choice.
inline constexpr u32 NEW_GAME_MESSAGE_BANK = 409;
enum NewGameMessage : u32 {
    NEW_GAME_MESSAGE_WELCOME = 0,
    NEW_GAME_MESSAGE_ASK_GENDER = 1,
    NEW_GAME_MESSAGE_BOY = 2,
    NEW_GAME_MESSAGE_GIRL = 3,
};

struct String;

// Cuts a name to at most maxLength codes in place; bank entries are data
// and may be longer than the record's field.
void NewGame_CutName(String *name, u32 maxLength);

extern const ProcessTemplate NewGame_ProcessTemplate;
