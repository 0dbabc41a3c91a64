// The place-name banner on a new game's field, headless: the slide-in, hold
// and slide-out frame by frame, a second name while the first shows, names
// asked for during the slide-out, the maps that show none, hiding
// mid-slide, frame graphics that are missing or short, and the map ending
// while the banner moves.
#include "game/field/windows/area_name_popup.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/archive_builder.h"
#include "support/area_name_builder.h"
#include "support/bg_fixture.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kLayer = 3;
// First character tile of the banner's window. The tilemap's first entry holds this number while
// the banner shows, and BannerByte counts its tiles from here.
constexpr u32 kBaseTile = 407;

class AreaNamePopupTest : public testing::Test {
protected:
    // The letter font archive is written before Font_Load reads it, and the banner is fetched only
    // after the field has opened. RunUntilOpen returning 60 would mean the frame limit ran out.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::WriteLetterFontArchive();
        ASSERT_TRUE(walk_.Start(test::OutdoorWalkFieldDataTree()));
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        popup_ = FieldSystem_GetAreaNamePopup(walk_.field);
        ASSERT_NE(popup_, nullptr);
    }
    void TearDown() override
    {
        walk_.Close();
        Font_Unload(0);
    }

    BgConfig *Config() const { return walk_.field->bgConfig; }
    s32 LayerOffset() const { return Bg_GetYOffset(Config(), kLayer); }
    // The first pixel pair of the banner's tile i in video memory.
    u8 BannerByte(u32 tile, u32 byte = 0) const { return test::BgCharArea(kLayer)[(kBaseTile + tile) * 32 + byte]; }
    bool AnyTextPixel() const
    {
        // Rows 2 and 3 of the 32-tile-wide window, inside the frame's border.
        for (u32 tile = 64; tile < 128; ++tile) {
            for (u32 byte = 0; byte < 32; ++byte) {
                const u8 value = BannerByte(tile, byte);
                // A byte holds two 4-bit pixels, so both halves are tested for the text colour 3:
                // 0x31 counts through its high half, while the border's 0x11 does not.
                if ((value & 0x0F) == 3 || (value >> 4) == 3) {
                    return true;
                }
            }
        }
        return false;
    }
    // Frames until the banner reaches the state (at most limit).
    int RunUntilState(u8 state, int limit = 200)
    {
        int frames = 0;
        // The state is read before each frame, so a banner already in that state gives 0. A return
        // equal to the limit can mean the state was not reached.
        while (AreaNamePopup_GetState(popup_) != state && frames < limit) {
            walk_.Frame();
            ++frames;
        }
        return frames;
    }

    // Members are destroyed in reverse order, so the temporary directory outlives the overlays and
    // the field.
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    AreaNamePopup *popup_ = nullptr;
};

TEST(AreaNameText, TheNameSitsInTheMiddleOfItsTiles)
{
    struct Case {
        s32 width;
        u8 x;
    };
    // A positive width is rounded up to whole tiles of 8, and half the spare pixels are added to
    // 12. Width 81 takes 11 tiles, or 88 pixels: 7 are spare, half is 3, and x is 15. Width 130
    // leaves 6 spare and also gives 15; 80 and 8 leave none and give 12. Zero and negative widths
    // give 4.
    const Case cases[] = { { 80, 12 }, { 81, 15 }, { 0, 4 }, { -5, 4 }, { 1, 15 }, { 8, 12 }, { 130, 15 } };
    for (const Case &c : cases) {
        EXPECT_EQ(AreaNamePopup_TextXForWidth(c.width), c.x) << c.width;
    }
}

TEST_F(AreaNamePopupTest, TheBannerSlidesInHoldsSixtyFramesAndSlidesOut)
{
    AreaNamePopup_Show(popup_, 5, 0);
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 1u);
    EXPECT_EQ(AreaNamePopup_GetState(popup_), AREA_NAME_SLIDING_IN);
    // Showing takes effect at once: the offset, the frame and the text are checked before any
    // frame has run.
    EXPECT_EQ(LayerOffset(), 38);
    EXPECT_EQ(BannerByte(0), 0x11);  // the frame's border
    EXPECT_TRUE(AnyTextPixel());
    std::vector<s32> offsets;
    for (int i = 0; i < 10; ++i) {
        walk_.Frame();
        offsets.push_back(LayerOffset());
    }
    // Nine steps of 4 bring 38 down to 2. The tenth would pass zero, so it stops at 0, and the
    // state is already holding after that same frame.
    EXPECT_EQ(offsets, (std::vector<s32> { 34, 30, 26, 22, 18, 14, 10, 6, 2, 0 }));
    EXPECT_EQ(AreaNamePopup_GetState(popup_), AREA_NAME_HOLDING);
    EXPECT_EQ(RunUntilState(AREA_NAME_SLIDING_OUT), 60);
    offsets.clear();
    for (int i = 0; i < 10; ++i) {
        walk_.Frame();
        offsets.push_back(AreaNamePopup_GetScrollOffset(popup_));
    }
    // The last step reaches 38 and hides the banner: the layer back at 0.
    EXPECT_EQ(offsets, (std::vector<s32> { 4, 8, 12, 16, 20, 24, 28, 32, 36, 0 }));
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 0u);
    EXPECT_FALSE(AreaNamePopup_HasTask(popup_));
    EXPECT_EQ(LayerOffset(), 0);
}

