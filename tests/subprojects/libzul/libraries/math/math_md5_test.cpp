/*
 * Pins down that the MD5 functions write to neither digest nor context, by filling both with known
 * bytes and comparing afterwards.
 */
#include "math/math_md5.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The entry points compute nothing: callers see their buffers unchanged.
TEST(Md5, EntryPointsLeaveDigestAndContextAsTheyWere)
{
    u8 digest[MD5_DIGEST_SIZE];
    std::memset(digest, 0x5A, sizeof(digest));
    Md5_Digest(digest, "abc", 3);
    for (u8 byte : digest) {
        EXPECT_EQ(byte, 0x5A);
    }

    Md5Context context;
    // A fill different from the digest's 0x5A, so that bytes copied from one buffer to the other
    // would show.
    std::memset(&context, 0x11, sizeof(context));
    Md5_Init(&context);
    Md5_Update(&context, "abc", 3);
    Md5_Final(&context, digest);
    Md5i_Init(&context);
    Md5i_Update(&context, "abc", 3);
    Md5i_Final(digest, &context);
    const u8 *raw = reinterpret_cast<const u8 *>(&context);
    for (size_t i = 0; i < sizeof(context); i++) {
        EXPECT_EQ(raw[i], 0x11) << i;
    }
    EXPECT_EQ(digest[0], 0x5A);
}

}
