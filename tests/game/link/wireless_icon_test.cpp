// The strength icon as the hardware sees it: the palette line and the
// characters it loads, the OAM entry 0 its task writes, the strength
// frames, the engine it follows with the display swap, and the files it
// refuses.
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g2d_resource/resource_file.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "reg/reg_oam.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/wireless_icon_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The boundary field is left at 0 for 32 KB, where a character name counts 32 bytes. The value 2
// below makes it 128 KB and 128 bytes.
constexpr u32 k1D32K = DISPCNT_OBJ_CHAR_1D;
constexpr u32 k1D128K = DISPCNT_OBJ_CHAR_1D | 2u << DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT;

// Copied out bytewise, because the OAM image is a plain byte array with no alignment promised for
// an OamEntry.
OamEntry Entry(const u8 *oam)
{
    OamEntry entry;
    std::memcpy(&entry, oam, sizeof entry);
    return entry;
}

u16 Colour(u32 offset, u32 index)
{
    u16 colour;
    // A 16-colour palette takes 32 bytes, so palette 14 starts 448 bytes into the engine's part;
    // colour 3 is at 448 + 6 = 454.
    std::memcpy(&colour, PaletteImage + offset + 14 * 32 + index * 2, 2);
    return colour;
}

class WirelessIconTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::WriteWirelessIconData();
        // Both engines: 1D mapping at 32 KB, a 128 KB bank each.
        DisplayRegisters.main.dispcnt = k1D32K;
        // Mapping and banks must be set before an icon is shown, because they decide where its
        // characters go.
        DisplayRegisters.sub.dispcnt = k1D32K;
        GX_SetBankForObj(GX_VRAM_B);
        GX_SetBankForSubObj(GX_VRAM_D);
        GX_SetDisplaySelect(1);
        // Without a started driver no icon shows at all, so every test that expects one depends on
        // this call.
        CommWireless_StartDriver();
    }

    void TearDown() override
    {
        // Some tests have already destroyed their icon, so this also runs with none shown.
        WirelessIcon_Destroy();
        CommWireless_StopDriver();
    }

    // The icon's task is on the VBlank list, so a new strength or display swap reaches the OAM
    // image only after this call. Destroying the icon hides its entry at once.
    static void VBlank() { SysTask_RunList(SysTask_GetVBlankList()); }

    // A member, so that the directory exists before SetUp writes the files and lasts until after
    // TearDown.
    test::TempDir dir_;
};

// The four frames take 512 bytes at the end of what the mapping and the banks can reach. For a 128
// KB bank in 1D-32K that is 0x8000 - 0x200 = 0x7E00; divided by 32 this is name 1008, and frame 3
// adds 3 * 4 to make 1020. In 1D-128K with E and F, 0x13E00 / 128 = 636, and a frame adds 1. The
// 2D and 1D-64K rows count in 64 bytes, with 2 names per frame.
TEST_F(WirelessIconTest, ThePlacementFollowsTheMappingModeAndTheObjBanks)
{
    struct Case {
        const char *name;
        u32 dispcnt;
        u32 banks;
        u32 frame;
        WirelessIconPlacement placement;
    };
    const Case cases[] = {
        { "1D-32K, bank F alone", k1D32K, GX_VRAM_F, 3, { 0x3E00, 508 } },
        { "1D-32K, bank G alone", k1D32K, GX_VRAM_G, 0, { 0x3E00, 496 } },
        { "1D-32K, the sub engine's 16 KB bank", k1D32K, GX_VRAM_I, 1, { 0x3E00, 500 } },
        { "1D-32K, a 128 KB bank", k1D32K, GX_VRAM_B, 3, { 0x7E00, 1020 } },
        { "1D-128K, bank E alone", k1D128K, GX_VRAM_E, 2, { 0xFE00, 510 } },
        { "1D-128K, E and F", k1D128K, GX_VRAM_E | GX_VRAM_F, 1, { 0x13E00, 637 } },
        { "1D-128K, E and G", k1D128K, GX_VRAM_E | GX_VRAM_G, 0, { 0x13E00, 636 } },
        { "1D-128K, two 128 KB banks", k1D128K, GX_VRAM_A | GX_VRAM_B, 3, { 0x1FE00, 1023 } },
        { "2D mapping", 0, GX_VRAM_B, 1, { 0xFE00, 1018 } },
        { "1D-64K", DISPCNT_OBJ_CHAR_1D | 1u << DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT, GX_VRAM_B, 0, { 0xFE00, 1016 } },
        { "a frame past 3 draws frame 3", k1D32K, GX_VRAM_B, 9, { 0x7E00, 1020 } },
    };
    for (const Case &c : cases) {
        const WirelessIconPlacement p = WirelessIcon_Placement(c.dispcnt, c.banks, c.frame);
        EXPECT_EQ(p.offset, c.placement.offset) << c.name;
        EXPECT_EQ(p.name, c.placement.name) << c.name;
    }
}

