/*
 * Does arithmetic on signed integers of varying length, held as a sign and an array of 32-bit
 * words, least significant first. Routines that compute a result reserve its words, write them,
 * set the count and let BigNum_Fix strip leading zero words, so that the top word is non-zero and
 * zero has no words and no sign. The size, comparison and zero tests rely on that form. Functions
 * that return int to report success give 1, or 0 on failure, when the result may already have been
 * changed.
 */
#include "crypto/bignum.h"

#include "crypto/bignum_scope.h"
#include "crypto/crypto_alloc.h"

#include <cstring>

namespace {

const u8 kNibbleBits[16] = { 0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4 };

bool IsZero(const BigNum *n)
{
    return n->used == 0;
}

int SetZero(BigNum *n)
{
    n->used = 0;
    n->negative = 0;
    return 1;
}

} // namespace

void BigNum_Init(BigNum *n)
{
    std::memset(n, 0, sizeof *n);
}

BigNum *BigNum_New()
{
    auto *n = static_cast<BigNum *>(Crypto_Alloc(sizeof(BigNum)));
    if (n == nullptr) {
        return nullptr;
    }
    BigNum_Init(n);
    n->flags = BIGNUM_FLAG_OWN_RECORD;
    return n;
}

// Accepts null. Borrowed words stay with their owner, and the record itself is released only when
// it carries the flag BigNum_New sets; a record in the caller's storage is left without words.
void BigNum_Free(BigNum *n)
{
    if (n == nullptr) {
        return;
    }
    if ((n->flags & BIGNUM_FLAG_BORROWED_WORDS) == 0) {
        Crypto_Free(n->words);
    }
    n->words = nullptr;
    n->used = 0;
    n->allocated = 0;
    n->flags |= BIGNUM_FLAG_FREED;
    if ((n->flags & BIGNUM_FLAG_OWN_RECORD) != 0) {
        Crypto_Free(n);
    }
}

void BigNum_ClearFree(BigNum *n)
{
    if (n == nullptr) {
        return;
    }
    if (n->words != nullptr && n->used > 0) {
        std::memset(n->words, 0, sizeof(u32) * n->used);
    }
    BigNum_Free(n);
}

void BigNum_Clear(BigNum *n)
{
    if (n->words != nullptr && n->allocated > 0) {
        std::memset(n->words, 0, sizeof(u32) * n->allocated);
    }
    n->used = 0;
    n->negative = 0;
}

// Makes room for at least this many words and keeps the value. The array may move, so a words
// pointer taken earlier is stale afterwards, and newly allocated words above used are not
// initialised. Borrowed words cannot grow.
int BigNum_Reserve(BigNum *n, s32 words)
{
    if (words <= n->allocated) {
        return 1;
    }
    if ((n->flags & BIGNUM_FLAG_BORROWED_WORDS) != 0) {
        return 0;
    }
    auto *grown = static_cast<u32 *>(Crypto_Alloc(static_cast<u32>(sizeof(u32) * (words + 1))));
    if (grown == nullptr) {
        return 0;
    }
    if (n->used > 0) {
        std::memcpy(grown, n->words, sizeof(u32) * n->used);
    }
    Crypto_Free(n->words);
    n->words = grown;
    n->allocated = words + 1;
    return 1;
}

int BigNum_Expand(BigNum *n, s32 words)
{
    if (!BigNum_Reserve(n, words)) {
        return 0;
    }
    for (s32 i = n->used; i < words; i++) {
        n->words[i] = 0;
    }
    return 1;
}

void BigNum_Fix(BigNum *n)
{
    while (n->used > 0 && n->words[n->used - 1] == 0) {
        n->used--;
    }
    if (n->used == 0) {
        n->negative = 0;
    }
}

int BigNum_Copy(BigNum *dst, const BigNum *src)
{
    if (dst == src) {
        return 1;
    }
    if (!BigNum_Reserve(dst, src->used)) {
        return 0;
    }
    if (src->used > 0) {
        std::memcpy(dst->words, src->words, sizeof(u32) * src->used);
    }
    dst->used = src->used;
    dst->negative = src->negative;
    return 1;
}

