/*
 * Opens creature picture windows on a text layer, built from synthetic archives, and checks what
 * reaches the tilemap, OBJ memory and the OBJ palettes. The fixture writes the frame sprite's
 * files and the creature's picture, then each test creates a window and gets back a pointer to its
 * state byte. Writing a command to that byte and running the main task list is how a test plays
 * the closing animation or closes the window. Each test also compares the heap's block count with
 * the one taken before the window, so closing or failing must give everything back.
 */
#include "game/system/window/creature_picture_window.h"

#include "g2d_resource/resource_file.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "support/archive_builder.h"
#include "support/creature_picture_fixture.h"
#include "support/display_scene.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Looked for in the top four bits of the frame's tilemap entries.
constexpr u8 kPalette = 3;
// The first of the frame's tiles; the checks below meet numbers from kBase + 0 to kBase + 8.
constexpr u16 kBase = 200;
constexpr u32 kSpecies = 1;  // pictures at 6 x 1 + 3 (front male) and palette 6 x 1 + 4
// Two frames of 10 x 10 tiles at 32 bytes each: 2 x 100 x 32.
constexpr u32 kPictureBytes = 6400;

// Members 46-49 of the window-frame archive: sequence 1 runs frames 0-7
// once, a frame each.
void WriteFrameArchive()
{
    // Four-byte fillers hold the places of the other members, so that the real files land on their
    // numbers.
    std::vector<Bytes> members(50, Bytes(4));
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    // Eight frames of one tick each, played once; the closing test's count of runs depends on
    // these durations.
    anims.sequences.push_back(test::SequenceOfDurations({ 1, 1, 1, 1, 1, 1, 1, 1 }, ANIM_PLAY_FORWARD));
    members[46] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims));
    test::CellBankDesc cells;
    cells.bounds = true;
    test::CellDesc cell;
    cell.attributes = CELL_USE_BOUNDING_RECT;
    cell.oams.push_back({ 0x0000, 0xC000, 0 });  // 64 x 64
    cell.maxX = 64;
    cell.maxY = 64;
    cells.cells.push_back(cell);
    members[47] = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells));
    // 20 x 10 tiles is exactly the size of the two picture frames. The plain 0x11 fill differs
    // from the picture, so finding the picture in OBJ memory proves that these tiles were
    // replaced.
    members[48] = test::CharacterFile(20, 10, Bytes(kPictureBytes, 0x11));
    // A single repeated colour, for the same reason: it cannot be mistaken for the creature's
    // palette.
    members[49] = test::PaletteFile(std::vector<u16>(16, test::Rgb15(1, 2, 3)));
    test::WriteDataFile(Archive_GetPath(38), test::BuildArchive(members));
    // Every sprite list loads the default animation.
    test::AnimBankDesc fallback;
    fallback.sequences.push_back(test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    test::WriteDataFile("data/clact_default.NANR", test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(fallback)));
}

struct CreaturePictureWindowTest : testing::Test {
    test::TempDir dir;
    BgConfig *config = nullptr;
    SpriteSystem *sprites = nullptr;

    // The reset comes first, then the OBJ bank, the layer and the sprite system. The archives are
    // written last, but still before any test opens a window.
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetTextSystems();
        GX_SetBankForObj(GX_VRAM_B);
        config = test::NewTextLayerConfig(kHeap);
        sprites = SpriteSystem_New(kHeap);
        const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        const SpriteCharTemplate chars { 8, 0x4000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(sprites, &rendering, &chars, 16);
        WriteFrameArchive();
        test::WriteCreaturePictureArchives();
        test::WriteArchiveMembers(Archive_GetPath(4),
            { { 6 * kSpecies + 3, test::CreaturePictureFile(test::BodyPicture(1), 0xBEEF, false) },
                { 6 * kSpecies + 4, test::PaletteFile(test::CreaturePalette(false)) } });
        test::SpeciesFields fields;
        fields.genderRatio = 255;
        // All 495 species share one record, so the species number changes only which picture is
        // read.
        test::WriteGameArchive(2, std::vector<Bytes>(495, test::SpeciesRecord(fields)));
    }

    void TearDown() override
    {
        SpriteSystem_Free(sprites);
        test::FreeTextLayerConfig(config);
    }

    // Reads a whole tilemap entry of layer 0: the low 10 bits are the tile, which TileAt picks
    // out, and the top 4 the palette.
    u16 Cell(s32 x, s32 y)
    {
        return static_cast<u16 *>(Bg_GetTilemapBuffer(config, 0))[Bg_GetTilemapIndex(x, y, BG_SCREEN_SIZE_32x32)];
    }
    u16 TileAt(s32 x, s32 y) { return Cell(x, y) & 0x3FF; }

    // The picture's two frames as the window must show them.
    static Bytes ExpectedCharacters()
    {
        // Decodes the left and right 10 x 10 halves of the picture one after the other, the second
        // starting at byte 3200. The game's own loader is used, so the tests check which picture
        // is shown and how it is arranged, not the decoding itself.
        Bytes expected(kPictureBytes, 0);
        const PictureRect first { 0, 0, 10, 10 };
        const PictureRect second { 10, 0, 10, 10 };
        Graphics_LoadCreaturePictureRectNoSpots(4, 6 * kSpecies + 3, kHeap, &first, expected.data());
        Graphics_LoadCreaturePictureRectNoSpots(4, 6 * kSpecies + 3, kHeap, &second, expected.data() + 3200);
        return expected;
    }

    // Runs every task on the main list once, which is one step for the window's task.
    static void RunFrame() { SysTask_RunList(SysTask_GetMainList()); }
};

