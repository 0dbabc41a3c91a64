#pragma once
// Talking to a linked player in the battle room: facing another player's
// figure and pressing the talk button shows a greeting (the partner's name
// and a line by the stars on the partner's trainer card) and then the
// partner's card. The card's star byte is the partner's: counts above 5
// read as 5. The screen gets a copy of the card with its own-card and
// live-time marks cleared. Without the partner's card no talk starts.
//
// Sources: talk.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 TALK_GREETING_FIRST_ENTRY = 2;
inline constexpr u32 TALK_MAX_STARS = 5;

// Called by the room's input on the talk button while roaming; false,
// starting nothing, when nobody stands on the tile ahead, a field task
// runs or the partner's card has not come.
bool TalkToPlayer_TryStart(FieldSystem *fieldSystem);
// The running talk's state (0-7), or -1 without one.
s32 TalkToPlayer_GetState();
// The greeting entry the last talk printed (-1 none).
s32 TalkToPlayer_GetGreeting();
