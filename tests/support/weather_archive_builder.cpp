/*
 * Builds every member of the weather test archive in memory from small drawing rules and writes it
 * to disk as one file. Particle pictures are drawn on a 16 x 16 index image, cut into 4-bit tiles
 * and paired with a palette, while one cell bank and one animation bank serve all particle sets.
 * Overlays come from a pattern that yields four tiles and a tilemap choosing among them.
 * WeatherArchiveMembers puts each result at the member number the resource tables name, so the
 * builders, the table rows and the header's constants must change together. The drawing helpers
 * share no state beyond the image or byte vector passed in.
 */
#include "support/weather_archive_builder.h"

#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/underground_effect_archive.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

namespace test {

namespace {

constexpr u32 kBlockCellBank = 0x4345424B;
constexpr u32 kBlockAnimBank = 0x41424E4B;
constexpr u32 kBlockScreen = 0x5343524E;
constexpr u32 kFrames = 20;
constexpr const char *kDefaultAnimPath = "data/clact_default.NANR";

u16 Rgb(u32 r, u32 g, u32 b)
{
    // Five bits per channel with red lowest, so Rgb(31, 0, 31) is 31 | 31 << 10 = 0x7C1F. Nothing
    // is masked: a red or green of 32 would spill into the next channel.
    return static_cast<u16>(r | g << 5 | b << 10);
}

// 16 x 16 pixels of colour indices, row-major.
using Image = std::array<u8, 256>;

void Dot(Image &image, s32 x, s32 y, u8 colour)
{
    // Pixels outside the image are dropped, so Box and Line may run over an edge without writing
    // out of bounds. The coordinates are signed so that negative ones fail this test too.
    if (x >= 0 && x < 16 && y >= 0 && y < 16) {
        image[static_cast<size_t>(y * 16 + x)] = colour;
    }
}

void Box(Image &image, s32 x, s32 y, s32 w, s32 h, u8 colour)
{
    // The far edges are exclusive: x 6, y 5, w 4, h 6 fills columns 6-9 and rows 5-10. A zero or
    // negative size draws nothing.
    for (s32 j = 0; j < h; ++j) {
        for (s32 i = 0; i < w; ++i) {
            Dot(image, x + i, y + j, colour);
        }
    }
}

// A line from (x0, y0) to (x1, y1), one pixel per row or column.
void Line(Image &image, s32 x0, s32 y0, s32 x1, s32 y1, u8 colour)
{
    // The longer axis sets the step count, which leaves no gaps. From (11, 1) to (5, 14) there are
    // 13 steps; step 6 gives x = 11 + (-36 / 13) = 9 and y = 1 + 78 / 13 = 7.
    const s32 steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (s32 s = 0; s <= steps; ++s) {
        // The divisor is at least 1, so a line whose ends coincide draws its single dot instead of
        // dividing by zero.
        Dot(image, x0 + (x1 - x0) * s / std::max(steps, 1), y0 + (y1 - y0) * s / std::max(steps, 1), colour);
    }
}

// Four 8 x 8 tiles of 4-bit pixels in 1D order (top left, top right,
// bottom left, bottom right).
void AppendTiles(std::vector<u8> &bytes, const Image &image)
{
    // Bit 0 of the tile number picks the right half and bit 1 the lower half: tile 2 starts at
    // column 0, row 8. One image adds 4 x 32 = 128 bytes.
    for (u32 tile = 0; tile < 4; ++tile) {
        const u32 ox = (tile & 1) * 8;
        const u32 oy = (tile >> 1) * 8;
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 8; x += 2) {
                const u8 lo = image[(oy + y) * 16 + ox + x];
                const u8 hi = image[(oy + y) * 16 + ox + x + 1];
                // The left pixel goes in the low nibble. Indices must stay within 0-15, or the
                // left pixel would disturb its neighbour.
                bytes.push_back(static_cast<u8>(lo | hi << 4));
            }
        }
    }
}

// The two pictures of one particle set and the colours they share. The drawers only set pixels, so
// they expect an image cleared to index 0, and later shapes cover earlier ones.
struct ParticleLook {
    std::function<void(Image &)> first;
    std::function<void(Image &)> second;
    std::vector<u16> colours; // indices 1-3
};

