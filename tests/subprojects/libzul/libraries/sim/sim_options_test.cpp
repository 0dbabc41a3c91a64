#include "sim/sim_options.h"

#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Every key with its default, in file order; the MAC address ends in three
// random bytes and is checked apart.
const char *const kDefaultFile =
    "[General]\n"
    "InternalResolutionScale=10\n"
    "WindowHeight=0\n"
    "WindowWidth=0\n"
    "FullScreen=false\n"
    "MasterVolume=127\n"
    "ScreenLayout=vertical\n"
    "SwapScreens=false\n"
    "VsyncInterval=1\n"
    "CapFrameRate=true\n"
    "MacAddr=98e255XXXXXX\n"
    "\n"
    "[PAD]\n"
    "JoyAxisDeadzone=8191\n"
    "AKey=122\n"
    "BKey=120\n"
    "XKey=99\n"
    "YKey=118\n"
    "UpKey=1073741906\n"
    "DownKey=1073741905\n"
    "LeftKey=1073741904\n"
    "RightKey=1073741903\n"
    "LKey=113\n"
    "RKey=101\n"
    "StartKey=13\n"
    "SelectKey=1073742053\n"
    "GUIKey=96\n"
    "FrameCapKey=32\n"
    "FrameCapToggleKey=9\n"
    "AJoyKey=0\n"
    "BJoyKey=1\n"
    "XJoyKey=2\n"
    "YJoyKey=3\n"
    "UpJoyKey=65537\n"
    "DownJoyKey=65540\n"
    "LeftJoyKey=65544\n"
    "RightJoyKey=65538\n"
    "LJoyKey=9\n"
    "RJoyKey=10\n"
    "StartJoyKey=6\n"
    "SelectJoyKey=4\n"
    "\n"
    "[OSNVRAM]\n"
    "Owner_FavoriteColor=0\n"
    "Owner_BirthdayMonth=0\n"
    "Owner_BirthdayDay=0\n"
    "Owner_Nickname=Player\n"
    "Owner_Comment=\n"
    "Alarm_Hour=0\n"
    "Alarm_Minute=0\n"
    "Alarm_Second=0\n"
    "Alarm_DaysOfWeek=0\n"
    "Alarm_Enabled=false\n"
    "TP_RawX1=0\n"
    "TP_RawY1=0\n"
    "TP_dx1=0\n"
    "TP_dy1=0\n"
    "TP_RawX2=0\n"
    "TP_RawY2=0\n"
    "TP_dx2=0\n"
    "TP_dy2=0\n"
    "Option_Language=0\n"
    "Option_VEKLCD=0\n"
    "Option_PullOutCardFlag=0\n"
    "Option_PullOutCtrdgFlag=0\n"
    "Option_AutoBootFlag=false\n"
    "Option_FavoriteColorSet=true\n"
    "Option_TouchPanelCalibrated=true\n"
    "Option_LanguageSet=true\n"
    "Option_RTCSet=true\n"
    "Option_NicknameSet=true\n"
    "Option_Timezone=0\n"
    "Option_RTCClockAdjust=0\n"
    "Option_RTCOffset=0\n"
    "\n"
    "[LAN]\n"
    "ServerIp=127.0.0.1\n"
    "\n";

std::string MaskMac(std::string text)
{
    size_t at = text.find("MacAddr=98e255");
    if (at != std::string::npos && at + 20 <= text.size()) {
        text.replace(at + 14, 6, "XXXXXX");
    }
    return text;
}

SimOptions LoadFrom(const std::string &contents)
{
    test::WriteFile(SIM_OPTIONS_PATH, contents);
    SimOptions options;
    SimOptions_SetDefaults(&options);
    EXPECT_EQ(SimOptions_Load(&options), 1);
    return options;
}

u16 FirmwareHalf(const SimOptions &o, int offset)
{
    return static_cast<u16>(o.firmwareUserSettings[offset] | (o.firmwareUserSettings[offset + 1] << 8));
}

