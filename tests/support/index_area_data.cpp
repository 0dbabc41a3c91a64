#include "support/index_area_data.h"

#include "game/data/items/item_data.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/bag_archive.h"
#include "support/battle_screen_data.h"
#include "support/g2d_file_builder.h"

#include <functional>

namespace test {

namespace {

constexpr u32 kListKinds = 10;
constexpr u32 kListStride = 495;
constexpr u32 kFirstList = 4;

void PutU32(std::vector<u8> &bytes, u32 v)
{
    for (u32 i = 0; i < 4; i++) {
        bytes.push_back(static_cast<u8>(v >> (8 * i)));
    }
}

std::vector<u8> Screen(u32 w, u32 h, const std::function<u16(u32, u32)> &entry)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(w * 8);
    screen.height = static_cast<u16>(h * 8);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

u16 Tile(u16 tile, u16 palette)
{
    return static_cast<u16>(tile | palette << 12);
}

// Sprite pieces of w x h pixels one after another, from a pixel function of
// (piece, x, y).
std::vector<u8> Pieces(u32 count, u32 w, u32 h, const std::function<u8(u32, u32, u32)> &pixel)
{
    return BagSpriteTiles(count, w, h, [&](u32 x, u32 y) { return pixel(x / w, x % w, y); });
}

// Cells of one OAM each, one sequence per cell.
std::vector<std::vector<u8>> OneCellEach(u32 count, s16 dx, s16 dy, u16 shape, u16 size, u16 tilesPerCell, u16 radius)
{
    std::vector<std::vector<std::array<u16, 3>>> cells;
    for (u32 k = 0; k < count; k++) {
        cells.push_back({ BagOam(dx, dy, shape, size, static_cast<u16>(tilesPerCell * k)) });
    }
    return BagCellsAndAnims(cells, radius, count);
}

// A 5 x 5 tile sheet of 48 tiles in a 40 x 32 bitmap: tile 1 the fill,
// the outline tiles 2-47 the rim colour.
std::vector<u8> TileSheet(u8 fill, u8 rim)
{
    return BagBitmapFile(40, 32, [fill, rim](u32 x, u32 y) {
        const u32 n = (y / 5) * 8 + x / 5;
        if (y >= 30 || n == 0) {
            return u8 { 0 };
        }
        return n == 1 ? fill : rim;
    });
}

} // namespace

AreaShapeRecord AreaRectangle(u8 x, u8 y, u8 w, u8 h)
{
    AreaShapeRecord shape { x, y, w, h, {} };
    shape.cells.assign(static_cast<size_t>(w) * h, 1);
    return shape;
}

std::vector<std::vector<u8>> AreaArchiveMembers(const AreaArchive &archive)
{
    std::vector<std::vector<u8>> m(kFirstList + kListKinds * kListStride);
    for (const AreaMarkerRecord &marker : archive.markers) {
        m[0].insert(m[0].end(), { marker.column, marker.row, marker.variant, 0 });
    }
    for (const AreaShapeRecord &shape : archive.shapes) {
        m[2].insert(m[2].end(), { shape.x, shape.y, shape.width, shape.height });
        for (u32 i = 0; i < 32; i++) {
            m[2].push_back(i < shape.cells.size() ? shape.cells[i] : 0);
        }
    }
    m[1] = { 0, 0, 0, 0 };
    m[3] = { 0, 0, 0, 0 };
    for (const auto &[key, ids] : archive.lists) {
        const auto &[kind, species] = key;
        if (kind >= kListKinds || species >= kListStride) {
            continue;
        }
        std::vector<u8> &bytes = m[kFirstList + kind * kListStride + species];
        for (u32 id : ids) {
            PutU32(bytes, id);
        }
        // The closing element, never an area.
        PutU32(bytes, 0xFFFFFFFFu);
    }
    return m;
}

void WriteAreaArchive(const AreaArchive &archive)
{
    WriteDataFile(Archive_GetPath(kAreaArchive), BuildArchive(AreaArchiveMembers(archive)));
}

u16 AreaPanelColour(u32 time, u32 palette)
{
    static const u16 colours[3][3] = {
        { Rgb15(30, 28, 16), Rgb15(24, 20, 8), Rgb15(28, 24, 12) }, // morning: pale yellow, in-betweens
        { Rgb15(12, 22, 31), Rgb15(8, 16, 26), Rgb15(10, 19, 28) }, // day: sky blue
        { Rgb15(3, 4, 12), Rgb15(8, 6, 18), Rgb15(6, 5, 15) },      // night: deep navy
    };
    return colours[time % 3][palette % 3];
}

void AddAreaGraphics(std::vector<std::vector<u8>> &m)
{
    // Grid art in BG palette 8: 1 orange, 2 brown, 3 teal, 4 dark teal.
    m[30] = TileSheet(1, 2);
    m[31] = TileSheet(3, 4);
    // The map: sea (tile 11), a grey land block under the grid (tile 7),
    // the picture panel at the left (tile 2).
    m[64] = Screen(32, 32, [](u32 x, u32 y) {
        if (x < 10 && y >= 3) {
            return Tile(2, 1);
        }
        return x >= 11 && x < 31 && y >= 3 && y < 23 ? Tile(7, 1) : Tile(11, 1);
    });
    for (u32 member = 65; member <= 68; member++) {
        m[member] = Screen(2, 2, [](u32, u32) { return Tile(5, 1); });
    }
    // The plate: a grey 128 x 32 bar in the plate palette's first line;
    // its text in line 2 (dark letters on light grey); the markers' colours.
    std::vector<u16> plate(16 * 5, 0);
    for (u32 line = 0; line < 5; line++) {
        plate[line * 16 + 1] = line == 2 ? Rgb15(26, 26, 26) : Rgb15(20, 20, 22);
        plate[line * 16 + 2] = Rgb15(14, 14, 16);
        plate[line * 16 + 3] = Rgb15(2, 2, 4);
        plate[line * 16 + 4] = Rgb15(31, 31, 31);
        plate[line * 16 + 6] = Rgb15(31, 28, 4);
        plate[line * 16 + 7] = Rgb15(10, 10, 12);
        plate[line * 16 + 12] = Rgb15(31, 12, 22);
    }
    m[14] = PaletteLinesFile(plate, 5);
    m[93] = Pieces(3, 64, 32, [](u32 piece, u32 x, u32 y) {
        const u32 px = (piece % 2) * 64 + x;
        return static_cast<u8>(px == 0 || y == 0 || px == 127 || y == 31 ? 3 : piece == 2 ? 7 : 1);
    });
    {
        std::vector<std::vector<std::array<u16, 3>>> cells;
        for (u16 k = 0; k < 3; k++) {
            cells.push_back({ BagOam(-64, -16, 1, 3, 0), BagOam(0, -16, 1, 3, 32) });
        }
        auto banks = BagCellsAndAnims(cells, 9, 3);
        m[91] = banks[0];
        m[92] = banks[1];
    }
    // Markers: six 16 x 16 squares, by animation 0-5.
    static const u8 kMarkerColours[6] = { 4, 4, 6, 12, 4, 12 };
    m[108] = Pieces(6, 16, 16, [](u32 piece, u32 x, u32 y) {
        return static_cast<u8>(x == 0 || y == 0 || x == 15 || y == 15 ? 3 : kMarkerColours[piece]);
    });
    auto markers = OneCellEach(6, -8, -8, 0, 1, 4, 3);
    m[106] = markers[0];
    m[107] = markers[1];
    // The panel: the sub layer's upper rows plain, the rest in palette 2.
    m[69] = Screen(32, 32, [](u32, u32 y) { return y < 6 ? Tile(0, 0) : Tile(3, 2); });
    for (u32 t = 0; t < 3; t++) {
        std::vector<u16> colours(48, 0);
        for (u32 p = 0; p < 3; p++) {
            colours[p * 16 + 1] = Rgb15(8, 8, 10);
            colours[p * 16 + 3] = AreaPanelColour(t, p);
        }
        m[15 + t] = PaletteLinesFile(colours, 3);
    }
    // The knob: a 32 x 32 ring by time (tab bar palette colours 8, 11, 10).
    static const u8 kKnobColours[3] = { 8, 11, 10 };
    m[105] = Pieces(3, 32, 32, [](u32 piece, u32 x, u32 y) {
        const s32 dx = static_cast<s32>(x) - 16;
        const s32 dy = static_cast<s32>(y) - 16;
        const s32 d = dx * dx + dy * dy;
        return static_cast<u8>(d < 64 ? 4 : d < 196 ? kKnobColours[piece] : d < 256 ? 3 : 0);
    });
    auto knob = OneCellEach(3, -16, -16, 0, 2, 16, 6);
    m[103] = knob[0];
    m[104] = knob[1];
}

} // namespace test
