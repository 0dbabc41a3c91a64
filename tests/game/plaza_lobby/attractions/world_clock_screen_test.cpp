// The world clock's screen: the globe in the real window far and near
// with the room's markers, three picked places in their sky bands (PNG
// goldens, both compositors), the exit question both ways, a closing
// plaza, and the manager starting the clock from the plaza's exit code.
// Places and names come from the globe's test data tree; the clock's art
// is a synthetic archive 163.
#include "game/plaza_lobby/attractions/world_clock.h"
#include "game/plaza_lobby/attractions/world_clock_panels.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/sim_host.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/save_fixture.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tests/game/online/globe/globe_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr u32 kScenes = 5;
// Archive member of each scene's screen, indexed by scene number. They are not in a row: the day,
// scene 1, is member 16, next to its second frame in member 17.
const u32 kSceneMembers[kScenes] = { 6, 16, 8, 9, 10 };

std::vector<u8> SkyTiles()
{
    // Tile n + 1 is solid colour n + 1; tile 6 the backdrop's stripes.
    std::vector<u8> tiles(8 * 32, 0);
    // Tile 0 is skipped and stays blank. A tile is 32 bytes with two pixels to a byte, so the
    // inner loop moves two pixels at a time and writes the same colour into both halves.
    for (u32 t = 1; t < 8; t++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x += 2) {
                // Since x is even here, only even rows of tile 6 can hold colour 7: row 0 at x 0
                // and 4, row 2 at x 2 and 6. Odd rows are colour 6 throughout.
                const u8 c = t == 6 ? static_cast<u8>((x + y) % 4 == 0 ? 7 : 6) : static_cast<u8>(t);
                tiles[t * 32 + y * 4 + x / 2] = static_cast<u8>(c | c << 4);
            }
        }
    }
    return test::CharacterFile(8, 1, tiles);
}

std::vector<u8> FullScreen(u16 entry)
{
    test::ScreenDesc screen;
    // 32 by 24 tiles cover one 256 by 192 screen. The entry holds the palette number in its top
    // four bits as well as the tile.
    screen.entries.assign(32 * 24, entry);
    return test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen));
}

std::vector<u8> SubPalette()
{
    std::vector<u16> c(256, 0);
    const u16 skies[8] = { 0, test::Rgb15(2, 2, 10), test::Rgb15(18, 24, 31), test::Rgb15(8, 20, 31),
        test::Rgb15(31, 16, 6), test::Rgb15(14, 6, 20), test::Rgb15(10, 10, 12), test::Rgb15(6, 6, 8) };
    // The sky colours go into palette 0 and palette 3 alike, because scenes 3 and 4 draw from
    // palette 3. With palette 0 alone those two would come out black.
    for (u32 i = 0; i < 8; i++) {
        c[i] = skies[i];
        c[3 * 16 + i] = skies[i];
    }
    // The bands' letters: names white on shadow, labels by scene.
    c[14 * 16 + 1] = test::Rgb15(31, 31, 31);
    c[14 * 16 + 2] = test::Rgb15(4, 4, 4);
    // Colours 5 to 12 are four pairs, a light yellow letter colour at each odd index and its dark
    // shadow at the even one after it.
    for (u32 i = 5; i <= 12; i++) {
        c[14 * 16 + i] = i % 2 == 1 ? test::Rgb15(31, 31, 10) : test::Rgb15(6, 6, 0);
    }
    test::PaletteDesc palette;
    palette.colors = c;
    return test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(palette));
}

