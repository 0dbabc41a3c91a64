/*
 * Paints plain 4-bit test pictures texel by texel, scrambles them with a running key and packs
 * them into character files and archives. BodyPicture and ShadowStripPicture fill a zeroed buffer
 * through SetPictureTexel, CreaturePictureFile scrambles a copy and wraps it, and the archive
 * functions place finished files by member number. No state is kept between calls, so equal
 * arguments give equal bytes.
 */
#include "support/creature_picture_builder.h"

#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"

namespace test {

u32 PictureTexel(const std::vector<u8> &picture, u32 x, u32 y)
{
    // There is no bounds check: x must stay below 160 and y below 80. Texel (5, 2) is the high
    // nibble of byte 2 * 80 + 2 = 162.
    u8 byte = picture[y * 80 + x / 2];
    return (x & 1) != 0 ? byte >> 4 : byte & 15;
}

void SetPictureTexel(std::vector<u8> &picture, u32 x, u32 y, u32 colour)
{
    u8 &byte = picture[y * 80 + x / 2];
    u32 shift = (x & 1) != 0 ? 4 : 0;
    // Only the addressed nibble is cleared, so the neighbour sharing the byte survives; a colour
    // above 15 loses its upper bits.
    byte = static_cast<u8>((byte & ~(15u << shift)) | (colour & 15) << shift);
}

std::vector<u8> ScrambleCreaturePicture(const std::vector<u8> &plain, u16 seed, bool backward)
{
    std::vector<u8> out = plain;
    const u32 words = kCreaturePictureBytes / 2;
    u32 state = seed;
    for (u32 k = 0; k < words; ++k) {
        u32 i = backward ? words - 1 - k : k;
        u16 word = static_cast<u16>(out[2 * i] | out[2 * i + 1] << 8);
        // XOR undoes itself, so a second pass with the same seed and direction restores the
        // picture. The first word visited meets the bare seed: if its plain value is 0, the seed
        // itself is stored there.
        word = static_cast<u16>(word ^ state);
        out[2 * i] = static_cast<u8>(word);
        out[2 * i + 1] = static_cast<u8>(word >> 8);
        state = state * 1103515245u + 24691u;
    }
    return out;
}

std::vector<u8> CreaturePictureFile(const std::vector<u8> &plain, u16 seed, bool backward, u32 truncatedBytes)
{
    CharacterDesc desc;
    desc.width = 20;
    desc.height = 10;
    desc.pixelFormat = 3;
    desc.mapping = 0;
    desc.pixels = ScrambleCreaturePicture(plain, seed, backward);
    // Cut after scrambling, so the bytes that remain equal those of the full file. truncatedBytes
    // must not exceed the picture's size, or the unsigned difference wraps.
    desc.pixels.resize(desc.pixels.size() - truncatedBytes);
    return G2dFile(0x43484152, CharacterBlockData(desc));
}

std::vector<u8> BodyPicture(u32 variant)
{
    std::vector<u8> picture(kCreaturePictureBytes, 0);
    for (u32 frame = 0; frame < 2; ++frame) {
        const int cx = 40;
        const int cy = frame == 0 ? 46 : 42;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                int dx = x - cx;
                int dy = y - cy;
                int d2 = dx * dx + dy * dy;
                u32 colour = 0;
                if (d2 <= 28 * 28) {
                    colour = 1 + static_cast<u32>((x / 6 + y / 5) % 3);
                } else if (d2 <= 31 * 31) {
                    colour = 4;
                }
                bool eye = (dy + 8) * (dy + 8) + (dx - 10) * (dx - 10) <= 9
                    || (dy + 8) * (dy + 8) + (dx + 10) * (dx + 10) <= 9;
                if (eye && (frame == 0 || dy == -8)) {
                    colour = 5;
                }
                if (dx >= 14 && dx < 22 && dy >= 6 && dy < 12) {
                    // The remainder keeps the mark within colours 9-14, so variant 6 looks like
                    // variant 0.
                    colour = 9 + variant % 6;
                }
                SetPictureTexel(picture, frame * 80 + static_cast<u32>(x), static_cast<u32>(y), colour);
            }
        }
    }
    return picture;
}

std::vector<u8> ShadowStripPicture()
{
    std::vector<u8> picture(kCreaturePictureBytes, 0);
    const int widths[3] = { 64, 48, 32 };
    for (int band = 0; band < 3; ++band) {
        double a = widths[band] / 2.0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Measured from texel centres, which makes each ellipse symmetric about column 32.
                double dx = (x + 0.5 - 32) / a;
                double dy = (y + 0.5 - 8) / 8.0;
                if (dx * dx + dy * dy <= 1.0) {
                    SetPictureTexel(picture, static_cast<u32>(x), static_cast<u32>(band * 16 + y), 1);
                }
            }
        }
    }
    return picture;
}

std::vector<u8> AnimationScript(std::initializer_list<s32> words)
{
    std::vector<u8> out(words.size() * 4);
    size_t at = 0;
    for (s32 word : words) {
        PutU32(out, at, static_cast<u32>(word));
        at += 4;
    }
    return out;
}

std::vector<u8> ArchiveOfMembers(const std::map<u32, std::vector<u8>> &members)
{
    std::vector<std::vector<u8>> list;
    for (const auto &[number, bytes] : members) {
        // The map runs in ascending order, so this only ever grows the list and fills gaps with
        // empty members: a lone member 2 gives three entries.
        list.resize(number + 1);
        list[number] = bytes;
    }
    return BuildArchive(list);
}

void WriteArchiveMembers(const std::string &path, const std::map<u32, std::vector<u8>> &members)
{
    WriteDataFile(path, ArchiveOfMembers(members));
}

} // namespace test
