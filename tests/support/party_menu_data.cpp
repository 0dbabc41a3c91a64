#include "support/party_menu_data.h"

#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"

#include <string>

namespace test {

namespace {

constexpr u32 kTileBytes = 32;
constexpr u32 kMessageArchive = 26;
constexpr u32 kMessageCount = 205;

void PutPixel(Bytes &tiles, u32 tile, u32 x, u32 y, u8 colour)
{
    u8 &pair = tiles[tile * kTileBytes + y * 4 + x / 2];
    pair = static_cast<u8>((x & 1) != 0 ? (pair & 0x0F) | colour << 4 : (pair & 0xF0) | colour);
}

Bytes SolidTile(u8 colour)
{
    return Bytes(kTileBytes, static_cast<u8>(colour | colour << 4));
}

// A tile of colour a with a one-pixel rim of colour b.
Bytes RimTile(u8 a, u8 b)
{
    Bytes tile(kTileBytes, 0);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            PutPixel(tile, 0, x, y, (x == 0 || y == 0 || x == 7 || y == 7) ? b : a);
        }
    }
    return tile;
}

// The main screen's tiles, shared by the background and the panels:
// 0 clear, 1 the background, 2 a panel's body, 3 its rim, 4 the HP-bar
// frame, 5 the empty panel, 23 the hidden bar frame (the body colour).
Bytes MainTiles()
{
    std::vector<Bytes> tiles(24, SolidTile(0));
    tiles[1] = RimTile(1, 6);
    tiles[2] = SolidTile(2);
    tiles[3] = SolidTile(3);
    tiles[4] = SolidTile(4);
    tiles[5] = RimTile(5, 3);
    tiles[23] = SolidTile(2);
    Bytes out;
    for (const Bytes &t : tiles) {
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

Bytes Screen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Panel A (rows 0-5), panel B (rows 6-11) and the empty panel (12-17): a
// rim around a body, the HP-bar frame on row 3, columns 6-14.
Bytes PanelScreen()
{
    std::vector<u16> entries(32 * 32, 0);
    for (u32 part = 0; part < 3; ++part) {
        for (u32 y = 0; y < 6; ++y) {
            for (u32 x = 0; x < 16; ++x) {
                u16 tile = (x == 0 || y == 0 || x == 15 || y == 5) ? 3 : 2;
                if (part < 2 && y == 3 && x >= 6 && x <= 14) {
                    tile = 4;
                }
                if (part == 2) {
                    tile = 5;
                }
                entries[(part * 6 + y) * 32 + x] = tile;
            }
        }
    }
    return Screen(entries);
}

// Line 0: the text (letter 15, shadow 14) on the background (1, rim 6);
// lines 3-10 the panels' eight looks: body 2, rim 3, bar frame 4, and the
// bar's colours 9-10 (green, yellow, red in looks 0, 1 and 2).
Bytes MainPalettes()
{
    PaletteDesc desc;
    desc.colors.assign(16 * 11, 0);
    auto line = [&](u32 n) { return desc.colors.begin() + 16 * n; };
    line(0)[1] = Rgb15(4, 8, 14);
    line(0)[6] = Rgb15(6, 11, 18);
    line(0)[14] = Rgb15(8, 8, 8);
    line(0)[15] = Rgb15(31, 31, 31);
    line(1)[3] = Rgb15(12, 12, 12);
    line(1)[5] = Rgb15(7, 9, 12);
    const u16 bodies[8] = { Rgb15(6, 16, 24), Rgb15(6, 20, 12), Rgb15(14, 10, 10), 0, Rgb15(28, 18, 6),
        Rgb15(26, 22, 6), Rgb15(24, 14, 12), Rgb15(26, 8, 8) };
    const u16 bars[3][2] = { { Rgb15(4, 28, 6), Rgb15(2, 18, 4) }, { Rgb15(30, 26, 4), Rgb15(20, 16, 2) },
        { Rgb15(30, 6, 4), Rgb15(18, 2, 2) } };
    for (u32 look = 0; look < 8; ++look) {
        auto l = line(3 + look);
        l[2] = bodies[look];
        l[3] = Rgb15(31, 31, 31);
        l[4] = Rgb15(4, 4, 4);
        l[9] = bars[look < 3 ? look : 0][0];
        l[10] = bars[look < 3 ? look : 0][1];
        l[14] = Rgb15(8, 8, 8);
        l[15] = Rgb15(31, 31, 31);
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

} // namespace

Bytes PartyMenuButtonTiles()
{
    constexpr u32 kStates = 3;
    Bytes tiles((5 + 25 * kStates) * kTileBytes, 0);
    for (u32 state = 0; state < kStates; ++state) {
        for (u32 py = 0; py < 40; ++py) {
            for (u32 px = 0; px < 40; ++px) {
                const int dx = static_cast<int>(px) * 2 - 39;
                const int dy = static_cast<int>(py) * 2 - 39;
                const int r = static_cast<int>(kPartyMenuButtonRadius) * 2;
                if (dx * dx + dy * dy > r * r) {
                    continue;
                }
                const u32 tile = 5 + 25 * state + 5 * (py / 8) + px / 8;
                PutPixel(tiles, tile, px % 8, py % 8, static_cast<u8>(1 + state));
            }
        }
    }
    return tiles;
}

std::vector<Bytes> PartyMenuGraphicsMembers(u32 count)
{
    std::vector<Bytes> all(kPartyMenuGraphicsMembers);
    const Bytes buttons = PartyMenuButtonTiles();
    all[3] = CharacterFile(static_cast<u16>(buttons.size() / kTileBytes), 1, buttons);
    all[4] = PaletteFile({ 0, Rgb15(28, 6, 6), Rgb15(31, 16, 8), Rgb15(31, 28, 10) });
    all[12] = CharacterFile(2, 1, [] {
        Bytes t = SolidTile(0);
        const Bytes one = SolidTile(1);
        t.insert(t.end(), one.begin(), one.end());
        return t;
    }());
    all[13] = PaletteFile({ 0, Rgb15(3, 6, 12) });
    all[14] = Screen(std::vector<u16>(32 * 32, 1));
    const Bytes main = MainTiles();
    all[15] = CharacterFile(static_cast<u16>(main.size() / kTileBytes), 1, main);
    all[16] = MainPalettes();
    all[17] = Screen(std::vector<u16>(32 * 32, 1));
    all[22] = PanelScreen();
    all.resize(count);
    return all;
}

void WritePartyMenuGraphics(u32 count)
{
    WriteGameArchive(kPartyMenuGraphicsArchive, PartyMenuGraphicsMembers(count));
}

std::vector<Codes> PartyMenuMessages()
{
    std::vector<Codes> entries;
    for (u32 i = 0; i < kMessageCount; ++i) {
        entries.push_back(GameText("M" + std::to_string(i)));
    }
    return entries;
}

Bytes PartyMenuMessageBank()
{
    return BuildMessageBank(PartyMenuMessages(), 0x1234);
}

void WritePartyMenuData()
{
    WritePartyMenuGraphics();
    WriteMessageArchive(Archive_GetPath(kMessageArchive), { { kPartyMenuMessageBank, PartyMenuMessageBank() } });
}

} // namespace test