void WriteClockData()
{
    // 21 shared members, then three for each icon. Members that are not filled below keep four
    // zero bytes, so the numbers of the others stay right.
    std::vector<std::vector<u8>> members(21 + 3 * WORLD_CLOCK_ICONS, std::vector<u8>(4));
    members[0] = test::GlobeSquareModel("here", 3, 38, test::kGlobeOwnColour);
    members[1] = test::GlobeSquareModel("shared", 3, 38, test::kGlobeMetColour);
    members[2] = test::GlobeSquareModel("centre", 1, 44, 0x7FFF);
    members[3] = test::GlobeBallModel();
    members[4] = SkyTiles();
    members[5] = SubPalette();
    // The evening and the night draw from palette 3, the slot their
    // palette frames cycle.
    for (u32 s = 0; s < kScenes; s++) {
        // Scene s shows tile s + 1 over the whole screen: scene 1 has entry 2, and scene 3 has
        // 0x3004, tile 4 in palette 3.
        members[kSceneMembers[s]] = FullScreen(static_cast<u16>((s + 1) | (s >= 3 ? 0x3000 : 0)));
    }
    // The day's second frame: clouds of colour 3 in its sky.
    test::ScreenDesc clouds;
    for (u32 i = 0; i < 32 * 24; i++) {
        // Even rows have clouds in columns 0 to 2, 9 to 11, 18 to 20 and 27 to 29. Every other
        // entry is tile 2, the same sky as the first frame.
        clouds.entries.push_back(static_cast<u16>((i % 32) / 3 % 3 == 0 && (i / 32) % 2 == 0 ? 3 : 2));
    }
    members[17] = test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(clouds));
    // The evening's 16 palette frames: its colour 4 reddens.
    std::vector<u16> evening(16 * 16, 0);
    for (u32 f = 0; f < 16; f++) {
        for (u32 i = 0; i < 16; i++) {
            // Green falls from 16 in frame 0 to 1 in frame 15. Frame 0 equals the colour already
            // in the palette, so the cycle starts without a jump. The evening's screen uses only
            // tile 4, so the other colours can stay 0.
            evening[f * 16 + i] = i == 4 ? test::Rgb15(31, 16 - f, 6) : 0;
        }
    }
    test::PaletteDesc eveningPalette;
    eveningPalette.colors = evening;
    members[15] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(eveningPalette));
    // Member 18 is covered with the striped tile 6 and member 19 with the blank tile 0.
    members[18] = FullScreen(6);
    members[19] = FullScreen(0);
    // The hour icons: a 16 x 16 sun of colours 1 and 2 of its own row.
    std::vector<u16> rows;
    for (u32 n = 0; n < WORLD_CLOCK_ICONS; n++) {
        // Each icon gets its own shade, so a golden shows which hour's icon was drawn: icon 0 has
        // (31, 31, 4) and icon 11 has (31, 20, 26).
        const std::vector<u16> row = { 0, test::Rgb15(31, 31 - n, 4 + 2 * n), test::Rgb15(20, 8, 0) };
        rows.insert(rows.end(), row.begin(), row.end());
        // Pads the three colours to a full row of 16, so that icon n's colours begin at n * 16.
        rows.resize((n + 1) * 16, 0);
    }
    test::PaletteDesc iconPalette;
    iconPalette.colors = rows;
    members[20] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(iconPalette));
    std::vector<u8> sun(4 * 32, 0);
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            // Doubled coordinates put the centre between pixels 7 and 8 without fractions: x runs
            // from -15 to 15 in steps of two, and the disc is symmetric.
            const int dx = static_cast<int>(x) * 2 - 15;
            const int dy = static_cast<int>(y) * 2 - 15;
            const int d2 = dx * dx + dy * dy;
            // 196 is 14 squared, a radius of 7 pixels after the doubling. Pixel (7, 7) has d2 = 2
            // and gets colour 1, values above 120 form the rim in colour 2, and the corner with
            // 450 stays transparent.
            if (d2 <= 196) {
                test::SetCharPixel4(sun.data(), 2, x, y, d2 > 120 ? 2 : 1);
            }
        }
    }
    // All icons share one shape and differ only by palette row. Icon n takes characters, cells and
    // animation from 21 + 3n onwards, so icon 2 has members 27, 28 and 29.
    for (u32 n = 0; n < WORLD_CLOCK_ICONS; n++) {
        members[21 + 3 * n] = test::ObjCharacterFile(2, 2, sun);
        // The offset of -8 in both directions centres the 16 pixel picture on the icon's position.
        members[22 + 3 * n] = test::CellBankFile({ test::SquareOam(-8, -8, 1, 0) }, 8);
        members[23 + 3 * n] = test::StillAnimFile();
    }
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    test::WriteDataFile(Archive_GetPath(WORLD_CLOCK_ARCHIVE), test::BuildArchive(members));
    auto banks = test::GlobeMessageBanks();
    std::vector<test::Codes> clock;
    const char *texts[] = { "Pick a place with X", "Back", "Local time", "", "", "Leave the clock" };
    for (const char *t : texts) {
        clock.push_back(test::GameText(t));
    }
    // This text is replaced by codes, as it consists of placeholder 0, which is filled in at run
    // time, rather than of fixed letters.
    clock[3] = test::Placeholder(0);
    clock[3].push_back(0xFFFF);
    banks[WORLD_CLOCK_BANK] = test::BuildMessageBank(clock, WORLD_CLOCK_BANK);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteGlobePlaceArchive();
}

