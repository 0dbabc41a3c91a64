#pragma once
// The dress-up studio's data for a test: archive 25 (accessory textures,
// backdrop icons and pictures, the panels), message banks 385, 386 and
// 388, and the creature pictures of the alternate set (archives 165 and
// 167, the shadows of 117).
// Accessory id n is a texture of 16 (n mod 3 = 0), 32 (1) or 64 (2) pixels
// a side whose visible square (its insets 0, 10 or 20 in) is opaque in
// colour 1 + n mod 3; palette member 0 has a red, a green and a blue
// palette, and id n uses palette n mod 3. Backdrop icon k is a 32-pixel
// square opaque from 4 to 27 in colour 1 of backdrop k's palette; backdrop
// k covers the stage (112 x 128 pixels at (136, 16)) in its own colour,
// its second screen with a lighter stripe. The left panel frames the case
// and the stage in grey (variant 1: the stage only, which shows at its
// confirm place (72, 56) under the layer's x scroll of 64), the
// case's background is brown (variant 1 darker), the upper screen's panel
// light blue. Sprites: the five buttons a 32 x 32 square per frame (blue
// resting, yellow pressed, cyan the chosen tab), the slot markers 16 x 16,
// filled dark blue or an empty ring. Bank 385 entry n reads "STUDIO n" but for the ones the studio
// shows (0 "DONE", 1 "KEEP THIS LOOK?", 2 "SAVE THE PHOTO?", 3 "THE STAGE
// IS FULL", 47 "DRESS UP YOUR FRIEND", 48 "TOUCH AN ACCESSORY"); bank 386
// entry n reads "ACC n", bank 388 "BACKDROP n", bank 204 "CONTEST n" (53 "BACK"). The photo viewer's frame
// (screens 127, 128) is brown in palette 3, purple in 4, round the photo.
// Header-only.
#include "game/data/creature/creature_picture.h"
#include "game/data/goods/dress_up_data.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/creature_picture_builder.h"
#include "support/creature_data_tree.h"
#include "support/creature_picture_fixture.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/text/text_sprite.h"
#include "support/battle_screen_data.h"
#include "support/g2d_banks.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/signature_pad_data.h"
#include "support/text_sprite_cells.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kDressUpArchive = 25;
inline constexpr u32 kDressUpMembers = 236;

inline u32 DressUpTextureSize(u32 id)
{
    return 16u << (id % 3);
}

inline u32 DressUpInset(u32 size)
{
    return size == 32 ? 10 : (size == 64 ? 20 : 0);
}

// A linear 4-bit picture of size x size with the square [from, to) filled.
inline std::vector<u8> SquareTexture(u32 size, u32 from, u32 to, u32 colour)
{
    std::vector<u8> pixels(size * size / 2, 0);
    for (u32 y = from; y < to; ++y) {
        for (u32 x = from; x < to; ++x) {
            const u32 nibble = x + y * size;
            pixels[nibble / 2] |= static_cast<u8>((nibble & 1) != 0 ? colour << 4 : colour);
        }
    }
    return pixels;
}

inline std::vector<u8> TextureFile(u32 size, const std::vector<u8> &pixels)
{
    return CharacterFile(static_cast<u16>(size / 8), static_cast<u16>(size / 8), pixels);
}

inline std::vector<u8> AccessoryTexture(u32 id)
{
    const u32 size = DressUpTextureSize(id);
    const u32 inset = DressUpInset(size);
    return TextureFile(size, SquareTexture(size, inset, size - inset, 1 + id % 3));
}

// Tiles 0 clear, 1-3 solid in colours 1-3, 4 a 2-pixel border of colour 3 on 1.
inline std::vector<u8> PanelTiles()
{
    std::vector<u8> pixels(5 * 32, 0);
    for (u32 tile = 1; tile < 4; ++tile) {
        std::fill(pixels.begin() + 32 * tile, pixels.begin() + 32 * (tile + 1), static_cast<u8>(tile * 0x11));
    }
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            const bool border = x < 2 || y < 2 || x > 5 || y > 5;
            const u8 colour = border ? 3 : 1;
            pixels[4 * 32 + y * 4 + x / 2] |= static_cast<u8>((x & 1) != 0 ? colour << 4 : colour);
        }
    }
    return CharacterFile(5, 1, pixels);
}