// Sets 0-9: rain, driving snow, sand, snow, sparkle, heavy rain, ash,
// motes, (8 unused), blizzard.
ParticleLook LookOf(u32 set)
{
    switch (set) {
    case 0:
        return { [](Image &i) { Line(i, 11, 1, 5, 14, 1); Line(i, 12, 1, 6, 14, 2); },
            [](Image &i) { Box(i, 4, 12, 2, 2, 1); Box(i, 10, 12, 2, 2, 1); Box(i, 7, 10, 2, 2, 2); },
            { Rgb(20, 24, 31), Rgb(28, 30, 31), Rgb(10, 14, 26) } };
    case 5:
        return { [](Image &i) { Line(i, 15, 0, 1, 15, 1); Line(i, 14, 0, 0, 15, 2); },
            [](Image &i) { Box(i, 3, 12, 3, 2, 1); Box(i, 10, 12, 3, 2, 1); },
            { Rgb(18, 22, 31), Rgb(28, 30, 31), Rgb(10, 14, 26) } };
    case 3:
        return { [](Image &i) { Box(i, 6, 5, 4, 6, 1); Box(i, 5, 6, 6, 4, 1); Box(i, 7, 7, 2, 2, 2); },
            [](Image &i) { Box(i, 7, 6, 2, 4, 1); Box(i, 6, 7, 4, 2, 1); },
            { Rgb(31, 31, 31), Rgb(24, 26, 31), Rgb(16, 18, 24) } };
    case 1:
        return { [](Image &i) { Box(i, 6, 6, 3, 3, 1); Dot(i, 7, 7, 2); },
            [](Image &i) { Box(i, 7, 7, 2, 2, 1); }, { Rgb(31, 31, 31), Rgb(22, 24, 30), Rgb(16, 18, 24) } };
    case 9:
        return { [](Image &i) { Line(i, 2, 9, 13, 5, 1); Line(i, 3, 10, 12, 7, 2); },
            [](Image &i) { Box(i, 6, 7, 3, 2, 1); }, { Rgb(31, 31, 31), Rgb(22, 25, 30), Rgb(16, 18, 24) } };
    case 2:
        return { [](Image &i) { Box(i, 6, 7, 4, 2, 1); Dot(i, 9, 7, 2); },
            [](Image &i) { Box(i, 5, 6, 6, 3, 1); Box(i, 6, 7, 2, 1, 2); },
            { Rgb(28, 20, 8), Rgb(31, 27, 14), Rgb(18, 12, 4) } };
    case 6:
        return { [](Image &i) { Box(i, 7, 7, 2, 2, 1); }, [](Image &i) { Box(i, 6, 7, 3, 2, 1); },
            { Rgb(20, 20, 18), Rgb(26, 26, 22), Rgb(12, 12, 10) } };
    case 4:
        return { [](Image &i) { Box(i, 7, 4, 2, 8, 1); Box(i, 4, 7, 8, 2, 1); Box(i, 7, 7, 2, 2, 2); },
            [](Image &i) { Box(i, 7, 6, 2, 4, 1); Box(i, 6, 7, 4, 2, 1); },
            { Rgb(31, 31, 16), Rgb(31, 31, 31), Rgb(24, 20, 4) } };
    case 7:
        return { [](Image &i) { Box(i, 6, 6, 4, 4, 1); Box(i, 7, 7, 2, 2, 2); },
            [](Image &i) { Box(i, 7, 7, 2, 2, 1); }, { Rgb(14, 30, 18), Rgb(26, 31, 26), Rgb(6, 20, 10) } };
    // Set 8 and any number above 9 get this magenta square, so an unknown set still yields a valid
    // picture and palette.
    default:
        return { [](Image &i) { Box(i, 6, 6, 4, 4, 1); }, [](Image &i) { Box(i, 7, 7, 2, 2, 1); },
            { Rgb(31, 0, 31), Rgb(31, 31, 31), Rgb(16, 0, 16) } };
    }
}

