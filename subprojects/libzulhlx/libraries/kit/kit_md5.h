#pragma once
// The kit's MD5 hooks (RFC 1321): start, add data, end. They forward to the
// math library's digest, so the kit carries no digest code of its own; the
// context is the math library's and copies as plain bytes.
//
// Sources: kit_md5.cpp.
#include "math/math_digest.h"

using KitMd5Context = DigestMd5Context;

void KitMd5_Init(KitMd5Context *context);
void KitMd5_Update(KitMd5Context *context, const void *data, u32 length);
// Writes the 16-byte digest.
void KitMd5_Final(u8 *digest, KitMd5Context *context);
