#pragma once
// A small PNG encoder and decoder for screenshot goldens: 8-bit RGB
// pictures, written indexed when they have at most 256 colours, rows
// filtered "up" and compressed with greedy LZ77 and fixed-Huffman deflate.
// The decoder reads what the encoder writes (stored and fixed-Huffman
// blocks, colour types 2 and 3, bit depth 8).
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<u8> rgb; // rows top to bottom, 3 bytes a pixel
};

std::vector<u8> EncodePng(const RgbImage &image);
bool DecodePng(const std::vector<u8> &file, RgbImage *image);

bool WritePng(const std::string &path, const RgbImage &image);
bool ReadPng(const std::string &path, RgbImage *image);

u32 Crc32(const u8 *data, size_t size, u32 crc = 0);
u32 Adler32(const u8 *data, size_t size);

} // namespace test
