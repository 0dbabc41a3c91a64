/*
 * Compresses bytes greedily into an LZ77 stream behind a 4-byte header. EncodeLz77 walks the input
 * once, finds earlier copies of the next bytes through hash chains, and emits a literal or,
 * through PutReference, a length and distance. Up to eight items follow each flag byte, whose bits
 * are set as the items are chosen.
 */
#include "support/lz77_encoder.h"

namespace test {

namespace {

constexpr u32 kWindow = 4096;
constexpr u32 kMinLength = 3;
constexpr int kChainDepth = 48;

// Reads three bytes, so that many must be left at p. Different triples can share a hash, so the
// caller still compares the bytes.
u32 Hash3(const u8 *p)
{
    return ((u32{p[0]} << 8) ^ (u32{p[1]} << 4) ^ p[2]) & 0xFFFF;
}

void PutReference(std::vector<u8> &out, u32 length, u32 distance, bool extended)
{
    u32 d = distance - 1;
    if (!extended) {
        out.push_back(static_cast<u8>(((length - 3) << 4) | (d >> 8)));
        out.push_back(static_cast<u8>(d));
    } else if (length <= 16) {
        // The top nibble is 2-15 here, because 0 and 1 announce the two longer forms below.
        out.push_back(static_cast<u8>(((length - 1) << 4) | (d >> 8)));
        out.push_back(static_cast<u8>(d));
    } else if (length <= 272) {
        // Lengths 17-272 in three bytes: length 20 at distance 1 gives l = 3 and the bytes 0x00,
        // 0x30, 0x00.
        u32 l = length - 0x11;
        out.push_back(static_cast<u8>(l >> 4));
        out.push_back(static_cast<u8>(((l & 0xF) << 4) | (d >> 8)));
        out.push_back(static_cast<u8>(d));
    } else {
        u32 l = length - 0x111;
        out.push_back(static_cast<u8>(0x10 | (l >> 12)));
        out.push_back(static_cast<u8>(l >> 4));
        out.push_back(static_cast<u8>(((l & 0xF) << 4) | (d >> 8)));
        out.push_back(static_cast<u8>(d));
    }
}

}

std::vector<u8> Lz77Header(u32 size, bool extended)
{
    u32 header = (size << 8) | 0x10 | (extended ? 1 : 0);
    return {static_cast<u8>(header), static_cast<u8>(header >> 8), static_cast<u8>(header >> 16),
            static_cast<u8>(header >> 24)};
}

std::vector<u8> EncodeLz77(const std::vector<u8> &data, bool extended)
{
    const u32 maxLength = extended ? 0x111 + 0xFFFF : 18;
    const u32 n = static_cast<u32>(data.size());
    std::vector<u8> out = Lz77Header(n, extended);
    std::vector<s32> head(0x10000, -1);
    std::vector<s32> previous(n, -1);
    auto insert = [&](u32 at) {
        if (at + kMinLength <= n) {
            u32 h = Hash3(&data[at]);
            previous[at] = head[h];
            head[h] = static_cast<s32>(at);
        }
    };

    size_t flagAt = 0;
    int items = 8;
    u32 pos = 0;
    while (pos < n) {
        if (items == 8) {
            flagAt = out.size();
            out.push_back(0);
            items = 0;
        }
        u32 bestLength = 0;
        u32 bestDistance = 0;
        if (pos + kMinLength <= n) {
            s32 candidate = head[Hash3(&data[pos])];
            for (int depth = 0; candidate >= 0 && pos - candidate <= kWindow && depth < kChainDepth;
                 depth++, candidate = previous[candidate]) {
                u32 length = 0;
                // The match may run past pos into the bytes it is producing: "aaaaa" becomes one
                // literal and a reference of length 4 at distance 1.
                while (length < maxLength && pos + length < n &&
                       data[candidate + length] == data[pos + length]) {
                    length++;
                }
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = pos - candidate;
                    if (length == maxLength) {
                        break;
                    }
                }
            }
        }
        if (bestLength >= kMinLength) {
            out[flagAt] |= static_cast<u8>(0x80 >> items);
            PutReference(out, bestLength, bestDistance, extended);
            // Positions inside the match are entered too, so that later matches can start there.
            for (u32 i = 0; i < bestLength; i++) {
                insert(pos + i);
            }
            pos += bestLength;
        } else {
            out.push_back(data[pos]);
            insert(pos);
            pos++;
        }
        items++;
    }
    return out;
}

}
