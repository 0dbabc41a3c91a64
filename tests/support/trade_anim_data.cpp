/*
 * Computes the pictures, maps, palettes, animations and texts of the trade film by simple formulas
 * and writes them as game archives, so a test can run the film on known data. The small builders
 * return finished G2D files in memory; TradeSceneMembers gathers them by member number and packs
 * the larger ones. WriteTradeSceneArchives puts that set on disk with the motion table, the
 * picture frames and the creature pictures. WriteTradeSceneData is the full run: species data
 * first, then the scene archives, fonts, window frames and message banks. Maps, tiles and palettes
 * are matched by number across builders, so a change to one usually needs its partners changed
 * too.
 */
#include "support/trade_anim_data.h"

#include "game/data/creature/creature_picture.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/battle_graphics_data.h"
#include "support/creature_picture_builder.h"
#include "support/lz77_encoder.h"
#include "support/tex_pattern_fixture.h"
#include "support/title_data_tree.h"

#include <string>

namespace test {

namespace {

// Bytes per kind in archive 147's single flat table: kind 2 starts at byte 178. The first byte of
// a record is the cry delay.
constexpr u32 kAnimRecord = 89;

Bytes Lz(const Bytes &bytes)
{
    return EncodeLz77(bytes, false);
}

// Solid 16-colour tiles, one per colour given. Two pixels share a byte, so colour 2 becomes 32
// bytes of 0x22. Colours must stay below 16, or their upper bits spill into the neighbouring
// pixel.
Bytes Tiles4(std::initializer_list<u8> colours)
{
    Bytes pixels;
    for (u8 colour : colours) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return pixels;
}

// 256-colour tiles, one colour each.
Bytes Characters8(const std::vector<u8> &colours)
{
    CharacterDesc desc;
    // The tiles lie in a single row, so the position in the list is the tile number a map entry
    // must use.
    desc.width = static_cast<u16>(colours.size());
    desc.height = 1;
    desc.pixelFormat = 4;
    for (u8 colour : colours) {
        desc.pixels.insert(desc.pixels.end(), 64, colour);
    }
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc));
}

// Width and height are in pixels, and the entries run row by row. A 256 x 256 text map needs 32 x
// 32 words; the 1024 x 1024 maps hold one byte per tile, so 128 x 64 words.
Bytes Screen(u16 width, u16 height, const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = width;
    screen.height = height;
    screen.entries = entries;
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Diagonal bands four tiles wide: x + y of 0-3 gives tile 0, 4-7 gives tile 1, then it repeats.
// Both tile numbers must exist in member 22, which has exactly two.
Bytes FarewellBands()
{
    std::vector<u16> entries;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            entries.push_back(static_cast<u16>((x + y) / 4 % 2));
        }
    }
    return Screen(256, 256, entries);
}

// 128 x 128 one-byte entries, two to a word: a checker of 4-tile squares.
Bytes FloorMap()
{
    std::vector<u16> entries;
    for (u32 y = 0; y < 128; ++y) {
        for (u32 x = 0; x < 128; x += 2) {
            // The left tile goes in the low byte. As x is even, x and x + 1 fall in the same
            // square of four, so both halves agree: x = 4, y = 0 gives 0x0101.
            const u16 left = static_cast<u16>((x / 4 + y / 4) % 2);
            const u16 right = static_cast<u16>(((x + 1) / 4 + y / 4) % 2);
            entries.push_back(static_cast<u16>(left | right << 8));
        }
    }
    return Screen(1024, 1024, entries);
}

// The landing's floor: 128 x 128 one-byte entries, rings of 8 tiles
// about the middle.
Bytes LandingMap()
{
    std::vector<u16> entries;
    auto ring = [](u32 x, u32 y) {
        const s32 dx = static_cast<s32>(x) - 64;
        const s32 dy = static_cast<s32>(y) - 64;
        // The squared distance is divided, without a root, so the rings narrow outwards: (72, 64)
        // gives 64 / 64 = 1, tile 1, and (76, 64) gives 144 / 64 = 2, tile 0.
        return static_cast<u16>((dx * dx + dy * dy) / 64 % 2);
    };
    for (u32 y = 0; y < 128; ++y) {
        for (u32 x = 0; x < 128; x += 2) {
            entries.push_back(static_cast<u16>(ring(x, y) | ring(x + 1, y) << 8));
        }
    }
    return Screen(1024, 1024, entries);
}

