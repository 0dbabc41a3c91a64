#include "support/summary_screen_data.h"

#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <array>
#include <map>
#include <string>

namespace test {

namespace {

constexpr u32 kTileBytes = 32;
constexpr u32 kMessageArchive = 26;

void PutPixel(Bytes &tiles, u32 tile, u32 x, u32 y, u8 colour)
{
    u8 &pair = tiles[tile * kTileBytes + y * 4 + x / 2];
    pair = static_cast<u8>((x & 1) != 0 ? (pair & 0x0F) | colour << 4 : (pair & 0xF0) | colour);
}

void FillTile(Bytes &tiles, u32 tile, u8 colour)
{
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            PutPixel(tiles, tile, x, y, colour);
        }
    }
}

// A bar cell of filled pixels out of 8: rows 2-5 in colour 3, the rest 4.
void BarTile(Bytes &tiles, u32 tile, u32 filled)
{
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            const bool bar = y >= 2 && y <= 5;
            PutPixel(tiles, tile, x, y, bar ? (x < filled ? 3 : 4) : 2);
        }
    }
}

// Tiles 0 clear, 1 the background, 2 the page panel, 5 the panel's rim;
// 172-180 the experience bar's cells and 192-200, 224-232, 256-264 the HP
// bar's (drawn with palette line 10).
Bytes MainTiles()
{
    Bytes tiles(266 * kTileBytes, 0);
    FillTile(tiles, 1, 1);
    FillTile(tiles, 2, 2);
    FillTile(tiles, 5, 5);
    for (u32 base : { 172u, 192u, 224u, 256u }) {
        for (u32 k = 0; k <= 8; ++k) {
            BarTile(tiles, base + k, k);
        }
    }
    return tiles;
}

Bytes Screen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// The page's background: the title strip and the page's panel on the
// right (columns 14-31, rows 2-23) with a rim, tinted by palette line
// 1 + page mod 4.
Bytes PageScreen(u32 page)
{
    std::vector<u16> entries(32 * 32, 1);
    const u16 tint = static_cast<u16>((1 + page % 4) << 12);
    for (u32 y = 2; y < 24; ++y) {
        for (u32 x = 13; x < 32; ++x) {
            entries[y * 32 + x] = static_cast<u16>((x == 13 || y == 2 || y == 23 ? 5 : 2) | tint);
        }
    }
    for (u32 x = 0; x < 32; ++x) {
        entries[x] = entries[32 + x] = static_cast<u16>(5 | tint);
    }
    return Screen(entries);
}

Bytes MainPalette()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 16, 0);
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    const u16 tints[5] = { Rgb15(20, 24, 28), Rgb15(28, 20, 16), Rgb15(16, 26, 18), Rgb15(18, 20, 30),
        Rgb15(28, 26, 14) };
    for (u32 l = 0; l < 5; ++l) {
        line(l)[1] = Rgb15(4, 8, 14);
        line(l)[2] = Rgb15(30, 30, 28);
        line(l)[3] = Rgb15(6, 26, 30);
        line(l)[4] = Rgb15(10, 10, 10);
        line(l)[5] = tints[l];
    }
    // The HP bar: green, yellow and red cells take the same line.
    line(10)[2] = Rgb15(30, 30, 28);
    line(10)[3] = Rgb15(4, 28, 6);
    line(10)[4] = Rgb15(10, 10, 10);
    line(15)[1] = Rgb15(4, 4, 4);
    line(15)[2] = Rgb15(18, 18, 18);
    line(15)[3] = Rgb15(4, 8, 30);
    line(15)[4] = Rgb15(16, 18, 30);
    line(15)[5] = Rgb15(30, 4, 4);
    line(15)[6] = Rgb15(30, 18, 18);
    line(15)[14] = Rgb15(8, 8, 8);
    line(15)[15] = Rgb15(31, 31, 31);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// The tab sheet: tab b in look s is the 5 x 5 block of tiles 30 + (b / 2)
// 150 + (b mod 2) 15 + 5 s + 30 i + j; a round button in colour 1 + s with
// the page number's dots in colour 4 (transparent corners).
Bytes TabTiles()
{
    Bytes tiles((30 + 4 * 150) * kTileBytes, 0);
    for (u32 b = 0; b < 8; ++b) {
        for (u32 s = 0; s < 3; ++s) {
            for (u32 py = 0; py < 40; ++py) {
                for (u32 px = 0; px < 40; ++px) {
                    const int dx = static_cast<int>(px) * 2 - 39;
                    const int dy = static_cast<int>(py) * 2 - 39;
                    if (dx * dx + dy * dy > 36 * 36) {
                        continue;
                    }
                    u8 colour = static_cast<u8>(1 + s);
                    // b + 1 dots in a row across the middle.
                    const u32 dot = px / 4;
                    if (py >= 18 && py < 22 && px % 4 < 2 && dot >= 1 && dot <= b + 1) {
                        colour = 4;
                    }
                    const u32 i = py / 8;
                    const u32 j = px / 8;
                    const u32 tile = 30 + (b / 2) * 150 + (b % 2) * 15 + s * 5 + i * 30 + j;
                    PutPixel(tiles, tile, px % 8, py % 8, colour);
                }
            }
        }
    }
    return tiles;
}

