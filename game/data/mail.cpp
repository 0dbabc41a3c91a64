/*
 * Resets a mail by zeroing it and then setting the fields whose empty value is not zero; Mail_New
 * allocates one and resets it the same way.
 */
#include "game/data/mail.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

void Mail_Init(Mail *mail)
{
    if (mail == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(mail, 0, sizeof *mail);
    mail->language = 2;
    mail->version = 12;
    mail->design = MAIL_DESIGN_NONE;
    for (u16 &code : mail->authorName) {
        code = 0xFFFF;
    }
    for (u16 &icon : mail->icons) {
        icon = 0xFFFF;
    }
    for (Sentence &sentence : mail->sentences) {
        Sentence_Clear(&sentence);
    }
}

Mail *Mail_New(u32 heapId)
{
    auto *mail = static_cast<Mail *>(Heap_AllocFromHead(heapId, sizeof(Mail)));
    // Mail_Init treats null as a failed check, so a failed allocation skips it.
    if (mail != nullptr) {
        Mail_Init(mail);
    }
    return mail;
}
