#pragma once
// A real MD5 (RFC 1321) for callers that need the digest itself: the online
// kit's hooks and the secure-socket client. The context holds no pointers,
// so a byte copy of a running context finishes like the original.
//
// Sources: math_digest.cpp.
#include "zul/types.h"

struct DigestMd5Context {
    u32 state[4]; // A, B, C, D
    u64 count;    // bytes fed so far
    u8 block[64];
};

void Digest_Md5Begin(DigestMd5Context *context);
void Digest_Md5Feed(DigestMd5Context *context, const void *data, u32 length);
// Writes 16 bytes; the context must be begun again before reuse.
void Digest_Md5Finish(u8 *digest, DigestMd5Context *context);