int BigNum_SetWord(BigNum *n, u32 w)
{
    if (!BigNum_Reserve(n, 1)) {
        return 0;
    }
    n->words[0] = w;
    n->used = w != 0 ? 1 : 0;
    n->negative = 0;
    return 1;
}

// Reads big-endian bytes. 01 02 03 04 05 needs (5 + 3) / 4 = 2 words: the first byte has position
// 4 and lands in words[1], the other four make words[0] = 0x02030405. A length of 0 or less gives
// zero. With n null a new number is made, which the caller then owns.
BigNum *BigNum_FromBytes(const u8 *bytes, s32 length, BigNum *n)
{
    BigNum *made = nullptr;
    if (n == nullptr) {
        n = made = BigNum_New();
        if (n == nullptr) {
            return nullptr;
        }
    }
    if (length <= 0) {
        SetZero(n);
        return n;
    }
    s32 words = (length + 3) / 4;
    if (!BigNum_Reserve(n, words)) {
        BigNum_Free(made);
        return nullptr;
    }
    for (s32 i = 0; i < words; i++) {
        n->words[i] = 0;
    }
    for (s32 i = 0; i < length; i++) {
        s32 position = length - 1 - i; // from the least significant byte
        n->words[position / 4] |= u32 { bytes[i] } << (8 * (position % 4));
    }
    n->used = words;
    n->negative = 0;
    BigNum_Fix(n);
    return n;
}

// Writes the magnitude without leading zero bytes, and zero as no bytes at all. out must have room
// for (bits + 7) / 8 bytes, and a fixed-width field needs padding by the caller.
s32 BigNum_ToBytes(const BigNum *n, u8 *out)
{
    s32 count = (BigNum_NumBits(n) + 7) / 8;
    for (s32 i = 0; i < count; i++) {
        s32 position = count - 1 - i;
        out[i] = static_cast<u8>(n->words[position / 4] >> (8 * (position % 4)));
    }
    return count;
}

s32 BigNum_WordBits(u32 w)
{
    s32 bits = 0;
    while (w > 0xF) {
        w >>= 4;
        bits += 4;
    }
    return bits + kNibbleBits[w];
}

s32 BigNum_NumBits(const BigNum *n)
{
    if (n->used == 0) {
        return 0;
    }
    return (n->used - 1) * 32 + BigNum_WordBits(n->words[n->used - 1]);
}

// Ignores signs. Unequal lengths return their difference, so use the sign of the result and not
// its size.
s32 BigNum_CompareMagnitude(const BigNum *a, const BigNum *b)
{
    if (a->used != b->used) {
        return a->used - b->used;
    }
    for (s32 i = a->used - 1; i >= 0; i--) {
        if (a->words[i] != b->words[i]) {
            return a->words[i] > b->words[i] ? 1 : -1;
        }
    }
    return 0;
}

s32 BigNum_TestBit(const BigNum *n, s32 i)
{
    if (i < 0 || i / 32 >= n->used) {
        return 0;
    }
    return (n->words[i / 32] >> (i % 32)) & 1;
}

int BigNum_SetBit(BigNum *n, s32 i)
{
    if (i < 0) {
        return 0;
    }
    s32 word = i / 32;
    if (word >= n->used) {
        // Expand has to run before used is raised, as it zeroes from the old used upwards. Bit 70
        // of a one-word number needs word 2, so words 1 and 2 are cleared and used becomes 3.
        if (!BigNum_Expand(n, word + 1)) {
            return 0;
        }
        n->used = word + 1;
    }
    n->words[word] |= 1u << (i % 32);
    return 1;
}

