// A wild battle on the walking map in the real window: the field battles'
// wild shape chooses the ordinary-terrain transition with the wild lead one
// level above the player's, so transition 1 plays (golden: its strips and
// camera mid-way); after its done flag the map closes, the battle
// application runs and the map fades back in (golden: the walking map
// again). The home map here has battle background 0, ordinary terrain.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/creature_data_tree.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u32 kPlayerLevel = 4;
constexpr u32 kWildLevel = 5;
constexpr int kShownFrame = 30;  // of the transition

u32 sResult = 0;

s32 CallerTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        FieldTask_StartFixedWildBattle(task, 25, kWildLevel, &sResult, 0);
        *state = 1;
        return 0;
    }
    return 1;
}

struct BattleWalk : test::WindowWalkField {
    bool Open()
    {
        OpenWindow();
        test::SpeciesFields fields;
        fields.growthRate = 1;
        test::WriteCreatureDataTree(fields);
        test::FieldDataTree tree = test::WalkFieldDataTree();
        // Map 415's header bits (offset 22 of its 24-byte row) without the
        // battle background.
        const size_t bits = 415 * 24 + 22;
        const u16 value = static_cast<u16>(tree.headerTable[bits] | tree.headerTable[bits + 1] << 8) & ~0x0F80;
        tree.headerTable[bits] = static_cast<u8>(value);
        tree.headerTable[bits + 1] = static_cast<u8>(value >> 8);
        if (!StartInWindow(tree)) {
            return false;
        }
        return true;
    }

    int Compare(const char *name) { return test::WindowWalkField::Compare(__FILE__, name); }
};

TEST(EncounterBattleScreenshot, AWildBattlePlaysTransition1AndTheMapComesBack)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        BattleWalk walk;
        if (!walk.Open()) {
            return 90;
        }
        walk.RunUntilOpen(60);
        CreatureRecord lead;
        Creature_Init(&lead, 7, kPlayerLevel, 31, 1, 0x00C0FFEE, CREATURE_OWNER_ID_NONE, 0);
        Party_AddCreature(SaveData_GetParty(walk.save), &lead);
        Port_OpenDoors();
        BattleApp_CountStarts(true);
        for (int i = 0; i < 4; ++i) {
            walk.Frame();
        }
        const u32 blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
        FieldTask_Start(walk.field, CallerTask, nullptr);
        // The transition's first frame is the one that makes its task.
        int frames = 0;
        for (; frames < 120 && Heap_GetBlockCount(ENCOUNTER_HEAP) == blocks; ++frames) {
            walk.Frame();
        }
        std::printf("transition %u started after %d frames\n", EncounterEffect_GetLastIndex(), frames);
        for (int frame = 1; frame < kShownFrame - 1; ++frame) {
            walk.Frame();
        }
        int failures = walk.Compare("wild_battle_transition.png") != 0;
        for (frames = 0; frames < 600 && BattleApp_CountStarts(false) == 0; ++frames) {
            walk.Frame();
        }
        const bool closed = !FieldSystem_IsMapProcessRunning(walk.field);
        std::printf("battle after %d more frames, map closed %d\n", frames, closed ? 1 : 0);
        for (frames = 0; frames < 600 && (FieldSystem_HasTask(walk.field) || !FieldSystem_IsMapActive(walk.field));
             ++frames) {
            walk.Frame();
        }
        std::printf("map back after %d frames, result %u, battles %u\n", frames, sResult,
                    BattleApp_CountStarts(false));
        for (int i = 0; i < 8; ++i) {
            walk.Frame();
        }
        failures += walk.Compare("wild_battle_return.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        walk.Close();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("transition 1 started"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("map closed 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("result 1, battles 1"), std::string::npos) << child.output;
}

} // namespace
