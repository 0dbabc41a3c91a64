#pragma once
// A play script: keys the program presses itself, for tests that drive the
// real program (`zul [--net-host|--net-client] --play-script FILE`). The
// script's steps run one after another, a line each:
//   press KEYS          held one frame, then released one frame
//   hold KEYS N         held N frames
//   idle N              nothing for N frames
//   wait COND           until the game says COND holds, 4 frames in a row
//   walk KEYS COND      KEYS pressed for a frame whenever the game says
//                       `field` holds (the player may move), until COND
//   tap KEYS COND       KEYS pressed for a frame every 16th frame until COND
//   plaza-walk KEYS COND  as walk, but the player may move when the game
//                       says `plaza` holds (its own keys in the plaza room)
//   touch X Y N         the pen down at X,Y (lower screen) for N frames,
//                       then lifted for a frame
//   limit N             the frames a wait may take from now on (3600)
//   print TEXT          TEXT on standard output
//   quit                the program ends (0)
// KEYS is a comma-separated list of A B X Y L R START SELECT UP DOWN LEFT
// RIGHT. Blank lines and lines opening with # are skipped. The game
// answers conditions through the function it registers: 1 holds, 0 not
// yet, -1 a condition it does not know. It is also asked `frame` once
// every frame (the answer unused), so it can latch what passes quickly. A wait past its limit ends the
// program with 3 (asking the game for the condition `report` first, which
// may print where it stands), an unknown condition or a bad line with 4,
// each saying which line.
#include <string>

using SimPlayCondition = int (*)(const char *condition);

void SIM_SetPlayCondition(SimPlayCondition condition);
// Reads the script; false (and a message) when the file cannot be read.
bool SIM_LoadPlayScript(const std::string &path);
// One frame of the script, before the frame's input is read.
void SIM_RunPlayScriptFrame();
// The path after --play-script in the arguments, or empty.
std::string SIM_FindPlayScriptArgument(int argc, char **argv);
