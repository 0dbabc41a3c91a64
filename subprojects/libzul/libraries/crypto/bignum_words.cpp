/*
 * Does the arithmetic on bare word arrays, with no signs, allocation or length checks: the caller
 * supplies the room. Each row loop works in 64 bits and passes the upper half on as the carry. The
 * full product, the square and the Montgomery reduction are built from those row loops.
 */
#include "crypto/bignum.h"

u32 BigNum_MulAddWords(u32 *r, const u32 *a, s32 n, u32 w)
{
    u64 carry = 0;
    for (s32 i = 0; i < n; i++) {
        // This cannot overflow: (2^32 - 1)^2 + 2 x (2^32 - 1) is exactly 2^64 - 1.
        u64 t = u64 { a[i] } * w + r[i] + carry;
        r[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    return static_cast<u32>(carry);
}

u32 BigNum_MulWords(u32 *r, const u32 *a, s32 n, u32 w)
{
    u64 carry = 0;
    for (s32 i = 0; i < n; i++) {
        u64 t = u64 { a[i] } * w + carry;
        r[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    return static_cast<u32>(carry);
}

void BigNum_SqrWords(u32 *r, const u32 *a, s32 n)
{
    for (s32 i = 0; i < n; i++) {
        u64 t = u64 { a[i] } * a[i];
        r[2 * i] = static_cast<u32>(t);
        r[2 * i + 1] = static_cast<u32>(t >> 32);
    }
}

u32 BigNum_AddWords(u32 *r, const u32 *a, const u32 *b, s32 n)
{
    u64 carry = 0;
    for (s32 i = 0; i < n; i++) {
        u64 t = u64 { a[i] } + b[i] + carry;
        r[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    return static_cast<u32>(carry);
}

u32 BigNum_SubWords(u32 *r, const u32 *a, const u32 *b, s32 n)
{
    u32 borrow = 0;
    for (s32 i = 0; i < n; i++) {
        u64 t = u64 { a[i] } - b[i] - borrow;
        r[i] = static_cast<u32>(t);
        // A negative difference wraps and sets the upper half: 0 - 1 stores 0xFFFFFFFF and borrows
        // 1.
        borrow = (t >> 32) != 0 ? 1 : 0;
    }
    return borrow;
}

void BigNum_MulWordsNormal(u32 *r, const u32 *a, s32 na, const u32 *b, s32 nb)
{
    for (s32 i = 0; i < na + nb; i++) {
        r[i] = 0;
    }
    for (s32 j = 0; j < nb; j++) {
        // Row j ends at r[na + j - 1], so the next word is still untouched and takes the carry by
        // plain assignment. r must not overlap a or b.
        r[na + j] = BigNum_MulAddWords(r + j, a, na, b[j]);
    }
}

void BigNum_SqrWordsNormal(u32 *r, const u32 *a, s32 n, u32 *tmp)
{
    if (n <= 0) {
        return;
    }
    // The cross products once, doubled, then the squares added.
    for (s32 i = 0; i < 2 * n; i++) {
        r[i] = 0;
    }
    for (s32 i = 0; i < n - 1; i++) {
        r[n + i] = BigNum_MulAddWords(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    }
    // No carry is lost here or below, since the total is a^2 and fits 2n words.
    BigNum_AddWords(r, r, r, 2 * n);
    BigNum_SqrWords(tmp, a, n);
    BigNum_AddWords(r, r, tmp, 2 * n);
}

void BigNum_MontReduceWords(u32 *r, u32 *t, const u32 *np, s32 n, u32 inverse)
{
    u32 top = 0;
    for (s32 i = 0; i < n; i++) {
        // m makes the lowest word vanish. With np[0] = 3, inverse 0x55555555 and t[i] = 2, m is
        // 0xAAAAAAAA and 3m + 2 = 0x200000000, whose low word is 0.
        u32 m = t[i] * inverse;
        u32 carry = BigNum_MulAddWords(t + i, np, n, m);
        // Propagate into the upper words.
        u64 sum = u64 { t[i + n] } + carry;
        t[i + n] = static_cast<u32>(sum);
        for (s32 k = i + n + 1; (sum >> 32) != 0 && k < 2 * n; k++) {
            sum = u64 { t[k] } + 1;
            t[k] = static_cast<u32>(sum);
        }
        if ((sum >> 32) != 0) {
            top++;
        }
    }
    // The upper half, less N once when it is not below N.
    u32 *upper = t + n;
    // For t < N x R the result is below 2N, so one subtraction is enough. A carry in top means it
    // exceeds n words, and the final borrow cancels it.
    bool atLeast = top != 0;
    if (!atLeast) {
        atLeast = true;
        for (s32 i = n - 1; i >= 0; i--) {
            if (upper[i] != np[i]) {
                atLeast = upper[i] > np[i];
                break;
            }
        }
    }
    if (atLeast) {
        BigNum_SubWords(r, upper, np, n);
    } else {
        for (s32 i = 0; i < n; i++) {
            r[i] = upper[i];
        }
    }
}

u32 BigNum_DivWords(u32 high, u32 low, u32 d)
{
    u64 q = ((u64 { high } << 32) | low) / d;
    // The quotient overflows a word once high >= d: 5:0 / 5 is 2^32 and gives 0xFFFFFFFF.
    return q > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(q);
}

u32 BigNum_WordInverse(u32 w)
{
    // Newton's iteration doubles the correct low bits each step.
    u32 x = w;
    // An odd w is its own inverse mod 8, so 3 bits are right at the start, then 6, 12, 24 and 48.
    for (int i = 0; i < 5; i++) {
        x *= 2 - w * x;
    }
    return x;
}