// The cable up the middle of the screen: tile 1 + n uses entry n + 1,
// entry 1 at the bottom row.
Bytes CableMap()
{
    std::vector<u16> entries(32 * 32, 0);
    for (u32 row = 0; row < 24; ++row) {
        // Spreads 15 tiles over the 24 visible rows, so some tiles fill two rows. Row 23 gives 1 +
        // 0 = 1, and row 0 gives 1 + 345 / 24 = 15. The rows below the screen keep tile 0.
        const u16 tile = static_cast<u16>(1 + (23 - row) * 15 / 24);
        entries[row * 32 + 15] = tile;
        entries[row * 32 + 16] = tile;
    }
    return Screen(256, 256, entries);
}

Bytes CableTiles()
{
    // Tile 0 is solid colour 0, which the map uses everywhere beside the cable; tiles 1-15 are
    // solid in the colour of their own number.
    std::vector<u8> colours { 0 };
    for (u8 entry = 1; entry <= 15; ++entry) {
        colours.push_back(entry);
    }
    return Characters8(colours);
}

// Slot 0's 16 colours, then 32 for each of the four variants.
Bytes FloorPalette()
{
    std::vector<u16> colours(16 + 4 * 32, 0);
    colours[1] = Rgb15(20, 20, 22);
    const u16 variants[4][2] = {
        { Rgb15(8, 16, 28), Rgb15(14, 22, 31) },
        { Rgb15(26, 12, 6), Rgb15(31, 20, 10) },
        { Rgb15(4, 4, 14), Rgb15(8, 8, 20) },
        { Rgb15(6, 22, 10), Rgb15(12, 28, 16) },
    };
    for (u32 v = 0; v < 4; ++v) {
        // Variant 2 lands at entries 80 and 81. Member 2's tiles are solid 16 and 17, the places
        // variant 0 has here, so the two colours must stay the first of each 32.
        colours[16 + v * 32] = variants[v][0];
        colours[17 + v * 32] = variants[v][1];
    }
    PaletteDesc palette;
    palette.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// 32 x 64 tiles of wide stripes, two tiles each, rising by row: the
// flights' sky (tile 1 + n uses colour n + 1).
Bytes SkyMap(u16 tileBase)
{
    std::vector<u16> entries;
    for (u32 y = 0; y < 64; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // A stripe is 8 rows high, and the right half of the map runs one colour ahead of the
            // left. At y = 20, x = 16 the sum is 2 + 1 = 3, which wraps to the first tile.
            entries.push_back(static_cast<u16>(tileBase + (y / 8 + x / 16) % 3));
        }
    }
    return Screen(256, 512, entries);
}

// Three 16-colour sets: one per kind offset (0, 32 and 64 bytes).
Bytes SkyPalette(std::initializer_list<u16> colours)
{
    PaletteDesc palette;
    palette.colors.assign(48, 0);
    u32 i = 0;
    for (u16 colour : colours) {
        // Colours fill the sets three at a time from entry 1, leaving entry 0 of a set at zero.
        // The fifth colour (i = 4) goes to 16 + 1 + 1 = 18. At most nine fit in the 48 entries;
        // with fewer, the later sets stay zero.
        palette.colors[(i / 3) * 16 + 1 + i % 3] = colour;
        ++i;
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Where tile (x, y) of a 10 x 10 picture lies among the tiles the picture
// loader writes: in sprite order, an 8 x 8 block, two 2 x 4 blocks to its
// right, two 4 x 2 blocks below it and the 2 x 2 corner, each row by row.
u16 SpriteOrderTile(u32 x, u32 y)
{
    struct Block {
        u32 x, y, width, height;
    };
    constexpr Block kBlocks[] = { { 0, 0, 8, 8 }, { 8, 0, 2, 4 }, { 8, 4, 2, 4 }, { 0, 8, 4, 2 }, { 4, 8, 4, 2 },
        { 8, 8, 2, 2 } };
    // Number of the current block's first tile: 0, 64, 72, 80, 88 and 96 in turn. Tile (9, 5) lies
    // in the third block, at 72 + 1 * 2 + 1 = 75. The order of the blocks is therefore part of the
    // result, and a position outside the picture gives 0.
    u32 first = 0;
    for (const Block &b : kBlocks) {
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) {
            return static_cast<u16>(first + (y - b.y) * b.width + (x - b.x));
        }
        first += b.width * b.height;
    }
    return 0;
}

// The pictures' 10 x 10 frame at the top left of a 32 x 32 map, naming the
// tiles in the loader's order; mirrored (each tile flipped too) for member
// 262.
Bytes PictureFrame(bool mirrored)
{
    std::vector<u16> entries(32 * 32, 0);
    for (u32 y = 0; y < 10; ++y) {
        for (u32 x = 0; x < 10; ++x) {
            // Mirroring takes two steps: the columns are read backwards, and 0x400, the map
            // entry's horizontal flip bit, turns the pixels inside each tile. Without the flip the
            // tiles would change places but still face the old way. Column 0 of row 0 takes tile
            // 65 and becomes 0x441.
            const u32 from = mirrored ? 9 - x : x;
            entries[y * 32 + x] = static_cast<u16>(SpriteOrderTile(from, y) | (mirrored ? 0x400 : 0));
        }
    }
    return Screen(256, 256, entries);
}

// The crossing's backdrop: vertical bars of two colours.
Bytes CrossMap()
{
    std::vector<u16> entries;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Each bar is two tiles wide: columns 0-1 use tile 0, columns 2-3 tile 1.
            entries.push_back(static_cast<u16>(x / 2 % 2));
        }
    }
    return Screen(256, 256, entries);
}

