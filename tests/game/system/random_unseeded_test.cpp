#include "game/system/random.h"

#include <gtest/gtest.h>

#include "support/fork_run.h"

namespace {

// A fresh process has never seeded the twister; the child sees that state.
TEST(RandomMT, UnseededTwisterStartsFrom5489)
{
    test::ChildResult child = test::ForkRun([] {
        return RandomMT_Next() == 3499211612u && RandomMT_Next() == 581869302u ? 0 : 1;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

}
