// The code keypad in the real window, compared with PNG goldens by both
// compositors: a friend's code {4, 4, 4} with its prompt, five digits
// typed by touch (the second group current, the first compressed), the
// key cursor brought back on the last key touched by a key press; then L
// twice goes back to the first group, its 5th frame with the first group
// grown past full size and the second shrunk.
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/party_screens/code_keypad/code_keypad_internal.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/battle_screen_data.h"
#include "support/code_keypad_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

bool Waiting()
{
    const CodeInput *pad = CodeInput_GetRunning();
    return pad != nullptr && pad->state == CODE_INPUT_INPUT && pad->subState == 1
        && pad->pendingAction == CODE_INPUT_ACTION_NONE && pad->pressAnimation == 1;
}

int RunToGolden()
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::CodeKeypadMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteTextSpriteCellArchive();
    test::WriteCodeKeypadGraphics();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    const u32 sizes[4] = { 4, 4, 4, 0 };
    CodeInputArgs *args = CodeInput_NewArgs(HEAP_ID_APPLICATION, 12, sizes, nullptr, 0, 0);
    Process *process = Process_Create(&CodeInputApp, args, HEAP_ID_APPLICATION);
    auto settle = [&] {
        for (int i = 0; i < 40 && !Waiting(); ++i) {
            test::RunGameFrame(process);
        }
    };
    settle();
    // 3, 1, 4, 1 and 5 touched, then Down: the key cursor comes back on 5.
    for (u32 key : { 3u, 1u, 4u, 1u, 5u }) {
        test::InputScript {}.Touch(static_cast<s16>(32 + 48 * (key % 5)), static_cast<s16>(80 + 48 * (key / 5)))
            .Apply(0);
        test::RunGameFrame(process);
        test::ReleaseAllInput();
        settle();
    }
    test::InputScript {}.Press(SIM_BUTTON_DOWN).Apply(0);
    test::RunGameFrame(process);
    test::ReleaseAllInput();
    settle();
    const CodeInput *pad = CodeInput_GetRunning();
    std::printf("group %u slot %u digits %u%u%u%u%u\n", pad->currentGroup, pad->digitCursorSlot,
        pad->digits[0].value - 1, pad->digits[1].value - 1, pad->digits[2].value - 1, pad->digits[3].value - 1,
        pad->digits[4].value - 1);
    int failures = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__,
                       "code_keypad.png")
        != 0;
    for (int press = 0; press < 2; ++press) {
        test::InputScript {}.Press(SIM_BUTTON_L).Apply(0);
        test::RunGameFrame(process);
        test::ReleaseAllInput();
        for (int i = 0; i < 40 && !Waiting() && pad->state != CODE_INPUT_GROUP_CHANGE; ++i) {
            test::RunGameFrame(process);
        }
    }
    for (int i = 0; i < 10 && !(pad->state == CODE_INPUT_GROUP_CHANGE && pad->frameCounter == 4); ++i) {
        test::RunGameFrame(process);
    }
    failures += test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__,
                    "code_keypad_group_change.png")
        != 0;
    std::printf("change frame %u group %u scales %d %d\n", pad->frameCounter, pad->currentGroup, pad->digits[0].scale,
        pad->digits[4].scale);
    std::fflush(stdout);
    return failures;
}

TEST(CodeKeypadGoldenTest, TheKeypadShowsTheRowTheKeysAndThePrompt)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGolden(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("group 2 slot 5 digits 31415"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("change frame 5 group 1 scales 4915 3277\n"), std::string::npos) << child.output;
}

} // namespace
