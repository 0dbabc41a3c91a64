/*
 * Checks RSA signatures over SHA-1 digests. Rsa_VerifySignature hashes the data and
 * Rsa_VerifyDigest does the rest: it raises the signature to the public exponent, strips the
 * block's filler, parses the DER structure inside and compares the digest found there. The parsers
 * return pointers into the caller's buffer and copy nothing, so that buffer must outlive them.
 */
#include "crypto/rsa.h"

#include "crypto/bignum.h"
#include "math/math_sha1.h"

#include <cstring>

namespace {

constexpr u32 kMinimumBlock = 10;
constexpr u32 kMinimumFiller = 8;
constexpr u32 kMaxLengthBytes = 4;
constexpr u32 kBlockCapacity = 256;

} // namespace

// Returns the byte count written, -3 for a null pointer, -2 when a number cannot be made or the
// exponentiation fails, and -1 when the result is larger than outSize.
s32 Rsa_PublicOperation(u8 *out, u32 outSize, const u8 *input, u32 inputLength, const u8 *modulus,
    u32 modulusLength, u32 exponent)
{
    if (out == nullptr || input == nullptr || modulus == nullptr) {
        return -3;
    }
    BigNum *base = BigNum_FromBytes(input, static_cast<s32>(inputLength), nullptr);
    BigNum *m = BigNum_FromBytes(modulus, static_cast<s32>(modulusLength), nullptr);
    BigNum *e = BigNum_New();
    BigNum *result = BigNum_New();
    BigNumContext *ctx = BigNumContext_New();
    s32 written = -2;
    if (base != nullptr && m != nullptr && e != nullptr && result != nullptr && ctx != nullptr
        && BigNum_SetWord(e, exponent) && BigNum_ModExp(result, base, e, m, ctx)) {
        // Leading zero bytes are not written, so a block that starts 00 01 as a number comes out
        // starting with 01. Rsa_StripBlockType1 relies on this.
        s32 bytes = (BigNum_NumBits(result) + 7) / 8;
        written = static_cast<u32>(bytes) > outSize ? -1 : BigNum_ToBytes(result, out);
    }
    BigNum_Free(base);
    BigNum_Free(m);
    BigNum_Free(e);
    BigNum_Free(result);
    BigNumContext_Free(ctx);
    return written;
}

int Rsa_StripBlockType1(const u8 *block, u32 length, const u8 **payload, u32 *payloadLength)
{
    // Ten bytes are the 01, eight FF and the closing 00, so the fixed loop below stays within the
    // block.
    if (block == nullptr || length < kMinimumBlock || block[0] != 0x01) {
        return 0;
    }
    u32 i = 1;
    for (; i <= kMinimumFiller; i++) {
        if (block[i] != 0xFF) {
            return 0;
        }
    }
    while (i < length && block[i] == 0xFF) {
        i++;
    }
    // The filler may run to the end with no 00 behind it, so i is checked before the read. A 00 in
    // the last place gives an empty payload.
    if (i >= length || block[i] != 0x00) {
        return 0;
    }
    i++;
    *payload = block + i;
    *payloadLength = length - i;
    return 1;
}

// Cursor and remaining move only on success. The length is not compared with what is left; that is
// the caller's part.
int Der_ReadHeader(const u8 **cursor, u32 *remaining, u8 tag, u32 *length)
{
    const u8 *p = *cursor;
    u32 left = *remaining;
    if (left < 2 || p[0] != tag) {
        return 0;
    }
    u32 first = p[1];
    p += 2;
    left -= 2;
    u32 value = first;
    if (first >= 0x80) {
        // The low bits count the length bytes that follow: 82 01 0A means two bytes, 0x010A = 266.
        // A count of 0, the indefinite form, is refused.
        u32 count = first - 0x80;
        // More length bytes would overflow a 32-bit length.
        if (count == 0 || count > kMaxLengthBytes || count > left) {
            return 0;
        }
        value = 0;
        for (u32 k = 0; k < count; k++) {
            value = value << 8 | p[k];
        }
        p += count;
        left -= count;
    }
    *cursor = p;
    *remaining = left;
    *length = value;
    return 1;
}

int Der_ParseDigestInfo(const u8 *data, u32 length, const u8 **oid, u32 *oidLength, const u8 **digest,
    u32 *digestLength)
{
    const u8 *p = data;
    u32 left = length;
    u32 outer;
    u32 algorithm;
    u32 identifierLength;
    u32 nullLength;
    u32 octets;
    // Each header read moves p, so the order of these tests is the order of the fields. With a
    // 5-byte identifier and an empty null, outer is 2 + 9 + 2 + 20 = 33.
    if (data == nullptr || !Der_ReadHeader(&p, &left, 0x30, &outer) || outer != left
        || !Der_ReadHeader(&p, &left, 0x30, &algorithm) || algorithm > left
        || !Der_ReadHeader(&p, &left, 0x06, &identifierLength) || identifierLength > left) {
        return 0;
    }
    const u8 *identifier = p;
    p += identifierLength;
    left -= identifierLength;
    if (!Der_ReadHeader(&p, &left, 0x05, &nullLength) || nullLength > left) {
        return 0;
    }
    p += nullLength;
    left -= nullLength;
    // The digest must fill the rest of the block exactly: bytes behind it
    // would let a forged block carry anything.
    if (!Der_ReadHeader(&p, &left, 0x04, &octets) || octets != SHA1_DIGEST_SIZE || octets != left) {
        return 0;
    }
    if (oid != nullptr) {
        *oid = identifier;
    }
    if (oidLength != nullptr) {
        *oidLength = identifierLength;
    }
    *digest = p;
    *digestLength = octets;
    return 1;
}

int Rsa_VerifyDigest(const u8 *digest, const u8 *signature, const u8 *modulus)
{
    if (digest == nullptr) {
        return 0;
    }
    u8 block[kBlockCapacity];
    s32 length = Rsa_PublicOperation(block, sizeof block, signature, RSA_MODULUS_SIZE, modulus, RSA_MODULUS_SIZE,
        RSA_PUBLIC_EXPONENT);
    // A null signature or modulus also ends here, as -3.
    if (length < 0) {
        return 0;
    }
    const u8 *payload;
    u32 payloadLength;
    const u8 *carried;
    u32 carriedLength;
    if (!Rsa_StripBlockType1(block, static_cast<u32>(length), &payload, &payloadLength)
        || !Der_ParseDigestInfo(payload, payloadLength, nullptr, nullptr, &carried, &carriedLength)) {
        return 0;
    }
    // The parser has already required a length of SHA1_DIGEST_SIZE, so carriedLength needs no
    // second test.
    return std::memcmp(carried, digest, SHA1_DIGEST_SIZE) == 0 ? 1 : 0;
}

int Rsa_VerifySignature(const void *data, u32 length, const u8 *signature, const u8 *modulus)
{
    u8 digest[SHA1_DIGEST_SIZE];
    Sha1_Digest(digest, data, length);
    return Rsa_VerifyDigest(digest, signature, modulus);
}
