/*
 * Reruns its own test in a new process, because a seed set by another test in this one would hide
 * the default; the child checks the values and the parent its exit.
 */
#include "game/system/numbers/random.h"

#include "support/fork_run.h"

#include <gtest/gtest.h>

namespace {

// A new process has never seeded the twister.
TEST(RandomMT, UnseededTwisterStartsFrom5489)
{
    if (test::InFreshProcess()) {
        EXPECT_EQ(RandomMT_Next(), 3499211612u);
        EXPECT_EQ(RandomMT_Next(), 581869302u);
        return;
    }
    test::ChildResult child = test::RerunInFreshProcess();
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
