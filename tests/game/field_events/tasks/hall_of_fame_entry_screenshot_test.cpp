// The hall-of-fame entry in the real window, started by script command 176
// at home: a party of three (kind 7 caught, kind 16 hatched, kind 7 traded
// in) and an egg. Pictures: creature 0 in front of its panel with its text
// on the right; the trainer's panel opened across the screen with the
// player's lines; the line-up under the falling confetti. A pressed while
// the creatures step in changes nothing; A at the end closes it, and the
// save and the ending follow up to the reset. The game was completed
// before, so START skips the ending to its last screen, which A closes.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scenes/ending/ending.h"
#include "game/scenes/hall_of_fame/hall_of_fame_demo.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "game/system/records/trainer_info.h"
#include "reg/reg_display.h"
#include "support/battle_graphics_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/ending_data.h"
#include "support/hall_of_fame_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

std::vector<u8> CompletionScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::CompleteGame).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

void AddParty(SaveData *save)
{
    Party *party = SaveData_GetParty(save);
    const TrainerInfo *player = SaveData_GetTrainerInfo(save);
    u16 name[8] {};
    std::memcpy(name, TrainerInfo_GetNameChars(player), sizeof name);
    const u32 id = TrainerInfo_GetId(player);
    struct Member {
        u32 species;
        u32 eggMonth;
        u32 ownerId;
        u32 egg;
    };
    for (const Member m : { Member { 7, 0, id, 0 }, Member { 16, 3, id, 0 }, Member { 7, 0, id + 1, 0 },
             Member { 16, 0, id, 1 } }) {
        CreatureRecord creature = test::MakeCreature({ .species = m.species });
        const u32 level = 30;
        Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
        Creature_SetValue(&creature, CREATURE_VALUE_OWNER_ID, &m.ownerId);
        Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, name);
        Creature_SetValue(&creature, CREATURE_VALUE_EGG_YEAR + 1, &m.eggMonth);
        Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &m.egg);
        Party_AddCreature(party, &creature);
    }
}

bool InEnding(const test::SceneWindow &scene)
{
    const Process *child = scene.field->processBlock->childProcess;
    return child != nullptr && child->steps.main == Ending_ProcessTemplate.main;
}

bool InEntry(const test::SceneWindow &scene)
{
    const Process *child = scene.field->processBlock->childProcess;
    return child != nullptr && child->steps.main == HallOfFameApp_ProcessTemplate.main;
}

int RunEntry(const std::string &probe)
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    std::map<u32, std::vector<u8>> banks;
    std::vector<test::Codes> completion(19, test::GameText("SAVING"));
    banks[213] = test::BuildMessageBank(completion, 0x0213);
    banks[HALL_OF_FAME_DEMO_BANK] = test::EntryTextBank();
    banks[412] = test::BuildMessageBank(std::vector<test::Codes>(500, test::GameText("KIND")), 0x4121);
    test::AddEndingBank(banks);
    test::WriteSceneData(CompletionScene(), { "x" }, {}, banks);
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 0, CompletionScene());
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    const auto frame = scene.afterFrame;
    // The entry's close waits on the music's fade: its step alone, since a
    // forked child has no sound driver thread.
    scene.afterFrame = [frame] {
        frame();
        Sound_UpdateMusic();
    };
    test::WriteCreatureKindArchives({});
    test::WriteBattleCreaturePictures({ 7, 16 });
    test::WriteFameEntryData(20);
    test::WriteEndingArchive();
    scene.RunUntilOpen(60);
    AddParty(scene.save);
    VarsFlags_SetFlag(SaveData_GetVarsFlags(scene.save), SYSFLAG_GAME_CLEARED);
    setenv(test::kArgvProbeVariable, probe.c_str(), 1);
    scene.TalkToPersonOne();
    int failures = 0;
    int settled = -1;
    int widened = -1;
    bool keptOn = true;
    const EngineRegisters &e = DisplayRegisters.main;
    for (int i = 0; (i < 3000 && InEntry(scene)) || i < 10; ++i) {
        const bool panelIn = e.win0h == (24 << 8 | 120) && e.win0v == (32 << 8 | 160);
        const bool wide = e.win0h == 255 && e.win0v == (24 << 8 | 168);
        if (panelIn && settled < 0) {
            settled = i;
        }
        if (wide && widened < 0) {
            widened = i;
        }
        if (settled >= 0 && i == settled + 5) {
            scene.Frame({ SIM_BUTTON_A });
            keptOn = keptOn && InEntry(scene);
            continue;
        }
        if (settled >= 0 && i == settled + 70) {
            failures += scene.Compare(__FILE__, "hall_of_fame_entry_creature.png") != 0;
            continue;
        }
        if (widened >= 0 && i == widened + 10) {
            failures += scene.Compare(__FILE__, "hall_of_fame_entry_trainer.png") != 0;
            continue;
        }
        if (widened >= 0 && i == widened + 120) {
            failures += scene.Compare(__FILE__, "hall_of_fame_entry_lineup.png") != 0;
            continue;
        }
        const bool pressA = widened >= 0 && i > widened + 130 && i % 2 == 0;
        scene.Frame(pressA ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
    }
    std::printf("settled %d widened %d kept on %d closed %d failures %d\n", settled >= 0 ? 1 : 0,
        widened >= 0 ? 1 : 0, keptOn ? 1 : 0, InEntry(scene) ? 0 : 1, failures);
    std::fflush(stdout);
    // START once the ending runs, then A for its last screen.
    bool skipped = false;
    for (int i = 0; i < 1500; ++i) {
        if (InEnding(scene) && !skipped) {
            skipped = true;
            std::printf("ending started\n");
            std::fflush(stdout);
            scene.Frame({ SIM_BUTTON_START });
            continue;
        }
        scene.Frame(skipped && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
    }
    std::printf("no reset\n");
    std::fflush(stdout);
    return 5;
}

TEST(HallOfFameEntryScreenshot, CommandOneSevenSixPresentsThePartyThenSavesAndResets)
{
    test::TempDir dir;
    const std::string probe = std::filesystem::absolute("reset-probe").string();
    test::ChildResult child = test::ForkRun([&] { return RunEntry(probe); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(std::filesystem::exists(probe)) << "the ending and the reset followed";
    EXPECT_NE(child.output.find("ending started"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("settled 1 widened 1 kept on 1 closed 1 failures 0"), std::string::npos)
        << child.output;
}

} // namespace
