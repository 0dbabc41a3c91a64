/*
 * Builds flat-colour art files in memory and puts them at the fixed archive member numbers the
 * plaza's touch screen reads. The helpers make palettes, tiles, tilemaps, sprite banks and one
 * model; their colour and tile numbers have to agree, as a tilemap picks a colour by naming a
 * tile. The two Add functions only fill the caller's member list, which the caller still has to
 * write out, while WritePlazaLowerScreenArchives builds its own lists and writes both archives
 * itself.
 */
#include "support/plaza_lower_screen_data.h"

#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/geometry_list_builder.h"
#include "support/model_file_builder.h"
#include "g3/g3_params.h"

#include <array>
#include <cstdlib>

namespace test {

namespace {

// Tile numbers in the page tilemaps. SolidTiles draws tile n in colour n, so they are also places
// in PagePalette: 3 is the white face, 4 the yellow one, 5 the grey one.
constexpr u16 kGround = 1;
constexpr u16 kFrame = 2;
constexpr u16 kFace = 3;
constexpr u16 kPressedFace = 4;
constexpr u16 kUsedFace = 5;

std::vector<u8> Lines(const std::vector<std::vector<u16>> &lines)
{
    PaletteDesc palette;
    for (const auto &line : lines) {
        std::vector<u16> colours = line;
        // Each line is filled up with 0 to 16 colours (a longer one is cut), so that line n starts
        // at colour 16 n whatever the lines before it hold.
        colours.resize(16, 0);
        palette.colors.insert(palette.colors.end(), colours.begin(), colours.end());
    }
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

// Page colours: 0 clear, the ground, the frame, the three button faces,
// the item's two colours.
std::vector<u8> PagePalette(u16 ground)
{
    return Lines({ { 0, ground, Rgb15(4, 6, 14), Rgb15(30, 30, 28), Rgb15(31, 26, 6), Rgb15(18, 18, 18),
        Rgb15(28, 6, 6), Rgb15(12, 2, 2) } });
}

// Tiles of one colour each: tile n is colour n (tile 0 clear).
std::vector<u8> SolidTiles(u32 count)
{
    // A tile is 8 x 8 pixels of four bits, 32 bytes. A pixel can hold no colour above 15, so count
    // must not pass 16.
    std::vector<u8> pixels(count * 32, 0);
    for (u32 t = 0; t < count; t++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                // The sheet is one row of count tiles, so tile t starts at x = 8 t.
                SetCharPixel4(pixels.data(), count, t * 8 + x, y, static_cast<u8>(t));
            }
        }
    }
    return CharacterFile(static_cast<u16>(count), 1, pixels);
}

std::vector<u8> Screen(const std::vector<u16> &entries)
{
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries = entries;
    // 32 x 32 entries of 8 pixels make the 256 x 256 screen; a shorter list ends in clear tiles, a
    // longer one is cut.
    screen.entries.resize(32 * 32, 0);
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

std::vector<u16> Fill(u16 tile)
{
    return std::vector<u16>(32 * 32, tile);
}

// The button: a navy frame round the rectangle of rows 4-19, columns 5-26.
std::vector<u16> Button(u16 face)
{
    // Entries outside the button stay at the clear tile 0, so the page ground shows round it.
    std::vector<u16> entries(32 * 32, 0);
    for (u32 y = 4; y < 20; y++) {
        for (u32 x = 5; x < 27; x++) {
            const bool edge = y == 4 || y == 19 || x == 5 || x == 26;
            entries[y * 32 + x] = edge ? kFrame : face;
        }
    }
    return entries;
}

// A picture of 2 x 2 tiles after a clear tile 0: a diamond of colour 6
// outlined in colour 7.
std::vector<u8> PictureTiles(u8 fill, u8 line)
{
    std::vector<u8> pixels(5 * 32, 0);
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            // Doubled coordinates put the centre between pixels 7 and 8. The sum d is 2 at (7, 7),
            // which is fill, 14 at (7, 1), which is outline, and 30 at (0, 0), which stays clear.
            const s32 d = std::abs(static_cast<s32>(2 * x) - 15) + std::abs(static_cast<s32>(2 * y) - 15);
            // Tiles run left to right, then down, after the clear one: pixel (9, 12) falls in tile
            // 1 + 2 + 1 = 4.
            const u32 tile = 1 + (y / 8) * 2 + x / 8;
            if (d <= 15) {
                SetCharPixel4(pixels.data(), 5, tile * 8 + x % 8, y % 8, d >= 12 ? line : fill);
            }
        }
    }
    return CharacterFile(5, 1, pixels);
}