TEST_F(CreaturePictureWindowTest, ShowsThePictureFramedAndClosesThroughItsState)
{
    u32 blocks = Heap_GetBlockCount(kHeap);
    // OBJ memory is cleared so that a picture left by an earlier test cannot satisfy the search.
    std::memset(test::ObjImage(0), 0, test::ObjImageSize(0));
    u8 *state = CreaturePictureWindow_New(config, 0, 4, 4, kPalette, kBase, kSpecies, CREATURE_GENDER_MALE, kHeap);
    ASSERT_NE(state, nullptr);
    EXPECT_GT(Heap_GetBlockCount(kHeap), blocks);
    // The picture covers tiles 4 to 13 both ways, so its frame has corners at (3, 3) and (14, 14).
    // These use the first and last of nine tiles, and the inside uses the middle one, kBase + 4.
    EXPECT_EQ(TileAt(3, 3), kBase + 0);
    EXPECT_EQ(TileAt(8, 8), kBase + 4);
    EXPECT_EQ(TileAt(14, 14), kBase + 8);
    EXPECT_EQ(Cell(8, 8) >> 12, kPalette);

    // The sprite's characters are both frames of the picture, its colours
    // the picture's.
    Bytes expected = ExpectedCharacters();
    const u8 *image = test::ObjImage(0);
    u32 at = 0;
    // The place in OBJ memory is not fixed by the test, so it is searched in steps of one tile.
    // Without a match, the offset runs past the last place that fits and the assert below fails.
    while (at + kPictureBytes <= test::ObjImageSize(0) && std::memcmp(image + at, expected.data(), kPictureBytes) != 0) {
        at += 32;
    }
    ASSERT_LE(at + kPictureBytes, test::ObjImageSize(0)) << "the picture is in OBJ memory";
    // If both halves were equal, the search could not tell a correct second frame from a repeated
    // first one.
    EXPECT_NE(std::memcmp(expected.data(), expected.data() + 3200, 3200), 0) << "two different frames";
    const std::vector<u16> colours = test::CreaturePalette(false);
    bool found = false;
    // Any of the 16 palette lines will do; a line is 16 colours, 32 bytes.
    for (u32 line = 0; line < 16 && !found; line++) {
        found = std::memcmp(PaletteRam_GetMainObj() + 16 * line, colours.data(), 32) == 0;
    }
    EXPECT_TRUE(found) << "the picture's 16 colours in an OBJ palette line";

    // The closing animation: sequence 1 until its frame 6.
    *state = CREATURE_PICTURE_PLAY_CLOSING;
    u32 runs = 0;
    // The first run must happen before the state is tested, because the byte still holds the play
    // command and not the closing state. The limit of 20 ends the loop if the animation never
    // finishes.
    do {
        RunFrame();
        runs++;
    } while (*state == CREATURE_PICTURE_CLOSING && runs < 20);
    EXPECT_EQ(*state, CREATURE_PICTURE_SHOWING);
    // The window returns to showing before the sequence's last frame, so the count is 7 and not 8.
    EXPECT_EQ(runs, 7u);

    *state = CREATURE_PICTURE_CLOSE;
    // One run does the whole close: frame cleared, task removed, blocks freed. The state byte
    // belongs to the window and is not read after this.
    RunFrame();
    EXPECT_EQ(Cell(3, 3), 0);
    EXPECT_EQ(Cell(14, 14), 0);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

TEST_F(CreaturePictureWindowTest, ACreatureRecordShowsItsOwnPicture)
{
    CreatureRecord creature;
    Creature_Clear(&creature);
    u32 species = kSpecies;
    Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, &species);
    // The species is already in the record at this point; the gender is set without passing a
    // value.
    Creature_SetValue(&creature, CREATURE_VALUE_GENDER, nullptr);
    u32 blocks = Heap_GetBlockCount(kHeap);
    std::memset(test::ObjImage(0), 0, test::ObjImageSize(0));
    u8 *state = CreaturePictureWindow_NewFromCreature(config, 0, 2, 2, kPalette, kBase, &creature, kHeap);
    ASSERT_NE(state, nullptr);
    Bytes expected = ExpectedCharacters();
    bool found = false;
    // The record must lead to the same picture as the direct call with kSpecies and the male
    // gender.
    for (u32 at = 0; at + kPictureBytes <= test::ObjImageSize(0) && !found; at += 32) {
        found = std::memcmp(test::ObjImage(0) + at, expected.data(), kPictureBytes) == 0;
    }
    EXPECT_TRUE(found);
    *state = CREATURE_PICTURE_CLOSE;
    RunFrame();
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    // No record gives no window, checked after the first one is closed.
    EXPECT_EQ(CreaturePictureWindow_NewFromCreature(config, 0, 2, 2, kPalette, kBase, nullptr, kHeap), nullptr);
}

TEST_F(CreaturePictureWindowTest, MissingSpriteFilesGiveNoWindow)
{
    // Replaces the archive from SetUp with one of fillers only. The creature's pictures stay
    // valid, so the failure comes from the sprite files alone.
    test::WriteDataFile(Archive_GetPath(38), test::BuildArchive(std::vector<Bytes>(50, Bytes(4))));
    u32 blocks = Heap_GetBlockCount(kHeap);
    EXPECT_EQ(CreaturePictureWindow_New(config, 0, 4, 4, kPalette, kBase, kSpecies, 0, kHeap), nullptr);
    // A failed window must not leave a task behind, as it would run on the next frame without a
    // window.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

} // namespace