// The room's places: three to pick, others only marked.
LobbyPlaceList RoomPlaces()
{
    // Order matters: the clock opens on the first entry, country 2, and the flow test and the far
    // golden both expect that.
    LobbyPlaceList list {};
    for (auto [country, tag] : { std::pair<u32, u32> { 2, 0 }, { 30, 0 }, { 60, 1 }, { 12, 0 }, { 20, 1 },
             { 40, 0 }, { 8, 1 } }) {
        LobbyPlaceList_Add(&list, country, 0, tag);
    }
    // Country 12 a second time, now with region 2. It counts as a place of its own, which makes
    // eight markers from seven countries.
    LobbyPlaceList_Add(&list, 12, 2, 1);
    return list;
}

// ---- Driving the clock ----

struct Clock {
    // Null before the clock starts and again once it has ended, so callers can tell whether there
    // is still something to end and free.
    Process *process = nullptr;
    std::function<void()> afterFrame;

    // Runs one frame and tells whether the clock is still alive. When the process reports its end
    // it is freed here and the pointer cleared, so TearDown does not free it a second time.
    bool Frame()
    {
        if (process == nullptr) {
            return false;
        }
        if (test::RunGameFrame(process) != 0) {
            Process_Free(process);
            process = nullptr;
            return false;
        }
        if (afterFrame) {
            afterFrame();
        }
        return true;
    }
    WorldClockView View()
    {
        // Zeroed first, so a field that the call leaves alone reads as 0 instead of garbage.
        WorldClockView v {};
        WorldClock_GetView(&v);
        return v;
    }
    // Runs a frame before each test of the condition, so even a condition that already holds costs
    // one frame. False means either that the clock ended or that the limit ran out.
    bool Until(const std::function<bool(const WorldClockView &)> &stop, int limit = 300)
    {
        for (int i = 0; i < limit; i++) {
            if (!Frame()) {
                return false;
            }
            if (stop(View())) {
                return true;
            }
        }
        return false;
    }
    // One frame held and one released, so that the next press of the same button counts as a new
    // one.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    void Tap(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Turns the globe by keys until both angles are within one step.
    void Steer(s32 x, u16 y)
    {
        for (int i = 0; i < 200; i++) {
            const WorldClockView v = View();
            // The globe turns 512 a frame when far and 32 when near; the loop has to use the same
            // step to know when it is close enough.
            const s32 speed = v.zoom.mode == 0 ? 512 : 32;
            // The second angle wraps at 65536, and the signed cast picks the shorter way round:
            // from 65000 to 100 the difference is +636, not -64900. The first angle is compared
            // without wrapping.
            const s32 dy = static_cast<s16>(static_cast<u16>(y - v.angles.y));
            const s32 dx = x - v.angles.x;
            std::vector<SimButton> keys;
            // Less than one step away counts as arrived. Pressing on would overshoot and swing
            // back and forth around the target.
            if (std::abs(dy) >= speed) {
                keys.push_back(dy > 0 ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT);
            }
            if (std::abs(dx) >= speed) {
                keys.push_back(dx > 0 ? SIM_BUTTON_UP : SIM_BUTTON_DOWN);
            }
            if (keys.empty()) {
                break;
            }
            test::HoldButtons(keys);
            Frame();
        }
        // Lets go of the direction keys and runs a frame, so they are not still held when the
        // caller presses the next button.
        test::ReleaseAllInput();
        Frame();
    }
    void Zoom()
    {
        // The same button goes near and back far. Steer chooses its step by the zoom mode, so wait
        // until the movement is over before turning again.
        Press(SIM_BUTTON_A);
        Until([](const WorldClockView &v) { return v.state == 0 && v.zoom.animating == 0; });
    }
    // Far to the place, near, onto it, X, and back far.
    bool Pick(u32 country, bool stayNear)
    {
        const u32 before = View().selections;
        // Turned twice on purpose: far brings the globe within 512 of the place in few frames,
        // near then brings it within 32, so that X finds the right one.
        Steer(test::GlobeCountryU(country), test::GlobeCountryV(country));
        Zoom();
        Steer(test::GlobeCountryU(country), test::GlobeCountryV(country));
        Press(SIM_BUTTON_X);
        if (!Until([](const WorldClockView &v) { return v.panelsState == WORLD_CLOCK_PANELS_IDLE; })) {
            return false;
        }
        if (!stayNear) {
            Zoom();
        }
        // Idle panels alone prove nothing, since a refused pick leaves them idle too. Only a count
        // that is one higher shows that the place was added.
        return View().selections == before + 1;
    }
};

