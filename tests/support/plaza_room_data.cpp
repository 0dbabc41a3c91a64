/*
 * Writes the archives a plaza room test reads: texts, map cells, fonts and frames, and small
 * models built in code from single quads. WritePlazaRoomData puts them in place, with the caller's
 * options adding to or replacing the default texts. The figure and shadow models share one archive
 * at fixed member numbers; PlazaOtherArchiveMembers returns that list unpacked for a caller that
 * needs the members themselves.
 */
#include "support/plaza_room_data.h"

#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/system/files/archive.h"
#include "support/accessory_exchange_data.h"
#include "support/archive_builder.h"
#include "support/lobby_screen_data.h"
#include "support/map_object_archive.h"
#include "support/message_bank_builder.h"
#include "support/plaza_lower_screen_data.h"
#include "support/tex_pattern_fixture.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/town_map_data.h"

namespace test {

namespace {

constexpr u32 kOtherArchive = 186;
// Member numbers inside kOtherArchive. kShadowModel is the highest and sizes the member list, so a
// higher number added here needs that size changed too.
constexpr u32 kWindowPalette = 90;
constexpr u32 kFigureModel = 127;
constexpr u32 kShadowModel = 128;

// An upright quad 16.0 wide and 24.0 tall facing +z, standing on its
// origin (vertices in units of 4.0, the position scale), with its box.
std::vector<u8> FigureModelFile()
{
    GeometryListBuilder list;
    list.Command(0x20, { 0x7FFF });
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -2, 0 }, { 2, 0 }, { 2, 6 }, { -2, 6 } };
    // The picture's v runs down while y runs up: the bottom corners (y 0) take v 8 and the top
    // ones (y 6) v 0, which keeps the face upright.
    const s32 coords[4][2] = { { 0, 8 }, { 8, 8 }, { 8, 0 }, { 0, 0 } };
    for (int i = 0; i < 4; ++i) {
        list.Command(0x22, { GX_PackTexCoord(coords[i][0] * 4096, coords[i][1] * 4096) });
        list.Command(0x23, { GX_PackVertexPair(corners[i][0] * 4096, corners[i][1] * 4096), 0 });
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = "figure";
    model.nodes = { { "root" } };
    model.positionScale = 4 * 4096;
    // The reciprocal of the scale above, 1024 or 0.25 with 4096 as 1.0; the two have to change
    // together.
    model.inversePositionScale = 4096 / 4;
    model.box = { -2 * 4096, 0, 0, 4 * 4096, 6 * 4096, 0 };
    model.boxScale = 4 * 4096;
    MaterialSpec face { "face" };
    face.polygonAttr = GX_PackPolygonAttr(1, 0, 3, 0, 31, 0);
    face.polygonAttrMask = 0xFFFFFFFF;
    face.texImageParam = kFormat16Color << 26;
    model.materials = { face };
    model.shapes = { { "figure", list.words() } };
    model.textureLists = { { "face", { 0 } } };
    model.paletteLists = { { "face", { 0 } } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    TextureBlockSpec pictures = PictureTextures(1, 1);
    TextureBlockSpec block;
    block.textures = { pictures.textures[0] };
    // The material's texture and palette lists above refer to "face", so both borrowed pieces are
    // renamed to match.
    block.textures[0].name = "face";
    block.palettes = { pictures.palettes[0] };
    block.palettes[0].name = "face";
    return BuildModelFile({ model }, &block).bytes;
}

// Named texts, the others "<bank>.<entry>"; bank 695's end in slot 0.
std::map<u32, std::vector<u8>> Banks(const PlazaRoomDataOptions &options)
{
    std::map<u32, std::map<u32, std::string>> named = {
        { 673, { { 66, "No" }, { 67, "Yes" }, { 70, "The plaza is closing." } } },
        { 695, { { 14, "The lobby's data are broken." }, { 32, "Lobby error " } } },
    };
    std::map<u32, std::string> types;
    for (u32 n = 0; n < 18; n++) {
        types[n] = "Type " + std::to_string(n);
    }
    named[624] = types;
    for (const auto &[bank, entries] : options.named) {
        for (const auto &[entry, text] : entries) {
            named[bank][entry] = text;
        }
    }
    std::map<u32, std::vector<u8>> banks;
    // A bank outside this list is written only when options.banks holds it; named or raw entries
    // for any other id are not built.
    for (u32 bank : { 672u, 673u, 695u, 662u, 624u, 649u, 651u, 652u, 663u, 664u, 665u, 666u, 667u, 668u }) {
        // Long enough for the highest entry asked for (the talk's reach past 700).
        u32 count = 120;
        for (const auto &[entry, text] : named[bank]) {
            // Entry 700 makes the bank 701 long, while entry 66 leaves it at 120.
            count = entry + 1 > count ? entry + 1 : count;
        }
        if (const auto it = options.raw.find(bank); it != options.raw.end()) {
            for (const auto &[entry, codes] : it->second) {
                count = entry + 1 > count ? entry + 1 : count;
            }
        }
        std::vector<Codes> entries = LobbyBankEntries(bank, count, named[bank], bank == 695);
        // Raw codes go in after the texts, so they win where both name the same entry.
        if (const auto it = options.raw.find(bank); it != options.raw.end()) {
            for (const auto &[entry, codes] : it->second) {
                if (entry < entries.size()) {
                    entries[entry] = codes;
                }
            }
        }
        banks[bank] = BuildMessageBank(entries, 0x1000 + bank);
    }
    // Whole banks come last and replace anything built above under the same id.
    for (const auto &[bank, bytes] : options.banks) {
        banks[bank] = bytes;
    }
    return banks;
}

void WriteMap(const std::map<u32, u32> &cells)
{
    std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
    for (const auto &[at, value] : cells) {
        // A cell takes four bytes, so cell 5 fills bytes 20 to 23; a key past the map is skipped,
        // and cells not named stay 0.
        if (at < PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT) {
            PutU32(bytes, at * 4, value);
        }
    }
    WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), BuildArchive({ bytes }));
}

} // namespace

