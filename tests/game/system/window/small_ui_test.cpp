// Health bars, the number stepper, the icon tables, sprite character sizes,
// the quarter square sum, the standard fade through the wipe controller,
// and the loaders from an open archive onto a background layer.
#include "game/system/window/small_ui.h"

#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/system/input/input.h"
#include "gx/gx_bg_address.h"
#include "support/assert_counter.h"
#include "support/input_registers.h"
#include "support/screen_wipe_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rows fix both formulas. The width is value * width / maximum rounded down, with one pixel as
// the least for a value above zero: 99 of 100 on 48 pixels is 47.52, so 47. Level 4 needs value
// equal to maximum, then more than half gives 3, more than a fifth 2, anything left 1 and nothing
// 0. A maximum of zero must not divide: the width is 0, and the level is 4 or 0 depending on
// whether the value is zero too.
TEST(SmallUi, HealthBars)
{
    const struct {
        u32 value;
        u32 maximum;
        u8 width;
        u8 pixels;
        u32 level;
    } cases[] = {
        { 0, 0, 48, 0, 4 }, // value at the maximum counts as full
        { 5, 0, 48, 0, 0 },
        { 0, 100, 48, 0, 0 },
        { 1, 1000, 48, 1, 1 },   // any health left shows a pixel
        { 100, 100, 48, 48, 4 }, // full
        { 99, 100, 48, 47, 3 },
        { 50, 100, 48, 24, 2 },  // exactly a half is not more than one
        { 21, 100, 48, 10, 2 },
        { 20, 100, 48, 9, 1 },
        { 300, 600, 64, 32, 2 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HpBar_GetPixelWidth(c.value, c.maximum, c.width), c.pixels) << c.value << "/" << c.maximum;
        // The level function takes 16-bit arguments, unlike the width call above, so values in the
        // table must stay below 65536 for the casts to keep them.
        EXPECT_EQ(HpBar_GetColourLevel(static_cast<u16>(c.value), static_cast<u16>(c.maximum), c.width), c.level)
            << c.value << "/" << c.maximum;
    }
    // Half of 48 is 24 pixels. The table's 50 of 100 stops at 24 and gets level 2, so 25 is the
    // first width to reach level 3.
    EXPECT_EQ(HpBar_GetColourLevelFromPixels(25, 48), 3u);
    EXPECT_EQ(HpBar_GetColourLevelFromPixels(0, 48), 0u);
}

// Up and down move by one and wrap between 1 and the maximum; left and right move by ten and stop
// at the ends. The result is 0 for no change, 1 for a step up and 2 for a step down. It follows
// the key and not the sign of the change: up from 99 lands on 1 and still returns 1. With a
// maximum of 1 a wrap ends where it began, so the result is 0.
TEST(SmallUi, TheNumberStepperFollowsTheRepeatingArrows)
{
    const struct {
        SimButton key;
        s16 value;
        u16 maximum;
        s16 after;
        u32 result;
    } cases[] = {
        { SIM_BUTTON_UP, 99, 99, 1, 1 },
        { SIM_BUTTON_RIGHT, 99, 99, 99, 0 },
        { SIM_BUTTON_LEFT, 1, 99, 1, 0 },
        { SIM_BUTTON_DOWN, 1, 99, 99, 2 },
        { SIM_BUTTON_UP, 5, 99, 6, 1 },
        { SIM_BUTTON_DOWN, 5, 99, 4, 2 },
        { SIM_BUTTON_LEFT, 15, 99, 5, 2 },
        { SIM_BUTTON_LEFT, 7, 99, 1, 2 },
        { SIM_BUTTON_RIGHT, 95, 99, 99, 1 },
        { SIM_BUTTON_UP, 1, 1, 1, 0 },
        { SIM_BUTTON_DOWN, 1, 1, 1, 0 },
    };
    for (const auto &c : cases) {
        test::ReleaseAllInput();
        Input_Init();
        // An update with nothing held comes first, so the key held next counts as newly pressed
        // and not as one carried over from the previous row.
        Input_Update();
        test::HoldButtons({ c.key });
        Input_Update();
        s16 value = c.value;
        EXPECT_EQ(Input_AdjustQuantity(&value, c.maximum), c.result) << c.value << " key " << c.key;
        EXPECT_EQ(value, c.after) << c.value << " key " << c.key;
    }
    test::ReleaseAllInput();
    Input_Update();
    s16 value = 3;
    EXPECT_EQ(Input_AdjustQuantity(&value, 9), 0u);
    EXPECT_EQ(value, 3);
}

