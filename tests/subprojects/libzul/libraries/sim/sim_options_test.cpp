/*
 * Checks how the options file is written, read back and validated, and what is printed about a
 * value that is not taken as written. LoadFrom is the usual path: it writes the text to the
 * options file, fills a struct with defaults and loads over it, so a key that is absent or refused
 * shows up as its default. Round trips write a loaded struct and load the file into a second one
 * that also started from defaults. Defaults have to come before a load, because a load leaves
 * alone the keys it does not accept. Forked children serve the tests that look at a process's exit
 * code or need several processes at once.
 */
#include "sim/sim_options.h"

#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// Every key with its default, in file order; the MAC address ends in three
// random bytes and is checked apart.
const char *const kDefaultFile =
    "[General]\n"
    "InternalResolutionScale=auto\n"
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
    "\n"
    "[Online]\n"
    "LocalAddress=\n"
    "LeaseDns=\n"
    "DnsPort=53\n"
    "WebAddress=http://127.0.0.1:43558\n"
    "Anchors=\n"
    "AuthUrl=\n"
    "ConnTestUrl=\n"
    "ChatDomain=\n"
    "ChatPort=0\n"
    "SecretKey=\n"
    "LobbyWebRelease=\n"
    "LobbyWebDevelopment=\n"
    "LobbyWebTest=\n"
    "LobbyWebParameters=\n"
    "LobbyKey=\n"
    "TradeUrl=http://127.0.0.1:43557\n"
    "TradeSalt=\n"
    "TradeMultiplier=\n"
    "TradeAddend=\n"
    "TradeMask=\n"
    "PresenceAddress=gp.local:29900\n"
    "MasterAddress=master.local:27900\n"
    "MailPrefix=z\n"
    "MailDomain=post.zirbel.test\n"
    "\n";

std::string MaskMac(std::string text)
{
    // The searched text is 14 characters long and the random digits are the next 6, hence 14 and
    // 20 below. The fixed half of the address stays in the text and is still compared. Text
    // without the key, or cut short after it, comes back unchanged.
    size_t at = text.find("MacAddr=98e255");
    if (at != std::string::npos && at + 20 <= text.size()) {
        text.replace(at + 14, 6, "XXXXXX");
    }
    return text;
}

SimOptions LoadFrom(const std::string &contents)
{
    // Replaces whatever an earlier call wrote, so one test can call this many times in the same
    // directory.
    test::WriteFile(SIM_OPTIONS_PATH, contents);
    SimOptions options;
    SimOptions_SetDefaults(&options);
    // A result of 1 means that a file was read, whatever became of its values. EXPECT is used
    // because ASSERT works only in functions that return void.
    EXPECT_EQ(SimOptions_Load(&options), 1);
    return options;
}

u16 FirmwareHalf(const SimOptions &o, int offset)
{
    // Text in the firmware block is stored as 16-bit units, low byte first. The offset counts
    // bytes, so character n of a text lies at its start plus 2 * n.
    return static_cast<u16>(o.firmwareUserSettings[offset] | (o.firmwareUserSettings[offset + 1] << 8));
}

TEST(SimOptions, DefaultsAreWrittenWithEveryKeyInOrder)
{
    test::TempDir dir;
    SimOptions options;
    SimOptions_SetDefaults(&options);
    // There is no file yet, which gives 0 and leaves the defaults to be written.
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
    // Byte 10 is the sixth unit, the last letter of "Player".
    EXPECT_EQ(FirmwareHalf(o, SIM_FW_NICKNAME + 10), 'r');
    // Five bits, 0x08 to 0x80, one for each of the five "Set" and "Calibrated" options that are
    // true by default.
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_SET_FLAGS], 0xF8);
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_OPTIONS], 0);
    EXPECT_STREQ(o.serverIp, "127.0.0.1");
    // The other three bytes are drawn at random, so they are not compared here.
    EXPECT_EQ(o.macAddr[0], 0x98);
    EXPECT_EQ(o.macAddr[1], 0xE2);
    EXPECT_EQ(o.macAddr[2], 0x55);
}

