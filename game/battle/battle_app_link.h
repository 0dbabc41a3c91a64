#pragma once
// Stands in for the link battle's hand-shake, intros and result screen
// until the link battle issue builds them: the steps the battle
// application's link states call, each answering at once. The wait screen
// draws nothing; the exchange finishes in its first frame, having stored
// only this machine's own ordering value (nobody else is connected to send
// theirs), so a link battle run here elects this machine its host; the
// pairing intro "starts" only for a four-player battle and the versus
// intro and result screen for every link battle that is not a playback
// and has no type bit 0x80, and each is over as soon as it is waited for.
// No intro task, game record or name string is made. The link battle
// issue replaces this file.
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
// 1 when the pairing intro of a four-player link battle started.
u32 BattleApp_StartPairingIntro(BattleSystem *system);
u32 BattleApp_StartVersusIntro(BattleSystem *system);
// 1 when the intro is over.
u32 BattleApp_WaitIntro(BattleSystem *system);
u32 BattleApp_StartResultScreen(BattleSetup *setup);
u32 BattleApp_WaitResultScreen(BattleSetup *setup);
