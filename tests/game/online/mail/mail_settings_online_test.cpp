// The mail settings application as the game runs it, against
// tools/online-service: the sequencer with its screens, connecting through
// the emulated radio, signing in, registering the address, confirming it
// with the code the service mailed, the password and the save; then, in a
// new process over the saved game, the address viewed behind the password,
// the setting changed and the registration deleted, each saved. The keypads
// are played by a stand-in process that types the digits asked for.
#include "game/online/mail/mail_screens_internal.h"
#include "game/online/mail/mail_settings.h"

#include "game/data/link/mail_block.h"
#include "game/online/online_club_apps.h"
#include "game/online/trade/trade_exchange_client.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/online/trade/web_request.h"
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/title/title_screen.h"

#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/online_service.h"
#include "support/online_user_record_data.h"
#include "support/recorder_walk_scene.h"
#include "support/save_fixture.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/title_run.h"
#include "support/wireless_icon_data.h"
#include "support/club_matching_script.h"

#include "mail_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>

namespace {

// The ports are fixed numbers because both ends need them: ServiceArgs hands them to the service
// and RunApp points the console and the trade client at the same ones.
constexpr u16 kTestPage = 27801;
constexpr u16 kAuth = 27802;
constexpr u16 kAuthSecure = 27803;
constexpr u16 kStation = 27804;
constexpr u16 kTrade = 27805;
constexpr const char *kDnsPort = "27850";
constexpr test::RecorderWalkPorts kPorts = { kTestPage, kAuth, kAuthSecure, kStation };
constexpr s32 kProfile = 4711;
// The salt, multiplier, addend and mask go to both sides, into WebRequestKeys in RunApp and onto
// the service's command line in ServiceArgs. Change them here so that the two stay equal.
constexpr const char *kSalt = "mail-salt-0123456789";
constexpr u32 kMultiplier = 0x41C6'4E6D;
constexpr u32 kAddend = 0x3039;
constexpr u32 kMask = 0x0F0F'0F0F;
constexpr const char *kNumber = "2027010220270102";
constexpr const char *kPassword = "8642";

// RunApp fills this queue and TypeInit takes one entry from the front for each keypad that starts,
// so the entries must stand in the order the keypads open.
std::deque<std::string> sTyped;
// ServiceArgs sets this path and TypeInit reads it, so ServiceArgs has to be called before the
// ForkRun that plays the application.
std::string sMailFile;

// The keypad's stand-in: the next digits into the result, done at once.
s32 TypeInit(Process *process, u32 *)
{
    auto *args = static_cast<CodeInputArgs *>(Process_GetArgs(process));
    std::string digits;
    // With the queue used up, digits stays empty and the keypad hands back a text that holds just
    // the terminator.
    if (!sTyped.empty()) {
        digits = sTyped.front();
        sTyped.pop_front();
    }
    // The word "mailed" is a marker in the queue, since the code isn't known until the service has
    // written it during the run.
    if (digits == "mailed") {
        // The last code mailed: the line's last word.
        std::ifstream in(sMailFile);
        std::string line;
        for (std::string next; std::getline(in, next);) {
            line = next;
        }
        // For a line of the form "4711 address 1234567" this leaves 1234567. Without a space rfind
        // gives npos, which plus 1 wraps to 0, so the whole line is taken; an empty file gives no
        // digits.
        digits = line.substr(line.rfind(' ') + 1);
        std::printf("typed the mailed code %s\n", digits.c_str());
    }
    std::vector<u16> codes;
    for (char c : digits) {
        // 289 is the character code of the digit 0 and the other digits follow it, so "8642"
        // becomes 297, 295, 293, 291.
        codes.push_back(static_cast<u16>(289 + (c - '0')));
    }
    // String_CopyChars gets no length, so the text must carry its end mark 0xFFFF.
    codes.push_back(0xFFFF);
    if (args != nullptr && args->result != nullptr) {
        String_CopyChars(args->result, codes.data());
    }
    return 1;
}
s32 TypeDone(Process *, u32 *)
{
    return 1;
}
// TypeInit does all the work, so the two later steps share TypeDone, which reports that it is
// finished on its first call.
const ProcessTemplate kTyping = { TypeInit, TypeDone, TypeDone, -1 };

// The running screens' record, when the screens run.
MailScreens *Screens(Process *app)
{
    auto *context = static_cast<MailSettingsContext *>(Process_GetData(app));
    // A keypad or the club application can be the running process too, and its data is no
    // MailScreens. Without the check on running, the cast below would read a foreign record; the
    // state check keeps out a process that isn't in its main phase.
    if (context == nullptr || context->process == nullptr || context->running != MAIL_APP_SCREENS
        || context->process->state != PROCESS_STATE_MAIN) {
        return nullptr;
    }
    return static_cast<MailScreens *>(Process_GetData(context->process));
}

// A row is the number of presses of DOWN before A, one entry for each visit to the menu; an answer
// is true for yes, one for each question.
struct Player {
    std::deque<u32> rows;
    std::deque<bool> answers;
};

// Picks the buttons for one frame from the screens' record and uses up the player's script as it
// goes, which is why the player comes by reference. An open question goes before the state checks.
std::vector<SimButton> Keys(const MailScreens *s, Player &player)
{
    if (s->yesNo != nullptr && !player.answers.empty()) {
        const bool yes = player.answers.front();
        // A yes needs the cursor on entry 0. The answer stays in the queue while the cursor moves
        // up, so the next call comes back to it; a no is given with B wherever the cursor stands.
        if (yes && ChoiceMenu_GetCursorPos(s->yesNo) != 0) {
            return { SIM_BUTTON_UP };
        }
        player.answers.pop_front();
        return { yes ? SIM_BUTTON_A : SIM_BUTTON_B };
    }
    if (s->state == 0 && s->list != nullptr) {
        // A finished script leaves the menu with B, which is how a run reaches its end.
        if (player.rows.empty()) {
            return { SIM_BUTTON_B };
        }
        // The count in the queue is itself lowered with each press: a 2 gives DOWN, DOWN and then
        // A.
        if (player.rows.front() > 0) {
            player.rows.front()--;
            return { SIM_BUTTON_DOWN };
        }
        player.rows.pop_front();
        return { SIM_BUTTON_A };
    }
    // The notice takes three kinds of press in turn: DOWN until its choice opens, RIGHT to leave
    // choice 0, then A to agree.
    if (s->state == 4 && s->subStep == 1) {
        if (s->noticeChoosing == 0) {
            return { SIM_BUTTON_DOWN };
        }
        return { s->noticeChoice == 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_A };
    }
    if (s->state == 28) {
        return { SIM_BUTTON_A };
    }
    return {};
}

// The application from the main menu's choice until its exit, with the
// player's rows and answers; the messages it showed.
int RunApp(const ssltest::ServiceFiles &files, Player player, std::deque<std::string> typed, bool profile = true)
{
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    System_InitVram();
    test::WriteMailData();
    test::WriteWirelessIconData();
    SaveData *save = test::StartSaveContainer();
    // The task lists and printers the program's start-up makes.
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    if (!test::PrepareRecorderWalkConsole(files, kPorts)) {
        std::printf("failed at the console\n");
        // The exit codes tell failures apart: 2 for a console that couldn't be prepared, 3 for an
        // application that didn't end within its frames, 0 for a run to the end.
        return 2;
    }
    if (profile) {
        test::SetOnlineProfile(save, kProfile);
    }
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    WebRequest_SetKeys(&keys);
    TradeExchangeClient_SetBaseUrl(("http://127.0.0.1:" + std::to_string(kTrade)).c_str());
    sTyped = std::move(typed);
    // The keypad template is replaced before the application is created, so the first keypad it
    // starts already types from sTyped.
    MailSettingsApp_SetKeypadForTests(&kTyping);
    MainArgs args { -1, 0, save };
    Process *app = Process_Create(&MailSettingsApp, &args, HEAP_ID_SYSTEM);
    bool ended = false;
    s32 last = -1;
    // The frame limit turns a sequence that hangs into exit code 3 with its output still printed.
    for (int frame = 0; frame < 30'000 && !ended; frame++) {
        std::vector<SimButton> keys;
        if (MailScreens *s = Screens(app); s != nullptr) {
            // A state is printed when it differs from the last one seen. The value outlives the
            // screens, so screens that come back in the state they left print no new line.
            if (s->state != last) {
                last = s->state;
                std::printf("state %d\n", s->state);
            }
            // Buttons are held on even frames and released on odd ones; otherwise two presses of
            // DOWN in a row would look like one long hold.
            if (frame % 2 == 0) {
                keys = Keys(s, player);
            }
        }
        test::HoldButtons(keys);
        ended = test::RunGameFrame(app) != 0;
    }
    for (u32 m : MailSettingsScreens_TakeMessages()) {
        // A message packs its bank in the upper 16 bits and its entry in the lower: 23461908
        // prints as 358/20.
        std::printf("message %u/%u\n", m >> 16, m & 0xFFFF);
    }
    std::printf("club runs %u, online mark %u\n", test::ClubMatchingScript_GetRuns(),
        VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), 2444) ? 1u : 0u);
    std::printf("ended %d title queued %d pid %u\n", ended ? 1 : 0,
        Main_GetCurrentProcess() == nullptr ? 1 : 0, SystemData_GetFirstProfileId(SaveData_GetSystemData(save)));
    Process_Free(app);
    return ended ? 0 : 3;
}