// One 32 x 32 sprite (attributes: square, size 2) from tile 0.
Bytes SquareCells(u32 cellCount)
{
    CellBankDesc cells;
    for (u32 i = 0; i < cellCount; ++i) {
        // The position fields hold -16, -16 (0xF0 in 8 bits, 0x1F0 in 9), which centres the sprite
        // on its origin. A 32 x 32 sprite takes 16 tiles, so cell 1 starts at tile 16, where
        // SpriteChars begins its second picture.
        cells.cells.push_back(CellDesc { 0, { { 0x00F0, static_cast<u16>(0x01F0 | 2u << 14), static_cast<u16>(i * 16) } } });
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
}

// A thin vertical bar, tall sprite (shape 2, size 2: 16 x 32).
Bytes StreakCells()
{
    CellBankDesc cells;
    // Placed at -8, -16, half the sprite's size, so the bar is centred on its origin.
    cells.cells.push_back(CellDesc { 0, { { static_cast<u16>(0x00F0 | 2u << 14), static_cast<u16>(0x01F8 | 2u << 14), 0 } } });
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
}

Bytes Anims(std::vector<AnimSequenceDesc> sequences)
{
    AnimBankDesc anims;
    anims.sequences = std::move(sequences);
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// A ring of colour 1 round a clear middle, then a filled disc of colour 2.
Bytes SpriteChars()
{
    Bytes pixels;
    for (u32 cell = 0; cell < 2; ++cell) {
        for (u32 tile = 0; tile < 16; ++tile) {
            for (u32 y = 0; y < 8; ++y) {
                for (u32 x = 0; x < 8; x += 2) {
                    // Works in sprite coordinates about the centre (16, 16), because the pixels
                    // are stored tile by tile, four tiles to a row. In the first picture tile 4,
                    // px 4, y 7 gives dx = -12, dy = -1 and d = 145, inside the ring's 121-224, so
                    // colour 1. Both shapes are bounded by squared radii.
                    auto colourAt = [&](u32 px) {
                        const s32 dx = static_cast<s32>((tile % 4) * 8 + px) - 16;
                        const s32 dy = static_cast<s32>((tile / 4) * 8 + y) - 16;
                        const s32 d = dx * dx + dy * dy;
                        if (cell == 0) {
                            return d < 225 && d > 120 ? 1 : 0;
                        }
                        return d < 150 ? 2 : 0;
                    };
                    // The left pixel of a pair goes in the low half of the byte.
                    pixels.push_back(static_cast<u8>(colourAt(x) | colourAt(x + 1) << 4));
                }
            }
        }
    }
    return ObjCharacterFile(32, 1, pixels);
}

Bytes StreakChars()
{
    Bytes pixels;
    for (u32 tile = 0; tile < 8; ++tile) {
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 8; x += 2) {
                // The sprite is two tiles wide, so even tiles are its left half and odd ones its
                // right. The bar crosses the seam: a row ends in 0x11 in the left tile and starts
                // with 0x11 in the right.
                const bool left = tile % 2 == 0;
                // Columns 6-9 of the 16-wide sprite.
                const u32 px = (left ? 0 : 8) + x;
                const u8 a = px >= 6 && px <= 9 ? 1 : 0;
                const u8 b = px + 1 >= 6 && px + 1 <= 9 ? 1 : 0;
                pixels.push_back(static_cast<u8>(a | b << 4));
            }
        }
    }
    return ObjCharacterFile(8, 1, pixels);
}