std::vector<u8> ParticleChars(u32 set)
{
    // Tile 0 stays blank: a cleared OAM entry shows it at the corner.
    std::vector<u8> bytes(32, 0);
    const ParticleLook look = LookOf(set);
    Image first {};
    // The first look fills tiles 1-4 and the second tiles 5-8, the starts that ParticleCellBank
    // gives its cells. Swapping the two would swap what the animation shows.
    look.first(first);
    AppendTiles(bytes, first);
    Image second {};
    look.second(second);
    AppendTiles(bytes, second);
    // The blank tile and two images make 32 + 128 + 128 = 288 bytes, the nine tiles of a 3 x 3
    // sheet.
    return ObjCharacterFile(3, 3, bytes);
}

std::vector<u8> ParticlePalette(u32 set)
{
    std::vector<u16> colours(16, 0);
    const ParticleLook look = LookOf(set);
    for (size_t i = 0; i < look.colours.size(); ++i) {
        // Shifted by one because index 0 is the transparent colour of a 4-bit tile; the look's
        // first colour is therefore the one drawn with index 1.
        colours[i + 1] = look.colours[i];
    }
    return PaletteFile(colours);
}

std::vector<u8> ParticleCellBank()
{
    CellBankDesc cells;
    // The position in this list is the cell number the animation frames refer to: 0 starts at tile
    // 1, 1 at tile 5.
    cells.cells.push_back(UndergroundSquareCell(1));
    cells.cells.push_back(UndergroundSquareCell(5));
    return G2dFile(kBlockCellBank, CellBankBlockData(cells));
}

std::vector<u8> ParticleAnimBank()
{
    AnimSequenceDesc sequence;
    for (u32 i = 0; i < kFrames; ++i) {
        AnimFrameDesc frame;
        // Cell 1 shows for two of the 20 frames, cell 0 for the other 18.
        frame.index = i == 3 || i == 4 ? 1 : 0;
        sequence.frames.push_back(frame);
    }
    AnimBankDesc bank;
    bank.sequences.push_back(sequence);
    return G2dFile(kBlockAnimBank, AnimBankBlockData(bank));
}

// 8 x 8 pixels of colour indices.
using Tile = std::array<u8, 64>;

void AppendTile(std::vector<u8> &bytes, const Tile &tile)
{
    for (u32 i = 0; i < 64; i += 2) {
        bytes.push_back(static_cast<u8>(tile[i] | tile[i + 1] << 4));
    }
}

// One pattern selects both the pixels in OverlayTiles and the layout in OverlayMap, but the two
// may be mixed, since each map uses only tile numbers 0-3.
enum class Pattern { Streaks, Sheet, Blobs, Bands, Vignette };

// Tile 0 blank, 1 and 2 the pattern's two tiles, 3 a full tile.
std::vector<u8> OverlayTiles(Pattern pattern)
{
    Tile blank {};
    Tile a {};
    Tile b {};
    Tile full {};
    full.fill(1);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            u8 &pa = a[y * 8 + x];
            u8 &pb = b[y * 8 + x];
            switch (pattern) {
            case Pattern::Streaks:
                // The sum x + 2y shifts the streak two pixels left on each row down. Over 8 rows
                // it grows by 16, a multiple of 8, so repeated tiles join without a seam.
                pa = (x + 2 * y) % 8 == 0 ? 1 : 0;
                pb = (x + 2 * y + 4) % 16 == 0 ? 2 : 0;
                break;
            case Pattern::Sheet:
                pa = 1;
                pb = 1;
                break;
            case Pattern::Blobs:
                // The coordinates are unsigned, yet the squares come out right through wraparound:
                // at x = 0, y = 4 the product is 9, below 12, so the pixel is set.
                pa = (x - 3) * (x - 3) + (y - 4) * (y - 4) < 12 ? 1 : 0;
                pb = (x + y) % 3 == 0 ? 2 : 1;
                break;
            case Pattern::Bands:
                pa = y < 3 ? 1 : 0;
                pb = y % 4 == 0 ? 2 : 0;
                break;
            case Pattern::Vignette:
                pa = 1;
                pb = (x + y) % 2 == 0 ? 1 : 0;
                break;
            }
        }
    }
    std::vector<u8> bytes;
    AppendTile(bytes, blank);
    AppendTile(bytes, a);
    AppendTile(bytes, b);
    AppendTile(bytes, full);
    return CharacterFile(4, 1, bytes);
}

