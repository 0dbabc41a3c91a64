#pragma once
// What the two talk routines share: the work block, one frame's context,
// the messages, menus, waits and the deferred answer. Only the talk's
// sources include this.
#include "game/plaza_lobby/plaza/plaza_talk.h"
#include "game/system/menu/list_menu.h"
#include "zul/types.h"

struct PlazaEventSlot;
struct PlazaPerson;
struct PlazaRoomWork;

struct PlazaTalkAnswer {
    u16 armed;
    u16 value;
    u16 sendState;
    u16 armedState;
    u16 lastState;
};

struct PlazaTalkWork {
    u8 topic;
    u8 answer;
    u8 partnerAnswer;
    u8 partner;
    u8 ownDayPart;
    u8 partnerDayPart;
    u8 waitFrames;
    u8 afterWait;
    u16 ownSlot;
    u16 valid;
    u8 sameItems;
    u8 timerOn;
    u16 timer;
    PlazaPerson *partnerPerson;
    ListMenuTemplate menu;
    PlazaTalkAnswer deferred;
    u16 activityPending;
    u16 activityKind;
    s32 activityUser;
    u32 counted;
};

struct PlazaTalk;
using PlazaTalkHandler = s32 (*)(PlazaTalk &t);

// The routine's two waits and broken state, by side, and the talk states
// that give the turn to it and to the partner.
struct PlazaTalkSide {
    const PlazaTalkHandler *states;
    u32 count;
    s32 broken;
    s32 frameWait;
    s32 messageWait;
    u32 ownTurn;
    u32 partnerTurn;
};

struct PlazaTalk {
    PlazaEventSlot *slot;
    PlazaRoomWork *room;
    LobbySystem *lobby;
    PlazaTalkWork *work;
    u32 ownSlot;
    const PlazaTalkSide *side;
};

// One frame of a routine: the broken-talk check, the state, the reply timer
// and the deferred answer.
s32 PlazaTalk_Run(const PlazaTalkSide &side, PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);

// Stores both slots, talk valid and both day parts; 0 without a partner
// profile.
u32 PlazaTalk_Begin(PlazaTalkWork *work, LobbySystem *lobby, u32 ownSlot, u32 partner);
// The partner's name in word 0, then the entry in its VIP wording.
void PlazaTalk_Say(PlazaTalk &t, u32 entry);
void PlazaTalk_SayThen(PlazaTalk &t, u32 entry, s32 next);
void PlazaTalk_SayHello(PlazaTalk &t, u32 dayPart, const LobbyProfile *first, const LobbyProfile *second);
// The steps both sides take alike, each going to next once its message is
// read: the own hello (journalled and counted), the remark on the partner's
// day part (straight to next where there is none) and the greeting by name.
void PlazaTalk_SayOwnHelloThen(PlazaTalk &t, s32 next);
void PlazaTalk_SayDayPartThen(PlazaTalk &t, s32 next);
void PlazaTalk_GreetByNameThen(PlazaTalk &t, s32 next);
// The own turn hides the wait icon and gives true; the partner's shows the
// wait; any other talk state breaks the talk.
bool PlazaTalk_IsOwnTurn(PlazaTalk &t);
// The broken talk's message, the lobby told, then next.
void PlazaTalk_BreakOff(PlazaTalk &t, s32 next);
// own = 1 for the own item, else the partner's.
void PlazaTalk_SetItemWord(PlazaTalk &t, u32 word, u32 own);
u32 PlazaTalk_ItemOf(PlazaTalk &t, u32 own);

// Menus: count items of entries first.., values 0..; last 1 uses entry 517
// for the last item, 2 entry 235. The reply timer starts.
void PlazaTalk_OpenMenu(PlazaTalk &t, u32 count, u32 first, u32 last);
void PlazaTalk_OpenRandomMenu(PlazaTalk &t);
// A chosen value, or -1 (nothing yet; cancel is ignored). The reminder
// shows on the timer's 450th frame.
s32 PlazaTalk_ProcessMenu(PlazaTalk &t);
void PlazaTalk_CloseMenu(PlazaTalk &t);

void PlazaTalk_WaitMessage(PlazaTalk &t, s32 next);
void PlazaTalk_WaitFrames(PlazaTalk &t, u32 frames, s32 next);
// Shows the wait icon and the 450-frame reminder.
void PlazaTalk_WaitPartner(PlazaTalk &t);
void PlazaTalk_HideWaitIcon(PlazaTalk &t);

void PlazaTalk_ArmAnswer(PlazaTalk &t, u32 value, u32 talkState);
u32 PlazaTalk_IsAnswerDone(const PlazaTalk &t);
u32 PlazaTalk_GetRecordedState(const PlazaTalk &t);

void PlazaTalk_NoteActivity(PlazaTalk &t);
void PlazaTalk_LogActivity(PlazaTalk &t);
void PlazaTalk_SetStatus(PlazaTalk &t, u32 status);
void PlazaTalk_GiveKeys(PlazaTalk &t);
// Ends the talk with the message, talk invalid, 128 frames, then next.
void PlazaTalk_Finish(PlazaTalk &t, u32 entry, s32 next);
