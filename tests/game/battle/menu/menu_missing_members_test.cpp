// Archives 27 and 82 short of the menu's members: what cannot load is left
// undrawn and logged, and the command screen still shows and answers.
// (Archive 19's icons are tried in a live battle: creature_icons_test.cpp.)
#include "menu_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/menu_sprite_data.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The log sink is a plain function without a context argument, so the lines are gathered at file
// level.
std::vector<std::string> sLog;

void Keep(const char *line)
{
    sLog.emplace_back(line);
}

class MenuMissingMembersTest : public test::MenuFixture {
protected:
    void SetUp() override
    {
        // The menu is built before the log is cleared and the sink set, so lines logged while the
        // fixture starts up are not mistaken for those of a case.
        MenuFixture::SetUp();
        test::StartPxiChannel();
        Input_Init();
        sLog.clear();
        BattleScript_SetLogSink(Keep);
    }

    void TearDown() override
    {
        // The sink is taken out first, so nothing logged while the menu is freed reaches the list.
        BattleScript_SetLogSink(nullptr);
        MenuFixture::TearDown();
    }

    bool Logged(const std::string &part) const
    {
        // A part of a line is enough, so a message may carry more text around the expected words;
        // an empty log gives false.
        for (const std::string &line : sLog) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The command screen comes up over whatever loaded and a touch on
    // fight answers it.
    void ExpectACommandScreen()
    {
        u8 block[BATTLE_MENU_PARAMS_SIZE] = { 0, 0, 0, 1, 20, 0, 20, 0, 0 };
        BattleMenu_ShowScreen(nullptr, nullptr, menu_, BATTLE_MENU_COMMAND, 0, block);
        SysTask_RunList(SysTask_GetIrqList());
        EXPECT_EQ(menu_->screen, BATTLE_MENU_COMMAND);
        // With tiles of 8 pixels, (128, 80) is column 16, row 10, well inside the fight button's
        // rows 4 to 15 and columns 2 to 29.
        ReleaseAllInputForFrame(128, 80);
        EXPECT_EQ(BattleMenu_Poll(menu_), BATTLE_MENU_FIGHT);
        // The accepted touch started a press. It is stopped here because the same menu serves the
        // next case, where a press still running would fail an assertion.
        BattleMenu_StopPressAnimation(menu_);
        NoKeys();
    }

    static void ReleaseAllInputForFrame(u16 x, u16 y)
    {
        // One update sees no input and the next sees the touch, so it counts as new even if the
        // screen was touched before. The touch is still held on return.
        test::ReleaseAllInput();
        Input_Update();
        test::SetTouch(x, y, 1);
        Input_Update();
    }
};

// A case writes its short archive, tries to load from it and names the log line expected; load
// also removes what it made, since the cases share one menu.
struct MissingCase {
    const char *name;
    std::function<void()> write;
    std::function<bool(test::MenuFixture *, BattleMenu *)> load; // true: drawn
    const char *log;
};

// Loading, creating and unloading must name the same four ids in the same order.
constexpr s32 kIds[4] = { 20412, 20036, 20406, 20395 };

TEST_F(MenuMissingMembersTest, WhatCannotLoadIsUndrawnAndLoggedAndTheScreenStillAnswers)
{
    const std::vector<u32> balls = { 204, 205, 206, 207, 208, 209 };
    const MissingCase cases[] = {
        { "archive 27 without the ball members", [&] { test::WritePlatformArchive({ balls.begin(), balls.end() }); },
            [](test::MenuFixture *, BattleMenu *menu) {
                ArchiveHandle *objects = Archive_Open(test::kPlatformArchive, BATTLE_HEAP);
                BattleMenu_CreateBallRows(objects, menu);
                Archive_Close(objects);
                // The answer is taken before the rows are deleted, while the sprite pointer still
                // tells whether they were drawn.
                const bool drawn = menu->ballSprites[0] != nullptr;
                BattleMenu_DeleteBallRows(menu);
                return drawn;
            },
            "archive 27 lacks a member of the party ball rows" },
        { "archive 27 with short cursor frame members", [] { test::WritePlatformArchive({ 80, 250, 251, 252 }); },
            [](test::MenuFixture *, BattleMenu *menu) {
                BattleSystem *system = BattleMenu_GetBattleSystem(menu);
                const bool loaded = CursorFrame_LoadGraphics(system->spriteSystem, system->spriteManager,
                    system->paletteData, BATTLE_HEAP, kIds[0], kIds[1], kIds[2], kIds[3]);
                // Unloading follows even a failed load, so the ids are free for the next case.
                CursorFrame_UnloadGraphics(system->spriteManager, kIds[0], kIds[1], kIds[2], kIds[3]);
                return loaded;
            },
            "archive 27 lacks a member of its cursor sprites" },
        { "archive 82 of one short member",
            [] { test::WriteDataFile(Archive_GetPath(test::kPointingHandArchive), test::BuildArchive({ { 0, 0 } })); },
            [](test::MenuFixture *, BattleMenu *menu) {
                BattleSystem *system = BattleMenu_GetBattleSystem(menu);
                PointingHand_LoadGraphics(system->spriteSystem, system->spriteManager, BATTLE_HEAP,
                    system->paletteData, kIds[0], kIds[1], kIds[2], kIds[3]);
                PointingHand *hand = PointingHand_New(system->spriteSystem, system->spriteManager, BATTLE_HEAP,
                    kIds[0], kIds[1], kIds[2], kIds[3], 10, 0);
                // A missing hand and a hand without a sprite both count as undrawn.
                const bool drawn = hand != nullptr && hand->sprite != nullptr;
                PointingHand_Delete(hand);
                PointingHand_UnloadGraphics(system->spriteManager, kIds[0], kIds[1], kIds[2], kIds[3]);
                return drawn;
            },
            "archive 82 lacks a member of its cursor sprites" },
    };
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.name);
        sLog.clear();
        // Archives stay as the last case wrote them: the third writes just the pointing hand's, so
        // archive 27 is still the second case's short one when the command screen is shown.
        c.write();
        bool drawn = true;
        {
            // The counter lives just for the load, so assertions failing in the command screen
            // afterwards do not end up in it.
            test::AssertCounter asserts;
            drawn = c.load(this, menu_);
        }
        EXPECT_FALSE(drawn);
        EXPECT_TRUE(Logged(c.log)) << (sLog.empty() ? std::string("nothing logged") : sLog.back());
        ExpectACommandScreen();
    }
}

} // namespace