// The picture at columns 15-16, rows 10-11 (tile numbers before the shift).
std::vector<u16> PictureScreen(u16 palette)
{
    std::vector<u16> entries(32 * 32, 0);
    for (u32 n = 0; n < 4; n++) {
        // The palette line goes above bit 12 of the entry. For n = 3 the entry is 11 * 32 + 16 =
        // 368 and names tile 4, the picture's lower right.
        entries[(10 + n / 2) * 32 + 15 + n % 2] = static_cast<u16>((1 + n) | palette << 12);
    }
    return entries;
}

// Sprite art: count 16 x 16 icons (four tiles each, 1D), icon i a square of
// colour c outlined in colour 1.
std::vector<u8> IconTiles(u32 count, u8 colour)
{
    std::vector<u8> pixels(count * 4 * 32, 0);
    for (u32 i = 0; i < count; i++) {
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                const u32 tile = i * 4 + (y / 8) * 2 + x / 8;
                // The outline is two pixels thick: 0, 1, 14 and 15 on either axis.
                const bool edge = x < 2 || x > 13 || y < 2 || y > 13;
                SetCharPixel4(pixels.data(), count * 4, tile * 8 + x % 8, y % 8, edge ? 1 : colour);
            }
        }
    }
    return ObjCharacterFile(static_cast<u16>(count * 4), 1, pixels);
}

// n cells of one 16 x 16 object at tile 4 i, n one-frame sequences.
std::array<std::vector<u8>, 2> IconBanks(u32 n, s16 offset)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (u32 i = 0; i < n; i++) {
        CellDesc cell;
        cell.attributes = 4;
        // Four tiles an icon, matching the order IconTiles draws them in: cell 2 starts at tile 8.
        cell.oams = { SquareOam(offset, offset, 1, static_cast<u16>(i * 4)) };
        bank.cells.push_back(cell);
    }
    AnimBankDesc anims;
    for (u32 i = 0; i < n; i++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        // Sequence i shows cell i, so choosing a sequence chooses the icon.
        frame.index = static_cast<u16>(i);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// Sets one member, replacing what was there. The list grows when it is too short, and the gap is
// filled with members of four zero bytes: member 86 put into an empty list leaves 87 members.
void Put(std::vector<std::vector<u8>> &members, u32 at, std::vector<u8> bytes)
{
    if (members.size() <= at) {
        members.resize(at + 1, std::vector<u8>(4));
    }
    members[at] = std::move(bytes);
}

// A 32 x 32 trainer picture: a figure of a red coat, green trousers and a
// blue cap, turned sepia by the page.
std::vector<u8> PictureChars()
{
    std::vector<u8> pixels(16 * 32, 0);
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            const u32 tile = (y / 8) * 4 + x / 8;
            u8 colour = 0;
            // The first match wins. The coat's range also takes in the rows of the cap and the
            // face, so those two must be tested before it.
            if (x >= 10 && x < 22 && y < 6) {
                colour = 3; // cap
            } else if (x >= 11 && x < 21 && y < 11) {
                colour = 4; // face
            } else if (x >= 8 && x < 24 && y < 22) {
                colour = 1; // coat
            } else if (x >= 10 && x < 22) {
                colour = 2; // trousers
            }
            SetCharPixel4(pixels.data(), 16, tile * 8 + x % 8, y % 8, colour);
        }
    }
    return ObjCharacterFile(16, 1, pixels);
}

