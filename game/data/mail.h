#pragma once
// A mail: the 56-byte record a creature holds with a mail item and the
// mailbox keeps, stored as is. Only making it empty lives here so far.
#include "game/system/text/phrase.h"
#include "zul/types.h"

inline constexpr u32 MAIL_SENTENCE_COUNT = 3;
inline constexpr u32 MAIL_ICON_COUNT = 3;
inline constexpr u8 MAIL_DESIGN_NONE = 255;

struct Mail {
    u32 authorId;
    u8 authorGender;
    u8 language;
    u8 version;
    u8 design; // 0-11; 12 or more is no mail
    u16 authorName[8];
    u16 icons[MAIL_ICON_COUNT];
    u16 formBits; // 5 bits per icon
    Sentence sentences[MAIL_SENTENCE_COUNT];
};
static_assert(sizeof(Mail) == 56);

// Author 0, language 2, version 12, no design, no name, icons or text.
void Mail_Init(Mail *mail);
// An empty mail from the heap's head; null when the heap has no room.
Mail *Mail_New(u32 heapId);
