// The trainer AI's move choice in a double battle: every battler of four
// moves, the trainer's flags 0-10 all set, run with the program the game
// carries and with a test program whose every routine runs the costliest
// commands (each damage estimate, the reserve comparison over a full party,
// the speed ranking, the party scans) once, with offsets of 0 so that none
// is skipped. Reported per battler's choice, with the damage-formula calls
// one choice makes.
#include "game/battle/battle_system.h"
#include "game/battle/trainer_ai/trainer_ai.h"
#include "game/battle/trainer_ai/trainer_ai_damage.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_ai_program_builder.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

using namespace test;

// Bits 0 to 10, the same eleven that WorstCaseProgram gives a routine each; a wider mask needs its
// loop widened too.
constexpr u32 kFlags = 0x7FF;
constexpr u16 kMoves[4] = { 33, 34, 35, 36 };

// All eleven routines point at one label, so the body is written once but serves as the routine of
// each flag. A command added here therefore weighs on a choice once per flag set, not once in all.
std::vector<u32> WorstCaseProgram()
{
    TrainerAIProgramBuilder b;
    for (u32 bit = 0; bit <= 10; bit++) {
        b.Routine(bit, "all");
    }
    b.Label("all");
    b.Op(kAiLoadStrongestMoveFlag, { 1 })
        .Op(kAiLoadStrongestMoveFlagWithPartner, { 1 })
        .Op(kAiIfCanKnockOut, { 1, 0 })
        .Op(kAiIfCannotKnockOut, { 1, 0 })
        .Op(kAiIfReserveHitsHarder, { 1, 0 })
        .Op(kAiIfOutdamagedBy, { 0, 1, 0 })
        .Op(kAiLoadBestEffectiveness)
        .Op(kAiIfEffectivenessEqual, { 80, 0 })
        .Op(kAiIfHasDamagingMove, { 0 })
        .Op(kAiLoadSpeedRank, { 1 })
        .Op(kAiLoadReserveCount, { 1 })
        .Op(kAiIfPartyHasHurtMember, { 1, 0 })
        .Op(kAiIfPartyHasPpLoss, { 1, 0 })
        .Op(kAiIfHasSuperEffectiveMove, { 0 })
        .Op(kAiIfRandomLessThan, { 128, 0 })
        .Score(1)
        .Return();
    return b.Build();
}

// Each member has 100 of 100 HP, so no party holds a hurt member for the scan to find. The move
// loop relies on the four move fields being numbered in a row from CREATURE_VALUE_MOVE_1.
void AddCreature(Party *party, u32 species)
{
    CreatureRecord creature = MakeCreature({ .species = species });
    const u32 values[][2] = { { CREATURE_VALUE_HP, 100 }, { CREATURE_VALUE_MAX_HP, 100 }, { CREATURE_VALUE_LEVEL, 50 } };
    for (const auto &[field, value] : values) {
        Creature_SetValue(&creature, field, &value);
    }
    for (u32 n = 0; n < 4; n++) {
        const u32 move = kMoves[n];
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + n, &move);
    }
    Party_AddCreature(party, &creature);
}

// Null runs the program the game carries.
void ChooseMoveDouble(benchmark::State &state, const std::vector<u32> *program)
{
    TempDir dir;
    ResetGameHeaps();
    WriteCreatureDataTree({});
    // The override is in place before TrainerAI_AttachProgram runs on the context below.
    if (program != nullptr) {
        TrainerAI_SetProgramForTests(program->data(), static_cast<u32>(program->size()));
    }

    BattleSystem system {};
    system.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE;
    system.battlerCount = 4;
    // A fixed seed, so that the random comparisons start from the same state in every run.
    system.randomState = 1;
    auto context = std::make_unique<BattleContext>();
    BattleContext *c = context.get();
    system.ctx = c;
    TrainerAI_AttachProgram(c);
    c->powerFactor = 10;
    c->critMultiplier = 1;
    // The battle system holds plain pointers to these, so they have to live until the timed loop
    // is over.
    Party parties[2];
    for (u32 side = 0; side < 2; side++) {
        Party_Init(&parties[side]);
        for (u32 n = 0; n < 6; n++) {
            AddCreature(&parties[side], 10 + n);
        }
        system.parties[side] = &parties[side];
    }
    // Moves 33 to 36 get powers 20, 40, 60 and 80 and types 10 to 13, so no two estimates share
    // their inputs: type 3 gives move 35 a power of 60 and type 12.
    for (u32 type = 1; type <= 4; type++) {
        const Bytes record = MoveRecord({ .power = static_cast<u8>(20 * type), .type = static_cast<u8>(type + 9),
            .accuracy = 100, .pp = 10 });
        std::memcpy(c->aiArea.moveTable[kMoves[type - 1]].bytes, record.data(), MOVE_DATA_SIZE);
    }
    for (u32 b = 0; b < 4; b++) {
        BattlerRecord &r = c->battlers[b];
        r.species = 1;
        // Stats of 100 to 103 by battler, which leaves no ties in speed.
        r.attack = r.defense = r.speed = r.spAttack = r.spDefense = static_cast<u16>(100 + b);
        r.level = 50;
        r.hp = 100;
        r.maxHp = 100;
        r.type1 = static_cast<u8>(10 + b);
        r.type2 = static_cast<u8>(11 + b);
        std::memset(r.statStages, 6, sizeof r.statStages);
        for (u32 n = 0; n < 4; n++) {
            r.moves[n] = kMoves[n];
            r.pp[n] = 10;
        }
        // Battlers 0 and 1 take slot 0 of their parties, 2 and 3 slot 1, so partners never share a
        // member.
        c->partySlot[b] = static_cast<u8>(b >> 1);
        c->lastMoveUsed[b] = kMoves[b];
        c->lastAttackerOf[b] = BATTLE_NO_BATTLER;
        c->effectiveSpeed[b] = r.speed;
        u8 *trainer = system.trainers[b];
        for (u32 i = 0; i < 4; i++) {
            // The flags go in lowest byte first: 0x7FF is stored as FF 07 00 00.
            trainer[offsetof(TrainerDataRecord, aiFlags) + i] = static_cast<u8>(kFlags >> (8 * i));
        }
    }
    u32 battler = 1;
    // Read after the set-up and subtracted at the end, so the counter covers the timed choices
    // alone.
    const u32 before = TrainerAI_GetDamageFormulaCalls();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TrainerAI_ChooseMove(&system, battler));
        // Flipping bit 1 alternates between battlers 1 and 3, so the time is the mean over both
        // partners.
        battler ^= 2;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["formula_calls_per_choice"] = static_cast<double>(TrainerAI_GetDamageFormulaCalls() - before)
        / static_cast<double>(state.iterations());
    // The override outlasts this function unless cleared, and a later run with a null program
    // would then not measure the carried one.
    TrainerAI_SetProgramForTests(nullptr, 0);
}

void BM_TrainerAI_ChooseMoveDouble(benchmark::State &state)
{
    ChooseMoveDouble(state, nullptr);
}
BENCHMARK(BM_TrainerAI_ChooseMoveDouble)->Unit(benchmark::kMicrosecond);

void BM_TrainerAI_ChooseMoveDoubleWorstCase(benchmark::State &state)
{
    // Built outside the timed loop and kept alive here for the whole run, as the callee receives
    // only a pointer.
    const std::vector<u32> program = WorstCaseProgram();
    ChooseMoveDouble(state, &program);
}
BENCHMARK(BM_TrainerAI_ChooseMoveDoubleWorstCase)->Unit(benchmark::kMicrosecond);

} // namespace
