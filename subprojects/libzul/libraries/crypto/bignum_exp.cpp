/*
 * Raises big numbers to a power modulo m. BigNum_ModExp sends an odd m to the Montgomery path,
 * where MontMul multiplies and reduces without dividing, and the rest to the reciprocal path,
 * where BigNum_DivRecp replaces division by multiplication with a stored 2^k / N. Both paths walk
 * the exponent from its top bit down, squaring at each step and multiplying by the base where the
 * bit is set. Working numbers come from the caller's context through a BigNumScope, so nested
 * calls stack their temporaries. A Montgomery or reciprocal context is initialised, set for a
 * modulus, used, then freed.
 */
#include "crypto/bignum.h"

#include "crypto/bignum_scope.h"
#include "crypto/crypto_alloc.h"

#include <cstring>

namespace {

// Zero is held as no words at all, so words[0] may be read only once this has said false.
bool IsZero(const BigNum *n)
{
    return n->used == 0;
}

bool IsOne(const BigNum *n)
{
    return n->used == 1 && n->words[0] == 1 && n->negative == 0;
}

// The trivial cases every exponentiation shares: a = 0, e = 0, e = 1.
// Returns 1 and sets handled when one of them applied.
int TrivialPower(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx, bool *handled)
{
    *handled = true;
    // a is tested before e, so 0 to the power 0 gives 0. These cases need no Montgomery or
    // reciprocal context, so both callers try them before building one.
    if (IsZero(a)) {
        r->used = 0;
        r->negative = 0;
        return 1;
    }
    if (IsZero(e)) {
        return BigNum_SetWord(r, 1);
    }
    if (IsOne(e)) {
        return BigNum_Mod(r, a, m, ctx);
    }
    *handled = false;
    return 1;
}

// r = a x b x R^-1 mod N for a, b below N (Montgomery form in, form out).
int MontMul(BigNum *r, const BigNum *a, const BigNum *b, const BigNumMont *mont, BigNumContext *ctx)
{
    BigNumScope scope(ctx);
    BigNum *t = scope.Take();
    if (t == nullptr) {
        return 0;
    }
    s32 n = mont->words;
    // r may be a or b: the product is built in t, and r->words is written only after both factors
    // have been read.
    if (!BigNum_Expand(t, 2 * n) || !BigNum_Reserve(r, n)) {
        return 0;
    }
    // The product fills only a->used + b->used words, but the reduction reads all 2n. With n = 4
    // and factors of 3 and 2 words, t[5] to t[7] would otherwise keep leftovers of an earlier use.
    for (s32 i = 0; i < 2 * n; i++) {
        t->words[i] = 0;
    }
    if (!IsZero(a) && !IsZero(b)) {
        BigNum_MulWordsNormal(t->words, a->words, a->used, b->words, b->used);
    }
    BigNum_MontReduceWords(r->words, t->words, mont->n.words, n, mont->inverse);
    // The reduction writes exactly n words, perhaps with zeros on top. BigNum_Fix restores the
    // rule that the top used word is not 0.
    r->used = n;
    r->negative = 0;
    BigNum_Fix(r);
    return 1;
}

} // namespace

BigNumContext *BigNumContext_New()
{
    auto *ctx = static_cast<BigNumContext *>(Crypto_Alloc(sizeof(BigNumContext)));
    if (ctx == nullptr) {
        return nullptr;
    }
    BigNumContext_Init(ctx);
    // Set after the init, which clears flags. Bit 0 tells BigNumContext_Free that the record
    // itself came from Crypto_Alloc.
    ctx->flags = 1;
    return ctx;
}

void BigNumContext_Init(BigNumContext *ctx)
{
    ctx->next = 0;
    for (BigNum &n : ctx->temporaries) {
        BigNum_Init(&n);
    }
    ctx->flags = 0;
}