// Reads the mail block in a process of its own that starts the save container afresh, so the
// result shows what was saved and not what a run had left in memory.
std::string Block()
{
    test::ChildResult read = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const char *address = MailBlock_GetAddress(save);
        std::printf("block \"%s\" setting %u random %u code %u password %u\n", address,
            MailBlock_GetValue(save, MAIL_BLOCK_SETTING), MailBlock_GetValue(save, MAIL_BLOCK_RANDOM_CODE),
            MailBlock_GetValue(save, MAIL_BLOCK_CONFIRMATION_CODE), MailBlock_GetValue(save, MAIL_BLOCK_PASSWORD));
        return 0;
    });
    const size_t at = read.output.find("block ");
    // The child may print other text, so the line is cut out from "block " up to its newline. When
    // it isn't there the whole output comes back, and the failed comparison then shows it.
    return at == std::string::npos ? read.output : read.output.substr(at, read.output.find('\n', at) - at);
}

bool Has(const std::string &out, const std::string &line)
{
    // The newline keeps a shorter number from matching a longer one: "message 358/2" isn't found
    // in "message 358/20". The start of the line isn't checked.
    return out.find(line + "\n") != std::string::npos;
}

} // namespace

std::vector<std::string> ServiceArgs(const ssltest::ServiceFiles &files, const std::vector<std::string> &more)
{
    char cwd[4096] = {};
    // The path is absolute, so it means the same file to a process working in another directory.
    sMailFile = std::string(getcwd(cwd, sizeof cwd)) + "/mailed.txt";
    // The keys travel as one argument, joined by commas in the order salt, multiplier, addend,
    // mask, with the numbers in decimal: 1103515245, 12345 and 252645135.
    std::vector<std::string> trade = { "--exchange", std::to_string(kTrade), "--exchange-keys",
        std::string(kSalt) + "," + std::to_string(kMultiplier) + "," + std::to_string(kAddend) + ","
            + std::to_string(kMask),
        "--exchange-mail", sMailFile };
    trade.insert(trade.end(), more.begin(), more.end());
    return test::RecorderWalkServiceArgs(files, kPorts, trade);
}

