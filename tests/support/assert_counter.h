#pragma once
// Counts the game's failed consistency checks while it lives: assertions are
// switched on and reported through a fatal-screen hook that only counts.
// The registered port switches and hooks are restored afterwards.
#include "game/system/frame/game_port.h"

namespace test {

class AssertCounter {
public:
    AssertCounter();
    ~AssertCounter();
    AssertCounter(const AssertCounter &) = delete;
    AssertCounter &operator=(const AssertCounter &) = delete;

    int count() const;
    void reset();

private:
    const GamePort *saved_;
    GamePort counting_;
};

} // namespace test