// No BigNumScope on this context may still be alive, since its destructor writes ctx->next.
void BigNumContext_Free(BigNumContext *ctx)
{
    if (ctx == nullptr) {
        return;
    }
    for (BigNum &n : ctx->temporaries) {
        BigNum_Clear(&n);
        BigNum_Free(&n);
    }
    if ((ctx->flags & 1) != 0) {
        Crypto_Free(ctx);
    }
}

BigNumMont *BigNumMont_New()
{
    auto *mont = static_cast<BigNumMont *>(Crypto_Alloc(sizeof(BigNumMont)));
    if (mont == nullptr) {
        return nullptr;
    }
    BigNumMont_Init(mont);
    mont->flags = 1;
    return mont;
}

void BigNumMont_Init(BigNumMont *mont)
{
    mont->words = 0;
    BigNum_Init(&mont->rr);
    BigNum_Init(&mont->n);
    mont->inverse = 0;
    mont->flags = 0;
}

int BigNumMont_Set(BigNumMont *mont, const BigNum *n, BigNumContext *ctx)
{
    // An even modulus has no inverse mod 2^32, and a zero one has no word to read.
    if (IsZero(n) || (n->words[0] & 1) == 0) {
        return 0;
    }
    if (!BigNum_Copy(&mont->n, n)) {
        return 0;
    }
    mont->n.negative = 0;
    mont->words = n->used;
    // For a low word of 3 the inverse is 0xAAAAAAAB and the stored value 0x55555555: 3 x
    // 0x55555555 = 0xFFFFFFFF, which is -1 mod 2^32.
    mont->inverse = 0u - BigNum_WordInverse(n->words[0]);
    // RR = 2^(64 x words) mod N.
    BigNumScope scope(ctx);
    BigNum *power = scope.Take();
    if (power == nullptr) {
        return 0;
    }
    power->used = 0;
    // R^2 is a single bit, bit 128 for a 2-word modulus. MontMul by its remainder brings a number
    // into Montgomery form: a x R^2 x R^-1 = a x R.
    if (!BigNum_SetBit(power, 64 * mont->words)) {
        return 0;
    }
    return BigNum_Mod(&mont->rr, power, &mont->n, ctx);
}

void BigNumMont_Free(BigNumMont *mont)
{
    if (mont == nullptr) {
        return;
    }
    BigNum_Free(&mont->rr);
    BigNum_Free(&mont->n);
    if ((mont->flags & 1) != 0) {
        Crypto_Free(mont);
    }
}

// A zero m also goes to the reciprocal path, which refuses it.
int BigNum_ModExp(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx)
{
    if (!IsZero(m) && (m->words[0] & 1) != 0) {
        return BigNum_ModExpMont(r, a, e, m, ctx, nullptr);
    }
    return BigNum_ModExpRecp(r, a, e, m, ctx);
}

