#pragma once
// The town map's data for tests: block files ("data/tmap_block.dat", a
// u32 count then 24-byte records; the count may be given apart to build
// hostile files) and a world grid the town map reads through its field
// access, with place names that are the map id's digits (the maps named
// are kept in order). For the screens: archive 17 (a region of sea,
// land, roads and towns on both screens, yellow feature patches, a bottom
// frame and a square button whose edge is colours 1 and 4, its face
// another colour in each frame, and the sprites' graphics with their
// "data/tmapn_*" lists), the sign boards of archive 36, bank 615, a world
// matrix and, for the journal, archive 80 (a ruled page in ten tints, one
// a page), bank 366 and the month names. Header-only.
#include "g2d_resource/resource_file.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/menu_screens/town_map/town_map.h"
#include "fs/fs_file.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/window/window_frame.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/map_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/sprite_list_builder.h"

#include <cstring>
#include <string>
#include <vector>

namespace test {

struct TownMapBlockRecord {
    u16 x = 0;
    u16 y = 0;
    u16 signKind = 2;
    u16 signPicture = 0;
    u16 textA = 0xFFFF;
    u16 textB = 0xFFFF;
    u16 textAX = 0, textAY = 0, textBX = 0, textBY = 0;
    u16 features = 0;
    u16 index = 0x7777; // overwritten on loading
};

inline std::vector<u8> TownMapBlockFile(const std::vector<TownMapBlockRecord> &records, s64 count = -1)
{
    std::vector<u8> bytes(4);
    PutU32(bytes, 0, count < 0 ? static_cast<u32>(records.size()) : static_cast<u32>(count));
    for (const TownMapBlockRecord &r : records) {
        const u16 fields[12] = { r.x, r.y, r.signKind, r.signPicture, r.textA, r.textB, r.textAX, r.textAY, r.textBX,
            r.textBY, r.features, r.index };
        const size_t at = bytes.size();
        bytes.resize(at + 24);
        for (u32 i = 0; i < 12; i++) {
            PutU16(bytes, at + 2 * i, fields[i]);
        }
    }
    return bytes;
}

inline void WriteTownMapBlocks(const std::vector<TownMapBlockRecord> &records)
{
    WriteDataFile(TOWN_MAP_BLOCK_FILE, TownMapBlockFile(records));
}

// Registers itself as the town map's field access while it lives.
class TownMapWorld {
public:
    TownMapWorld() : grid_(900, 0)
    {
        sWorld = this;
        TownMap_RegisterFieldAccess(&kAccess);
    }
    ~TownMapWorld()
    {
        TownMap_RegisterFieldAccess(nullptr);
        sWorld = nullptr;
    }
    TownMapWorld(const TownMapWorld &) = delete;
    TownMapWorld &operator=(const TownMapWorld &) = delete;

    void Set(s32 x, s32 y, u16 mapId) { grid_[static_cast<size_t>(x + 30 * y)] = mapId; }
    void Clear() { std::fill(grid_.begin(), grid_.end(), 0); named_.clear(); }
    const std::vector<u32> &Named() const { return named_; }

private:
    static u16 *LoadGrid(u32 heapId)
    {
        auto *grid = static_cast<u16 *>(Heap_AllocFromHead(heapId, 1800));
        if (grid != nullptr) {
            std::memcpy(grid, sWorld->grid_.data(), 1800);
        }
        return grid;
    }
    static void FreeGrid(u16 *grid) { Heap_Free(grid); }
    static void LoadName(u32 mapId, u32, String *string)
    {
        sWorld->named_.push_back(mapId);
        String_FormatInt(string, static_cast<s32>(mapId), 3, 0, 0);
    }