int WalkToGoldens()
{
    // Runs in a forked child, so the result is an exit code: 10 if the clock did not start, 11 or
    // 12 if a pick failed, otherwise the number of goldens that differ.
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    WriteClockData();
    System_InitVram();
    SaveData *save = test::StartSaveContainer();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    LobbyPlaceList places = RoomPlaces();
    // The arguments point to the local place list, which therefore has to outlive the process. No
    // lobby is given here; the flow tests below pass a real one.
    LobbyWorldClockArgs args { &places, save, LobbyTime_Make(20, 0, 0), nullptr };
    Clock clock;
    clock.process = Process_Create(&WorldClock_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    // Main state 2 is the running clock, past its loading and opening. The tests below wait for
    // the same value before sending input.
    if (!clock.Until([](const WorldClockView &v) { return v.mainState == 2; })) {
        return 10;
    }
    for (int i = 0; i < 4; i++) {
        clock.Frame();
    }
    const WorldClockView far = clock.View();
    std::printf("far at %d,%u markers %u\n", far.angles.x, far.angles.y, far.markersDrawn);
    // The callback runs a real frame for the comparison, so the clock moves on while pictures are
    // taken. Frames added here or before it shift what the later golden shows.
    int failures = test::CompareEachCompositorWithGolden([&] { clock.Frame(); }, __FILE__, "world_clock_far.png");
    // These two picks return to the far view. The third stays near, because the second golden
    // shows the near globe with all three bands filled.
    for (u32 country : { 2u, 30u }) {
        if (!clock.Pick(country, false)) {
            std::printf("no pick of %u\n", country);
            return 11;
        }
    }
    if (!clock.Pick(60, true)) {
        return 12;
    }
    // The hour icons' pause, then the newest band's icon on its way up.
    for (int i = 0; i < WORLD_CLOCK_ICON_PAUSE + 200; i++) {
        clock.Frame();
    }
    const WorldClockView near = clock.View();
    // The distance has 12 fractional bits, so shifting by 12 prints whole units, 80 in the line
    // the parent looks for.
    std::printf("near %d scale %d selections %u markers %u\n", near.zoom.distance >> 12, near.zoom.markerScale,
        near.selections, near.markersDrawn);
    failures += test::CompareEachCompositorWithGolden([&] { clock.Frame(); }, __FILE__, "world_clock_near.png");
    // The parent searches this output, and text still in the buffer would be lost if the child
    // left without flushing it.
    std::fflush(stdout);
    // The clock is still running at this point, so it has to be ended before it is freed.
    Process_End(clock.process);
    Process_Free(clock.process);
    return failures;
}

TEST(WorldClockGolden, TheGlobeFarAndNearWithMarkersAndThreeBands)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(WalkToGoldens, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The printed numbers are checked beside the pictures, so a wrong start angle, zoom or marker
    // count is named in the output and not only seen as differing pixels.
    EXPECT_NE(child.output.find("far at 512,600 markers 8"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("near 80 scale 768 selections 3 markers 8"), std::string::npos) << child.output;
}

// ---- The flow over a lobby ----

class WorldClockScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::ReleaseAllInput();
        Input_Init();
        // The pen read straight from its register, as the sampling task does.
        Input_SetTouchAutoSampling(1);
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        WriteClockData();
        fonts_.emplace();
        // The lobby system is created in this heap, so the heap comes first here and is destroyed
        // after the system in TearDown.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        places_ = RoomPlaces();
        // Takes the address of places_ and the lobby pointer, so both have to be set before this
        // line. Half past nine is the time given to the clock.
        args_ = LobbyWorldClockArgs { &places_, save_, LobbyTime_Make(9, 30, 0), lobby_ };
    }
    void TearDown() override
    {
        // Most tests let the clock run to its end, and Frame has then freed it already. Only a
        // clock that is still open is ended here.
        if (clock_.process != nullptr) {
            Process_End(clock_.process);
            Process_Free(clock_.process);
        }
        // Checked after the clock is gone and before the lobby goes, so a heap left behind shows
        // up in the test that caused it.
        EXPECT_FALSE(Heap_Exists(WORLD_CLOCK_HEAP_ID)) << "the clock's heap went with it";
        LobbySystem_Delete(lobby_);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
        test::ReleaseAllInput();
        fonts_.reset();
    }
    void Start()
    {
        clock_.process = Process_Create(&WorldClock_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(clock_.process, nullptr);
        ASSERT_TRUE(clock_.Until([](const WorldClockView &v) { return v.mainState == 2; }));
    }
    // Counts the frames up to and including the one in which the clock ends, or gives -1 if it
    // outlasts the limit. The callers' greater-than checks therefore also fail on a clock that
    // never ends.
    int RunToEnd(int limit = 60)
    {
        for (int i = 0; i < limit; i++) {
            if (!clock_.Frame()) {
                return i + 1;
            }
        }
        return -1;
    }
    // The touch panel's yes button above, no below; keys do not answer.
    void AnswerQuestion(bool yes)
    {
        // Touches the back button and waits until the question is both shown and in state 3, where
        // it takes an answer.
        clock_.Tap(220, 176);
        ASSERT_TRUE(clock_.Until([](const WorldClockView &v) { return v.questionShown != 0 && v.state == 3; }));
        for (int i = 0; i < 90; i++) {
            clock_.Frame();
        }
        for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_B }) {
            clock_.Press(key);
            EXPECT_EQ(clock_.View().state, 3u) << "a key leaves the question open";
        }
        // Both buttons are touched at the same x and differ only in height, 64 for yes and 104 for
        // no.
        clock_.Tap(224, yes ? 64 : 104);
    }

    test::TempDir dir_;
    // Optional, because the fonts can be loaded only after SetUp has written their archive.
    // TearDown drops them by hand, before dir_ is destroyed.
    std::optional<test::LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    LobbyPlaceList places_ {};
    LobbyWorldClockArgs args_ {};
    Clock clock_;
};