// A context passed in must already be set for this same m: the range check uses m, the reductions
// use the context's own copy. It stays the caller's to free.
int BigNum_ModExpMont(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx,
    BigNumMont *mont)
{
    if (IsZero(m) || (m->words[0] & 1) == 0) {
        return 0;
    }
    bool handled;
    int trivial = TrivialPower(r, a, e, m, ctx, &handled);
    if (handled) {
        return trivial;
    }
    BigNumMont local;
    BigNumMont *context = mont;
    if (context == nullptr) {
        BigNumMont_Init(&local);
        context = &local;
        if (!BigNumMont_Set(context, m, ctx)) {
            BigNumMont_Free(&local);
            return 0;
        }
    }
    int ok = 0;
    {
        BigNumScope scope(ctx);
        BigNum *base = scope.Take();
        BigNum *accumulator = scope.Take();
        BigNum *reduced = scope.Take();
        if (base != nullptr && accumulator != nullptr && reduced != nullptr) {
            // a below m, then into Montgomery form.
            const BigNum *below = a;
            // MontMul needs factors below N. The remainder takes the sign of a: for a = -3 and m =
            // 10 it is -3, and adding m gives 7.
            if (a->negative || BigNum_CompareMagnitude(a, m) >= 0) {
                ok = BigNum_Mod(reduced, a, m, ctx);
                if (ok && reduced->negative) {
                    ok = BigNum_Add(reduced, reduced, m);
                }
                below = reduced;
            } else {
                ok = 1;
            }
            ok = ok && MontMul(base, below, &context->rr, context, ctx) && BigNum_Copy(accumulator, base);
            // Left to right over the exponent's bits below its top one.
            for (s32 bit = BigNum_NumBits(e) - 2; ok && bit >= 0; bit--) {
                ok = MontMul(accumulator, accumulator, accumulator, context, ctx);
                if (ok && BigNum_TestBit(e, bit)) {
                    ok = MontMul(accumulator, accumulator, base, context, ctx);
                }
            }
            // Out of Montgomery form: one more reduction by itself.
            BigNum one;
            u32 oneWord = 1;
            // Multiplying by 1 leaves just the factor R^-1, which cancels the R in the
            // accumulator. The word lives on the stack, hence the borrowed flag.
            one = BigNum { &oneWord, 1, 1, 0, BIGNUM_FLAG_BORROWED_WORDS };
            ok = ok && MontMul(r, accumulator, &one, context, ctx);
        }
    }
    if (context == &local) {
        BigNumMont_Free(&local);
    }
    return ok;
}

void BigNumRecp_Init(BigNumRecp *recp)
{
    BigNum_Init(&recp->n);
    BigNum_Init(&recp->nr);
    recp->bits = 0;
    recp->shift = 0;
    recp->flags = 0;
}

int BigNumRecp_Set(BigNumRecp *recp, const BigNum *n, BigNumContext *)
{
    if (!BigNum_Copy(&recp->n, n)) {
        return 0;
    }
    recp->n.negative = 0;
    recp->bits = BigNum_NumBits(n);
    // For a non-zero N, BigNum_DivRecp never works out a k of 0, so the next division that needs
    // the reciprocal computes it afresh.
    recp->shift = 0;
    recp->nr.used = 0;
    return 1;
}

void BigNumRecp_Free(BigNumRecp *recp)
{
    if (recp == nullptr) {
        return;
    }
    BigNum_Free(&recp->n);
    BigNum_Free(&recp->nr);
}

s32 BigNum_Reciprocal(BigNum *r, const BigNum *n, s32 k, BigNumContext *ctx)
{
    BigNumScope scope(ctx);
    BigNum *power = scope.Take();
    if (power == nullptr || k < 0) {
        return -1;
    }
    // Failure is -1 because 0 is a valid k.
    if (!BigNum_SetBit(power, k) || !BigNum_Divide(r, nullptr, power, n, ctx)) {
        return -1;
    }
    return k;
}

