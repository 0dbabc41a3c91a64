/*
 * Hosts the mail screen and the phrase input as child processes, one at a time, so that a mail can
 * be read or written line by line. Init makes a private heap and a working copy of the caller's
 * mail. Main alternates between the two children over that copy, and Finish writes it back only
 * for a completed write. Exit frees the copy and destroys the heap, so nothing made in it may be
 * kept by the caller.
 */
#include "game/mail/mail_host.h"

#include "game/data/records/game_records.h"
#include "game/mail/mail_args.h"
#include "game/mail/mail_screen.h"
#include "game/phrase_input/phrase_input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"

#include <cstring>

namespace {

enum HostState : u32 {
    HOST_START_MAIL,
    HOST_RUN_MAIL,
    HOST_FINISH,
    HOST_START_PHRASE,
    HOST_RUN_PHRASE,
};

constexpr u32 kApplicationHeap = 3;

// Returns 1 even when something could not be made. Main then finds no host or no edit record and
// ends at once, and Exit still destroys the heap.
s32 Init(Process *process, u32 *)
{
    auto *args = static_cast<MailArgs *>(Process_GetArgs(process));
    Heap_Create(kApplicationHeap, MAIL_HOST_HEAP, MAIL_HOST_HEAP_SIZE);
    auto *host = static_cast<MailHost *>(Process_AllocData(process, sizeof(MailHost), MAIL_HOST_HEAP));
    if (host == nullptr) {
        return 1;
    }
    std::memset(host, 0, sizeof(*host));
    host->heapId = MAIL_HOST_HEAP;
    if (args == nullptr || args->mail == nullptr) {
        return 1;
    }
    host->edit = MailEditArgs_NewFromMail(args->mail, MAIL_HOST_HEAP);
    if (host->edit == nullptr) {
        return 1;
    }
    host->edit->options = args->saveData != nullptr ? SaveData_GetOptions(args->saveData) : nullptr;
    // A mail being written does not carry its design yet, so it comes from the caller's record.
    if (args->mode == MAIL_MODE_WRITE) {
        host->edit->design = args->design;
    }
    // An unknown design falls back to 0, so the screen is not given a number outside the designs.
    if (host->edit->design >= MAIL_DESIGN_COUNT) {
        host->edit->design = 0;
    }
    host->edit->modeResult = args->mode;
    return 1;
}

// Reading changes nothing in the caller's record. A completed write goes into the mail, counts in
// the game records if there is a save, and only then sets written, which the caller checks before
// storing.
void Finish(MailHost *host, MailArgs *args)
{
    if (args->mode != MAIL_MODE_WRITE) {
        return;
    }
    if (host->edit->modeResult != MAIL_RESULT_FINISHED) {
        args->written = 0;
        return;
    }
    MailEditArgs_StoreIntoMail(args->mail, host->edit);
    if (args->saveData != nullptr) {
        GameRecords *records = SaveData_GetGameRecords(args->saveData);
        GameRecords_AddScore(records, MAIL_SCORE_EVENT);
        GameRecords_Increment(records, MAIL_RECORD);
    }
    args->written = 1;
}

// Handles one state per call; 0 means carry on and 1 means finished. The usual round is mail
// screen, phrase input, mail screen again, until the player finishes or leaves.
s32 Main(Process *process, u32 *state)
{
    auto *host = static_cast<MailHost *>(Process_GetData(process));
    auto *args = static_cast<MailArgs *>(Process_GetArgs(process));
    if (host == nullptr || host->edit == nullptr || args == nullptr) {
        return 1;
    }
    MailEditArgs *edit = host->edit;
    switch (*state) {
    case HOST_START_MAIL:
        // The screen overwrites this field with its answer, so the mode must be set again for each
        // round.
        edit->modeResult = args->mode;
        host->child = Process_Create(&MailScreen_ProcessTemplate, edit, MAIL_HOST_HEAP);
        // Without room for the screen the mail is left as it was.
        *state = host->child != nullptr ? HOST_RUN_MAIL : HOST_FINISH;
        if (host->child == nullptr) {
            edit->modeResult = MAIL_RESULT_LEFT;
        }
        return 0;
    case HOST_RUN_MAIL:
        if (Process_StepChild(&host->child) != 0) {
            // A line is edited only if the cursor is on one: row 1 opens the phrase input for
            // sentence 1, while row 3, the buttons, ends the mail. Whether that counts as written
            // is decided by modeResult in Finish.
            const bool ended = edit->modeResult == MAIL_RESULT_FINISHED || edit->modeResult == MAIL_RESULT_LEFT
                || edit->cursorRow >= MAIL_SENTENCE_COUNT;
            *state = ended ? HOST_FINISH : HOST_START_PHRASE;
        }
        return 0;
    case HOST_FINISH:
        Finish(host, args);
        return 1;
    case HOST_START_PHRASE: {
        host->phraseArgs = PhraseInputArgs_New(PHRASE_INPUT_SENTENCE, 0, args->saveData, MAIL_HOST_HEAP);
        // Without room for the phrase input the mail screen simply returns, with the lines entered
        // so far still in the edit record.
        if (host->phraseArgs == nullptr) {
            *state = HOST_START_MAIL;
            return 0;
        }
        const Sentence &line = edit->sentences[edit->cursorRow];
        // The input starts from a copy held in the host, so the line in the edit record changes
        // only when a new sentence is accepted.
        if (Sentence_IsSet(&line)) {
            host->sentence = line;
        } else {
            Sentence_Init(&host->sentence, 3);
        }
        PhraseInputArgs_SetSentence(host->phraseArgs, &host->sentence);
        host->child = Process_Create(&PhraseInput_ProcessTemplate, host->phraseArgs, MAIL_HOST_HEAP);
        *state = HOST_RUN_PHRASE;
        return 0;
    }
    default:
        // A null child is a phrase input that could not be started; it goes straight to the
        // clean-up instead of being stepped.
        if (host->child == nullptr || Process_StepChild(&host->child) != 0) {
            // A cancelled input leaves the line as it was.
            if (PhraseInputArgs_IsCancelled(host->phraseArgs) == 0) {
                PhraseInputArgs_GetSentence(host->phraseArgs, &edit->sentences[edit->cursorRow]);
            }
            PhraseInputArgs_Free(host->phraseArgs);
            host->phraseArgs = nullptr;
            *state = HOST_START_MAIL;
        }
        return 0;
    }
}

s32 Exit(Process *process, u32 *)
{
    if (auto *host = static_cast<MailHost *>(Process_GetData(process))) {
        MailEditArgs_Free(host->edit);
        Process_FreeData(process);
    }
    // Must come last, since the host data and the edit record both live in this heap.
    Heap_Destroy(MAIL_HOST_HEAP);
    return 1;
}

} // namespace

const ProcessTemplate MailHostApp { Init, Main, Exit, -1 };
