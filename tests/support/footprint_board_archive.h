#pragma once
// The footprint board's picture archive (187) and its footprints (70),
// synthetic. Bottom screen: a wooden backdrop chequer (20), the board's
// rim and the button bar with a red exit button (17, tiles 18; the empty
// button's tiles 21, 53, 85 in greys), palette 19. Buttons: 32 x 32
// squares, button n in colour 1 + n with a light rim (chars 4, cells 5,
// animations 6), palette 3 (sparkles, fills, frames), a 16 x 16 plain
// paw (16, also the plain mark) with cells 15 and animations 14, a
// three-frame sparkle (2, 1, 0). Top screen: a two-colour backdrop (24),
// eight plates of a navy rim round a cream inside with a stamp box in the
// slot's colour 1 + slot of palette 2 (21, tiles 22), palette 23 (line 1
// board 0's backdrop, line 0 board 1's), a yellow arrow marker (9, 8, 7)
// and the plates' stamp sprites (13, 12, 11), palette 10. 3D: the board,
// a tan 120 x 80 rectangle (27 and 28, green-tinted for board B) and the
// stamp model, a 16 x 16 four-colour textured square (29). Archive 70:
// each kind of the list gets a paw of its own (member kind + 3). Bank 650:
// the name line (slot 0), "EXIT", the leave question and the closing
// notice. Header-only.
#include "g2d_resource/resource_file.h"
#include "g3/g3_params.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/geometry_list_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"
#include "support/minigame_tool_archive.h"
#include "support/model_file_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

namespace test {

inline constexpr u32 kFootprintBoardArchive = 187;
inline constexpr u32 kFootprintPictureArchive = 70;

// Pixels (one byte each, w x h) as 4-bit characters in one-dimensional
// order: tile rows top to bottom, tiles left to right.
inline std::vector<u8> FootprintTiles(const std::vector<u8> &pixels, u32 width, u32 height)
{
    std::vector<u8> tiles;
    for (u32 ty = 0; ty < height / 8; ty++) {
        for (u32 tx = 0; tx < width / 8; tx++) {
            for (u32 y = 0; y < 8; y++) {
                for (u32 x = 0; x < 8; x += 2) {
                    const u32 at = (ty * 8 + y) * width + tx * 8 + x;
                    tiles.push_back(static_cast<u8>(pixels[at] | pixels[at + 1] << 4));
                }
            }
        }
    }
    return tiles;
}

// A 16 x 16 paw: a pad and `toes` toes, in colour 1.
inline std::vector<u8> FootprintPaw(u32 toes, u32 seed)
{
    std::vector<u8> px(256, 0);
    auto disc = [&](s32 cx, s32 cy, s32 r) {
        for (s32 y = 0; y < 16; y++) {
            for (s32 x = 0; x < 16; x++) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    px[static_cast<u32>(y * 16 + x)] = 1;
                }
            }
        }
    };
    disc(8, 10 + static_cast<s32>(seed % 2), 4);
    for (u32 t = 0; t < toes; t++) {
        const s32 x = toes == 1 ? 8 : 2 + static_cast<s32>(t * 12 / (toes - 1));
        disc(x, 3 + (t == 0 || t + 1 == toes ? 1 : 0), seed % 3 == 0 ? 2 : 1);
    }
    return px;
}

