// The battle starts on a new game's running field, headless: the map closes
// for the battle and reopens after it; the trainer shape (here a script's
// fixed wild battle) fades the screen back in, the link shape does not.
#include "game/battle/battle_app.h"
#include "game/battle/link_screens/team_intro.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/sound/sound.h"
#include "port/port_game.h"
#include "support/creature_data_tree.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/link_battle_partner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::function<void(FieldTask *)> sStart;

s32 CallerTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        sStart(task);
        *state = 1;
        return 0;
    }
    return 1;
}

class BattleStartField : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::WriteCreatureDataTree({ .growthRate = 1 });
        ASSERT_TRUE(walk_.Start());
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        Port_OpenDoors();
        BattleApp_CountStarts(true);
    }
    void TearDown() override { walk_.Close(); }

    struct Run {
        bool closedForBattle = false;
        bool wipedAfter = false;
        bool reopened = false;
    };
    Run RunStart(std::function<void(FieldTask *)> start)
    {
        Run run;
        sStart = std::move(start);
        FieldTask_Start(walk_.field, CallerTask, nullptr);
        // A link battle's partner: the link's update before the V-blank
        // send, its answers after.
        test::LinkBattlePartner *partner = test::LinkBattlePartner::Current();
        walk_.afterFrame = [partner] {
            if (partner != nullptr) {
                Comm_Update();
            }
        };
        for (int i = 0; i < 2000 && FieldSystem_HasTask(walk_.field); i++) {
            walk_.Frame();
            if (partner != nullptr) {
                partner->Respond();
            }
            // The link battle's own screens fade; the field's shape is asked.
            TeamIntroView screen;
            if (BattleApp_CountStarts(false) != 0 && !TeamIntro_GetView(&screen)) {
                run.closedForBattle |= !FieldSystem_IsMapProcessRunning(walk_.field);
                run.wipedAfter |= !ScreenWipe_IsDone();
            }
        }
        walk_.afterFrame = nullptr;
        run.reopened = !FieldSystem_HasTask(walk_.field) && FieldSystem_IsMapActive(walk_.field);
        return run;
    }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
};

TEST_F(BattleStartField, TheTrainerShapeFadesBackInAndTheLinkShapeDoesNot)
{
    u32 result = 0;
    const Run wild = RunStart([&](FieldTask *task) { FieldTask_StartFixedWildBattle(task, 25, 5, &result, 0); });
    EXPECT_EQ(BattleApp_CountStarts(true), 1u);
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(wild.closedForBattle);
    EXPECT_TRUE(wild.wipedAfter) << "fades in";
    EXPECT_TRUE(wild.reopened);

    const u8 selection[6] = { 1, 0, 0, 0, 0, 0 };
    test::LinkBattlePartner partner;
    const Run link = RunStart([&](FieldTask *task) { FieldTask_StartLinkBattle(task, selection, 5); });
    EXPECT_EQ(BattleApp_CountStarts(true), 1u);
    EXPECT_TRUE(link.closedForBattle);
    EXPECT_FALSE(link.wipedAfter) << "no fade step";
    EXPECT_TRUE(link.reopened);
}

TEST_F(BattleStartField, TheMapsMusicComesBackWhenTheMapReopensAfterTheBattle)
{
    // Home plays no music of its own in the walk tree; the map's music is
    // whatever its header says, and the reopened map plays it in scene 4.
    const u32 homeMusic = FieldMusic_GetForMap(walk_.field, walk_.field->location->mapId);
    u32 result = 0;
    u32 sceneDuringBattle = 0;
    sStart = [&](FieldTask *task) { FieldTask_StartFixedWildBattle(task, 25, 5, &result, 0); };
    FieldTask_Start(walk_.field, CallerTask, nullptr);
    for (int i = 0; i < 600 && FieldSystem_HasTask(walk_.field); i++) {
        walk_.Frame();
        if (!FieldSystem_IsMapProcessRunning(walk_.field) && BattleApp_CountStarts(false) != 0) {
            sceneDuringBattle = Sound_GetScene();
        }
    }
    ASSERT_TRUE(FieldSystem_IsMapActive(walk_.field));
    EXPECT_NE(sceneDuringBattle, FIELD_MUSIC_SCENE) << "the battle's scene";
    EXPECT_EQ(Sound_GetScene(), FIELD_MUSIC_SCENE);
    EXPECT_EQ(Sound_GetFieldBgm(), homeMusic);
}

} // namespace
