#pragma once
// MailHostApp: the application callers start with a MailArgs to read or
// write a mail. It runs the mail screen, and each time the player picks a
// line to edit, the phrase input for that line, then the mail screen again
// with the cursor on the line. A write is stored into the record's mail
// only when the player finished it.
//
// Sources: mail_host.cpp.
#include "game/system/memory/process.h"
#include "game/system/text/phrase.h"
#include "zul/types.h"

struct MailEditArgs;
struct PhraseInputArgs;

inline constexpr u32 MAIL_HOST_HEAP = 40;
inline constexpr u32 MAIL_HOST_HEAP_SIZE = 4'096;
inline constexpr u32 MAIL_SCORE_EVENT = 2;
inline constexpr u32 MAIL_RECORD = 45;

struct MailHost {
    u32 heapId;
    PhraseInputArgs *phraseArgs;
    Process *child;
    MailEditArgs *edit;
    Sentence sentence;
};

extern const ProcessTemplate MailHostApp;