inline std::vector<u8> FootprintPalette(const std::vector<std::vector<u16>> &lines)
{
    PaletteDesc desc;
    for (const auto &line : lines) {
        for (u32 i = 0; i < 16; i++) {
            desc.colors.push_back(i < line.size() ? line[i] : 0);
        }
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// A flat rectangle facing the camera, half sizes in 20.12 units up to 8 (the
// model scales its positions by scale).
inline std::vector<u32> FootprintQuad(s32 halfX, s32 halfY, bool textured, u16 colour)
{
    GeometryListBuilder list;
    list.Command(0x40, { 1 });
    list.Command(0x20, { colour });
    const s32 corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    const s32 coords[4][2] = { { 0, 16 }, { 16, 16 }, { 16, 0 }, { 0, 0 } };
    for (int i = 0; i < 4; ++i) {
        if (textured) {
            list.Command(0x22, { GX_PackTexCoord(coords[i][0] * 4096, coords[i][1] * 4096) });
        }
        list.Command(0x23, { GX_PackVertexPair(corners[i][0] * halfX, corners[i][1] * halfY), 0 });
    }
    list.Command(0x41);
    return list.words();
}

inline std::vector<u8> FootprintBoardModel(u16 colour)
{
    ModelSpec model;
    model.name = "board";
    model.positionScale = 8 * 4096;
    model.inversePositionScale = 512;
    model.nodes = { { "root" } };
    MaterialSpec face { "board" };
    face.diffuseAmbient = colour | 0x8000u | static_cast<u32>(colour) << 16;
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { face };
    // 120 x 80 board units (7.5 x 5 before the scale of 8).
    model.shapes = { { "board", FootprintQuad(30720, 20480, false, colour) } };
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

inline std::vector<u8> FootprintStampModel()
{
    ModelSpec model;
    model.name = "stamp";
    model.nodes = { { "root" } };
    MaterialSpec face { "stamp" };
    face.diffuseAmbient = 0x7FFF | 0x8000u | 0x7FFFu << 16;
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    // Four colours, 16 x 16, colour 0 clear.
    const u32 param = 2u << 26 | 1u << 20 | 1u << 23 | 1u << 29;
    face.texImageParam = param;
    model.materials = { face };
    model.shapes = { { "stamp", FootprintQuad(16384, 16384, true, 0x7FFF) } };
    model.textureLists = { { "stamp", { 0 } } };
    model.paletteLists = { { "stamp", { 0 } } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x04, 0, 0x05, 0, 0x01 };
    TextureBlockSpec block;
    block.textures = { { "stamp", param, 16, 16, std::vector<u8>(64, 0x55), {} } };
    block.palettes = { { "stamp", { 0x0000, 0x001F, 0x7FFF, 0x7FFF }, true } };
    return BuildModelFile({ model }, &block).bytes;
}

inline std::vector<std::vector<u8>> FootprintBoardMembers()
{
    std::vector<std::vector<u8>> m(30, std::vector<u8>(4));
    // Sparkle: a big and a small star, three frames, played once.
    std::vector<u8> star(2 * 256, 0);
    for (u32 s = 0; s < 2; s++) {
        for (s32 y = 0; y < 16; y++) {
            for (s32 x = 0; x < 16; x++) {
                const s32 dx = std::abs(x * 2 - 15);
                const s32 dy = std::abs(y * 2 - 15);
                const s32 r = s == 0 ? 14 : 8;
                if ((dx <= 2 && dy <= r) || (dy <= 2 && dx <= r)) {
                    star[s * 256 + static_cast<u32>(y * 16 + x)] = dx + dy < 6 ? 2 : 1;
                }
            }
        }
    }
    std::vector<u8> starTiles = FootprintTiles({ star.begin(), star.begin() + 256 }, 16, 16);
    const std::vector<u8> small = FootprintTiles({ star.begin() + 256, star.end() }, 16, 16);
    starTiles.insert(starTiles.end(), small.begin(), small.end());
    m[2] = ObjCharacterFile(8, 1, starTiles);
    m[1] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8), MinigameCell(0, 1, 4, 8, 8) });
    m[0] = MinigameAnims({ { { 0, 3 }, { 1, 3 }, { 0, 3 } } });
    // Line 0 the sparkles, 1 the fills, 2 the frames (their colours 1-6
    // belong to the board).
    m[3] = FootprintPalette({ { 0, Rgb15(31, 30, 8), Rgb15(31, 31, 31) },
        { 0, 0, 0, 0, 0, 0, 0, Rgb15(31, 31, 31) }, { 0, 0, 0, 0, 0, 0, 0, Rgb15(20, 20, 22) } });
    // The fills and frames: square n of colour 1 + n with a rim of 7.
    std::vector<u8> buttons;
    for (u32 n = 0; n < 6; n++) {
        std::vector<u8> px(32 * 32);
        for (u32 y = 0; y < 32; y++) {
            for (u32 x = 0; x < 32; x++) {
                const bool rim = x < 2 || y < 2 || x > 29 || y > 29;
                px[y * 32 + x] = static_cast<u8>(rim ? 7 : 1 + n);
            }
        }
        const std::vector<u8> tiles = FootprintTiles(px, 32, 32);
        buttons.insert(buttons.end(), tiles.begin(), tiles.end());
    }
    m[4] = ObjCharacterFile(96, 1, buttons);
    std::vector<CellDesc> buttonCells;
    std::vector<std::vector<std::array<u16, 2>>> buttonAnims;
    for (u16 n = 0; n < 6; n++) {
        buttonCells.push_back(MinigameCell(0, 2, static_cast<u16>(16 * n), 16, 16));
        buttonAnims.push_back({ { n, 4 } });
    }
    m[5] = MinigameCells(buttonCells);
    m[6] = MinigameAnims(buttonAnims);
    // Sub OBJ: 1 the footprints' brown, 2-3 the marker's yellow and orange.
    m[10] = FootprintPalette({ { 0, Rgb15(10, 6, 2), Rgb15(31, 28, 4), Rgb15(31, 16, 2) } });
    std::vector<u8> arrow(256, 0);
    for (s32 y = 2; y < 14; y++) {
        for (s32 x = 0; x < 16; x++) {
            const s32 half = (y - 2) / 2;
            if (x >= 8 - half && x < 8 + half) {
                arrow[static_cast<u32>((15 - y) * 16 + x)] = x == 8 - half || x == 7 + half ? 3 : 2;
            }
        }
    }
    m[9] = ObjCharacterFile(4, 1, FootprintTiles(arrow, 16, 16));
    m[8] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8) });
    m[7] = MinigameAnims({ { { 0, 4 } } });
    m[13] = ObjCharacterFile(4, 1, std::vector<u8>(128, 0));
    m[12] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8) });
    m[11] = MinigameAnims({ { { 0, 4 } } });
    m[16] = ObjCharacterFile(4, 1, FootprintTiles(FootprintPaw(0, 1), 16, 16));
    m[15] = MinigameCells({ MinigameCell(0, 1, 0, 8, 8) });
    m[14] = MinigameAnims({ { { 0, 4 } } });
    m[26] = FootprintPalette({ { 0, Rgb15(31, 31, 31), Rgb15(8, 8, 8), Rgb15(24, 4, 4) } });
    // Bottom BG: 1, 2 the wood chequer, 3 the bar, 4 the rim, 9 the exit
    // button, 5-7 the empty buttons' greys.
    m[19] = FootprintPalette({ { 0, Rgb15(18, 11, 5), Rgb15(14, 8, 3), Rgb15(4, 12, 8), Rgb15(28, 22, 6),
        Rgb15(16, 16, 16), Rgb15(22, 22, 22), Rgb15(10, 10, 10), 0, Rgb15(26, 6, 6) } });
    std::vector<u8> bgTiles(86 * 32, 0);
    const std::pair<u32, u8> solid[] = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 9 }, { 21, 6 }, { 53, 5 },
        { 85, 7 } };
    for (const auto &[tile, colour] : solid) {
        std::fill(bgTiles.begin() + tile * 32, bgTiles.begin() + tile * 32 + 32, static_cast<u8>(colour * 0x11));
    }
    m[18] = CharacterFile(86, 1, bgTiles);
    std::vector<u16> frame;
    std::vector<u16> backdrop;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            u16 tile = 0;
            if (y < 20) {
                tile = y == 0 || y == 19 || x == 0 || x == 31 ? 4 : 0;
            } else if (y < 24) {
                tile = x < 24 ? 3 : 5;
            }
            frame.push_back(tile);
            backdrop.push_back(static_cast<u16>((x / 2 + y / 2) % 2 == 0 ? 1 : 2));
        }
    }
    m[17] = MinigameScreen(32, 32, frame);
    m[20] = MinigameScreen(32, 32, backdrop);
    // Top BG: line 0 board 1's backdrop, line 1 board 0's; line 2 the plates
    // (1-8 the slots' colours until they stamp, 9 the rim, 10 the inside).
    std::vector<u16> plateLine(16, Rgb15(24, 24, 24));
    plateLine[0] = 0;
    plateLine[9] = Rgb15(4, 6, 14);
    plateLine[10] = Rgb15(30, 29, 24);
    m[23] = FootprintPalette({ { 0, Rgb15(10, 22, 12), Rgb15(14, 26, 16) }, { 0, Rgb15(8, 12, 24),
        Rgb15(12, 16, 28) }, plateLine });
    m[25] = FootprintPalette({ { 0, Rgb15(31, 31, 31), Rgb15(6, 6, 10) } });
    std::vector<u8> topTiles(13 * 32, 0);
    for (u32 t = 1; t < 13; t++) {
        const u8 colour = t == 1 ? 1 : t == 2 ? 2 : t == 3 ? 9 : t == 4 ? 10 : static_cast<u8>(t - 4);
        std::fill(topTiles.begin() + t * 32, topTiles.begin() + t * 32 + 32, static_cast<u8>(colour * 0x11));
    }
    m[22] = CharacterFile(13, 1, topTiles);
    std::vector<u16> plates(32 * 32, 0);
    std::vector<u16> sky;
    for (u32 slot = 0; slot < 8; slot++) {
        const u32 px = slot % 2 == 0 ? 2 : 17;
        const u32 py = 4 + 5 * (slot / 2);
        for (u32 y = 0; y < 4; y++) {
            for (u32 x = 0; x < 14; x++) {
                const bool rim = x == 0 || y == 0 || x == 13 || y == 3;
                const u16 tile = rim ? 3 : (x >= 1 && x <= 4) ? static_cast<u16>(5 + slot) : 4;
                plates[(py + y) * 32 + px + x] = static_cast<u16>(tile | 2u << 12);
            }
        }
    }
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            sky.push_back(static_cast<u16>((x + y) % 4 < 2 ? 1 : 2));
        }
    }
    m[21] = MinigameScreen(32, 32, plates);
    m[24] = MinigameScreen(32, 32, sky);
    m[27] = FootprintBoardModel(Rgb15(20, 26, 18));
    m[28] = FootprintBoardModel(Rgb15(28, 24, 16));
    m[29] = FootprintStampModel();
    return m;
}

