/*
 * Drives the debug panel without a screen: the checkboxes by simulated mouse clicks, the map jump
 * and the Online window's lines by direct calls. A click goes through an ImGui context that lays
 * out frames but has no renderer, changes the shared PortConfig and rewrites the ini file, which
 * the test then loads again. Configuration, heaps and settings are shared by the whole process, so
 * the tests reset what they rely on before using it.
 */
#include "port/port_debug.h"

#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "port/port_config.h"
#include "base/hlx_init.h"
#include "base/hlx_settings.h"
#include "support/firmware_image.h"
#include "support/game_heaps.h"
#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include "sim/sim_panel.h"

#include <cstring>
#include <ostream>
#include <string>

namespace {

// The member pointer lets one test body read and compare whichever switch the case names. The row
// depends on the order in which the window draws its checkboxes, so moving one there means
// changing it here.
struct CheckboxCase {
    const char *name;
    void (*draw)(bool *open);
    int row;  // the checkbox's place in its window, from 0
    s32 PortConfig::*field;
    const char *written;  // the line the click writes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckboxCase. Without it a failing case is printed as raw bytes.
void PrintTo(const CheckboxCase &c, std::ostream *out)
{
    *out << c.name;
}

// A context of its own with no renderer: frames are laid out and read for
// input, never drawn.
class PortDebugPanel : public testing::TestWithParam<CheckboxCase> {
protected:
    void SetUp() override
    {
        // The configuration is one object for the whole process, so each case starts from known
        // switches.
        PortConfig_SetDefaults(PortConfig_Get());
        ImGui::CreateContext();
        ImGuiIO &io = ImGui::GetIO();
        // Otherwise ImGui would save its window layout as a file of its own in the working
        // directory.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(640, 480);
        io.DeltaTime = 1.0f / 60;
        unsigned char *pixels = nullptr;
        int width = 0;
        int height = 0;
        // Asking for the pixels builds the font atlas. NewFrame needs it built, and there is no
        // renderer backend here to do so; the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override
    {
        ImGui::DestroyContext();
        // Undoes the flip, so that later tests in this process see the defaults again.
        PortConfig_SetDefaults(PortConfig_Get());
    }

    // One frame of the window at the top left, the mouse at the point.
    void Frame(ImVec2 mouse, bool down)
    {
        ImGuiIO &io = ImGui::GetIO();
        // Input is set before NewFrame, which compares it with the previous frame to find presses
        // and releases. One call can therefore carry only one state of the button.
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        // Position and size apply to the next window begun, so they must come before the draw
        // call. Box relies on the window standing at the origin.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        bool open = true;
        GetParam().draw(&open);
        ImGui::Render();
    }

    // The middle of the box of the row's checkbox, below the title bar.
    ImVec2 Box(int row) const
    {
        // The title bar is one frame high, and each row adds a frame and the item spacing. With
        // ImGui's default style and font (frame 19, padding 8, spacing 4), row 2 is at x = 8 + 9.5
        // = 17.5 and y = 19 + 8 + 2 * 23 + 9.5 = 82.5.
        const ImGuiStyle &style = ImGui::GetStyle();
        float frame = ImGui::GetFrameHeight();
        return ImVec2(style.WindowPadding.x + frame / 2,
            frame + style.WindowPadding.y + row * (frame + style.ItemSpacing.y) + frame / 2);
    }

    // As a member it exists before SetUp and outlasts TearDown, so each case begins without an ini
    // file.
    test::TempDir dir;
};

TEST_P(PortDebugPanel, ClickingACheckboxFlipsItsSwitchAndRewritesTheFile)
{
    const CheckboxCase &c = GetParam();
    const s32 before = PortConfig_Get()->*c.field;
    // The mouse stays outside the window while it settles, since ImGui finds the hovered window
    // from the one laid out in the frame before.
    Frame(ImVec2(-100, -100), false);
    Frame(ImVec2(-100, -100), false);
    EXPECT_FALSE(test::FileExists(PORT_CONFIG_PATH)) << "drawing alone writes nothing";

    // Hover, press and release each need a frame: a checkbox flips on the release, and only if the
    // press began on it.
    Frame(Box(c.row), false);
    Frame(Box(c.row), true);
    Frame(Box(c.row), false);
    EXPECT_EQ(PortConfig_Get()->*c.field, before ? 0 : 1);
    ASSERT_TRUE(test::FileExists(PORT_CONFIG_PATH));
    // The added newline ties the match to the end of the line, so a longer value does not pass.
    EXPECT_NE(test::ReadFile(PORT_CONFIG_PATH).find(std::string(c.written) + "\n"), std::string::npos)
        << test::ReadFile(PORT_CONFIG_PATH);

    // What was written reads back as the switches now stand.
    PortConfig read {};
    PortConfig_SetDefaults(&read);
    ASSERT_EQ(PortConfig_Load(&read), 1);
    EXPECT_EQ(read.*c.field, PortConfig_Get()->*c.field);
    // Defaults with only this switch changed: comparing the whole struct catches a click that also
    // moved a neighbour.
    PortConfig expected {};
    PortConfig_SetDefaults(&expected);
    expected.*c.field = PortConfig_Get()->*c.field;
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << "no other switch moved";
}

// The written line is the opposite of the default, hence false for the two 60 fps switches and
// true for the rest. Test names allow no leading surprises from the ini keys: they are spelled
// Fps60, not 60Fps, to match the fields.
INSTANTIATE_TEST_SUITE_P(EveryCheckbox, PortDebugPanel,
    testing::Values(
        CheckboxCase { "WalkThroughWalls", PortDebug_DrawCheatsWindow, 0, &PortConfig::walkThroughWalls,
            "WalkThroughWalls=true" },
        CheckboxCase { "DisableRandomEncounters", PortDebug_DrawCheatsWindow, 1,
            &PortConfig::disableRandomEncounters, "DisableRandomEncounters=true" },
        CheckboxCase { "RunFromTrainerBattles", PortDebug_DrawCheatsWindow, 2, &PortConfig::runFromTrainerBattles,
            "RunFromTrainerBattles=true" },
        CheckboxCase { "Fps60", PortDebug_DrawConfigWindow, 0, &PortConfig::fps60, "60Fps=false" },
        CheckboxCase { "Fps60SpeedFix", PortDebug_DrawConfigWindow, 1, &PortConfig::fps60SpeedFix,
            "60FpsSpeedFix=false" },
        CheckboxCase { "EnableAsserts", PortDebug_DrawConfigWindow, 2, &PortConfig::enableAsserts,
            "EnableAsserts=true" },
        CheckboxCase { "BreakDebuggerOnAssert", PortDebug_DrawConfigWindow, 3, &PortConfig::breakDebuggerOnAssert,
            "BreakDebuggerOnAssert=true" }),
    [](const testing::TestParamInfo<CheckboxCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The map jump over a bare field record: the flight is started as a task,
// or refused before anything is made.
TEST(PortMapJump, AMapPastTheTableARunningTaskOrNoFieldRefusesTheJump)
{
    test::ResetGameHeaps();
    // A jump takes memory from the field heap, so both heaps are made before the first call.
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE);
    FieldSystem field {};
    EXPECT_EQ(PortDebug_JumpToMap(nullptr, 3, 0, 0), 0u);
    // 592 is the last map accepted below, so 593 and -1 test both sides of the range.
    EXPECT_EQ(PortDebug_JumpToMap(&field, 593, 0, 0), 0u);
    EXPECT_EQ(PortDebug_JumpToMap(&field, -1, 0, 0), 0u);
    EXPECT_EQ(field.task, nullptr);
    // Measured after the refusals, so that the drop checked below belongs to the accepted jump
    // alone.
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD);
    EXPECT_EQ(PortDebug_JumpToMap(&field, 592, 12, 34), 1u);
    ASSERT_NE(field.task, nullptr);
    FieldTask *flight = field.task;
    EXPECT_LT(Heap_GetFreeSize(HEAP_ID_FIELD), freeBefore);
    EXPECT_EQ(PortDebug_JumpToMap(&field, 5, 0, 0), 0u) << "a task runs";
    // The refused jump must leave the running flight in place, not replace it.
    EXPECT_EQ(field.task, flight);
    // The flight is never run to its end here; its memory goes with the heaps, and field.task must
    // not be used after this.
    Heap_Destroy(HEAP_ID_FIELD_TASKS);
    Heap_Destroy(HEAP_ID_FIELD);
}

} // namespace

namespace {

// The Online window's lines after a start-up check: its result, the ids of
// the console's identity, and the save's friend key once it has a profile.
TEST(PortOnlineWindow, TheLinesShowTheCheckTheIdentityAndTheOwnFriendKey)
{
    test::TempDir dir;
    // Setting 1 is damaged on purpose, which makes the check return HLX_INIT_DAMAGED and gives the
    // first line its -10002.
    test::FirmwareImage().SetIdentity({ 0, 0xABC, 1, 2 }).Configure(0).Configure(1).SetMask(0b011).Damage(1).Write();
    HLXi_ResetSettingsForTests();
    alignas(32) u8 work[HLX_INIT_WORK_SIZE];
    ASSERT_EQ(HLX_Init(work), HLX_INIT_DAMAGED);
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    std::vector<std::string> lines = PortDebug_OnlineLines(save);
    // A fatal check, because the lines below are indexed without further tests.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Settings check: -10002");
    EXPECT_EQ(lines[1], "User id: none yet");
    // The id is shown in hexadecimal, padded to eleven digits: 0xABC becomes 00000000abc.
    EXPECT_EQ(lines[2], "Provisional user id: 00000000abc");
    EXPECT_EQ(lines[3], "Own friend key: none yet");
    EXPECT_EQ(lines[4], "IP stack: not checked");
    EXPECT_EQ(lines[5], "Sockets: not checked");
    EXPECT_EQ(lines[6], "HTTP: not checked");
    EXPECT_EQ(lines[7], "Form post: not posted");

    test::SetOnlineProfile(save, 1);
    lines = PortDebug_OnlineLines(save);
    EXPECT_EQ(lines[1], "User id: 00000001234");
    // The key is shown in decimal, padded to twelve digits: 12884901889 is 3 * 2^32 + 1.
    EXPECT_EQ(lines[3], "Own friend key: 012884901889");
    // Without a save there is no profile to take a key from, so the line falls back to none yet
    // even though the console now has a user id.
    EXPECT_EQ(PortDebug_OnlineLines(nullptr)[3], "Own friend key: none yet");
    // Drops the damaged console's settings so that they do not carry over into later tests.
    HLXi_ResetSettingsForTests();
}

} // namespace
