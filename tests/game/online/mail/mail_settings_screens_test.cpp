// The mail settings screens against a scripted online library and web
// client: the menu, the notice, the address entries, the registration and
// confirmation replies (every listed one and ones no service gives), the
// connection and sign-in failures, the password view and the save. The
// keypads' results are handed to the context as the sequencer's result
// handlers hand them; each walk ends when the screens end the sequence.
#include "game/online/mail/mail_screens_internal.h"
#include "game/online/mail/mail_settings.h"

#include "game/data/link/mail_block.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/online_error.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"

#include "support/input_registers.h"
#include "support/online_connect_data.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include "mail_data.h"
#include "mail_fake_service.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace mailtest;

u32 Msg(u32 bank, u32 entry)
{
    return bank << 16 | entry;
}

// Half-width digits as '0'-'9', anything else as '.'.
std::string Ascii(const String *text)
{
    std::string out;
    const u16 *chars = String_GetChars(text);
    for (u32 i = 0; chars != nullptr && i < String_GetLength(text); i++) {
        out += chars[i] >= 289 && chars[i] <= 298 ? static_cast<char>('0' + chars[i] - 289) : '.';
    }
    return out;
}

std::vector<u16> Digits(const std::string &digits)
{
    std::vector<u16> out;
    for (char c : digits) {
        out.push_back(static_cast<u16>(289 + (c - '0')));
    }
    out.push_back(0xFFFF);
    return out;
}

// The player: the menu rows to take, the answers to each yes/no question,
// whether the notice is agreed to, and what each keypad gets typed.
struct Player {
    std::deque<u32> rows;
    std::deque<bool> answers;
    bool agree = true;
    std::deque<std::string> typed;
};

struct Walk {
    std::vector<u32> messages;
    std::vector<u32> keypads; // sub-applications started, in order
    std::vector<s32> states;  // every state entered
    u32 clubRuns = 0;
    u32 menus = 0; // times the menu opened
    std::string shownText; // the address message as formatted
    bool ended = false;
};

class MailScreensTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    MailSettingsContext context_ {};
    bool clubGivesProfile_ = false;

    void SetUp() override
    {
        test::WriteMailData();
        save_ = test::StartSaveContainer();
        MailBlock_Erase(save_); // a row before may have saved one
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        ScreenWipe_Abort();
        sService = FakeService {};
        MailSettingsScreens_SetLibraryForTests(&kFake);
        MailSettingsScreens_TakeMessages();
        std::memset(&context_, 0, sizeof context_);
        context_.save = save_;
        context_.firstEntry[0] = 0xFFFF;
        context_.online = 1;
        MailAddress_SetParts(nullptr, nullptr);
    }
    void TearDown() override { MailSettingsScreens_SetLibraryForTests(nullptr); }

    void Frame(Process *process, bool &ended, const std::vector<SimButton> &keys)
    {
        test::HoldButtons(keys);
        Input_Update();
        if (!ended) {
            ended = Process_Run(process) != 0;
        }
        ClientPoll();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // What the player presses now, from the screens' record.
    std::vector<SimButton> Keys(const MailScreens *s, Player &player)
    {
        if (s->yesNo != nullptr && !player.answers.empty()) {
            const bool yes = player.answers.front();
            if (yes && ChoiceMenu_GetCursorPos(s->yesNo) != 0) {
                return { SIM_BUTTON_UP }; // a question asked with the cursor on no
            }
            player.answers.pop_front();
            return { yes ? SIM_BUTTON_A : SIM_BUTTON_B };
        }
        if (s->state == 0 && s->list != nullptr) {
            if (player.rows.empty()) {
                return { SIM_BUTTON_B };
            }
            if (player.rows.front() > 0) {
                player.rows.front()--;
                return { SIM_BUTTON_DOWN };
            }
            player.rows.pop_front();
            return { SIM_BUTTON_A };
        }
        if (s->state == 4 && s->subStep == 1) {
            if (s->noticeChoosing == 0) {
                return { SIM_BUTTON_DOWN };
            }
            if (player.agree && s->noticeChoice == 0) {
                return { SIM_BUTTON_RIGHT };
            }
            return { SIM_BUTTON_A };
        }
        if (s->state == 28) {
            return { SIM_BUTTON_A };
        }
        return {};
    }

    // The screens from the return state until the sequence ends (or the
    // frames run out), the keypads' entries handed over as they end.
    Walk Run(Player player, int frames = 20'000)
    {
        Walk walk;
        context_.next = MAIL_APP_SCREENS;
        for (int run = 0; run < 40 && frames > 0; run++) {
            context_.next = MAIL_APP_NONE;
            Process *process = Process_Create(&MailSettingsScreens, &context_, HEAP_ID_APPLICATION);
            bool ended = false;
            s32 last = -1;
            for (int f = 0; !ended && frames > 0; f++, frames--) {
                const auto *s = static_cast<const MailScreens *>(Process_GetData(process));
                std::vector<SimButton> keys;
                if (s != nullptr && process->state == PROCESS_STATE_MAIN) {
                    if (s->state != last) {
                        walk.states.push_back(s->state);
                        // Leaving resets the state to 0 while the fade runs.
                        walk.menus += s->state == 0 && last != 29 && last != 30 ? 1 : 0;
                        last = s->state;
                    }
                    if (f % 2 == 0) {
                        keys = Keys(s, player);
                    }
                }
                Frame(process, ended, keys);
                if (!ended && s != nullptr && s->text != nullptr && (MailSettingsScreens_GetLastMessage() & 0xFFFF) == 41) {
                    walk.shownText = Ascii(s->text);
                }
            }
            Process_Free(process);
            const std::vector<u32> shown = MailSettingsScreens_TakeMessages();
            walk.messages.insert(walk.messages.end(), shown.begin(), shown.end());
            const u32 next = context_.next;
            if (next == MAIL_APP_NONE || !ended) {
                walk.ended = ended;
                break;
            }
            walk.keypads.push_back(next);
            const std::string typed = player.typed.empty() ? "" : player.typed.front();
            if (!player.typed.empty() && next != MAIL_APP_CLUB) {
                player.typed.pop_front();
            }
            const std::vector<u16> digits = Digits(typed);
            switch (next) {
            case MAIL_APP_ADDRESS_KEYPAD:
                MailSettingsContext_TakeAddressEntry(&context_, digits.data());
                break;
            case MAIL_APP_CONFIRM_KEYPAD:
                MailSettingsContext_TakeConfirmEntry(&context_, digits.data());
                break;
            case MAIL_APP_NEW_PASSWORD_KEYPAD:
            case MAIL_APP_PASSWORD_KEYPAD:
                MailSettingsContext_TakePasswordEntry(&context_, digits.data());
                break;
            default:
                walk.clubRuns++;
                sService.profileValid = clubGivesProfile_;
                break;
            }
        }
        return walk;
    }

    bool Shown(const Walk &walk, u32 message)
    {
        return std::find(walk.messages.begin(), walk.messages.end(), message) != walk.messages.end();
    }
    bool Entered(const Walk &walk, s32 state)
    {
        return std::find(walk.states.begin(), walk.states.end(), state) != walk.states.end();
    }
    std::vector<u8> Block()
    {
        const auto *at = reinterpret_cast<const u8 *>(MailBlock_GetAddress(save_));
        return std::vector<u8>(at, at + 64);
    }
    void Register(const std::string &address, u32 password)
    {
        MailBlock_SetAddress(save_, address.c_str());
        MailBlock_SetValue(save_, MAIL_BLOCK_PASSWORD, password);
    }
};

const char *const kNumber = "1234567890123456";

} // namespace

// A whole registration: the notice, the number twice, the connection, the
// profile with the new address, the mailed code, the password, the save.
TEST_F(MailScreensTest, ARegistrationIsConfirmedProtectedAndSaved)
{
    MailBlock_Erase(save_);
    sService.replies = { { 0, 0, 1 }, { 0, 0, 0 } };
    Player player;
    player.rows = { 0 };
    player.answers = { true, true, true };
    player.typed = { kNumber, kNumber, "1234567", "2468" };
    context_.online = 1;
    const Walk walk = Run(player);
    EXPECT_EQ(walk.keypads, (std::vector<u32> { 1, 1, 2, 3 }));
    ASSERT_EQ(sService.sent.size(), 2u);
    const std::string sentAddress(reinterpret_cast<const char *>(sService.sent[0].data() + 36));
    EXPECT_EQ(sentAddress, "z1234567890123456@post.zirbel.test");
    EXPECT_EQ(sService.sent[0][98] | sService.sent[0][99] << 8, 0xFFFF) << "the registration asks for a code";
    EXPECT_EQ(sService.sent[1][98] | sService.sent[1][99] << 8, 4567) << "1234567 confirms as 4567";
    EXPECT_TRUE(Shown(walk, Msg(358, 38))) << "the first entry asks for the number again";
    EXPECT_TRUE(Shown(walk, Msg(358, 20)));
    EXPECT_TRUE(Shown(walk, Msg(358, 24)));
    EXPECT_TRUE(Shown(walk, Msg(358, 33))) << "saved";
    EXPECT_EQ(sService.saves, 1u);
    EXPECT_STREQ(MailBlock_GetAddress(save_), "z1234567890123456@post.zirbel.test");
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_CONFIRMATION_CODE), 4567u);
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_PASSWORD), 2468u);
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_RANDOM_CODE), static_cast<u32>(context_.randomCode));
    EXPECT_TRUE(walk.ended);
}

