/*
 * Computes MD5 over data that may arrive in pieces. Begin seeds the state, Feed collects bytes
 * into a 64-byte block and runs Transform on each full one, and Finish pads through Feed, writes
 * 16 digest bytes and clears the context. Begin must run before the first Feed, and again before a
 * finished context is reused. The low six bits of the byte count tell how full the block is
 * between calls.
 */
#include "math/math_digest.h"

#include <cstring>

namespace {

const u32 kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

const u8 kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// n must be 1 to 31, as a shift by 32 is undefined; kShift stays within 4 to 23.
u32 Rotate(u32 x, u32 n)
{
    return (x << n) | (x >> (32 - n));
}

void Transform(u32 state[4], const u8 *block)
{
    u32 m[16];
    for (int i = 0; i < 16; i++) {
        // Assembled byte by byte as little-endian, so neither host byte order nor block alignment
        // matters.
        m[i] = u32(block[i * 4]) | u32(block[i * 4 + 1]) << 8 | u32(block[i * 4 + 2]) << 16 |
            u32(block[i * 4 + 3]) << 24;
    }
    u32 a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; i++) {
        u32 f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order; step 17 reads word 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        u32 next = d;
        d = c;
        c = b;
        b = b + Rotate(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // Adding to the old state chains this block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void Digest_Md5Begin(DigestMd5Context *context)
{
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    context->count = 0;
    std::memset(context->block, 0, sizeof context->block);
}

void Digest_Md5Feed(DigestMd5Context *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    // Must be read before count advances, or the new bytes would land at the wrong offset.
    u32 held = u32(context->count & 63);
    context->count += length;
    while (length > 0) {
        u32 take = 64 - held < length ? 64 - held : length;
        std::memcpy(context->block + held, bytes, take);
        held += take;
        bytes += take;
        length -= take;
        if (held == 64) {
            Transform(context->state, context->block);
            held = 0;
        }
    }
}

void Digest_Md5Finish(u8 *digest, DigestMd5Context *context)
{
    // Taken before padding, because Feed also counts the padding bytes.
    u64 bits = context->count * 8;
    static const u8 kPad[64] = { 0x80 };
    u32 held = u32(context->count & 63);
    // Pads to 56 bytes modulo 64: 3 held adds 53, 56 held adds 64. The amount is at least 1, so
    // the 0x80 marker is always fed, and never exceeds kPad.
    Digest_Md5Feed(context, kPad, held < 56 ? 56 - held : 120 - held);
    u8 length[8];
    for (int i = 0; i < 8; i++) {
        length[i] = u8(bits >> (8 * i));
    }
    // These eight bytes complete the block, so Feed runs the last Transform before the state is
    // read.
    Digest_Md5Feed(context, length, 8);
    for (int i = 0; i < 16; i++) {
        digest[i] = u8(context->state[i / 4] >> (8 * (i % 4)));
    }
    std::memset(context, 0, sizeof *context);
}
