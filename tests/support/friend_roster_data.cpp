/*
 * Draws a synthetic archive for the friend roster and writes its texts, so that the screens can be
 * shown from plain generated shapes. The screen builders place tile numbers in a Map, LayerTiles
 * draws the characters those numbers select, and Palettes colours the pixel values that TilePixel
 * returns, so these must change together. AddSpriteMembers adds the arrows and the ring effect
 * through a Sprites collector. FriendRosterArchiveMembers puts the results at fixed member indexes
 * and WriteFriendRosterGraphics packs them into the archive file. The message banks are returned
 * to the caller instead of being written.
 */
#include "support/friend_roster_data.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <array>
#include <string>

namespace test {

namespace {

// The values are character numbers in LayerTiles and go into the screen entries unchanged, which
// leaves the flip and palette line bits at 0. A ninth tile would need LayerTiles widened beyond 8
// characters.
enum Tile : u16 {
    kBlank = 0,
    kCell = 1,
    kStrip = 2,
    kBorder = 3,
    kGround = 4,
    kEmpty = 5,
    kTab = 6,
    kBand = 7,
};

// Takes x and y within one tile (0-7) and returns a colour of the palette line. Colour 0 is
// transparent, which is what makes kBlank a hole.
u8 TilePixel(u32 tile, u32 x, u32 y)
{
    switch (tile) {
    case kCell:
        return 1;
    case kStrip:
        return y == 7 ? 3 : 2;
    case kBorder:
        return x == 0 || y == 0 || x == 7 || y == 7 ? 3 : 1;
    case kGround:
        // Diagonal stripes four pixels wide. Their period of 8 equals the tile size, so they run
        // on across neighbouring tiles: (7, 0) gives 5 and the next tile's (0, 0) starts again at
        // 4.
        return (x + y) % 8 < 4 ? 4 : 5;
    case kEmpty:
        return (x == 3 || x == 4) && y > 1 ? 6 : 1;
    case kTab:
        return 7;
    case kBand:
        return y == 0 || y == 7 ? 3 : 8;
    default:
        return 0;
    }
}

std::vector<u8> LayerTiles()
{
    // One 64 x 8 picture holds the eight tiles side by side: x = 19 is column 3 of tile 2, kStrip.
    return CharacterFile(8, 1, CharTiles4(64, 8, [](u32 x, u32 y) { return TilePixel(x / 8, x % 8, y); }));
}

// Width and height come in characters while the header wants pixels, so 32 x 24 becomes 256 x 192.
// The entries run row by row and must number width x height.
std::vector<u8> Screen(u32 width, u32 height, const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(width * 8);
    screen.height = static_cast<u16>(height * 8);
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// A grid of tile numbers, stored by rows. A later Fill covers an earlier one, and parts past the
// right or bottom edge are dropped.
struct Map {
    u32 width;
    u32 height;
    std::vector<u16> entries;
    Map(u32 w, u32 h, u16 fill) : width(w), height(h), entries(w * h, fill) {}
    void Fill(u32 x, u32 y, u32 w, u32 h, u16 tile)
    {
        for (u32 r = y; r < y + h && r < height; r++) {
            for (u32 c = x; c < x + w && c < width; c++) {
                entries[r * width + c] = tile;
            }
        }
    }
    std::vector<u8> File() const { return Screen(width, height, entries); }
};

std::vector<u8> MenuScreen()
{
    Map map(32, 24, kGround);
    // Bands of 4 rows start 5 rows apart, so one row of ground separates them; the last covers
    // rows 19-22.
    for (u32 top : { 4u, 9u, 14u, 19u }) {
        map.Fill(2, top, 28, 4, kBand);
    }
    return map.File();
}

// Open where layer 0 shows through: the tabs and the Back button.
void OpenLayerZero(Map &map, bool back)
{
    // These holes are 9 x 3 and 10 x 4 characters, the same sizes as the ground pieces at (16, 0)
    // and (0, 8) in PiecesScreen.
    map.Fill(22, 0, 9, 3, kBlank);
    if (back) {
        map.Fill(11, 20, 10, 4, kBlank);
    }
}

std::vector<u8> ListPageScreen()
{
    Map map(32, 24, kGround);
    for (u32 i = 0; i < 8; i++) {
        // Two columns of four entries, filled downwards: i = 5 lands at column 16, row 8. The last
        // row of cells ends at 19, just above the Back button's hole.
        map.Fill(i < 4 ? 1 : 16, 4 + 4 * (i % 4), 15, 4, kCell);
    }
    OpenLayerZero(map, true);
    return map.File();
}

// The pieces: the empty character at (0, 0), the list's tab strip at
// (0, 4) with its tabs in columns 3 (chosen) and 4 (released), the
// detail's tab at (5, 0), the Back button at (6, 0), the areas they
// restore at (0, 8) and (16, 0), and the detail's strips at (16, 4) and
// (16, 7).
std::vector<u8> PiecesScreen()
{
    Map map(32, 12, kBlank);
    map.Fill(0, 0, 3, 4, kEmpty);
    map.Fill(0, 4, 9, 3, kStrip);
    map.Fill(3, 0, 1, 4, kTab);
    map.Fill(4, 0, 1, 4, kStrip);
    map.Fill(5, 0, 1, 1, kTab);
    map.Fill(6, 0, 10, 4, kBorder);
    map.Fill(0, 8, 10, 4, kGround);
    map.Fill(16, 0, 9, 3, kGround);
    map.Fill(16, 4, 9, 3, kStrip);
    map.Fill(16, 7, 9, 3, kStrip);
    return map.File();
}

// The tabs are opened after the box is drawn, so they stay clear even if a box reaches into them.
std::vector<u8> BoxScreen(u32 x, u32 y, u32 w, u32 h)
{
    Map map(32, 24, kGround);
    map.Fill(x, y, w, h, kCell);
    OpenLayerZero(map, false);
    return map.File();
}

// BG lines 0-6; line 1 the menu's highlight, line 6 the list's.
std::vector<u8> Palettes()
{
    const std::array<u16, 16> base = { 0, Rgb15(6, 10, 20), Rgb15(12, 12, 16), Rgb15(2, 2, 6), Rgb15(4, 6, 12),
        Rgb15(5, 8, 14), Rgb15(20, 20, 22), Rgb15(30, 26, 6), Rgb15(8, 14, 24), 0, 0, 0, 0, 0, 0, 0 };
    std::vector<u16> colours;
    for (u32 line = 0; line < 7; line++) {
        std::array<u16, 16> row = base;
        if (line == 1) {
            row[8] = Rgb15(26, 20, 4);
        }
        if (line == 6) {
            row[1] = Rgb15(6, 20, 10);
        }
        colours.insert(colours.end(), row.begin(), row.end());
    }
    // The arrows and the effect draw in colours 1 and 2 of line 0.
    colours[16 * 0 + 9] = Rgb15(31, 31, 31);
    return PaletteLinesFile(colours, 7);
}

// Packs the three OAM attributes. Negative positions wrap into 8 bits for y and 9 for x: -16
// becomes 0xF0 and 0x1F0. Shape 0 is square, with size 1 for 16 x 16 and 2 for 32 x 32.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

// Collects characters, cells and animations that refer to each other by number: Add returns the
// name that Oam takes, Cell the index that Sequence takes, so they are called in that order.
struct Sprites {
    std::vector<u8> chars;
    CellBankDesc cells;
    AnimBankDesc anims;
    Sprites() { cells.mapping = G2D_MAPPING_1D_128K; }
    // Pictures start at a 128-byte name of the 128 KiB mapping.
    u16 Add(const std::vector<u8> &tiles)
    {
        // Exact because the padding below keeps the size a multiple of 128. A 16 x 16 picture
        // takes one name and a 32 x 32 one four, so the pictures here get names 0, 1, 2, 6, 10 and
        // 14.
        const u16 name = static_cast<u16>(chars.size() / 128);
        chars.insert(chars.end(), tiles.begin(), tiles.end());
        chars.resize((chars.size() + 127) / 128 * 128, 0);
        return name;
    }
    u16 Cell(const std::array<u16, 3> &oam, u16 radius)
    {
        CellDesc cell;
        cell.attributes = radius;
        cell.oams = { oam };
        cells.cells.push_back(cell);
        return static_cast<u16>(cells.cells.size() - 1);
    }
    void Sequence(const std::vector<u16> &cellIndexes, u16 duration, u32 playMode)
    {
        AnimSequenceDesc sequence;
        sequence.playMode = playMode;
        for (u16 index : cellIndexes) {
            AnimFrameDesc frame;
            frame.duration = duration;
            frame.index = index;
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
};

void AddSpriteMembers(std::vector<std::vector<u8>> &members)
{
    Sprites s;
    auto triangle = [](bool left) {
        return [left](u32 x, u32 y) -> u8 {
            const u32 dx = left ? 15 - x : x;
            const u32 dy = y < 8 ? 7 - y : y - 8;
            // The base at dx = 3 spans all 16 rows (dy * 10 < 80) and the tip at dx = 12 the
            // middle two (dy * 10 < 8). Mirroring x turns the right arrow into the left one.
            // Testing dx < 13 first keeps the unsigned 13 - dx from wrapping.
            return dx >= 3 && dx < 13 && dy * 10 < (13 - dx) * 8 ? 9 : 0;
        };
    };
    const u16 left = s.Add(CharTiles4(16, 16, triangle(true)));
    const u16 right = s.Add(CharTiles4(16, 16, triangle(false)));
    std::vector<u16> rings;
    for (u32 r : { 4u, 8u, 12u, 15u }) {
        const u16 name = s.Add(CharTiles4(32, 32, [r](u32 x, u32 y) -> u8 {
            // Signed, since pixels left of or above the centre give negative distances.
            const s32 dx = static_cast<s32>(x) - 16;
            const s32 dy = static_cast<s32>(y) - 16;
            const s32 d = dx * dx + dy * dy;
            // A ring three pixels thick: r = 8 keeps squared distances from 25 to 63. A radius
            // below 3 would wrap in the unsigned r - 3.
            return d < static_cast<s32>(r * r) && d >= static_cast<s32>((r - 3) * (r - 3)) ? 7 : 0;
        }));
        rings.push_back(s.Cell(Oam(-16, -16, 0, 2, name), 16));
    }
    const u16 leftCell = s.Cell(Oam(-8, -8, 0, 1, left), 8);
    const u16 rightCell = s.Cell(Oam(-8, -8, 0, 1, right), 8);
    // Sequence numbers follow the order of these calls: 0 the left arrow, 1 the right arrow, 2 the
    // growing rings, which do not loop.
    s.Sequence({ leftCell }, 8, ANIM_PLAY_FORWARD_LOOP);
    s.Sequence({ rightCell }, 8, ANIM_PLAY_FORWARD_LOOP);
    s.Sequence(rings, 3, ANIM_PLAY_FORWARD);
    CharacterDesc chars;
    // The characters form a single row of 32 bytes each. The mapping has to agree with the cell
    // bank's, as the names count 128-byte steps.
    chars.width = static_cast<u16>(s.chars.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_128K;
    chars.pixels = s.chars;
    members[15] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    members[16] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(s.cells));
    members[17] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(s.anims));
}

// Joins the parts and ends the text with 0xFFFF. Parts therefore come from GameChars or
// Placeholder; GameText brings its own end, which would cut the message short.
Codes Text(std::initializer_list<Codes> parts)
{
    Codes joined;
    for (const Codes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    joined.push_back(0xFFFF);
    return joined;
}

} // namespace

std::vector<std::vector<u8>> FriendRosterArchiveMembers()
{
    std::vector<std::vector<u8>> members(19);
    members[0] = Palettes();
    members[1] = MenuScreen();
    members[2] = ListPageScreen();
    members[3] = PiecesScreen();
    for (u32 page = 0; page < 7; page++) {
        members[4 + page] = BoxScreen(1, 4, 30, 20);
    }
    members[11] = BoxScreen(4, 7, 24, 15);
    members[12] = Map(32, 24, kGround).File();
    members[13] = LayerTiles();
    members[14] = Map(32, 24, kGround).File();
    AddSpriteMembers(members);
    members[18] = LayerTiles();
    return members;
}

void WriteFriendRosterGraphics()
{
    WriteDataFile(Archive_GetPath(kFriendRosterArchive), BuildArchive(FriendRosterArchiveMembers()));
    // The default animation is shared with other sprites, so a file that is already there is kept.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

std::map<u32, std::vector<u8>> FriendRosterMessageBanks()
{
    std::vector<Codes> texts(62);
    // Entries not set below keep their number as text, so a message shown from such an entry, say
    // "Text 30", tells which one was asked for.
    for (u32 i = 0; i < texts.size(); i++) {
        texts[i] = GameText("Text " + std::to_string(i));
    }
    auto set = [&](u32 i, std::initializer_list<Codes> parts) { texts[i] = Text(parts); };
    set(0, { GameChars("Friend Roster") });
    set(1, { GameChars("Friend list") });
    set(2, { GameChars("Add a friend") });
    set(3, { GameChars("Own friend code") });
    set(4, { GameChars("Quit") });
    set(5, { GameChars("Friends") });
    set(6, { Placeholder(0) });
    set(7, { GameChars("Back") });
    set(8, { GameChars("Details") });
    set(9, { GameChars("Rename") });
    set(10, { GameChars("Delete") });
    set(11, { GameChars("Quit") });
    set(12, { GameChars("What about "), Placeholder(0), GameChars("?") });
    set(13, { GameChars("Profile of "), Placeholder(0) });
    set(14, { GameChars("Group") });
    set(15, { GameChars("Link results") });
    set(16, { GameChars("Wins") });
    set(17, { GameChars("Losses") });
    set(18, { Placeholder(0) });
    set(19, { GameChars("Trades") });
    set(20, { Placeholder(0) });
    set(21, { GameChars("Mixing") });
    set(22, { Placeholder(0) });
    set(23, { GameChars("Last met") });
    set(24, { Placeholder(0), GameChars(" "), Placeholder(2) });
    set(43, { GameChars("Plaza games") });
    set(44, { Placeholder(0) });
    set(45, { Placeholder(0) });
    set(46, { GameChars("Your code") });
    set(47, { GameChars("Tell friends your code") });
    set(48, { GameChars("You have no code yet") });
    set(49, { GameChars("Register "), Placeholder(0), GameChars("?") });
    set(50, { GameChars("That code is wrong") });
    set(51, { Placeholder(1), GameChars(" "), Placeholder(2), GameChars(" "), Placeholder(3) });
    set(52, { GameChars("Delete "), Placeholder(0), GameChars("?") });
    set(53, { GameChars("The roster is full") });
    set(54, { GameChars("Already registered") });
    set(55, { Placeholder(0), GameChars(" "), Placeholder(1), Placeholder(2), Placeholder(3) });
    set(56, { GameChars("Code") });
    set(61, { Placeholder(0) });
    const std::vector<Codes> games = { GameText("Ball game"), GameText("Balloons"), GameText("Tag") };
    return { { 675, BuildMessageBank(texts, 0x0675) }, { 651, BuildMessageBank(games, 0x0651) } };
}

} // namespace test