TEST(SmallUi, IconTablesAndCharacterSizes)
{
    // The expected members use each number from 219 to 241 once, but not in icon order, so a
    // member can't be computed from the icon number. The cells, animations and category icons
    // follow at 242 to 246.
    const u32 typeMembers[] = { 234, 225, 227, 235, 229, 237, 231, 228, 238, 236, 226, 241, 233, 222, 223, 230, 221,
        224, 240, 219, 220, 232, 239 };
    const u32 typePalettes[] = { 0, 0, 1, 1, 0, 0, 2, 1, 0, 2, 0, 1, 2, 0, 1, 1, 2, 0, 0, 1, 1, 2, 0 };
    for (u32 icon = 0; icon < TYPE_ICON_COUNT; icon++) {
        EXPECT_EQ(TypeIcon_GetCharMember(icon), typeMembers[icon]) << icon;
        EXPECT_EQ(TypeIcon_GetPaletteIndex(icon), typePalettes[icon]) << icon;
    }
    const u32 categoryMembers[] = { 244, 246, 245 };
    const u32 categoryPalettes[] = { 0, 1, 0 };
    for (u32 category = 0; category < CATEGORY_ICON_COUNT; category++) {
        EXPECT_EQ(CategoryIcon_GetCharMember(category), categoryMembers[category]);
        EXPECT_EQ(CategoryIcon_GetPaletteIndex(category), categoryPalettes[category]);
    }
    EXPECT_EQ(TypeIcon_GetPaletteMember(), 74u);
    EXPECT_EQ(TypeIcon_GetCellMember(), 242u);
    EXPECT_EQ(TypeIcon_GetAnimMember(), 243u);
    EXPECT_EQ(TypeIcon_GetArchiveId(), 27u);
    EXPECT_EQ(CategoryIcon_GetArchiveId(), 27u);
    {
        // Past the tables: reported, and the first entry's value.
        test::AssertCounter asserts;
        EXPECT_EQ(TypeIcon_GetCharMember(23), 234u);
        EXPECT_EQ(TypeIcon_GetPaletteIndex(0xFFFFFFFF), 0u);
        EXPECT_EQ(CategoryIcon_GetCharMember(3), 244u);
        EXPECT_EQ(CategoryIcon_GetPaletteIndex(3), 0u);
        // The size lookup differs from the icon tables here: a code past its end yields 0, not the
        // first entry's 32.
        EXPECT_EQ(Obj_GetCharDataSize(12), 0u);
        // Five calls above are out of range and each reports once.
        EXPECT_EQ(asserts.count(), 5);
    }
    // The code is shape * 4 + size, with square, wide and tall shapes in turn, at 32 bytes for
    // each 8 x 8 tile of 16 colours. Code 6 is wide, size 2: 32 x 16 pixels, eight tiles, 256
    // bytes.
    const u32 sizes[] = { 32, 128, 512, 2048, 64, 128, 256, 1024, 64, 128, 256, 1024 };
    for (u32 code = 0; code < 12; code++) {
        EXPECT_EQ(Obj_GetCharDataSize(code), sizes[code]) << code;
    }
    // The sum is (a * a + b * b) / 4, rounded down: 9 + 16 = 25 gives 6. The arithmetic wraps at
    // 32 bits before the division, so 0x10000 squared becomes 0, and the last row gives 1073676288
    // and not 2147418112.
    const struct {
        u32 a, b, sum;
    } sums[] = { { 0, 0, 0 }, { 3, 4, 6 }, { 10, 20, 125 }, { 0x10000, 0, 0 }, { 0xFFFF, 0xFFFF, 1073676288u } };
    for (const auto &s : sums) {
        EXPECT_EQ(Math_QuarterSquareSum(s.a, s.b), s.sum) << s.a << " " << s.b;
    }
}

