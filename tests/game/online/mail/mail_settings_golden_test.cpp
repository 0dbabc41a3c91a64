// The mail settings as they look, against goldens composed by both
// compositors over archive 92's striped backdrops: the menu without and
// with a registration, the notice
// scrolled with both arrows, the sixteen-digit keypad, the question after
// the code was mailed, an online error window with its code, and the
// address behind the password. One walk in a forked child over a scripted
// service; the first keypad is the real one, the later ones a stand-in
// that types.
#include "game/online/mail/mail_screens_internal.h"
#include "game/online/mail/mail_settings.h"

#include "game/data/link/mail_block.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/party_screens/code_keypad/code_keypad_internal.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"

#include "support/battle_screen_data.h"
#include "support/code_keypad_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/online_connect_data.h"
#include "support/input_registers.h"
#include "support/recorder_walk_scene.h"
#include "support/save_fixture.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/wireless_icon_data.h"

#include "mail_data.h"
#include "mail_fake_service.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace {

using namespace mailtest;

constexpr test::RecorderWalkPorts kPorts = { 27811, 27812, 27813, 27814 };

std::deque<std::string> sTyped;

s32 TypeInit(Process *process, u32 *)
{
    auto *args = static_cast<CodeInputArgs *>(Process_GetArgs(process));
    std::string digits = sTyped.empty() ? "" : sTyped.front();
    if (!sTyped.empty()) {
        sTyped.pop_front();
    }
    std::vector<u16> codes;
    for (char c : digits) {
        codes.push_back(static_cast<u16>(289 + (c - '0')));
    }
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
// The later steps report that they are done at their first call, so the app gets the entry back
// without a keypad being drawn.
const ProcessTemplate kTyping = { TypeInit, TypeDone, TypeDone, -1 };

// Drives the app one frame at a time and looks into whichever child process it runs at the moment.
// The children come and go, so their data is asked for anew before each look and not kept across
// frames.
struct GoldenWalk {
    Process *app = nullptr;
    int failures = 0;
    bool ended = false;

    MailSettingsContext *Context() const { return static_cast<MailSettingsContext *>(Process_GetData(app)); }
    MailScreens *Screens() const
    {
        // The process data may be read as MailScreens only while the screens are the running child
        // and in their main state. In all other cases the answer is null, and callers must check
        // for it.
        MailSettingsContext *c = Context();
        if (c == nullptr || c->process == nullptr || c->running != MAIL_APP_SCREENS
            || c->process->state != PROCESS_STATE_MAIN) {
            return nullptr;
        }
        return static_cast<MailScreens *>(Process_GetData(c->process));
    }
    const CodeInput *Keypad() const
    {
        MailSettingsContext *c = Context();
        if (c == nullptr || c->process == nullptr || c->running != MAIL_APP_ADDRESS_KEYPAD
            || c->process->steps.init != CodeInputApp.init) {
            return nullptr;
        }
        return static_cast<const CodeInput *>(Process_GetData(c->process));
    }
    void Frame(const std::vector<SimButton> &keys = {})
    {
        // An empty list lets go of all buttons. Once the app has reported its end, further calls
        // run no more frames on it.
        test::HoldButtons(keys);
        if (!ended) {
            ended = test::RunGameFrame(app) != 0;
        }
    }
    void Press(SimButton button)
    {
        // One frame held and one released, so that a second press of the same button counts as
        // new.
        Frame({ button });
        Frame();
    }
    void Settle(int frames)
    {
        for (int i = 0; i < frames; i++) {
            Frame();
        }
    }
    bool Until(const std::function<bool()> &ready, const char *what, int frames = 3'000)
    {
        // The condition is tested before the end of the app is, so waiting for the end itself
        // succeeds. A wait that runs out is printed and counted, and the walk goes on, leaving the
        // later steps to report as well.
        for (int i = 0; i < frames; i++) {
            if (ready()) {
                return true;
            }
            if (ended) {
                break;
            }
            Frame();
        }
        std::printf("never came: %s\n", what);
        failures++;
        return false;
    }
    bool InState(s32 state) const
    {
        const MailScreens *s = Screens();
        // The state number can change while the wipe still covers the picture, so both are needed
        // before a button or a screenshot makes sense.
        return s != nullptr && s->state == state && ScreenWipe_IsDone();
    }
    bool Menu() const
    {
        const MailScreens *s = Screens();
        // State 0 alone is not enough: the list must exist before the menu can take a button.
        return InState(0) && s->list != nullptr;
    }
    bool Asking() const
    {
        const MailScreens *s = Screens();
        return s != nullptr && s->yesNo != nullptr;
    }
    void Golden(const char *name)
    {
        // Lets the picture come to rest first. The comparison runs further frames through the
        // callback, and the line printed after it is what the parent test searches for; 0 means
        // that the picture matched.
        Settle(20);
        const int result = test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name);
        std::printf("golden %s: %d\n", name, result);
        failures += result != 0;
    }
    // The menu's first row, the notice read and agreed to, the question
    // answered yes.
    void StartRegistration()
    {
        Until([&] { return Menu(); }, "the menu");
        Press(SIM_BUTTON_A);
        Until([&] { return InState(4) && Screens()->subStep == 1; }, "the notice");
        // The choice opens only after the notice has been scrolled through, so Down is repeated
        // until then. The null check ends the loop if the screens go away meanwhile.
        while (Screens() != nullptr && Screens()->noticeChoosing == 0) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_RIGHT);
        Press(SIM_BUTTON_A);
        Until([&] { return Asking(); }, "the question before the number");
        Press(SIM_BUTTON_A);
    }
};

