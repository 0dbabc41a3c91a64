/*
 * Fills a buffer with random stretches of differing compressibility, picked by a small generator,
 * so a size and seed give the same bytes each time.
 */
#include "support/mixed_bytes.h"

#include <cstring>

namespace test {

namespace {

const char *const kPhrases[] = {
    "The wild creature fled! ", "Your party is full. ", "Would you like to save the game? ",
    "It's super effective! ", "You got an item! ", "0123456789ABCDEF",
};

}

std::vector<u8> MixedBytes(size_t size, u32 seed)
{
    std::vector<u8> out;
    // A stretch is 16 to 255 bytes long, so the last one can overrun size by up to 254; the spare
    // room covers it and resize cuts it off.
    out.reserve(size + 512);
    u32 state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are dropped.
        return state >> 8;
    };
    while (out.size() < size) {
        u32 kind = next() % 5;
        u32 length = 16 + next() % 240;
        if (kind == 0) {
            const char *phrase = kPhrases[next() % 6];
            for (u32 i = 0; i < length; i++) {
                out.push_back(static_cast<u8>(phrase[i % std::strlen(phrase)]));
            }
        } else if (kind == 1) {
            out.insert(out.end(), length, static_cast<u8>(next()));
        } else if (kind == 2) {
            u32 period = 2 + next() % 7;
            size_t start = out.size();
            for (u32 i = 0; i < length; i++) {
                out.push_back(i < period ? static_cast<u8>(next()) : out[start + i - period]);
            }
        } else if (kind == 3 && out.size() > 64) {
            // The source may lie closer than length, in which case the copy goes on into bytes it
            // has just appended.
            size_t from = out.size() - 1 - next() % (out.size() < 4000 ? out.size() - 1 : 4000);
            for (u32 i = 0; i < length; i++) {
                out.push_back(static_cast<u8>(out[from + i] ^ (i % 32 == 0 ? 1 : 0)));
            }
        } else {
            for (u32 i = 0; i < length; i++) {
                out.push_back(static_cast<u8>(next()));
            }
        }
    }
    out.resize(size);
    return out;
}

}