// Sixteen zeros go back to the menu without a question; two different
// numbers ask for the number again and start over with a new first entry.
TEST_F(MailScreensTest, TheAddressEntriesLeadBackToTheMenuOrAskAgain)
{
    struct Row {
        std::deque<std::string> typed;
        std::vector<u32> keypads;
        std::vector<u32> asked; // messages shown after the notice, in order
    };
    const Row rows[] = {
        { { "0000000000000000" }, { 1 }, {} },
        { { kNumber, "1234567890123457", "5555555555555555" }, { 1, 1, 1, 1 },
            { Msg(358, 38), Msg(358, 39), Msg(358, 38) } },
    };
    for (const Row &row : rows) {
        SetUp();
        Player player;
        player.rows = { 0 };
        player.answers = { true };
        player.typed = row.typed;
        const Walk walk = Run(player);
        EXPECT_EQ(walk.keypads, row.keypads) << row.typed.front();
        std::vector<u32> asked;
        for (u32 m : walk.messages) {
            if (m == Msg(358, 38) || m == Msg(358, 39) || m == Msg(358, 11)) {
                asked.push_back(m);
            }
        }
        EXPECT_EQ(asked, row.asked) << row.typed.front();
        EXPECT_TRUE(sService.sent.empty());
        EXPECT_EQ(MailBlock_IsRegistered(save_), 0u);
    }
}

// The notice declined (A on the first choice, or B) and the question after
// it answered no: back to the menu, nothing typed.
TEST_F(MailScreensTest, ADeclinedNoticeOrQuestionGoesBackToTheMenu)
{
    for (bool agree : { false, true }) {
        SetUp();
        Player player;
        player.rows = { 0 };
        player.agree = agree;
        player.answers = { false };
        const Walk walk = Run(player);
        EXPECT_TRUE(walk.keypads.empty());
        EXPECT_EQ(Shown(walk, Msg(358, 9)), agree);
        EXPECT_EQ(Shown(walk, Msg(358, 10)), agree);
        EXPECT_EQ(walk.menus, 2u) << "the menu again";
        EXPECT_TRUE(walk.ended);
    }
}

// A wrong code (mail result 3) says so and asks: type again (no) or leave
// (yes, through the goodbye to the menu).
TEST_F(MailScreensTest, AWrongConfirmationCodeOffersTypingAgainOrLeaving)
{
    struct Row {
        std::deque<bool> answers;
        std::vector<u32> keypads;
        bool registered;
    };
    const Row rows[] = {
        // Connect yes, code mailed yes, wrong code: type again? no (19
        // again), yes to typing; the second code is right.
        { { true, true, true, false, true, true }, { 1, 1, 2, 2, 3 }, true },
        // Wrong code: leave (yes): the goodbye and the menu.
        { { true, true, true, true }, { 1, 1, 2 }, false },
    };
    for (const Row &row : rows) {
        SetUp();
        sService.replies = { { 0, 0, 1 }, { 0, 0, 3 }, { 0, 0, 0 } };
        Player player;
        player.rows = { 0 };
        player.answers = row.answers;
        player.typed = { kNumber, kNumber, "0001111", "0002222", "1357" };
        const Walk walk = Run(player);
        EXPECT_EQ(walk.keypads, row.keypads);
        EXPECT_TRUE(Shown(walk, Msg(358, 19)));
        EXPECT_TRUE(Shown(walk, Msg(358, 14)));
        EXPECT_EQ(Shown(walk, Msg(358, 15)), true) << "the goodbye";
        EXPECT_EQ(MailBlock_IsRegistered(save_) != 0, row.registered);
        if (row.registered) {
            ASSERT_EQ(sService.sent.size(), 3u);
            EXPECT_EQ(sService.sent[2][98] | sService.sent[2][99] << 8, 2222);
        }
    }
}

