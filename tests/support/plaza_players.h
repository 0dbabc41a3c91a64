#pragma once
// N players of the plaza, each a forked process of its own with its own
// lobby system and lobby client, logged in to tools/online-service's chat
// and lobby web services on 127.0.0.1. Each child starts the host stack,
// a save with a one-creature party, the message banks it is given and the
// lobby system, comes into the main room (player i starts 1.5 s after
// player 0, so that one makes the room the others find), waits until it sees
// every other player there and then runs the test's body. Frame() runs one
// frame in the main loop's order (pen, held keys, input, the online step,
// lobby client, the running process if any and onFrame: the plaza room, a
// sub-application manager, wipes, tasks, V-blank) every config.frameMs
// (16 ms, about the handheld's pace, a frame's own work included), and
// moves the server clock on a second every config.framesPerSecond frames.
//
// A board in memory shared by all children (mapped before the fork) lets
// the bodies wait for one another's steps. Every child ends with the test:
// ForkRunSideBySide kills those that outlive its timeout.
//
// With config.online (support/plaza_players_online.h) each player also
// goes online: PlazaMatchOnline logs the match context in before the lobby,
// so that the recruits' peer match is the real one, and steps it each frame
// while driveMatch is set; PlazaLinkOnline starts the link's lobby states
// instead, which log in, start the lobby client and run with the main
// loop's link update each frame. After the body the harness lets it go.
#include "support/fork_run.h"
#include "zul/types.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct LobbySystem;
struct SaveData;
struct Process;

namespace test {

inline constexpr u32 PLAZA_PLAYERS_MAX = 8;
inline constexpr u32 PLAZA_BOARD_VALUES = 16;

struct PlazaPlayersPorts {
    u16 chat;
    u16 web;
    u16 dns;
};

// The service's arguments for the players' meeting place: chat with the
// lobby's game key, the lobby web storage and the names of both (extra
// after them); also points the name look-ups at ports.dns. A test program
// starts it as OnlineService (support/online_service.h, which needs the
// program's ZUL_ONLINE_SERVICE).
std::vector<std::string> PlazaServiceArgs(const PlazaPlayersPorts &ports,
    const std::vector<std::string> &extra = {});

// Values each player publishes for the others (steps reached, counts seen).
struct PlazaBoard {
    std::atomic<s32> value[PLAZA_PLAYERS_MAX][PLAZA_BOARD_VALUES];
};

struct PlazaPlayer {
    u32 index = 0;
    s32 userId = 0;
    std::vector<s32> others;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    // Run by Frame() until Process_Run reports its end; then Frame() frees
    // it, clears this and returns false.
    Process *process = nullptr;
    // Run by Frame() in the process's place, after it (a body that runs a
    // manager of processes, as the lobby application does).
    std::function<void()> onFrame;
    PlazaBoard *board = nullptr;
    // Pen state applied at the next frame.
    bool touch = false;
    u16 touchX = 0;
    u16 touchY = 0;
    // This player's frame pace from now on (0: the config's).
    int frameMs = 0;
    // Keys held at the next frame (SIM_KEY_* bits; 0 none).
    u16 keys = 0;
    u32 frame = 0;
    // With config.online: Frame() steps the match context while set, and
    // keeps its last result other than 0 here.
    bool driveMatch = true;
    s32 matchResult = 0;

    bool Frame();
    // The pace Frame() keeps (the client's and the game's clocks, the
    // handheld's frame time), for a frame the caller runs itself.
    void Pace();
    // Frames until done() or limitMs of wall time; false on the limit or
    // when the process ended first.
    bool FramesUntil(const std::function<bool()> &done, int limitMs = 20000);
    // Frames until another player's board value reaches at least value.
    bool WaitFor(u32 player, u32 slot, s32 value, int limitMs = 20000);
    void Publish(u32 slot, s32 value);
};

// The match context's side of each player (support/plaza_players_online.h
// gives the real one), kept out of the harness so that programs without the
// match need not link it.
struct PlazaPlayersOnline {
    // In the parent, before the fork.
    void (*prepare)(u32 players);
    // The socket layer and the online library of player index.
    bool (*startStack)(u32 index);
    // After the lobby system was made; profile: the own lobby profile.
    bool (*logIn)(SaveData *save, u32 index, u32 players, const u8 *profile);
    // Once a frame while driveMatch; the match's result.
    s32 (*step)();
    void (*logOut)(PlazaPlayer &player);
    u32 playersMax;
    // logIn starts the lobby client and the step runs it (the link's lobby
    // states do both).
    bool stepRunsLobby = false;
    bool startsLobby = false;
};

struct PlazaPlayersConfig {
    PlazaPlayersPorts ports {};
    std::vector<s32> userIds;
    // Message banks (id, bytes) written to the archive before the start.
    std::map<u32, std::vector<u8>> banks;
    // Creature kind of each player's party (the first when shorter).
    std::vector<u16> kinds { 25 };
    // Their personality values (the nature is the value mod 25); 6 + the
    // player's index where not given.
    std::vector<u32> personalities;
    // Their trainers' languages (the save's own where not given).
    std::vector<u32> languages;
    int timeoutSeconds = 120;
    // Run first in each child (with the player's index), before the host
    // stack starts: a window that must open before the heaps are made.
    std::function<void(u32)> prepare;
    // The frame's pace and the server clock's second in frames. The plaza
    // runs at 30 frames a second: a case whose frame counts must keep time
    // with the wall clock (the recruit's 60 s beside the match's own
    // waits) asks for 33 ms and 30.
    int frameMs = 16;
    u32 framesPerSecond = 25;
    // Each player logs the match context in first (null: no match).
    const PlazaPlayersOnline *online = nullptr;
};

// Runs body in one process per user id and returns each child's result.
// body returns 0 for success; the harness logs the lobby client out after it.
std::vector<ChildResult> RunPlazaPlayers(const PlazaPlayersConfig &config,
    const std::function<int(PlazaPlayer &)> &body);

} // namespace test