    static inline TownMapWorld *sWorld = nullptr;
    static constexpr TownMapFieldAccess kAccess { LoadGrid, FreeGrid, LoadName };
    std::vector<u16> grid_;
    std::vector<u32> named_;
};

inline constexpr u32 kTownMapTextBank = TOWN_MAP_TEXT_BANK;
inline constexpr u32 kJournalTextBank = JOURNAL_TEXT_BANK;

// 4-bit tiles from rows of 8 colour indices, 8 rows a tile.
inline std::vector<u8> TownMapTiles(const std::vector<std::vector<u8>> &tiles)
{
    std::vector<u8> bytes;
    for (const std::vector<u8> &tile : tiles) {
        for (size_t i = 0; i < 64; i += 2) {
            bytes.push_back(static_cast<u8>((tile[i] & 15) | (tile[i + 1] & 15) << 4));
        }
    }
    return bytes;
}

inline std::vector<u8> SolidTile(u8 colour)
{
    return std::vector<u8>(64, colour);
}

// A tile of one colour with a ring of another.
inline std::vector<u8> RingTile(u8 inside, u8 ring)
{
    std::vector<u8> tile(64, inside);
    for (u32 i = 0; i < 8; i++) {
        tile[i] = tile[56 + i] = tile[8 * i] = tile[8 * i + 7] = ring;
    }
    return tile;
}

inline std::vector<u8> StripedTile(u8 a, u8 b)
{
    std::vector<u8> tile(64);
    for (u32 i = 0; i < 64; i++) {
        tile[i] = ((i / 8 + i % 8) / 2) % 2 == 0 ? a : b;
    }
    return tile;
}

// Tiles of the maps on both screens: 0 clear, 1 sea, 2 land, 3 a town, 4
// a feature, 5 a road, 6 darker land.
inline std::vector<u8> TownMapMapTiles()
{
    std::vector<u8> sea = SolidTile(1);
    for (u32 i = 0; i < 64; i += 9) {
        sea[i] = 2;
    }
    return TownMapTiles({ SolidTile(0), sea, SolidTile(3), RingTile(5, 4), StripedTile(6, 7), SolidTile(8),
        SolidTile(9) });
}

// A screen of w x h tiles, entry (x, y) from the function; wider than 32
// tiles in the hardware's 32 x 32 blocks.
template <typename Entry>
std::vector<u8> TownMapScreen(u32 w, u32 h, Entry entry)
{
    std::vector<u16> entries(w * h);
    for (u32 y = 0; y < h; y++) {
        for (u32 x = 0; x < w; x++) {
            const u32 index = w > 32 ? (y / 32 * (w / 32) + x / 32) * 1024 + (y % 32) * 32 + x % 32 : x + w * y;
            entries[index] = entry(x, y);
        }
    }
    ScreenDesc desc;
    desc.width = static_cast<u16>(w * 8);
    desc.height = static_cast<u16>(h * 8);
    desc.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc));
}

// A palette file of as many 16-colour lines as given.
inline std::vector<u8> PaletteLinesFile(const std::vector<u16> &colours)
{
    PaletteDesc desc;
    desc.colors = colours;
    desc.colors.resize((colours.size() + 15) / 16 * 16, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

inline std::vector<u16> TownMapPalette(const std::vector<u16> &colours, u32 palettes = 16)
{
    std::vector<u16> all(16 * palettes, 0);
    for (u32 p = 0; p < palettes; p++) {
        for (size_t i = 0; i < colours.size() && i < 16; i++) {
            all[16 * p + i] = colours[i];
        }
    }
    return all;
}

// The sprites' graphics in archive 17 after its screens (members 30-35):
// characters (the cursor's two looks, the player's two appearances, a
// recent mark, a place marker, the flash's two looks), sixteen palette
// lines of distinct colours 1 (the markers' look follows their palette),
// cells, and animations per header: flash, cursor, player, recent mark,
// marker (seven frames alike). Then the resource and header lists.
inline constexpr u32 kTownMapSpriteChars = 30;

inline std::vector<u8> TownMapSpriteTiles()
{
    auto square = [](u8 colour, bool ring) {
        std::vector<std::vector<u8>> tiles(4, std::vector<u8>(64, 0));
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                const bool edge = x < 2 || x > 13 || y < 2 || y > 13;
                if (!ring || edge) {
                    tiles[(y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8] = colour;
                }
            }
        }
        return tiles;
    };
    auto disc = [](u8 colour, u32 radius) {
        std::vector<u8> tile(64, 0);
        for (u32 i = 0; i < 64; i++) {
            const s32 dx = 2 * static_cast<s32>(i % 8) - 7, dy = 2 * static_cast<s32>(i / 8) - 7;
            if (static_cast<u32>(dx * dx + dy * dy) <= radius * radius) {
                tile[i] = colour;
            }
        }
        return tile;
    };
    std::vector<std::vector<u8>> tiles;
    for (const auto &part : { square(1, true), square(2, true) }) {
        tiles.insert(tiles.end(), part.begin(), part.end());
    }
    tiles.push_back(disc(1, 7));
    tiles.push_back(disc(2, 7));
    tiles.push_back(disc(1, 5));
    tiles.push_back(RingTile(1, 2));
    for (const auto &part : { square(1, false), square(2, false) }) {
        tiles.insert(tiles.end(), part.begin(), part.end());
    }
    return TownMapTiles(tiles);
}

inline std::vector<u8> TownMapAnims(const std::vector<std::vector<u16>> &sequences, u16 duration = 8)
{
    AnimBankDesc desc;
    for (const std::vector<u16> &cells : sequences) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 cell : cells) {
            AnimFrameDesc frame;
            frame.duration = duration;
            frame.index = cell;
            sequence.frames.push_back(frame);
        }
        desc.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
}