// A screen of width x height tiles from a function of the tile position.
template <typename Tile>
std::vector<u8> PanelScreen(u32 width, u32 height, Tile tile)
{
    ScreenDesc screen;
    screen.width = static_cast<u16>(width * 8);
    screen.height = static_cast<u16>(height * 8);
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            screen.entries.push_back(static_cast<u16>(tile(x, y)));
        }
    }
    return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
}

// Grey round the stage's hole at (136, stageY) and, while dressing, the case's.
inline std::vector<u8> DressUpLeftPanel(s32 stageY, bool withCase)
{
    constexpr s32 stageX = 136;
    return PanelScreen(32, 24, [=](u32 x, u32 y) {
        const s32 px = static_cast<s32>(x * 8);
        const s32 py = static_cast<s32>(y * 8);
        const bool inCase = withCase && px >= 8 && px < 120 && py >= 16 && py < 144;
        const bool inStage = px >= stageX && px < stageX + 112 && py >= stageY && py < stageY + 128;
        return inCase || inStage ? 0u : 1u;
    });
}

// n cells of one square OAM (size code 1 16 x 16, 2 32 x 32) at (x, y) from
// the sprite, cell i on tile i x tilesPerCell, and n looping sequences, i
// showing cell i: cells then animations.
inline std::vector<std::vector<u8>> DressUpSpriteBanks(u32 n, u16 size, u16 tilesPerCell, s16 x, s16 y)
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_32K;
    for (u32 i = 0; i < n; i++) {
        CellDesc cell;
        cell.attributes = 8;
        cell.oams = { SquareOam(x, y, size, static_cast<u16>(i * tilesPerCell)) };
        bank.cells.push_back(cell);
    }
    AnimBankDesc anims;
    for (u32 i = 0; i < n; i++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = static_cast<u16>(i);
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    return { G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank)),
        G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims)) };
}

// Object tiles: frame f of tilesPerFrame tiles solid in colour 1 + f, or
// (outline) frame 0 solid in colour 3 and frame 1 a 2-pixel ring of colour 2.
inline std::vector<u8> DressUpSpriteTiles(u32 frames, u32 tilesPerFrame, bool outline)
{
    std::vector<u8> pixels;
    for (u32 f = 0; f < frames; ++f) {
        for (u32 t = 0; t < tilesPerFrame; ++t) {
            const u32 colour = outline && f == 0 ? 3 : 1 + f;
            std::vector<u8> tile(32, static_cast<u8>(colour * 0x11));
            if (outline && f == 1) {
                std::fill(tile.begin(), tile.end(), 0);
                const u32 side = tilesPerFrame == 4 ? 2 : 4; // tiles a side
                for (u32 y = 0; y < 8; ++y) {
                    for (u32 x = 0; x < 8; ++x) {
                        const u32 px = (t % side) * 8 + x;
                        const u32 py = (t / side) * 8 + y;
                        const bool ring = px < 2 || py < 2 || px >= side * 8 - 2 || py >= side * 8 - 2;
                        if (ring) {
                            tile[y * 4 + x / 2] |= static_cast<u8>((x & 1) != 0 ? 0x20 : 0x02);
                        }
                    }
                }
            }
            pixels.insert(pixels.end(), tile.begin(), tile.end());
        }
    }
    return ObjCharacterFile(static_cast<u16>(tilesPerFrame), static_cast<u16>(frames), pixels);
}

