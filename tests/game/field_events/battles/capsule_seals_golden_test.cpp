// A battle the field starts as a script's fixed wild battle does
// (FieldTask_StartFixedWildBattle: the encounter transition, then the
// battle with the save's party), in a real window, both compositors
// against PNG goldens:
// the lead creature's capsule holds three seals, and the opening send-out
// bursts them out as particles once its ball has opened, each by its
// distance from the capsule's centre. Goldens on two fixed frames: the
// centre seal alone, then all three.
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/seal_table.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/display.h"
#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "sim/g3/sim_renderer.h"
#include "support/ball_sprite_data.h"
#include "support/battle_demo_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/particle_file_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr u32 kWildKind = 16;
constexpr u32 kLeadKind = 7;
constexpr u32 kBall = 4;
constexpr u32 kCapsule = 2;
// Seal 1 at the centre (no delay), seal 50 of a group (8 frames, up and
// left), seal 2 56 pixels to the right (20 frames).
constexpr SealPlacement kSeals[3] = { { 1, 190, 70 }, { 50, 160, 50 }, { 2, 246, 70 } };
constexpr u16 kSealColours[3] = { 0x001F, 0x03E0, 0x7C00 };

u32 sResult;

s32 CallerTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        FieldTask_StartFixedWildBattle(task, kWildKind, 5, &sResult, 0);
        *state = 1;
        return 0;
    }
    return 1;
}

// Discs of one colour thrown out for 30 frames, each living 30: a seal
// stays in sight well past its start.
std::vector<u8> SealParticles(u16 colour)
{
    test::ParticleDefinitionSpec disc = test::ParticleDefinitionOf(2, 0);
    ParticleDefinition &d = disc.base;
    d.flags |= PARTICLE_DEF_ONE_SHOT;
    d.perEmission = FX_ONE;
    d.radius = FX_ONE / 4;
    d.speedDirection = FX_ONE / 32;
    d.baseScale = FX_ONE / 4;
    d.duration = 30;
    d.lifetime = 30;
    d.color = colour;
    d.airResistance = 124;
    return test::BuildParticleFile({ disc }, { test::DiscTexture(1, 1, 0x7FFF) }).bytes;
}

class CapsuleSealsGoldenTest : public test::ScriptFixture {
protected:
    FieldProcessBlock processes_ {};

    // The 3D engine the creature pictures and particles draw with, fresh
    // before the fixture lays out its memory (the reset clears main
    // memory, where the task lists live).
    void SetUp() override
    {
        test::ResetGeometry();
        ScriptFixture::SetUp();
    }