inline std::vector<std::vector<u8>> TownMapSpriteMembers()
{
    std::vector<std::vector<u8>> members;
    const std::vector<u8> tiles = TownMapSpriteTiles();
    members.push_back(ObjCharacterFile(static_cast<u16>(tiles.size() / 32), 1, tiles));
    std::vector<u16> colours(16 * 16, 0);
    const u16 hues[16] = { Rgb15(31, 4, 4), Rgb15(4, 8, 31), Rgb15(31, 4, 28), Rgb15(31, 31, 31), Rgb15(31, 31, 31),
        Rgb15(14, 14, 14), Rgb15(31, 28, 2), Rgb15(31, 14, 2), Rgb15(2, 28, 31), Rgb15(14, 14, 14), Rgb15(31, 28, 2),
        Rgb15(31, 14, 2), Rgb15(2, 28, 31), Rgb15(31, 31, 31), Rgb15(31, 31, 31), Rgb15(31, 31, 31) };
    for (u32 line = 0; line < 16; line++) {
        colours[16 * line + 1] = hues[line];
        colours[16 * line + 2] = line == 0 ? Rgb15(31, 31, 8) : Rgb15(2, 2, 4);
    }
    members.push_back(PaletteLinesFile(colours));
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    auto cell = [](s16 half, u16 size, u16 tile) {
        CellDesc c;
        c.oams = { SquareOam(static_cast<s16>(-half), static_cast<s16>(-half), size, tile) };
        c.maxX = c.maxY = half;
        c.minX = c.minY = static_cast<s16>(-half);
        return c;
    };
    for (const CellDesc &c : { cell(8, 1, 0), cell(8, 1, 4), cell(4, 0, 8), cell(4, 0, 9), cell(4, 0, 10),
             cell(4, 0, 11), cell(8, 1, 12), cell(8, 1, 16) }) {
        cells.cells.push_back(c);
    }
    members.push_back(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)));
    members.push_back(TownMapAnims({ { 6 }, { 6, 7 } }, 2));
    members.push_back(TownMapAnims({ { 0, 1 } }));
    members.push_back(TownMapAnims({ { 2 }, { 3 } }));
    members.push_back(TownMapAnims({ { 4 } }));
    members.push_back(TownMapAnims(std::vector<std::vector<u16>>(7, { 5 })));
    return members;
}

