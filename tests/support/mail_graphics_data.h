#pragma once
// Archive 79 for a test: each design d has a palette (member d: a paper
// colour per design, dark letters, the five selectable elements in
// colours 34-38 and compose letters in 48-63), solid tiles (member d + 12:
// tile n of colour n), a paper tilemap with a border (member d + 24), and
// member 36 the compose overlay: a frame of element colours round each
// line and the two buttons. Header-only.
#include "game/mail/mail_screen.h"
#include "game/system/files/archive.h"
#include "g2d_resource/resource_file.h"
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"

#include <vector>

namespace test {

inline u16 MailRgb(u16 r, u16 g, u16 b)
{
    return static_cast<u16>(r | g << 5 | b << 10);
}

inline std::vector<u8> MailScreenMap(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

inline void MailMapRect(std::vector<u16> &map, u32 left, u32 top, u32 width, u32 height, u16 entry)
{
    for (u32 y = top; y < top + height; ++y) {
        for (u32 x = left; x < left + width; ++x) {
            map[y * 32 + x] = entry;
        }
    }
}

inline void WriteMailGraphics()
{
    std::vector<std::vector<u8>> members(37);
    for (u32 d = 0; d < 12; ++d) {
        PaletteDesc palette;
        palette.colors.assign(64, 0);
        palette.colors[1] = MailRgb(static_cast<u16>(20 + d), 28, static_cast<u16>(31 - d)); // paper
        palette.colors[2] = MailRgb(8, 12, 20); // border
        palette.colors[16 + 1] = MailRgb(4, 4, 6);
        palette.colors[16 + 2] = MailRgb(18, 18, 20);
        for (u32 e = 0; e < 5; ++e) {
            palette.colors[34 + e] = MailRgb(static_cast<u16>(6 + 4 * e), 14, 26);
        }
        palette.colors[48 + 1] = MailRgb(2, 6, 16);
        palette.colors[48 + 2] = MailRgb(14, 18, 26);
        members[d] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));

        CharacterDesc chars;
        chars.height = 8;
        chars.width = 1;
        chars.pixels.resize(8 * 32);
        for (u32 tile = 1; tile < 8; ++tile) {
            std::fill(chars.pixels.begin() + tile * 32, chars.pixels.begin() + tile * 32 + 32,
                static_cast<u8>(tile | tile << 4));
        }
        members[d + 12] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));

        std::vector<u16> paper(32 * 32, 1);
        MailMapRect(paper, 0, 0, 32, 1, 2);
        MailMapRect(paper, 0, 23, 32, 1, 2);
        MailMapRect(paper, 0, 0, 1, 24, 2);
        MailMapRect(paper, 31, 0, 1, 24, 2);
        members[d + 24] = MailScreenMap(paper);
    }
    // Frames of tile 2 + e in palette 2 (colour 34 + e) round the lines and
    // buttons; nothing elsewhere.
    std::vector<u16> overlay(32 * 32, 0);
    const u16 palette2 = 2 << 12;
    for (u32 line = 0; line < 3; ++line) {
        const u16 entry = static_cast<u16>(palette2 | (2 + line));
        const u32 top = 2 + 5 * line;
        MailMapRect(overlay, 2, top, 28, 1, entry);
        MailMapRect(overlay, 2, top + 5, 28, 1, entry);
        MailMapRect(overlay, 2, top, 1, 6, entry);
        MailMapRect(overlay, 29, top, 1, 6, entry);
    }
    MailMapRect(overlay, 20, 19, 10, 4, static_cast<u16>(palette2 | 5)); // button 0: right
    MailMapRect(overlay, 2, 19, 10, 4, static_cast<u16>(palette2 | 6));  // button 1: left
    members[36] = MailScreenMap(overlay);
    WriteDataFile(Archive_GetPath(MAIL_SCREEN_ARCHIVE), BuildArchive(members));
}

} // namespace test
