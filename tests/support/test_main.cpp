#include "support/fork_run.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (const char *probe = std::getenv(test::kArgvProbeVariable)) {
        FILE *out = std::fopen(probe, "w");
        if (out != nullptr) {
            for (int i = 0; i < argc; i++) {
                std::fprintf(out, "%s\n", argv[i]);
            }
            std::fclose(out);
        }
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
