#pragma once
// The link battle's hand-shake, intros and result screen, the steps the
// battle application's link states call. Behind a wait screen (message
// 923 of bank 368, faded in from black) the machines meet at sync points
// 50-56 and exchange their start-up value, trainer infos, trainer records,
// parties, voice recordings and link records (battle_comm.h), one item a
// point; a battle with type bit 0x80 adds the parent's records and parties
// of slots 1 and 3 (points 57-60). A wait longer than 1,800 frames raises
// the link's error flag every further frame and goes on waiting. A
// four-player battle shows its pairing intro, every link battle that is
// not a playback and has no bit 0x80 its versus intro and, after the
// battle, its result screen, which also counts the result in the game
// records. The intros are the battle presentation's link screens
// (link_screens/team_intro.h).
//
// Sources: battle_app_link.cpp.
#include "zul/types.h"

struct BattleSetup;
struct BattleSystem;
struct Process;

// The value each machine sends to order the link players by.
inline constexpr u32 BATTLE_LINK_EXCHANGE_WORD = 320;

void BattleApp_InitLinkWait(Process *process);
// 1 when the exchange is done.
u32 BattleApp_RunLinkExchange(Process *process);
void BattleApp_FreeLinkWait(Process *process);
// For tests: the exchange step (0-33) and the four received link records
// (null outside steps 18-20).
u32 BattleApp_GetLinkExchangeStep(Process *process);
const u8 *BattleApp_GetLinkReceiveBuffers(Process *process);
// 1 when the pairing intro of a four-player link battle started.
u32 BattleApp_StartPairingIntro(BattleSystem *system);
u32 BattleApp_StartVersusIntro(BattleSystem *system);
// 1 when the intro is over.
u32 BattleApp_WaitIntro(BattleSystem *system);
u32 BattleApp_StartResultScreen(BattleSetup *setup);
u32 BattleApp_WaitResultScreen(BattleSetup *setup);
