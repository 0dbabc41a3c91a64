// The SSL's exponentiations take their numbers from the stack's allocator:
// with the crypto library's own heap full (as the game's OS heap is), a
// signature check and the key exchange still compute, and every block goes
// back to the stack's allocator; without a stack they use the crypto
// library's heap as before.
#include "soc/cps.h"
#include "soc/cps_ssl.h"

#include "crypto/crypto_alloc.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int sTaken;
int sGiven;

void *Counted(u32 size)
{
    sTaken++;
    return std::malloc(size);
}

void Returned(void *block)
{
    sGiven++;
    std::free(block);
}

void *Full(u32)
{
    return nullptr;
}

void Nothing(void *) {}

// 2^3 mod 11 = 8 through the public-key step, 3^5 mod 7 = 5 through the
// limbs.
int Compute()
{
    const u8 value[] = { 2 };
    const u8 modulus[] = { 11 };
    const u8 exponent[] = { 3 };
    u8 out[1] = { 0xFF };
    const int rsa = CPSi_RsaPublic(out, value, 1, modulus, 1, exponent, 1);
    const u16 base[] = { 3 };
    const u16 power[] = { 5 };
    const u16 seven[] = { 7 };
    u16 result[1] = { 0 };
    const int limbs = CPSi_BnModExp(result, base, power, 1, seven);
    std::printf("rsa %d out %u limbs %d result %u\n", rsa, out[0], limbs, result[0]);
    return 0;
}

TEST(CpsSslMemory, TheExponentiationsUseTheStacksAllocatorWhenTheCryptoHeapIsFull)
{
    const test::ChildResult running = test::ForkRun([] {
        Crypto_SetAllocator(Full, Nothing);
        CpsStackConfig config {};
        config.allocate = Counted;
        config.release = Returned;
        CPS_Start(&config);
        Compute();
        std::printf("taken %d given back %d\n", sTaken, sGiven);
        return 0;
    });
    ASSERT_TRUE(running.exited) << running.output;
    EXPECT_NE(running.output.find("rsa 0 out 8 limbs 1 result 5\n"), std::string::npos) << running.output;
    EXPECT_EQ(running.output.find("taken 0 "), std::string::npos) << running.output;
    const size_t at = running.output.find("taken ");
    ASSERT_NE(at, std::string::npos) << running.output;
    int taken = -1;
    int given = -2;
    std::sscanf(running.output.c_str() + at, "taken %d given back %d", &taken, &given);
    EXPECT_EQ(taken, given) << running.output;

    // No stack: the crypto library's own heap, here the counting one.
    const test::ChildResult alone = test::ForkRun([] {
        Crypto_SetAllocator(Counted, Returned);
        Compute();
        std::printf("taken %d given back %d\n", sTaken, sGiven);
        return 0;
    });
    ASSERT_TRUE(alone.exited) << alone.output;
    EXPECT_NE(alone.output.find("rsa 0 out 8 limbs 1 result 5\n"), std::string::npos) << alone.output;
    EXPECT_EQ(alone.output.find("taken 0 "), std::string::npos) << alone.output;
}

} // namespace
