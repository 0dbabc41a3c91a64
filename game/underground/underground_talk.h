#pragma once
// Two linked players talking: the one who pressed A (the initiator) picks
// from a menu (exchange base records, the question game, a gift, goodbye)
// and the other (the receiver) follows on its own screen. Each side runs a
// task with its own state machine; they keep in step with one-byte step
// codes relayed by the host (commands 73-76), a gift (77, 78) and the
// question game's values (79, 80). Command 30, the host's answer to a
// talk, starts them. At most one initiator and one receiver exist on a
// process; both live inside a visit.
//
// Commands enter checked once: the player-to-host ones (73, 74, 77, 79)
// count only on the host from ids 0-7 with their exact size; the host's
// (30 with at least 3 bytes, 75, 76, 78 and 80 with their exact size) only
// from link id 0. An id above 7 drops the command; a gift of goods outside the table or that
// cannot be given is refused (step 24) and never stored; a question above
// 11, or an answer outside the asked question's four words (or 51 from
// the receiver), is ignored.
//
// The goods list and the records card belong to the underground's menus:
// they come in through UndergroundTalk_RegisterScreens. Without a table
// (or for a null entry) no goods are offered, the partner's records count
// as arrived at once, their card closes at once, and gifts go straight
// into the save's goods slots.
//
// Sources: underground_talk.cpp.
#include "zul/types.h"

#include <cstdint>

struct FieldSystem;

inline constexpr u32 UNDERGROUND_CMD_TALK_STEP = 73;
inline constexpr u32 UNDERGROUND_CMD_TALK_REPLY = 74;
inline constexpr u32 UNDERGROUND_CMD_TALK_STEP_RELAY = 75;
inline constexpr u32 UNDERGROUND_CMD_TALK_REPLY_RELAY = 76;
inline constexpr u32 UNDERGROUND_CMD_TALK_GIFT = 77;
inline constexpr u32 UNDERGROUND_CMD_TALK_GIFT_RELAY = 78;
inline constexpr u32 UNDERGROUND_CMD_TALK_VALUE = 79;
inline constexpr u32 UNDERGROUND_CMD_TALK_VALUE_RELAY = 80;

// Command 30's kinds.
inline constexpr u8 UNDERGROUND_TALK_BUSY = 2;
inline constexpr u8 UNDERGROUND_TALK_STARTED = 1;
inline constexpr u8 UNDERGROUND_TALK_DIGGING = 4;

// The main menu's values and the receiver's "no answer".
enum UndergroundTalkChoice : u8 {
    UNDERGROUND_TALK_RECORDS,
    UNDERGROUND_TALK_QUESTIONS,
    UNDERGROUND_TALK_GIFT,
    UNDERGROUND_TALK_GOODBYE,
};
inline constexpr u8 UNDERGROUND_TALK_NO_ANSWER = 51;
inline constexpr u8 UNDERGROUND_TALK_NO_QUESTION = 12;
inline constexpr u32 UNDERGROUND_TALK_QUESTIONS_SHOWN = 4;

// What the conversation asks of the menus' screens.
struct UndergroundTalkScreens {
    // The goods list for choosing a gift: it calls UndergroundTalk_ChooseGift
    // with the goods (0: none); closed early with the cancel value.
    void (*openGoodsList)();
    void (*closeGoodsList)();
    // The own goods: 1 when added, 0 when the list is full.
    u32 (*addGoods)(u32 goods);
    void (*removeGoods)(u32 goods);
    // The records exchange: the own records to the partner, whether the
    // partner's arrived, forgetting them, and their card, whose closing
    // calls UndergroundTalk_CloseRecordsCard.
    void (*sendRecords)(u32 partner);
    u32 (*hasReceivedRecords)();
    void (*forgetRecords)();
    void (*showRecordsCard)(u32 partner);
};

// Null: the defaults above.
void UndergroundTalk_RegisterScreens(const UndergroundTalkScreens *screens);
// The command handlers into the field set (the visit's install).
void UndergroundTalk_Install();

// Called with 0 when the initiator's talk ends.
using UndergroundTalkCloseFn = void (*)(u32 result);

// A visit's start and end (the visit's); the end ends both talks.
void UndergroundTalk_Init();
void UndergroundTalk_Free();
void UndergroundTalk_StartAsInitiator(u32 partnerId, UndergroundTalkCloseFn close, FieldSystem *fieldSystem);
// Nothing when a receiver exists already.
void UndergroundTalk_StartAsReceiver(u32 partnerId, FieldSystem *fieldSystem);
void UndergroundTalk_EndAll();

// The screens' answers: the chosen gift (0 none, negative cancelled) and
// the records card's closing.
void UndergroundTalk_ChooseGift(intptr_t goods);
void UndergroundTalk_CloseRecordsCard();

// The sides' states (0 without that side) and the open menu's values in
// order (MENU_NOTHING_CHOSEN past the end or without a menu).
u32 UndergroundTalk_GetInitiatorState();
u32 UndergroundTalk_GetReceiverState();
intptr_t UndergroundTalk_GetMenuValue(u32 receiver, u32 index);
u32 UndergroundTalk_GetMenuCount(u32 receiver);
// The question game's values on this process (255 none).
u32 UndergroundTalk_GetQuestion(u32 receiver);
u32 UndergroundTalk_GetPartnerAnswer(u32 receiver);

void UndergroundTalk_HandleStart(u32 netId, u32 size, const void *data, void *context);
// The host's relays of 73, 74, 77 and 79.
void UndergroundTalk_HandleStepToHost(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleReplyToHost(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleGiftToHost(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleValueToHost(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleStep(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleReply(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleGift(u32 netId, u32 size, const void *data, void *context);
void UndergroundTalk_HandleValue(u32 netId, u32 size, const void *data, void *context);