TEST_F(WorldClockScreenTest, TheClockOpensOnTheFirstListedPlaceAndMarksTheRoomsPlaces)
{
    Start();
    clock_.Frame();
    const WorldClockView v = clock_.View();
    // Country 2 is the first entry of RoomPlaces, so the globe has to face it before any key is
    // pressed.
    EXPECT_EQ(v.angles.x, test::GlobeCountryU(2));
    EXPECT_EQ(v.angles.y, test::GlobeCountryV(2));
    EXPECT_EQ(v.markersDrawn, 8u) << "seven countries and one region of the room";
    EXPECT_EQ(v.zoom.mode, 0u);
}

TEST_F(WorldClockScreenTest, XOnAMarkedPlaceAddsItOnceAndXWithNothingNearAddsNothing)
{
    Start();
    // No steering needed: the clock opens facing country 2, which is marked and within reach.
    clock_.Press(SIM_BUTTON_X);
    ASSERT_TRUE(clock_.Until([](const WorldClockView &v) { return v.panelsState == WORLD_CLOCK_PANELS_IDLE; }));
    EXPECT_EQ(clock_.View().selections, 1u);
    clock_.Press(SIM_BUTTON_X);
    clock_.Frame();
    EXPECT_EQ(clock_.View().selections, 1u) << "a place already shown is refused";
    // Between the places: nothing within reach.
    clock_.Steer(test::GlobeCountryU(2), static_cast<u16>(test::GlobeCountryV(2) + 2048));
    // The globe has been turned by 2048 in the second angle, four far steps of 512, which is
    // outside the reach of X.
    clock_.Press(SIM_BUTTON_X);
    clock_.Frame();
    EXPECT_EQ(clock_.View().selections, 1u);
}

