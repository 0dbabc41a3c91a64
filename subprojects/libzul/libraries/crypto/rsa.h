#pragma once
// RSASSA-PKCS1-v1_5 signature check with SHA-1 over 128-byte (1,024-bit)
// moduli and the public exponent 65,537, and the steps it is made of: the
// public operation, the block-type-1 strip and the DER DigestInfo parse.
// Memory comes from Crypto_Alloc; nothing stays allocated after a call.
#include "zul/types.h"

inline constexpr u32 RSA_MODULUS_SIZE = 128;
inline constexpr u32 RSA_PUBLIC_EXPONENT = 65537;

// 1 when the signature over the data is valid, else 0.
int Rsa_VerifySignature(const void *data, u32 length, const u8 *signature, const u8 *modulus);
int Rsa_VerifyDigest(const u8 *digest, const u8 *signature, const u8 *modulus);

// out = input^exponent mod modulus, big-endian without leading zero bytes.
// Returns the bytes written; -1 when outSize is too small, -2 when memory or
// the exponentiation failed, -3 for a null out, input or modulus.
s32 Rsa_PublicOperation(u8 *out, u32 outSize, const u8 *input, u32 inputLength, const u8 *modulus,
    u32 modulusLength, u32 exponent);

// These return 1 on success and 0 on failure and write their outputs only
// on success (the identifier outputs may be null).
int Rsa_StripBlockType1(const u8 *block, u32 length, const u8 **payload, u32 *payloadLength);
// At most 4 length bytes; on success the cursor is behind the header.
int Der_ReadHeader(const u8 **cursor, u32 *remaining, u8 tag, u32 *length);
// The DigestInfo must end exactly where the data ends; any identifier is
// accepted.
int Der_ParseDigestInfo(const u8 *data, u32 length, const u8 **oid, u32 *oidLength, const u8 **digest,
    u32 *digestLength);