std::vector<u8> PlazaShadowModelFile()
{
    GeometryListBuilder list;
    list.Command(0x20, { Rgb15(3, 3, 5) });
    list.Command(0x40, { 1 });
    const s32 corners[4][2] = { { -2, -1 }, { 2, -1 }, { 2, 1 }, { -2, 1 } };
    for (const auto &corner : corners) {
        // y is 0 throughout, so the quad lies flat, 16.0 by 8.0 after the scale of 4. The mask
        // cuts a negative z to 16 bits: -4096 goes out as 0xF000 with the upper half of the word
        // clear.
        list.Command(0x23, { GX_PackVertexPair(corner[0] * 4096, 0), static_cast<u32>(corner[1] * 4096) & 0xFFFF });
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = "shadow";
    model.nodes = { { "root" } };
    model.positionScale = 4 * 4096;
    model.inversePositionScale = 4096 / 4;
    MaterialSpec flat { "shadow" };
    flat.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    flat.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { flat };
    model.shapes = { { "shadow", list.words() } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x04, 0, 0x05, 0, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

void WritePlazaRoomData(const PlazaRoomDataOptions &options)
{
    WriteDemoFontArchive();
    WriteWindowFrameArchive();
    WriteSignBoardArchive();
    WriteExchangeArrowArchive();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), Banks(options));
    WriteMap(options.cells);
    // lowerScreen counts only together with figures, since this return comes before it is read.
    if (!options.figures) {
        return;
    }
    // The player's two looks in blue and yellow, the other looks in red.
    WriteMapObjectArchive({}, { { 90, 2 }, { 91, 3 } });
    WritePlazaOtherArchive(options.lowerScreen);
    if (options.lowerScreen) {
        WritePlazaLowerScreenArchives();
    }
}

std::vector<std::vector<u8>> PlazaOtherArchiveMembers(bool lowerScreen)
{
    // Makes 129 members of four zero bytes each; the unused ones stay as fillers so that the real
    // ones keep their numbers.
    std::vector<std::vector<u8>> members(kShadowModel + 1, std::vector<u8>(4));
    std::vector<u16> colours(16, 0);
    colours[1] = Rgb15(6, 10, 24);
    colours[15] = Rgb15(30, 30, 28);
    members[kWindowPalette] = PaletteFile(colours);
    members[kFigureModel] = FigureModelFile();
    members[kShadowModel] = PlazaShadowModelFile();
    if (lowerScreen) {
        AddPlazaLowerScreenMembers(members);
        AddPlazaItemEffectMembers(members);
    }
    return members;
}

// Builds the archive whole from the member list, so a second call with another lowerScreen does
// not add to the first.
void WritePlazaOtherArchive(bool lowerScreen)
{
    WriteDataFile(Archive_GetPath(kOtherArchive), BuildArchive(PlazaOtherArchiveMembers(lowerScreen)));
}

} // namespace test
