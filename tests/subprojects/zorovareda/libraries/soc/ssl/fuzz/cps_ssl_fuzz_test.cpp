// Damaged certificate chains and record streams given to the SSL client:
// every input ends in an accepted or failed state, with nothing read or
// written outside a buffer (the sanitizers watch).
#include "../ssl_fixture.h"

#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ssltest;

// Feeds mutated input straight into the client's chain check and record reader, with no server or
// network. The chain built here serves both tests: alone as a certificate message body, and
// wrapped in records behind a server hello. Fixed seeds make the rounds repeatable, and each round
// starts from zeroed connection records so that damage does not carry over. The record test
// alternates between unencrypted handshake bytes and records sealed under a shared key, which let
// mutations reach the code behind the decryption.
Bytes ChainMessage()
{
    CertSpec leaf;
    leaf.subject = { "Test Service", "ssl.test" };
    leaf.issuer = TestPki().middle;
    leaf.key = &TestPki().leafKey;
    leaf.issuerKey = &TestPki().middleKey;
    CertSpec middle;
    middle.subject = TestPki().middle;
    middle.issuer = TestPki().root;
    middle.key = &TestPki().middleKey;
    middle.issuerKey = &TestPki().rootKey;
    Bytes list;
    for (const Bytes &c : { BuildCert(leaf), BuildCert(middle) }) {
        // Each certificate, leaf first, follows its length in three big-endian bytes; the whole
        // list gets another such length in front.
        list.insert(list.end(), { u8(c.size() >> 16), u8(c.size() >> 8), u8(c.size()) });
        list.insert(list.end(), c.begin(), c.end());
    }
    return Cat({ Bytes { u8(list.size() >> 16), u8(list.size() >> 8), u8(list.size()) }, list });
}

TEST(CpsSslFuzz, DamagedChainsAreAcceptedOrRefused)
{
    Bytes sound = ChainMessage();
    std::mt19937 random(229);
    u32 accepted = 0;
    for (u32 i = 0; i < test::FuzzCount() * 4; i++) {
        Bytes input = sound;
        test::MutateBytes(input, random);
        // An exact-size copy, so a read past the message is caught.
        std::unique_ptr<u8[]> exact(new u8[input.size() + (input.empty() ? 1 : 0)]);
        std::copy(input.begin(), input.end(), exact.get());
        SslConnection ssl {};
        ssl.hostName = "ssl.test";
        ssl.rootCaList = TestAnchors();
        ssl.rootCaCount = 1;
        // The check is called as if the server's hello had just been read, the point at which a
        // certificate message is due.
        ssl.state = SSL_STATE_SERVER_HELLO;
        CPSi_CertCheckChain(&ssl, exact.get(), u32(input.size()));
        ASSERT_TRUE(ssl.state == SSL_STATE_CERTIFICATE || ssl.state == SSL_STATE_FAILED) << i;
        accepted += ssl.state == SSL_STATE_CERTIFICATE;
        if (ssl.state == SSL_STATE_CERTIFICATE) {
            ASSERT_GT(ssl.leafModulusLength, 50u) << i;
        }
    }
    // At least one damaged chain must be refused; a check that accepted everything would otherwise
    // pass.
    EXPECT_LT(accepted, test::FuzzCount() * 4);
}

// Records a peer in the established state would send, sealed with the keys
// the reader opens them with.
Bytes SealedStream(SslConnection *writer)
{
    Bytes stream;
    for (u32 length : { 0u, 1u, 100u, 2000u }) {
        Bytes record(5 + length + 20, u8(length));
        // The 1-byte record goes out as an alert, which is one byte short of a level and a
        // description, so even the undamaged stream holds an odd record.
        record[0] = length == 1 ? 21 : 23;
        record[1] = 3;
        record[2] = 0;
        record[3] = u8(length >> 8);
        record[4] = u8(length);
        // Sealing works in place, in the 20 spare bytes behind the data, and returns the full
        // record size. It also moves the writer's cipher on, so the records must be joined in the
        // order they were sealed.
        u32 sealed = CPSi_SslSeal(writer, record.data());
        stream.insert(stream.end(), record.begin(), record.begin() + sealed);
    }
    return stream;
}