TEST_F(WirelessIconTest, ShownItLoadsPaletteFourteenAndItsFramesAndTheTaskWritesEntryZero)
{
    WirelessIcon_Show();
    ASSERT_TRUE(WirelessIcon_IsShown());
    EXPECT_EQ(WirelessIcon_GetStrength(), 3u);
    EXPECT_EQ(WirelessIcon_GetLook(), 0u) << "a local service";
    const std::vector<u16> colours = test::WirelessIconColours();
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(Colour(MAIN_OBJ_PALETTE_OFFSET, i), colours[i]) << i;
    }
    const std::vector<u8> frames = test::WirelessIconCharacters(false);
    EXPECT_EQ(std::memcmp(MainObjImage + 0x7E00, frames.data(), frames.size()), 0);
    VBlank();
    // The strength picks the frame; 4 is ignored.
    const u32 names[] = { 1008, 1012, 1016, 1020 };
    // The order matters: 4 comes right after 0, so an ignored 4 leaves strength 0, which could not
    // be mistaken for a value clamped to 3.
    for (u32 level : { 3u, 0u, 4u, 2u, 1u }) {
        WirelessIcon_SetStrength(level);
        VBlank();
        const u32 frame = WirelessIcon_GetStrength();
        EXPECT_EQ(frame, level > 3 ? 0u : level) << level;
        const OamEntry entry = Entry(MainOamImage);
        EXPECT_EQ(entry.attr0, 0) << "y 0, square, 16 colours, not affine";
        // An icon 16 pixels wide at x 240 ends exactly at the right edge of the 256-pixel screen.
        EXPECT_EQ(entry.attr1, 240 | 1u << OAM_ATTR1_SIZE_SHIFT) << "x 240, 16 x 16";
        EXPECT_EQ(entry.attr2, names[frame] | 14u << OAM_ATTR2_PALETTE_SHIFT) << level;
    }
    WirelessIcon_Destroy();
    EXPECT_FALSE(WirelessIcon_IsShown());
    EXPECT_TRUE(Oam_IsHidden(Entry(MainOamImage).attr0));
    // Its task went with it.
    std::memset(MainOamImage, 0, 8);
    VBlank();
    EXPECT_EQ(Entry(MainOamImage).attr2, 0);
}

TEST_F(WirelessIconTest, TheOnlineLookAndAPlaceAndEngineOfTheCallersChoice)
{
    // The engine argument decides where palette and characters are loaded. Which engine's OAM gets
    // the entry is a separate choice, which is why the checks below look at sub graphics but at
    // the main OAM.
    WirelessIcon_ShowAt(8, 16, 1, WIRELESS_ICON_ENGINE_SUB);
    ASSERT_TRUE(WirelessIcon_IsShown());
    EXPECT_EQ(WirelessIcon_GetLook(), 1u);
    const std::vector<u8> frames = test::WirelessIconCharacters(true);
    EXPECT_EQ(std::memcmp(SubObjImage + 0x7E00, frames.data(), frames.size()), 0);
    EXPECT_EQ(Colour(SUB_OBJ_PALETTE_OFFSET, 3), test::kIconBlue);
    EXPECT_EQ(Colour(MAIN_OBJ_PALETTE_OFFSET, 3), 0) << "the main engine untouched";
    VBlank();
    // Screen choice 0 draws with the main engine.
    EXPECT_EQ(Entry(MainOamImage).attr0, 16);
    EXPECT_EQ(Entry(MainOamImage).attr1 & OAM_ATTR1_X_MASK, 8);
}

TEST_F(WirelessIconTest, ShowingItTwiceReplacesTheFirstAndWithoutTheDriverNothingShows)
{
    WirelessIcon_ShowAt(100, 50, 0, WIRELESS_ICON_ENGINE_MAIN);
    WirelessIcon_SetStrength(0);
    WirelessIcon_Show();
    EXPECT_EQ(WirelessIcon_GetStrength(), 3u) << "a new icon";
    VBlank();
    EXPECT_EQ(Entry(MainOamImage).attr1 & OAM_ATTR1_X_MASK, 240);
    // Clearing the entry first means that the hidden state must come from Destroy. Had the first
    // icon's task survived, the VBlank would have written its entry back at x 100.
    std::memset(MainOamImage, 0, 8);
    WirelessIcon_Destroy();
    VBlank();
    EXPECT_TRUE(Oam_IsHidden(Entry(MainOamImage).attr0));

    CommWireless_StopDriver();
    WirelessIcon_Show();
    EXPECT_FALSE(WirelessIcon_IsShown()) << "no link was ever asked for";
}