TEST_F(WorldClockScreenTest, TheBackButtonAsksAndNoReturnsToTheGlobe)
{
    Start();
    AnswerQuestion(false);
    ASSERT_TRUE(clock_.Until([](const WorldClockView &v) { return v.state == 0; }, 30));
    EXPECT_EQ(clock_.View().questionShown, 0u);
    EXPECT_EQ(clock_.View().mainState, 2u);
    // Asked a second time on the same clock, which shows that a no leaves the question able to
    // open again.
    AnswerQuestion(true);
    EXPECT_GT(RunToEnd(), 6) << "yes leaves through the closing wipe";
    // Leaving by the player's own answer must not be noted as a closing plaza; the closing test
    // below expects 1 from the same call.
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 0u);
}

// With the panel's pictures the buttons answer once their press has played.
TEST_F(WorldClockScreenTest, WithThePanelsPicturesItsButtonsAnswerAfterTheirPress)
{
    // Written before Start, so the pictures are there when the clock loads. The other flow tests
    // run without this archive, and their buttons have no press to play.
    test::WriteTouchPanelArchive();
    Start();
    AnswerQuestion(false);
    // The tap has already run two frames, yet the question is still in state 3. Only the wait that
    // follows sees the no take effect.
    EXPECT_EQ(clock_.View().state, 3u) << "the press plays before the answer";
    ASSERT_TRUE(clock_.Until([](const WorldClockView &v) { return v.state == 0; }, 30));
    EXPECT_EQ(clock_.View().questionShown, 0u);
    AnswerQuestion(true);
    EXPECT_GT(RunToEnd(), 6) << "yes leaves through the closing wipe";
}

TEST_F(WorldClockScreenTest, AClosingPlazaEndsTheClockAndIsNoted)
{
    Start();
    // Sets the flag directly in the lobby's events and keeps any others. No button is touched, so
    // the clock has to end without asking.
    lobby_->events.flags |= LOBBY_EVENT_CLOSING;
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 1u);
}