inline void WriteTownMapSpriteLists()
{
    const s32 a = static_cast<s32>(TOWN_MAP_ARCHIVE);
    const s32 first = static_cast<s32>(kTownMapSpriteChars);
    // Characters and palettes once for each screen: id 0 the top, 1 the
    // touch screen's flash.
    const std::vector<ResourceListRow> chars { { a, first, 0, 0, 1, 0 }, { a, first, 0, 1, 2, 0 } };
    const std::vector<ResourceListRow> palettes { { a, first + 1, 0, 0, 1, 16 }, { a, first + 1, 0, 1, 2, 16 } };
    const std::vector<ResourceListRow> cells { { a, first + 2, 0, 0, 0, 0 } };
    std::vector<ResourceListRow> anims;
    for (s32 i = 0; i < 5; i++) {
        anims.push_back({ a, first + 3 + i, 0, i, 0, 0 });
    }
    const std::vector<HeaderListRow> headers { { 1, 1, 0, 0, -1, -1, 0, 0 }, { 0, 0, 0, 1, -1, -1, 0, 0 },
        { 0, 0, 0, 2, -1, -1, 0, 0 }, { 0, 0, 0, 3, -1, -1, 0, 0 }, { 0, 0, 0, 4, -1, -1, 0, 0 } };
    WriteDataFile("data/tmapn_chr.resdat", ResourceListFile(0, chars));
    WriteDataFile("data/tmapn_pal.resdat", ResourceListFile(1, palettes));
    WriteDataFile("data/tmapn_cell.resdat", ResourceListFile(2, cells));
    WriteDataFile("data/tmapn_canm.resdat", ResourceListFile(3, anims));
    WriteDataFile("data/tmapn_celact.cldat", HeaderListFile(headers));
    if (!FS_DataFileExists("data/clact_default.NANR")) {
        WriteDataFile("data/clact_default.NANR", TownMapAnims({ { 0 } }, 1));
    }
}

inline std::vector<std::vector<u8>> TownMapArchiveMembers()
{
    std::vector<std::vector<u8>> members(30, std::vector<u8>(4));
    const std::vector<u16> mapColours = { 0, Rgb15(4, 10, 24), Rgb15(12, 20, 30), Rgb15(8, 22, 8), Rgb15(20, 4, 4),
        Rgb15(30, 20, 6), Rgb15(30, 28, 4), Rgb15(16, 10, 2), Rgb15(26, 22, 14), Rgb15(5, 15, 5) };
    members[0] = PaletteLinesFile(TownMapPalette(mapColours));
    std::vector<u16> subColours = mapColours;
    subColours.resize(16, 0);
    subColours[1] = Rgb15(10, 10, 12);       // the button's edge and the frame
    subColours[4] = Rgb15(28, 28, 30);       // the button's inner edge
    subColours[10] = Rgb15(6, 18, 28);       // the face in frame 0
    subColours[11] = Rgb15(10, 26, 30);      // frame 1
    subColours[12] = Rgb15(30, 30, 30);      // frame 2
    subColours[13] = Rgb15(24, 8, 8);        // the title plate
    members[1] = PaletteLinesFile(TownMapPalette(subColours));
    const std::vector<u8> mapTiles = TownMapMapTiles();
    members[19] = CharacterFile(7, 1, mapTiles);
    members[20] = CharacterFile(7, 1, mapTiles);
    // Sub BG1: 0 clear, 1 frame, 2 the button's edge, 3-5 its face by
    // frame, 6 the title plate.
    members[21] = CharacterFile(7, 1,
        TownMapTiles({ SolidTile(0), SolidTile(1), RingTile(4, 1), SolidTile(10), SolidTile(11), SolidTile(12),
            RingTile(13, 4) }));
    auto land = [](u32 x, u32 y, u32 left, u32 top, u32 right, u32 bottom) {
        return x >= left && x <= right && y >= top && y <= bottom;
    };
    members[22] = TownMapScreen(32, 24, [&](u32 x, u32 y) -> u16 { return land(x, y, 4, 2, 27, 20) ? 2 : 1; });
    members[24] = TownMapScreen(32, 24, [&](u32 x, u32 y) -> u16 {
        if ((x == 8 && y == 17) || (x == 16 && y == 10) || (x == 22 && y == 5)) {
            return 3;
        }
        return (y == 17 && x >= 8 && x <= 16) || (x == 16 && y >= 10 && y <= 17) || (y == 10 && x >= 16 && x <= 22)
                || (x == 22 && y >= 5 && y <= 10)
            ? 5
            : 0;
    });
    members[23] = TownMapScreen(32, 32, [](u32, u32) -> u16 { return 4; });
    // The bottom map, 2 tiles a block, land on blocks 2-27 x 4-27 in a
    // checker of blocks so that its scroll shows.
    members[25] = TownMapScreen(64, 64, [&](u32 x, u32 y) -> u16 {
        if (!land(x, y, 4, 8, 55, 55)) {
            return 1;
        }
        return (x / 2 + y / 2) % 2 == 0 ? 2 : 6;
    });
    members[26] = TownMapScreen(64, 64, [&](u32 x, u32 y) -> u16 {
        const bool town = (x / 2 == 6 && y / 2 == 27) || (x / 2 == 10 && y / 2 == 22) || (x / 2 == 14 && y / 2 == 14);
        if (town) {
            return 3;
        }
        return (y / 2 == 27 && x / 2 >= 3 && x / 2 <= 10 && y % 2 == 0) || (x / 2 == 10 && y / 2 >= 22 && y / 2 <= 27 && x % 2 == 0)
            ? 5
            : 0;
    });
    // Button frames k at columns 6k to 6k + 5, rows 0-6; the title plate
    // at rows 7-8, columns 0-11.
    members[27] = TownMapScreen(32, 9, [](u32 x, u32 y) -> u16 {
        if (y >= 7) {
            return x < 12 ? 6 : 0;
        }
        const u32 k = x / 6;
        const u32 column = x % 6;
        if (k > 2) {
            return 0;
        }
        return column == 0 || column == 5 || y == 0 || y == 6 ? 2 : static_cast<u16>(3 + k);
    });
    members[28] = TownMapScreen(32, 24, [](u32 x, u32 y) -> u16 { return x == 0 || x == 31 || y < 2 || y > 21 ? 1 : 0; });
    members[29] = TownMapScreen(32, 32, [](u32, u32) -> u16 { return 4; });
    for (std::vector<u8> &member : TownMapSpriteMembers()) {
        members.push_back(member);
    }
    return members;
}