int Walk(const ssltest::ServiceFiles &files)
{
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    System_InitVram();
    test::WriteMailData();
    std::map<u32, std::vector<u8>> banks = test::MailMessageBanks();
    // merge keeps the entries already in the map, so a bank number present in both sets stays the
    // mail one. The archive is then written again with both sets, since the keypad needs its texts
    // too.
    banks.merge(test::CodeKeypadMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteCodeKeypadGraphics();
    test::WriteTextSpriteCellArchive();
    test::WriteWirelessIconData();
    test::WriteOnlineConnectArchive();
    SaveData *save = test::StartSaveContainer();
    MailBlock_Erase(save);
    // The task lists and printers the program's start-up makes.
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    if (!test::PrepareRecorderWalkConsole(files, kPorts)) {
        return 2;
    }
    sService = FakeService {};
    // Answers the first profile request with success and a mail word of 1, which leads to the
    // question after the mailing. Once the queue is empty, requests get a reply of zeros.
    sService.replies = { { 0, 0, 1 } };
    MailSettingsScreens_SetLibraryForTests(&kFake);
    // Null selects the real keypad, which the first entry and its golden need.
    MailSettingsApp_SetKeypadForTests(nullptr);
    MainArgs args { -1, 0, save };
    GoldenWalk walk;
    walk.app = Process_Create(&MailSettingsApp, &args, HEAP_ID_SYSTEM);

    walk.Until([&] { return walk.Menu(); }, "the menu");
    walk.Golden("mail_menu_new.png");
    walk.Press(SIM_BUTTON_A);
    walk.Until([&] { return walk.InState(4) && walk.Screens()->subStep == 1; }, "the notice");
    // Two of the nine lines down, the notice has text left both above and below, so both arrows
    // are drawn.
    walk.Press(SIM_BUTTON_DOWN);
    walk.Press(SIM_BUTTON_DOWN);
    walk.Golden("mail_notice.png");
    while (walk.Screens() != nullptr && walk.Screens()->noticeChoosing == 0) {
        walk.Press(SIM_BUTTON_DOWN);
    }
    walk.Press(SIM_BUTTON_RIGHT);
    walk.Press(SIM_BUTTON_A);
    walk.Until([&] { return walk.Asking(); }, "the question before the number");
    walk.Press(SIM_BUTTON_A);
    walk.Until([&] { return walk.Keypad() != nullptr && walk.Keypad()->state == CODE_INPUT_INPUT; }, "the keypad");
    walk.Golden("mail_keypad.png");
    // OK with nothing typed: sixteen zeros, the menu again.
    walk.Until(
        [&] {
            // This condition also acts: while the keypad waits for input it taps OK for one frame
            // and lets go, and Until then runs a frame without touch. The tap is thus repeated
            // until the keypad closes and Keypad() turns null.
            if (walk.Keypad() != nullptr && walk.Keypad()->state == CODE_INPUT_INPUT && walk.Keypad()->subState == 1) {
                test::SetTouch(192, 176, 1);
                walk.Frame();
                test::ReleaseAllInput();
            }
            return walk.Menu();
        },
        "the menu after sixteen zeros");

    // Typed from now on: registered, the code mailed, the question.
    MailSettingsApp_SetKeypadForTests(&kTyping);
    // The first string is the entry and the second its confirmation; they must be equal for the
    // walk to reach the connection question.
    sTyped = { "1234567890123456", "1234567890123456" };
    walk.StartRegistration();
    walk.Until([&] { return walk.Asking() && walk.InState(7); }, "connect?");
    walk.Press(SIM_BUTTON_A);
    walk.Until([&] { return walk.Asking() && walk.InState(19); }, "the question after the mailing");
    walk.Golden("mail_code_question.png");
    walk.Press(SIM_BUTTON_B); // no: leave?
    walk.Until([&] { return walk.Asking() && walk.InState(21); }, "leave?");
    walk.Press(SIM_BUTTON_A);

    // The connection fails: its code in the error window.
    sService.connectStatus = HLX_INTERNET_FAILED;
    // Handed out by LastError when the screens ask, and shown through slot 0 of the error text.
    sService.errorCode = -52101;
    sService.errorType = 1;
    // The earlier pair has been used up, so this registration needs its own.
    sTyped = { "1234567890123456", "1234567890123456" };
    walk.StartRegistration();
    walk.Until([&] { return walk.Asking() && walk.InState(7); }, "connect?");
    walk.Press(SIM_BUTTON_A);
    walk.Until([&] { return walk.InState(28); }, "the error window");
    walk.Golden("mail_online_error.png");

    // A registration stored meanwhile: the menu's four rows, then the
    // address behind its password.
    MailBlock_SetAddress(save, "z0123456789012345@post.zirbel.test");
    // Written straight into the save while the error window is still open. The menu is built
    // afterwards and so finds a registration.
    MailBlock_SetValue(save, MAIL_BLOCK_PASSWORD, 1234);
    walk.Press(SIM_BUTTON_A);
    walk.Until([&] { return walk.Menu(); }, "the menu with a registration");
    walk.Golden("mail_menu_registered.png");
    // Must equal the password stored above, or the address stays hidden.
    sTyped = { "1234" };
    walk.Press(SIM_BUTTON_A);
    // The low 16 bits of the last message hold its entry number; 41 is the address text with its
    // four number slots.
    walk.Until([&] { return walk.Menu() && (MailSettingsScreens_GetLastMessage() & 0xFFFF) == 41; }, "the address");
    walk.Golden("mail_address.png");
    walk.Press(SIM_BUTTON_B);
    walk.Until([&] { return walk.ended; }, "the end", 600);
    std::printf("failures %d\n", walk.failures);
    return walk.failures;
}

} // namespace

TEST(MailSettingsGolden, TheScreensOfARegistrationLookAsTheyShould)
{
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    // The child's changes to the fake service, the typed queue and the renderer end with it and do
    // not reach this process.
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 120);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char *golden : { "mail_menu_new.png", "mail_notice.png", "mail_keypad.png", "mail_code_question.png",
             "mail_online_error.png", "mail_menu_registered.png", "mail_address.png" }) {
        // Searching for the exact line with 0 also catches a screenshot that was never taken.
        EXPECT_NE(r.output.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n"
                                                                                               << r.output;
    }
}