inline std::vector<std::vector<u8>> DressUpArchiveMembers()
{
    std::vector<std::vector<u8>> members(kDressUpMembers, std::vector<u8>(4, 0));
    PaletteDesc accessories;
    for (u32 p = 0; p < 3; ++p) {
        std::vector<u16> line(16, 0);
        line[1 + p] = p == 0 ? Rgb15(31, 6, 6) : (p == 1 ? Rgb15(6, 28, 6) : Rgb15(6, 10, 31));
        accessories.colors.insert(accessories.colors.end(), line.begin(), line.end());
    }
    members[0] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(accessories));
    for (u32 id = 0; id < 100; ++id) {
        members[1 + id] = AccessoryTexture(id);
    }
    // Slot markers: 16 x 16, filled (colour 3) or an empty ring (colour 2).
    const auto markerBanks = DressUpSpriteBanks(2, 1, 4, -8, -8);
    members[101] = markerBanks[1];
    members[102] = markerBanks[0];
    {
        std::vector<u8> marker = DressUpSpriteTiles(2, 4, true);
        members[103] = marker;
    }
    // Buttons: a 32 x 32 square per frame (0 resting, 1 pressed, 2 chosen tab).
    members[104] = PaletteLinesFile({ 0, Rgb15(10, 14, 22), Rgb15(26, 26, 10), Rgb15(6, 22, 26) }, 3);
    for (u32 b = 0; b < 5; ++b) {
        const auto banks = DressUpSpriteBanks(3, 2, 16, static_cast<s16>(b == 4 ? 20 : 4), 8);
        members[105 + 3 * b] = banks[1];
        members[106 + 3 * b] = banks[0];
        members[107 + 3 * b] = DressUpSpriteTiles(3, 16, false);
    }
    members[120] = PaletteLinesFile({ 0, Rgb15(31, 31, 31), Rgb15(4, 4, 4), Rgb15(10, 14, 22) }, 2);
    members[121] = PanelTiles();
    members[122] = DressUpLeftPanel(16, true);
    members[123] = PanelTiles();
    // The confirm screen keeps the layer's x scroll of 64: the hole shows at (72, 56).
    members[124] = DressUpLeftPanel(56, false);
    for (u32 v = 0; v < 2; ++v) {
        members[129 + 2 * v] = PanelTiles();
        members[130 + 2 * v] = PanelScreen(14, 16, [=](u32, u32) { return 2u + v; });
    }
    members[133] = PaletteFile({ 0, Rgb15(20, 20, 22), Rgb15(20, 12, 6), Rgb15(12, 6, 2) });
    for (u32 k = 0; k < 18; ++k) {
        const u32 base = 134 + 4 * k;
        members[base] = PanelTiles();
        members[base + 1] = PaletteFile({ 0, Rgb15(4 + k, 31 - k, 10 + k / 2), Rgb15(31, 31, 31), Rgb15(8, 8, 8) });
        members[base + 2] = PanelScreen(14, 16, [](u32, u32) { return 1u; });
        members[base + 3] = PanelScreen(14, 16, [](u32, u32 y) { return y == 8 ? 2u : 1u; });
        members[206 + k] = TextureFile(32, SquareTexture(32, 4, 28, 1));
    }
    // The viewer's frame: grey round the photo's 112 x 128 window at (72, 16) and over the caption.
    members[125] = PanelTiles();
    members[126] = PaletteLinesFile({ 0, Rgb15(24, 20, 8), Rgb15(14, 10, 4), Rgb15(6, 4, 2), 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, Rgb15(24, 8, 20), Rgb15(14, 4, 12), Rgb15(6, 2, 4) },
        2);
    for (u32 member : { 127u, 128u }) {
        members[member] = PanelScreen(32, 24, [](u32 x, u32 y) {
            return x >= 9 && x < 23 && y >= 2 && y < 18 ? 0u : (x == 0 || y == 0 || x == 31 ? 4u : 2u);
        });
    }
    // The contest clock's digits: 16 x 16, digit d solid in colour 1 + d; palette 1 is the warning's.
    const auto digitBanks = DressUpSpriteBanks(10, 1, 4, -8, -8);
    members[227] = digitBanks[1];
    members[228] = digitBanks[0];
    members[229] = DressUpSpriteTiles(10, 4, false);
    {
        std::vector<u16> normal(16, 0);
        std::vector<u16> warning(16, 0);
        for (u32 d = 0; d < 10; ++d) {
            normal[1 + d] = Rgb15(31 - 2 * d, 31 - 2 * d, 31);
            warning[1 + d] = Rgb15(31, 8 + 2 * d, 4);
        }
        normal.insert(normal.end(), warning.begin(), warning.end());
        members[230] = PaletteLinesFile(normal, 2);
    }
    // The viewer's emblem: 32 x 32, animation a solid in colour 1 + a, in six palettes.
    const auto emblemBanks = DressUpSpriteBanks(6, 2, 16, 0, 0);
    members[231] = emblemBanks[1];
    members[232] = emblemBanks[0];
    members[233] = DressUpSpriteTiles(6, 16, false);
    members[234] = PaletteLinesFile({ 0, Rgb15(31, 26, 4), Rgb15(24, 24, 26), Rgb15(26, 14, 6), Rgb15(12, 20, 31),
                                        Rgb15(31, 12, 24), Rgb15(10, 28, 12) },
        6);
    members[224] = PanelTiles();
    members[225] = PaletteFile({ 0, Rgb15(18, 24, 31), Rgb15(8, 12, 24), Rgb15(4, 6, 16) });
    members[226] = PanelScreen(32, 24, [](u32, u32 y) { return y < 2 ? 2u : 1u; });
    std::vector<u8> numbers(100);
    for (u32 id = 0; id < 100; ++id) {
        numbers[id] = static_cast<u8>(id % 3);
    }
    members[235] = numbers;
    return members;
}

