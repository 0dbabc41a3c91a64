// Trust anchors read from PEM text, and a chain checked against them.
#include "ssl_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace ssltest;

// Wraps DER certificates as PEM text, feeds that text to the anchor reader, and checks what comes
// out. The first test passes the anchors it read to a connection and runs the chain check with
// them, then again with an emptied store. The second changes the configured file name step by step
// and compares the list returned for each name. Both use the root certificate that RootCertificate
// builds, so a single expected name serves throughout.
std::string Pem(const Bytes &der)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string body;
    for (size_t i = 0; i < der.size(); i += 3) {
        u32 v = u32(der[i]) << 16 | (i + 1 < der.size() ? u32(der[i + 1]) << 8 : 0) |
            (i + 2 < der.size() ? der[i + 2] : 0);
        body += kDigits[v >> 18];
        body += kDigits[(v >> 12) & 63];
        body += i + 1 < der.size() ? kDigits[(v >> 6) & 63] : '=';
        body += i + 2 < der.size() ? kDigits[v & 63] : '=';
        // A full line is 64 characters plus its newline, hence the remainder by 65: the first
        // break comes at size 64 and the next at 129, which is 65 + 64. Groups add four characters
        // at a time, so a line end never falls inside one.
        if (body.size() % 65 == 64) {
            body += '\n';
        }
    }
    return "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----\n";
}

// Self-signed: subject and issuer are the same name, and the certificate's own key signs it.
Bytes RootCertificate()
{
    CertSpec s;
    s.subject = TestPki().root;
    s.issuer = TestPki().root;
    s.key = &TestPki().rootKey;
    s.issuerKey = &TestPki().rootKey;
    return BuildCert(s);
}

TEST(CpsSslAnchors, APemFileGivesNamedAnchorsThatVerifyAChain)
{
    TestPki();
    // Only the first block can become an anchor. The text around it must be passed over without
    // failing the whole read, so the expected count is 1.
    std::string text = "comment line\n" + Pem(RootCertificate()) +
        "-----BEGIN CERTIFICATE-----\nnot base64 at all!\n-----END CERTIFICATE-----\n" +
        "-----BEGIN CERTIFICATE-----\nMIIB"; // cut short: no end line
    auto store = std::make_unique<SslAnchorStore>();
    ASSERT_EQ(CPS_SslReadAnchorsPem(text.data(), u32(text.size()), store.get()), 1);
    EXPECT_STREQ(store->list[0]->name, "Test Trust, Test Root CA");
    EXPECT_EQ(store->list[0]->modulusLength, 128);
    EXPECT_EQ(Bytes(store->list[0]->modulus, store->list[0]->modulus + 128), TestPki().rootKey.n);

    Bytes leaf = TestPki().Leaf("ssl.test");
    // Two 24-bit big-endian lengths precede the certificate: the list's, which counts the inner
    // length field too, then the certificate's own. A 600-byte leaf gives 0, 2, 91 (603) and 0, 2,
    // 88 (600). The top bytes are fixed at 0, so the leaf must stay below 65,533 bytes.
    Bytes message = Cat({ Bytes { 0, u8((leaf.size() + 3) >> 8), u8(leaf.size() + 3), 0, u8(leaf.size() >> 8),
                              u8(leaf.size()) },
        leaf });
    auto ssl = std::make_unique<SslConnection>();
    ssl->rootCaList = store->list;
    ssl->rootCaCount = store->count;
    ssl->state = SSL_STATE_SERVER_HELLO;
    CPSi_CertCheckChain(ssl.get(), message.data(), u32(message.size()));
    EXPECT_EQ(ssl->state, SSL_STATE_CERTIFICATE);

    // No anchors: the same chain is refused.
    ASSERT_EQ(CPS_SslReadAnchorsPem(nullptr, 0, store.get()), 0);
    *ssl = {};
    // Clearing the connection also dropped its list, count and state, so all three are set again
    // before the second check.
    ssl->rootCaList = store->list;
    ssl->rootCaCount = store->count;
    ssl->state = SSL_STATE_SERVER_HELLO;
    CPSi_CertCheckChain(ssl.get(), message.data(), u32(message.size()));
    EXPECT_EQ(ssl->state, SSL_STATE_FAILED);
}

// The configured anchors come from the file [Online] Anchors names: none
// without a name or a file, the file's anchors once named, and those of
// another file once the name changes (the first list stays valid).
TEST(CpsSslAnchors, TheConfiguredAnchorsFollowTheNamedFile)
{
    TestPki();
    EXPECT_EQ(test::ForkRun([] {
        test::TempDir dir;
        test::WriteFile("one.pem", Pem(RootCertificate()));
        test::WriteFile("two.pem", Pem(RootCertificate()) + Pem(RootCertificate()));
        // The order matters: two.pem follows one.pem to force a change of list, and the return to
        // one.pem must bring the count back from 2 to 1. The two equal certificates in two.pem
        // count as two anchors.
        const struct {
            const char *path;
            s32 count;
        } cases[] = { { "", 0 }, { "missing.pem", 0 }, { "one.pem", 1 }, { "two.pem", 2 }, { "one.pem", 1 } };
        SslRootCa **earlier = nullptr;
        for (const auto &c : cases) {
            std::strcpy(SIM_GetOptions()->onlineAnchors, c.path);
            // Starts at -1 so that an expected 0 passes only if the call writes it.
            s32 count = -1;
            SslRootCa **list = CPS_SslConfiguredAnchors(&count);
            CHECK(count == c.count);
            CHECK((list == nullptr) == (c.count == 0));
            if (list != nullptr) {
                CHECK(std::strcmp(list[0]->name, "Test Trust, Test Root CA") == 0);
                // Asking again without a change reads nothing anew.
                s32 again = -1;
                CHECK(CPS_SslConfiguredAnchors(&again) == list && again == count);
                // At the two.pem step this reads the list obtained for one.pem, which must have
                // outlived the change of name.
                if (earlier != nullptr) {
                    CHECK(std::strcmp(earlier[0]->name, "Test Trust, Test Root CA") == 0);
                }
                earlier = list;
            }
        }
        return 0;
    }).exitCode, 0);
}

} // namespace