std::array<std::vector<u8>, 2> PictureBanks()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    CellDesc cell;
    cell.attributes = 4;
    // One 32 x 32 object from tile 0, moved by half its size so that the picture is centred on the
    // sprite's position.
    cell.oams = { SquareOam(-16, -16, 2, 0) };
    bank.cells.push_back(cell);
    AnimBankDesc anims;
    AnimSequenceDesc sequence;
    sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
    AnimFrameDesc frame;
    frame.duration = 4;
    frame.index = 0;
    sequence.frames.push_back(frame);
    anims.sequences.push_back(sequence);
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// An upright yellow quad 16.0 wide and tall, standing on its origin.
std::vector<u8> EffectPieceModel()
{
    GeometryListBuilder list;
    list.Command(0x20, { Rgb15(31, 28, 4) });
    list.Command(0x40, { 1 });
    // Corners before the model's scale of 4: x from -2 to 2 becomes -8.0 to 8.0, y from 0 to 4
    // becomes 0 to 16.0.
    const s32 corners[4][2] = { { -2, 0 }, { 2, 0 }, { 2, 4 }, { -2, 4 } };
    for (const auto &corner : corners) {
        list.Command(0x23, { GX_PackVertexPair(corner[0] * 4096, corner[1] * 4096), 0 });
    }
    list.Command(0x41);
    ModelSpec model;
    model.name = "piece";
    model.nodes = { { "root" } };
    model.positionScale = 4 * 4096;
    // Must stay the reciprocal of the scale above: 4.0 and 0.25.
    model.inversePositionScale = 4096 / 4;
    MaterialSpec flat { "piece" };
    flat.polygonAttr = GX_PackPolygonAttr(0, 0, 3, 0, 31, 0);
    flat.polygonAttrMask = 0xFFFFFFFF;
    model.materials = { flat };
    model.shapes = { { "piece", list.words() } };
    model.renderCommands = { 0x02, 0, 1, 0x26, 0, 0, 0, 0, 0x04, 0, 0x05, 0, 0x01 };
    return BuildModelFile({ model }, nullptr).bytes;
}

} // namespace

void AddPlazaLowerScreenMembers(std::vector<std::vector<u8>> &m)
{
    Put(m, 86, PagePalette(Rgb15(20, 26, 31))); // male: light blue
    Put(m, 87, PagePalette(Rgb15(31, 22, 26))); // female: pink
    Put(m, 88, PagePalette(Rgb15(31, 28, 14))); // VIP: gold
    // Tiles 0 to 5, one for each number the page and button tilemaps use.
    Put(m, 54, SolidTiles(6));
    Put(m, 55, Screen(Fill(kGround)));
    std::vector<u16> profile = Fill(kGround);
    for (u32 x = 0; x < 32; x++) {
        profile[x] = kFrame;
    }
    // The picture's frame: it shows through a hole over the backdrop.
    for (u32 y = 1; y < 7; y++) {
        for (u32 x = 2; x < 8; x++) {
            // The hole is rows 2-5 and columns 3-6, 4 x 4 tiles, just the size of a 32 x 32
            // trainer picture.
            profile[y * 32 + x] = y == 1 || y == 6 || x == 2 || x == 7 ? kFrame : 0;
        }
    }
    Put(m, 92, Screen(profile));
    Put(m, 56, Screen(Button(kFace)));
    Put(m, 57, Screen(Button(kPressedFace)));
    Put(m, 58, Screen(Button(kUsedFace)));
    for (u32 item : { 0u, 11u, 18u, 24u }) {
        Put(m, item, PictureTiles(6, 7));
        // An item's tilemap lies 27 members after its picture: item 11 has 11 and 38.
        Put(m, 27 + item, Screen(PictureScreen(0)));
    }
    // A seat shows apart from an item: navy or dark red, outlined in yellow.
    for (u32 seat = 0; seat < 3; seat++) {
        Put(m, 93 + seat, PictureTiles(static_cast<u8>(seat % 2 == 0 ? 2 : 7), 4));
        // Two tilemaps a seat with the same content: seat 0 has 96 and 97, seat 2 has 100 and 101.
        Put(m, 96 + 2 * seat, Screen(PictureScreen(0)));
        Put(m, 97 + 2 * seat, Screen(PictureScreen(0)));
    }
    // The item icon: three lines, the item's look in colour 2.
    Put(m, 89, Lines({ { 0, Rgb15(4, 4, 8), Rgb15(30, 8, 8) }, { 0, Rgb15(4, 4, 8), Rgb15(8, 26, 8) },
                       { 0, Rgb15(4, 4, 8), Rgb15(8, 12, 30) } }));
    const auto item = IconBanks(3, -8);
    // Here the cells come after the animations, the other way round from the ride log's 104 and
    // 105.
    Put(m, 60, item[0]);
    Put(m, 59, item[1]);
    // Nine tile files, 61, 64 and so on to 85, the last member before the page palettes. Each
    // holds three icons for the three cells above.
    for (u32 chars = 61; chars <= 61 + 8 * 3; chars += 3) {
        Put(m, chars, IconTiles(3, 2));
    }
    // The ride log icons (set 1): two lines, purple and teal.
    Put(m, 102, Lines({ { 0, Rgb15(4, 4, 8), Rgb15(22, 8, 28) }, { 0, Rgb15(4, 4, 8), Rgb15(4, 24, 22) } }));
    const auto ride = IconBanks(1, 0);
    Put(m, 104, ride[0]);
    Put(m, 105, ride[1]);
    for (u32 chars : { 103u, 106u, 109u, 112u, 115u, 118u, 121u, 124u }) {
        Put(m, chars, IconTiles(1, 2));
    }
}

