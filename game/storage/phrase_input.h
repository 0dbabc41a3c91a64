#pragma once
// The fixed-phrase input's record: a kind, up to two words or a sentence
// and whether the player cancelled. The input screen is not built yet: the
// application ends at once with the outcome set by
// PhraseInput_SetStandInResult for its next run only (none set: cancelled).
//
// Sources: phrase_input.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

enum PhraseInputKind : u32 {
    PHRASE_INPUT_ONE_WORD = 0,
    PHRASE_INPUT_TWO_WORDS = 1,
    PHRASE_INPUT_SENTENCE = 2,
};

inline constexpr u32 PHRASE_SENTENCE_WORDS = 2;

struct PhraseInputRecord {
    u32 kind;
    u32 sentenceKind;
    u16 words[PHRASE_SENTENCE_WORDS];
    u8 cancelled;
    u8 confirmed;
};

// Null when the heap is full.
PhraseInputRecord *PhraseInput_NewRecord(u32 heapId, u32 kind, u32 sentenceKind);
void PhraseInput_FreeRecord(PhraseInputRecord *record);

extern const ProcessTemplate PhraseInput_ProcessTemplate;
void PhraseInput_SetStandInResult(bool cancelled, u16 word0, u16 word1);
void PhraseInput_ClearStandInResult();