// 0x80000001 shifted by 36 moves one word and 4 bits: 0x8 goes to words[2], 0x10 to words[1], and
// words[0] is cleared.
int BigNum_ShiftLeft(BigNum *r, const BigNum *a, s32 bits)
{
    if (bits < 0) {
        return 0;
    }
    s32 wordShift = bits / 32;
    s32 bitShift = bits % 32;
    s32 used = a->used;
    s32 negative = a->negative;
    if (used == 0) {
        return SetZero(r);
    }
    if (!BigNum_Reserve(r, used + wordShift + 1)) {
        return 0;
    }
    // From the top down, so that r may be a.
    r->words[used + wordShift] = 0;
    for (s32 i = used - 1; i >= 0; i--) {
        u32 w = a->words[i];
        if (bitShift != 0) {
            r->words[i + wordShift + 1] |= w >> (32 - bitShift);
            r->words[i + wordShift] = w << bitShift;
        } else {
            r->words[i + wordShift] = w;
        }
    }
    for (s32 i = 0; i < wordShift; i++) {
        r->words[i] = 0;
    }
    r->used = used + wordShift + 1;
    r->negative = negative;
    BigNum_Fix(r);
    return 1;
}

// Shifts the magnitude, so negative numbers round towards zero: -5 by 1 gives -2.
int BigNum_ShiftRight(BigNum *r, const BigNum *a, s32 bits)
{
    if (bits < 0) {
        return 0;
    }
    s32 wordShift = bits / 32;
    s32 bitShift = bits % 32;
    if (wordShift >= a->used) {
        return SetZero(r);
    }
    s32 used = a->used - wordShift;
    s32 negative = a->negative;
    if (!BigNum_Reserve(r, used)) {
        return 0;
    }
    // From the bottom up, so that r may be a.
    for (s32 i = 0; i < used; i++) {
        u32 w = a->words[i + wordShift] >> bitShift;
        if (bitShift != 0 && i + wordShift + 1 < a->used) {
            w |= a->words[i + wordShift + 1] << (32 - bitShift);
        }
        r->words[i] = w;
    }
    r->used = used;
    r->negative = negative;
    BigNum_Fix(r);
    return 1;
}

// Puts the longer number in a, so b runs out first. Each word is read before the same index is
// written, which lets r be a or b; the extra top word takes the last carry.
int BigNum_AddMagnitudes(BigNum *r, const BigNum *a, const BigNum *b)
{
    if (a->used < b->used) {
        const BigNum *swap = a;
        a = b;
        b = swap;
    }
    s32 na = a->used;
    s32 nb = b->used;
    if (!BigNum_Reserve(r, na + 1)) {
        return 0;
    }
    u64 carry = 0;
    for (s32 i = 0; i < na; i++) {
        u64 t = u64 { a->words[i] } + (i < nb ? b->words[i] : 0) + carry;
        r->words[i] = static_cast<u32>(t);
        carry = t >> 32;
    }
    r->words[na] = static_cast<u32>(carry);
    r->used = na + 1;
    r->negative = 0;
    BigNum_Fix(r);
    return 1;
}

// Needs |a| >= |b|. A shorter a is refused before r is touched, but with equal lengths a smaller a
// shows up as a borrow left at the end, when r already holds the wrapped difference.
int BigNum_SubMagnitudes(BigNum *r, const BigNum *a, const BigNum *b)
{
    s32 na = a->used;
    s32 nb = b->used;
    if (na < nb) {
        return 0;
    }
    if (!BigNum_Reserve(r, na)) {
        return 0;
    }
    u32 borrow = 0;
    for (s32 i = 0; i < na; i++) {
        u64 t = u64 { a->words[i] } - (i < nb ? b->words[i] : 0) - borrow;
        r->words[i] = static_cast<u32>(t);
        borrow = (t >> 32) != 0 ? 1 : 0;
    }
    r->used = na;
    r->negative = 0;
    BigNum_Fix(r);
    return borrow == 0 ? 1 : 0;
}

