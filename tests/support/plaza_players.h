#pragma once
// N players of the plaza, each a forked process of its own with its own
// lobby system and lobby client, logged in to tools/online-service's chat
// and lobby web services on 127.0.0.1. Each child starts the host stack,
// a save with a one-creature party, the message banks it is given and the
// lobby system, comes into the main room (player i starts 1.5 s after
// player 0, so that one makes the room the others find), waits until it sees
// every other player there and then runs the test's body. Frame() runs one
// frame in the main loop's order (pen, input, lobby client, the running
// process if any: the plaza room, the minigame entry or a sub-application,
// wipes, tasks, V-blank) at the handheld's pace of about 16 ms, and moves
// the server clock on a second every 25 frames.
//
// A board in memory shared by all children (mapped before the fork) lets
// the bodies wait for one another's steps. Every child ends with the test:
// ForkRunSideBySide kills those that outlive its timeout.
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
    PlazaBoard *board = nullptr;
    // Pen state applied at the next frame.
    bool touch = false;
    u16 touchX = 0;
    u16 touchY = 0;
    u32 frame = 0;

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
};

// Runs body in one process per user id and returns each child's result.
// body returns 0 for success; the harness logs the lobby client out after it.
std::vector<ChildResult> RunPlazaPlayers(const PlazaPlayersConfig &config,
    const std::function<int(PlazaPlayer &)> &body);

} // namespace test