void Key(SslConnection *ssl, bool reader)
{
    ssl->cipherSuite = SSL_RC4_SHA;
    std::memset(ssl->keyArea, 0x5A, sizeof ssl->keyArea);
    // Both directions share one MAC secret and one cipher key, so a reader set up here opens what
    // the writer sealed. The pointers lead into the structure itself, so it must not be copied
    // after this.
    ssl->writeMacSecret = ssl->readMacSecret = ssl->keyArea;
    CPSi_Rc4Init(reader ? &ssl->readCipher : &ssl->writeCipher, ssl->keyArea + 40, 16);
    ssl->state = SSL_STATE_ESTABLISHED;
}

TEST(CpsSslFuzz, DamagedRecordStreamsEndInAStateOrData)
{
    // Sets the allocator that the release at the end of each round relies on.
    StartSecureStack();
    SslConnection writer {};
    Key(&writer, false);
    Bytes sealed = SealedStream(&writer);
    // The record's 74 bytes are a 4-byte message header and a 70-byte hello: 2 of version, 32
    // random, 1 + 32 of session id, 2 of suite and 1 of compression.
    const Bytes hello = Cat({ Bytes { 22, 3, 0, 0, 74, 2, 0, 0, 70, 3, 0 }, Bytes(32, 9), Bytes { 32 },
        Bytes(32, 7), Bytes { 0, 5, 0 } });
    Bytes chain = ChainMessage();
    Bytes certificate = Cat({ Bytes { 22, 3, 0, u8((chain.size() + 4) >> 8), u8(chain.size() + 4), 11, 0,
                                  u8(chain.size() >> 8), u8(chain.size()) },
        chain, Bytes { 22, 3, 0, 0, 4, 14, 0, 0, 0 } });
    const Bytes plain = Cat({ hello, certificate });
    std::mt19937 random(2290);
    std::vector<u8> buffer(40000);
    for (u32 i = 0; i < test::FuzzCount() * 4; i++) {
        bool keyed = i % 2 == 1;
        Bytes input = keyed ? sealed : plain;
        test::MutateBytes(input, random);
        if (input.size() > buffer.size()) {
            input.resize(buffer.size());
        }
        CpsSocket socket {};
        socket.receiveBuffer = buffer.data();
        socket.receiveCapacity = u32(buffer.size());
        std::copy(input.begin(), input.end(), buffer.begin());
        socket.receivedLength = u32(input.size());
        socket.state = CPS_STATE_CLOSED; // nothing more arrives
        SslConnection ssl {};
        ssl.rootCaList = TestAnchors();
        ssl.rootCaCount = 1;
        socket.ssl = &ssl;
        if (keyed) {
            Key(&ssl, true);
        } else {
            CPSi_Sha1Init(&ssl.handshakeSha1);
            CPSi_Md5Init(&ssl.handshakeMd5);
        }
        // Eight steps are more than either undamaged stream needs (four sealed records, three
        // plain), and they bound the loop when damage yields many small records.
        for (int step = 0; step < 8 && ssl.state != SSL_STATE_FAILED; step++) {
            u32 count = 0;
            if (keyed) {
                u8 *data = CPSi_SslReceive(&socket, &count);
                // Null must mean failure and failure without data must mean null, so an empty
                // result on a live connection still has a pointer.
                ASSERT_TRUE((data == nullptr) == (count == 0 && ssl.state == SSL_STATE_FAILED)) << i;
                CPSi_SslConsume(count, &socket);
            } else {
                CPSi_SslReadRecord(&socket);
            }
            // Failed is the highest state value allowed, so a larger one means that the field was
            // overwritten.
            ASSERT_LE(ssl.state, SSL_STATE_FAILED) << i;
        }
        if (ssl.record != nullptr) {
            CPS_Release(ssl.record);
        }
    }
}

} // namespace
