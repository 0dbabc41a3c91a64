// The globe run as a script starts it (Process_Create over the save)
// frame by frame: the first visit's registration menus, the globe that a
// registered home opens on, the ways out, the place names, taps and the
// marks it draws, over the synthetic data tree and over hostile data.
#include "game/online/globe/globe_app.h"
#include "game/online/globe/globe_internal.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/display_hardware.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tests/game/online/globe/globe_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr u32 kSoundDecide = 1501;

class GlobeAppTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Process *process_ = nullptr;
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetTextSystems();
        test::WriteGlobeDataTree();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        ScreenWipe_Abort();
        Sound_ResetEffectLog();
    }

    void TearDown() override
    {
        if (process_ != nullptr) {
            for (int i = 0; i < 20 && !ended_; i++) {
                ended_ = Process_End(process_) != 0;
            }
            Process_Free(process_);
        }
        test::ReleaseAllInput();
    }

    GlobeData *Globe() { return SaveData_GetGlobeData(save_); }
    GlobeApp *App() { return GlobeApp_GetRunning(); }

    void Open()
    {
        process_ = Process_Create(&Globe_ProcessTemplate, save_, HEAP_ID_APPLICATION);
        ASSERT_NE(process_, nullptr);
        ended_ = false;
        ASSERT_TRUE(RunUntil([&] { return App() != nullptr; }, 2));
    }

    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        Render3D_ProcessSwapRequest();
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    bool RunUntil(const std::function<bool()> &condition, int frames = 200)
    {
        for (int i = 0; i < frames; i++) {
            if (condition()) {
                return true;
            }
            Frame();
        }
        return condition();
    }

    bool At(u32 state)
    {
        return RunUntil([&] { return App() != nullptr && App()->state == state; });
    }

    bool Ended()
    {
        return RunUntil([&] { return ended_; });
    }

    void Press(SimButton button, int times = 1)
    {
        for (int i = 0; i < times; i++) {
            test::HoldButtons({ button });
            Frame();
            test::ReleaseAllInput();
            Frame();
        }
    }

    void Hold(SimButton button, int frames)
    {
        test::HoldButtons({ button });
        for (int i = 0; i < frames; i++) {
            Frame();
        }
        test::ReleaseAllInput();
        Frame();
    }

    // A touch held still for some frames at (x, y), then lifted.
    void Touch(u16 x, u16 y, int frames)
    {
        for (int i = 0; i < frames; i++) {
            test::SetTouch(x, y, 1);
            Frame();
        }
        test::SetTouch(0, 0, 0);
        Frame();
    }

    // From the first menu, the country at this position of the list.
    void ChooseCountry(int position)
    {
        ASSERT_TRUE(At(4));
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(At(6)) << "the question whether to register";
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(At(8)) << "the country list";
        Press(SIM_BUTTON_DOWN, position);
        Press(SIM_BUTTON_A);
    }

    u32 PlaceIndex(u32 country, u32 region)
    {
        for (u32 i = 0; i < App()->places.count; i++) {
            if (App()->places.places[i].country == country && App()->places.places[i].region == region) {
                return i;
            }
        }
        return GLOBE_PLACE_MAX;
    }
};

TEST_F(GlobeAppTest, TheFirstVisitRegistersACountryWithRegionsAndOpensTheGlobeOnIt)
{
    Open();
    ASSERT_EQ(System_GetTopScreen(), 1) << "the globe shows on the touch screen";
    EXPECT_EQ(App()->places.count, test::GlobePlaceCount());
    // Position 6 of the country order is country 12, which has regions.
    ChooseCountry(6);
    ASSERT_TRUE(At(10)) << "the region list";
    EXPECT_EQ(App()->chosenCountry, 12u);
    // B in the region list goes back to the country list.
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(At(8));
    Press(SIM_BUTTON_DOWN, 6);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(At(10));
    Press(SIM_BUTTON_DOWN, 2);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(At(13)) << "the confirmation";
    EXPECT_EQ(App()->chosenRegion, 3u);
    EXPECT_EQ(GlobeData_GetOwnCountry(Globe()), 0) << "nothing stored before yes";
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(At(15));
    EXPECT_EQ(GlobeData_GetOwnCountry(Globe()), 12);
    EXPECT_EQ(GlobeData_GetOwnRegion(Globe()), 3);
    EXPECT_EQ(GlobeData_GetMark(Globe(), 12, 3), 3u);
    // The globe starts turned to the home mark.
    EXPECT_EQ(App()->view.rotationX, test::GlobeRegionU(12));
    EXPECT_EQ(App()->view.rotationY, test::GlobeRegionV(12, 3));
    EXPECT_EQ(App()->drawMode, GLOBE_DRAW_GLOBE);
    EXPECT_EQ(App()->places.places[PlaceIndex(12, 3)].mark, 3);
    // With a home now, B leaves.
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(System_GetTopScreen(), 0);
}

