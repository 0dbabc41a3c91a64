#pragma once
// A battle from a setup built the overworld's way, run in the battle
// application as the field runs it, with the overworld's door open. The
// battles are fought on the script builder's scripts (none written: the
// first script is missing and the battle ends won). Creatures carry HP so
// that they count as usable.
#include "game/battle/battle_app.h"
#include "game/data/records/battle_recording.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/battle/battle_system.h"
#include "support/display_log.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/link_battle_partner.h"
#include "support/scripted_battle.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

namespace test {

struct Battler {
    u32 species;
    u32 hp = 20;
    u32 level = 10;
    bool egg = false;
};

inline CreatureRecord MakeBattler(const Battler &b)
{
    CreatureRecord creature = MakeCreature({ .species = b.species });
    Creature_SetValue(&creature, CREATURE_VALUE_HP, &b.hp);
    Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &b.hp);
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &b.level);
    const u32 egg = b.egg ? 1 : 0;
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &egg);
    return creature;
}

class BattleFixture : public testing::Test {
protected:
    TempDir dir_;
    BattleSetup *setup_ = nullptr;

    void SetUp() override
    {
        ResetGameHeaps();
        SysTask_InitSystemLists();
        // Species records for the creatures' genders; no graphics archives.
        WriteCreatureDataTree({});
        // Trainers' message tables with no rows: no trainer speaks.
        WriteTrainerMessageTables({});
        Port_OpenDoors();
        test::ResetDisplayLog();
        BattleRecording_ClearInputs();
    }

    void TearDown() override
    {
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
        }
    }

    BattleSetup *NewSetup(u32 type)
    {
        setup_ = BattleSetup_New(HEAP_ID_APPLICATION, type);
        setup_->randomSeed = 0x1234'5678;
        return setup_;
    }

    void Add(u32 slot, const Battler &b)
    {
        const CreatureRecord creature = MakeBattler(b);
        BattleSetup_AddCreatureToParty(setup_, &creature, slot);
    }

    // The application to its end; the frames it took. A stop, when given,
    // runs once the application reaches that state. The main task list
    // runs after each frame, as the game's loop runs it.
    int Run(int maxFrames = 200, u32 stopAt = BATTLE_APP_DONE + 1, void (*stop)(BattleSetup *) = nullptr)
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        bool stopped = false;
        while (frames < maxFrames && Process_Run(process) == 0) {
            if (!stopped && stop != nullptr && process->subState == stopAt) {
                stopped = true;
                stop(setup_);
            }
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update(); // as the game loop steps it after the V-blank
            // A link battle's partner answers over the link's frames.
            if (LinkBattlePartner *partner = LinkBattlePartner::Current()) {
                partner->Frame();
            }
            frames++;
        }
        Process_Free(process);
        return frames;
    }
};

} // namespace test