class ScreenFadeTest : public test::ScreenWipeFixture {};

// Flag 0 brings both screens in from black, any other flag takes them out
// to black; six one-frame steps either way.
TEST_F(ScreenFadeTest, FadesBothScreensThroughTheWipe)
{
    const struct {
        u8 flag;
        s32 end;
    } cases[] = { { 0, 0 }, { 1, -16 }, { 7, -16 } };
    for (const auto &c : cases) {
        ScreenFade_Start(c.flag, test::kWipeHeap);
        EXPECT_FALSE(ScreenWipe_IsDone()) << int(c.flag);
        int frames = 0;
        // The limit of 20 keeps a wipe that never finishes from hanging the test; the checks after
        // the loop then fail instead.
        while (!ScreenWipe_IsDone() && frames < 20) {
            test::WipeFrame();
            frames++;
        }
        EXPECT_TRUE(ScreenWipe_IsDone()) << int(c.flag);
        EXPECT_LE(frames, 8) << int(c.flag);
        EXPECT_GE(frames, 6) << int(c.flag);
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), c.end) << int(c.flag);
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), c.end) << int(c.flag);
    }
}

// An archive of a character file of three tiles (tile n all colour n + 1),
// an 8 x 2 tile screen, and a palette; member 3 holds no 2D file.
class BgArchiveLoadTest : public testing::Test {
protected:
    static constexpr u32 kArchive = 27;
    static constexpr u32 kHeap = HEAP_ID_APPLICATION;

    void SetUp() override
    {
        test::ResetTextSystems();
        std::vector<u8> pixels;
        for (u8 tile = 0; tile < 3; tile++) {
            pixels.insert(pixels.end(), 32, static_cast<u8>((tile + 1) * 0x11));
        }
        test::ScreenDesc screen;
        screen.width = 64;
        screen.height = 16;
        for (u16 i = 0; i < 16; i++) {
            screen.entries.push_back(static_cast<u16>(0x2000 | (i + 1)));
        }
        // The order of this list sets the member numbers the tests pass: 0 characters, 1 screen, 2
        // palette, 3 plain bytes.
        test::WriteDataFile(Archive_GetPath(kArchive),
            test::BuildArchive({ test::CharacterFile(3, 1, pixels),
                test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen)),
                test::PaletteFile({ 0, test::Rgb15(31, 0, 0), test::Rgb15(0, 31, 0), test::Rgb15(0, 0, 31) }),
                std::vector<u8>(64, 0x5A) }));
        config_ = test::NewTextLayerConfig(kHeap);
        archive_ = Archive_Open(kArchive, kHeap);
        ASSERT_NE(archive_, nullptr);
        // Counted after the layer configuration and the archive handle exist, so that TearDown
        // sees only blocks left over by loads. It must compare before it releases those two.
        blocks_ = Heap_GetBlockCount(kHeap);
    }

    void TearDown() override
    {
        // Every load frees its block again.
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks_);
        Archive_Close(archive_);
        test::FreeTextLayerConfig(config_);
    }

    const u8 *Chars() const { return static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_MAIN, 0)); }
    const u16 *Vram() const { return static_cast<const u16 *>(GX_GetBgScreenPtr(GX_ENGINE_MAIN, 0)); }
    const u16 *Buffer() const { return static_cast<const u16 *>(Bg_GetTilemapBuffer(config_, 0)); }

    test::TempDir dir_;
    BgConfig *config_ = nullptr;
    ArchiveHandle *archive_ = nullptr;
    u32 blocks_ = 0;
};

TEST_F(BgArchiveLoadTest, CharactersGoToTheLayerAtTheFirstTile)
{
    // Size 0: all three tiles from tile 10 on.
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 0, 0, BG_ARCHIVE_LOAD_CHARS, 0, 10);
    // A tile takes 32 bytes, so these are the first byte of tile 10, the last byte of tile 12 and
    // the first byte past the loaded data.
    EXPECT_EQ(Chars()[10 * 32], 0x11);
    EXPECT_EQ(Chars()[12 * 32 + 31], 0x33);
    EXPECT_EQ(Chars()[13 * 32], 0x00);
    // A size of one tile loads one tile only.
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 0, 0, BG_ARCHIVE_LOAD_CHARS, 32, 20);
    EXPECT_EQ(Chars()[20 * 32 + 31], 0x11);
    EXPECT_EQ(Chars()[21 * 32], 0x00);
}

