#pragma once
// The RC4 stream cipher: a key schedule that turns a key of at most 16
// bytes (a longer key counts as its first 16) into a permutation, and the
// keystream applied to data.
#include "zul/types.h"

struct Rc4State {
    u8 i;
    u8 j;
    u8 s[256];
};

// The permutation in the top byte of each word.
struct Rc4WordState {
    u32 i;
    u32 j;
    u32 s[256];
};

inline constexpr u32 RC4_MAX_KEY_BYTES = 16;

// A key length of 0 is refused and leaves the state as it was.
void Rc4_Init(Rc4State *state, const void *key, u32 keyLength);
void Rc4_InitWords(Rc4WordState *state, const void *key, u32 keyLength);
// Destination = source XOR keystream; the two may be the same buffer.
void Rc4_Process(Rc4State *state, const void *source, u32 length, void *destination);
