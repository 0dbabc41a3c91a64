/*
 * MakeKey draws two primes from a seeded generator and keeps the key as big-endian bytes, which
 * PrivateOp turns back into numbers for each use. BuildCert nests Der calls from the inside out,
 * and Sign runs over the finished inner part, so those same bytes must go into the certificate
 * unchanged. MakeKey installs the process heap as the allocator before it makes its first number.
 */
#pragma once
// Test-time SSL 3.0 material for the secure-socket tests and benchmarks:
// RSA keys made from a seed (never used outside tests), and X.509
// certificates built element by element with chosen names, dates, digests
// and deliberate faults. Header only; links the crypto and math libraries.
#include "crypto/bignum.h"
#include "crypto/crypto_alloc.h"
#include "crypto/rc4.h"
#include "math/math_digest.h"
#include "math/math_sha1.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace ssltest {

using Bytes = std::vector<u8>;

// Owns one big number. The other constructors run the default one first, so the number is
// initialised before it is written. Copies go through BigNum_Copy, since with a plain member copy
// two destructors would free the same storage.
struct Num {
    BigNum n;
    Num() { BigNum_Init(&n); }
    explicit Num(const Bytes &b) : Num() { BigNum_FromBytes(b.data(), s32(b.size()), &n); }
    Num(const Num &o) : Num() { BigNum_Copy(&n, &o.n); }
    Num &operator=(const Num &o)
    {
        BigNum_Copy(&n, &o.n);
        return *this;
    }
    ~Num() { BigNum_Free(&n); }
    Bytes ToBytes(size_t size = 0) const
    {
        // The extra byte gives zero a buffer too. 65537 has 17 bits, so (17 + 7) / 8 + 1 = 4 bytes
        // are set aside and then cut to the 3 written. A larger size pads with zeros in front; a
        // smaller one cuts nothing.
        Bytes b(size_t(BigNum_NumBits(&n) + 7) / 8 + 1);
        s32 length = BigNum_ToBytes(&n, b.data());
        b.resize(size_t(length));
        if (size > b.size()) {
            b.insert(b.begin(), size - b.size(), 0);
        }
        return b;
    }
};

struct Ctx {
    BigNumContext *c = BigNumContext_New();
    ~Ctx() { BigNumContext_Free(c); }
};

inline Num ModExp(const Num &a, const Num &e, const Num &m)
{
    Ctx ctx;
    Num r;
    BigNum_ModExp(&r.n, &a.n, &e.n, &m.n, ctx.c);
    return r;
}

// Miller-Rabin test: p - 1 is written as d * 2^s with d odd, for instance 12 = 3 * 2^2 for p = 13.
// A prime passes each round, while a composite passes all eight only with a very small chance.
inline bool ProbablyPrime(const Num &p, std::mt19937_64 &rng)
{
    Ctx ctx;
    Num one, pm1, d;
    BigNum_SetWord(&one.n, 1);
    BigNum_Sub(&pm1.n, &p.n, &one.n);
    s32 s = 0;
    // For p = 1 the difference is zero, and the search for its lowest set bit below would not end.
    if (pm1.n.used == 0) {
        return false;
    }
    while (!BigNum_TestBit(&pm1.n, s)) {
        s++;
    }
    BigNum_ShiftRight(&d.n, &pm1.n, s);
    // Trial division throws out most candidates before the costly rounds. It also refuses the
    // primes in this list, but RandomPrime sets the top bits and so stays above 47.
    for (u32 small : { 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u, 41u, 43u, 47u }) {
        Num w, rem;
        BigNum_SetWord(&w.n, small);
        BigNum_Mod(&rem.n, &p.n, &w.n, ctx.c);
        if (rem.n.used == 0) {
            return false;
        }
    }
    for (int round = 0; round < 8; round++) {
        Num a, x;
        BigNum_SetWord(&a.n, u32(rng() % 1000000 + 2));
        BigNum_ModExpMont(&x.n, &a.n, &d.n, &p.n, ctx.c, nullptr);
        if (BigNum_CompareMagnitude(&x.n, &one.n) == 0 || BigNum_CompareMagnitude(&x.n, &pm1.n) == 0) {
            continue;
        }
        // The base proves p composite unless one of up to s - 1 squarings reaches p - 1.
        bool witness = true;
        for (s32 i = 1; i < s && witness; i++) {
            Num y;
            BigNum_Mul(&y.n, &x.n, &x.n, ctx.c);
            BigNum_Mod(&x.n, &y.n, &p.n, ctx.c);
            witness = BigNum_CompareMagnitude(&x.n, &pm1.n) != 0;
        }
        if (witness) {
            return false;
        }
    }
    return true;
}