Bytes SubPalette()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 5, 0);
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    line(0)[1] = Rgb15(3, 6, 12);
    const u16 bodies[5] = { 0, Rgb15(30, 12, 10), Rgb15(10, 26, 12), Rgb15(10, 14, 30), Rgb15(28, 24, 6) };
    for (u32 l = 1; l < 5; ++l) {
        line(l)[1] = bodies[l];
        line(l)[2] = Rgb15(31, 31, 31);
        line(l)[3] = Rgb15(12, 12, 12);
        line(l)[4] = Rgb15(2, 2, 2);
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

Codes Concat(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(0xFFFF);
    return all;
}

std::vector<Codes> NamedBank(u32 count, const std::string &prefix)
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < count; ++i) {
        std::string text = prefix;
        text += std::to_string(i);
        entries.push_back(GameText(text));
    }
    return entries;
}

} // namespace

std::vector<Bytes> SummaryGraphicsMembers()
{
    std::vector<Bytes> all(kSummaryGraphicsMembers);
    const Bytes main = MainTiles();
    all[0] = CharacterFile(static_cast<u16>(main.size() / kTileBytes), 1, main);
    all[1] = MainPalette();
    const Bytes tabs = TabTiles();
    all[2] = CharacterFile(static_cast<u16>(tabs.size() / kTileBytes), 1, tabs);
    for (u32 page = 0; page < 8; ++page) {
        all[3 + page] = PageScreen(page);
    }
    all[11] = Screen(std::vector<u16>(32 * 32, 0));
    all[12] = all[3];
    all[13] = all[3];
    all[14] = SubPalette();
    all[15] = Screen(std::vector<u16>(32 * 32, 1));
    Bytes sub(2 * kTileBytes, 0);
    FillTile(sub, 1, 1);
    all[16] = CharacterFile(2, 1, sub);
    return all;
}

void WriteSummaryGraphics()
{
    WriteGameArchive(kSummaryGraphicsArchive, SummaryGraphicsMembers());
}

std::vector<Codes> SummaryMessages()
{
    std::vector<Codes> entries = NamedBank(200, "T");
    const std::map<u32, std::string> plain = {
        { 1, "M" }, { 2, "F" }, { 4, "ITEM" }, { 6, "NONE" }, { 7, "INFO" }, { 8, "No" }, { 10, "NAME" },
        { 12, "TYPE" }, { 13, "OT" }, { 15, "ID" }, { 17, "EXP" }, { 19, "TO NEXT" }, { 22, "---" },
        { 23, "MEMO" }, { 109, "SKILLS" }, { 110, "HP" }, { 111, "ATTACK" }, { 112, "DEFENCE" },
        { 113, "SP ATK" }, { 114, "SP DEF" }, { 115, "SPEED" }, { 116, "ABILITY" }, { 117, "/" },
        { 126, "CONDITION" }, { 127, "SHINE" }, { 128, "MOVES" }, { 129, "A LIST" }, { 135, "PP" },
        { 153, "--" }, { 157, "CONTEST" }, { 158, "A LIST" }, { 160, "APPEAL" }, { 161, "A EXIT" },
        { 162, "EXIT" }, { 179, "RIBBONS" }, { 180, "A LIST" }, { 182, "RIBBONS" },
    };
    for (const auto &[entry, text] : plain) {
        entries[entry] = GameText(text);
    }
    // Entries with one placeholder in slot 0.
    const std::map<u32, std::string> withSlot = { { 0, "" }, { 3, "" }, { 5, "" }, { 9, "" }, { 11, "" },
        { 14, "" }, { 16, "" }, { 18, "" }, { 21, "" }, { 118, "" }, { 119, "" }, { 120, "" }, { 121, "" },
        { 122, "" }, { 123, "" }, { 124, "" }, { 125, "" }, { 183, "" } };
    for (const auto &[entry, text] : withSlot) {
        entries[entry] = Concat({ GameChars(text), Placeholder(0) });
    }
    for (u32 slot = 0; slot < 10; ++slot) {
        entries[136 + slot] = Concat({ Placeholder(0) });
    }
    for (u32 nature = 0; nature < 25; ++nature) {
        entries[24 + nature] = GameText("NATURE " + std::to_string(nature));
    }
    entries[49] = Concat({ GameChars("MET AT LV "), Placeholder(3) });
    entries[50] = entries[49];
    for (u32 c = 71; c < 101; ++c) {
        entries[c] = GameText("TRAIT " + std::to_string(c - 71));
    }
    for (u32 f = 65; f <= 70; ++f) {
        entries[f] = GameText("LIKES " + std::to_string(f - 65));
    }
    return entries;
}

void WriteSummaryKindData()
{
    std::vector<Bytes> kinds;
    for (u32 s = 0; s < 500; ++s) {
        SpeciesFields fields;
        fields.types = s == 7 ? std::array<u8, 2> { 11, 11 } : std::array<u8, 2> { 0, 12 };
        kinds.push_back(SpeciesRecord(fields));
    }
    WriteGameArchive(2, kinds);
    std::array<u32, 101> curve {};
    for (u32 n = 0; n <= 100; ++n) {
        curve[n] = 10 * n * n;
    }
    WriteGameArchive(3, { GrowthCurve(curve) });
    WriteGameArchive(9, std::vector<Bytes>(470, MoveRecord({ .pp = 20 })));
}

void WriteSummaryScreenData()
{
    WriteSummaryGraphics();
    WriteSummaryKindData();
    WriteMessageArchive(Archive_GetPath(kMessageArchive),
        { { 455, BuildMessageBank(SummaryMessages(), 0x1234) }, { 647, BuildMessageBank(NamedBank(470, "MOVE "), 0x2345) },
            { 610, BuildMessageBank(NamedBank(130, "ABILITY "), 0x3456) },
            { 612, BuildMessageBank(NamedBank(130, "DOES THINGS "), 0x4567) },
            { 412, BuildMessageBank(NamedBank(500, "KIND "), 0x5678) } });
}

} // namespace test