// The address behind the password: four numbers of four with the right
// password, entry 40 and nothing of the address with a wrong one.
TEST_F(MailScreensTest, TheAddressIsShownOnlyWithItsPassword)
{
    for (const char *typed : { "4321", "4322" }) {
        SetUp();
        Register("z0012345678909876@post.zirbel.test", 4321);
        Player player;
        player.rows = { 0 };
        player.typed = { typed };
        const Walk walk = Run(player);
        const bool right = std::string(typed) == "4321";
        EXPECT_EQ(walk.keypads, (std::vector<u32> { 4 }));
        EXPECT_EQ(Shown(walk, Msg(358, 41)), right) << typed;
        EXPECT_EQ(Shown(walk, Msg(358, 40)), !right) << typed;
        EXPECT_EQ(walk.shownText.find("0012.5678.9098"), std::string::npos) << walk.shownText;
        if (right) {
            EXPECT_NE(walk.shownText.find("0012.3456.7890.9876"), std::string::npos) << walk.shownText;
        }
        EXPECT_TRUE(sService.sent.empty());
    }
}

TEST_F(MailScreensTest, TheSettingAndTheDeletionAreSaved)
{
    struct Row {
        u32 menuRow;
        std::deque<bool> answers;
        u32 setting;
        bool registered;
        u32 said;
    };
    const Row rows[] = {
        { 1, { true }, 1, true, 26 },
        { 1, { false }, 0, true, 27 },
        { 2, { false }, 1, true, 0 },
        { 2, { true }, 1, false, 29 },
    };
    for (const Row &row : rows) {
        SetUp();
        Register("z1111222233334444@post.zirbel.test", 1);
        MailBlock_SetValue(save_, MAIL_BLOCK_SETTING, 1);
        Player player;
        player.rows = { row.menuRow };
        player.answers = row.answers;
        const Walk walk = Run(player);
        EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_SETTING), row.setting) << row.menuRow;
        EXPECT_EQ(MailBlock_IsRegistered(save_) != 0, row.registered) << row.menuRow;
        EXPECT_EQ(sService.saves, row.said != 0 ? 1u : 0u) << row.menuRow;
        if (row.said != 0) {
            EXPECT_TRUE(Shown(walk, Msg(358, row.said)));
            EXPECT_TRUE(Shown(walk, Msg(358, 33)));
        }
    }
}