inline Num RandomPrime(u32 bits, std::mt19937_64 &rng)
{
    for (;;) {
        Bytes b(bits / 8);
        for (u8 &x : b) {
            x = u8(rng());
        }
        // With its two top bits set each prime is at least 3/4 of its range, so the product of two
        // is at least 9/16 of its own and has the full bit count. The low bit makes the candidate
        // odd.
        b[0] |= 0xC0;
        b.back() |= 1;
        Num p(b);
        if (ProbablyPrime(p, rng)) {
            return p;
        }
    }
}

// a^-1 mod m by the extended Euclidean algorithm.
inline Num Inverse(const Num &a, const Num &m)
{
    Ctx ctx;
    // Throughout the loop r0 equals s0 * a and r1 equals s1 * a, modulo m. For a = 3 and m = 7 it
    // ends with r0 = 1 and s0 = -2, and adding m gives 5; 3 * 5 = 15 is 1 mod 7. The result is an
    // inverse only when a and m share no factor.
    Num r0 = a, r1 = m, s0, s1;
    BigNum_SetWord(&s0.n, 1);
    BigNum_SetWord(&s1.n, 0);
    while (r1.n.used != 0) {
        Num q, rem, t, qs;
        BigNum_Divide(&q.n, &rem.n, &r0.n, &r1.n, ctx.c);
        r0 = r1;
        r1 = rem;
        BigNum_Mul(&qs.n, &q.n, &s1.n, ctx.c);
        BigNum_Sub(&t.n, &s0.n, &qs.n);
        s0 = s1;
        s1 = t;
    }
    if (s0.n.negative) {
        Num t;
        BigNum_Add(&t.n, &s0.n, &m.n);
        s0 = t;
    }
    return s0;
}

struct RsaKey {
    Bytes n, e, d;
    size_t Size() const { return n.size(); }
};

// The big numbers take the process heap in tests.
inline void UseProcessHeap()
{
    Crypto_SetAllocator([](u32 size) { return std::malloc(size); }, [](void *p) { std::free(p); });
}

inline RsaKey MakeKey(u32 bits, u64 seed)
{
    UseProcessHeap();
    // The generator depends on the seed alone, so the same bits and seed give the same key on each
    // run.
    std::mt19937_64 rng(seed);
    Ctx ctx;
    for (;;) {
        Num p = RandomPrime(bits / 2, rng), q = RandomPrime(bits / 2, rng);
        Num one, n, p1, q1, phi, e;
        BigNum_SetWord(&one.n, 1);
        BigNum_SetWord(&e.n, 65537);
        BigNum_Mul(&n.n, &p.n, &q.n, ctx.c);
        BigNum_Sub(&p1.n, &p.n, &one.n);
        BigNum_Sub(&q1.n, &q.n, &one.n);
        BigNum_Mul(&phi.n, &p1.n, &q1.n, ctx.c);
        Num d = Inverse(e, phi);
        Num check, prod;
        BigNum_Mul(&prod.n, &d.n, &e.n, ctx.c);
        BigNum_Mod(&check.n, &prod.n, &phi.n, ctx.c);
        // The product is 1 mod phi only if 65537 has an inverse there. Otherwise, or if n is not
        // exactly the wanted length, both primes are drawn again.
        if (BigNum_CompareMagnitude(&check.n, &one.n) == 0 && BigNum_NumBits(&n.n) == s32(bits)) {
            return { n.ToBytes(), e.ToBytes(), d.ToBytes() };
        }
    }
}

// value^d mod n as bytes of the modulus size.
inline Bytes PrivateOp(const RsaKey &key, const Bytes &value)
{
    return ModExp(Num(value), Num(key.d), Num(key.n)).ToBytes(key.Size());
}

