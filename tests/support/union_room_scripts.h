#pragma once
// The union room's scripts for a test, one file for the home map and the
// room (both read script file 0): 1 is the figures' talk, 5 the script a
// linked child starts (the group script), 100 takes the player from home
// into the room (339) and waits there for A, 101 leaves it: busy (314)
// until A, then the link's end (315). The talk installs the room's
// commands (317), reads the room's greeting message (312), asks the
// figure's talk type (320), places the request (326), waits for the
// connect result (321); linked, it asks for the card swap (323 kind 0,
// command 99) and waits for the reply (324); the group script reads the
// greeting too, shows the talk (313 with 11), waits for that request
// (325) and accepts it (323 kind 1, command 103). Both meet at sync 80,
// swap cards (173), read the party choice (698, none here) and end the
// talk (318), then bring the figures back (322). A failed link shows
// message 2 and waits for A. Each records what it read in the
// variables below and sets kUnionStep to 1 at its end (2 after the
// failure's message).
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

inline constexpr u16 kUnionFigureScript = 1;
inline constexpr u16 kUnionEnterScript = 100;
inline constexpr u16 kUnionLeaveScript = 101;
inline constexpr u16 kUnionTalkType = 0x4000;
inline constexpr u16 kUnionPlaced = 0x4001;
inline constexpr u16 kUnionConnect = 0x4002;
inline constexpr u16 kUnionReply = 0x4003;
inline constexpr u16 kUnionChoice = 0x4004;
inline constexpr u16 kUnionGreeting = 0x4005;
inline constexpr u16 kUnionStep = 0x4006;
inline constexpr u16 kUnionRoomGreeting = 0x4007;
inline constexpr u16 kUnionEntry = 0x4008;
// What kUnionEntry holds until 698 has written it.
inline constexpr u16 kUnionUnread = 0xFFFF;
inline constexpr u16 kUnionTalkActivity = 11;
inline constexpr u16 kUnionCardSync = 80;
inline constexpr u8 kUnionFailedMessage = 2;
inline constexpr u8 kUnionLeaveMessage = 3;

class ScriptBuilder;

std::vector<u8> UnionRoomScripts();
// The figures' talk and the group script alone, as the next script of b
// (each opens none: the caller's Script() comes first).
void AddUnionRoomTalkScript(ScriptBuilder &b);
void AddUnionRoomGroupScript(ScriptBuilder &b);
// Texts of bank 0: the scene's two, then the failure's and the leave's.
std::vector<std::string> UnionRoomTexts();

} // namespace test
