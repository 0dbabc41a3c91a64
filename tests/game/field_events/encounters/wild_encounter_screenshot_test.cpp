// A wild encounter in the real window: home's floor has encounter grass
// below the player's start and an encounter record of twelve distinct land
// slots. With a fixed seed the player walks down into the grass by held
// keys; on the step the seed predicts the objects pause, the transition and
// the battle application run (the battle answers 1) and the map fades back
// in (golden: the player standing on the grass after the return). The
// battle's party 1 held the species and level of the predicted slot.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/wild_encounter.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/numbers/random.h"
#include "game/system/records/system_data.h"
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
#include "support/grass_field.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Row the player starts on. Walking down raises z, so player->z - kStartZ counts the tiles walked:
// a player three rows below the start is on grass step 3.
constexpr s32 kStartZ = test::kGrassStartZ;
// The expected output below spells this step out as text ("on grass step 3", "at step 3"), so a
// change here has to be made there too.
constexpr int kWantedStep = 3;

u32 sSpecies = 0;
u32 sLevel = 0;

// Hook called with the setup of the battle. It copies the first creature's species and level into
// the two statics for the report printed after the return; with an empty party 1 both stay 0 and
// the comparison with the prediction fails.
void SeeBattle(const BattleSetup *setup)
{
    if (Party_GetCount(setup->parties[1]) > 0) {
        const CreatureRecord *wild = Party_GetCreature(setup->parties[1], 0);
        sSpecies = Creature_GetValue(wild, CREATURE_VALUE_SPECIES, nullptr);
        sLevel = Creature_GetValue(wild, CREATURE_VALUE_LEVEL, nullptr);
    }
}

// A step of -1 means that no roll passed.
struct Predicted {
    int step = -1;
    u32 slot = 0;
};

// The rolls of successive grass steps from a seed, and the slot drawn on
// the first that passes.
Predicted Predict(SaveData *save, u32 seed)
{
    // Month and day shift the chance of an encounter, so the prediction takes them from the clock;
    // a seed found on one day may not fit another.
    RtcDate date {};
    Clock_GetDate(&date);
    WildEncounterRollInput input {};
    // At rate 100 the walked-enough threshold is 0 and the rate draw cannot refuse, which leaves
    // the chance draw to decide each step. The map's grass must use the same rate, or prediction
    // and walk part ways.
    input.rate = 100;
    input.datePenalty = SaveClock_HasPenalty(SaveData_GetSaveClock(save)) != 0;
    input.month = static_cast<u32>(date.month);
    input.day = static_cast<u32>(date.day);
    Random_SetSeed(seed);
    // One counter runs through the six steps, as it does in a walk.
    u16 counter = 0;
    for (int step = 1; step <= 6; step++) {
        if (WildEncounter_RollStepWith(&counter, &input)) {
            // The slot is drawn from the same random sequence right after the passing roll. Any
            // draw put between the two would give another slot.
            return { step, WildEncounter_ChooseSlot(ENCOUNTER_KIND_LAND, 0) };
        }
    }
    return {};
}

struct GrassWalk : test::WalkField {
    bool Open()
    {
        test::ResetDisplayHardware();
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        // Set before Start, so frames run from then on can pass through the swap request, the host
        // frame and the vertical blank callback in this order.
        afterFrame = [] {
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            VBlank_RunCallback();
        };
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        test::WriteCreatureDataTree(fields);
        if (!Start(test::GrassFieldDataTree())) {
            return false;
        }
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        return true;
    }

    // Hands over a function that runs one more frame, so the comparison can draw the scene anew;
    // the result is nonzero when a picture differs.
    int CompareBoth(const char *name) { return test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name); }
};

