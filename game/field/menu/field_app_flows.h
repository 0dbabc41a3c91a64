#pragma once
// Child field tasks that scripts hand whole screens to: each runs as the
// calling task's child, so the caller goes on in the frame it ends. The
// screens close the map and leave it closed unless said otherwise; the
// caller reopens it. A flow that cannot start (no task, no room) starts
// nothing and gives false, and its result words keep their values.
//
// The game's completion, the link club, the partner's trainer card and the ball-capsule editor are not
// built yet: each ends in its first frame having done nothing (the link
// club's result 0, nothing chosen).
//
// Sources: field_app_flows.cpp.
#include "zul/types.h"

struct FieldTask;
struct PartyMenuArgs;

// The party menu in its mode until it ends on confirm or cancel (slot 6 or
// 7); any other slot shows that creature's summary and the menu again. The
// record stays the caller's and holds the last menu's results; the union
// room (when there is one) is told 1 for confirm, 2 for cancel.
bool FieldTask_CallPartyMenuWithSummary(FieldTask *task, PartyMenuArgs *args);

// The fixed-phrase input for one word (word2 null) or two, starting from
// the words given (0xFFFF for none). entered = 1 and the words written when
// the player confirmed a change, else entered = 0 and the words untouched.
bool FieldTask_CallPhraseInput(FieldTask *task, u16 *entered, u16 *word1, u16 *word2);

// The sentence tasks are sentence_input.h.

// The dress-up studio for a party creature on photo 0 in the mode, the map
// reopened after it; result = 1 when the studio saved the photo, else 0.
// False for a slot outside the party.
bool FieldTask_CallDressUp(FieldTask *task, u32 slot, u32 mode, u16 *result);

// The slot machine n (0-11) with today's setting, the saved coins and the
// game records, score event 5 added as it starts. After the visit: a gain
// of 1,000 coins or more is a TV topic, the coins are stored (at most
// 50,000) and variable 0x4040 is raised to the visit's best streak. False,
// starting nothing, for a machine of 12 or more.
bool FieldTask_CallSlotMachine(FieldTask *task, u32 machine);

// The linked trade (script command 174): the trade screen; after each
// completed exchange the trade film in exchange mode, a trade evolution
// (its scene on heap 26), the count and score event 16, then the screen
// again, which first saves both games together. Ends when a screen ends
// without a trade; the map stays closed. False, starting nothing, without
// room for the record and its three buffers (heap 32).
bool FieldTask_CallInGameTrade(FieldTask *task);
// The friend registration of the linked players (friend_registration.h).
bool FieldTask_CallFriendRegistration(FieldTask *task);
// The result (when given) is written before the flow runs.
// The online club's session (registered at start-up): request kind 1 with
// a result variable, else kind 2. False when no club is registered.
using FieldLinkClubStarter = bool (*)(FieldTask *task, u16 *result);
void FieldFlows_SetLinkClubStarter(FieldLinkClubStarter starter);
bool FieldTask_CallLinkClub(FieldTask *task, u16 *result);
// The linked trade flow, as the online club starts it.
bool FieldTask_StartLinkTrade(FieldTask *task);
bool FieldTask_CallPartnerTrainerCard(FieldTask *task);