void AddPlazaItemEffectMembers(std::vector<std::vector<u8>> &m)
{
    const std::vector<u8> quad = EffectPieceModel();
    for (u32 member = 129; member < 183; member++) {
        Put(m, member, quad);
    }
    // Six frames of one flag each, all visible; the one flag matches the single node of the quad's
    // model.
    const std::vector<u8> anim
        = BuildVisibilityAnimFile(std::vector<std::vector<bool>>(6, std::vector<bool>(1, true))).bytes;
    for (u32 member = 183; member < 199; member++) {
        Put(m, member, anim);
    }
}

void WritePlazaLowerScreenArchives()
{
    // Set 0: eight lines, colour 2 of each a hue of its own; sets 2 and 3
    // (the viewer's own icon) white on navy.
    std::vector<std::vector<u8>> icons(57, std::vector<u8>(4));
    std::vector<std::vector<u16>> lines;
    const u16 hues[8] = { Rgb15(31, 4, 4), Rgb15(31, 18, 0), Rgb15(30, 30, 0), Rgb15(4, 28, 4),
        Rgb15(0, 24, 31), Rgb15(6, 6, 31), Rgb15(24, 4, 30), Rgb15(31, 12, 22) };
    for (u16 hue : hues) {
        // The hue lands on colour 2, the one IconTiles fills with below; colour 1 is the outline.
        lines.push_back({ 0, Rgb15(4, 4, 8), hue });
    }
    icons[0] = Lines(lines);
    const auto set0 = IconBanks(1, 0);
    icons[2] = set0[0];
    icons[3] = set0[1];
    for (u32 kind = 0; kind < 16; kind++) {
        // Kind 0 is member 1 and kind 15 is member 46. The cells and animations at 2 and 3 are set
        // once, for kind 0 only.
        icons[1 + 3 * kind] = IconTiles(1, 2);
    }
    // Each of these sets is four members in a row: palette, tiles, cells, animations, so 49-52 and
    // 53-56.
    for (u32 first : { 49u, 53u }) {
        icons[first] = Lines({ { 0, Rgb15(4, 4, 14), Rgb15(31, 31, 31) } });
        icons[first + 1] = IconTiles(1, 2);
        const auto own = IconBanks(1, 0);
        icons[first + 2] = own[0];
        icons[first + 3] = own[1];
    }
    WriteDataFile(Archive_GetPath(192), BuildArchive(icons));

    // 305 slots, five for each class from 0 to 60. The member numbers looked up below index the
    // list directly, so a higher class needs a longer list.
    std::vector<std::vector<u8>> pictures(60 * 5 + 5, std::vector<u8>(4));
    for (u32 trainerClass : { 0u, 60u }) {
        TrainerPictureMembers members {};
        TrainerSprite_GetPictureMembers(trainerClass, TRAINER_PICTURE_FRONT, &members);
        pictures[members.chars] = PictureChars();
        // Colours 1 to 4 in the order PictureChars uses them: coat, trousers, cap, face.
        pictures[members.palette] = Lines({ { 0, Rgb15(31, 0, 0), Rgb15(0, 31, 0), Rgb15(0, 0, 31), Rgb15(31, 24, 18) } });
        const auto banks = PictureBanks();
        pictures[members.cells] = banks[0];
        pictures[members.anims] = banks[1];
    }
    WriteDataFile(Archive_GetPath(TRAINER_FRONT_PICTURE_ARCHIVE), BuildArchive(pictures));
}

} // namespace test
