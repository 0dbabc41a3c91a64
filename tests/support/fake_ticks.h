#pragma once
// A tick counter a test moves by hand: while it lives, Timer_GetTicks reads
// it instead of the system tick; it starts at a nonzero count. One at a
// time; the system's tick comes back when it goes out of scope.
#include "zul/types.h"

namespace test {

class FakeTicks {
public:
    FakeTicks();
    ~FakeTicks();
    FakeTicks(const FakeTicks &) = delete;
    FakeTicks &operator=(const FakeTicks &) = delete;

    void AdvanceMilliseconds(u64 milliseconds);
    void AdvanceSeconds(u64 seconds) { AdvanceMilliseconds(seconds * 1000); }
    u64 Ticks() const;
};

} // namespace test