inline void WriteDressUpArchive(const std::vector<std::vector<u8>> &members = DressUpArchiveMembers())
{
    WriteDataFile(Archive_GetPath(kDressUpArchive), BuildArchive(members));
}

inline std::map<u32, std::vector<u8>> DressUpBanks()
{
    std::vector<Codes> studio;
    for (u32 n = 0; n < 50; ++n) {
        studio.push_back(GameText("STUDIO " + std::to_string(n)));
    }
    studio[0] = GameText("DONE");
    studio[1] = GameText("KEEP THIS LOOK?");
    studio[2] = GameText("SAVE THE PHOTO?");
    studio[3] = GameText("THE STAGE IS FULL");
    studio[47] = GameText("DRESS UP YOUR FRIEND");
    studio[48] = GameText("TOUCH AN ACCESSORY");
    // The contest studio's: the clock's label, the title, the introduction.
    studio[4] = GameText("TIME");
    studio[5] = GameText("SEC");
    studio[6] = GameText("THEME");
    for (u32 theme = 0; theme < 12; ++theme) {
        studio[7 + theme] = GameText("THEME " + std::to_string(theme));
        studio[29 + theme] = GameText("DRESS FOR THEME " + std::to_string(theme));
    }
    for (u32 entry : { 26u, 28u }) {
        Codes limit = GameChars(entry == 26 ? "UP TO " : "PRACTICE UP TO ");
        const Codes slot = Placeholder(0);
        limit.insert(limit.end(), slot.begin(), slot.end());
        const Codes rest = GameChars(" ACCESSORIES");
        limit.insert(limit.end(), rest.begin(), rest.end());
        limit.push_back(0xFFFF);
        studio[entry] = limit;
    }
    studio[41] = GameText("PRACTICE BEGINS");
    studio[42] = GameText("THE CLOCK STARTS");
    studio[46] = GameText("WAITING FOR THE OTHERS");
    std::vector<Codes> accessories;
    for (u32 n = 0; n < 100; ++n) {
        accessories.push_back(GameText("ACC " + std::to_string(n)));
    }
    std::vector<Codes> backdrops;
    for (u32 n = 0; n < 18; ++n) {
        backdrops.push_back(GameText("BACKDROP " + std::to_string(n)));
    }
    // The contests' rank and type names the photo viewer's caption puts.
    std::vector<Codes> contests;
    for (u32 n = 0; n < 53; ++n) {
        contests.push_back(GameText("CONTEST " + std::to_string(n)));
    }
    contests.push_back(GameText("BACK")); // the acting round panel's back button
    return { { 204, BuildMessageBank(contests, 0x2040) }, { 385, BuildMessageBank(studio, 0x3850) },
        { 386, BuildMessageBank(accessories, 0x3860) }, { 388, BuildMessageBank(backdrops, 0x3880) } };
}

// The alternate set's pictures of the species (front, both genders) and
// their palettes, and the shadows.
inline void WriteDressUpCreaturePictures(const std::vector<u32> &species)
{
    std::map<u32, std::vector<u8>> members;
    std::map<u32, std::vector<u8>> heights;
    for (u32 s : species) {
        for (u32 picture = 0; picture < 4; ++picture) {
            members[s * 6 + picture] = CreaturePictureFile(BodyPicture(0), 0x4321, true);
            heights[s * 4 + picture] = { 0 };
        }
        members[s * 6 + 4] = PaletteFile(CreaturePalette(true));
        members[s * 6 + 5] = PaletteFile(CreaturePalette(false));
    }
    WriteArchiveMembers(Archive_GetPath(CREATURE_PICTURE_ARCHIVE_ALT_ORDINARY), members);
    WriteArchiveMembers(Archive_GetPath(CREATURE_HEIGHT_ARCHIVE_ALT_ORDINARY), heights);
    WriteArchiveMembers(Archive_GetPath(CREATURE_SHADOW_ARCHIVE), {
        { CREATURE_SHADOW_CHARACTER_MEMBER, CreaturePictureFile(ShadowStripPicture(), 0x5151, false) },
        { CREATURE_SHADOW_PALETTE_MEMBER, PaletteFile(kShadowColours) },
    });
}

