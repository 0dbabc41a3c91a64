// Particles and a picture change in a trainer battle of the demonstration
// data, in the real window, both compositors against PNG goldens. The
// player's move loads a burst of discs (archive 29 member 5) into slot 0,
// makes its emitter with the callback that places it on the defender,
// waits for its last particle and frees it; the trainer's move shows the
// player's creature's picture on the trainer's creature for 30 frames and
// takes it back; on the second turn the player's own second move does the
// same the other way. Goldens on two frames of the burst and one of each
// change.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/system/text/font.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/move_particle_data.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "support/golden_screenshot.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr u32 kTrainerClass = 65;

class MoveParticlesBattleGoldenTest : public test::DemoBattleFixture {};

bool Delivered(u32 *seen, u8 kind, u8 command, u8 battler)
{
    const BattleChannelLog *log = BattleChannel_GetLog();
    bool found = false;
    for (; *seen < log->count; ++*seen) {
        const BattleChannelLogEntry &e = log->entries[*seen];
        found = found || (e.kind == kind && e.bytes[0] == command && e.battler == battler);
    }
    return found;
}

TEST_F(MoveParticlesBattleGoldenTest, ABurstOnTheFoeThenEachSideTakesTheOthersPicture)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, { { 5, test::BurstParticleResource() } });
    test::AnimScript burst;
    burst.Op("load_particles", { 0, 5 })
        .Op("emitter", { 0, 0, 4 })
        .Op("wait_emitters")
        .Op("free_particles", { 0 })
        .Op("end");
    test::AnimScript change;
    change.Op("picture_change", { 0 }).Op("wait", { 30 }).Op("picture_restore", { 0 }).Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE,
        { { test::kDemoMove, burst.Bytes() }, { test::kDemoRecoilMove, change.Bytes() } });
    test::ChildResult child = test::ForkRun([&] {
        test::WriteFile("sim_config.ini",
            "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
        SIM_BootFiles("zul");
        test::ResetGeometry();
        SIM_InitHost();
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        test::ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 3u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
        GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
        ParticleSystem_ClearSlots();
        // The bursts' random numbers as a fresh program draws them.
        ParticleRandom_SetState(0);
        test::DemoFighter player { .species = 7, .hp = 90, .attack = 20, .defense = 40, .speed = 20 };
        test::DemoFighter trainer { .species = 16, .hp = 90, .attack = 20, .defense = 40 };
        trainer.move = test::kDemoRecoilMove;
        setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
        // The player's creature also knows the picture-change move, and
        // uses it on the second turn.
        CreatureRecord *lead = Party_GetCreature(setup_->parties[0], 0);
        const u32 secondMove = test::kDemoRecoilMove;
        const u32 pp = 10;
        Creature_SetValue(lead, CREATURE_VALUE_MOVE_1 + 1, &secondMove);
        Creature_SetValue(lead, CREATURE_VALUE_PP_1 + 1, &pp);
        for (int turn = 0; turn < 4; turn++) {
            BattleDisplay_QueueReply(1);
            BattleDisplay_QueueReply(turn == 1 ? 2 : 1);
        }
        BattleChannel_ResetLog();
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        BattleSystem *system = nullptr;
        int result = 0;
        bool fadedIn = false;
        u32 seen = 0;
        int frames = 0;
        auto frame = [&] {
            frames++;
            const int ended = test::RunGameFrame(process);
            system = static_cast<BattleSystem *>(Process_GetData(process));
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            return ended;
        };
        auto golden = [&](const char *name) {
            std::printf("%s at frame %d\n", name, frames);
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] { frame(); }, test::GoldenPath(__FILE__, name)));
        };
        auto toDelivery = [&](u8 kind, u8 command, u8 battler) {
            bool found = false;
            while (!found && frames < 3000 && frame() == 0) {
                found = Delivered(&seen, kind, command, battler);
            }
            return found;
        };
        u32 maxSystems = 0;
        const bool playerMove = toDelivery(BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        std::printf("player's move %d at %d\n", playerMove, frames);
        for (int f = 0; f < 9; f++) {
            frame();
            maxSystems = std::max(maxSystems, ParticleSystem_CountActive());
        }
        golden("move_particles_burst_early.png");
        for (int f = 0; f < 9; f++) {
            frame();
        }
        golden("move_particles_burst_late.png");
        const bool burstDone = toDelivery(BATTLE_CHANNEL_DONE, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        std::printf("burst done %d systems seen %u left %u\n", burstDone, maxSystems, ParticleSystem_CountActive());
        const bool foeMove = toDelivery(BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION, 1);
        std::printf("foe's move %d at %d\n", foeMove, frames);
        for (int f = 0; f < 10; f++) {
            frame();
        }
        const CreatureSprite *foe = system->battlers[1]->creatureSprite;
        const u32 changedMember = foe != nullptr ? foe->spec.characterMember : 0;
        golden("move_particles_picture_changed.png");
        const bool changeDone = toDelivery(BATTLE_CHANNEL_DONE, DISPLAY_COMMAND_MOVE_ANIMATION, 1);
        const u32 restoredMember = foe != nullptr ? foe->spec.characterMember : 0;
        std::printf("change done %d members %u %u\n", changeDone, changedMember, restoredMember);
        const bool playerChange = toDelivery(BATTLE_CHANNEL_COMMAND, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        const CreatureSprite *own = system->battlers[0]->creatureSprite;
        const u32 ownMember = own != nullptr ? own->spec.characterMember : 0;
        for (int f = 0; f < 10; f++) {
            frame();
        }
        const u32 ownChanged = own != nullptr ? own->spec.characterMember : 0;
        golden("move_particles_player_picture_changed.png");
        const bool playerChangeDone = toDelivery(BATTLE_CHANNEL_DONE, DISPLAY_COMMAND_MOVE_ANIMATION, 0);
        const u32 ownRestored = own != nullptr ? own->spec.characterMember : 0;
        std::printf("player's change %d done %d members %u %u %u\n", playerChange, playerChangeDone, ownMember,
            ownChanged, ownRestored);
        std::printf("left at the end %u\n", ParticleSystem_CountActive());
        while (frames < 5000 && frame() == 0) {
        }
        Process_Free(process);
        std::printf("after the battle %u\n", ParticleSystem_CountActive());
        std::fflush(stdout);
        return result;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("player's move 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("burst done 1 systems seen 1 left 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("foe's move 1"), std::string::npos) << child.output;
    // The foe faces the player: the player's kind 7 in the foe's face (its
    // member 7 x 6 + 3), and afterwards the foe's own kind 16 (16 x 6 + 3).
    EXPECT_NE(child.output.find("change done 1 members 45 99\n"), std::string::npos) << child.output;
    // The player's creature, seen from its back, shows the foe's kind 16
    // from the back (16 x 6 + 1) and then its own kind 7 again (7 x 6 + 1).
    EXPECT_NE(child.output.find("player's change 1 done 1 members 43 97 43\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after the battle 0\n"), std::string::npos) << child.output;
}

} // namespace
