/*
 * Makes facility B's test data from formulas and small drawn shapes. WriteFacilityBData derives
 * species, trainers and sets from their ids, so a test can work out what an id holds without
 * reading it back. WriteFacilityBScreenGraphics draws tiles, maps, sprites and palettes through
 * per-pixel and per-entry callbacks, packs them as archive members and passes them to
 * MergeMembers, which reads an archive, replaces members by number and writes it again.
 * UsePlainMapHeaders stands apart: it sets a table in memory and writes no file.
 */
#include "support/facility_b_data.h"

#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/map_data_builder.h"
#include "game/field/map/map_header.h"
#include "support/tower_archive_builder.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/creature_picture_builder.h"
#include "support/creature_picture_fixture.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"
#include "g2d_resource/g2d_records.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Species run from 1 to 480 and then start over, so 0 never comes out: set 479 gives 480, set 480
// gives 1, set 950 gives 471.
u16 FacilityBSetSpecies(u32 set)
{
    return static_cast<u16>(1 + set % 480);
}

// Archive 2 is written after WriteCreatureKindArchives, so the records built here are the ones
// that stay in it. Within a record the defaults come first, then the types, then adjust, whose
// changes therefore win.
void WriteFacilityBData(const std::map<u32, std::array<u8, 2>> &types, int trainerClass,
    const std::function<void(u32 species, SpeciesFields &fields)> &adjust)
{
    SpeciesFields plain;
    plain.growthRate = 1;
    WriteCreatureKindArchives(plain);
    std::vector<Bytes> species;
    for (u32 i = 0; i < kCreatureDataSpecies; ++i) {
        SpeciesFields fields;
        fields.growthRate = 1;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        const auto it = types.find(i);
        // The default pair differs within a species and stays in 0-17: species 16 gets 16 and 17,
        // species 17 starts over with 0 and 1.
        fields.types = it != types.end() ? it->second : std::array<u8, 2> { static_cast<u8>(i % 17), static_cast<u8>(i % 17 + 1) };
        if (adjust) {
            adjust(i, fields);
        }
        species.push_back(SpeciesRecord(fields));
    }
    WriteGameArchive(2, species);
    std::vector<TowerTrainerFields> trainers(kFacilityBTrainers);
    for (u32 i = 0; i < kFacilityBTrainers; ++i) {
        // Class 0 can be asked for, so it takes a negative number to get the spread: with -1,
        // trainer 94 has class 94 and trainer 95 class 0.
        trainers[i].trainerClass = static_cast<u16>(trainerClass >= 0 ? trainerClass : i % 95);
        trainers[i].setIds = { 0, 1, 2, 3, 4, 5, 6, 7 };
    }
    std::vector<TowerSetFields> sets(kFacilityBSets);
    for (u32 i = 0; i < kFacilityBSets; ++i) {
        sets[i].species = FacilityBSetSpecies(i);
        sets[i].item = static_cast<u16>(i + 1);
        sets[i].moves = { static_cast<u16>(i % 50 + 1), 0, 0, 0 };
    }
    WriteTowerArchives(trainers, sets);
}