// A taken photo: the creature's picture centred at (x, y) of the photo's
// stage (origin (72, 56)), the owner "ABC", the clips in slot order.
struct PhotoClipSpec {
    u32 accessory;
    s32 x;
    s32 y;
    s32 depth;
};
inline const u16 kPhotoOwner[] = { 0x12B, 0x12C, 0x12D, 0xFFFF };

inline void MakeContestPhoto(ContestPhoto *photo, const CreatureRecord &creature, u32 rank,
    const std::vector<PhotoClipSpec> &clips, u32 backdrop = 0, s32 x = 128, s32 y = 96)
{
    ContestPhoto_Clear(photo);
    ContestPhoto_SetCreature(photo, &creature, x, y, -2);
    ContestPhoto_SetOwner(photo, kPhotoOwner, 1);
    for (u32 slot = 0; slot < clips.size(); ++slot) {
        ContestPhoto_SetClip(photo, slot, clips[slot].accessory, clips[slot].x, clips[slot].y, clips[slot].depth);
    }
    ContestPhoto_SetBackdrop(photo, backdrop);
    ContestPhoto_SetRank(photo, rank);
    ContestPhoto_MarkTaken(photo);
}

inline void MakeStudioPhoto(DressUpPhoto *photo, const CreatureRecord &creature, const std::vector<PhotoClipSpec> &clips,
    u32 backdrop = 5, s32 x = 128, s32 y = 96)
{
    DressUpPhoto_Clear(photo);
    DressUpPhoto_SetCreature(photo, &creature, x, y, -2);
    DressUpPhoto_SetOwner(photo, kPhotoOwner, 1);
    for (u32 slot = 0; slot < clips.size(); ++slot) {
        DressUpPhoto_SetClip(photo, slot, clips[slot].accessory, clips[slot].x, clips[slot].y, clips[slot].depth);
    }
    DressUpPhoto_SetBackdrop(photo, backdrop);
    DressUpPhoto_MarkTaken(photo);
}

// Everything the studio reads beyond the scene's fonts and frames.
inline void WriteDressUpScene(const std::vector<u32> &species)
{
    WriteDressUpArchive();
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, DressUpSpriteBanks(1, 1, 4, 0, 0)[1]);
    // The done label's text-sprite shapes.
    WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), BuildArchive(TextSpriteShapeCellBanks()));
    WriteDressUpCreaturePictures(species);
    WriteTouchPanelArchive();
    // A photo's creature is rebuilt from its species' records.
    WriteCreatureKindArchives(SpeciesFields {});
    WriteGameArchive(34, std::vector<Bytes>(kCreatureDataSpecies, EvolutionMember({})));
}

// Points of the studio's lower screen.
inline constexpr u16 kDressUpDoneX = 210;
inline constexpr u16 kDressUpDoneY = 170;
inline constexpr u16 kDressUpYesX = 224;
inline constexpr u16 kDressUpYesY = 48;
inline constexpr u16 kDressUpNoX = 224;
inline constexpr u16 kDressUpNoY = 88;

// Answers the studio one tap at a time (pen down a frame, up the next):
// the explanation is tapped away, done is pressed once dressing, and the
// questions get the answers given (true yes), one per question shown.
class DressUpStylus {
public:
    explicit DressUpStylus(std::vector<bool> answers = { true, true }) : answers_(std::move(answers)) {}

    // state: the studio's main state, questionShown its question (0 none).
    void BeforeFrame(u32 state, s32 mode, s32 questionShown, bool dressingDone)
    {
        if (down_) {
            SetTouch(0, 0, 0);
            down_ = false;
            return;
        }
        if (state == 6) {
            answeredIn_ = 0;
        }
        if (state == 5) {
            Tap(60, 60);
        } else if (state == 6 && (mode == 0 || mode == 1) && !dressingDone) {
            Tap(kDressUpDoneX, kDressUpDoneY);
        } else if ((state == 8 || state == 9) && state != answeredIn_ && questionShown > 0
            && asked_ < answers_.size()) {
            const bool yes = answers_[asked_++];
            answeredIn_ = state;
            Tap(yes ? kDressUpYesX : kDressUpNoX, yes ? kDressUpYesY : kDressUpNoY);
        }
    }

private:
    void Tap(u16 x, u16 y)
    {
        SetTouch(x, y, 1);
        down_ = true;
    }

    std::vector<bool> answers_;
    size_t asked_ = 0;
    u32 answeredIn_ = 0;
    bool down_ = false;
};

} // namespace test
