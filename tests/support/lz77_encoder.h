#pragma once
// Builds LZ77 streams in the handheld's format for decoder tests and
// benchmarks: a greedy encoder over a 4096-byte window.
#include <vector>

#include "zul/types.h"

namespace test {

// The 4-byte header: type 1, the extended flag and the decompressed size.
std::vector<u8> Lz77Header(u32 size, bool extended);

// Standard encoding: references of 3-18 bytes; extended: 3-65,808 bytes.
std::vector<u8> EncodeLz77(const std::vector<u8> &data, bool extended);

}