ModelFileImage BallModel()
{
    ModelSpec model;
    model.name = "ball";
    model.nodes = { { "root" } };
    MaterialSpec face { "face" };
    face.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;
    face.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    face.texImageParam = kFormat16Color << 26;
    model.materials = { face };
    // The size is fixed point with 12 fraction bits: 30720 / 4096 = 7.5.
    model.shapes = { { "box", FaceBoxList(30720) } };
    // The texture and palette lists tie material 0 to its picture by name, so the entries of the
    // texture block are renamed to "face" below to match.
    model.textureLists = { { "face", { 0 } } };
    model.paletteLists = { { "face", { 0 } } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x04, 0, 0x05, 0, 0x01 };
    TextureBlockSpec pictures = PictureTextures(1, 1);
    pictures.textures[0].name = "face";
    pictures.palettes[0].name = "face";
    return BuildModelFile({ model }, &pictures);
}

// Builds one terminated entry: its number, the text before, an optional placeholder and the text
// after. Line(0, "GO ", 0, "") reads "M0 GO " followed by slot 0. A negative slot leaves the
// placeholder out.
Codes Line(u32 entry, const std::string &before, s32 slot, const std::string &after)
{
    Codes codes = GameChars("M" + std::to_string(entry) + " " + before);
    if (slot >= 0) {
        const Codes placeholder = Placeholder(static_cast<u16>(slot));
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
    }
    const Codes rest = GameChars(after);
    codes.insert(codes.end(), rest.begin(), rest.end());
    codes.push_back(0xFFFF);
    return codes;
}

// The egg's pictures (both faces) beside the shadow strip in archive 117,
// and their heights in archive 121, where the game looks them up.
void WriteEggPictures()
{
    std::map<u32, Bytes> forms = {
        { 251, CreaturePictureFile(ShadowStripPicture(), 0x5151, false) },
        { 252, PaletteFile(kShadowColours) },
    };
    std::map<u32, Bytes> heights;
    for (u32 face : { 0u, 2u }) {
        CreaturePictureSpec spec {};
        // The game's own lookup chooses the member numbers, so the pictures land where it will
        // search for them. The height entry uses the same number as the character member, and its
        // one byte is zero.
        CreatureSprite_MakeTemplateInSet(&spec, SPECIES_EGG, 0, face, 0, 0, 0, CREATURE_PICTURE_SET_STANDARD);
        forms[spec.characterMember] = CreaturePictureFile(BodyPicture(1), 0x2222, false);
        forms[spec.paletteMember] = PaletteFile(CreaturePalette(true));
        heights[spec.characterMember] = { 0 };
    }
    WriteArchiveMembers(Archive_GetPath(CREATURE_PICTURE_ARCHIVE_FORMS), forms);
    WriteArchiveMembers(Archive_GetPath(CREATURE_HEIGHT_ARCHIVE_FORMS), heights);
}

} // namespace

