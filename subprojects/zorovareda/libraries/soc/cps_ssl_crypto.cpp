/*
 * Adapts the SSL stack's hash, RC4 and modular exponentiation calls to the program's crypto
 * library. The digest and cipher functions pass straight through, while the limb exponentiations
 * convert their numbers to big-endian bytes and back. Scoped objects switch the thread's allocator
 * and own the big numbers, so early returns release and restore in the right order. The limb
 * functions return 1 for success, but CPSi_RsaPublic returns 0.
 */
#include "soc/cps_ssl.h"

#include "crypto/bignum.h"
#include "crypto/crypto_alloc.h"

#include <vector>

void CPSi_Md5Init(CpsMd5Context *context)
{
    Digest_Md5Begin(context);
}

void CPSi_Md5Update(CpsMd5Context *context, const void *bytes, u32 count)
{
    Digest_Md5Feed(context, bytes, count);
}

void CPSi_Md5Final(CpsMd5Context *context, u8 *out)
{
    Digest_Md5Finish(out, context);
}

void CPSi_Sha1Init(CpsSha1Context *context)
{
    Sha1_Init(context);
}

void CPSi_Sha1Update(CpsSha1Context *context, const void *bytes, u32 count)
{
    Sha1_Update(context, bytes, count);
}

void CPSi_Sha1Final(CpsSha1Context *context, u8 *out)
{
    Sha1_Final(context, out);
}

void CPSi_Rc4Init(CpsRc4State *state, const u8 *key, u32 length)
{
    Rc4_Init(state, key, length);
}

// Works in place and advances the state, so buffers must be passed in stream order.
void CPSi_Rc4Crypt(CpsRc4State *state, u8 *buffer, u32 count)
{
    Rc4_Process(state, buffer, count, buffer);
}

namespace {

// The exponentiations take their numbers from the stack's allocator while
// it has one: the OS heap they would use otherwise is the game's, and full.
struct StackMemory {
    CryptoThreadAllocator previous;
    // Records what the constructor found, so the destructor puts an allocator back only if one was
    // replaced.
    bool set;
    StackMemory() : previous {}, set(CPSi_HasAllocator() != 0)
    {
        if (set) {
            previous = Crypto_SetThreadAllocator({ CPS_Allocate, CPS_Release });
        }
    }
    ~StackMemory()
    {
        if (set) {
            Crypto_SetThreadAllocator(previous);
        }
    }
};

// Owns the three inputs and the result of one exponentiation.
struct ExpNumbers {
    BigNum r, a, e, m;
    BigNumContext *ctx = nullptr;
    ExpNumbers()
    {
        BigNum_Init(&r);
        BigNum_Init(&a);
        BigNum_Init(&e);
        BigNum_Init(&m);
    }
    ~ExpNumbers()
    {
        BigNum_Free(&r);
        BigNum_Free(&a);
        BigNum_Free(&e);
        BigNum_Free(&m);
        if (ctx != nullptr) {
            BigNumContext_Free(ctx);
        }
    }
};

// Limbs come least significant first; the bytes go out most significant first. { 0x0201, 0x0403 }
// becomes 04 03 02 01.
std::vector<u8> LimbsToBytes(const u16 *limbs, u32 n)
{
    std::vector<u8> bytes(n * 2);
    for (u32 i = 0; i < n; i++) {
        bytes[(n - 1 - i) * 2] = u8(limbs[i] >> 8);
        bytes[(n - 1 - i) * 2 + 1] = u8(limbs[i]);
    }
    return bytes;
}

int ModExpLimbs(u16 *result, const u16 *base, const u16 *exponent, u32 n, const u16 *modulus, bool mont)
{
    // Must be declared before the numbers: destruction runs in reverse, so they are freed while
    // the allocator they came from is still set.
    const StackMemory memory;
    ExpNumbers x;
    std::vector<u8> b = LimbsToBytes(base, n), e = LimbsToBytes(exponent, n), m = LimbsToBytes(modulus, n);
    x.ctx = BigNumContext_New();
    if (x.ctx == nullptr || BigNum_FromBytes(b.data(), s32(b.size()), &x.a) == nullptr ||
        BigNum_FromBytes(e.data(), s32(e.size()), &x.e) == nullptr ||
        BigNum_FromBytes(m.data(), s32(m.size()), &x.m) == nullptr || x.m.used == 0) {
        return 0;
    }
    int ok = mont ? BigNum_ModExpMont(&x.r, &x.a, &x.e, &x.m, x.ctx, nullptr)
                  : BigNum_ModExp(&x.r, &x.a, &x.e, &x.m, x.ctx);
    if (!ok) {
        return 0;
    }
    std::vector<u8> out(size_t(BigNum_NumBits(&x.r) + 7) / 8 + 1);
    s32 length = BigNum_ToBytes(&x.r, out.data());
    // Limbs beyond the result's length are filled with zero. Three bytes AA BB CC with n = 2 give
    // 0xBBCC and 0x00AA. For limbs past the end, at wraps around but is not used.
    for (u32 i = 0; i < n; i++) {
        u32 at = u32(length) - 1 - 2 * i; // least significant byte of limb i
        u16 low = 2 * i < u32(length) ? out[at] : 0;
        u16 high = 2 * i + 1 < u32(length) ? out[at - 1] : 0;
        result[i] = u16(high << 8 | low);
    }
    return 1;
}

} // namespace

int CPSi_BnModExp(u16 *result, const u16 *base, const u16 *exponent, u32 n, const u16 *modulus)
{
    return ModExpLimbs(result, base, exponent, n, modulus, false);
}

int CPSi_BnModExpMont(u16 *result, const u16 *base, const u16 *exponent, u32 n, const u16 *modulus)
{
    // Montgomery reduction needs an odd modulus, and the lowest bit is in limb 0. An even one
    // reports failure and leaves result unwritten.
    return (modulus[0] & 1) != 0 ? ModExpLimbs(result, base, exponent, n, modulus, true) : 0;
}

int CPSi_RsaPublic(u8 *out, const u8 *value, u32 valueLength, const u8 *modulus, u32 modulusLength,
    const u8 *exponent, u32 exponentLength)
{
    if (modulusLength == 0 || exponentLength == 0 || valueLength == 0) {
        return 1;
    }
    const StackMemory memory;
    ExpNumbers x;
    x.ctx = BigNumContext_New();
    if (x.ctx == nullptr || BigNum_FromBytes(value, s32(valueLength), &x.a) == nullptr ||
        BigNum_FromBytes(exponent, s32(exponentLength), &x.e) == nullptr ||
        BigNum_FromBytes(modulus, s32(modulusLength), &x.m) == nullptr || x.m.used == 0) {
        return 1;
    }
    s32 previous = CPSi_SslEnterPriority();
    int ok = BigNum_ModExp(&x.r, &x.a, &x.e, &x.m, x.ctx);
    // Restored before the result is looked at, so a failed exponentiation doesn't leave the thread
    // at the SSL priority.
    CPSi_SslLeavePriority(previous);
    if (!ok) {
        return 1;
    }
    u32 length = u32(BigNum_NumBits(&x.r) + 7) / 8;
    if (length > modulusLength) {
        return 1;
    }
    std::vector<u8> bytes(length + 1);
    BigNum_ToBytes(&x.r, bytes.data());
    // Pads on the left to the modulus size. A PKCS #1 block starts with a zero byte, so for a
    // 128-byte key the number has 127 bytes, and the zero must be put back before VerifySignature
    // compares.
    std::fill(out, out + modulusLength - length, u8(0));
    std::copy(bytes.begin(), bytes.begin() + length, out + modulusLength - length);
    return 0;
}