// DER
inline Bytes Der(u8 tag, const Bytes &content)
{
    size_t n = content.size();
    // Lengths below 0x80 take one byte; longer ones take a count byte first, so 300 is written 82
    // 01 2C. Two length bytes are the most written here, which limits content to 65535 bytes.
    size_t head = n < 0x80 ? 2 : n < 0x100 ? 3 : 4;
    // Sized once: an optimiser misreads insertions behind a short list.
    Bytes out(head + n);
    out[0] = tag;
    if (n < 0x80) {
        out[1] = u8(n);
    } else if (n < 0x100) {
        out[1] = 0x81;
        out[2] = u8(n);
    } else {
        out[1] = 0x82;
        out[2] = u8(n >> 8);
        out[3] = u8(n);
    }
    std::copy(content.begin(), content.end(), out.begin() + long(head));
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

inline Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

inline Bytes Integer(Bytes b)
{
    // DER integers are signed, so a value with its top bit set needs a zero in front to stay
    // positive: 80 becomes 02 02 00 80. Empty input becomes the integer 0.
    if (b.empty() || (b[0] & 0x80) != 0) {
        b.insert(b.begin(), 0);
    }
    return Der(0x02, b);
}

const Bytes kOidRsa { 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01 };
const Bytes kOidMd5Rsa { 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x04 };
const Bytes kOidSha1Rsa { 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x05 };
const Bytes kOidCommonName { 0x55, 0x04, 0x03 };
const Bytes kOidOrganization { 0x55, 0x04, 0x0A };

// A name of an organisation and a common name; its text is "org, cn".
inline Bytes Name(const std::string &org, const std::string &cn)
{
    auto attribute = [](const Bytes &oid, const std::string &value) {
        return Der(0x31, Der(0x30, Cat({ Der(0x06, oid), Der(0x13, Text(value)) })));
    };
    return Der(0x30, Cat({ attribute(kOidOrganization, org), attribute(kOidCommonName, cn) }));
}

struct Subject {
    std::string org;
    std::string cn;
    std::string Text() const { return org + ", " + cn; }
};

// Both key pointers must be set before BuildCert, which follows them unchecked; a self-signed
// certificate uses the same key for both.
struct CertSpec {
    Subject subject;
    Subject issuer;
    const RsaKey *key = nullptr;       // the subject's
    const RsaKey *issuerKey = nullptr; // signs
    std::string notBefore = "200101000000Z";
    std::string notAfter = "491231235959Z";
    bool sha1 = true;
    bool badSignature = false;
};

inline Bytes Digest(const Bytes &data, bool sha1)
{
    Bytes out(sha1 ? 20 : 16);
    if (sha1) {
        Sha1_Digest(out.data(), data.data(), u32(data.size()));
    } else {
        DigestMd5Context c;
        Digest_Md5Begin(&c);
        Digest_Md5Feed(&c, data.data(), u32(data.size()));
        Digest_Md5Finish(out.data(), &c);
    }
    return out;
}

inline Bytes Sign(const RsaKey &key, const Bytes &data, bool sha1)
{
    const Bytes md5Info { 0x30, 0x20, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05,
        0x05, 0x00, 0x04, 0x10 };
    const Bytes sha1Info { 0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00, 0x04,
        0x14 };
    Bytes t = Cat({ sha1 ? sha1Info : md5Info, Digest(data, sha1) });
    // PKCS #1 type 1 padding: 00 01, a run of FF, 00, then the digest's header and the digest.
    // With a 128-byte key and SHA-1 the tail is 15 + 20 = 35 bytes, so the zero lands at 128 - 35
    // - 1 = 92. The key must be long enough to hold all of it.
    Bytes block(key.Size(), 0xFF);
    block[0] = 0;
    block[1] = 1;
    block[key.Size() - t.size() - 1] = 0;
    std::copy(t.begin(), t.end(), block.end() - long(t.size()));
    return PrivateOp(key, block);
}

inline Bytes Time(const std::string &t)
{
    // Thirteen characters are a UTCTime with a two-digit year; any other length is tagged
    // GeneralizedTime.
    return Der(t.size() == 13 ? 0x17 : 0x18, Text(t));
}

inline Bytes BuildCert(const CertSpec &spec)
{
    Bytes algorithm = Der(0x30, Cat({ Der(0x06, spec.sha1 ? kOidSha1Rsa : kOidMd5Rsa), Der(0x05, {}) }));
    Bytes publicKey = Der(0x30, Cat({ Integer(spec.key->n), Integer(spec.key->e) }));
    Bytes keyInfo = Der(0x30, Cat({ Der(0x30, Cat({ Der(0x06, kOidRsa), Der(0x05, {}) })),
                                  Der(0x03, Cat({ Bytes { 0 }, publicKey })) }));
    // The explicit tag A0 holds version 2, which means X.509 v3. The algorithm stands here and
    // again outside the signed part, and both come from one value because they have to agree.
    Bytes tbs = Der(0x30,
        Cat({ Der(0xA0, Integer({ 2 })), Integer({ 0x11, 0x22 }), algorithm,
            Name(spec.issuer.org, spec.issuer.cn),
            Der(0x30, Cat({ Time(spec.notBefore), Time(spec.notAfter) })), Name(spec.subject.org, spec.subject.cn),
            keyInfo }));
    Bytes signature = Sign(*spec.issuerKey, tbs, spec.sha1);
    if (spec.badSignature) {
        // Flipping one bit leaves the length and the DER structure intact, so only the signature
        // check can fail.
        signature.back() ^= 1;
    }
    return Der(0x30, Cat({ tbs, algorithm, Der(0x03, Cat({ Bytes { 0 }, signature })) }));
}

// A date text of UTCTime form for a day key of the clock, shifted by days.
inline std::string UtcDate(int year, int month, int day)
{
    // 2024, 3, 9 gives "240309000000Z", the 13 characters that Time takes for a UTCTime.
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d000000Z", year % 100, month, day);
    return text;
}

} // namespace ssltest