inline void WriteTownMapArchive(const std::vector<std::vector<u8>> &members = TownMapArchiveMembers())
{
    WriteDataFile(Archive_GetPath(TOWN_MAP_ARCHIVE), BuildArchive(members));
    WriteTownMapSpriteLists();
}

// Sign boards: 30 frame tiles in colour 1 on colour 2, four palettes (one
// a kind), pictures of 24 tiles for kinds 0 (members 33 on) and 1 (2 on).
inline void WriteSignBoardArchive()
{
    std::vector<std::vector<u8>> members(40, std::vector<u8>(4));
    std::vector<std::vector<u8>> frame(30, RingTile(2, 1));
    members[0] = CharacterFile(30, 1, TownMapTiles(frame));
    std::vector<u16> colours;
    for (u32 kind = 0; kind < 4; kind++) {
        std::vector<u16> line(16, 0);
        line[1] = Rgb15(static_cast<u8>(6 + 6 * kind), 6, 4);
        line[2] = Rgb15(28, 24, static_cast<u8>(12 + 4 * kind));
        line[3] = Rgb15(4, 16, 28);
        line[15] = Rgb15(31, 31, 31);
        colours.insert(colours.end(), line.begin(), line.end());
    }
    members[1] = PaletteLinesFile(colours);
    std::vector<std::vector<u8>> picture(24, StripedTile(3, 2));
    for (u32 member : { 2u, 3u, 33u, 34u }) {
        members[member] = CharacterFile(24, 1, TownMapTiles(picture));
    }
    WriteDataFile(Archive_GetPath(ARCHIVE_ID_SIGN_BOARDS), BuildArchive(members));
}