    // A frame in the main loop's order, the field's tasks and its child
    // process (the battle) first.
    void GameFrame()
    {
        Input_Update();
        FieldSystem_RunTasks(&field_);
        FieldSystem_RunProcessSlot(&processes_.childProcess);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        Render3D_ProcessSwapRequest();
        SysTask_RunList(SysTask_GetPrintList());
        SIM_RunHostFrame();
        SIM_EndVBlank();
        BlendFade_Update();
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    BattleSystem *Battle() const
    {
        const Process *child = processes_.childProcess;
        if (child == nullptr || child->steps.main != BattleApp_ProcessTemplate.main
            || child->subState != BATTLE_APP_RUN) {
            return nullptr;
        }
        return static_cast<BattleSystem *>(child->data);
    }

    // The capsule effect of the opening send-out while its task runs.
    const BallSeal *OpeningSeal() const
    {
        const BattleSystem *system = Battle();
        if (system == nullptr) {
            return nullptr;
        }
        for (u32 i = 0; i < std::size(system->creatureTasks); i++) {
            SysTask *task = system->creatureTasks[i];
            if (task != nullptr && system->creatureTaskFuncs[i] == BattleDisplay_OpeningSendOutTask) {
                return static_cast<const SendOutRecord *>(SysTask_GetData(task))->seal;
            }
        }
        return nullptr;
    }

    void AddLead()
    {
        CreatureRecord lead = test::MakeCreature({ .species = kLeadKind });
        const u32 values[][2] = { { CREATURE_VALUE_LEVEL, 10 }, { CREATURE_VALUE_HP, 40 },
            { CREATURE_VALUE_MAX_HP, 40 }, { CREATURE_VALUE_MOVE_1, test::kDemoMove }, { CREATURE_VALUE_PP_1, 10 },
            { CREATURE_VALUE_BALL, kBall }, { CREATURE_VALUE_CAPSULE_ID, kCapsule } };
        for (const auto &[id, value] : values) {
            Creature_SetValue(&lead, id, &value);
        }
        BallCapsule capsule {};
        std::copy(std::begin(kSeals), std::end(kSeals), capsule.placements);
        Creature_SetValue(&lead, CREATURE_VALUE_CAPSULE, &capsule);
        Party_AddCreature(SaveData_GetParty(save_), &lead);
    }
};

TEST_F(CapsuleSealsGoldenTest, TheOpeningSendOutOfAFieldBattleBurstsThreeSealsOutByTheirDistances)
{
    test::WriteCreatureKindArchives({ .growthRate = 1 });
    test::WriteBattleDemoData();
    test::WriteBattleScreenData();
    test::WritePlatformArchive({}, [](std::vector<std::vector<u8>> &members) {
        test::AddBallSpriteMembers(members, { test::kMasterBallSprite, test::kStandardBallSprite });
    });
    test::WriteTrainerPictureArchives();
    test::WriteBattleCreaturePictures();
    std::map<u32, std::vector<u8>> seals;
    for (u32 i = 0; i < 3; i++) {
        seals[SealTable_GetEffectMember(kSeals[i].seal)] = SealParticles(kSealColours[i]);
    }
    test::WriteArchiveMembers(Archive_GetPath(BALL_PARTICLE_ARCHIVE), seals);
    AddLead();
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        Display_SetMainOnTop(1);
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        Random_SetSeed(0x1234'5678);
        RandomMT_Init(0x1234'5678);
        ParticleSystem_ClearSlots();
        ParticleRandom_SetState(0);
        field_.processBlock = &processes_;
        FieldTask_Start(&field_, CallerTask, nullptr);
        int frames = 0;
        int firstAt = -1;
        int started[3] = { -1, -1, -1 };
        int loaded = 0;
        int result = 0;
        auto golden = [&](const char *name) {
            std::printf("%s at %d after the first seal\n", name, frames - firstAt);
            result = std::max(result,
                test::CompareEachCompositorWithGolden([&] {
                    GameFrame();
                    frames++;
                },
                    test::GoldenPath(__FILE__, name)));
        };
        for (; frames < 3000 && FieldSystem_HasTask(&field_); frames++) {
            GameFrame();
            const BallSeal *seal = OpeningSeal();
            if (seal == nullptr) {
                continue;
            }
            loaded = std::max(loaded, static_cast<int>(seal->loadedCount));
            for (u32 i = 0; i < 3; i++) {
                if (started[i] < 0 && seal->started[i] != 0) {
                    started[i] = frames;
                }
            }
            if (firstAt < 0 && started[0] >= 0) {
                firstAt = frames;
                break;
            }
        }
        // Frame 4 of the centre seal, then frame 24, once the far one has
        // had 4 frames of its own.
        for (int f = 0; f < 3; f++) {
            GameFrame();
            frames++;
        }
        golden("capsule_seals_centre.png");
        const u32 systemsEarly = ParticleSystem_CountActive();
        for (int f = 0; f < 19; f++) {
            GameFrame();
            frames++;
            const BallSeal *seal = OpeningSeal();
            for (u32 i = 0; seal != nullptr && i < 3; i++) {
                if (started[i] < 0 && seal->started[i] != 0) {
                    started[i] = frames;
                }
            }
        }
        golden("capsule_seals_all_three.png");
        std::printf("loaded %d systems %u\n", loaded, systemsEarly);
        std::printf("seals started %d %d\n", started[1] - started[0], started[2] - started[0]);
        std::fflush(stdout);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("loaded 3 "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("seals started 8 20\n"), std::string::npos) << child.output;
}

} // namespace