namespace {

// A palette file of several 16-colour lines.
std::vector<u8> Palettes(const std::vector<u16> &colours)
{
    PaletteDesc desc;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// Returns a colour number within a palette; the map entry picks the palette, so one tile can
// appear in several hues. Tile 3 is a checker of 2 x 2 blocks: x = 2, y = 0 gives 1 + 0, which is
// odd, so colour 5.
u8 TilePixel(u32 t, u32 x, u32 y)
{
    switch (t) {
    case 1:
        return 1;
    case 2:
        return x == 0 || y == 0 ? 3 : 2;
    case 3:
        return (x / 2 + y / 2) % 2 == 0 ? 4 : 5;
    case 4:
        return y < 4 ? 6 : 7;
    case 5:
        return x == 0 || y == 7 ? 9 : 8;
    case 6:
        return (x + y) % 4 == 0 ? 11 : 10;
    default:
        return 0;
    }
}

// Entries are asked for row by row, so entry(x, y) lands at 32 * y + x. Each holds the tile number
// in its low bits and the palette from bit 12 up.
std::vector<u8> Tilemap(const std::function<u16(u32 x, u32 y)> &entry)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Rows 0-10 of the given tile over a plain ground, the panel's palette 2.
std::vector<u8> PanelMap(u16 tile, u32 columns)
{
    // For tile 2 and 21 columns, columns 0-20 of rows 0-10 get 2 | 2 << 12 = 0x2002; the rest gets
    // 1, the plain tile in palette 0.
    return Tilemap([tile, columns](u32 x, u32 y) -> u16 {
        if (y <= 10) {
            return static_cast<u16>(x < columns ? tile | 2 << 12 : 1);
        }
        return 1;
    });
}

// The order is the layout: shape n is drawn into tiles 4n to 4n + 3 and becomes cell n. A new
// shape goes before SHAPE_COUNT and needs its own case in ShapePixel, or it is drawn as the
// panel's bar.
enum Shape : u32 { SHAPE_BALL, SHAPE_RENTED, SHAPE_CURSOR, SHAPE_FROZEN, SHAPE_ARROW, SHAPE_PANEL, SHAPE_COUNT };

u8 ShapePixel(u32 shape, u32 x, u32 y)
{
    // Doubled coordinates put the centre between pixels 7 and 8 without fractions. d <= 196 is a
    // doubled radius of 14, so 7 pixels. The rented ball's d <= 20 admits offsets 1 and 3 (9 + 9 =
    // 18) but not 5, which makes a dot of 4 x 4 pixels.
    const s32 dx = 2 * static_cast<s32>(x) - 15;
    const s32 dy = 2 * static_cast<s32>(y) - 15;
    const s32 d = dx * dx + dy * dy;
    switch (shape) {
    case SHAPE_BALL:
    case SHAPE_RENTED:
        if (shape == SHAPE_RENTED && d <= 20) {
            return 2;
        }
        return d <= 120 ? 1 : d <= 196 ? 2 : 0;
    case SHAPE_CURSOR:
    case SHAPE_FROZEN: {
        const bool edge = x <= 1 || y <= 1 || x >= 14 || y >= 14;
        const bool corner = (x < 5 || x > 10) && (y < 5 || y > 10);
        return edge && (shape == SHAPE_FROZEN || corner) ? static_cast<u8>(shape == SHAPE_FROZEN ? 4 : 3) : 0;
    }
    case SHAPE_ARROW:
        return x < 8 && y >= 4 + x / 2 && y <= 11 - x / 2 ? 3 : 0;
    default:
        return y >= 4 && y < 12 ? 5 : 0;
    }
}

std::vector<u8> Sprites(std::vector<u8> &palette, std::vector<u8> &cells, std::vector<u8> &anims)
{
    std::vector<u8> pixels;
    for (u32 shape = 0; shape < SHAPE_COUNT; ++shape) {
        const std::vector<u8> one = CharTiles4(16, 16, [shape](u32 x, u32 y) { return ShapePixel(shape, x, y); });
        pixels.insert(pixels.end(), one.begin(), one.end());
    }
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    for (u32 shape = 0; shape < SHAPE_COUNT; ++shape) {
        CellDesc cell;
        cell.attributes = 8;
        cell.oams = { SquareOam(-8, -8, 1, static_cast<u16>(shape * 4)) };
        bank.cells.push_back(cell);
    }
    cells = EncodeLz77(G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)), false);
    // Animations 0-13: panels 0-5, 11 and 12; balls 6, 7 and 10; cursors 8, 9 and 13.
    constexpr u32 kCellOf[] = { SHAPE_PANEL, SHAPE_PANEL, SHAPE_PANEL, SHAPE_PANEL, SHAPE_PANEL, SHAPE_PANEL,
        SHAPE_BALL, SHAPE_RENTED, SHAPE_CURSOR, SHAPE_ARROW, SHAPE_BALL, SHAPE_PANEL, SHAPE_PANEL, SHAPE_FROZEN };
    AnimBankDesc bankOfAnims;
    for (u32 cell : kCellOf) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = static_cast<u16>(cell);
        sequence.frames.push_back(frame);
        bankOfAnims.sequences.push_back(sequence);
    }
    anims = EncodeLz77(G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(bankOfAnims)), false);
    std::vector<u16> colours(16 * 8, 0);
    for (u32 p = 0; p < 8; ++p) {
        colours[p * 16 + 1] = p == 0 ? Rgb15(30, 6, 6) : Rgb15(30, 30, 30);
        colours[p * 16 + 2] = Rgb15(4, 4, 8);
        colours[p * 16 + 3] = Rgb15(31, 28, 4);
        colours[p * 16 + 4] = Rgb15(8, 24, 31);
        colours[p * 16 + 5] = Rgb15(31, 16, 2);
    }
    palette = Palettes(colours);
    return EncodeLz77(ObjCharacterFile(2, static_cast<u16>(2 * SHAPE_COUNT), pixels), false);
}

// The archive as it is with these members put in (the others kept).
void MergeMembers(u32 archive, const std::map<u32, std::vector<u8>> &add)
{
    std::vector<std::vector<u8>> members;
    if (Archive_Exists(archive)) {
        const u32 count = Archive_GetMemberCountById(archive);
        for (u32 m = 0; m < count; ++m) {
            std::vector<u8> bytes(Archive_GetMemberSizeById(archive, m));
            // An empty member has nothing to read, and data() of an empty vector may be null. It
            // is still added to the list so that later members keep their numbers.
            if (!bytes.empty()) {
                Archive_ReadMemberById(bytes.data(), archive, m);
            }
            members.push_back(std::move(bytes));
        }
    }
    for (const auto &[m, bytes] : add) {
        if (members.size() <= m) {
            // Skipped numbers become empty members: if the archive did not exist and the first
            // number is 4, members 0-3 are empty.
            members.resize(m + 1);
        }
        members[m] = bytes;
    }
    WriteDataFile(Archive_GetPath(archive), BuildArchive(members));
}

} // namespace

