#pragma once
// The two sentence tasks of scripts, each run as the calling task's child:
// the player's four stored sentences (chosen from a five-entry menu, edited
// through the phrase input, then shown or kept), and the sentence of the
// misc data (save block 10). Both close the map for the phrase input and
// reopen it after; cancelling leaves every stored sentence as it was.
//
// Sources: sentence_input.cpp.
#include "zul/types.h"

struct FieldTask;

inline constexpr u32 SENTENCE_INPUT_HEAP = 32;
inline constexpr u32 SENTENCE_INPUT_BANK = 420;

// False, starting nothing, without a task, a save or heap room.
bool SentenceInput_StartForScript(FieldTask *task);
// result = 1 when a sentence was confirmed and stored, else 0.
bool SentenceInput_EditSavedSentence(FieldTask *task, u16 *result);
// Menu keys (new keys): the entry chosen (B the last), or -1. Up and Down
// wrap in a menu of three or more entries and stop in a shorter one.
s32 SentenceInput_MenuStep(s32 *cursor, s32 count, u32 newKeys);