// Kinds with a paw of their own: toes 1 + kind % 4. A picture is 4 x 2
// characters with the paw's upper half in characters 4 and 5 and its lower
// half in 0 and 1.
inline std::vector<std::vector<u8>> FootprintPictureMembers(const std::vector<u32> &kinds)
{
    u32 last = 0;
    for (u32 kind : kinds) {
        last = kind + 3 > last ? kind + 3 : last;
    }
    std::vector<std::vector<u8>> m(last + 1, std::vector<u8>(4));
    for (u32 kind : kinds) {
        const std::vector<u8> paw = FootprintTiles(FootprintPaw(1 + kind % 4, kind), 16, 16);
        std::vector<u8> tiles(8 * 32, 0);
        std::copy(paw.begin() + 64, paw.end(), tiles.begin());
        std::copy(paw.begin(), paw.begin() + 64, tiles.begin() + 4 * 32);
        m[kind + 3] = EncodeLz77(CharacterFile(4, 2, tiles), false);
    }
    return m;
}

inline std::vector<u8> FootprintBoardBank()
{
    Codes name = Placeholder(0);
    const Codes end = GameText("");
    name.insert(name.end(), end.begin(), end.end());
    return BuildMessageBank({ name, GameText("EXIT"), GameText("Leave the board?"),
        GameText("The plaza is closing.") }, 0x650);
}

} // namespace test
