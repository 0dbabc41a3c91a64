#pragma once
// A talk between two players of the plaza, over the lobby's talk channel
// (lobby_talk.h): the requester (the own player pressed A facing another
// player) and the responder (another player asked the own one) each run a
// scripted conversation from message bank 662: greetings in both players'
// languages and times of day, then comparing items (and taking the
// partner's) or a question out of 30 that both answer, until the requester
// ends it. Both routines are pushed over the player control and return 1
// once the talk has ended, broken or never started.
//
// Everything a peer sends reaches this only through the lobby's talk record:
// a turn value outside the script's (an answer outside 6-125, an unknown
// choice) ends the talk with message 356 (requester) or 45 (responder); a
// profile's home hour above 24 counts as the day, a language outside the
// greeting table as the default one. No peer value indexes a table.
//
// Main thread. Sources: plaza_talk.cpp, plaza_talk_requester.cpp,
// plaza_talk_responder.cpp.
#include "zul/types.h"

struct LobbyProfile;
struct LobbySystem;
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaTalk_Requester;
extern const PlazaEventRoutine PlazaTalk_Responder;

inline constexpr u32 PLAZA_TALK_TOPICS = 30;
inline constexpr u32 PLAZA_TALK_QUESTIONS_OFFERED = 4;
inline constexpr u32 PLAZA_TALK_NO_ANSWER = 126;
inline constexpr u32 PLAZA_TALK_REMINDER_FRAMES = 450;
inline constexpr u32 PLAZA_TALK_END_FRAMES = 128;

// Turn values: 0 greeting done, 1 question accepted, 2 item talk done, 3
// the requester takes the responder's item, 4 same items, 5 ask a
// question, 6-125 an answer + 6, 126 no answer.
enum PlazaTalkTurn : u32 {
    PLAZA_TURN_GREETED = 0,
    PLAZA_TURN_QUESTION_ACCEPTED = 1,
    PLAZA_TURN_ITEMS_DONE = 2,
    PLAZA_TURN_TAKE_ITEM = 3,
    PLAZA_TURN_SAME_ITEMS = 4,
    PLAZA_TURN_ASK = 5,
    PLAZA_TURN_ANSWER_FIRST = 6,
    PLAZA_TURN_ANSWER_LAST = 125,
};

// 0 morning (hours 4-10), 1 day (11-18), 2 evening (0-3, 19-24); a larger
// hour is a failed check and counts as the day.
u32 PlazaTalk_DayPartOf(const LobbyProfile *profile);
// Bank 662 entry of the greeting by both players' languages (0-7; any
// other as 2).
u32 PlazaTalk_GreetingEntry(u32 firstLanguage, u32 secondLanguage);
// The wording for a VIP partner: the entry's replacement, or the entry.
u32 PlazaTalk_VipEntry(u32 entry);