// The walk runs in a forked child, whose statics never reach the parent. The child therefore
// prints what it saw, and the parent checks that text and the exit code.
TEST(WildEncounterScreenshot, TheSeedsPredictedGrassStepStartsTheBattleAndTheMapFadesBackIn)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        GrassWalk walk;
        if (!walk.Open()) {
            return 90;
        }
        walk.RunUntilOpen(60);
        CreatureRecord lead;
        Creature_Init(&lead, 7, 30, 31, 1, 0x00C0FFEE, CREATURE_OWNER_ID_NONE, 0);
        Party_AddCreature(SaveData_GetParty(walk.save), &lead);
        Port_OpenDoors();
        // The scripted result, the hook and the start counter are in place before the first step,
        // since the battle begins by itself during the walk.
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        test::WatchBattles(SeeBattle);
        BattleApp_CountStarts(true);
        for (int i = 0; i < 4; ++i) {
            walk.Frame();
        }
        u32 seed = 1;
        Predicted predicted;
        // Takes the first seed whose first passing roll falls on step 3. At a chance of 40 that is
        // 0.6 * 0.6 * 0.4, about one seed in seven, so the search normally ends early.
        for (; seed < 1000; seed++) {
            predicted = Predict(walk.save, seed);
            if (predicted.step == kWantedStep) {
                break;
            }
        }
        std::printf("seed %u: step %d, slot %u\n", seed, predicted.step, predicted.slot);
        MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
        // Predict has moved the generator on, so it is seeded again directly before the walk. A
        // further draw before the grass steps would shift the whole prediction.
        Random_SetSeed(seed);
        int frames = 0;
        // Down is held until the field gets a task, which is the battle's; 200 frames bound a walk
        // that meets nothing.
        for (; frames < 200 && !FieldSystem_HasTask(walk.field); ++frames) {
            walk.Frame({ SIM_BUTTON_DOWN });
        }
        const s32 stepped = player->z - kStartZ;
        // The step is read before this frame and the pause flag after it, which gives the new task
        // one frame to pause the objects.
        walk.Frame();
        const bool paused = (player->status & MAP_OBJECT_MOVEMENT_PAUSED) != 0;
        std::printf("battle task after %d frames on grass step %d, objects paused %d\n", frames, stepped,
            paused ? 1 : 0);
        // Both conditions are needed: the task must have ended and the map must be running again.
        for (frames = 0; frames < 600 && (FieldSystem_HasTask(walk.field) || !FieldSystem_IsMapActive(walk.field));
             ++frames) {
            walk.Frame();
        }
        const BattleStartLog *log = BattleStart_GetLog();
        std::printf("battles %u, type %u, shape %u, back after %d frames at step %d\n", BattleApp_CountStarts(false),
            log->battleType, log->shape, frames, player->z - kStartZ);
        // Slot n holds the first species plus n at the first level plus n, so the pair of numbers
        // tells which slot was used.
        std::printf("party 1: species %u level %u, predicted %u level %u\n", sSpecies, sLevel,
            test::kGrassFirstSpecies + predicted.slot, test::kGrassFirstLevel + predicted.slot);
        for (int i = 0; i < 8; ++i) {
            walk.Frame();
        }
        // Reduced to 0 or 1, which keeps a picture mismatch apart from the 90 of a failed Open.
        const int failures = walk.CompareBoth("wild_encounter_return.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        test::WatchBattles(nullptr);
        walk.Close();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("on grass step 3, objects paused 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("battles 1, type 0, shape 1, back after"), std::string::npos) << child.output;
    // The newline is part of the search text, so that a step such as 30 does not match.
    EXPECT_NE(child.output.find("at step 3\n"), std::string::npos) << child.output;
    const size_t party = child.output.find("party 1: species ");
    ASSERT_NE(party, std::string::npos) << child.output;
    u32 species = 0;
    u32 level = 0;
    // The wanted values start at 1 and the seen ones at 0, so values left unread cannot compare
    // equal.
    u32 wantSpecies = 1;
    u32 wantLevel = 1;
    ASSERT_EQ(std::sscanf(child.output.c_str() + party, "party 1: species %u level %u, predicted %u level %u", &species,
                  &level, &wantSpecies, &wantLevel),
        4);
    EXPECT_EQ(species, wantSpecies) << child.output;
    EXPECT_EQ(level, wantLevel) << child.output;
}

} // namespace