// Entry 0 the flight's prompt, 1 the information view's title, 2 on the
// texts of the blocks.
inline std::vector<u8> TownMapTextBank(const std::vector<std::string> &texts)
{
    std::vector<Codes> entries = { GameText("FLY"), GameText("INFO") };
    for (const std::string &text : texts) {
        entries.push_back(GameText(text));
    }
    return BuildMessageBank(entries, 0x615);
}

// Matrix member 0, the world: 30 x 30 map ids, no land of its own.
inline std::vector<u8> TownMapWorldMatrix(const std::vector<std::pair<u32, u16>> &cells)
{
    std::vector<u16> ids(900, 0);
    for (const auto &[index, mapId] : cells) {
        ids[index] = mapId;
    }
    return BuildMatrixMember({ 30, 30, "world", ids, {}, std::vector<u16>(900, 0xFFFF) });
}

// A page of the journal: paper in rows 0-23 of columns 2-29 ruled every
// other row from row 5, the binding in columns 0-1; palette p tints the
// paper of page p.
inline void WriteJournalArchive()
{
    std::vector<std::vector<u8>> members(6, std::vector<u8>(4));
    std::vector<u8> ruled = SolidTile(1);
    std::fill(ruled.begin() + 56, ruled.end(), 2);
    const std::vector<u8> tiles = TownMapTiles({ SolidTile(0), SolidTile(1), ruled, StripedTile(3, 4) });
    const std::vector<u8> page = TownMapScreen(32, 32, [](u32 x, u32 y) -> u16 {
        if (y > 23 || x > 29) {
            return 0;
        }
        if (x < 2) {
            return 3;
        }
        return y >= 5 && y % 2 == 1 ? 2 : 1;
    });
    std::vector<u16> colours;
    for (u32 p = 0; p < 16; p++) {
        std::vector<u16> line(16, 0);
        line[1] = Rgb15(31, static_cast<u8>(30 - 2 * (p % 10)), static_cast<u8>(22 - (p % 10)));
        line[2] = Rgb15(12, 18, 28);
        line[3] = Rgb15(14, 6, 2);
        line[4] = Rgb15(22, 10, 4);
        colours.insert(colours.end(), line.begin(), line.end());
    }
    for (u32 gender = 0; gender < 2; gender++) {
        members[gender] = page;
        members[gender + 2] = CharacterFile(4, 1, tiles);
        members[gender + 4] = PaletteLinesFile(colours);
    }
    WriteDataFile(Archive_GetPath(JOURNAL_ARCHIVE), BuildArchive(members));
}

// Bank 366 with the lines a test reads: the place (0), the date (1), the
// weekdays (2-8) and each line as its entry number with its slots.
inline std::vector<u8> JournalTextBank()
{
    std::vector<Codes> entries(103);
    auto join = [](std::initializer_list<Codes> parts) {
        Codes all;
        for (const Codes &part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        all.push_back(0xFFFF);
        return all;
    };
    for (u32 i = 0; i < entries.size(); i++) {
        entries[i] = join({ GameChars("LINE " + std::to_string(i) + " "), Placeholder(0), GameChars(" "),
            Placeholder(1) });
    }
    entries[0] = join({ GameChars("AT "), Placeholder(0) });
    entries[1] = join({ Placeholder(0), GameChars(" "), Placeholder(1) });
    const char *days[] = { "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT" };
    for (u32 i = 0; i < 7; i++) {
        entries[2 + i] = GameText(days[i]);
    }
    entries[9] = GameText("SAVED THE GAME");
    entries[21] = join({ GameChars("WENT TO "), Placeholder(0) });
    entries[57] = join({ GameChars("BEAT "), Placeholder(1), GameChars(" IN "), Placeholder(0) });
    entries[87] = join({ GameChars("MET "), Placeholder(0), GameChars(" PEOPLE") });
    return BuildMessageBank(entries, 0x366);
}

// Month names (bank 414).
inline std::vector<u8> JournalMonthBank()
{
    const char *months[] = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
    std::vector<Codes> entries;
    for (const char *month : months) {
        entries.push_back(GameText(month));
    }
    return BuildMessageBank(entries, 0x414);
}

} // namespace test
