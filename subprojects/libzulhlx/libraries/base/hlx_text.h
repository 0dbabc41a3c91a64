#pragma once
// Text helpers of the online library: the key/value status texts of login,
// roster and matchmaking (delimiter, key, delimiter, value, repeated; at
// most 4,096 bytes with the terminator), the library's base64 variant
// ('.' and '-' as the 62nd and 63rd characters, '*' as the pad), and the
// length of 16-bit strings.
//
// Sources: hlx_text.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_KEY_VALUE_TEXT_MAX = 4096;

// The text's length; a pair that would pass the limit is cut there.
s32 HLX_FormatKeyValue(const char *key, const char *value, char *text, char delimiter);
s32 HLX_AppendKeyValue(const char *key, const char *value, char *text, char delimiter);
// Copies the key's value with its terminator into value (capacity bytes)
// and returns its length; -1 when the key is not found, there is no
// output, or the value and terminator do not fit. Any delimiter starts a
// key, so a value that reads as a key and a delimiter is taken for it.
s32 HLX_FindKeyValue(const char *key, char *value, u32 capacity, const char *text, char delimiter);

// The characters written (4 x ceil(n / 3)), the needed count without an
// output, -1 when they pass the capacity. No terminator.
s32 HLX_Base64Encode(const void *data, u32 length, char *text, u32 capacity);
// The bytes written, the needed count without an output; -1 when the
// length is not a multiple of 4, a character is not of the alphabet, or
// the bytes pass the capacity.
s32 HLX_Base64Decode(const char *text, u32 length, void *data, u32 capacity);

u32 HLX_WideStrLen(const u16 *text);
