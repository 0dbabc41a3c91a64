#pragma once
// What the fuzz loops share: how many inputs each runs, and the mutations
// that turn a sound file into a damaged one. ZUL_FUZZ_COUNT sets the count
// (the suite's quick count when unset); a loop's inputs follow from its seed
// and its index alone, so a failure names the input that shows it.
#include "zul/types.h"

#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

namespace test {

inline constexpr u32 kFuzzQuickCount = 5000;

inline u32 FuzzCount()
{
    const char *text = std::getenv("ZUL_FUZZ_COUNT");
    if (text == nullptr || *text == '\0') {
        return kFuzzQuickCount;
    }
    unsigned long count = std::strtoul(text, nullptr, 10);
    return count == 0 ? kFuzzQuickCount : static_cast<u32>(count);
}

// A few damages of the kinds files suffer: single bytes, whole words set to
// small, large and edge values, bit flips, a moved run of bytes, and a cut
// or grown end.
inline void MutateBytes(std::vector<u8> &bytes, std::mt19937 &random)
{
    auto below = [&](u32 n) { return n == 0 ? 0u : static_cast<u32>(random() % n); };
    static const u32 kEdges[] = { 0, 1, 2, 3, 4, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
        0x7FFFFFFF, 0x80000000, 0xFFFFFFFC, 0xFFFFFFFF };
    u32 edits = 1 + below(4);
    for (u32 e = 0; e < edits && !bytes.empty(); ++e) {
        u32 at = below(static_cast<u32>(bytes.size()));
        switch (below(7)) {
        case 0:
            bytes[at] = static_cast<u8>(random());
            break;
        case 1:
            bytes[at] ^= static_cast<u8>(1u << below(8));
            break;
        case 2:
        case 3: {
            u32 value = below(2) != 0 ? kEdges[below(std::size(kEdges))] : static_cast<u32>(random()) >> below(32);
            u32 width = 1u << below(3);
            at &= ~(width - 1);
            for (u32 i = 0; i < width && at + i < bytes.size(); ++i) {
                bytes[at + i] = static_cast<u8>(value >> (8 * i));
            }
            break;
        }
        case 4: {
            u32 from = below(static_cast<u32>(bytes.size()));
            u32 length = 1 + below(16);
            for (u32 i = 0; i < length && at + i < bytes.size() && from + i < bytes.size(); ++i) {
                bytes[at + i] = bytes[from + i];
            }
            break;
        }
        case 5:
            bytes[at] = static_cast<u8>(bytes[at] + 1 - 2 * below(2));
            break;
        default:
            if (below(2) != 0) {
                bytes.resize(at);
            } else {
                bytes.resize(bytes.size() + below(64), static_cast<u8>(random()));
            }
            break;
        }
    }
}

} // namespace test
