/*
 * Builds a battle whose length and result rest on random draws, plays it out frame by frame, and
 * stores it as a video in a save slot. The data must be written first, since the fight reads its
 * species, moves and scripts. The fight runs through a wrapped copy of the registered setup
 * access, which notes the outcome and turn count in file-level state while still passing them to
 * the real one. The caller gets both back, with a flag telling whether the save finished.
 */
#include "support/recorder_fight.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/frame/system.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <cstring>
#include <map>
#include <vector>

namespace test {
namespace {

constexpr u32 kSet = 7;
constexpr u32 kAdd = 8;
constexpr u32 kCopy = 17;
constexpr u32 kGreater = 2;
constexpr u32 kVarScratch = 9;
constexpr u32 kVarLimit = 23;
constexpr u32 kVarOutcome = 33;
constexpr u32 kVarSum = 56;

// KeepEnd is called with the setup and results alone, so it finds the real access and the place to
// keep the end here.
struct FightWatch {
    const BattleSetupAccess *door = nullptr;
    RecorderFightEnd end;
};
FightWatch sWatch;

void KeepEnd(BattleSetup *setup, const BattleSetupResults *results)
{
    sWatch.door->writeResults(setup, results);
    sWatch.end.outcome = results->result;
    sWatch.end.turns = results->lastTurnCount;
}

} // namespace

void WriteRecorderFightData(u32 limit, bool shownOpening)
{
    SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    WriteGameArchive(2, std::vector<Bytes>(SPECIES_COUNT + 1, SpeciesRecord(fields)));
    WriteGameArchive(3, { GrowthCurve({}) });
    WriteGameArchive(33, { LearnsetMember({}) });
    std::vector<Bytes> moves(470, MoveRecord({ .pp = 10 }));
    moves[0] = MoveRecord({});
    // At the default limit the script ends the fight within 31 uses, so 40 PP cannot run out even
    // if one creature makes them all.
    moves[kRecorderFightMove] = MoveRecord({ .accuracy = 100, .pp = 40 });
    WriteGameArchive(9, moves);
    std::map<u32, Bytes> subScripts;
    if (shownOpening) {
        subScripts[0] = BattleDemoSubScripts().at(0);
    }
    WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, StandardSubScripts(subScripts));
    BattleScriptBuilder move;
    // Each run adds 1-4 to the sum and returns until the sum is greater than the limit. With limit
    // 30 it takes 31 or more, so between 8 runs (8 x 4 = 32) and 31 runs of 1.
    move.Op(kBtlSetRandomScratch, { 3u, 1u })
        .Op(kBtlUpdateVarFromVar, { kAdd, kVarSum, kVarScratch })
        .UpdateVar(kSet, kVarLimit, limit)
        .CompareVars(kGreater, kVarSum, kVarLimit, "end")
        .Return()
        .Label("end")
        .Op(kBtlSetRandomScratch, { 1u, 1u })
        .Op(kBtlUpdateVarFromVar, { kCopy, kVarScratch, kVarOutcome })
        .Return();
    WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, { { kRecorderFightMove, move.Build() } });
    WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, {});
}

RecorderFightEnd SaveRecorderFight(SaveData *save, u32 slot, const std::string &owner, u32 seed)
{
    constexpr u32 kHeap = HEAP_ID_APPLICATION;
    sWatch = {};
    sWatch.door = Battle_GetSetupAccess();
    if (sWatch.door == nullptr) {
        return {};
    }
    // A copy with one entry replaced: the fight's other calls reach the field's own functions
    // unchanged.
    BattleSetupAccess watching = *sWatch.door;
    watching.writeResults = KeepEnd;
    Battle_RegisterSetupAccess(&watching);

    BattleSetup *setup = BattleSetup_New(kHeap, BATTLE_TYPE_TRAINER);
    BattleRecording_CreateEmpty(kHeap);
    // Counts on across both sides: side 0 gets species 1 and 2, side 1 gets 3 and 4.
    u32 species = 1;
    for (u32 side = 0; side < 2; ++side) {
        Party_Init(setup->parties[side]);
        for (u32 k = 0; k < 2; ++k, ++species) {
            CreatureRecord creature = MakeCreature({ .species = species });
            const u32 hp = 200;
            const u32 level = 50;
            const u32 move = kRecorderFightMove;
            const u32 pp = 40;
            Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
            Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &hp);
            Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + 4, &pp);
            Party_AddCreature(setup->parties[side], &creature);
        }
        setup->trainers[side].data.trainerClass = static_cast<u8>(10 + side);
    }
    setup->randomSeed = seed;
    // What the recorder's host gives a played video's set-up, so both run alike.
    setup->bagCursor = BagCursor_New(kHeap);
    setup->gameRecords = SaveData_GetGameRecords(save);
    // Stored before the first frame, with the same seed the set-up carries, so a replay starts
    // from the same draws.
    BattleRecording_StoreSetup(setup, seed, 4);
    Process *fight = Process_Create(&BattleApp_ProcessTemplate, setup, kHeap);
    // Stops when the process reports its end, or after 6000 frames so that a stuck fight cannot
    // hang the test.
    for (int frame = 0; fight != nullptr && frame < 6000 && Process_Run(fight) == 0; ++frame) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    if (fight != nullptr) {
        Process_Free(fight);
    }
    // The wrapper is a local of this call, so the real access goes back before returning.
    Battle_RegisterSetupAccess(sWatch.door);

    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    u16 kept[TRAINER_NAME_LENGTH + 1];
    // The video takes its owner from the save's trainer name, so the name is swapped for the save
    // steps and put back after.
    std::memcpy(kept, info->name, sizeof(kept));
    const Codes name = GameText(owner);
    TrainerInfo_SetNameChars(info, name.data());
    u16 step = 0;
    u16 sub = 0;
    u32 saved = 0;
    // step and sub carry the save's progress from call to call. Any result from DONE upwards stops
    // the loop, but only DONE itself counts as saved.
    for (int i = 0; i < 400 && saved < BATTLE_RECORDING_SAVE_DONE; ++i) {
        saved = BattleRecording_SaveStep(save, 1, 12, slot, &step, &sub);
    }
    TrainerInfo_SetNameChars(info, kept);
    BattleRecording_Free();
    Heap_Free(setup->bagCursor);
    setup->bagCursor = nullptr;
    BattleSetup_Free(setup);
    RecorderFightEnd end = sWatch.end;
    end.saved = saved == BATTLE_RECORDING_SAVE_DONE;
    return end;
}

} // namespace test
