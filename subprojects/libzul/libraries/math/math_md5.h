#pragma once
// MD5 entry points kept only as an interface: they compute nothing and the
// digest buffer keeps whatever it held. Callers rely on exactly that.
#include "zul/types.h"

constexpr u32 MD5_DIGEST_SIZE = 16;

// Caller storage; nothing reads or writes it.
struct Md5Context {
    u32 state[4];
    u32 bitCount[2];
    u8 block[64];
};

void Md5_Init(Md5Context *context);
void Md5_Update(Md5Context *context, const void *data, u32 length);
void Md5_Final(Md5Context *context, u8 *digest);
void Md5_Digest(u8 *digest, const void *data, u32 length);

// The inner forms, called directly by the secure-socket client and the
// lobby's storage. Note the order of Md5i_Final's arguments.
void Md5i_Init(Md5Context *context);
void Md5i_Update(Md5Context *context, const void *data, u64 length);
void Md5i_Final(u8 *digest, Md5Context *context);
