/*
 * Hands an outcome stored beforehand in file-wide state to the caller, through the record passed
 * as the process arguments. A caller makes a zeroed record, runs the process, reads the flags and
 * words after it ends, then frees the record.
 */
#include "game/storage/phrase_input.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

struct Result {
    bool set;
    bool cancelled;
    u16 words[PHRASE_SENTENCE_WORDS];
};
Result sResult {};

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 Main(Process *process, u32 *)
{
    auto *record = static_cast<PhraseInputRecord *>(Process_GetArgs(process));
    // Leaving here keeps the stored result for a later run, as the reset below is not reached.
    if (record == nullptr) {
        return 1;
    }
    const bool cancelled = !sResult.set || sResult.cancelled;
    record->cancelled = cancelled ? 1 : 0;
    record->confirmed = cancelled ? 0 : 1;
    // On a cancel the words stay as they were, which is zero in a fresh record.
    if (!cancelled) {
        std::memcpy(record->words, sResult.words, sizeof(record->words));
    }
    sResult = {};
    return 1;
}

} // namespace

const ProcessTemplate PhraseInput_ProcessTemplate { StepDone, Main, StepDone, -1 };

PhraseInputRecord *PhraseInput_NewRecord(u32 heapId, u32 kind, u32 sentenceKind)
{
    auto *record = static_cast<PhraseInputRecord *>(Heap_AllocFromHead(heapId, sizeof(PhraseInputRecord)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(*record));
        record->kind = kind;
        record->sentenceKind = sentenceKind;
    }
    return record;
}

void PhraseInput_FreeRecord(PhraseInputRecord *record)
{
    if (record != nullptr) {
        Heap_Free(record);
    }
}

void PhraseInput_SetStandInResult(bool cancelled, u16 word0, u16 word1)
{
    sResult = { true, cancelled, { word0, word1 } };
}

void PhraseInput_ClearStandInResult()
{
    sResult = {};
}
