#pragma once
// What the chat layer's sources share beyond lobby_chat.h.
#include "lobby_chat.h"

#include <new>

// Records the code and enters the error state, whatever the state before.
void ZVQi_LobbyChatSetError(ZVQ_LobbyChatContext *context, s32 code);
// 0 when requests are possible (state 3), 4 without a context or in
// another state, 7 in the error state.
s32 ZVQi_LobbyChatCheckState();
// Drops the connection marked by the memory shortage; every request call
// ends with it.
void ZVQi_LobbyChatFinishCall();
// The context a notification may act on: null without one or in the error
// state.
ZVQ_LobbyChatContext *ZVQi_LobbyChatLive();
// What follows the prefix; empty for a name not longer than the prefix.
ZVQ_String ZVQi_LobbyChatBaseName(const ZVQ_LobbyChatContext *context, const char *fullName);
ZVQ_String ZVQi_LobbyChatFullName(const ZVQ_LobbyChatContext *context, const char *baseName);

// Runs work; memory running out inside it has already put the context
// into its error state, so the rest of the work is dropped.
template <typename Work>
bool ZVQi_LobbyChatGuard(Work work)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// True when text holds a character that would end or split a line.
inline bool ZVQi_LobbyChatBreaksLine(const char *text)
{
    for (; *text != '\0'; text++) {
        if (*text == '\r' || *text == '\n') {
            return true;
        }
    }
    return false;
}