TEST(MailSettingsOnline, ARegistrationIsSavedAndLaterViewedChangedAndDeleted)
{
    test::TempDir dir;
    // The variable is set before the service and the child processes start, so that they inherit
    // it.
    setenv("ZUL_DNS_TEST_PORT", kDnsPort, 1);
    std::remove("save.bin");
    test::WriteSavedGame(3, -1, 7, 9, 1);
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    // One service lives through both runs below, so the second process meets the same service as
    // the first.
    test::OnlineService service(ServiceArgs(files, {}));
    ASSERT_TRUE(service.Ready());

    // Register: the notice, the number twice, connect, the mailed code, the
    // password, saved.
    test::ChildResult first = test::ForkRun(
        [&] {
            Player player;
            // Row 0 is taken once; when the registration is done and the menu returns, the empty
            // queue makes Keys press B.
            player.rows = { 0 };
            player.answers = { true, true, true };
            return RunApp(files, player, { kNumber, kNumber, "mailed", kPassword });
        },
        120);
    ASSERT_TRUE(first.exited) << first.output;
    EXPECT_EQ(first.exitCode, 0) << first.output;
    for (const char *line : { "message 358/20", "message 358/24", "message 358/33" }) {
        EXPECT_TRUE(Has(first.output, line)) << line << "\n" << first.output;
    }
    std::ifstream mailed(sMailFile);
    std::string pid, address, code;
    mailed >> pid >> address >> code;
    EXPECT_EQ(pid, std::to_string(kProfile));
    EXPECT_EQ(address, std::string("z") + kNumber + "@post.zirbel.test");
    // The length is asserted first because the substr calls below rely on it. A code 1234567
    // splits into the random code 123 and the confirmation code 4567; both are compared as
    // numbers, so 0070042 would be 7 and 42.
    ASSERT_EQ(code.size(), 7u);
    EXPECT_EQ(Block(), std::string("block \"z") + kNumber + "@post.zirbel.test\" setting 1 random "
            + std::to_string(std::stoul(code.substr(0, 3))) + " code " + std::to_string(std::stoul(code.substr(3)))
            + " password " + std::to_string(std::stoul(kPassword)));

    // After a restart: view (the password), the setting to no, delete.
    test::ChildResult second = test::ForkRun(
        [&] {
            Player player;
            // Three visits to the menu, one row further down each time. The two answers belong to
            // the setting and the deletion, and the password is the one keypad entry of this run.
            player.rows = { 0, 1, 2 };
            player.answers = { false, true };
            return RunApp(files, player, { kPassword });
        },
        120);
    ASSERT_TRUE(second.exited) << second.output;
    EXPECT_EQ(second.exitCode, 0) << second.output;
    for (const char *line : { "message 358/41", "message 358/27", "message 358/29", "message 358/33" }) {
        EXPECT_TRUE(Has(second.output, line)) << line << "\n" << second.output;
    }
    // Entry 40 is what a wrong password shows, so its absence means the typed password matched the
    // saved one.
    EXPECT_FALSE(Has(second.output, "message 358/40")) << second.output;
    // The setting was saved as no just before, yet 1 is expected here: the deletion puts the whole
    // block back to its unregistered values, the setting included.
    EXPECT_EQ(Block(), "block \"\" setting 1 random 0 code 0 password 0");
}

