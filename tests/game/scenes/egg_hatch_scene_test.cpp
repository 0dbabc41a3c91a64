// The egg hatch application's stand-in scene: after its frames it asks the
// nickname question of bank 357 in a message box with the two choices at
// (25, 13); the first choice answers yes, the second and B no. Without the
// bank the test seam's answer stands and nothing is drawn.
#include "game/scenes/egg_hatch_scene.h"

#include "game/data/creature/creature.h"
#include "game/graphics/bg_config.h"
#include "game/graphics/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

struct AnswerCase {
    const char *name;
    bool bank;
    std::vector<SimButton> keys;
    u32 seam;
    u32 answer;
};

class EggHatchSceneTest : public testing::Test {
protected:
    test::TempDir dir_;

    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteDemoFontArchive();
        test::WriteWindowFrameArchive();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }
    void TearDown() override
    {
        EggHatchScene_SetStandInAnswer(0);
        Font_Unload(0);
        Font_Unload(1);
    }

    void WriteBanks(bool question)
    {
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        if (question) {
            test::Codes ask = test::GameChars("NAME ");
            for (const test::Codes &part : { test::Placeholder(0), test::GameChars("?") }) {
                ask.insert(ask.end(), part.begin(), part.end());
            }
            // The question is joined from three pieces, name text, placeholder and question mark,
            // so the end code is added once, after the last piece.
            ask.push_back(0xFFFF);
            banks[EGG_HATCH_TEXT_BANK] = test::BuildMessageBank({ test::GameText("HATCHED"), ask,
                test::GameText("YES"), test::GameText("NO") }, 0x3571);
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
};

TEST_F(EggHatchSceneTest, TheNicknameQuestionIsAskedAfterTheFrames)
{
    const AnswerCase cases[] = {
        { "A on the first choice", true, { SIM_BUTTON_A }, 0, 1 },
        { "Down and A: the second", true, { SIM_BUTTON_DOWN, SIM_BUTTON_A }, 1, 0 },
        { "B", true, { SIM_BUTTON_B }, 1, 0 },
        { "no bank: the seam's yes", false, {}, 1, 1 },
        { "no bank: the seam's no", false, {}, 0, 0 },
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBanks(c.bank);
        // Where the bank exists the seam holds the opposite of the expected answer, so a pass
        // shows that the keys decided.
        EggHatchScene_SetStandInAnswer(c.seam);
        CreatureRecord creature = test::MakeCreature({ .species = 1 });
        EggHatchTask task {};
        task.creature = &creature;
        // 7 is neither yes nor no, so an answer that was never written fails the comparison.
        task.nicknameAnswer = 7;
        Process *process = Process_Create(&EggHatchAppTemplate, &task, HEAP_ID_APPLICATION);
        bool ended = false;
        bool asked = false;
        bool printed = false;
        u32 atMenu = 0;
        size_t pressed = 0;
        for (int frame = 0; frame < 2000 && !ended; ++frame) {
            const auto *app = static_cast<const EggHatchApp *>(Process_GetData(process));
            const bool asking = app != nullptr && app->menu != nullptr;
            if (asking && !asked) {
                asked = true;
                const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(app->bgConfig, 1));
                atMenu = map[Bg_GetTilemapIndex(25, 13, BG_SCREEN_SIZE_32x32)];
                const Window &box = app->windows[0];
                const auto *pixels = static_cast<const u8 *>(box.pixels);
                // Each byte holds two 4-bit pixels, so both halves are tested for the letter
                // colour.
                for (u32 i = 0; i < box.pixelsSize; ++i) {
                    // Letters in colour 1 on the box's colour 15.
                    printed = printed || (pixels[i] & 0x0F) == 1 || (pixels[i] >> 4) == 1;
                }
            }
            // Keys go down on even frames and everything is released on odd ones, so each is a new
            // press: Down on frame 40, nothing on 41, A on 42.
            if (asking && pressed < c.keys.size() && frame % 2 == 0) {
                test::HoldButtons({ c.keys[pressed++] });
            } else {
                test::ReleaseAllInput();
            }
            Input_Update();
            ended = Process_Run(process) != 0;
            SysTask_RunList(SysTask_GetPrintList());
            VBlank_RunCallback();
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(task.nicknameAnswer, c.answer);
        EXPECT_EQ(asked, c.bank);
        if (c.bank) {
            // The shift binds before the OR, giving 0xE0A7: tile 167 with palette 14 in the top
            // four bits.
            EXPECT_EQ(atMenu, 167u | 14u << 12) << "the choices' window at (25, 13)";
            EXPECT_TRUE(printed) << "the question in the message box";
        }
        Process_Free(process);
    }
}

} // namespace