// The map is keyed by member number, so the order of the assignments doesn't matter; number 6 gets
// no entry. The palettes, the streak's characters (13) and the model (27) are stored unpacked, the
// rest through Lz.
std::map<u32, std::vector<u8>> TradeSceneMembers()
{
    std::map<u32, Bytes> m;
    m[0] = Lz(FloorMap());
    m[1] = Lz(LandingMap());
    m[2] = Lz(Characters8({ 16, 17 }));
    m[3] = FloorPalette();
    m[4] = Lz(CableMap());
    m[5] = Lz(CableTiles());
    m[7] = Lz(SquareCells(2));
    // The position in the list is the animation number. Animation 0 plays once for 4 + 4 = 8
    // frames, 1 loops, and 3 plays once for 6 + 6 = 12.
    m[8] = Lz(Anims({ SequenceOfDurations({ 4, 4 }, ANIM_PLAY_FORWARD),
        SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP), SequenceOfDurations({ 4, 4 }, ANIM_PLAY_FORWARD),
        SequenceOfDurations({ 6, 6 }, ANIM_PLAY_FORWARD) }));
    m[9] = Lz(SpriteChars());
    m[10] = PaletteFile({ 0, Rgb15(31, 31, 20), Rgb15(30, 6, 6) });
    m[11] = Lz(StreakCells());
    m[12] = Lz(Anims({ SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP),
        SequenceOfDurations({ 8 }, ANIM_PLAY_FORWARD_LOOP) }));
    m[13] = StreakChars();
    m[14] = PaletteFile({ 0, Rgb15(31, 31, 31) });
    m[15] = Lz(SkyMap(0));
    // Tiles 0-2 are solid colours 1-3, matching the entries SkyPalette fills in a set.
    m[16] = Lz(CharacterFile(3, 1, Tiles4({ 1, 2, 3 })));
    m[17] = SkyPalette({ Rgb15(10, 20, 31), Rgb15(14, 24, 31), Rgb15(18, 28, 31), Rgb15(31, 18, 8),
        Rgb15(31, 22, 12), Rgb15(31, 26, 16), Rgb15(6, 6, 18), Rgb15(8, 8, 22), Rgb15(10, 10, 26) });
    m[24] = Lz(SkyMap(0));
    m[25] = Lz(CharacterFile(3, 1, Tiles4({ 1, 2, 3 })));
    m[26] = SkyPalette({ Rgb15(8, 26, 12), Rgb15(12, 29, 16), Rgb15(16, 31, 20) });
    m[18] = Lz(CrossMap());
    m[19] = Lz(CharacterFile(2, 1, Tiles4({ 1, 2 })));
    m[20] = PaletteFile({ 0, Rgb15(24, 14, 24), Rgb15(28, 20, 28) });
    m[21] = Lz(FarewellBands());
    m[22] = Lz(CharacterFile(2, 1, Tiles4({ 1, 2 })));
    m[23] = PaletteFile({ 0, Rgb15(10, 18, 12), Rgb15(16, 24, 16) });
    m[27] = BallModel().bytes;
    return m;
}

std::vector<Codes> TradeSceneMessages()
{
    Codes arrival = Line(2, "HI ", 1, " ");
    // Line has already ended the entry. The terminator must come off before the second placeholder
    // is added, or the text would stop ahead of slot 2; it is put back afterwards.
    arrival.pop_back();
    const Codes partner = Placeholder(2);
    arrival.insert(arrival.end(), partner.begin(), partner.end());
    arrival.push_back(0xFFFF);
    // The order here gives the entry numbers, so it must agree with the number passed to each Line
    // call.
    return { Line(0, "GO ", 0, ""), Line(1, "BYE ", 0, ""), arrival, Line(3, "FROM ", 2, ""),
        Line(4, "SENT ", 0, ""), Line(5, "GOT ", 1, "") };
}

void WriteTradeSceneArchives(const std::vector<u32> &kinds)
{
    WriteArchiveMembers(Archive_GetPath(93), TradeSceneMembers());
    Bytes records(kCreatureDataSpecies * kAnimRecord, 0);
    for (u32 kind = 0; kind < kCreatureDataSpecies; ++kind) {
        records[kind * kAnimRecord] = static_cast<u8>(kTradeCryDelay);
    }
    WriteDataFile(Archive_GetPath(147), BuildArchive({ records }));
    // Members are found by position, so the 262 before the two frames are present but empty.
    std::vector<Bytes> frames(264);
    frames[262] = PictureFrame(true);
    frames[263] = PictureFrame(false);
    WriteDataFile(Archive_GetPath(7), BuildArchive(frames));
    WriteBattleCreaturePictures(kinds);
    WriteEggPictures();
}

void WriteTradeSceneData(const std::vector<u32> &kinds, bool noFlip)
{
    WriteTradeAnimData(noFlip);
    WriteTradeSceneArchives(kinds);
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    // Every kind has the same name, so texts that show it read alike whichever kinds a test
    // trades.
    std::vector<Codes> names(kCreatureDataSpecies, GameText("KIND"));
    // Both banks go out in one message archive. A test with texts of its own calls
    // WriteTradeSceneArchives instead and adds TradeSceneMessages as bank 350 to its own archive.
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 350, BuildMessageBank(TradeSceneMessages(), 0x3500) },
            { MESSAGE_BANK_SPECIES_NAMES, BuildMessageBank(names, 0x4321) } });
}

} // namespace test