TEST_F(WorldClockScreenTest, WithoutRoomForItsHeapTheClockEndsAtOnce)
{
    // Takes the clock's heap id in advance with a small heap of 0x1000 bytes. The clock then
    // cannot set up its own and has to end within four frames.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, WORLD_CLOCK_HEAP_ID, 0x1000), 0);
    clock_.process = Process_Create(&WorldClock_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    EXPECT_GT(RunToEnd(4), 0);
    // This heap belongs to the test, so it is removed here. TearDown expects the id to be free.
    Heap_Destroy(WORLD_CLOCK_HEAP_ID);
}

// The plaza's exit code 1 starts the real clock with the room's place
// list; after it the plaza runs again.
TEST_F(WorldClockScreenTest, ManagerStartsTheClockFromThePlazaAndReturnsToIt)
{
    // Static, because the template's lambdas capture nothing and can reach only such variables.
    // They are set anew below, since statics keep their values between runs.
    static std::vector<u32> exits;
    static u32 plazaRuns;
    exits = { LOBBY_PLAZA_EXIT_WORLD_CLOCK, LOBBY_PLAZA_EXIT_LEAVE };
    plazaRuns = 0;
    static const ProcessTemplate plaza = {
        [](Process *process, u32 *) -> s32 {
            // Each plaza run takes the next exit code: the first asks for the world clock, the
            // second leaves. The run ends in the same call, so no real plaza is needed.
            static_cast<PlazaRoomArgs *>(Process_GetArgs(process))->exitCode = exits[plazaRuns++];
            return 1;
        },
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        -1,
    };
    static const ProcessTemplate leave = {
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        [](Process *, u32 *) -> s32 { return 1; },
        -1,
    };
    // Only the plaza and the leaving step are replaced; the world clock between them is the real
    // one.
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, &plaza);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, &leave);
    s64 entryTime = 0;
    LobbySubAppManager *m = LobbySubAppManager_Create(1, save_, &entryTime, lobby_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(m, nullptr);
    LobbySubAppManager_Start(m, LOBBY_SUBAPP_PLAZA);
    u32 ended = 0;
    u32 shown = 0;
    // Ends as soon as the manager reports its end; 900 frames is the limit for a flow that gets
    // stuck.
    for (int i = 0; i < 900 && ended == 0; i++) {
        test::RunGameFrameWith([&] {
            ended = LobbySubAppManager_Update(m);
            return 0;
        });
        WorldClockView view {};
        // The view call gives 0 while no clock exists, as during the plaza runs, so touches are
        // sent only to an open, running clock.
        if (WorldClock_GetView(&view) != 0 && view.mainState == 2) {
            shown++;
            // On the globe the back button is touched, and once the question is open, its yes
            // button. The choice follows the state, so no frame numbers have to be known.
            if (view.state == 0 && view.questionShown == 0) {
                test::SetTouch(220, 176, 1);
            } else if (view.state == 3) {
                // The touch panel's yes button.
                test::SetTouch(224, 64, 1);
            }
            // Lifts the pen every third frame, which turns the steady touch into repeated taps. A
            // tap that comes too early for a button is followed by another.
            if (i % 3 == 0) {
                test::ReleaseAllInput();
            }
        }
    }
    test::ReleaseAllInput();
    EXPECT_EQ(ended, 1u);
    EXPECT_GT(shown, 0u) << "the clock ran";
    // One run before the clock and one after it. A count of 1 would mean that the manager did not
    // come back to the plaza.
    EXPECT_EQ(plazaRuns, 2u) << "back to the plaza after the clock";
    LobbySubAppManager_Delete(m);
    // Clears the replacements, so that later tests in the same program do not start these short
    // processes.
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_PLAZA, nullptr);
    LobbySubAppManager_SetTemplateForTests(LOBBY_SUBAPP_LEAVE, nullptr);
}

} // namespace
