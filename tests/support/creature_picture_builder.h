#pragma once
// Creature picture members as the data tree stores them: 160 x 80 texels
// of 4 bits (80 bytes a row, the low nibble the left texel; the left 80
// texels frame 0, the right ones frame 1) in a 20 x 10-tile 2D character
// file, scrambled by the game's keystream (seeded from the first word, or
// the last one for a backward pass); palettes; animation scripts of
// 32-bit words; and the archives that hold them. The plain pictures keep
// their four corner texels transparent, so the seed word's plain value is 0.
#include "zul/types.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kCreaturePictureBytes = 6400;

u32 PictureTexel(const std::vector<u8> &picture, u32 x, u32 y);
void SetPictureTexel(std::vector<u8> &picture, u32 x, u32 y, u32 colour);

// The keystream applied from the first word on, or from the last back.
std::vector<u8> ScrambleCreaturePicture(const std::vector<u8> &plain, u16 seed, bool backward);
// A 2D character file (width 20, height 10 tiles, 16 colours) of the
// scrambled picture; truncatedBytes leaves that many bytes off its data.
std::vector<u8> CreaturePictureFile(const std::vector<u8> &plain, u16 seed, bool backward, u32 truncatedBytes = 0);

// A round body of colours 1-3 in bands, a rim of 4, two eyes of 5 and a
// variant-coloured mark of 9 + variant; frame 1 is the body 4 texels
// higher with its eyes shut.
std::vector<u8> BodyPicture(u32 variant);
// The shadow strip: ellipses of colour 1 at rows 0-15, 16-31 and 32-47 of
// its left 64 texels, 64, 48 and 32 texels wide; everything else 0.
std::vector<u8> ShadowStripPicture();

std::vector<u8> AnimationScript(std::initializer_list<s32> words);

// An archive file from numbered members; numbers left out are empty.
std::vector<u8> ArchiveOfMembers(const std::map<u32, std::vector<u8>> &members);
// Writes it at a data-tree path (Archive_GetPath of the archive id).
void WriteArchiveMembers(const std::string &path, const std::map<u32, std::vector<u8>> &members);

} // namespace test
