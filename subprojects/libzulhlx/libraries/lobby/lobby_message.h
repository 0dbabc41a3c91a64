#pragma once
// The text form of lobby messages, one chat line each: six header tokens
// separated by single blanks ("0 6 B|S A|S type _", numbers in lowercase
// hexadecimal), two blanks, then the payload: text unchanged, or bytes in
// the online library's base64 variant. A text payload holds at most 400
// bytes with its terminating zero, a binary one at most 300 bytes.
//
// Main thread. Sources: lobby_message.cpp.
#include "lobby_util.h"

inline constexpr u32 ZVQ_LOBBY_MESSAGE_TEXT_MAX = 400;   // with the terminating zero
inline constexpr u32 ZVQ_LOBBY_MESSAGE_BINARY_MAX = 300;

struct ZVQ_LobbyMessage {
    u32 firstNumber = 0;
    u32 secondNumber = 0;
    s32 binary = 0;
    s32 application = 0;
    s32 type = 0;
    ZVQ_Bytes payload; // decoded bytes, or the text and a zero byte
};

// 1 built, 0 refused. For text, length counts the terminating zero.
s32 ZVQ_LobbyBuildMessage(s32 binary, s32 application, s32 type, const void *data, u32 length, ZVQ_String *out);
// 1 parsed, 0 malformed.
s32 ZVQ_LobbyParseMessage(const char *text, ZVQ_LobbyMessage *message);
// 0 when the first n characters are equal (case-sensitive, stopping at a
// shared end of text).
s32 ZVQ_LobbyCompareText(const char *a, const char *b, u32 n);
void ZVQ_LobbyClearBytes(void *buffer, u32 n);