// The trade film reloads it into the sub engine for the top screen: it
// follows the display swap and hides the entry it left.
TEST_F(WirelessIconTest, ReloadedForTheTopScreenItFollowsTheDisplaySwap)
{
    WirelessIcon_Show();
    VBlank();
    ASSERT_FALSE(Oam_IsHidden(Entry(MainOamImage).attr0));
    WirelessIcon_ReloadGraphics(1, HEAP_ID_SYSTEM);
    EXPECT_EQ(std::memcmp(SubObjImage + 0x7E00, test::WirelessIconCharacters(false).data(), 512), 0);
    VBlank();
    EXPECT_FALSE(Oam_IsHidden(Entry(MainOamImage).attr0)) << "the main engine shows the top screen";
    // With 1 the main engine feeds the top screen, with 0 the sub engine does. The task looks at
    // this on each VBlank, so the swap alone moves the icon to the sub OAM and hides the main
    // entry.
    GX_SetDisplaySelect(0);
    VBlank();
    EXPECT_TRUE(Oam_IsHidden(Entry(MainOamImage).attr0));
    EXPECT_EQ(Entry(SubOamImage).attr2, 1020u | 14u << OAM_ATTR2_PALETTE_SHIFT);
    // The bottom screen's choice is the other engine.
    WirelessIcon_ReloadGraphics(0, HEAP_ID_SYSTEM);
    VBlank();
    EXPECT_TRUE(Oam_IsHidden(Entry(SubOamImage).attr0));
    EXPECT_FALSE(Oam_IsHidden(Entry(MainOamImage).attr0));
    WirelessIcon_Destroy();
    // No VBlank runs in between: Destroy itself hides the entry on both engines, whichever one was
    // in use.
    EXPECT_TRUE(Oam_IsHidden(Entry(MainOamImage).attr0));
    EXPECT_TRUE(Oam_IsHidden(Entry(SubOamImage).attr0));
}

TEST_F(WirelessIconTest, FilesLongerThanTheirBlockOrShortOfWhatIsCopiedAreRefused)
{
    std::vector<u8> long_ = test::ObjCharacterFile(2, 8, test::WirelessIconCharacters(false));
    // The file is complete and only padded with zeros to one byte over the block, so its length is
    // the one reason to refuse it.
    long_.resize(WIRELESS_ICON_FILE_BLOCK + 1, 0);
    struct Case {
        const char *name;
        const char *path;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        { "characters past 600 bytes", "data/vd_wm.NCGR", long_ },
        { "three frames only", "data/vd_wm.NCGR", test::ObjCharacterFile(2, 6, std::vector<u8>(384, 0x22)) },
        { "eight colours", "data/vd_wm.NCLR", test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData({ 3, 0, std::vector<u16>(8, 0x1F) })) },
        { "no palette block", "data/vd_wm.NCLR", test::ObjCharacterFile(2, 8, std::vector<u8>(512, 0)) },
        { "missing", "data/vd_wm.NCGR", {} },
    };
    for (const Case &c : cases) {
        // Cleared before each case, so that zeros afterwards prove nothing was copied. Both areas
        // are checked for every case: one bad file must also keep the other, good one from being
        // loaded.
        std::memset(MainObjImage + 0x7E00, 0, 512);
        std::memset(PaletteImage, 0, sizeof PaletteImage);
        // Writes both good files again, so that only the file named by the case is bad. Empty
        // bytes stand for a file that is removed.
        test::WriteWirelessIconData();
        if (c.bytes.empty()) {
            std::remove(c.path);
        } else {
            test::WriteDataFile(c.path, c.bytes);
        }
        // Counted before the attempt, because a refusal after the file was read must still give
        // its block back.
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
        WirelessIcon_Show();
        EXPECT_FALSE(WirelessIcon_IsShown()) << c.name;
        EXPECT_TRUE(test::AllZero(MainObjImage + 0x7E00, 512)) << c.name;
        EXPECT_EQ(Colour(MAIN_OBJ_PALETTE_OFFSET, 2), 0) << c.name;
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks) << c.name << ": the file's block is freed";
        if (std::strcmp(c.path, "data/vd_wm.NCLR") == 0) {
            EXPECT_EQ(WirelessIcon_LoadPalette(HEAP_ID_SYSTEM), nullptr) << c.name;
        }
    }
}

TEST_F(WirelessIconTest, ThePaletteForOtherSpritesIsTheIconsSixteenColours)
{
    // The colours come in a heap block that belongs to the caller, who has to free it.
    auto *colours = static_cast<u16 *>(WirelessIcon_LoadPalette(HEAP_ID_SYSTEM));
    ASSERT_NE(colours, nullptr);
    const std::vector<u16> expected = test::WirelessIconColours();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), colours));
    Heap_Free(colours);
}

} // namespace
