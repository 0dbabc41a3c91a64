/*
 * Builds and reads the record that carries a starting value into the phrase input and its result
 * back out. New fills it from the save, a setter puts in the starting value, and SetResult later
 * writes the answer over that same storage, so after confirmation the getters return the result.
 * The mode decides whether the words or the sentence count. The game-cleared check sits in one
 * shared pointer and has to be registered before New, which asks it once.
 */
#include "game/phrase_input/phrase_input_args.h"

#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"

namespace {

PhraseInputGameClearedCheck sGameCleared = nullptr;

} // namespace

void PhraseInputArgs_RegisterGameClearedCheck(PhraseInputGameClearedCheck check)
{
    sGameCleared = check;
}

PhraseInputArgs *PhraseInputArgs_New(u32 mode, u32 promptIndex, SaveData *save, u32 heapId)
{
    auto *args = static_cast<PhraseInputArgs *>(Heap_AllocFromHead(heapId, sizeof(PhraseInputArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    args->mode = static_cast<u8>(mode);
    args->promptIndex = static_cast<u8>(promptIndex);
    // A record starts out as cancelled, so an application that ends without calling SetResult
    // reads as giving no answer.
    args->cancelled = 1;
    args->changed = 0;
    // The flag is 1 only when there is a save, a registered check and a true answer; the check is
    // not called with a null save.
    args->gameCleared = save != nullptr && sGameCleared != nullptr && sGameCleared(save) ? 1 : 0;
    args->acceptUnchanged = 0;
    // Without a save the frame falls back to 0 and the two pointers below to null, so readers of
    // the record have to expect null.
    args->frame = save != nullptr ? Options_GetFrame(SaveData_GetOptions(save)) : 0;
    args->indexProgress = save != nullptr ? SaveData_GetIndexProgress(save) : nullptr;
    args->phraseUnlocks = save != nullptr ? SaveData_GetPhraseUnlocks(save) : nullptr;
    if (mode == PHRASE_INPUT_SENTENCE) {
        Sentence_Init(&args->sentence, 3);
    } else {
        args->words[0] = PHRASE_WORD_NONE;
        args->words[1] = PHRASE_WORD_NONE;
    }
    return args;
}

void PhraseInputArgs_Free(PhraseInputArgs *args)
{
    if (args != nullptr) {
        Heap_Free(args);
    }
}

void PhraseInputArgs_SetWord(PhraseInputArgs *args, u16 word)
{
    args->words[0] = word;
}

void PhraseInputArgs_SetWords(PhraseInputArgs *args, u16 word0, u16 word1)
{
    args->words[0] = word0;
    args->words[1] = word1;
}

void PhraseInputArgs_SetSentence(PhraseInputArgs *args, const Sentence *sentence)
{
    args->sentence = *sentence;
}

// Resets the two flags only. The words and the sentence stay, so the value of an earlier run
// serves as the next starting value.
void PhraseInputArgs_ResetResult(PhraseInputArgs *args)
{
    args->cancelled = 1;
    args->changed = 0;
}

void PhraseInputArgs_SetAcceptUnchanged(PhraseInputArgs *args)
{
    args->acceptUnchanged = 1;
}

u32 PhraseInputArgs_IsCancelled(const PhraseInputArgs *args) { return args->cancelled; }
u32 PhraseInputArgs_IsChanged(const PhraseInputArgs *args) { return args->changed; }
u32 PhraseInputArgs_GetMode(const PhraseInputArgs *args) { return args->mode; }
u32 PhraseInputArgs_GetPromptIndex(const PhraseInputArgs *args) { return args->promptIndex; }
u32 PhraseInputArgs_GetFrame(const PhraseInputArgs *args) { return args->frame; }
IndexProgress *PhraseInputArgs_GetIndexProgress(const PhraseInputArgs *args) { return args->indexProgress; }
PhraseUnlocks *PhraseInputArgs_GetPhraseUnlocks(const PhraseInputArgs *args) { return args->phraseUnlocks; }
u32 PhraseInputArgs_IsGameCleared(const PhraseInputArgs *args) { return args->gameCleared; }
u32 PhraseInputArgs_AcceptsUnchanged(const PhraseInputArgs *args) { return args->acceptUnchanged; }
u16 PhraseInputArgs_GetWord(const PhraseInputArgs *args) { return args->words[0]; }

void PhraseInputArgs_GetWords(const PhraseInputArgs *args, u16 *word0, u16 *word1)
{
    *word0 = args->words[0];
    *word1 = args->words[1];
}

void PhraseInputArgs_GetSentence(const PhraseInputArgs *args, Sentence *sentence)
{
    *sentence = args->sentence;
}

void PhraseInputArgs_GetInitialValue(const PhraseInputArgs *args, u16 *word0, u16 *word1, Sentence *sentence)
{
    switch (args->mode) {
    case PHRASE_INPUT_ONE_WORD:
        *word0 = args->words[0];
        break;
    case PHRASE_INPUT_TWO_WORDS:
        *word0 = args->words[0];
        *word1 = args->words[1];
        break;
    case PHRASE_INPUT_SENTENCE:
        *sentence = args->sentence;
        break;
    default:
        break;
    }
}

u32 PhraseInputArgs_EqualsInitial(const PhraseInputArgs *args, u16 word0, u16 word1, const Sentence *sentence)
{
    switch (args->mode) {
    // word1 plays no part here: with 5 stored, a word0 of 5 counts as equal whatever word1 holds.
    case PHRASE_INPUT_ONE_WORD:
        return word0 == args->words[0] ? 1 : 0;
    case PHRASE_INPUT_TWO_WORDS:
        return word0 == args->words[0] && word1 == args->words[1] ? 1 : 0;
    default:
        return Sentence_Equals(&args->sentence, sentence) != 0 ? 1 : 0;
    }
}

void PhraseInputArgs_SetResult(PhraseInputArgs *args, u16 word0, u16 word1, const Sentence *sentence)
{
    // The comparison has to come before the copies below, which overwrite the starting value; made
    // afterwards it would find both sides equal. In one-word mode, 12 stored and 15 chosen gives
    // changed 1.
    args->changed = PhraseInputArgs_EqualsInitial(args, word0, word1, sentence) != 0 ? 0 : 1;
    args->cancelled = 0;
    args->words[0] = word0;
    args->words[1] = word1;
    args->sentence = *sentence;
}