TEST(SimOptions, DefaultsAreWrittenWithEveryKeyInOrder)
{
    test::TempDir dir;
    SimOptions options;
    SimOptions_SetDefaults(&options);
    EXPECT_EQ(SimOptions_Load(&options), 0);
    ASSERT_EQ(SimOptions_Write(&options), 1);
    EXPECT_EQ(MaskMac(test::ReadFile(SIM_OPTIONS_PATH)), kDefaultFile);
}

TEST(SimOptions, DefaultFirmwareBlock)
{
    SimOptions o;
    SimOptions_SetDefaults(&o);
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_NICKNAME_LENGTH], 6);
    EXPECT_EQ(FirmwareHalf(o, SIM_FW_NICKNAME), 'P');
    EXPECT_EQ(FirmwareHalf(o, SIM_FW_NICKNAME + 10), 'r');
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_SET_FLAGS], 0xF8);
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_OPTIONS], 0);
    EXPECT_STREQ(o.serverIp, "127.0.0.1");
    EXPECT_EQ(o.macAddr[0], 0x98);
    EXPECT_EQ(o.macAddr[1], 0xE2);
    EXPECT_EQ(o.macAddr[2], 0x55);
}

TEST(SimOptions, WrittenFileReadsBackTheSameValues)
{
    test::TempDir dir;
    SimOptions written;
    SimOptions_SetDefaults(&written);
    written.internalResolutionScale = 3;
    written.windowWidth = 800;
    written.windowHeight = 600;
    written.fullScreen = 1;
    written.masterVolume = 64;
    written.screenLayout = SIM_LAYOUT_LARGE;
    written.swapScreens = 1;
    written.vsyncInterval = 2;
    written.capFrameRate = 0;
    written.keys[SIM_BUTTON_SELECT] = 1234;
    written.joyKeys[SIM_BUTTON_L] = 0x20003;
    written.frameCapToggleKey = 7;
    u8 *fw = written.firmwareUserSettings;
    fw[SIM_FW_FAVORITE_COLOR] = 0x0B;
    fw[SIM_FW_BIRTHDAY_MONTH] = 12;
    fw[SIM_FW_ALARM_FLAGS] = 0x80 | 0x15;
    fw[SIM_FW_TP_RAW_X2] = 0x34;
    fw[SIM_FW_TP_RAW_X2 + 1] = 0x12;
    fw[SIM_FW_OPTIONS] = 0x7F;
    fw[SIM_FW_SET_FLAGS] = 0x48;
    fw[SIM_FW_TIMEZONE] = 9;
    std::strcpy(written.serverIp, "10.1.2.3");
    ASSERT_EQ(SimOptions_Write(&written), 1);

    SimOptions read;
    SimOptions_SetDefaults(&read);
    ASSERT_EQ(SimOptions_Load(&read), 1);
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST(SimOptions, OddValuesAreClampedOrIgnored)
{
    test::TempDir dir;
    SimOptions o = LoadFrom(
        "[General]\n"
        "FullScreen=TRUE\n"
        "CapFrameRate=yes\n"
        "MasterVolume=200\n"
        "ScreenLayout=diagonal\n"
        "MacAddr=0123\n"
        "Unknown=5\n"
        "[Nowhere]\n"
        "AKey=1\n"
        "[OSNVRAM]\n"
        "Owner_Nickname=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn\n");
    EXPECT_EQ(o.fullScreen, 0);
    EXPECT_EQ(o.capFrameRate, 0);
    EXPECT_EQ(o.masterVolume, 127);
    EXPECT_EQ(o.screenLayout, SIM_LAYOUT_VERTICAL);
    EXPECT_EQ(o.macAddr[0], 0x98);
    EXPECT_EQ(o.keys[SIM_BUTTON_A], 122);
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_NICKNAME_LENGTH], SIM_FW_NICKNAME_MAX);
    EXPECT_EQ(FirmwareHalf(o, SIM_FW_NICKNAME + 18), 'J');
    // The nickname stops at its field: the length byte after it is intact.
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_NICKNAME_LENGTH + 1], 0);
    EXPECT_EQ(FirmwareHalf(o, SIM_FW_COMMENT), 0);
}