// Without an online profile the sequencer lets the online library go, runs
// the club's matching application and loads the library again for the
// screens; a club that gave no profile leads back to the menu, unregistered.
TEST(MailSettingsOnline, APlayerWithoutAProfileIsSentThroughTheClubFirst)
{
    test::TempDir dir;
    setenv("ZUL_DNS_TEST_PORT", kDnsPort, 1);
    test::WriteSavedGame(3, -1, 7, 9, 1);
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files, {}));
    ASSERT_TRUE(service.Ready());
    test::ChildResult run = test::ForkRun(
        [&] {
            // The empty script is set inside the child, where the application runs, and makes the
            // club end without giving a profile.
            test::ClubMatchingScript_Set({});
            Player player;
            player.rows = { 0 };
            player.answers = { true, true };
            return RunApp(files, player, { kNumber, kNumber }, false);
        },
        120);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "club runs 1, online mark 0")) << run.output;
    EXPECT_FALSE(Has(run.output, "state 13")) << "no connection without a profile\n" << run.output;
    EXPECT_EQ(Block(), "block \"\" setting 1 random 0 code 0 password 0");
}

// A service that answers what no service should, or vanishes: each row
// ends in its message, the goodbye and the end of the sequence, the saved
// mail block as it was (a registration only comes with state 24).
struct HostileRow {
    // The name becomes part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char *name;
    std::vector<std::string> serviceArgs;
    // The full line as RunApp prints it, without its newline, which Has adds.
    const char *message;
};

