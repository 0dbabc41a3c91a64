#pragma once
// The game's answers to a play script's conditions (sim_play_script.h), for
// tests that drive the real program by keys. main.cpp registers
// PortPlay_Condition with the host. Conditions, words apart:
//   opening | title | main-menu   that screen runs, its wipe done
//   field                         the map is up, no task, the player free
//   at X Z                        field, the player standing on (X, Z)
//   facing up|down|left|right     field, the player facing that way
//   var ID VALUE                  the script variable ID holds VALUE
//   start-menu ENTRY              the start menu's cursor on entry ENTRY
//   union-visitor SLOT            the union room shows beacon SLOT's figure
//   trainer-card                  the trainer card takes input
//   reception-choose              the child's list shows a parent
//   reception-ask                 the parent asks about a player who came
//   trade-browse COUNT            the trade screen browses after COUNT trades
//   trade-dialog STATE            the trade screen's dialog is in STATE
//   report                        prints where the game stands; holds
// Numbers are decimal or 0x hex. Returns 1, 0, or -1 for a condition it
// does not know.
int PortPlay_Condition(const char *condition);