TEST(SimOptions, WrittenFileReadsBackTheSameValues)
{
    test::TempDir dir;
    SimOptions written;
    SimOptions_SetDefaults(&written);
    // The values set from here on differ from the defaults, so a key that is not written, or not
    // read, comes back as its default and fails the comparison.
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
    // Needs more than 16 bits, so a binding narrowed to a half word would not survive.
    written.joyKeys[SIM_BUTTON_L] = 0x20003;
    written.frameCapToggleKey = 7;
    u8 *fw = written.firmwareUserSettings;
    fw[SIM_FW_FAVORITE_COLOR] = 0x0B;
    fw[SIM_FW_BIRTHDAY_MONTH] = 12;
    // The top bit is the alarm's enabled flag and the low seven are its days; the file has a key
    // for each part, and loading has to put them together again.
    fw[SIM_FW_ALARM_FLAGS] = 0x80 | 0x15;
    // Both bytes are set and differ, so losing one or swapping them would show.
    fw[SIM_FW_TP_RAW_X2] = 0x34;
    fw[SIM_FW_TP_RAW_X2 + 1] = 0x12;
    fw[SIM_FW_OPTIONS] = 0x7F;
    fw[SIM_FW_SET_FLAGS] = 0x48;
    fw[SIM_FW_TIMEZONE] = 9;
    // One character shorter than the default address, so the terminator lands on its last digit
    // and no old text is left behind for memcmp to find.
    std::strcpy(written.serverIp, "10.1.2.3");
    ASSERT_EQ(SimOptions_Write(&written), 1);

    SimOptions read;
    SimOptions_SetDefaults(&read);
    ASSERT_EQ(SimOptions_Load(&read), 1);
    // Compares bytes, so padding and the unused ends of text buffers count too. The second struct
    // drew its own random address bytes, so equality also shows that MacAddr was read from the
    // file.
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
    // Only the exact word "true" is true. Full screen is off by default anyway; the frame cap
    // below, on by default, shows that an unknown word switches an option off instead of being
    // ignored.
    EXPECT_EQ(o.fullScreen, 0);
    EXPECT_EQ(o.capFrameRate, 0);
    // 200 fits a byte and is then limited to 127.
    EXPECT_EQ(o.masterVolume, 127);
    EXPECT_EQ(o.screenLayout, SIM_LAYOUT_VERTICAL);
    // Four digits are too few, so the whole address is refused and not filled in part.
    EXPECT_EQ(o.macAddr[0], 0x98);
    // The file does give AKey=1, but under a section that is not known, so the binding stays at
    // 122.
    EXPECT_EQ(o.keys[SIM_BUTTON_A], 122);
    EXPECT_EQ(o.firmwareUserSettings[SIM_FW_NICKNAME_LENGTH], SIM_FW_NICKNAME_MAX);
    // Byte 18 is the tenth unit, and J is the tenth letter of the 40 given.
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
    // 300 loses everything above its low byte first, 300 - 256 = 44, which is already under the
    // limit of 127. That is why 300 ends up quieter than 200.
    EXPECT_EQ(o.masterVolume, 44);
    const u8 mac[6] = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB };
    EXPECT_EQ(std::memcmp(o.macAddr, mac, 6), 0);
    const u8 *fw = o.firmwareUserSettings;
    EXPECT_EQ(fw[SIM_FW_ALARM_MINUTE], 7);
    EXPECT_EQ(fw[SIM_FW_ALARM_SECOND], 30);
    // 255 sets the seven day bits but must not spill into the top bit, which belongs to
    // Alarm_Enabled.
    EXPECT_EQ(fw[SIM_FW_ALARM_FLAGS], 0x7F);
    // 19 is 0x13, and the colour keeps only its low four bits.
    EXPECT_EQ(fw[SIM_FW_FAVORITE_COLOR], 3);
    // 3 ends as the single bit 0x08 and does not run over into the bit above it.
    EXPECT_EQ(fw[SIM_FW_OPTIONS], 0x08);
    // The default 0xF8 without the nickname's bit, 0x80.
    EXPECT_EQ(fw[SIM_FW_SET_FLAGS], 0x78);
    // The offset is a signed 64-bit value inside a byte array, so it is copied out; a pointer cast
    // might be misaligned.
    s64 offset;
    std::memcpy(&offset, fw + SIM_FW_RTC_OFFSET, sizeof offset);
    EXPECT_EQ(offset, -5);
    // The 31 characters given are cut to the comment's limit.
    EXPECT_EQ(fw[SIM_FW_COMMENT_LENGTH], SIM_FW_COMMENT_MAX);
}

// One row of the table below. Despite its name it also holds values that must be accepted, mostly
// the ends of a range, so that a check that is too strict fails as well.
struct BadValueCase {
    const char *line; // under its section
    s32 (*field)(const SimOptions &);
    s32 expected;
};

// Each of these small readers hands out one option as s32, whatever its own type, so that a single
// table can cover them all.
s32 Scale(const SimOptions &o) { return o.internalResolutionScale; }
s32 Width(const SimOptions &o) { return o.windowWidth; }
s32 Height(const SimOptions &o) { return o.windowHeight; }
s32 Vsync(const SimOptions &o) { return o.vsyncInterval; }
s32 Volume(const SimOptions &o) { return o.masterVolume; }
s32 MacFirst(const SimOptions &o) { return o.macAddr[0]; }
s32 Deadzone(const SimOptions &o) { return o.joyAxisDeadzone; }
s32 KeyA(const SimOptions &o) { return o.keys[SIM_BUTTON_A]; }
s32 JoyStart(const SimOptions &o) { return o.joyKeys[SIM_BUTTON_START]; }
s32 GuiKey(const SimOptions &o) { return o.guiKey; }
s32 Birthday(const SimOptions &o) { return o.firmwareUserSettings[SIM_FW_BIRTHDAY_MONTH]; }
s32 RtcOffset(const SimOptions &o)
{
    s64 offset;
    std::memcpy(&offset, o.firmwareUserSettings + SIM_FW_RTC_OFFSET, sizeof offset);
    // Narrowing loses nothing that matters here: the table expects 0, and 9999999999, if it were
    // wrongly taken, would still give 1410065407.
    return static_cast<s32>(offset);
}

