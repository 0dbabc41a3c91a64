#pragma once
// Counts the game's failed consistency checks while it lives: assertions are
// switched on and reported through a fatal-screen hook that only counts.
// The port options and hooks are restored afterwards.
#include "port/port_config.h"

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
    PortConfig saved_;
};

} // namespace test
