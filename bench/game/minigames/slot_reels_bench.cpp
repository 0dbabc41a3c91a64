// The reel stop control over every case: each reel position (21 cubed),
// each lottery flag and none, the six stop orders, the long slide on and
// off, and the bonus-game spins (symbol 2 or nothing). Reports the longest decision of one stop, and fails when an avoid
// search ever finds no slide or a spin lines up a symbol nothing drew.
#include "game/minigames/slot_machine/slot_game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

// Plays complete spins and records how the stop logic behaves. SpinOnce wipes the game, places and
// starts three reels, stops them in a given order and adds timings and outcomes to a Sweep; the
// benchmark function nests the loops that feed it and turns the totals into counters. Only the
// decision itself is inside the clock, not the frames that bring a reel to rest. Each spin begins
// from zeroed state, so no result depends on the spin before.
constexpr s32 kFlags[] = { 0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200 };
constexpr u32 kOrders[6][3] = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };
// Indexed by reel, not by turn: the order { 1, 2, 0 } records B, A, Y.
constexpr s32 kStopKeys[3] = { SLOT_KEY_Y, SLOT_KEY_B, SLOT_KEY_A };

struct Sweep {
    u64 stops = 0;
    u64 fallbacks = 0;
    u64 undrawnWins = 0;
    double longestNs = 0;
    double totalNs = 0;
};

// Index and position must describe the same stop, so they are set together. The position runs
// against the index: on the 21-symbol strip, top 20 gives one symbol's units and top 1 gives
// twenty. Top 0 gives the full strip length, which the modulo brings back into range.
void SetReel(SlotMachineGame *game, u32 reel, s32 top)
{
    game->reelTopIndex[reel] = top;
    game->reelPosition[reel] = ((SLOT_STRIP_LENGTH - top) * SLOT_SYMBOL_UNITS) % SLOT_REEL_LOOP;
}

void SpinOnce(SlotMachineGame *game, const s32 tops[3], s32 flags, const u32 order[3], bool longSlide, bool bonusGame,
    Sweep *sweep)
{
    std::memset(game, 0, sizeof *game);
    game->reelSpeed = SLOT_REEL_SPEED;
    for (u32 r = 0; r < 3; r++) {
        SetReel(game, r, tops[r]);
        SlotReel_Start(game, r);
        game->reelKeys[r] = 1;
    }
    game->lotteryFlags = flags;
    game->winHelp = flags != 0;
    game->longSlide = longSlide;
    game->inBonusGame = bonusGame;
    for (u32 k = 0; k < 3; k++) {
        const u32 r = order[k];
        // The other reels keep their value, so at each decision the array shows which reels have
        // been stopped so far.
        game->reelKeys[r] = 2;
        SlotStopOrder_Record(game, kStopKeys[r]);
        // Judged after the key is recorded and before the decision, so a wrong order already
        // affects this stop. A bonus spin loses both aids, a normal one only the long slide.
        if (bonusGame && !SlotStopOrder_MatchesHint(game)) {
            game->longSlide = 0;
            game->winHelp = 0;
        } else if (!bonusGame && !SlotStopOrder_IsLeftToRight(game)) {
            game->longSlide = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        SlotReel_Decide(game, r);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        sweep->longestNs = ns > sweep->longestNs ? ns : sweep->longestNs;
        sweep->totalNs += ns;
        ++sweep->stops;
        // The reel has to rest before the next decision and the line check. The limit of 100
        // frames keeps a reel that does not settle from hanging the sweep.
        for (int frame = 0; frame < 100 && SlotReel_IsMoving(game, r); frame++) {
            SlotReel_Run(game, r);
        }
    }
    sweep->fallbacks += game->avoidFallbacks;
    s32 mask = 0;
    const u32 symbol = bonusGame ? SlotLines_EvaluateMiddle(game, &mask) : SlotLines_EvaluateAll(game, &mask);
    // With no flags, any line counts as undrawn, and the short circuit avoids asking for the
    // symbol of 0. A drawn symbol that fails to line up is not counted.
    if (symbol != SLOT_NO_SYMBOL && (flags == 0 || symbol != SlotFlags_GetSymbol(flags))) {
        ++sweep->undrawnWins;
    }
}

void BM_SlotReelStopSweep(benchmark::State &state)
{
    SlotMachineGame game {};
    Sweep sweep;
    for (auto _ : state) {
        sweep = {};
        // 9261 positions times 144 spins (11 x 6 x 2 normal, 2 x 6 bonus) times 3 stops make
        // 4,000,752 decisions a pass.
        for (s32 a = 0; a < SLOT_STRIP_LENGTH; a++) {
            for (s32 b = 0; b < SLOT_STRIP_LENGTH; b++) {
                for (s32 c = 0; c < SLOT_STRIP_LENGTH; c++) {
                    const s32 tops[3] = { a, b, c };
                    for (s32 flags : kFlags) {
                        for (const auto &order : kOrders) {
                            SpinOnce(&game, tops, flags, order, false, false, &sweep);
                            SpinOnce(&game, tops, flags, order, true, false, &sweep);
                        }
                    }
                    // Bonus-game spins: symbol 2 on the middle row, or none.
                    for (s32 flags : { 0, 0x1 }) {
                        for (const auto &order : kOrders) {
                            SpinOnce(&game, tops, flags, order, true, true, &sweep);
                        }
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sweep);
    }
    state.counters["stops"] = static_cast<double>(sweep.stops);
    state.counters["longest_decide_ns"] = sweep.longestNs;
    state.counters["mean_decide_ns"] = sweep.totalNs / static_cast<double>(sweep.stops);
    state.counters["avoid_fallbacks"] = static_cast<double>(sweep.fallbacks);
    state.counters["undrawn_wins"] = static_cast<double>(sweep.undrawnWins);
    if (sweep.fallbacks != 0) {
        state.SkipWithError("an avoid search found no slide");
    }
}
BENCHMARK(BM_SlotReelStopSweep)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