// A value that sizes or paces the host beyond what it can take, or that is
// no decimal number at all, leaves the key at its default.
const BadValueCase kBadValues[] = {
    { "[General]\nInternalResolutionScale=0", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nInternalResolutionScale=-3", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nInternalResolutionScale=21", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nInternalResolutionScale=2147483647", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nInternalResolutionScale=abc", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nInternalResolutionScale=1", Scale, 1 },
    { "[General]\nInternalResolutionScale=20", Scale, 20 },
    { "[General]\nInternalResolutionScale=auto", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nInternalResolutionScale=4\nInternalResolutionScale=auto", Scale, SIM_RENDER_SCALE_AUTO },
    { "[General]\nWindowWidth=16385", Width, 0 },
    { "[General]\nWindowWidth=-640", Width, 0 },
    { "[General]\nWindowWidth=0x280", Width, 0 },
    { "[General]\nWindowWidth=16384", Width, 16384 },
    { "[General]\nWindowHeight=4294967776", Height, 0 },
    { "[General]\nWindowHeight=480px", Height, 0 },
    { "[General]\nVsyncInterval=3", Vsync, 1 },
    { "[General]\nVsyncInterval=255", Vsync, 1 },
    { "[General]\nVsyncInterval=-1", Vsync, 1 },
    { "[General]\nVsyncInterval=", Vsync, 1 },
    { "[General]\nVsyncInterval=0", Vsync, 0 },
    { "[General]\nMasterVolume=loud", Volume, 127 },
    { "[General]\nMacAddr=01zz45678901", MacFirst, 0x98 },
    { "[General]\nMacAddr=0123456789abcd", MacFirst, 0x98 },
    { "[General]\nMacAddr=+1+2+3+4+5+6", MacFirst, 0x98 },
    { "[PAD]\nJoyAxisDeadzone=-2147483648", Deadzone, 8191 },
    { "[PAD]\nJoyAxisDeadzone=32768", Deadzone, 8191 },
    { "[PAD]\nJoyAxisDeadzone=32767", Deadzone, 32767 },
    { "[PAD]\nAKey=", KeyA, 122 },
    { "[PAD]\nAKey=z", KeyA, 122 },
    { "[PAD]\nAKey=2147483648", KeyA, 122 },
    { "[PAD]\nAKey=-7", KeyA, -7 },
    { "[PAD]\nStartJoyKey=6x", JoyStart, 6 },
    { "[PAD]\nGUIKey=0x60", GuiKey, 96 },
    { "[OSNVRAM]\nOwner_BirthdayMonth=May", Birthday, 0 },
    { "[OSNVRAM]\nOption_RTCOffset=9999999999", RtcOffset, 0 },
};

TEST(SimOptions, BadValuesLeaveTheDefault)
{
    test::TempDir dir;
    // Some rows aim at particular shortcuts in parsing. 4294967776 is 2^32 + 480 and would become
    // a plausible 480 if it wrapped, and "+1+2+3+4+5+6" has twelve characters but is not twelve
    // hexadecimal digits. Where a key is given twice, the later line wins, so 4 followed by auto
    // gives auto.
    for (const BadValueCase &c : kBadValues) {
        SimOptions o = LoadFrom(std::string(c.line) + "\n");
        EXPECT_EQ(c.field(o), c.expected) << c.line;
    }
}

// The expected line tells two outcomes apart: "keeping" names the value the key already had, which
// an earlier line of the same file may have set, while "read as" means that the odd value was
// turned into something and stored.
struct ReportCase {
    const char *file;
    const char *line; // what standard output gets, nothing for a value taken as written
};

// Each value the file gives that is not taken as written says so on one
// line, with the key, the value and what the key holds instead.
const ReportCase kReports[] = {
    { "[General]\nInternalResolutionScale=21\n",
        "./sim_config.ini: InternalResolutionScale=21 is neither auto nor a whole number from 1 to 20; keeping auto\n" },
    { "[General]\nInternalResolutionScale=3\nInternalResolutionScale=Auto\n",
        "./sim_config.ini: InternalResolutionScale=Auto is neither auto nor a whole number from 1 to 20; keeping 3\n" },
    { "[General]\nWindowWidth=0x280\n",
        "./sim_config.ini: WindowWidth=0x280 is not a whole number from 0 to 16384; keeping 0\n" },
    { "[General]\nVsyncInterval=\n", "./sim_config.ini: VsyncInterval= is not a whole number from 0 to 2; keeping 1\n" },
    { "[General]\nMasterVolume=loud\n", "./sim_config.ini: MasterVolume=loud is not a whole 32-bit number; keeping 127\n" },
    { "[General]\nMacAddr=0123\n",
        "./sim_config.ini: MacAddr=0123 is not twelve hexadecimal digits; keeping 98e255a1b2c3\n" },
    { "[General]\nCapFrameRate=yes\n",
        "./sim_config.ini: CapFrameRate=yes is neither true nor false; read as false (default true)\n" },
    { "[General]\nScreenLayout=diagonal\n",
        "./sim_config.ini: ScreenLayout=diagonal is not vertical, horizontal or large; read as vertical (default "
        "vertical)\n" },
    { "[PAD]\nJoyAxisDeadzone=32768\n",
        "./sim_config.ini: JoyAxisDeadzone=32768 is not a whole number from 0 to 32767; keeping 8191\n" },
    { "[PAD]\nStartJoyKey=6x\n", "./sim_config.ini: StartJoyKey=6x is not a whole 32-bit number; keeping 6\n" },
    { "[PAD]\nAKey=2147483648\n", "./sim_config.ini: AKey=2147483648 is not a whole 32-bit number; keeping 122\n" },
    { "[OSNVRAM]\nOwner_BirthdayMonth=May\n",
        "./sim_config.ini: Owner_BirthdayMonth=May is not a whole 32-bit number; keeping 0\n" },
    { "[OSNVRAM]\nOption_RTCSet=on\n",
        "./sim_config.ini: Option_RTCSet=on is neither true nor false; read as false (default true)\n" },
    { "[General]\nInternalResolutionScale=20\nFullScreen=false\nScreenLayout=large\nMacAddr=0123456789ab\n"
      "[PAD]\nAKey=-7\n[OSNVRAM]\nOption_VEKLCD=3\nOwner_Nickname=??\n",
        "" },
};

TEST(SimOptions, ValuesNotTakenAsWrittenAreReportedOnOneLine)
{
    test::TempDir dir;
    for (const ReportCase &c : kReports) {
        // LoadFrom will not do here, because the address has to be fixed between the defaults and
        // the load.
        test::WriteFile(SIM_OPTIONS_PATH, c.file);
        SimOptions options;
        SimOptions_SetDefaults(&options);
        const u8 mac[3] = { 0xA1, 0xB2, 0xC3 };
        // Replaces the random half of the address, which the message about a refused MacAddr
        // prints. It has to follow SetDefaults, which would draw new bytes over it.
        std::memcpy(options.macAddr + 3, mac, 3);
        testing::internal::CaptureStdout();
        EXPECT_EQ(SimOptions_Load(&options), 1);
        // Compares everything that was printed, so an extra line fails too, and the last row, with
        // its empty text, demands silence.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.file;
    }
}

struct TextCase {
    const char *file;
    const char *serverIp;
    int nicknameLength;
};

// Text cut to its field, or taken from a continuation line, is stored as
// the written line will read back.
const TextCase kTexts[] = {
    { "[LAN]\nServerIp=12345678901234 5\n", "12345678901234", 6 },
    { "[LAN]\nServerIp=1.2.3.4\n  10.0.0.1 ;old\n", "10.0.0.1", 6 },
    { "[OSNVRAM]\nOwner_Nickname=ABCDEFGHI J\n", "127.0.0.1", 9 },
    { "[OSNVRAM]\nOwner_Nickname=X\n  Bo ;b\n", "127.0.0.1", 2 },
};

TEST(SimOptions, CutTextReadsBackTheSame)
{
    test::TempDir dir;
    // The first row is cut to 15 characters, which leaves a blank at the end. A reader drops that
    // blank, so keeping it would make the next load differ; the stored text has 14. In the same
    // way "ABCDEFGHI J" is cut to ten and ends as nine. An indented line counts as a further value
    // for the key above it, and " ;b" after it is a comment.
    for (const TextCase &c : kTexts) {
        SimOptions read = LoadFrom(c.file);
        EXPECT_STREQ(read.serverIp, c.serverIp) << c.file;
        EXPECT_EQ(read.firmwareUserSettings[SIM_FW_NICKNAME_LENGTH], c.nicknameLength) << c.file;
        ASSERT_EQ(SimOptions_Write(&read), 1);
        SimOptions again;
        SimOptions_SetDefaults(&again);
        ASSERT_EQ(SimOptions_Load(&again), 1);
        // The whole struct is compared, so a leftover byte behind a shortened text would fail as
        // well.
        EXPECT_EQ(std::memcmp(&again, &read, sizeof read), 0) << c.file;
    }
}

TEST(SimOptions, ServerAddressIsReadWhereItIsWrittenAndFromNet)
{
    test::TempDir dir;
    EXPECT_STREQ(LoadFrom("[LAN]\nServerIp=192.168.0.7\n").serverIp, "192.168.0.7");
    // [Net] is accepted as a second home for this key, though the file is written with it under
    // [LAN]; any other section, as on the next line, leaves the default.
    EXPECT_STREQ(LoadFrom("[Net]\nServerIp=10.0.0.2\n").serverIp, "10.0.0.2");
    EXPECT_STREQ(LoadFrom("[General]\nServerIp=10.0.0.2\n").serverIp, "127.0.0.1");
    // Cut to 15 characters, the length of the longest dotted address, such as 255.255.255.255.
    EXPECT_STREQ(LoadFrom("[LAN]\nServerIp=1234567890123456789\n").serverIp, "123456789012345");
}

TEST(SimOptions, OnlineLocalAddressIsEmptyUntilSetAndReadsBack)
{
    test::TempDir dir;
    SimOptions defaults;
    SimOptions_SetDefaults(&defaults);
    EXPECT_STREQ(defaults.onlineLocalAddress, "");
    EXPECT_STREQ(LoadFrom("[Online]\nLocalAddress=127.0.0.4\n").onlineLocalAddress, "127.0.0.4");
    // The key counts only under [Online]; the same name under [LAN] is ignored.
    EXPECT_STREQ(LoadFrom("[LAN]\nLocalAddress=127.0.0.4\n").onlineLocalAddress, "");
    SimOptions cut = LoadFrom("[Online]\nLocalAddress=1234567890123456789\n");
    EXPECT_STREQ(cut.onlineLocalAddress, "123456789012345");
    ASSERT_EQ(SimOptions_Write(&cut), 1);
    SimOptions again;
    SimOptions_SetDefaults(&again);
    ASSERT_EQ(SimOptions_Load(&again), 1);
    EXPECT_STREQ(again.onlineLocalAddress, "123456789012345");
}

TEST(SimOptions, OnlineWebAddressDefaultsToTheLocalServiceAndReadsBack)
{
    test::TempDir dir;
    // An empty file still counts as read, since LoadFrom expects 1, and it changes nothing.
    EXPECT_STREQ(LoadFrom("").onlineWebAddress, "http://127.0.0.1:43558");
    EXPECT_STREQ(LoadFrom("[Online]\nWebAddress=http://web.test:8080\n").onlineWebAddress, "http://web.test:8080");
    EXPECT_STREQ(LoadFrom("[LAN]\nWebAddress=http://web.test\n").onlineWebAddress, "http://127.0.0.1:43558");
    SimOptions cut = LoadFrom("[Online]\nWebAddress=" + std::string(200, 'w') + "\n");
    // A web address that is too long is cut, not refused, and one byte of the buffer stays free
    // for the terminator.
    EXPECT_EQ(std::string(cut.onlineWebAddress), std::string(SIM_ONLINE_ADDRESS_SIZE - 1, 'w'));
    ASSERT_EQ(SimOptions_Write(&cut), 1);
    SimOptions again;
    SimOptions_SetDefaults(&again);
    ASSERT_EQ(SimOptions_Load(&again), 1);
    // The cut text has to survive the round trip unchanged, so the second load may not shorten it
    // again.
    EXPECT_STREQ(again.onlineWebAddress, cut.onlineWebAddress);
}

TEST(SimOptions, OnlineAnchorsNameNoFileUnlessGivenAndReadBack)
{
    test::TempDir dir;
    EXPECT_STREQ(LoadFrom("").onlineAnchors, "");
    SimOptions given = LoadFrom("[Online]\nAnchors=trust/roots.pem\n");
    // The test creates no such file: loading keeps the name as text and does not depend on the
    // file being there.
    EXPECT_STREQ(given.onlineAnchors, "trust/roots.pem");
    ASSERT_EQ(SimOptions_Write(&given), 1);
    SimOptions again;
    SimOptions_SetDefaults(&again);
    ASSERT_EQ(SimOptions_Load(&again), 1);
    EXPECT_STREQ(again.onlineAnchors, "trust/roots.pem");
}

TEST(SimOptions, OnlineServiceUrlsAreEmptyUnlessGivenAndReadBack)
{
    test::TempDir dir;
    SimOptions none = LoadFrom("");
    EXPECT_STREQ(none.onlineAuthUrl, "");
    EXPECT_STREQ(none.onlineConnTestUrl, "");
    EXPECT_STREQ(none.onlineChatDomain, "");
    SimOptions given = LoadFrom(
        "[Online]\nAuthUrl=https://auth.test:43635/ac\nConnTestUrl=http://check.test/\nChatDomain=chat.test\n");
    EXPECT_STREQ(given.onlineAuthUrl, "https://auth.test:43635/ac");
    EXPECT_STREQ(given.onlineConnTestUrl, "http://check.test/");
    ASSERT_EQ(SimOptions_Write(&given), 1);
    SimOptions again;
    SimOptions_SetDefaults(&again);
    ASSERT_EQ(SimOptions_Load(&again), 1);
    EXPECT_STREQ(again.onlineAuthUrl, "https://auth.test:43635/ac");
    EXPECT_STREQ(again.onlineConnTestUrl, "http://check.test/");
    EXPECT_STREQ(again.onlineChatDomain, "chat.test");
    // The chat port: 0 keeps the client's own; a bad value keeps what was there.
    struct ChatPortCase {
        const char *value;
        u16 port;
    };
    for (const ChatPortCase &c : { ChatPortCase { "29404", 29404 }, ChatPortCase { "0", 0 },
             ChatPortCase { "65536", 0 }, ChatPortCase { "-1", 0 }, ChatPortCase { "12x", 0 } }) {
        // Every load starts from the default port 0, so a refused value shows as 0 too. 65536
        // would also become 0 if it were cut to 16 bits, and 12x shows that digits with something
        // after them are refused whole.
        EXPECT_EQ(LoadFrom(std::string("[Online]\nChatPort=") + c.value + "\n").onlineChatPort, c.port) << c.value;
    }
    SimOptions lobby = LoadFrom("[Online]\nLobbyWebRelease=http://lobby.test:44552/\n"
                                "LobbyWebTest=https://lobby.test/games/\nLobbyWebParameters=abc\nLobbyWebOther=x\n");
    // The order in the array is release, development, test. Development is not given, so entry 1
    // stays empty and the test address does not move up into its place. LobbyWebOther is no known
    // key and is ignored.
    EXPECT_STREQ(lobby.onlineLobbyWeb[0], "http://lobby.test:44552/");
    EXPECT_STREQ(lobby.onlineLobbyWeb[1], "");
    EXPECT_STREQ(lobby.onlineLobbyWeb[2], "https://lobby.test/games/");
    EXPECT_STREQ(lobby.onlineLobbyWebParameters, "abc");
    // The plaza key is kept only at its length of 6.
    EXPECT_STREQ(LoadFrom("[Online]\nLobbyKey=Ab3dE6\n").onlineLobbyKey, "Ab3dE6");
    // A key of the wrong length is refused, unlike the addresses, which are cut: seven characters
    // do not become the first six.
    EXPECT_STREQ(LoadFrom("[Online]\nLobbyKey=Ab3dE67\n").onlineLobbyKey, "");
    EXPECT_STREQ(LoadFrom("[Online]\nLobbyKey=Ab3\n").onlineLobbyKey, "");
    // Longer than the key holds: cut, never past its buffer.
    SimOptions longer = LoadFrom("[Online]\nAuthUrl=https://" + std::string(300, 'a') + "\n");
    // The length would be larger, or the read would run on, if the terminator had been lost in the
    // cut.
    EXPECT_EQ(std::strlen(longer.onlineAuthUrl), static_cast<size_t>(SIM_ONLINE_ADDRESS_SIZE - 1));
}

TEST(SimOptions, TradeKeysAreTakenOnlyWhenValidAndNeverShown)
{
    test::TempDir dir;
    // The salt has exactly 20 characters. The numbers are checked but kept as the text given, so
    // 0x41C64E6D comes back in hexadecimal. The 0x form is allowed here although WindowWidth
    // refuses it, and 4294967295 is the largest 32-bit value.
    SimOptions given = LoadFrom("[Online]\nTradeUrl=http://trade.test:1\nTradeSalt=abcdefghijklmnopqrst\n"
                                "TradeMultiplier=0x41C64E6D\nTradeAddend=12345\nTradeMask=4294967295\n");
    EXPECT_STREQ(given.onlineTradeUrl, "http://trade.test:1");
    EXPECT_STREQ(given.onlineTradeSalt, "abcdefghijklmnopqrst");
    EXPECT_STREQ(given.onlineTradeMultiplier, "0x41C64E6D");
    EXPECT_STREQ(given.onlineTradeAddend, "12345");
    EXPECT_STREQ(given.onlineTradeMask, "4294967295");
    ASSERT_EQ(SimOptions_Write(&given), 1);
    SimOptions again;
    SimOptions_SetDefaults(&again);
    ASSERT_EQ(SimOptions_Load(&again), 1);
    EXPECT_STREQ(again.onlineTradeSalt, "abcdefghijklmnopqrst");
    EXPECT_STREQ(again.onlineTradeMultiplier, "0x41C64E6D");
    // A salt one character off and numbers that are none keep the built-in
    // values (empty); the refusal names the key, not the value.
    testing::internal::CaptureStdout();
    // The salt has 19 characters, and 4294967296 is one more than 32 bits hold. The capture has to
    // begin before this load, as the messages are printed during it.
    SimOptions wrong = LoadFrom("[Online]\nTradeSalt=abcdefghijklmnopqrs\nTradeMultiplier=12x\n"
                                "TradeAddend=4294967296\nTradeMask=-1\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(wrong.onlineTradeSalt, "");
    EXPECT_STREQ(wrong.onlineTradeMultiplier, "");
    EXPECT_STREQ(wrong.onlineTradeAddend, "");
    EXPECT_STREQ(wrong.onlineTradeMask, "");
    EXPECT_NE(printed.find("TradeSalt"), std::string::npos);
    // Looks for the refused salt itself, so a message that quoted the value the way other keys do
    // would fail here.
    EXPECT_EQ(printed.find("abcdefghijklmnopqrs"), std::string::npos);
    EXPECT_EQ(printed.find("4294967296"), std::string::npos);
}

TEST(SimOptions, OnlinePresenceAddressNeedsAHostAndAPort)
{
    test::TempDir dir;
    // The refused rows each break one rule: no port, no host, port 0, a port above 65535, a
    // negative port, letters after the port, or the wrong section. None of them may leave half an
    // address behind, so the full default is expected.
    const struct {
        const char *text;
        const char *address;
    } cases[] = {
        { "", "gp.local:29900" },
        { "[Online]\nPresenceAddress=127.0.0.1:43631\n", "127.0.0.1:43631" },
        { "[Online]\nPresenceAddress=presence.test:1\n", "presence.test:1" },
        { "[Online]\nPresenceAddress=127.0.0.1\n", "gp.local:29900" },
        { "[Online]\nPresenceAddress=:29900\n", "gp.local:29900" },
        { "[Online]\nPresenceAddress=host:0\n", "gp.local:29900" },
        { "[Online]\nPresenceAddress=host:65536\n", "gp.local:29900" },
        { "[Online]\nPresenceAddress=host:-5\n", "gp.local:29900" },
        { "[Online]\nPresenceAddress=host:12x\n", "gp.local:29900" },
        { "[LAN]\nPresenceAddress=host:99\n", "gp.local:29900" },
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(LoadFrom(c.text).onlinePresenceAddress, c.address) << c.text;
    }
    // Longer than the key holds: refused whole rather than cut to another address.
    SimOptions longer = LoadFrom("[Online]\nPresenceAddress=" + std::string(200, 'a') + ":99\n");
    EXPECT_STREQ(longer.onlinePresenceAddress, "gp.local:29900");
    SimOptions chosen = LoadFrom("[Online]\nPresenceAddress=127.0.0.1:43631\n");
    ASSERT_EQ(SimOptions_Write(&chosen), 1);
    // The argument is read completely before LoadFrom runs, which matters because LoadFrom
    // overwrites that same file with it.
    EXPECT_STREQ(LoadFrom(test::ReadFile(SIM_OPTIONS_PATH)).onlinePresenceAddress, "127.0.0.1:43631");
}

TEST(SimOptions, OnlineMasterAddressNeedsAHostAndAPortAndStandsApart)
{
    test::TempDir dir;
    // Each row states both addresses, including the one it does not set, so a key that also
    // changed its neighbour, or a refusal that reset both, would show.
    const struct {
        const char *text;
        const char *master;
        const char *presence;
    } cases[] = {
        { "", "master.local:27900", "gp.local:29900" },
        { "[Online]\nMasterAddress=127.0.0.1:44750\n", "127.0.0.1:44750", "gp.local:29900" },
        { "[Online]\nPresenceAddress=127.0.0.1:9\n", "master.local:27900", "127.0.0.1:9" },
        { "[Online]\nMasterAddress=m.test:1\nPresenceAddress=p.test:2\n", "m.test:1", "p.test:2" },
        { "[Online]\nMasterAddress=127.0.0.1\n", "master.local:27900", "gp.local:29900" },
        { "[Online]\nMasterAddress=host:65536\n", "master.local:27900", "gp.local:29900" },
        { "[Online]\nMasterAddress=:27900\n", "master.local:27900", "gp.local:29900" },
        { "[LAN]\nMasterAddress=host:99\n", "master.local:27900", "gp.local:29900" },
    };
    for (const auto &c : cases) {
        SimOptions o = LoadFrom(c.text);
        EXPECT_STREQ(o.onlineMasterAddress, c.master) << c.text;
        EXPECT_STREQ(o.onlinePresenceAddress, c.presence) << c.text;
    }
    SimOptions longer = LoadFrom("[Online]\nMasterAddress=" + std::string(200, 'a') + ":99\n");
    // Refused whole, as for the presence address: a cut would lose the port at the end.
    EXPECT_STREQ(longer.onlineMasterAddress, "master.local:27900");
    SimOptions chosen = LoadFrom("[Online]\nMasterAddress=127.0.0.1:44751\n");
    ASSERT_EQ(SimOptions_Write(&chosen), 1);
    EXPECT_STREQ(LoadFrom(test::ReadFile(SIM_OPTIONS_PATH)).onlineMasterAddress, "127.0.0.1:44751");
}

// One letter and a domain of 1-33 letters, digits, '.' and '-' keep a
// mail address within its 52 bytes; anything else keeps the defaults.
TEST(SimOptions, MailPrefixAndDomainAreTakenOnlyWhenTheyFit)
{
    test::TempDir dir;
    // Exactly the longest domain that is accepted; a row below adds one more letter to it and
    // expects the default.
    const std::string longest(33, 'd');
    // The text and the domain are std::string because some rows are put together at run time, and
    // the row has to own the result.
    const struct {
        std::string text;
        const char *prefix;
        std::string domain;
    } cases[] = {
        { "", "z", "post.zirbel.test" },
        { "[Online]\nMailPrefix=q\nMailDomain=mail-1.example.test\n", "q", "mail-1.example.test" },
        { "[Online]\nMailPrefix=qq\nMailDomain=a b\n", "z", "post.zirbel.test" },
        { "[Online]\nMailPrefix=7\nMailDomain=\n", "z", "post.zirbel.test" },
        { "[Online]\nMailDomain=" + longest + "\n", "z", longest },
        { "[Online]\nMailDomain=" + longest + "d\n", "z", "post.zirbel.test" },
        { "[Online]\nMailDomain=x@y\n", "z", "post.zirbel.test" },
    };
    for (const auto &c : cases) {
        // Prefix and domain are judged separately: where a row gives just a domain, the prefix
        // stays "z" while the domain may change.
        SimOptions o = LoadFrom(c.text);
        EXPECT_STREQ(o.onlineMailPrefix, c.prefix) << c.text;
        EXPECT_EQ(std::string(o.onlineMailDomain), c.domain) << c.text;
    }
    SimOptions chosen = LoadFrom("[Online]\nMailPrefix=k\nMailDomain=k.test\n");
    ASSERT_EQ(SimOptions_Write(&chosen), 1);
    SimOptions again = LoadFrom(test::ReadFile(SIM_OPTIONS_PATH));
    EXPECT_STREQ(again.onlineMailPrefix, "k");
    EXPECT_STREQ(again.onlineMailDomain, "k.test");
}

TEST(SimOptions, OnlineDnsPortIs53UnlessAValidPortIsGiven)
{
    test::TempDir dir;
    const struct {
        const char *text;
        unsigned port;
    } cases[] = {
        { "", 53 },
        { "[Online]\nDnsPort=43418\n", 43418 },
        { "[Online]\nDnsPort=65535\n", 65535 },
        { "[Online]\nDnsPort=0\n", 53 },
        { "[Online]\nDnsPort=65536\n", 53 },
        { "[Online]\nDnsPort=53x\n", 53 },
        { "[Online]\nDnsPort=\n", 53 },
        { "[LAN]\nDnsPort=99\n", 53 },
    };
    // 0 is refused here, while ChatPort takes it, so the accepted range is 1 to 65535. The [LAN]
    // row shows that a valid port in the wrong section does nothing.
    for (const auto &c : cases) {
        EXPECT_EQ(LoadFrom(c.text).onlineDnsPort, c.port) << c.text;
    }
    SimOptions chosen = LoadFrom("[Online]\nDnsPort=5353\n");
    ASSERT_EQ(SimOptions_Write(&chosen), 1);
    SimOptions again;
    SimOptions_SetDefaults(&again);
    ASSERT_EQ(SimOptions_Load(&again), 1);
    // Differs from the default 53, so it can only have come from the file.
    EXPECT_EQ(again.onlineDnsPort, 5353u);
}

TEST(SimOptions, SyntaxErrorStillCountsAsRead)
{
    test::TempDir dir;
    // The line without an equals sign is skipped and reading goes on: the height after it is still
    // taken, and the load still returns 1, which LoadFrom checks.
    SimOptions o = LoadFrom("[General]\nWindowWidth=640\nthis line has no equals sign\nWindowHeight=480\n");
    EXPECT_EQ(o.windowWidth, 640);
    EXPECT_EQ(o.windowHeight, 480);
}

TEST(SimOptions, UnwritableFileIsReportedNotFatal)
{
    test::TempDir dir;
    // A directory under the file's name makes opening it for writing fail for any user, root
    // included, which file permissions would not do.
    ASSERT_EQ(mkdir(SIM_OPTIONS_PATH, 0755), 0);
    test::ChildResult child = test::ForkRun([] {
        SimOptions o;
        SimOptions_SetDefaults(&o);
        // The result becomes the child's exit code, so the 0 expected below stands for a failed
        // write, and the normal exit shows that the failure did not end the program.
        return SimOptions_Write(&o);
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.output.find("./sim_config.ini"), std::string::npos);
}

TEST(SimOptions, BoolAndLayoutNames)
{
    EXPECT_EQ(SimOptions_ParseBool("true"), 1);
    // The comparison is exact: neither another case nor 1 counts as true.
    EXPECT_EQ(SimOptions_ParseBool("True"), 0);
    EXPECT_EQ(SimOptions_ParseBool("1"), 0);
    EXPECT_EQ(SimOptions_ParseLayout("horizontal"), SIM_LAYOUT_HORIZONTAL);
    EXPECT_EQ(SimOptions_ParseLayout("large"), SIM_LAYOUT_LARGE);
    EXPECT_EQ(SimOptions_ParseLayout("Large"), SIM_LAYOUT_VERTICAL);
    // 7 is no layout; a number outside the known ones gets the default's name, so what is written
    // can always be read back.
    EXPECT_STREQ(SimOptions_LayoutName(7), "vertical");
}

} // namespace

namespace {

// Copies started together from fresh options must not share an address.
TEST(SimOptions, CopiesStartedInTheSameSecondDrawDifferentMacAddresses)
{
    // Runs in a process of its own and prints the address, as the parent cannot see the child's
    // memory.
    auto draw = [] {
        SimOptions o;
        SimOptions_SetDefaults(&o);
        std::printf("%02x%02x%02x%02x%02x%02x\n", o.macAddr[0], o.macAddr[1], o.macAddr[2], o.macAddr[3],
            o.macAddr[4], o.macAddr[5]);
        return 0;
    };
    // Started side by side, so an address that depended on the clock's second alone would come out
    // the same in all three.
    std::vector<test::ChildResult> copies = test::ForkRunSideBySide({ draw, draw, draw });
    // ASSERT, because the lines below index into the vector.
    ASSERT_EQ(copies.size(), 3u);
    // The first half is fixed, so the differences required below must come from the three random
    // bytes.
    EXPECT_EQ(copies[0].output.substr(0, 6), "98e255");
    EXPECT_NE(copies[0].output, copies[1].output);
    EXPECT_NE(copies[1].output, copies[2].output);
    EXPECT_NE(copies[0].output, copies[2].output);
}

} // namespace
