/*
 * Builds in memory the archives, message bank and sprite animation that a story cutscene reads,
 * then writes them to the data tree. Two tables drive the 3D part: one gives the colour and size
 * of a box per model member, the other the default length per animation member, and the lookup
 * functions scan these same tables. The file-local helpers each return one finished file as bytes.
 * Those fill fixed slots in a vector of members, the caller's edit hook runs over the result, and
 * only then is it packed into an archive. The base data has to be written before anything here is
 * laid over it.
 */
#include "support/story_cutscene_data.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "g3/g3_params.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"
#include "support/evolution_scene_data.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"

#include <map>
#include <string>
#include <utility>

namespace test {

namespace {

// 1.0 in fixed point with 12 fraction bits.
constexpr s32 kUnit = 4096;
// Vertices in 4.12 at a position scale of 16.0: one vertex unit is 16.0.
constexpr s32 kScale = 16;

struct ModelRow {
    u8 member;
    u16 colour;
    s16 halfWidth;  // world units
    s16 height;
};

// The member number is the slot in archive 172, so it must stay below kStoryCutsceneMembers and
// must not appear in kAnims, whose files are stored later and would replace the box. No two rows
// share a colour, so a box can be told by its colour.
const ModelRow kModels[] = {
    { 13, Rgb15(6, 10, 28), 8, 30 },   // figure B
    { 17, Rgb15(20, 8, 26), 16, 40 },  // figure 3
    { 24, Rgb15(18, 14, 10), 14, 24 }, // static figure
    { 26, Rgb15(30, 24, 6), 20, 20 },
    { 29, Rgb15(30, 20, 6), 22, 24 },
    { 32, Rgb15(30, 16, 6), 24, 28 },
    { 35, Rgb15(30, 12, 6), 26, 32 },
    { 38, Rgb15(31, 8, 6), 28, 36 },
    { 41, Rgb15(26, 4, 4), 12, 40 },
    { 42, Rgb15(31, 18, 2), 12, 6 },
    { 45, Rgb15(6, 26, 8), 16, 40 },   // figure 2
    { 46, Rgb15(8, 14, 8), 110, 2 },   // the ground
    { 53, Rgb15(6, 26, 28), 10, 16 },
    { 55, Rgb15(4, 18, 18), 12, 10 },
    { 59, Rgb15(28, 6, 6), 16, 40 },   // figure 1
    { 60, Rgb15(10, 8, 16), 100, 2 },  // the second scene's ground
    { 61, Rgb15(4, 12, 31), 8, 28 },   // the player
    { 63, Rgb15(31, 12, 22), 8, 28 },  // the player, female
    { 65, Rgb15(2, 3, 3), 8, 1 },      // a shadow
    { 66, Rgb15(31, 28, 4), 10, 14 },  // creature 1
    { 68, Rgb15(18, 6, 30), 10, 14 },  // creature 2
    { 79, Rgb15(28, 28, 28), 14, 30 }, // a four-animation object
    { 84, Rgb15(8, 30, 10), 14, 30 },  // a grower
};

struct AnimRow {
    u8 member;
    u16 frames;
};

// Default lengths, read both by the archive builder and by StoryCutsceneDefaultFrames, so a length
// changed here changes in both places.
const AnimRow kAnims[] = {
    { 14, 64 }, { 15, 60 }, { 16, 60 }, { 22, 30 }, { 23, 30 }, { 25, 100 }, { 27, 100 }, { 28, 30 }, { 30, 30 },
    { 31, 60 }, { 33, 60 }, { 34, 30 }, { 36, 30 }, { 37, 250 }, { 39, 250 }, { 40, 160 }, { 43, 60 },
    { 44, 60 }, { 51, 40 }, { 52, 40 }, { 54, 40 }, { 56, 40 }, { 57, 60 }, { 58, 60 }, { 62, 64 }, { 64, 64 },
    { 67, 20 }, { 69, 20 }, { 77, 40 }, { 78, 40 }, { 80, 40 }, { 81, kStoryCutsceneFourSlot3Frames },
    { 82, 30 }, { 83, 30 },
};

// Sends the four corners as 16-bit vertex commands, x and y packed in the first word and z alone
// in the second. The cast through s16 and u16 keeps the sign bits of a negative z out of the upper
// half of its word.
void Quad(GeometryListBuilder &list, const s32 (&c)[4][3])
{
    for (const auto &corner : c) {
        list.Command(0x23, { GX_PackVertexPair(corner[0], corner[1]), static_cast<u16>(static_cast<s16>(corner[2])) });
    }
}

// A box standing on y = 0, [-w, w] x [0, h] x [-w, w] world units.
std::vector<u8> BoxModelFile(const ModelRow &row)
{
    // World units to vertex units: a half width of 8 gives 8 * 4096 / 16 = 2048, which is 0.5 in
    // 4.12 and comes back to 8 once the model's scale of 16 is applied. The widest row, 110, gives
    // 28160, which still fits a signed 16-bit coordinate.
    const s32 w = row.halfWidth * kUnit / kScale;
    const s32 h = row.height * kUnit / kScale;
    GeometryListBuilder list;
    // Begin a list of separate quads, so every four vertices make one face; the colour set next
    // holds for all of them.
    list.Command(0x40, { 1 });
    list.Command(0x20, { row.colour });
    // Four sides and a top; the underside at y = 0 is left out.
    const s32 faces[5][4][3] = {
        { { -w, 0, w }, { w, 0, w }, { w, h, w }, { -w, h, w } },
        { { w, 0, -w }, { -w, 0, -w }, { -w, h, -w }, { w, h, -w } },
        { { -w, 0, -w }, { -w, 0, w }, { -w, h, w }, { -w, h, -w } },
        { { w, 0, w }, { w, 0, -w }, { w, h, -w }, { w, h, w } },
        { { -w, h, w }, { w, h, w }, { w, h, -w }, { -w, h, -w } },
    };
    for (const auto &face : faces) {
        Quad(list, face);
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = "box" + std::to_string(row.member);
    model.positionScale = kScale * kUnit;
    // Must be the reciprocal of positionScale: 4096 / 16 = 256, or 1/16 in fixed point.
    model.inversePositionScale = kUnit / kScale;
    model.nodes = { { "box" } };
    MaterialSpec material { "box" };
    // White diffuse and white ambient, with bit 15 set so that the diffuse colour is also loaded
    // as the vertex colour.
    material.diffuseAmbient = 0x7FFF | 0x8000 | 0x7FFFu << 16;
    material.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    material.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { material };
    model.shapes = { { "box", list.words() } };
    const s16 bw = static_cast<s16>(w);
    const s16 bh = static_cast<s16>(h);
    model.box = { static_cast<s16>(-bw), 0, static_cast<s16>(-bw), static_cast<s16>(2 * bw), bh,
        static_cast<s16>(2 * bw) };
    model.boxScale = kScale * kUnit;
    // In order: node 0 visible, scale up, material 0, shape 0, scale back down, end. The scale
    // commands bracket the shape, so the matrix is restored after the draw.
    model.renderCommands = { 0x02, 0, 1, 0x0B, 0x04, 0, 0x05, 0, 0x2B, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

// The node is visible on every frame, so playing the animation changes nothing on screen; only its
// length matters.
std::vector<u8> AnimFile(u32 frames)
{
    return BuildVisibilityAnimFile(std::vector<std::vector<bool>>(frames, { true })).bytes;
}

std::vector<u8> SolidChars(std::initializer_list<u8> colours)
{
    std::vector<u8> pixels;
    for (u8 colour : colours) {
        // A 4-bit tile is 32 bytes with two pixels in each, so colour 2 fills its tile with 0x22.
        // A colour must therefore be 0 to 15.
        pixels.insert(pixels.end(), 32, static_cast<u8>(colour | colour << 4));
    }
    return CharacterFile(static_cast<u16>(colours.size()), 1, pixels);
}

// Tiles first and first + 1 in bands of the given width.
std::vector<u8> Bands(u32 width, bool horizontal, u16 first = 0)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Without horizontal, tiles of equal x + y share a band, which makes the stripes
            // diagonal. With width 3, sums 0 to 2 take tile first, 3 to 5 take first + 1, and 6
            // starts over. A width of 0 would divide by zero.
            const u32 along = horizontal ? y : x + y;
            screen.entries.push_back(static_cast<u16>(first + along / width % 2));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Empty tile 0 with a bar of tile 2 on every eighth row.
std::vector<u8> Bars()
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // Rows 4, 12, 20 and 28 hold the bar.
            screen.entries.push_back(static_cast<u16>(y % 8 == 4 ? 2 : 0));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::vector<u8> Palette(std::vector<u16> colours, u32 count)
{
    PaletteDesc desc;
    desc.colors = std::move(colours);
    // Pads with black up to count; a longer list would be cut to count.
    desc.colors.resize(count, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

std::vector<u8> LightChars()
{
    // A 16 x 16 disc: a white core in colour 2, a rim in colour 1.
    std::vector<u8> out;
    // Pixels are emitted tile by tile, left to right and then down, because a 16 x 16 object under
    // 1D mapping takes four consecutive tiles.
    for (u32 ty = 0; ty < 2; ++ty) {
        for (u32 tx = 0; tx < 2; ++tx) {
            for (u32 y = 0; y < 8; ++y) {
                for (u32 x = 0; x < 8; x += 2) {
                    u8 pair = 0;
                    for (u32 k = 0; k < 2; ++k) {
                        // The centre is pixel (8, 8), so offsets run from -8 to 7. Squared
                        // distances avoid a root: offset (3, 0) gives 9 and is core, (4, 0) gives
                        // 16 and is rim, (7, 0) gives 49 and stays transparent.
                        const int dx = static_cast<int>(tx * 8 + x + k) - 8;
                        const int dy = static_cast<int>(ty * 8 + y) - 8;
                        const int r = dx * dx + dy * dy;
                        const u8 c = r < 16 ? 2 : r < 49 ? 1 : 0;
                        // The left pixel of each pair goes in the low nibble.
                        pair = static_cast<u8>(pair | c << (4 * k));
                    }
                    out.push_back(pair);
                }
            }
        }
    }
    CharacterDesc chars;
    chars.width = static_cast<u16>(out.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    chars.pixels = out;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
}

std::vector<u8> LightCells()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    CellDesc cell;
    cell.attributes = 8;
    // A 16 x 16 square object centred on the sprite.
    cell.oams = { { static_cast<u16>(static_cast<u16>(-8) & 0xFF), static_cast<u16>((static_cast<u16>(-8) & 0x1FF) | 1 << 14), 0 } };
    bank.cells.push_back(cell);
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

// A single sequence with one frame that shows cell 0, the only cell LightCells makes.
std::vector<u8> LightAnims()
{
    AnimBankDesc anims;
    AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD;
    AnimFrameDesc frame;
    frame.duration = 4;
    frame.index = 0;
    sequence.frames.push_back(frame);
    anims.sequences.push_back(sequence);
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

} // namespace

// Gives the table's length even when a test has set another through options.frames.
u32 StoryCutsceneDefaultFrames(u32 member)
{
    for (const AnimRow &row : kAnims) {
        if (row.member == member) {
            return row.frames;
        }
    }
    return 0;
}

bool IsStoryCutsceneModelMember(u32 member)
{
    for (const ModelRow &row : kModels) {
        if (row.member == member) {
            return true;
        }
    }
    return false;
}

std::vector<std::vector<u8>> StoryCutsceneMembers(const StoryCutsceneDataOptions &options)
{
    // Every slot starts as four zero bytes, so members that nothing below fills still exist and
    // the later ones keep their index.
    std::vector<std::vector<u8>> m(kStoryCutsceneMembers, std::vector<u8>(4));
    for (const ModelRow &row : kModels) {
        m[row.member] = BoxModelFile(row);
    }
    for (const AnimRow &row : kAnims) {
        // The hook is asked about animation members only. Any value from 0 up is taken as given,
        // so 0 asks for an animation with no frames.
        const int given = options.frames ? options.frames(row.member) : -1;
        m[row.member] = AnimFile(given >= 0 ? static_cast<u32>(given) : row.frames);
    }
    // The third scene's sub screen: warm bands; the second's: night blue.
    m[18] = SolidChars({ 1, 2 });
    m[19] = Palette({ 0, Rgb15(26, 16, 8), Rgb15(30, 22, 12) }, 32);
    m[20] = Bands(3, false);
    // Three tiles shared by both screens below: Bands starts at tile 1 and so uses 1 and 2, while
    // Bars leaves tile 0 transparent between its bars.
    m[70] = SolidChars({ 0, 1, 2 });
    m[71] = Palette({ 0, Rgb15(4, 6, 18), Rgb15(8, 10, 24) }, 32);
    m[72] = Bands(4, true, 1);
    m[73] = Bars();
    m[47] = LightAnims();
    m[48] = LightCells();
    m[49] = LightChars();
    // Three palettes of 16 colours. Each sets only colours 1 and 2, the rim and core that
    // LightChars draws, so changing the palette recolours the same disc.
    m[50] = Palette({ 0, Rgb15(31, 28, 10), Rgb15(31, 31, 28), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        Rgb15(10, 24, 31), Rgb15(28, 31, 31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        Rgb15(31, 12, 24), Rgb15(31, 28, 30) },
        48);
    // Runs after every slot is filled, so nothing overwrites an edit. It also sees the four-byte
    // placeholders.
    if (options.edit) {
        for (u32 member = 0; member < m.size(); ++member) {
            options.edit(member, m[member]);
        }
    }
    return m;
}

std::vector<Codes> StoryCutsceneMessages(u32 entries)
{
    std::vector<Codes> out;
    for (u32 n = 0; n < entries; ++n) {
        // This entry is put together by hand because the placeholder follows the text, so the
        // 0xFFFF terminator has to be appended last. With entries at 22 or less it is not
        // produced.
        if (n == 22) {
            Codes codes = GameChars("HELLO ");
            const Codes slot = Placeholder(0);
            codes.insert(codes.end(), slot.begin(), slot.end());
            codes.push_back(0xFFFF);
            out.push_back(codes);
        } else {
            out.push_back(GameText("MSG " + std::to_string(n)));
        }
    }
    return out;
}

std::vector<std::vector<u8>> StoryCutsceneSubMembers()
{
    std::vector<std::vector<u8>> sub(13, std::vector<u8>(4));
    sub[10] = SolidChars({ 1 });
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    // Every map entry is tile 0, the one solid tile in member 10, so the whole screen shows colour
    // 1 of member 12.
    screen.entries.assign(32 * 32, 0);
    sub[11] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    sub[12] = PaletteFile({ 0, Rgb15(12, 20, 30) });
    return sub;
}

void WriteStoryCutsceneGraphics(const StoryCutsceneDataOptions &options)
{
    WriteDataFile(Archive_GetPath(172), BuildArchive(StoryCutsceneMembers(options)));
}

void WriteStoryCutsceneArchives(const StoryCutsceneDataOptions &options)
{
    WriteStoryCutsceneGraphics(options);
    std::vector<std::vector<u8>> sub = StoryCutsceneSubMembers();
    if (options.editSub) {
        for (u32 member = 0; member < sub.size(); ++member) {
            options.editSub(member, sub[member]);
        }
    }
    WriteDataFile(Archive_GetPath(12), BuildArchive(sub));
}

void WriteStoryCutsceneData(const StoryCutsceneDataOptions &options)
{
    WriteEvolutionSceneData({}, false);
    WriteStoryCutsceneArchives(options);
    std::map<u32, std::vector<u8>> banks;
    if (options.bank) {
        // With bank off the map stays empty, and the message archive is still written, just
        // without bank 234.
        banks[234] = BuildMessageBank(StoryCutsceneMessages(options.bankEntries), 0x2341);
    }
    WriteMessageArchive(Archive_GetPath(26), banks);
    // One sequence holding one default frame.
    AnimBankDesc still;
    AnimSequenceDesc sequence;
    sequence.frames.push_back(AnimFrameDesc {});
    still.sequences.push_back(sequence);
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(still)));
}

} // namespace test