namespace {

// r = a + (-1)^flip b.
int SignedSum(BigNum *r, const BigNum *a, const BigNum *b, bool flip)
{
    s32 bNegative = flip ? !b->negative : b->negative;
    if (a->negative == bNegative) {
        s32 negative = a->negative;
        if (!BigNum_AddMagnitudes(r, a, b)) {
            return 0;
        }
        r->negative = IsZero(r) ? 0 : negative;
        return 1;
    }
    // With unlike signs the smaller magnitude is taken from the larger, whose sign wins: 5 - 8
    // computes 8 - 5 = 3 and stores -3. The sign is saved first because r may be a, and the
    // subtraction resets r's sign.
    if (BigNum_CompareMagnitude(a, b) >= 0) {
        s32 negative = a->negative;
        if (!BigNum_SubMagnitudes(r, a, b)) {
            return 0;
        }
        r->negative = IsZero(r) ? 0 : negative;
    } else {
        if (!BigNum_SubMagnitudes(r, b, a)) {
            return 0;
        }
        r->negative = IsZero(r) ? 0 : bNegative;
    }
    return 1;
}

BigNum WordNumber(u32 *w)
{
    return BigNum { w, *w != 0 ? 1 : 0, 1, 0, BIGNUM_FLAG_BORROWED_WORDS };
}

} // namespace

int BigNum_Add(BigNum *r, const BigNum *a, const BigNum *b)
{
    return SignedSum(r, a, b, false);
}

int BigNum_Sub(BigNum *r, const BigNum *a, const BigNum *b)
{
    return SignedSum(r, a, b, true);
}

int BigNum_AddWord(BigNum *n, u32 w)
{
    BigNum word = WordNumber(&w);
    return BigNum_Add(n, n, &word);
}

int BigNum_SubWord(BigNum *n, u32 w)
{
    BigNum word = WordNumber(&w);
    return BigNum_Sub(n, n, &word);
}

int BigNum_Mul(BigNum *r, const BigNum *a, const BigNum *b, BigNumContext *ctx)
{
    if (IsZero(a) || IsZero(b)) {
        return SetZero(r);
    }
    BigNumScope scope(ctx);
    // An r that is also an input stays intact until the product is complete, because the work then
    // goes into a scratch number.
    BigNum *out = r == a || r == b ? scope.Take() : r;
    if (out == nullptr) {
        return 0;
    }
    s32 words = a->used + b->used;
    if (!BigNum_Reserve(out, words)) {
        return 0;
    }
    BigNum_MulWordsNormal(out->words, a->words, a->used, b->words, b->used);
    out->used = words;
    out->negative = a->negative ^ b->negative;
    BigNum_Fix(out);
    return out == r ? 1 : BigNum_Copy(r, out);
}

int BigNum_Sqr(BigNum *r, const BigNum *a, BigNumContext *ctx)
{
    if (IsZero(a)) {
        return SetZero(r);
    }
    BigNumScope scope(ctx);
    BigNum *out = r == a ? scope.Take() : r;
    BigNum *tmp = scope.Take();
    if (out == nullptr || tmp == nullptr) {
        return 0;
    }
    s32 words = 2 * a->used;
    if (!BigNum_Reserve(out, words) || !BigNum_Reserve(tmp, words)) {
        return 0;
    }
    BigNum_SqrWordsNormal(out->words, a->words, a->used, tmp->words);
    out->used = words;
    out->negative = 0;
    BigNum_Fix(out);
    return out == r ? 1 : BigNum_Copy(r, out);
}