TEST_F(GlobeAppTest, ACountryWithoutRegionsIsRegisteredWithRegionZeroAfterANoAtTheQuestion)
{
    Open();
    ChooseCountry(0);  // country 1
    ASSERT_TRUE(At(13)) << "no region list for a country without regions";
    EXPECT_EQ(App()->chosenCountry, 1u);
    EXPECT_EQ(App()->chosenRegion, 0u);
    // No: back to the first menu, nothing stored.
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(At(4));
    EXPECT_EQ(GlobeData_GetOwnCountry(Globe()), 0);
    ChooseCountry(0);
    ASSERT_TRUE(At(13));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(At(15));
    EXPECT_EQ(GlobeData_GetOwnCountry(Globe()), 1);
    EXPECT_EQ(GlobeData_GetOwnRegion(Globe()), 0);
    EXPECT_EQ(App()->view.rotationX, test::GlobeCountryU(1));
}

TEST_F(GlobeAppTest, WaysOutOfTheMenusAndTheGlobeDependOnARegisteredHome)
{
    struct Case {
        bool home;
        std::vector<SimButton> keys;  // from the first state that takes input
        u32 stateAfter;               // GLOBE_STATE_COUNT: ended
    };
    const Case cases[] = {
        // A home: straight to the globe, B leaves.
        { true, { SIM_BUTTON_B }, GLOBE_STATE_COUNT },
        // No home: the menu's exit and B leave.
        { false, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A }, GLOBE_STATE_COUNT },
        { false, { SIM_BUTTON_B }, GLOBE_STATE_COUNT },
        // The menu's globe, then B: back to the menu; no to the question too.
        { false, { SIM_BUTTON_A, SIM_BUTTON_B }, 4 },
        { false, { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_B }, 4 },
        // B in the country list goes back to the first menu.
        { false, { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_B }, 4 },
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        process_ = nullptr;
        if (c.home) {
            GlobeData_SetOwnPlace(Globe(), 12, 3);
        }
        Open();
        ASSERT_TRUE(RunUntil([&] { return App()->state == 4 || App()->state == 15; }));
        EXPECT_EQ(App()->state, c.home ? 15u : 4u);
        for (SimButton key : c.keys) {
            RunUntil([&] {
                const u32 s = App() != nullptr ? App()->state : 0;
                return ended_ || s == 4 || s == 6 || s == 8 || s == 15;
            });
            Press(key);
        }
        if (c.stateAfter == GLOBE_STATE_COUNT) {
            EXPECT_TRUE(Ended()) << c.keys.size() << " keys, home " << c.home;
        } else {
            EXPECT_TRUE(At(c.stateAfter)) << c.keys.size() << " keys, home " << c.home;
            EXPECT_FALSE(ended_);
        }
    }
}

TEST_F(GlobeAppTest, XNamesTheNearestMarkedPlaceAndNothingWhenNoneIsNear)
{
    GlobeData_SetOwnPlace(Globe(), 12, 3);
    GlobeData_MarkPartnerPlace(Globe(), 12, 4);
    Open();
    ASSERT_TRUE(At(15));
    // Zoomed in and turned 6 x 32 towards the partner's region, which is
    // nearer than the home now.
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(At(16));
    ASSERT_TRUE(At(15));
    EXPECT_EQ(App()->view.zoom, 1);
    Hold(SIM_BUTTON_LEFT, 6);
    EXPECT_EQ(App()->view.rotationY, test::GlobeRegionV(12, 3) + 6 * 32);
    Press(SIM_BUTTON_X);
    EXPECT_EQ(App()->placeNameMode, 1u);
    EXPECT_EQ(Sound_CountLoggedEffect(kSoundDecide), 1u);
    // The globe turns exactly to it.
    EXPECT_EQ(App()->view.rotationY, test::GlobeRegionV(12, 4));
    EXPECT_EQ(App()->view.rotationX, test::GlobeRegionU(12));
    // Turning hides the name again.
    Hold(SIM_BUTTON_RIGHT, 40);
    EXPECT_EQ(App()->placeNameMode, 0u);
    // Far from every mark: X shows nothing new and plays nothing.
    Sound_ResetEffectLog();
    Press(SIM_BUTTON_X);
    EXPECT_EQ(App()->placeNameMode, 0u);
    EXPECT_EQ(Sound_CountLoggedEffect(kSoundDecide), 0u);
}