TEST(SimOptions, NumbersAndBitsOfSingleKeys)
{
    test::TempDir dir;
    SimOptions o = LoadFrom(
        "[General]\n"
        "MasterVolume=300\n"
        "MacAddr=0123456789ab\n"
        "[OSNVRAM]\n"
        "Alarm_Minute=7\n"
        "Alarm_Second=30\n"
        "Alarm_DaysOfWeek=255\n"
        "Alarm_Enabled=false\n"
        "Owner_FavoriteColor=19\n"
        "Option_VEKLCD=3\n"
        "Option_NicknameSet=false\n"
        "Option_RTCOffset=-5\n"
        "Owner_Comment=0123456789012345678901234567890\n");
    EXPECT_EQ(o.masterVolume, 44);
    const u8 mac[6] = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB };
    EXPECT_EQ(std::memcmp(o.macAddr, mac, 6), 0);
    const u8 *fw = o.firmwareUserSettings;
    EXPECT_EQ(fw[SIM_FW_ALARM_MINUTE], 7);
    EXPECT_EQ(fw[SIM_FW_ALARM_SECOND], 30);
    EXPECT_EQ(fw[SIM_FW_ALARM_FLAGS], 0x7F);
    EXPECT_EQ(fw[SIM_FW_FAVORITE_COLOR], 3);
    EXPECT_EQ(fw[SIM_FW_OPTIONS], 0x08);
    EXPECT_EQ(fw[SIM_FW_SET_FLAGS], 0x78);
    s64 offset;
    std::memcpy(&offset, fw + SIM_FW_RTC_OFFSET, sizeof offset);
    EXPECT_EQ(offset, -5);
    EXPECT_EQ(fw[SIM_FW_COMMENT_LENGTH], SIM_FW_COMMENT_MAX);
}

TEST(SimOptions, ServerAddressIsReadWhereItIsWrittenAndFromNet)
{
    test::TempDir dir;
    EXPECT_STREQ(LoadFrom("[LAN]\nServerIp=192.168.0.7\n").serverIp, "192.168.0.7");
    EXPECT_STREQ(LoadFrom("[Net]\nServerIp=10.0.0.2\n").serverIp, "10.0.0.2");
    EXPECT_STREQ(LoadFrom("[General]\nServerIp=10.0.0.2\n").serverIp, "127.0.0.1");
    EXPECT_STREQ(LoadFrom("[LAN]\nServerIp=1234567890123456789\n").serverIp, "123456789012345");
}

TEST(SimOptions, SyntaxErrorStillCountsAsRead)
{
    test::TempDir dir;
    SimOptions o = LoadFrom("[General]\nWindowWidth=640\nthis line has no equals sign\nWindowHeight=480\n");
    EXPECT_EQ(o.windowWidth, 640);
    EXPECT_EQ(o.windowHeight, 480);
}

TEST(SimOptions, UnwritableFileIsReportedNotFatal)
{
    test::TempDir dir;
    ASSERT_EQ(mkdir(SIM_OPTIONS_PATH, 0755), 0);
    test::ChildResult child = test::ForkRun([] {
        SimOptions o;
        SimOptions_SetDefaults(&o);
        return SimOptions_Write(&o);
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.output.find("./sim_config.ini"), std::string::npos);
}

TEST(SimOptions, BoolAndLayoutNames)
{
    EXPECT_EQ(SimOptions_ParseBool("true"), 1);
    EXPECT_EQ(SimOptions_ParseBool("True"), 0);
    EXPECT_EQ(SimOptions_ParseBool("1"), 0);
    EXPECT_EQ(SimOptions_ParseLayout("horizontal"), SIM_LAYOUT_HORIZONTAL);
    EXPECT_EQ(SimOptions_ParseLayout("large"), SIM_LAYOUT_LARGE);
    EXPECT_EQ(SimOptions_ParseLayout("Large"), SIM_LAYOUT_VERTICAL);
    EXPECT_STREQ(SimOptions_LayoutName(7), "vertical");
}

} // namespace
