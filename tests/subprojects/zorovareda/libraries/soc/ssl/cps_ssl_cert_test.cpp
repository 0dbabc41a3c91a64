// The server certificate chain check: anchors, chains, names, dates and
// malformed DER, each as a Certificate message given to the check.
#include "ssl_fixture.h"

#include "rtc/rtc.h"

#include <gtest/gtest.h>

namespace {

using namespace ssltest;

// Builds certificate chains, frames them as a Certificate message with 24-bit lengths before the
// list and each certificate, and runs the chain check on them. The spec helpers give a valid leaf
// or intermediate, and a case then alters the one or two fields it is about. Chain cases run in a
// child process with a callback that records the flags it is given, and the final state tells
// acceptance (3) from refusal (9). The date cases also look for the expiry warning in the child's
// output, while the last two tests call the host name matcher and the date parser directly.
Bytes Message(const std::vector<Bytes> &chain)
{
    Bytes list;
    for (const Bytes &c : chain) {
        list.insert(list.end(), { u8(c.size() >> 16), u8(c.size() >> 8), u8(c.size()) });
        list.insert(list.end(), c.begin(), c.end());
    }
    return Cat({ Bytes { u8(list.size() >> 16), u8(list.size() >> 8), u8(list.size()) }, list });
}

// Gives the RTC's current day moved by shift days, as certificate date text. Going through a day
// number carries over month and year ends: -1 on 1 January gives 31 December of the year before.
// The RTC year counts from 2000.
std::string DayText(int shift)
{
    RtcDate date {};
    RTC_GetDate(&date);
    RTC_DaysToDate(&date, RTC_DateToDays(&date) + shift);
    return UtcDate(2000 + date.year, date.month, date.day);
}

// The three patterned moduli are only ever put into a leaf as its public key, never used to sign,
// so they need no matching private part. Their sizes sit at the limits of what the check takes:
// 257 and 50 bytes are refused, 51 is accepted.
struct Keys {
    RsaKey other = MakeKey(1024, 4);
    RsaKey wideModulus { Bytes(257, 0xC1), { 1, 0, 1 }, {} };
    RsaKey narrowModulus { Bytes(50, 0xC1), { 1, 0, 1 }, {} };
    RsaKey smallestModulus { Bytes(51, 0xC1), { 1, 0, 1 }, {} };
};

const Keys &TestKeys()
{
    // Built on the first call and kept, so specs may hold pointers into it.
    static Keys keys;
    return keys;
}

CertSpec LeafSpec(const std::string &cn)
{
    CertSpec s;
    s.subject = { "Test Service", cn };
    s.issuer = TestPki().root;
    s.key = &TestPki().leafKey;
    s.issuerKey = &TestPki().rootKey;
    return s;
}

CertSpec MiddleSpec()
{
    CertSpec s;
    s.subject = TestPki().middle;
    s.issuer = TestPki().root;
    s.key = &TestPki().middleKey;
    s.issuerKey = &TestPki().rootKey;
    return s;
}

// Name and signing key change together: the name has to lead to the intermediate, and its key has
// to verify the signature. A case that wants a mismatch alters one of them afterwards.
CertSpec ViaMiddle(CertSpec s)
{
    s.issuer = TestPki().middle;
    s.issuerKey = &TestPki().middleKey;
    return s;
}

s32 gCallbackResult = -1;
// Filled only inside a child process, so each case starts with the parent's empty list and nothing
// needs clearing.
std::vector<s32> gSeenFlags;

// Records the flags, then hands them back unchanged while gCallbackResult is negative. Any other
// value replaces them, so 0 makes the check go on as if nothing had been found.
s32 Callback(s32 flags, SslConnection *, s32)
{
    gSeenFlags.push_back(flags);
    return gCallbackResult < 0 ? flags : gCallbackResult;
}

struct ChainCase {
    const char *name;
    std::function<std::vector<Bytes>()> chain;
    const char *host;
    u8 state;
    std::vector<s32> flags; // what the callback saw, certificate by certificate
    s32 callbackResult = -1;
    bool warns = false;
};

TEST(CpsSslCert, ChainsAreCheckedAgainstAnchorsNamesAndDates)
{
    TestPki();
    // Builds the static keys before the loop forks, so the children inherit them instead of
    // generating a key each.
    TestKeys();
    const std::string yesterday = DayText(-1), today = DayText(0), tomorrow = DayText(1);
    const ChainCase cases[] = {
        { "leaf from a root", [] { return std::vector<Bytes> { BuildCert(LeafSpec("x.y.z")) }; }, "x.y.z", 3, { 0 } },
        { "MD5 signature",
            [] {
                CertSpec s = LeafSpec("x.y.z");
                s.sha1 = false;
                return std::vector<Bytes> { BuildCert(s) };
            },
            "x.y.z", 3, { 0 } },
        { "via an intermediate",
            [] { return std::vector<Bytes> { BuildCert(ViaMiddle(LeafSpec("x.y.z"))), BuildCert(MiddleSpec()) }; },
            "x.y.z", 3, { 0, 0 } },
        { "later certificates not examined after a root",
            [] { return std::vector<Bytes> { BuildCert(LeafSpec("x.y.z")), Bytes { 0x30, 0x01, 0x00 } }; }, "x.y.z", 3,
            { 0 } },
        { "issuer not listed",
            [] {
                // Neither the anchors nor the message holds this issuer, so there is no key to
                // test the signature with: flag 1 comes alone, without the 2 of a bad signature.
                CertSpec s = LeafSpec("x.y.z");
                s.issuer = { "Nobody", "Unknown CA" };
                s.issuerKey = &TestKeys().other;
                return std::vector<Bytes> { BuildCert(s) };
            },
            "x.y.z", 9, { 1 } },
        { "bad signature",
            [] {
                CertSpec s = LeafSpec("x.y.z");
                s.badSignature = true;
                return std::vector<Bytes> { BuildCert(s) };
            },
            "x.y.z", 9, { 2 } },
        { "a signer whose subject is not the issuer",
            [] {
                // A certificate the root signed for someone else signs a leaf
                // naming an issuer it is not.
                CertSpec forged = ViaMiddle(LeafSpec("x.y.z"));
                // The intermediate's real key made the signature and its certificate comes next,
                // so only the name comparison can stop this chain. The single flag shows that the
                // check ends at the leaf.
                forged.issuer = { "Test Trust", "Forged" };
                return std::vector<Bytes> { BuildCert(forged), BuildCert(MiddleSpec()) };
            },
            "x.y.z", 9, { 1 } },
        { "a loop of unlisted issuers",
            [] {
                // Both certificates use the leaf key, so every signature holds. The first a is
                // vouched for by b, and b by the second a, giving 0 and 0. The last a has no
                // certificate after it and no anchor, giving 1, so the walk ends with the message
                // instead of circling.
                CertSpec a = LeafSpec("x.y.z"), b = LeafSpec("b");
                a.issuer = { "Test Service", "b" };
                a.issuerKey = &TestPki().leafKey;
                b.issuer = { "Test Service", "x.y.z" };
                b.issuerKey = &TestPki().leafKey;
                return std::vector<Bytes> { BuildCert(a), BuildCert(b), BuildCert(a) };
            },
            "x.y.z", 9, { 0, 0, 1 } },
        { "wildcard label", [] { return std::vector<Bytes> { BuildCert(LeafSpec("*.y.z")) }; }, "x.y.z", 3, { 0 } },
        { "wildcard over two labels", [] { return std::vector<Bytes> { BuildCert(LeafSpec("*.y.z")) }; }, "w.x.y.z", 9,
            { 0x4000 } },
        { "80-character name", [] { return std::vector<Bytes> { BuildCert(LeafSpec(std::string(80, 'h'))) }; },
            "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh", 9, { 0x4000 } },
        { "callback giving 0",
            [] {
                // Two faults at once: the unknown issuer (1) and the host name mismatch (0x4000)
                // reach the callback combined as 0x4001, and its 0 overrides both.
                CertSpec s = LeafSpec("x.y.z");
                s.issuer = { "Nobody", "Unknown CA" };
                return std::vector<Bytes> { BuildCert(s) };
            },
            "elsewhere", 3, { 0x4001 }, 0 },
        { "modulus of 257 bytes",
            [] {
                // The empty flag list means that the certificate is refused while being read,
                // before the callback could allow it.
                CertSpec s = LeafSpec("x.y.z");
                s.key = &TestKeys().wideModulus;
                return std::vector<Bytes> { BuildCert(s) };
            },
            "x.y.z", 9, {} },
        { "modulus of 50 bytes",
            [] {
                CertSpec s = LeafSpec("x.y.z");
                s.key = &TestKeys().narrowModulus;
                return std::vector<Bytes> { BuildCert(s) };
            },
            "x.y.z", 9, {} },
        { "modulus of 51 bytes",
            [] {
                CertSpec s = LeafSpec("x.y.z");
                s.key = &TestKeys().smallestModulus;
                return std::vector<Bytes> { BuildCert(s) };
            },
            "x.y.z", 3, { 0 } },
        { "2,001-byte element", [] { return std::vector<Bytes> { BuildCert(LeafSpec(std::string(2001, 'n'))) }; },
            nullptr, 9, {} },
        { "DER length past its parent",
            [] {
                Bytes leaf = BuildCert(LeafSpec("x.y.z"));
                // Bytes 0 to 3 are the outer header, 4 and 5 the inner tag and length form, so
                // byte 6 is the high byte of a two-byte length. Adding 3 lengthens the signed part
                // by 768 bytes, more than the algorithm and signature after it take up.
                leaf[6] = u8(leaf[6] + 3); // the signed part's length, long form
                return std::vector<Bytes> { leaf };
            },
            "x.y.z", 9, {} },
    };
    for (const ChainCase &c : cases) {
        test::ChildResult r = test::ForkRun([&c] {
            gCallbackResult = c.callbackResult;
            Bytes message = Message(c.chain());
            SslConnection ssl {};
            ssl.hostName = c.host;
            ssl.rootCaList = TestAnchors();
            ssl.rootCaCount = 1;
            ssl.verifyCallback = Callback;
            ssl.state = SSL_STATE_SERVER_HELLO;
            CPSi_CertCheckChain(&ssl, message.data(), u32(message.size()));
            CHECK(ssl.state == c.state);
            // Compares number and order as well as values, so it also proves how many certificates
            // were examined.
            CHECK(gSeenFlags == c.flags);
            if (ssl.state == SSL_STATE_CERTIFICATE) {
                CHECK(ssl.leafModulusLength > 50 && ssl.leafExponentLength == 3);
            }
            return 0;
        });
        EXPECT_TRUE(r.exited && r.exitCode == 0) << c.name << "\n" << r.output;
    }
    struct DateCase {
        std::string notBefore, notAfter;
        u8 state;
        bool warns;
    };
    // Both limits are inclusive by day: a certificate ending or starting today passes without a
    // warning. One that ended yesterday still passes but warns, while one starting tomorrow is
    // refused. The last row uses a four-digit year.
    const DateCase dates[] = {
        { "200101000000Z", yesterday, 3, true },
        { "200101000000Z", today, 3, false },
        { tomorrow, "491231235959Z", 9, false },
        { today, "20491231235959Z", 3, false },
    };
    for (const DateCase &d : dates) {
        test::ChildResult r = test::ForkRun([&d] {
            // No host name and no callback are set below, so the dates alone decide the result.
            CertSpec s = LeafSpec("x.y.z");
            s.notBefore = d.notBefore;
            s.notAfter = d.notAfter;
            Bytes message = Message({ BuildCert(s) });
            SslConnection ssl {};
            ssl.rootCaList = TestAnchors();
            ssl.rootCaCount = 1;
            ssl.state = SSL_STATE_SERVER_HELLO;
            CPSi_CertCheckChain(&ssl, message.data(), u32(message.size()));
            CHECK(ssl.state == d.state);
            return 0;
        });
        EXPECT_TRUE(r.exited && r.exitCode == 0) << d.notBefore << " " << d.notAfter << "\n" << r.output;
        // Comparing the two truth values catches a missing warning and an unexpected one alike.
        EXPECT_EQ(r.output.find("Warning: Certificate expired. Allowing it through anyways.\n") != std::string::npos,
            d.warns)
            << d.notAfter;
    }
}

TEST(CpsSslCert, HostNamesMatchWithOneWildcardPerLabel)
{
    struct Case {
        const char *host, *pattern;
        s32 result;
    };
    // A result of 0 means a match, and case counts. The star stands for any run of characters
    // within a label, even an empty one, so x*.y.z matches x.y.z. It stops at a dot: against
    // w.x.y.z, the star in *.y.z takes w, and then y meets x and fails.
    const Case cases[] = {
        { "x.y.z", "x.y.z", 0 },
        { "x.y.z", "X.y.z", 1 },
        { "x.y.z", "*.y.z", 0 },
        { "w.x.y.z", "*.y.z", 1 },
        { "xab.y.z", "x*.y.z", 0 },
        { "x.y.z", "x*.y.z", 0 },
        { "ab.y.z", "x*.y.z", 1 },
        { "x.y", "x.y.z", 1 },
        { "x.y.z", "x.y", 1 },
        { "", "", 0 },
        { "a", "*bcd", 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CPSi_CertMatchHostName(c.host, c.pattern), c.result) << c.host << " " << c.pattern;
    }
}

TEST(CpsSslCert, DatesTurnIntoComparableKeys)
{
    struct Case {
        const char *text;
        u8 tag;
        u32 key;
    };
    // The key holds the year above the month above the day, so comparing two keys as integers
    // orders the dates; the time of day is dropped. Tag 23 (UTCTime) has a two-digit year, where
    // 49 means 2049 and 50 means 1950. Tag 24 (GeneralizedTime) spells out all four digits.
    const Case cases[] = {
        { "491231235959Z", 23, 2049u << 16 | 12 << 8 | 31 },
        { "500101000000Z", 23, 1950u << 16 | 1 << 8 | 1 },
        { "20350607080910Z", 24, 2035u << 16 | 6 << 8 | 7 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CPSi_CertParseDate(reinterpret_cast<const u8 *>(c.text), u32(std::strlen(c.text)), c.tag), c.key)
            << c.text;
    }
}

} // namespace