int BigNum_DivRecp(BigNum *q, BigNum *rem, const BigNum *a, BigNumRecp *recp, BigNumContext *ctx)
{
    if (IsZero(&recp->n)) {
        return 0;
    }
    if (BigNum_CompareMagnitude(a, &recp->n) < 0) {
        if (rem != nullptr && !BigNum_Copy(rem, a)) {
            return 0;
        }
        if (q != nullptr) {
            q->used = 0;
            q->negative = 0;
        }
        return 1;
    }
    s32 aBits = BigNum_NumBits(a);
    // A product of two numbers below N has at most 2 x bits bits, so k stays the same through a
    // whole exponentiation and the reciprocal is computed once. A longer a changes k and forces a
    // new one.
    s32 k = 2 * recp->bits > aBits ? 2 * recp->bits : aBits;
    if (k != recp->shift) {
        if (BigNum_Reciprocal(&recp->nr, &recp->n, k, ctx) < 0) {
            return 0;
        }
        recp->shift = k;
    }
    BigNumScope scope(ctx);
    BigNum *estimate = scope.Take();
    BigNum *remainder = scope.Take();
    BigNum *product = scope.Take();
    if (estimate == nullptr || remainder == nullptr || product == nullptr) {
        return 0;
    }
    // A shallow copy sharing a's words, so the sign can be dropped without touching a. It must not
    // be freed.
    BigNum magnitude = *a;
    magnitude.negative = 0;
    // q = ((a >> (bits - 1)) x nr) >> (k - bits + 1), then corrected.
    if (!BigNum_ShiftRight(estimate, &magnitude, recp->bits - 1)
        || !BigNum_Mul(estimate, estimate, &recp->nr, ctx)
        || !BigNum_ShiftRight(estimate, estimate, k - recp->bits + 1)
        || !BigNum_Mul(product, estimate, &recp->n, ctx)
        || !BigNum_Sub(remainder, &magnitude, product)) {
        return 0;
    }
    int corrections = 0;
    // Rounding down can leave the estimate too small, never too large. For N = 7 and a = 49, bits
    // is 3, k is 6 and nr is 9: 49 >> 2 = 12, 12 x 9 = 108, 108 >> 4 = 6. The remainder is then 7,
    // and one correction gives quotient 7, remainder 0.
    while (BigNum_CompareMagnitude(remainder, &recp->n) >= 0) {
        if (++corrections > 3) {
            return 0;
        }
        if (!BigNum_Sub(remainder, remainder, &recp->n) || !BigNum_AddWord(estimate, 1)) {
            return 0;
        }
    }
    if (remainder->negative) {
        return 0;
    }
    if (rem != nullptr) {
        if (!BigNum_Copy(rem, remainder)) {
            return 0;
        }
        rem->negative = IsZero(rem) ? 0 : a->negative;
    }
    if (q != nullptr) {
        if (!BigNum_Copy(q, estimate)) {
            return 0;
        }
        q->negative = IsZero(q) ? 0 : a->negative;
    }
    return 1;
}

int BigNum_ModMulRecp(BigNum *r, const BigNum *a, const BigNum *b, BigNumRecp *recp, BigNumContext *ctx)
{
    BigNumScope scope(ctx);
    BigNum *product = scope.Take();
    if (product == nullptr) {
        return 0;
    }
    // The product goes to a temporary, so r may be a or b, as the exponentiation loop requires.
    int ok = a == b ? BigNum_Sqr(product, a, ctx) : BigNum_Mul(product, a, b, ctx);
    return ok && BigNum_DivRecp(nullptr, r, product, recp, ctx);
}

int BigNum_ModExpRecp(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx)
{
    if (IsZero(m)) {
        return 0;
    }
    bool handled;
    int trivial = TrivialPower(r, a, e, m, ctx, &handled);
    if (handled) {
        return trivial;
    }
    BigNumRecp recp;
    BigNumRecp_Init(&recp);
    // Failure is carried in ok instead of returned, so that BigNumRecp_Free runs on every path
    // from here.
    int ok = BigNumRecp_Set(&recp, m, ctx);
    {
        BigNumScope scope(ctx);
        // With these two, one in BigNum_ModMulRecp and three in BigNum_DivRecp, six of the twelve
        // temporaries are taken, leaving six for the arithmetic underneath.
        BigNum *base = scope.Take();
        BigNum *accumulator = scope.Take();
        ok = ok && base != nullptr && accumulator != nullptr && BigNum_Mod(base, a, m, ctx);
        if (ok && base->negative) {
            ok = BigNum_Add(base, base, m);
        }
        ok = ok && BigNum_Copy(accumulator, base);
        for (s32 bit = BigNum_NumBits(e) - 2; ok && bit >= 0; bit--) {
            ok = BigNum_ModMulRecp(accumulator, accumulator, accumulator, &recp, ctx);
            if (ok && BigNum_TestBit(e, bit)) {
                ok = BigNum_ModMulRecp(accumulator, accumulator, base, &recp, ctx);
            }
        }
        ok = ok && BigNum_Copy(r, accumulator);
    }
    BigNumRecp_Free(&recp);
    return ok;
}
