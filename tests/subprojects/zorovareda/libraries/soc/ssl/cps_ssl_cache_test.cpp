// The process-wide session cache: which slot a store takes, and what a
// look-up and a removal find.
#include "ssl_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace ssltest;

SslConnection Session(u8 id)
{
    SslConnection ssl {};
    std::memset(ssl.keyArea, id, 32);
    std::memset(ssl.secret, id + 1, 48);
    return ssl;
}

TEST(CpsSslCache, StoresReuseThePeersSlotThenAFreeOneThenTheOldest)
{
    EXPECT_EQ(test::ForkRun([] {
        CPS_SslClearSessionCache();
        SslConnection a = Session(1), b = Session(2), c = Session(3), d = Session(4), e = Session(5);
        CHECK(CPSi_SslCacheStore(&a, 10, 1) == 0);
        CHECK(CPSi_SslCacheStore(&b, 20, 2) == 1);
        // Same peer: its own slot, though slots 2 and 3 are free.
        CHECK(CPSi_SslCacheStore(&c, 10, 1) == 0);
        CHECK(CPSi_SslCacheStore(&d, 30, 3) == 2);
        CHECK(CPSi_SslCacheStore(&a, 40, 4) == 3);
        // All four valid and no match: the oldest store (b's) goes.
        CHECK(CPSi_SslCacheStore(&e, 50, 5) == 1);
        SslConnection probe {};
        CHECK(CPSi_SslCacheLookup(&probe, 20, 2) == 0 && probe.sessionHeld == 0);
        CHECK(CPSi_SslCacheLookup(&probe, 10, 1) == 1 && probe.sessionHeld == 1);
        CHECK(probe.keyArea[0] == 3 && probe.keyArea[31] == 3 && probe.secret[47] == 4);
        // A removal invalidates the entry with the held id.
        CPSi_SslCacheRemove(&probe);
        CHECK(CPSi_SslCacheLookup(&probe, 10, 1) == 0);
        CPS_SslClearSessionCache();
        CHECK(CPSi_SslCacheLookup(&probe, 50, 5) == 0);
        return 0;
    }).exitCode, 0);
}

// A resumed handshake checks no certificate, so a session resumes only for
// the host name its chain was checked against, though address and port
// are the same.
TEST(CpsSslCache, ASessionResumesOnlyForTheNameItWasCheckedFor)
{
    EXPECT_EQ(test::ForkRun([] {
        CPS_SslClearSessionCache();
        SslConnection first = Session(1), second = Session(2);
        first.hostName = "service.test";
        second.hostName = "other.test";
        CHECK(CPSi_SslCacheStore(&first, 10, 1) == 0);
        // Another name at the same peer takes a slot of its own.
        CHECK(CPSi_SslCacheStore(&second, 10, 1) == 1);
        const struct {
            const char *host;
            int hit;
            u8 id;
        } cases[] = { { "service.test", 1, 1 }, { "other.test", 1, 2 }, { "127.0.0.1", 0, 0 }, { nullptr, 0, 0 },
            { "service.tes", 0, 0 } };
        for (const auto &c : cases) {
            SslConnection probe {};
            probe.hostName = c.host;
            CHECK(CPSi_SslCacheLookup(&probe, 10, 1) == c.hit);
            CHECK(c.hit == 0 || probe.keyArea[0] == c.id);
        }
        // A name too long to keep is not resumed.
        std::string longName(200, 'n');
        SslConnection wide = Session(3);
        wide.hostName = longName.c_str();
        CPSi_SslCacheStore(&wide, 20, 2);
        SslConnection probe {};
        probe.hostName = longName.c_str();
        CHECK(CPSi_SslCacheLookup(&probe, 20, 2) == 0);
        return 0;
    }).exitCode, 0);
}

TEST(CpsSslCache, RandomBytesAreNeverZeroAndDifferPerCall)
{
    EXPECT_EQ(test::ForkRun([] {
        StartSecureStack();
        u8 first[28], second[28];
        CPSi_SslRandomBytes(first, sizeof first);
        CPSi_SslRandomBytes(second, sizeof second);
        CHECK(std::memcmp(first, second, sizeof first) != 0);
        for (u8 b : first) {
            CHECK(b != 0);
        }
        CPS_SslAddEntropy("more", 4);
        CPSi_SslRandomBytes(second, sizeof second);
        CHECK(std::memcmp(first, second, sizeof first) != 0);
        return 0;
    }).exitCode, 0);
}

TEST(CpsSslCache, TwoProcessesWithOneStackSeedDrawDifferentSecrets)
{
    // The stack's generator is seeded alike in both; the host's source is not.
    std::string drawn[2];
    for (std::string &text : drawn) {
        test::ChildResult r = test::ForkRun([] {
            StartSecureStack();
            u8 bytes[16];
            CPSi_SslRandomBytes(bytes, sizeof bytes);
            for (u8 b : bytes) {
                std::printf("%02x", b);
            }
            return 0;
        });
        text = r.output;
    }
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_NE(drawn[0], drawn[1]);
}

} // namespace
