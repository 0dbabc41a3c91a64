// The command menu's creature icons: the animation by HP and status; in a
// live battle, the icon beside the centred fight caption on the side the
// battler type gives, none in the catching zone; over an icon archive (19)
// short of the creature's member: no icon, a logged line, and the screens
// that show icons still come up and answer.
#include "menu_battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/target_screen.h"
#include "game/data/creature/creature_icon.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/text/text_sprite.h"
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

TEST(CreatureIconAnimationTest, AFaintedCreatureShowsZeroWhateverItsStatusAndTheRestFollowTheBar)
{
    struct Case {
        u32 hp, maxHp, statusKind;
        u32 animation;
    };
    const Case cases[] = {
        { 0, 20, 0, 0 }, { 0, 20, 3, 0 }, { 0, 20, 1, 0 }, // fainted
        { 20, 20, 2, 0 }, { 20, 20, 3, 5 }, { 1, 20, 3, 5 }, // the status kinds with a picture of their own
        { 20, 20, 0, 1 }, { 15, 20, 1, 2 }, { 8, 20, 0, 3 }, { 1, 20, 0, 4 }, // full, then down the bar
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BattleMenu_GetIconAnimation(c.hp, c.maxHp, c.statusKind), c.animation)
            << c.hp << "/" << c.maxHp << " status " << c.statusKind;
    }
}

// The fight caption is centred on x 128 with its half width rounded down;
// the second player battler's icon sits 16 pixels past the caption's end,
// every other one 16 pixels left of its start; the catching zone's command
// screen has no icon.
TEST_F(CreatureIconsTest, TheIconSitsBesideTheCentredFightCaptionOnTheBattlerTypesSide)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE, 2);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        BattleMenu *menu = system->bottomScreen;
        for (u32 type : { BATTLER_KIND_PLAYER, BATTLER_KIND_PLAYER_2 }) {
            const u8 slot = type == BATTLER_KIND_PLAYER ? 0 : 1;
            const u8 command[BATTLE_MENU_PARAMS_SIZE] = { static_cast<u8>(type), 0, slot, 1, 20, 0, 20, 0, 0 };
            Show(process, menu, BATTLE_MENU_COMMAND, command);
            const BattleMenuLabel &caption = menu->labels[0];
            SpriteHandle *icon = menu->creatureIcons[BattleMenu_GetMoveCacheIndex(type)];
            s32 x = 0;
            s32 y = 0;
            if (caption.sprite != nullptr) {
                TextSprite_GetPosition(caption.sprite, &x, &y);
            }
            s16 iconX = 0;
            s16 iconY = 0;
            if (icon != nullptr) {
                SpriteHandle_GetPosition(icon, &iconX, &iconY);
            }
            std::printf("type %u caption %d width %u icon %d at %d\n", type, x, caption.width, icon != nullptr,
                iconX);
            std::printf("type %u centred %d beside %d\n", type, x == 128 - static_cast<s32>(caption.width / 2),
                iconX == (type == BATTLER_KIND_PLAYER_2 ? x + static_cast<s32>(caption.width) + 16 : x - 16));
        }
        const u32 battleType = system->battleType;
        system->battleType |= BATTLE_BIT_CATCHING_ZONE;
        const u8 command[BATTLE_MENU_PARAMS_SIZE] = { 0, 0, 0, 1, 20, 0, 20, 0, 0 };
        Show(process, menu, BATTLE_MENU_COMMAND, command);
        std::printf("zone icon %d\n", menu->creatureIcons[0] != nullptr);
        system->battleType = battleType;
        End(process, menu);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (u32 type : { BATTLER_KIND_PLAYER, BATTLER_KIND_PLAYER_2 }) {
        EXPECT_NE(child.output.find("type " + std::to_string(type) + " centred 1 beside 1\n"), std::string::npos)
            << child.output;
    }
    // "FIGHT" is 35 pixels wide: 128 - 17, not 110.
    EXPECT_NE(child.output.find("type 0 caption 111 width 35 icon 1 at 95\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("type 4 caption 111 width 35 icon 1 at 162\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("zone icon 0\n"), std::string::npos) << child.output;
}

} // namespace