std::vector<u8> OverlayMap(Pattern pattern)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            u16 tile = 0;
            switch (pattern) {
            case Pattern::Streaks:
                // The test for tile 2 comes first and wins over the checkerboard: (1, 1) gives 10
                // % 5 = 0 and tile 2, while (2, 0) gives 4 and falls to tile 1.
                tile = (x * 7 + y * 3) % 5 == 0 ? 2 : ((x + y) % 2 == 0 ? 1 : 0);
                break;
            case Pattern::Sheet:
                tile = 3;
                break;
            case Pattern::Blobs:
                tile = (x * 5 + y * 11) % 7 < 3 ? 1 : ((x + y) % 4 == 0 ? 2 : 0);
                break;
            case Pattern::Bands:
                tile = y % 4 == 0 ? 1 : (y % 4 == 2 ? 2 : 0);
                break;
            case Pattern::Vignette: {
                // Doubled coordinates put the centre between tiles, at column 15.5 and row 11.5,
                // the middle of the 32 x 24 tiles a screen shows. Corner (0, 0) gives 961 + 529 =
                // 1490 and the full tile; (15, 11) gives 2 and stays blank.
                const s32 dx = static_cast<s32>(x) * 2 - 31;
                const s32 dy = static_cast<s32>(y) * 2 - 23;
                const s32 d = dx * dx + dy * dy;
                tile = d > 900 ? 3 : (d > 500 ? 1 : (d > 250 ? 2 : 0));
                break;
            }
            }
            // The entry is a bare tile number, so its flip bits are clear and its palette number
            // is 0.
            screen.entries.push_back(tile);
        }
    }
    return G2dFile(kBlockScreen, ScreenBlockData(screen));
}

std::vector<u8> OverlayPalette(u16 first, u16 second)
{
    std::vector<u16> colours(16, 0);
    // Overlay tiles use no index above 2. Those of the sheet and vignette patterns use only index
    // 1, so the second colour never shows there.
    colours[1] = first;
    colours[2] = second;
    return PaletteFile(colours);
}

} // namespace

std::vector<u8> WeatherTableFile(u32 type, const std::vector<WeatherTableRow> &rows)
{
    return SpriteTableFile(type, rows);
}

std::vector<WeatherTableRow> WeatherTableRows(u32 tableMember)
{
    const s32 archive = static_cast<s32>(kWeatherArchive);
    std::vector<WeatherTableRow> rows;
    for (u32 set = 0; set < kWeatherParticleSets; ++set) {
        const s32 id = static_cast<s32>(set);
        switch (tableMember) {
        case kWeatherCellTable:
            // All ten rows name the same bank and differ only in their id. The character and
            // palette rows below step through members instead: set 3 names 70 and 80.
            rows.push_back({ archive, static_cast<s32>(kWeatherCellBankMember), 0, id, 0, 0 });
            break;
        case kWeatherAnimTable:
            rows.push_back({ archive, static_cast<s32>(kWeatherAnimBankMember), 0, id, 0, 0 });
            break;
        case kWeatherCharTable:
            rows.push_back({ archive, static_cast<s32>(kWeatherFirstCharMember + set), 0, id, 1, 0 });
            break;
        // Any number other than the three tables above ends here and gets palette rows.
        default:
            rows.push_back({ archive, static_cast<s32>(kWeatherFirstPaletteMember + set), 0, id, 1, 1 });
            break;
        }
    }
    return rows;
}