void WriteFacilityBScreenGraphics()
{
    std::vector<u8> tiles;
    for (u32 t = 0; t < 8; ++t) {
        const std::vector<u8> one = CharTiles4(8, 8, [t](u32 x, u32 y) { return TilePixel(t, x, y); });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    std::map<u32, std::vector<u8>> bg;
    bg[4] = EncodeLz77(CharacterFile(8, 1, tiles), false);
    bg[5] = PanelMap(2, 21);
    bg[11] = PanelMap(2, 32);
    bg[7] = PanelMap(4, 32);
    bg[10] = PanelMap(5, 21);
    bg[12] = PanelMap(5, 32);
    bg[8] = Tilemap([](u32, u32 y) -> u16 { return y >= 12 && y <= 16 ? 3 | 3 << 12 : 0; });
    bg[9] = Tilemap([](u32, u32 y) -> u16 { return y >= 18 && y <= 23 ? 6 : 0; });
    std::vector<u16> colours(16 * 11, 0);
    for (u32 p = 0; p < 11; ++p) {
        // Over the 11 palettes a goes from 4 to 24, so both a and 31 - a fit a colour channel's 5
        // bits.
        const u32 a = 4 + p * 2;
        colours[p * 16 + 1] = Rgb15(4, 6, 10);
        colours[p * 16 + 2] = Rgb15(a, 10, 31 - a);
        colours[p * 16 + 3] = Rgb15(31, 31, 31);
        colours[p * 16 + 4] = Rgb15(12, 12, 12);
        colours[p * 16 + 5] = Rgb15(20, 20, 20);
        colours[p * 16 + 6] = Rgb15(10, 20, 10);
        colours[p * 16 + 7] = Rgb15(6, 14, 6);
        colours[p * 16 + 8] = Rgb15(31 - a, 24, a);
        colours[p * 16 + 9] = Rgb15(31, 31, 0);
        colours[p * 16 + 10] = Rgb15(a, a, 31);
        colours[p * 16 + 11] = Rgb15(31, a, a);
    }
    bg[130] = Palettes(colours);
    MergeMembers(150, bg);
    std::map<u32, std::vector<u8>> obj;
    // The references into obj stay valid while more members are added, since std::map does not
    // move its elements on insertion.
    obj[0] = Sprites(obj[36], obj[2], obj[1]);
    MergeMembers(151, obj);
    std::vector<Codes> texts;
    for (u32 i = 0; i < 27; ++i) {
        texts.push_back(GameText("TEXT " + std::to_string(i)));
    }
    texts[0] = GameText("RENT A CREATURE");
    // The partner's swap: its name, its creature that went, the one taken.
    Codes partnerSwap = GameChars("TAKEN");
    for (u16 slot = 0; slot < 3; ++slot) {
        const Codes space = GameChars(" ");
        const Codes name = Placeholder(slot);
        partnerSwap.insert(partnerSwap.end(), space.begin(), space.end());
        partnerSwap.insert(partnerSwap.end(), name.begin(), name.end());
    }
    // The pieces from GameChars and Placeholder carry no end mark, so the joined text gets its
    // own.
    partnerSwap.push_back(0xFFFF);
    texts[16] = partnerSwap;
    texts[25] = GameText("M");
    texts[26] = GameText("F");
    std::vector<Codes> names;
    for (u32 i = 0; i <= 493; ++i) {
        names.push_back(GameText("S" + std::to_string(i)));
    }
    MergeMembers(ARCHIVE_ID_MESSAGES, { { 364, BuildMessageBank(texts, 0x3640) }, { 412, BuildMessageBank(names, 0x4120) } });
    std::map<u32, std::vector<u8>> pictures;
    const std::vector<u8> body = CreaturePictureFile(BodyPicture(1), 0xBEEF, false);
    const std::vector<u8> colour = PaletteFile(CreaturePalette(false));
    // Members go in sixes: species 1 fills 8, 9 and 10, species 493 fills 2960 to 2962. One
    // picture and one palette serve all of them.
    for (u32 species = 1; species <= 493; ++species) {
        pictures[6 * species + 2] = body;
        pictures[6 * species + 3] = body;
        pictures[6 * species + 4] = colour;
    }
    MergeMembers(4, pictures);
    MergeMembers(117, {
        { 251, CreaturePictureFile(ShadowStripPicture(), 0x5151, false) },
        { 252, PaletteFile(kShadowColours) },
    });
}

void UsePlainMapHeaders()
{
    // The table outlives every test.
    static const std::vector<u8> kHeaders = BuildMapHeaderTable({});
    MapHeader_SetTables(kHeaders.data(), nullptr);
}

} // namespace test
