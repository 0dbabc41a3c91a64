#pragma once
// The end of the story: the party enters the hall of fame, the game is
// saved with the party added to the stored hall-of-fame record, the
// credits roll and the program resets. The next continue starts at home.
// Sources: game_completion.cpp.
#include "game/scenes/hall_of_fame/hall_of_fame_demo.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct EndingArgs;

inline constexpr u32 GAME_COMPLETION_BANK = 213;
inline constexpr u32 GAME_COMPLETION_SAVING = 15;
inline constexpr u32 GAME_COMPLETION_SAVED = 16;
inline constexpr u32 GAME_COMPLETION_NOT_SAVED = 18;
inline constexpr u32 GAME_RECORD_GAMES_COMPLETED = 73;


// Marks the game completed and calls the completion task as the task's
// child; false when the task or its save is missing.
bool FieldTask_StartGameCompletion(FieldTask *task);
// Adds the party as a new entry of the stored record; a first completion
// or a record without a valid copy starts it afresh.
void FieldSystem_AddHallOfFameEntry(FieldSystem *fieldSystem, u32 alreadyCompleted);
void FieldSystem_StartHallOfFameApp(FieldSystem *fieldSystem, HallOfFameAppArgs *args);
// The ending gets the block from the gender on as its EndingArgs.
void FieldSystem_StartEnding(FieldSystem *fieldSystem, EndingArgs *args);