std::vector<std::vector<u8>> WeatherArchiveMembers()
{
    // Members not assigned below stay empty but keep their place, so the numbering holds. The last
    // palette lands on 77 + 9 = 86, the final slot.
    std::vector<std::vector<u8>> members(kWeatherArchiveMembers);
    // Overlay sets {palette, tiles, tilemap}: 0 blizzard, 1 sandstorm, 2
    // flicker, 3 slow fall, 4 lightning, 5 faint, 6 fog, 7 darkness, 8 full,
    // 9 wavy fog, 10 pulse.
    members[36] = OverlayTiles(Pattern::Streaks);
    members[38] = OverlayMap(Pattern::Streaks);
    members[21] = OverlayPalette(Rgb(28, 30, 31), Rgb(31, 31, 31));
    // A second palette for the streaks in 36 and 38: the blizzard and the sandstorm share pictures
    // and differ in colour only.
    members[37] = OverlayPalette(Rgb(28, 20, 8), Rgb(31, 26, 12));
    members[8] = OverlayTiles(Pattern::Blobs);
    members[10] = OverlayMap(Pattern::Blobs);
    members[9] = OverlayPalette(Rgb(30, 24, 10), Rgb(31, 30, 20));
    // Streak tiles under the band map: the streaks appear on every second tile row, with blank
    // rows between.
    members[44] = OverlayTiles(Pattern::Streaks);
    members[43] = OverlayMap(Pattern::Bands);
    members[42] = OverlayPalette(Rgb(18, 18, 16), Rgb(24, 24, 20));
    members[29] = OverlayTiles(Pattern::Sheet);
    members[31] = OverlayMap(Pattern::Sheet);
    members[30] = OverlayPalette(Rgb(31, 31, 31), Rgb(31, 31, 31));
    members[45] = OverlayTiles(Pattern::Blobs);
    members[47] = OverlayMap(Pattern::Blobs);
    members[46] = OverlayPalette(Rgb(24, 26, 31), Rgb(28, 29, 31));
    members[51] = OverlayPalette(Rgb(31, 31, 31), Rgb(26, 26, 28));
    members[53] = OverlayTiles(Pattern::Sheet);
    members[54] = OverlayMap(Pattern::Sheet);
    members[52] = OverlayPalette(Rgb(0, 0, 2), Rgb(0, 0, 2));
    members[48] = OverlayTiles(Pattern::Sheet);
    members[50] = OverlayMap(Pattern::Blobs);
    members[49] = OverlayPalette(Rgb(16, 24, 31), Rgb(24, 28, 31));
    members[56] = OverlayTiles(Pattern::Bands);
    members[57] = OverlayMap(Pattern::Bands);
    members[55] = OverlayPalette(Rgb(31, 31, 31), Rgb(28, 28, 30));
    members[59] = OverlayTiles(Pattern::Vignette);
    members[60] = OverlayMap(Pattern::Vignette);
    members[58] = OverlayPalette(Rgb(6, 0, 10), Rgb(12, 2, 16));

    // The type passed must match the table: 2 cells, 3 animations, 0 characters, 1 palettes.
    members[kWeatherCellTable] = WeatherTableFile(2, WeatherTableRows(kWeatherCellTable));
    members[kWeatherAnimTable] = WeatherTableFile(3, WeatherTableRows(kWeatherAnimTable));
    members[kWeatherCharTable] = WeatherTableFile(0, WeatherTableRows(kWeatherCharTable));
    members[kWeatherPaletteTable] = WeatherTableFile(1, WeatherTableRows(kWeatherPaletteTable));
    members[kWeatherCellBankMember] = ParticleCellBank();
    members[kWeatherAnimBankMember] = ParticleAnimBank();
    for (u32 set = 0; set < kWeatherParticleSets; ++set) {
        members[kWeatherFirstCharMember + set] = ParticleChars(set);
        members[kWeatherFirstPaletteMember + set] = ParticlePalette(set);
    }
    return members;
}

void WriteWeatherArchive(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile("data/weather_sys.narc", BuildArchive(members));
    // An animation file already in place is kept, so a test can supply its own beforehand. The
    // path is relative, so the check depends on the current directory.
    if (!std::filesystem::exists(kDefaultAnimPath)) {
        WriteDataFile(kDefaultAnimPath, ParticleAnimBank());
    }
}

} // namespace test