TEST_F(BgArchiveLoadTest, ATilemapGoesToTheBufferAndTheScreen)
{
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 1, 0, BG_ARCHIVE_LOAD_TILEMAP, 0, 0);
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(Buffer()[i], 0x2000 | (i + 1)) << i;
        EXPECT_EQ(Vram()[i], 0x2000 | (i + 1)) << i;
    }
    EXPECT_EQ(Vram()[16], 0u);
    // Four entries at entry offset 32 (the second row) of the screen memory.
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 1, 0, BG_ARCHIVE_LOAD_TILEMAP, 8, 32);
    // The size is in bytes, so 8 covers four 16-bit entries, while the offset counts entries.
    EXPECT_EQ(Vram()[32], 0x2001);
    EXPECT_EQ(Vram()[35], 0x2004);
    EXPECT_EQ(Vram()[36], 0u);
}

TEST_F(BgArchiveLoadTest, APaletteGoesToTheBgPaletteOfTheLayersScreen)
{
    // For palettes both numbers are bytes: offset 32 is colour 16 and size 8 is four colours, 16
    // to 19. Colour 16 takes the file's leading 0, so red lands at 17.
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 2, 0, BG_ARCHIVE_LOAD_PALETTE, 8, 32);
    EXPECT_EQ(PaletteRam_GetMainBg()[17], test::Rgb15(31, 0, 0));
    EXPECT_EQ(PaletteRam_GetMainBg()[19], test::Rgb15(0, 0, 31));
    EXPECT_EQ(PaletteRam_GetMainBg()[20], 0u);
    // Layer 4 is the sub screen's.
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 2, 4, BG_ARCHIVE_LOAD_PALETTE, 0, 64);
    EXPECT_EQ(PaletteRam_GetSubBg()[33], test::Rgb15(31, 0, 0));
    EXPECT_EQ(PaletteRam_GetMainBg()[33], 0u);
}

TEST_F(BgArchiveLoadTest, OtherKindsAndMembersWithoutTheBlockLoadNothing)
{
    const std::vector<u8> before(Chars(), Chars() + 64 * 32);
    // In turn: a kind that is none of the three, a member that is no 2D file, a palette asked for
    // characters, a member number past the archive's four, and a null archive. TearDown also
    // checks that none of them leaves a block behind.
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 0, 0, 3, 0, 0);
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 3, 0, BG_ARCHIVE_LOAD_CHARS, 0, 0);
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 2, 0, BG_ARCHIVE_LOAD_CHARS, 0, 0);
    Graphics_LoadToBgFromArchive(config_, kHeap, archive_, 9, 0, BG_ARCHIVE_LOAD_CHARS, 0, 0);
    Graphics_LoadToBgFromArchive(config_, kHeap, nullptr, 0, 0, BG_ARCHIVE_LOAD_CHARS, 0, 0);
    EXPECT_EQ(std::vector<u8>(Chars(), Chars() + 64 * 32), before);
    EXPECT_EQ(Buffer()[0], 0u);
}

TEST_F(BgArchiveLoadTest, ScreenDataStaysInTheBlockTheCallerFrees)
{
    ScreenBlock *screen = nullptr;
    void *file = Graphics_LoadScreenDataFromArchive(archive_, 1, &screen, kHeap);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(screen, nullptr);
    // The header and entries lie inside the returned block, so read them before the Heap_Free
    // below.
    EXPECT_EQ(screen->width, 64);
    EXPECT_EQ(screen->size, 32u);
    EXPECT_EQ(screen->entries[15], 0x2010);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks_ + 1);
    Heap_Free(file);
    // Member 0 holds characters and no screen. The call returns null, overwrites the old pointer
    // with null and leaves no block to free.
    EXPECT_EQ(Graphics_LoadScreenDataFromArchive(archive_, 0, &screen, kHeap), nullptr);
    EXPECT_EQ(screen, nullptr);
}

} // namespace
