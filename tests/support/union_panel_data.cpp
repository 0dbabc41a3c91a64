/*
 * Draws the panel's palettes, tiles, tilemaps and sprites from small formulas and builds its
 * message banks. UnionPanelGraphicsMembers gathers the graphics in archive order and
 * WriteUnionPanelGraphics stores them on the data path; the banks go back to the caller as a map.
 * The pieces are tied together by position: tilemaps name tiles by the order BackgroundTiles emits
 * them, pixels name colours by their place in a palette line, and animation frames name cells by
 * the order they were added. Reordering one list therefore means changing the numbers that point
 * into it.
 */
#include "support/union_panel_data.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <array>
#include <functional>
#include <string>

namespace test {
namespace {

using Pixel = std::function<u8(u32 x, u32 y)>;

// Positions in the palette line that UnionPanelGraphicsMembers builds. The thumb uses kOutline
// too, through the buttons' palette, whose entry 1 is the same dark colour.
constexpr u8 kOutline = 1;
constexpr u8 kBackdrop = 10;
constexpr u8 kTrack = 11;

// Background tiles: 0 empty, 1 backdrop, 2 track, then per style s and
// frame f an outline tile (3 + 6s + 2f) and a face tile (4 + 6s + 2f).
std::vector<u8> BackgroundTiles()
{
    std::vector<u8> colours = { 0, kBackdrop, kTrack };
    const u8 faces[2][3] = { { 2, 6, 7 }, { 4, 8, 9 } };
    std::vector<u8> tiles;
    for (u8 colour : colours) {
        const std::vector<u8> one = CharTiles4(8, 8, [colour](u32, u32) { return colour; });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    for (u32 s = 0; s < 2; ++s) {
        for (u32 f = 0; f < 3; ++f) {
            const u8 face = faces[s][f];
            // The rim depends on the style alone, so the frames of one style differ in their face
            // tile and not in their outline tile.
            const u8 rim = static_cast<u8>(s == 0 ? 3 : 5);
            const std::vector<u8> outline = CharTiles4(8, 8, [rim](u32, u32 y) { return y < 2 ? kOutline : rim; });
            const std::vector<u8> fill = CharTiles4(8, 8, [face](u32, u32) { return face; });
            tiles.insert(tiles.end(), outline.begin(), outline.end());
            tiles.insert(tiles.end(), fill.begin(), fill.end());
        }
    }
    return tiles;
}

// Frames: per style and frame 8 rows; a box over columns 0-28 and rows
// 0-6 (its top row the outline tile), the backdrop elsewhere.
std::vector<u8> RowFrames()
{
    ScreenDesc screen;
    // Two styles of three frames of 8 rows make 48 rows, and 48 rows of 8 pixels make 384; another
    // frame needs a taller screen.
    screen.height = 384;
    for (u32 s = 0; s < 2; ++s) {
        for (u32 f = 0; f < 3; ++f) {
            for (u32 y = 0; y < 8; ++y) {
                for (u32 x = 0; x < 32; ++x) {
                    const u16 outline = static_cast<u16>(3 + 6 * s + 2 * f);
                    // Columns are tested before rows, so the track at columns 29-31 also runs
                    // through row 7 and has no gap between frames. Style 1, frame 2 has its
                    // outline at 3 + 6 + 4 = 13 and its face at 14, the last of the 15 tiles.
                    u16 tile = x >= 29 ? (x >= 29 && x <= 31 ? 2 : 1) : y == 7 ? 1 : y == 0 ? outline : outline + 1;
                    screen.entries.push_back(tile);
                }
            }
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// One screen of 32 x 24 tiles, with the track in the same columns as in RowFrames so that the two
// line up.
std::vector<u8> Backdrop()
{
    ScreenDesc screen;
    for (u32 y = 0; y < 24; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(x >= 29 ? 2 : 1);
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Packs the three OAM attributes; palette and priority stay 0 as long as name is a bare tile
// number. Negative positions wrap into their fields: the thumb's y of -8 becomes 0xF8, and its
// size 1 gives 0x4000 in the second attribute.
std::array<u16, 3> Oam(s16 x, s16 y, u16 shape, u16 size, u16 name)
{
    return { static_cast<u16>((y & 0xFF) | shape << 14), static_cast<u16>((x & 0x1FF) | size << 14), name };
}

// A 16 x 32 arrow (up or down) in colour 2, 3 when pressed; the thumb a
// 16 x 16 block of colour 4.
Pixel Arrow(bool up, u8 colour)
{
    return [up, colour](u32 x, u32 y) -> u8 {
        const u32 row = up ? y : 31 - y;
        // Distance from the vertical centre line, 1 for columns 7 and 8 and 8 for columns 0 and
        // 15. The head grows from 2 pixels at row 4 to the full 16 at row 11, and the shaft below
        // it is 6 wide.
        const u32 dx = x < 8 ? 8 - x : x - 7;
        if (row < 4 || row > 27) {
            return 0;
        }
        if (row < 14) {
            return dx <= row - 3 ? colour : 0;
        }
        return dx <= 3 ? colour : 0;
    };
}

std::vector<std::vector<u8>> Sprites()
{
    std::vector<u8> sheet;
    auto add = [&sheet](const std::vector<u8> &tiles) {
        // Taken before the tiles are appended, so it is the first tile of the new image. A
        // 16-colour tile is 32 bytes and an arrow has 8 tiles, which puts the arrows at 0, 8, 16
        // and 24 and the thumb at 32.
        const u16 name = static_cast<u16>(sheet.size() / 32);
        sheet.insert(sheet.end(), tiles.begin(), tiles.end());
        return name;
    };
    // Shape 2 tall, size 2: 16 x 32.
    const u16 up = add(CharTiles4(16, 32, Arrow(true, 2)));
    const u16 down = add(CharTiles4(16, 32, Arrow(false, 2)));
    const u16 upPressed = add(CharTiles4(16, 32, Arrow(true, 3)));
    const u16 downPressed = add(CharTiles4(16, 32, Arrow(false, 3)));
    const u16 thumb = add(CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        return x < 2 || x > 13 || y < 2 || y > 13 ? kOutline : 4;
    }));
    CellBankDesc cells;
    // In this mapping an OAM name counts steps of 32 bytes, the same unit the names above are
    // computed in.
    cells.mapping = G2D_MAPPING_1D_32K;
    auto cell = [&cells](const std::array<u16, 3> &oam, u16 radius) {
        CellDesc c;
        c.attributes = radius;
        c.oams = { oam };
        cells.cells.push_back(c);
        return static_cast<u16>(cells.cells.size() - 1);
    };
    const u16 cUp = cell(Oam(0, 0, 2, 2, up), 16);
    const u16 cDown = cell(Oam(0, 0, 2, 2, down), 16);
    // Starting at -8, the 16-pixel thumb is centred vertically on its cell's origin, whereas the
    // arrows hang down from theirs.
    const u16 cThumb = cell(Oam(0, -8, 0, 1, thumb), 8);
    const u16 cUpPressed = cell(Oam(0, 0, 2, 2, upPressed), 16);
    const u16 cDownPressed = cell(Oam(0, 0, 2, 2, downPressed), 16);
    AnimBankDesc anims;
    auto sequence = [&anims](const std::vector<u16> &frames, u32 mode) {
        AnimSequenceDesc s;
        s.playMode = mode;
        for (u16 index : frames) {
            AnimFrameDesc f;
            f.duration = 4;
            f.index = index;
            s.frames.push_back(f);
        }
        anims.sequences.push_back(s);
    };
    // The order of these calls gives the sequence numbers. The fourth repeats the plain up arrow,
    // and without an entry there the pressed arrows would not be 4 and 5.
    sequence({ cUp }, ANIM_PLAY_FORWARD_LOOP);
    sequence({ cDown }, ANIM_PLAY_FORWARD_LOOP);
    sequence({ cThumb }, ANIM_PLAY_FORWARD_LOOP);
    sequence({ cUp }, ANIM_PLAY_FORWARD_LOOP);
    // Played once: two pressed frames of 4 ticks each, then the plain arrow, on which the sequence
    // ends.
    sequence({ cUpPressed, cUpPressed, cUp }, ANIM_PLAY_FORWARD);
    sequence({ cDownPressed, cDownPressed, cDown }, ANIM_PLAY_FORWARD);
    return { ObjCharacterFile(static_cast<u16>(sheet.size() / 32), 1, sheet),
        G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells)), G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

} // namespace

std::vector<std::vector<u8>> UnionPanelGraphicsMembers()
{
    std::vector<u16> line = { 0, Rgb15(3, 3, 5), Rgb15(22, 26, 31), Rgb15(6, 12, 28), Rgb15(31, 24, 24),
        Rgb15(28, 7, 7), Rgb15(15, 19, 27), Rgb15(10, 13, 22), Rgb15(25, 16, 16), Rgb15(19, 9, 9), Rgb15(9, 11, 14),
        Rgb15(16, 18, 21) };
    // Padded to 16 colours so that each of the three copies starts on a palette boundary; tiles
    // look the same with palette 0, 1 or 2.
    line.resize(16, 0);
    std::vector<u16> three;
    for (u32 n = 0; n < 3; ++n) {
        three.insert(three.end(), line.begin(), line.end());
    }
    const std::vector<u16> buttons = { 0, Rgb15(3, 3, 5), Rgb15(31, 31, 31), Rgb15(31, 26, 4), Rgb15(8, 26, 10) };
    const std::vector<u8> tiles = BackgroundTiles();
    const std::vector<std::vector<u8>> sprites = Sprites();
    // The position here is the member number in the archive, so the sprite files from Sprites()
    // land on 5, 6 and 7.
    return { PaletteLinesFile(three, 3), PaletteLinesFile(buttons, 1),
        CharacterFile(static_cast<u16>(tiles.size() / 32), 1, tiles), RowFrames(), Backdrop(), sprites[0],
        sprites[1], sprites[2] };
}

void WriteUnionPanelGraphics()
{
    WriteDataFile(Archive_GetPath(kUnionPanelArchive), BuildArchive(UnionPanelGraphicsMembers()));
    // An existing default animation file is kept, whatever wrote it.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

std::map<u32, std::vector<u8>> UnionPanelMessageBanks()
{
    // 218 entries reach just to the last language name, 211 + 6 = 217.
    std::vector<Codes> panel(218, GameText(""));
    panel[208] = GameChars("Met through ");
    const Codes name = Placeholder(0);
    panel[208].insert(panel[208].end(), name.begin(), name.end());
    // GameChars leaves the entry open for the name to follow; GameText closes it with the end
    // code.
    const Codes stop = GameText(".");
    panel[208].insert(panel[208].end(), stop.begin(), stop.end());
    const char *languages[] = { "Japanese", "English", "French", "Italian", "German", "Spanish", "Other" };
    for (u32 n = 0; n < 7; ++n) {
        panel[211 + n] = GameText(languages[n]);
    }
    std::vector<Codes> templates;
    const char *texts[] = { "Hello!", "Nice to meet you.", "Let's draw!", "Trade with me?", "Good luck!" };
    for (u32 n = 0; n < 20; ++n) {
        templates.push_back(GameText(texts[n % 5]));
    }
    std::vector<Codes> ownTemplates;
    const char *own[] = { "Hi.", "Let's trade.", "I'm new here.", "Good day!", "Anyone?", "Hello there!" };
    for (u32 n = 0; n < 20; ++n) {
        // Six texts repeat over the 20 entries, so 5, 11 and 17 all read "Hello there!".
        ownTemplates.push_back(GameText(own[n % 6]));
    }
    return { { kUnionPanelBank, BuildMessageBank(panel, 0x2635) },
        { kGreetingTemplateBank, BuildMessageBank(templates, 0x2448) },
        { kOwnGreetingTemplateBank, BuildMessageBank(ownTemplates, 0x2449) } };
}

} // namespace test
