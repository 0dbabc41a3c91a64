#pragma once
// The phrase input's argument and result record: the mode (one word, two
// words or a sentence), the starting value and, once the player confirmed,
// the result. The caller makes it, starts PhraseInput_ProcessTemplate with
// it, reads the result after the application ended and frees it: cancelled
// first, then the value by mode.
//
// The game-cleared flag lives with the overworld's flags; the port registers
// the check at start-up (without one nothing counts as cleared).
#include "game/system/text/phrase.h"
#include "zul/types.h"

struct IndexProgress;
struct SaveData;

enum PhraseInputMode : u8 {
    PHRASE_INPUT_ONE_WORD = 0,
    PHRASE_INPUT_TWO_WORDS = 1,
    PHRASE_INPUT_SENTENCE = 2,
};

struct PhraseInputArgs {
    u8 mode; // any other value is never complete
    u8 promptIndex; // entry of bank 437
    u8 cancelled; // 1 until the player confirmed
    u8 changed;
    u8 gameCleared;
    u8 acceptUnchanged;
    u32 frame;
    IndexProgress *indexProgress;
    PhraseUnlocks *phraseUnlocks;
    Sentence sentence; // mode 2
    u16 words[SENTENCE_WORD_COUNT]; // modes 0 and 1; 0xFFFF empty
};

using PhraseInputGameClearedCheck = bool (*)(SaveData *save);
void PhraseInputArgs_RegisterGameClearedCheck(PhraseInputGameClearedCheck check);

// From the heap's head, not cleared; null when the heap has no room.
PhraseInputArgs *PhraseInputArgs_New(u32 mode, u32 promptIndex, SaveData *save, u32 heapId);
void PhraseInputArgs_Free(PhraseInputArgs *args);
void PhraseInputArgs_SetWord(PhraseInputArgs *args, u16 word);
void PhraseInputArgs_SetWords(PhraseInputArgs *args, u16 word0, u16 word1);
void PhraseInputArgs_SetSentence(PhraseInputArgs *args, const Sentence *sentence);
void PhraseInputArgs_ResetResult(PhraseInputArgs *args);
void PhraseInputArgs_SetAcceptUnchanged(PhraseInputArgs *args);

u32 PhraseInputArgs_IsCancelled(const PhraseInputArgs *args);
u32 PhraseInputArgs_IsChanged(const PhraseInputArgs *args);
u32 PhraseInputArgs_GetMode(const PhraseInputArgs *args);
u32 PhraseInputArgs_GetPromptIndex(const PhraseInputArgs *args);
u32 PhraseInputArgs_GetFrame(const PhraseInputArgs *args);
IndexProgress *PhraseInputArgs_GetIndexProgress(const PhraseInputArgs *args);
PhraseUnlocks *PhraseInputArgs_GetPhraseUnlocks(const PhraseInputArgs *args);
u32 PhraseInputArgs_IsGameCleared(const PhraseInputArgs *args);
u32 PhraseInputArgs_AcceptsUnchanged(const PhraseInputArgs *args);
u16 PhraseInputArgs_GetWord(const PhraseInputArgs *args);
void PhraseInputArgs_GetWords(const PhraseInputArgs *args, u16 *word0, u16 *word1);
void PhraseInputArgs_GetSentence(const PhraseInputArgs *args, Sentence *sentence);
// Mode 0 the first word, mode 1 both, mode 2 the sentence; other modes
// write nothing.
void PhraseInputArgs_GetInitialValue(const PhraseInputArgs *args, u16 *word0, u16 *word1, Sentence *sentence);
u32 PhraseInputArgs_EqualsInitial(const PhraseInputArgs *args, u16 word0, u16 word1, const Sentence *sentence);
// changed, cancelled 0, then both words and the sentence whatever the mode.
void PhraseInputArgs_SetResult(PhraseInputArgs *args, u16 word0, u16 word1, const Sentence *sentence);