// Rounds the quotient towards zero and gives the remainder the sign of a: -7 by 2 yields -3 and
// -1. q and rem may each be null. A zero divisor returns 0 with both untouched.
int BigNum_Divide(BigNum *q, BigNum *rem, const BigNum *a, const BigNum *d, BigNumContext *ctx)
{
    if (IsZero(d)) {
        return 0;
    }
    if (BigNum_CompareMagnitude(a, d) < 0) {
        // rem is filled before q is cleared, since q may be the same number as a.
        if (rem != nullptr && !BigNum_Copy(rem, a)) {
            return 0;
        }
        return q == nullptr ? 1 : SetZero(q);
    }
    BigNumScope scope(ctx);
    BigNum *u = scope.Take();
    BigNum *v = scope.Take();
    BigNum *quotient = scope.Take();
    if (u == nullptr || v == nullptr || quotient == nullptr) {
        return 0;
    }
    // Knuth's algorithm D: normalise so that the divisor's top bit is set.
    s32 shift = 32 - BigNum_WordBits(d->words[d->used - 1]);
    if (!BigNum_ShiftLeft(v, d, shift) || !BigNum_ShiftLeft(u, a, shift)) {
        return 0;
    }
    v->negative = 0;
    u->negative = 0;
    s32 n = v->used;
    s32 m = u->used - n;
    // Done before up is taken, because growing may move the words. The extra word is the up[j + n]
    // that the first pass reads, when j is m.
    if (!BigNum_Expand(u, u->used + 1) || !BigNum_Expand(quotient, m + 1)) {
        return 0;
    }
    u->words[u->used] = 0;
    const u32 *vp = v->words;
    u32 *up = u->words;
    for (s32 j = m; j >= 0; j--) {
        u64 top = (u64 { up[j + n] } << 32) | up[j + n - 1];
        // Estimates one quotient word from the top two words of the running remainder. up[j + n]
        // does not exceed the divisor's top word, so equality is the one case in which the
        // division would overflow 32 bits.
        u64 qhat = up[j + n] == vp[n - 1] ? 0xFFFFFFFFu : top / vp[n - 1];
        u64 rhat = top - qhat * vp[n - 1];
        // The next divisor word corrects an estimate that is too high. Once rhat exceeds 32 bits
        // the test can no longer succeed and the shift would lose bits, so the loop stops.
        while (n >= 2 && rhat <= 0xFFFFFFFFu && qhat * vp[n - 2] > ((rhat << 32) | up[j + n - 2])) {
            qhat--;
            rhat += vp[n - 1];
        }
        // u[j .. j+n] -= qhat x v
        u64 borrow = 0;
        u64 carry = 0;
        for (s32 i = 0; i < n; i++) {
            u64 p = qhat * vp[i] + carry;
            carry = p >> 32;
            u64 t = u64 { up[i + j] } - static_cast<u32>(p) - borrow;
            up[i + j] = static_cast<u32>(t);
            borrow = (t >> 32) != 0 ? 1 : 0;
        }
        u64 t = u64 { up[j + n] } - carry - borrow;
        up[j + n] = static_cast<u32>(t);
        if ((t >> 32) != 0) {
            // Went negative: add the divisor back once.
            qhat--;
            u64 c = 0;
            for (s32 i = 0; i < n; i++) {
                u64 s = u64 { up[i + j] } + vp[i] + c;
                up[i + j] = static_cast<u32>(s);
                c = s >> 32;
            }
            // The carry out of this word is dropped: it cancels the borrow that made it wrap.
            up[j + n] = static_cast<u32>(up[j + n] + c);
        }
        quotient->words[j] = static_cast<u32>(qhat);
    }
    quotient->used = m + 1;
    BigNum_Fix(quotient);
    // Signs are read before rem or q is written, since either may be a or d.
    s32 aNegative = a->negative;
    s32 qNegative = a->negative ^ d->negative;
    if (rem != nullptr) {
        // The remainder is left in the low n words, still scaled by the normalising shift, which
        // the right shift undoes.
        u->used = n;
        BigNum_Fix(u);
        if (!BigNum_ShiftRight(rem, u, shift)) {
            return 0;
        }
        rem->negative = IsZero(rem) ? 0 : aNegative;
    }
    if (q != nullptr) {
        if (!BigNum_Copy(q, quotient)) {
            return 0;
        }
        q->negative = IsZero(q) ? 0 : qNegative;
    }
    return 1;
}

// A negative a gives a negative remainder: -7 by 5 leaves -2, not 3.
int BigNum_Mod(BigNum *rem, const BigNum *a, const BigNum *d, BigNumContext *ctx)
{
    return BigNum_Divide(nullptr, rem, a, d, ctx);
}