// Every way a request ends other than success: the message that explains
// it, the connection taken down, the sequence ended, the block unchanged.
// The last rows are the mend: replies and results no service gives, and a
// service that never answers, explain themselves as the service's error
// (56) instead of stopping the game.
TEST_F(MailScreensTest, EveryFailedRequestIsExplainedDisconnectedAndEnded)
{
    struct Row {
        const char *name;
        std::deque<Reply> replies;
        u32 message;
        s32 code;
    };
    const Reply ok { 0, 0, 1 };
    const Row rows[] = {
        { "mail result 0", { { 0, 0, 0 } }, Msg(671, 174), -5002 },
        { "mail result 2", { { 0, 0, 2 } }, Msg(671, 173), -5001 },
        { "mail result 3", { { 0, 0, 3 } }, Msg(671, 174), -5003 },
        { "word 1", { { 0, 1, 0 } }, Msg(671, 175), -5004 },
        { "word 2", { { 0, 2, 7 } }, Msg(671, 176), -5005 },
        { "confirm mail result 1", { ok, { 0, 0, 1 } }, Msg(671, 174), -5006 },
        { "confirm mail result 2", { ok, { 0, 0, 2 } }, Msg(671, 174), -5007 },
        { "confirm word 1", { ok, { 0, 1, 0 } }, Msg(671, 175), -5010 },
        { "confirm word 2", { ok, { 0, 2, 0 } }, Msg(671, 176), -5011 },
        { "client 1", { { 1 } }, Msg(358, 54), 1 },
        { "client 2", { { 2 } }, Msg(358, 55), 2 },
        { "client -1", { { -1 } }, Msg(358, 55), -1 },
        { "client -2", { { -2 } }, Msg(358, 57), -2 },
        { "client -14", { { -14 } }, Msg(358, 57), -14 },
        { "client -12", { { -12 } }, Msg(358, 56), -12 },
        { "client -15", { { -15 } }, Msg(358, 56), -15 },
        { "dropped before the confirmation", { ok, { -14 } }, Msg(358, 57), -14 },
        // No service gives these.
        { "client -13", { { -13 } }, Msg(358, 56), -13 },
        { "client 5", { { 5 } }, Msg(358, 56), -13 },
        { "mail result 4", { { 0, 0, 4 } }, Msg(358, 56), -13 },
        { "mail result -1", { { 0, 0, -1 } }, Msg(358, 56), -13 },
        { "word 3", { { 0, 3, 0 } }, Msg(358, 56), -13 },
        { "word -7", { { 0, -7, 1 } }, Msg(358, 56), -13 },
        { "confirm mail result 9", { ok, { 0, 0, 9 } }, Msg(358, 56), -13 },
        { "confirm word 3", { ok, { 0, 3, 0 } }, Msg(358, 56), -13 },
        { "reply of 0 bytes", { { 0, 0, 1, false, 0 } }, Msg(358, 56), -13 },
        { "reply of 4 bytes", { { 0, 0, 1, false, 4 } }, Msg(358, 56), -13 },
        { "reply of 7 bytes", { { 0, 0, 1, false, 7 } }, Msg(358, 56), -13 },
        { "silent", { { 0, 0, 0, true } }, Msg(358, 56), -13 },
        { "silent after the registration", { ok, { 0, 0, 0, true } }, Msg(358, 56), -13 },
    };
    for (const Row &row : rows) {
        SetUp();
        sService.replies = row.replies;
        Player player;
        player.rows = { 0 };
        player.answers = { true, true, true };
        player.typed = { kNumber, kNumber, "1234567" };
        const std::vector<u8> before = Block();
        const Walk walk = Run(player, 12'000);
        EXPECT_TRUE(walk.ended) << row.name;
        EXPECT_EQ(MailSettingsScreens_GetExplainedError(), row.code) << row.name;
        EXPECT_TRUE(Shown(walk, row.message)) << row.name << " shows " << std::hex << walk.messages.back();
        EXPECT_TRUE(Shown(walk, Msg(358, 15)) && Shown(walk, Msg(358, 16))) << row.name << ": the goodbye";
        EXPECT_GE(sService.cleanups, 1u) << row.name;
        EXPECT_GE(sService.resets, 1u) << row.name << ": the web client reset";
        EXPECT_EQ(Block(), before) << row.name;
        EXPECT_EQ(sService.halted, 0) << row.name;
        EXPECT_EQ(context_.next, MAIL_APP_NONE) << row.name;
    }
}

// Connection and sign-in failures show the library's code in the error
// window and go back to the menu; sign-in's handling types 5 and 7 halt.
TEST_F(MailScreensTest, ConnectionAndSignInFailuresShowTheirCodeWithTheirHandlingType)
{
    struct Row {
        const char *name;
        u32 connect;
        u32 auth;
        s32 code;
        u32 type;
        bool halts;
    };
    const Row rows[] = {
        { "connect failed", HLX_INTERNET_FAILED, HLX_ACCOUNT_SUCCEEDED, -52100, 1, false },
        { "sign-in failed", HLX_INTERNET_CONNECTED, HLX_ACCOUNT_FAILED, -20105, 2, false },
        { "sign-in aborted, type 3", HLX_INTERNET_CONNECTED, HLX_ACCOUNT_ABORTED, -20107, 3, false },
        { "sign-in none, type 6", HLX_INTERNET_CONNECTED, HLX_ACCOUNT_NONE, -20110, 6, false },
        { "type 5", HLX_INTERNET_CONNECTED, HLX_ACCOUNT_FAILED, -20101, 5, true },
        { "type 7", HLX_INTERNET_CONNECTED, HLX_ACCOUNT_FAILED, -20102, 7, true },
    };
    for (const Row &row : rows) {
        SetUp();
        sService.connectStatus = row.connect;
        sService.authResult = row.auth;
        sService.errorCode = row.code;
        sService.errorType = row.type;
        Player player;
        player.rows = { 0 };
        player.answers = { true, true };
        player.typed = { kNumber, kNumber };
        const Walk walk = Run(player);
        EXPECT_TRUE(Entered(walk, 27)) << row.name;
        EXPECT_EQ(MailSettingsScreens_GetExplainedError(), row.code) << row.name;
        const u32 index = static_cast<u32>(OnlineError_GetMessageIndex(-row.code, static_cast<s32>(row.type)));
        EXPECT_TRUE(Shown(walk, Msg(695, index > 1000 ? 11 : index))) << row.name;
        EXPECT_EQ(sService.halted, row.halts ? row.code : 0) << row.name;
        EXPECT_TRUE(sService.sent.empty()) << row.name;
        EXPECT_EQ(walk.menus, 2u) << row.name << ": back to the menu";
    }
}

// A save that fails says so (34); the registration stays in memory only.
TEST_F(MailScreensTest, AFailedSaveKeepsTheRegistrationInMemoryOnly)
{
    sService.replies = { { 0, 0, 1 }, { 0, 0, 0 } };
    sService.saveResult = SAVE_RESULT_FAILURE;
    Player player;
    player.rows = { 0 };
    player.answers = { true, true, true };
    player.typed = { kNumber, kNumber, "1234567", "1111" };
    const std::vector<u8> saved = test::ReadSaveFile();
    const Walk walk = Run(player);
    EXPECT_TRUE(Shown(walk, Msg(358, 34)));
    EXPECT_FALSE(Shown(walk, Msg(358, 33)));
    EXPECT_EQ(MailBlock_IsRegistered(save_), 1u);
    EXPECT_EQ(test::ReadSaveFile(), saved) << "nothing written";
}

// Without an online profile the club application runs first; the screens
// go on to connect only when it left a valid profile.
TEST_F(MailScreensTest, APlayerWithoutAProfilePassesTheClubApplicationFirst)
{
    for (bool gotProfile : { false, true }) {
        SetUp();
        sService.profileValid = false;
        sService.replies = { { 0, 0, 1 }, { 0, 0, 0 } };
        Player player;
        player.rows = { 0 };
        player.answers = { true, true, true, true };
        player.typed = { kNumber, kNumber, "1234567", "2222" };
        // The club's result as the sequencer's handler sees it.
        clubGivesProfile_ = gotProfile;
        const Walk walk = Run(player);
        ASSERT_GE(walk.keypads.size(), 3u);
        EXPECT_EQ(walk.keypads[2], static_cast<u32>(MAIL_APP_CLUB));
        EXPECT_EQ(walk.clubRuns, 1u);
        EXPECT_EQ(!sService.sent.empty(), gotProfile);
        EXPECT_EQ(MailBlock_IsRegistered(save_) != 0, gotProfile);
    }
}

// The backdrop's colour 1 walks from the first of member 4's rows to the
// last and back, a row every second frame: 20 steps up and 20 down make a
// period of 80 frames.
TEST_F(MailScreensTest, TheBackdropsColoursWalkThroughTheBlendedRowsAndBack)
{
    test::WriteOnlineConnectArchive(true);
    Process *process = Process_Create(&MailSettingsScreens, &context_, HEAP_ID_APPLICATION);
    bool ended = false;
    std::vector<u16> colours;
    for (int f = 0; f < 240; f++) {
        Frame(process, ended, {});
        colours.push_back(PaletteRam_GetMainBg()[1]);
    }
    for (int f = 0; f < 40 && !ended; f++) {
        Frame(process, ended, { SIM_BUTTON_B });
        Frame(process, ended, {});
    }
    Process_Free(process);
    EXPECT_NE(std::find(colours.begin(), colours.end(), test::Rgb15(2, 4, 9)), colours.end()) << "the first row";
    EXPECT_NE(std::find(colours.begin(), colours.end(), test::Rgb15(9, 9, 9)), colours.end()) << "the last row";
    const size_t start = 20; // past the fade-in
    for (size_t f = start; f + 80 < colours.size(); f++) {
        EXPECT_EQ(colours[f], colours[f + 80]) << f;
    }
    // Changes come on frames of one parity only.
    std::vector<size_t> changes;
    for (size_t f = start + 1; f < colours.size(); f++) {
        if (colours[f] != colours[f - 1]) {
            changes.push_back(f);
        }
    }
    ASSERT_FALSE(changes.empty());
    for (size_t f : changes) {
        EXPECT_EQ(f % 2, changes[0] % 2) << f;
    }
}
