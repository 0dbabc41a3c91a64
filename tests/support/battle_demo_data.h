#pragma once
// The battle demonstration's data: a standard set of battle scripts made
// with the battle script builder and the moves they use, for battles of
// one creature a side that are fought to their end.
// - sub-script 0 opens: the opening flash, the trainers, the throw, the
//   send-outs, the staggered gauges and the opening message (in a wild
//   battle the wild creature slides in beside the player's trainer and
//   only the player's creature is sent out);
// - move kDemoMove's script computes the hit: the attack message, the
//   critical roll, the damage and the animation; the controller's
//   sub-script 2 lands it: the blink, the HP change, the gauge and the
//   faint check of the defender; the other sub-scripts the fight steps
//   start are the standard set's;
// - move kDemoRecoilMove's lands the hit itself and then hits the
//   attacker with the same amount (both may faint in one move), leaving
//   the controller no damage;
// - sub-scripts 6 and 83 play a faint and share out the experience; 276
//   (a fainted battler's replacement) sends nothing in;
// - sub-script 4 (won) and 5 (lost) print their message and fade out.
// Moves: kDemoMove and kDemoRecoilMove are physical, power kDemoPower,
// type 0; every other move has 10 PP and no power (creature_data_tree.h).
#include "support/game_data_builder.h"

#include <map>

struct BattleSetup;

namespace test {

inline constexpr u32 kDemoMove = 33;
inline constexpr u32 kDemoRecoilMove = 34;
inline constexpr u32 kDemoPower = 80;
inline constexpr u32 kDemoOpeningMessage = 20;
inline constexpr u32 kDemoWonMessage = 30;
inline constexpr u32 kDemoLostMessage = 31;
inline constexpr u32 kDemoFaintMessage = 32;
// The opening's throw style: 0 has each trainer hand its ball over as it
// slides off; the other styles throw a ball of the trainer's own while it
// stands on its platform, and it stays there.
inline constexpr u32 kDemoThrowMotion = 0;

// A fighter of the demonstration: its kind, HP (also its maximum), attack,
// defense, level and its one move (10 PP).
struct DemoFighter {
    u32 species;
    u32 hp;
    u32 attack;
    u32 defense;
    u32 level = 50;
    u32 move = kDemoMove;
    u32 speed = 10;
    u32 ability = 0;
    u32 item = 0;
};
// Eight badges for the player: its creatures of any level obey.
void GiveBattleDemoBadges(BattleSetup *setup);
// A trainer battle of one creature a side: the player's and the trainer's
// (class trainerClass) parties get their fighter.
BattleSetup *NewBattleDemoSetup(const DemoFighter &player, const DemoFighter &trainer, u32 trainerClass);
// The fighter into the party of the setup's side (0 the player's).
void AddBattleDemoFighter(BattleSetup *setup, u32 side, const DemoFighter &fighter);

// Writes archives 0, 1, 30 (the scripts) and 9 (the moves); the rest of
// the creature data is the caller's (creature_data_tree.h).
void WriteBattleDemoData();
void WriteBattleDemoScripts();
void WriteBattleDemoMoves(u8 power = static_cast<u8>(kDemoPower));

// The members, for trees that add their own: the sub-scripts by number,
// the move scripts by move, a move script (with or without the recoil).
std::map<u32, Bytes> BattleDemoSubScripts();
std::map<u32, Bytes> BattleDemoMoveScripts();
Bytes BattleDemoMoveScript(bool recoil);

} // namespace test
