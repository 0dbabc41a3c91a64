#pragma once
// Fields and numbers of the game's text data files. Stateless.
#include "zul/types.h"

inline constexpr u32 TEXT_FIELD_MAX = 256;

u32 Text_Length(const char *text);
// Copies the field up to the delimiter or NUL (neither copied) and
// terminates it; returns the position behind the delimiter (and behind a
// line feed that follows a carriage-return delimiter), or behind the NUL.
// A field of TEXT_FIELD_MAX or more characters gives null before anything
// is copied; the destination holds TEXT_FIELD_MAX bytes.
const char *Text_ReadField(const char *source, char *destination, char delimiter);
// Digits weighted from the last one; a non-digit past the first place gives
// -1; a leading minus negates, any other leading character is ignored.
s32 Text_ParseInt(const char *text);
// A name starting with such a code counts as empty.
bool CharCode_IsAtMost288(u16 code);
