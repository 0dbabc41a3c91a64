#pragma once
// Multi-precision integers of 32-bit words (least significant first) with
// a sign, a context of temporaries, and modular exponentiation by
// Montgomery multiplication (odd moduli) or by reciprocal reduction. Every
// allocation goes through Crypto_Alloc; an operation that cannot allocate,
// or that divides by zero, returns 0 and leaves its numbers valid, so the
// caller can free them. Results 1 for success unless stated.
//
// Sources: bignum.cpp (numbers, arithmetic, division), bignum_words.cpp
// (the word-array kernels), bignum_exp.cpp (contexts and exponentiation).
#include "zul/types.h"

struct BigNum {
    u32 *words;
    s32 used;      // words that hold the value; the top one is not 0
    s32 allocated; // capacity in words
    s32 negative;  // 0 or 1
    s32 flags;     // BIGNUM_FLAG_*
};

inline constexpr s32 BIGNUM_FLAG_OWN_RECORD = 0x0001;    // made by BigNum_New
inline constexpr s32 BIGNUM_FLAG_BORROWED_WORDS = 0x0002; // never grown or freed
inline constexpr s32 BIGNUM_FLAG_FREED = 0x8000;

inline constexpr s32 BIGNUM_CONTEXT_TEMPORARIES = 12;

// Temporaries used as a stack: an operation takes them from next upward and
// puts next back before it returns.
struct BigNumContext {
    s32 next;
    BigNum temporaries[BIGNUM_CONTEXT_TEMPORARIES];
    s32 flags;
};

// Montgomery context of an odd modulus N, R = 2^(32 x words).
struct BigNumMont {
    s32 words;
    BigNum rr; // R^2 mod N
    BigNum n;
    u32 inverse; // -N^-1 mod 2^32
    s32 flags;
};

// Reciprocal context of a modulus N: nr = floor(2^shift / N).
struct BigNumRecp {
    BigNum n;
    BigNum nr;
    s32 bits;
    s32 shift; // 0 until first use
    s32 flags;
};

void BigNum_Init(BigNum *n);
BigNum *BigNum_New();
void BigNum_Free(BigNum *n);
void BigNum_ClearFree(BigNum *n);
void BigNum_Clear(BigNum *n);
int BigNum_Reserve(BigNum *n, s32 words);
int BigNum_Expand(BigNum *n, s32 words);
void BigNum_Fix(BigNum *n);
int BigNum_Copy(BigNum *dst, const BigNum *src);
int BigNum_SetWord(BigNum *n, u32 w);
// Big-endian bytes; a new number when n is null (null when it cannot be made).
BigNum *BigNum_FromBytes(const u8 *bytes, s32 length, BigNum *n);
// Big-endian, (bits + 7) / 8 bytes; returns the count.
s32 BigNum_ToBytes(const BigNum *n, u8 *out);
s32 BigNum_NumBits(const BigNum *n);
s32 BigNum_WordBits(u32 w);
// A difference of used counts comes back as it is; else -1, 0 or 1.
s32 BigNum_CompareMagnitude(const BigNum *a, const BigNum *b);
s32 BigNum_TestBit(const BigNum *n, s32 i);
int BigNum_SetBit(BigNum *n, s32 i);
int BigNum_ShiftLeft(BigNum *r, const BigNum *a, s32 bits);
int BigNum_ShiftRight(BigNum *r, const BigNum *a, s32 bits);
int BigNum_Add(BigNum *r, const BigNum *a, const BigNum *b);
int BigNum_Sub(BigNum *r, const BigNum *a, const BigNum *b);
int BigNum_AddMagnitudes(BigNum *r, const BigNum *a, const BigNum *b);
// |a| - |b| for |a| >= |b|; fails when a has fewer words than b.
int BigNum_SubMagnitudes(BigNum *r, const BigNum *a, const BigNum *b);
int BigNum_AddWord(BigNum *n, u32 w);
int BigNum_SubWord(BigNum *n, u32 w);
int BigNum_Mul(BigNum *r, const BigNum *a, const BigNum *b, BigNumContext *ctx);
int BigNum_Sqr(BigNum *r, const BigNum *a, BigNumContext *ctx);
// Either output may be null; 0 for d = 0. q has the sign a XOR d, rem that of a.
int BigNum_Divide(BigNum *q, BigNum *rem, const BigNum *a, const BigNum *d, BigNumContext *ctx);
int BigNum_Mod(BigNum *rem, const BigNum *a, const BigNum *d, BigNumContext *ctx);
int BigNum_ModExp(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx);
// mont may be null (made and freed inside); fails for an even m.
int BigNum_ModExpMont(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx,
    BigNumMont *mont);
int BigNum_ModExpRecp(BigNum *r, const BigNum *a, const BigNum *e, const BigNum *m, BigNumContext *ctx);

BigNumContext *BigNumContext_New();
void BigNumContext_Init(BigNumContext *ctx);
void BigNumContext_Free(BigNumContext *ctx);

BigNumMont *BigNumMont_New();
void BigNumMont_Init(BigNumMont *mont);
int BigNumMont_Set(BigNumMont *mont, const BigNum *n, BigNumContext *ctx);
void BigNumMont_Free(BigNumMont *mont);

void BigNumRecp_Init(BigNumRecp *recp);
int BigNumRecp_Set(BigNumRecp *recp, const BigNum *n, BigNumContext *ctx);
void BigNumRecp_Free(BigNumRecp *recp);
int BigNum_ModMulRecp(BigNum *r, const BigNum *a, const BigNum *b, BigNumRecp *recp, BigNumContext *ctx);
int BigNum_DivRecp(BigNum *q, BigNum *rem, const BigNum *a, BigNumRecp *recp, BigNumContext *ctx);
// r = floor(2^k / n); returns k, or -1 on failure.
s32 BigNum_Reciprocal(BigNum *r, const BigNum *n, s32 k, BigNumContext *ctx);

// Word-array kernels (n words each unless stated).
u32 BigNum_MulAddWords(u32 *r, const u32 *a, s32 n, u32 w);     // r += a x w; carry out
u32 BigNum_MulWords(u32 *r, const u32 *a, s32 n, u32 w);        // r = a x w; carry out
void BigNum_SqrWords(u32 *r, const u32 *a, s32 n);              // r[2i], r[2i+1] = a[i]^2
u32 BigNum_AddWords(u32 *r, const u32 *a, const u32 *b, s32 n); // carry out
u32 BigNum_SubWords(u32 *r, const u32 *a, const u32 *b, s32 n); // borrow out
// r (na + nb words) = a x b.
void BigNum_MulWordsNormal(u32 *r, const u32 *a, s32 na, const u32 *b, s32 nb);
// r (2n words) = a^2; tmp holds 2n words.
void BigNum_SqrWordsNormal(u32 *r, const u32 *a, s32 n, u32 *tmp);
// One Montgomery reduction of t (2n words, changed) into r (n words):
// t x R^-1 mod N, for t < N x R.
void BigNum_MontReduceWords(u32 *r, u32 *t, const u32 *np, s32 n, u32 inverse);
// The quotient of (high:low) / d, saturated to 0xFFFFFFFF; d must not be 0.
u32 BigNum_DivWords(u32 high, u32 low, u32 d);
// w^-1 mod 2^32 for an odd w.
u32 BigNum_WordInverse(u32 w);