TEST_F(AreaNamePopupTest, ASecondNameWhileHoldingSlidesTheFirstOutAndThenIn)
{
    AreaNamePopup_Show(popup_, 5, 0);
    RunUntilState(AREA_NAME_HOLDING);
    walk_.Frame();
    AreaNamePopup_Show(popup_, 2, 1);
    // A new name cuts the hold short. The old banner starts out immediately, and the new id and
    // style wait as pending.
    EXPECT_EQ(AreaNamePopup_GetState(popup_), AREA_NAME_SLIDING_OUT);
    EXPECT_EQ(AreaNamePopup_IsPending(popup_), 1u);
    // Ten frames take the old banner out, and the new one starts at 38 in the tenth, with no idle
    // state between them. Starting it also clears the pending mark.
    EXPECT_EQ(RunUntilState(AREA_NAME_SLIDING_IN), 10);
    EXPECT_EQ(AreaNamePopup_GetScrollOffset(popup_), 38);
    EXPECT_EQ(AreaNamePopup_IsPending(popup_), 0u);
    EXPECT_EQ(AreaNamePopup_GetPlaceNameId(popup_), 2);
    EXPECT_EQ(AreaNamePopup_GetStyle(popup_), 1);
    EXPECT_EQ(RunUntilState(AREA_NAME_HOLDING), 10);
}

TEST_F(AreaNamePopupTest, NamesAskedForDuringTheSlideOutWaitAndTheLastOneWins)
{
    AreaNamePopup_Show(popup_, 5, 0);
    RunUntilState(AREA_NAME_SLIDING_OUT);
    walk_.Frame();
    walk_.Frame();
    // Kept to show that a request during the slide-out neither restarts nor jumps the movement:
    // the next frame must be exactly 4 further on.
    const s32 offset = AreaNamePopup_GetScrollOffset(popup_);
    AreaNamePopup_Show(popup_, 3, 2);
    // No frame runs between the two requests, so this one replaces the waiting id 3 and style 2
    // with 7 and 3.
    AreaNamePopup_Show(popup_, 7, 3);
    EXPECT_EQ(AreaNamePopup_GetState(popup_), AREA_NAME_SLIDING_OUT);
    EXPECT_EQ(AreaNamePopup_GetScrollOffset(popup_), offset);
    walk_.Frame();
    EXPECT_EQ(AreaNamePopup_GetScrollOffset(popup_), offset + 4);
    RunUntilState(AREA_NAME_SLIDING_IN);
    EXPECT_EQ(AreaNamePopup_GetPlaceNameId(popup_), 7);
    EXPECT_EQ(AreaNamePopup_GetStyle(popup_), 3);
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 1u);
}

TEST_F(AreaNamePopupTest, HidingMidSlideLeavesTheLayerAtZeroAndTheWindowCleared)
{
    AreaNamePopup_Show(popup_, 5, 0);
    walk_.Frame();
    walk_.Frame();
    walk_.Frame();
    // Three steps of 4 from 38.
    ASSERT_EQ(LayerOffset(), 26);
    // This pointer is kept across the hide, so the loop below reads the same buffer and sees its
    // entries zeroed.
    const u16 *tilemap = static_cast<const u16 *>(Bg_GetTilemapBuffer(Config(), kLayer));
    ASSERT_NE(tilemap, nullptr);
    // The low ten bits of a tilemap entry are the tile number; the bits above hold flip and
    // palette.
    EXPECT_EQ(tilemap[0] & 0x3FF, kBaseTile);
    FieldSystem_HideAreaNamePopup(walk_.field);
    EXPECT_EQ(LayerOffset(), 0);
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 0u);
    EXPECT_EQ(AreaNamePopup_GetState(popup_), AREA_NAME_IDLE);
    EXPECT_FALSE(AreaNamePopup_HasTask(popup_));
    // Five rows of 32 entries, the full width of the tilemap.
    for (u32 i = 0; i < 32 * 5; ++i) {
        EXPECT_EQ(tilemap[i], 0) << i;
    }
    // One more frame shows that nothing left running moves the layer again.
    walk_.Frame();
    EXPECT_EQ(LayerOffset(), 0);
}