TEST_F(GlobeAppTest, ATapZoomsALongerTouchOnlyTurnsAndTheExitButtonLeaves)
{
    GlobeData_SetOwnPlace(Globe(), 12, 3);
    Open();
    ASSERT_TRUE(At(15));
    Touch(100, 80, 3);
    ASSERT_TRUE(At(15));
    EXPECT_EQ(App()->view.zoom, 1);
    EXPECT_EQ(App()->view.distance, GLOBE_NEAR_DISTANCE);
    Touch(100, 80, 8);
    EXPECT_EQ(App()->state, 15u);
    EXPECT_EQ(App()->view.zoom, 1) << "a long touch does not zoom";
    // A drag turns the globe.
    const s32 before = App()->view.rotationY;
    test::SetTouch(100, 80, 1);
    Frame();
    // Held on past the tap's frames, so the lift is no tap.
    for (int i = 0; i < 6; i++) {
        test::SetTouch(110, 80, 1);
        Frame();
    }
    test::SetTouch(0, 0, 0);
    Frame();
    EXPECT_EQ(App()->view.rotationY, (before + 10 * 10) & 0xFFFF);
    Touch(210, 175, 1);
    EXPECT_TRUE(Ended());
}

TEST_F(GlobeAppTest, TheGlobeDrawsTheHomeAndThePartnersMarks)
{
    GlobeData_SetOwnPlace(Globe(), 12, 3);
    // The home stored as met still shows as the home.
    GlobeData_SetMark(Globe(), 12, 3, 1);
    GlobeData_MarkPartnerPlace(Globe(), 12, 4);
    GlobeData_MarkPartnerPlace(Globe(), 3, 0);
    // Marks of places the files do not hold draw nothing.
    GlobeData_MarkPartnerPlace(Globe(), 250, 60);
    GlobeData_MarkPartnerPlace(Globe(), 5, 0);
    Open();
    ASSERT_TRUE(At(15));
    Frame();
    EXPECT_EQ(App()->places.places[PlaceIndex(12, 3)].mark, 3);
    EXPECT_EQ(App()->places.places[PlaceIndex(3, 0)].mark, 1);
    EXPECT_EQ(App()->drawnMarks, 3u);
    for (u32 i = 0; i < GLOBE_MODEL_COUNT; i++) {
        EXPECT_NE(App()->models[i].model, nullptr) << i;
    }
}

TEST_F(GlobeAppTest, HostilePlaceFilesAreCutOrSkippedAndTheGlobeStillRuns)
{
    // Countries: 1,100 records of every kind and extreme angles; region
    // members shorter than a record or missing.
    std::vector<u8> countries;
    for (u32 c = 0; c < 1'100; c++) {
        const u16 values[3] = { static_cast<u16>(c * 7919), static_cast<u16>(c % 2 ? 0xFFFF : 0x8000),
            static_cast<u16>(c % 3 ? 0x7FFF : 0) };
        for (u16 v : values) {
            test::PutLe16(countries, v);
        }
    }
    std::vector<std::vector<u8>> members(19, std::vector<u8> { 1, 2, 3 });
    members[GLOBE_COUNTRY_MEMBER] = countries;
    members[0].clear();
    test::WriteDataFile(Archive_GetPath(GLOBE_PLACE_ARCHIVE), test::BuildArchive(members));
    GlobeData_SetOwnPlace(Globe(), 255, 63);
    GlobeData_MarkPartnerPlace(Globe(), 254, 0);
    testing::internal::CaptureStdout();
    Open();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("archive 102 member 18: places past 1024 are not loaded"), std::string::npos) << out;
    EXPECT_EQ(App()->places.count, GLOBE_PLACE_MAX);
    ASSERT_TRUE(At(15));
    for (int i = 0; i < 5; i++) {
        Press(SIM_BUTTON_X);
        Hold(SIM_BUTTON_UP, 4);
    }
    EXPECT_EQ(App()->view.rotationX, GLOBE_TILT_LIMIT);
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(Ended());
}

TEST_F(GlobeAppTest, WithEmptyFilesTheGlobeStillTakesItsKeysAndLeaves)
{
    for (u32 archive : { GLOBE_PLACE_ARCHIVE, GLOBE_MODEL_ARCHIVE }) {
        test::WriteDataFile(Archive_GetPath(archive), test::BuildArchive({}));
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    GlobeData_SetOwnPlace(Globe(), 12, 3);
    Open();
    EXPECT_EQ(App()->places.count, 0u);
    ASSERT_TRUE(At(15));
    Press(SIM_BUTTON_X);
    EXPECT_EQ(App()->placeNameMode, 0u);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(At(16));
    ASSERT_TRUE(At(15));
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(Ended());
}

} // namespace
