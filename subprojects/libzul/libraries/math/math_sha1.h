#pragma once
// SHA-1 (FIPS 180): a 20-byte big-endian digest.
#include "zul/types.h"

constexpr u32 SHA1_DIGEST_SIZE = 20;
constexpr u32 SHA1_BLOCK_SIZE = 64;

struct Sha1Context {
    u32 state[5];
    u32 bitCount[2];  // message length in bits, low word first
    u8 block[SHA1_BLOCK_SIZE];  // bytes not yet compressed
};

void Sha1_Init(Sha1Context *context);
void Sha1_Update(Sha1Context *context, const void *data, u32 length);
// Clears the context after writing the digest.
void Sha1_Final(Sha1Context *context, u8 *digest);
void Sha1_Digest(u8 *digest, const void *data, u32 length);
void Sha1_ProcessBlock(Sha1Context *context, const u8 *block);
// Keeps a value for an alternative block transform that nothing uses;
// returns the value it replaces.
u32 Sha1_SetBlockHook(u32 value);