TEST_F(AreaNamePopupTest, BuildingsAndMapsWithoutAStyleShowNoBanner)
{
    // The field opens on home, a building with style 1.
    AreaNamePopup_ShowForMap(walk_.field);
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 0u);
    // Only the location's map id is changed; no warp runs. ShowForMap reads the id from the field,
    // so this is enough to choose another map.
    walk_.field->location->mapId = test::kWalkSecondMap;
    AreaNamePopup_ShowForMap(walk_.field);
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 1u);
    EXPECT_EQ(AreaNamePopup_GetPlaceNameId(popup_), 5);
    EXPECT_EQ(AreaNamePopup_GetStyle(popup_), 0);
    // The banner must be inactive before the loop, or its checks would see this one still showing.
    AreaNamePopup_Hide(popup_);
    for (u16 mapId : { test::kAreaNameNoStyleMap, test::kAreaNameBuildingMap }) {
        walk_.field->location->mapId = mapId;
        AreaNamePopup_ShowForMap(walk_.field);
        EXPECT_EQ(AreaNamePopup_IsActive(popup_), 0u) << mapId;
    }
    walk_.field->location->mapId = 415;
}

TEST_F(AreaNamePopupTest, MissingOrShortFrameGraphicsShowTheNameWithoutAFrame)
{
    // Style 0's frame is 40 tiles; style 1's palette is missing; styles 2 on do not exist.
    std::vector<std::vector<u8>> members = { test::AreaFrameCharacterFile(40), test::AreaFramePaletteFile(),
        test::AreaFrameCharacterFile(), {} };
    test::WriteDataFile(test::kAreaFramePath, test::BuildArchive(members));
    // None of these has a usable frame: style 0's character file is too short, and 9 and 255 lie
    // beyond the archive's members. The name must still print while the banner's first tile stays
    // blank.
    for (u32 style : { 0u, 9u, 255u }) {
        AreaNamePopup_Show(popup_, 5, style);
        EXPECT_EQ(AreaNamePopup_IsActive(popup_), 1u) << style;
        EXPECT_EQ(BannerByte(0), 0) << style;
        EXPECT_TRUE(AnyTextPixel()) << style;
        AreaNamePopup_Hide(popup_);
    }
    // A missing palette doesn't stop the frame's characters: the border byte is there again.
    AreaNamePopup_Show(popup_, 5, 1);
    EXPECT_EQ(BannerByte(0), 0x11);
    AreaNamePopup_Hide(popup_);
    // A name id past the bank's end prints nothing and measures 0.
    AreaNamePopup_Show(popup_, 200, 1);
    // A measured width of 0 gives x = 4, as in the text position cases above.
    EXPECT_EQ(AreaNamePopup_GetTextX(popup_), 4);
    EXPECT_FALSE(AnyTextPixel());
}

TEST_F(AreaNamePopupTest, AnEmptyNameSitsAtFour)
{
    AreaNamePopup_Show(popup_, 0, 0);
    EXPECT_EQ(AreaNamePopup_GetTextX(popup_), 4);
}

TEST_F(AreaNamePopupTest, EndingTheMapWhileTheBannerMovesTakesItsTaskFirst)
{
    AreaNamePopup_Show(popup_, 5, 0);
    walk_.Frame();
    walk_.Frame();
    // The end is requested two frames into the slide-in, while the banner's task still exists. The
    // loop then gives the map process up to ten frames to finish.
    FieldSystem_RequestMapEnd(walk_.field);
    for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(walk_.field); ++i) {
        walk_.Frame();
    }
    ASSERT_FALSE(FieldSystem_IsMapProcessRunning(walk_.field));
    EXPECT_EQ(FieldSystem_GetAreaNamePopup(walk_.field), nullptr);
    // A task left behind would step the freed record here (ASan).
    for (int i = 0; i < 5; ++i) {
        SysTask_RunList(SysTask_GetMainList());
    }
}

TEST_F(AreaNamePopupTest, ArrivingOutdoorsThroughTheWarpShowsTheSecondMapsName)
{
    // Walks right to the warp's column, then down until the map id changes. The limit of 200
    // frames keeps a blocked walk from looping for ever; the assertion after the loop reports it.
    for (int i = 0; i < 200 && static_cast<u32>(walk_.field->location->mapId) != test::kWalkSecondMap; ++i) {
        const PlayerAvatar *avatar = walk_.Avatar();
        if (PlayerAvatar_GetX(avatar) < test::kWalkWarpX) {
            walk_.Frame({ SIM_BUTTON_RIGHT });
        } else {
            walk_.Frame({ SIM_BUTTON_DOWN });
        }
    }
    ASSERT_EQ(static_cast<u32>(walk_.field->location->mapId), test::kWalkSecondMap);
    walk_.RunUntilOpen(120);
    // Fetched again because the pointer from SetUp belonged to the map just left, and ending a map
    // frees its banner.
    popup_ = FieldSystem_GetAreaNamePopup(walk_.field);
    ASSERT_NE(popup_, nullptr);
    EXPECT_EQ(AreaNamePopup_IsActive(popup_), 1u);
    EXPECT_EQ(AreaNamePopup_GetPlaceNameId(popup_), 5);
    EXPECT_EQ(AreaNamePopup_GetStyle(popup_), 0);
}

} // namespace
