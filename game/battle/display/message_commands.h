#pragma once
// The message and sound commands: 20, 21 and 31-35 and 59-61 print a
// battle message in the message window and leave the wait for the printer
// to the message task (screen_tasks.h), which acknowledges; 66 clears the
// window; 27 acknowledges and then plays its sound, 63 plays the hit
// sound and then acknowledges, 64 starts the music. The builders choose
// the message by battle type and side; 60 and 61 also take the recorded
// inputs they carry and set the battle's result (60 by the battlers that
// ran: 193 none on the player's side, 194 only the player's, 195 both
// sides; 61 194).
//
// Bounds: a message id past the bank prints an empty message, logged; the
// result message for a result other than 1-3 prints nothing and still
// acknowledges; a battler named by a table that the battle does not have
// (a kind no battler takes) or a battler of a command area out of range
// counts as battler 0 for its party slot; recorded inputs are read only
// within the 27 bytes 60 and 61 carry. Heap 5; main thread.
//
// Sources: message_commands.cpp.
#include "zul/types.h"

struct BattleMessage;
struct BattleSystem;
struct BattlerDisplay;

inline constexpr u32 BATTLE_HIT_SOUND_NORMAL = 1790;
inline constexpr u32 BATTLE_HIT_SOUND_WEAK = 1789;
inline constexpr u32 BATTLE_HIT_SOUND_STRONG = 1788;
inline constexpr s32 BATTLE_SOUND_PAN = 117;

// Each fills `message` from the command area (payload) and the battle:
// kind, id and arguments, as the message is to be printed.
void BattleDisplay_BuildSendOutMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message);
void BattleDisplay_BuildRecallMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message);
void BattleDisplay_BuildEncounterMessage(BattleSystem *system, BattlerDisplay *display, BattleMessage *message);
void BattleDisplay_BuildFoeSendOutMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message);
// False when the result has no message (other than 1-3).
bool BattleDisplay_BuildResultMessage(BattleSystem *system, BattlerDisplay *display, BattleMessage *message);
// Also returns the result the battlers that ran decide.
u8 BattleDisplay_BuildEndMessage(BattleSystem *system, BattlerDisplay *display, const u8 *payload,
    BattleMessage *message);
void BattleDisplay_BuildForfeitMessage(BattleSystem *system, BattlerDisplay *display, BattleMessage *message);
// The pan of a battle sound for the battler type: -117 near, 117 far.
s32 BattleDisplay_GetSoundPan(u32 battlerType);
// The hit sound of command 63's strength byte; 0 for none.
u32 BattleDisplay_GetHitSound(u32 strength);

void BattleDisplay_MoveUseMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SendOutMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RecallMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_EncounterMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FoeSendOutMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ResultMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_EndMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ForfeitMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ClearMessageWindowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PlaySoundCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_HitSoundCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PlayMusicCommand(BattleSystem *system, BattlerDisplay *display);
