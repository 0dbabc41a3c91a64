#pragma once
// Archive 50 as the trap games and the ping display read it. Each sprite
// set (chars, palette, cells, animations) draws a 32 x 32 square with a
// border in its own colours; cell 1 is a 16 x 16 square (a popped bubble,
// an icon). The ring of the ping is a 32 x 32 ring. The rub game's cover:
// tiles 1-5 ever lighter browns on member 9, its palette member 10, and
// covers 8 and 11-14 of tile 1 over the screen's 24 rows. `cut` replaces the named
// members by 4 bytes.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"

#include <algorithm>
#include <set>
#include <vector>

namespace test {

inline constexpr u32 kTrapGameArchive = 50;

// 16 tiles of a 32 x 32 object, one-dimensional order.
inline std::vector<u8> TrapSquareChars(bool ring)
{
    std::vector<u8> bytes(16 * 32, 0);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            u8 index = 0;
            if (ring) {
                const s32 dx = static_cast<s32>(x) - 16;
                const s32 dy = static_cast<s32>(y) - 16;
                const s32 d = dx * dx + dy * dy;
                index = d >= 11 * 11 && d < 15 * 15 ? 1 : 0;
            } else {
                index = x < 3 || x > 28 || y < 3 || y > 28 ? 2 : 1;
            }
            const u32 tile = (y / 8) * 4 + x / 8;
            const u32 at = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
            bytes[at] |= static_cast<u8>(x % 2 == 0 ? index : index << 4);
        }
    }
    return bytes;
}

inline std::vector<u8> TrapSpriteCells()
{
    CellBankDesc cells;
    CellDesc big;
    big.oams.push_back({ 0x00F0, 0x81F0, 0 });
    big.maxX = 16;
    big.maxY = 16;
    big.minX = -16;
    big.minY = -16;
    cells.cells.push_back(big);
    CellDesc small;
    small.oams.push_back({ 0x00F8, 0x41F8, 0 });
    small.maxX = 8;
    small.maxY = 8;
    small.minX = -8;
    small.minY = -8;
    cells.cells.push_back(small);
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
}

// Sequence n shows cell `small` for the odd ones when asked, else cell 0.
inline std::vector<u8> TrapSpriteAnimations(bool oddSmall, const std::set<u32> &smallOnes = {})
{
    AnimBankDesc bank;
    for (u32 n = 0; n < 10; n++) {
        AnimSequenceDesc sequence = SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP);
        sequence.frames[0].index = (oddSmall && n % 2 == 1) || smallOnes.count(n) != 0 ? 1 : 0;
        bank.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(bank));
}

inline std::vector<u8> TrapSpritePalette(u16 fill, u16 border)
{
    std::vector<u16> colours(16 * 7, 0);
    for (u32 p = 0; p < 7; p++) {
        colours[16 * p + 1] = fill;
        colours[16 * p + 2] = border;
    }
    return PaletteFile(colours);
}

inline std::vector<std::vector<u8>> TrapGameMembers(const std::set<u32> &cut = {})
{
    std::vector<std::vector<u8>> m(52);
    const auto set = [&](u32 anims, u32 cells, u32 chars, u32 palette, u16 fill, u16 border, bool oddSmall) {
        m[anims] = TrapSpriteAnimations(oddSmall);
        m[cells] = TrapSpriteCells();
        m[chars] = ObjCharacterFile(4, 4, TrapSquareChars(false));
        m[palette] = TrapSpritePalette(fill, border);
    };
    set(0, 1, 2, 3, Rgb15(30, 30, 8), Rgb15(20, 12, 0), false);     // scatter, kind 29: yellow leaves
    set(4, 5, 6, 7, Rgb15(12, 24, 31), Rgb15(31, 31, 31), true);    // bubbles: light blue, popped small
    set(26, 27, 28, 29, Rgb15(8, 28, 8), Rgb15(0, 12, 0), false);   // scatter, kind 28: green
    set(20, 21, 22, 19, Rgb15(31, 12, 20), Rgb15(16, 0, 8), false); // inflate, kind 31: pink
    m[23] = TrapSpriteAnimations(false);
    m[24] = TrapSpriteCells();
    m[25] = ObjCharacterFile(4, 4, TrapSquareChars(false));
    set(30, 31, 32, 51, Rgb15(20, 20, 20), Rgb15(6, 6, 6), false);  // the break game's object: grey
    // The stages: the object's chars ever emptier (the fill cleared in
    // more rows).
    for (u32 stage = 0; stage < 6; stage++) {
        std::vector<u8> chars = TrapSquareChars(false);
        for (u32 tile = 0; tile < 16; tile++) {
            for (u32 row = 0; row < 8; row++) {
                const u32 y = (tile / 4) * 8 + row;
                if (y % 6 < stage) {
                    for (u32 b = 0; b < 4; b++) {
                        chars[tile * 32 + row * 4 + b] = 0;
                    }
                }
            }
        }
        m[35 + 3 * stage] = ObjCharacterFile(4, 4, chars);
    }
    // The ping: sequence 0 the ring, 1 and 2 the icons (small squares).
    m[15] = TrapSpriteAnimations(false, { 1, 2 });
    m[16] = TrapSpriteCells();
    m[17] = ObjCharacterFile(4, 4, TrapSquareChars(true));
    m[18] = TrapSpritePalette(Rgb15(31, 31, 31), Rgb15(31, 4, 4));
    // The rub game: 9 tiles (0 clear, 1-5 the wear), its palette, the covers.
    std::vector<u8> tiles(9 * 32, 0);
    for (u32 t = 1; t <= 5; t++) {
        for (u32 b = 0; b < 32; b++) {
            tiles[t * 32 + b] = static_cast<u8>(t | t << 4);
        }
    }
    m[9] = CharacterFile(9, 1, tiles);
    std::vector<u16> browns(16, 0);
    for (u32 t = 1; t <= 5; t++) {
        browns[t] = Rgb15(10 + 3 * t, 6 + 3 * t, 2 + 2 * t);
    }
    m[10] = PaletteFile(browns);
    for (u32 member : { 8u, 11u, 12u, 13u, 14u }) {
        ScreenDesc screen;
        screen.width = 256;
        screen.height = 256;
        // The screen's 24 rows covered, the layer's last 8 clear.
        screen.entries.assign(1024, 0);
        std::fill(screen.entries.begin(), screen.entries.begin() + 24 * 32, 1);
        m[member] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    }
    for (u32 member : cut) {
        if (member < m.size()) {
            m[member].assign(4, 0);
        }
    }
    return m;
}

inline void WriteTrapGameArchive(const std::set<u32> &cut = {})
{
    WriteDataFile(Archive_GetPath(kTrapGameArchive), BuildArchive(TrapGameMembers(cut)));
}

} // namespace test