class MailSettingsHostile : public testing::TestWithParam<HostileRow> {};

TEST_P(MailSettingsHostile, EndsInItsMessageWithTheSavedBlockUnchanged)
{
    const HostileRow &row = GetParam();
    test::TempDir dir;
    setenv("ZUL_DNS_TEST_PORT", kDnsPort, 1);
    test::WriteSavedGame(3, -1, 7, 9, 1);
    // Read after the saved game is written and before the service starts, as the measure for the
    // comparison at the end.
    const std::string before = Block();
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files, row.serviceArgs));
    ASSERT_TRUE(service.Ready());
    test::ChildResult run = test::ForkRun(
        [&] {
            Player player;
            player.rows = { 0 };
            player.answers = { true, true, true };
            // The script is long enough for a full registration. Rows that fail at the first reply
            // leave the mailed code and the password untyped.
            return RunApp(files, player, { kNumber, kNumber, "mailed", kPassword });
        },
        120);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, row.message)) << row.message << "\n" << run.output;
    EXPECT_TRUE(Has(run.output, "message 358/15") && Has(run.output, "message 358/16")) << run.output;
    // Entry 24 belongs to a successful registration, so it must be missing in each of these rows.
    EXPECT_FALSE(Has(run.output, "message 358/24")) << run.output;
    EXPECT_EQ(Block(), before);
}

// The sizes 7 and 9 lie one byte either side of 8, the length of a reply of two words. A closed
// connection expects entry 57, while silence and malformed replies expect 56; refusals with a
// listed result get their own text from bank 671.
INSTANTIATE_TEST_SUITE_P(Replies, MailSettingsHostile,
    testing::Values(HostileRow { "Empty", { "--exchange-reply", "setProfile=size:0" }, "message 358/56" },
        HostileRow { "SevenBytes", { "--exchange-reply", "setProfile=size:7" }, "message 358/56" },
        HostileRow { "NineBytes", { "--exchange-reply", "setProfile=size:9" }, "message 358/56" },
        HostileRow { "Huge", { "--exchange-reply", "setProfile=size:65535" }, "message 358/56" },
        HostileRow { "WordZeroMailFour", { "--exchange-reply", "setProfile=words:0,4" }, "message 358/56" },
        HostileRow { "WordThree", { "--exchange-reply", "setProfile=words:3,1" }, "message 358/56" },
        HostileRow { "Refused", { "--exchange-reply", "setProfile=words:0,2" }, "message 671/173" },
        HostileRow { "ConfirmRefused", { "--exchange-mail-confirm", "2,0" }, "message 671/176" },
        HostileRow { "ConfirmOutsideTheTable", { "--exchange-mail-confirm", "0,7" }, "message 358/56" },
        HostileRow { "Closed", { "--exchange-reply", "setProfile=close" }, "message 358/57" },
        HostileRow { "Silent", { "--exchange-reply", "setProfile=silent" }, "message 358/56" },
        HostileRow { "VanishedBeforeTheConfirmation", { "--exchange-mail-confirm", "exit" }, "message 358/57" }),
    [](const testing::TestParamInfo<HostileRow> &info) { return std::string(info.param.name); });
