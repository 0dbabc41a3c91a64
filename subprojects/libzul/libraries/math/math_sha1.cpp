/*
 * Hashes a message fed in pieces of any length. Sha1_Update gathers bytes in the context and
 * passes each full block to Sha1_ProcessBlock, which folds it into the state; Sha1_Final pads by
 * calling Sha1_Update itself. Sha1_Init must come first, because the bit count also tells where
 * the next byte goes in the buffer.
 */
#include "math/math_sha1.h"

#include <cstring>


namespace {

u32 g_blockHook;

// Count must stay within 1 to 31, since a shift by 32 is undefined.
u32 RotateLeft(u32 value, int count)
{
    return (value << count) | (value >> (32 - count));
}

u32 ReadBigEndian32(const u8 *p)
{
    return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3];
}

void WriteBigEndian32(u8 *p, u32 value)
{
    p[0] = static_cast<u8>(value >> 24);
    p[1] = static_cast<u8>(value >> 16);
    p[2] = static_cast<u8>(value >> 8);
    p[3] = static_cast<u8>(value);
}

// Whole bytes modulo the block size: after 100 bytes the count is 800 bits, and 100 & 63 leaves 36
// buffered.
u32 BufferedBytes(const Sha1Context *context)
{
    return (context->bitCount[0] >> 3) & (SHA1_BLOCK_SIZE - 1);
}

}

void Sha1_Init(Sha1Context *context)
{
    std::memset(context, 0, sizeof(*context));
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
    context->state[4] = 0xC3D2E1F0;
}

// Reads exactly 64 bytes at any alignment and changes only the state; counting the message length
// is left to Sha1_Update.
void Sha1_ProcessBlock(Sha1Context *context, const u8 *block)
{
    u32 w[80];
    for (int i = 0; i < 16; i++) {
        w[i] = ReadBigEndian32(block + 4 * i);
    }
    for (int i = 16; i < 80; i++) {
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    u32 a = context->state[0];
    u32 b = context->state[1];
    u32 c = context->state[2];
    u32 d = context->state[3];
    u32 e = context->state[4];
    for (int i = 0; i < 80; i++) {
        u32 f;
        u32 k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        u32 next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
    context->state[4] += e;
}

void Sha1_Update(Sha1Context *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    // Taken before the count changes, because it is derived from it.
    u32 buffered = BufferedBytes(context);
    u32 low = context->bitCount[0] + (length << 3);
    // A sum smaller than the old value means the low word wrapped. The three bits lost by length
    // << 3 are added to the high word below.
    if (low < context->bitCount[0]) {
        context->bitCount[1]++;
    }
    context->bitCount[0] = low;
    context->bitCount[1] += length >> 29;

    u32 room = SHA1_BLOCK_SIZE - buffered;
    // A piece that exactly fills the block is compressed at once, so fewer than 64 bytes are ever
    // left waiting.
    if (length < room) {
        std::memcpy(context->block + buffered, bytes, length);
        return;
    }
    std::memcpy(context->block + buffered, bytes, room);
    Sha1_ProcessBlock(context, context->block);
    u32 offset = room;
    for (; offset + SHA1_BLOCK_SIZE <= length; offset += SHA1_BLOCK_SIZE) {
        Sha1_ProcessBlock(context, bytes + offset);
    }
    std::memcpy(context->block, bytes + offset, length - offset);
}

void Sha1_Final(Sha1Context *context, u8 *digest)
{
    // The length is saved before padding, as the Sha1_Update calls below also advance the count.
    u8 lengthBytes[8];
    WriteBigEndian32(lengthBytes, context->bitCount[1]);
    WriteBigEndian32(lengthBytes + 4, context->bitCount[0]);

    static const u8 padding[SHA1_BLOCK_SIZE] = {0x80};
    u32 buffered = BufferedBytes(context);
    // Pads to 56 modulo 64, leaving 8 bytes for the length: 3 buffered bytes take 53, 60 take 60.
    // The longest case, 56 buffered, takes 64, the whole padding array.
    u32 padLength = buffered < 56 ? 56 - buffered : 120 - buffered;
    Sha1_Update(context, padding, padLength);
    // Completes the last block, so Sha1_Update compresses it before the state is read.
    Sha1_Update(context, lengthBytes, sizeof(lengthBytes));

    u8 result[SHA1_DIGEST_SIZE];
    for (int i = 0; i < 5; i++) {
        WriteBigEndian32(result + 4 * i, context->state[i]);
    }
    std::memcpy(digest, result, sizeof(result));
    std::memset(context, 0, sizeof(*context));
    std::memset(result, 0, sizeof(result));
}

void Sha1_Digest(u8 *digest, const void *data, u32 length)
{
    Sha1Context context;
    Sha1_Init(&context);
    Sha1_Update(&context, data, length);
    Sha1_Final(&context, digest);
}

u32 Sha1_SetBlockHook(u32 value)
{
    u32 old = g_blockHook;
    g_blockHook = value;
    return old;
}
