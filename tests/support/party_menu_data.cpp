#include "support/party_menu_data.h"

#include "game/system/files/archive.h"
#include "support/archive_builder.h"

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
    std::vector<Bytes> members(count);
    if (count > 3) {
        members[3] = PartyMenuButtonTiles();
    }
    return members;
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

void WritePartyMenuData()
{
    WritePartyMenuGraphics();
    WriteMessageArchive(Archive_GetPath(kMessageArchive),
        { { kPartyMenuMessageBank, BuildMessageBank(PartyMenuMessages(), 0x1234) } });
}

} // namespace test
