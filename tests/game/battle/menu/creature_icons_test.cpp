// The command menu's creature icons in a live battle over an icon archive
// (19) short of the creature's member: no icon, a logged line, and the
// screens that show icons still come up and answer.
#include "menu_battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/target_screen.h"
#include "game/data/creature/creature_icon.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/input_registers.h"

#include <cstdio>
#include <string>

namespace {

class CreatureIconsTest : public test::MenuBattleFixture {};

void Print(const char *line)
{
    std::printf("log: %s\n", line);
}

TEST_F(CreatureIconsTest, AnIconArchiveShortOfTheMemberDrawsNoIconAndLogsIt)
{
    struct Case {
        const char *name;
        bool membersShort; // else the member is missing
    };
    for (const Case c : { Case { "missing", false }, Case { "short", true } }) {
        SCOPED_TRACE(c.name);
        WriteData();
        if (c.membersShort) {
            test::WriteDataFile(Archive_GetPath(CREATURE_ICON_ARCHIVE),
                test::BuildArchive(std::vector<std::vector<u8>>(40, std::vector<u8>(2))));
        } else {
            test::WriteCreatureIconArchive(0);
        }
        test::ChildResult child = test::ForkRun([&] {
            Process *process = StartBattle(BATTLE_TYPE_TRAINER, 1);
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            BattleMenu *menu = system->bottomScreen;
            BattleScript_SetLogSink(Print);
            const u8 command[BATTLE_MENU_PARAMS_SIZE] = { 0, 0, 0, 1, 20, 0, 20, 0, 0 };
            Show(process, menu, BATTLE_MENU_COMMAND, command);
            std::printf("screen %d icon %d\n", menu->screen, menu->creatureIcons[0] != nullptr);
            test::SetTouch(128, 80, 1);
            Input_Update();
            std::printf("answer %d\n", BattleMenu_Poll(menu));
            test::ReleaseAllInput();
            for (int f = 0; f < 4; f++) {
                Frame(process);
            }
            BattleScript_SetLogSink(nullptr);
            End(process, menu);
            return 0;
        }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("screen 3 icon 0"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("log: battle menu: archive 19 lacks icon member"), std::string::npos)
            << child.output;
        EXPECT_NE(child.output.find("answer 1"), std::string::npos) << child.output;
    }
}

} // namespace
