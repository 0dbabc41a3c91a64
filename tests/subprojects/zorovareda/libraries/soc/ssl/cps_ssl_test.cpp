// The SSL 3.0 client against a server process: full and resumed handshakes,
// protected records, and servers that misbehave.
#include "ssl_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace ssltest;

// Runs the client in forked children, so a crash or a stack left half open ends only that child
// and is reported with its output. In tests with a scripted server, the listener is up before the
// stack starts, so connecting cannot race it. The child then connects, checks the connection's
// state, unbinds and collects the server's report. Unbinding comes before that collection, because
// the server waits for the client's close before it moves on. Failure shows as a connect result of
// 1, a failed state and sends that return 0.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}
using soctest::Use;

// Each peeked run is appended whole and then discarded, so the result can be longer than asked. A
// null peek ends the loop early, and the caller's comparison then fails on the short text.
std::string ReadPlain(size_t want)
{
    std::string got;
    while (got.size() < want) {
        u32 count = 0;
        u8 *data = CPS_SocPeek(&count);
        if (data == nullptr) {
            break;
        }
        got.append(reinterpret_cast<char *>(data), count);
        CPS_SocDiscard(count);
    }
    return got;
}

TEST(CpsSsl, FullHandshakesCarryDataBothWaysWithEitherSuite)
{
    // The keys are made in the parent, so every forked child inherits them instead of generating
    // its own.
    TestPki();
    // The two suites are RC4 with an MD5 MAC and RC4 with a SHA-1 MAC.
    for (u16 suite : { u16(0x0004), u16(0x0005) }) {
        ExpectClean(test::ForkRun([suite] {
            u16 port = PortBase();
            ServerProcess server(port, { { Plain(suite), EchoRecords } });
            StartSecureStack();
            SecureSocket s(port, const_cast<Pki &>(TestPki()).anchors, 1, "ssl.test");
            CHECK(CPS_SocConnect() == 0);
            CHECK(s.ssl.state == SSL_STATE_ESTABLISHED && s.ssl.cipherSuite == suite);
            CHECK(CPS_SocPending() == 0);
            std::string text(6000, 'x');
            for (size_t i = 0; i < text.size(); i++) {
                text[i] = char('a' + i % 26);
            }
            // The two buffers go out as one stream. By the sizes the server reports below, the
            // second record covers bytes 2895 to 5789 and so crosses the join at 2900.
            CHECK(CPSi_SslSend(text.data(), 2900, text.data() + 2900, 3100, &s.socket->record) == 6000);
            CHECK(ReadPlain(6000) == text);
            CPS_SocShutdown();
            CHECK(s.ssl.state == SSL_STATE_RESET);
            CPS_SocShutdown(); // not established: nothing more goes out
            CPS_SocUnbindHost();
            std::vector<Seen> seen = server.Finish();
            CHECK(seen.size() == 1 && seen[0].established == 1 && seen[0].keyExchange == 1);
            // The record sizes add up to the 6000 bytes sent, and alert0 is the close notice from
            // the first shutdown.
            CHECK(seen[0].extra == "2895,2895,210,alert0,");
            return 0;
        }));
    }
}

TEST(CpsSsl, ASecondConnectResumesFromTheCache)
{
    TestPki();
    ExpectClean(test::ForkRun([] {
        u16 port = PortBase() + 1;
        // The server process keeps one session table across its connections, which makes resuming
        // possible. The third script refuses to resume even though the client offers a known id.
        ServerScript fresh = Plain();
        fresh.allowResume = false;
        ServerProcess server(port, { { Plain(), nullptr }, { Plain(), nullptr }, { fresh, nullptr },
                                       { Plain(), nullptr } });
        StartSecureStack();
        SecureSocket s(port, const_cast<Pki &>(TestPki()).anchors, 1, "ssl.test");
        CHECK(CPS_SocConnect() == 0);
        Bytes first(s.ssl.keyArea, s.ssl.keyArea + 0); // key area now holds keys
        CHECK(s.ssl.sessionHeld == 1 && s.ssl.resuming == 0);
        // Only the socket is renewed; the connection record stays, so its flags below must be set
        // afresh by each connect.
        s.Reopen(port);
        CHECK(CPS_SocConnect() == 0);
        CHECK(s.ssl.resuming == 1);
        s.Reopen(port);
        // The server forgets the session: its new id replaces the old entry.
        CHECK(CPS_SocConnect() == 0);
        CHECK(s.ssl.resuming == 0 && s.ssl.sessionHeld == 1);
        s.Reopen(port);
        CHECK(CPS_SocConnect() == 0);
        CHECK(s.ssl.resuming == 1);
        CPS_SocShutdown();
        CPS_SocUnbindHost();
        std::vector<Seen> seen = server.Finish();
        CHECK(seen.size() == 4);
        CHECK(seen[0].offeredId == 0 && seen[0].keyExchange == 1);
        // A resumed handshake reuses the old secret, so the server sees the 32-byte id offered and
        // no key exchange. The third connection offers an id too but has to fall back to the full
        // exchange.
        CHECK(seen[1].offeredId == 32 && seen[1].resumed == 1 && seen[1].keyExchange == 0);
        CHECK(seen[2].offeredId == 32 && seen[2].resumed == 0 && seen[2].keyExchange == 1);
        CHECK(seen[3].resumed == 1 && seen[3].established == 1);
        return 0;
    }));
}

TEST(CpsSsl, ACertificateRequestIsAnsweredByNoCertificate)
{
    TestPki();
    ExpectClean(test::ForkRun([] {
        u16 port = PortBase() + 2;
        ServerScript script = Plain(0x0004);
        // The client has no certificate to give. In SSL 3.0 it says so with an alert, and the
        // handshake still completes.
        script.requestCertificate = true;
        ServerProcess server(port, { { script, nullptr } });
        StartSecureStack();
        SecureSocket s(port, const_cast<Pki &>(TestPki()).anchors, 1, "ssl.test");
        CHECK(CPS_SocConnect() == 0);
        CPS_SocShutdown();
        CPS_SocUnbindHost();
        std::vector<Seen> seen = server.Finish();
        CHECK(seen.size() == 1 && seen[0].noCertificate == 1 && seen[0].established == 1);
        return 0;
    }));
}

// Application records the server sends after the handshake, by case.
struct RecordCase {
    const char *name;
    std::function<void(Server &)> send;
    bool readable; // the first receive gives data
    // Bytes the first peek reports; 0 where nothing may be readable.
    u32 length;
};

TEST(CpsSsl, ReceivedRecordsAreCheckedBeforeUse)
{
    TestPki();
    // The default suite adds a 20-byte SHA-1 MAC, so 18412 data bytes make a body of 18432, or
    // 0x4800. The next case announces 0x4801 and must fail on its header alone, since no body
    // follows.
    const RecordCase cases[] = {
        { "largest body", [](Server &s) { s.SendData(Bytes(18432 - 20, 7)); }, true, 18432 - 20 },
        { "body one past", [](Server &s) { s.SendRaw(Bytes { 23, 3, 0, 0x48, 0x01 }); }, false, 0 },
        { "header of 65,535", [](Server &s) { s.SendRaw(Bytes { 23, 3, 0, 0xFF, 0xFF }); }, false, 0 },
        { "bad MAC", [](Server &s) { s.SendData(Bytes(100, 1), true); }, false, 0 },
        { "shorter than its MAC", [](Server &s) { s.SendRaw(Bytes { 23, 3, 0, 0, 3, 1, 2, 3 }); }, false, 0 },
        { "warning then data",
            [](Server &s) {
                // The alert is level 1, a warning, so the client passes over it and the first peek
                // already returns the 10 data bytes behind it.
                s.SendRaw(s.Record(21, { 1, 0 }));
                s.SendData(Bytes(10, 2));
            },
            true, 10 },
        { "fatal alert", [](Server &s) { s.SendRaw(s.Record(21, { 2, 40 })); }, false, 0 },
        { "end inside a header", [](Server &s) { s.SendRaw(Bytes { 23, 3 }); }, false, 0 },
    };
    for (const RecordCase &c : cases) {
        ExpectClean(test::ForkRun([&c] {
            u16 port = PortBase() + 3;
            ServerProcess server(port, { { Plain(), [&c](Server &s) {
                                              c.send(s);
                                              // Closing the sending side gives the client an end
                                              // of stream, so a record cut short fails instead of
                                              // waiting for more.
                                              shutdown(s.fd, SHUT_WR);
                                              return std::string("sent");
                                          } } });
            StartSecureStack();
            SecureSocket s(port, const_cast<Pki &>(TestPki()).anchors, 1, "ssl.test");
            CHECK(CPS_SocConnect() == 0);
            u32 count = 0;
            u8 *data = CPS_SocPeek(&count);
            std::printf("%s\n", c.name);
            CHECK((data != nullptr) == c.readable && count == c.length);
            if (!c.readable) {
                CHECK(s.ssl.state == SSL_STATE_FAILED);
                CHECK(CPS_SocPending() == -1);
                CHECK(CPS_SocSend("x", 1) == 0);
            } else {
                // Leaves one byte of the record unread; the next peek must return just that byte,
                // which shows that a partial discard keeps its place.
                CPS_SocDiscard(count - 1);
                CHECK(CPS_SocPeek(&count) != nullptr && count == 1);
                CPS_SocDiscard(1);
                // The server's close arrives on its own time, so the end of the stream is waited
                // for rather than checked once.
                CHECK(test::WaitUntil([] { return CPS_SocPending() == -1; }));
            }
            CPS_SocUnbindHost();
            server.Finish();
            return 0;
        }));
    }
}

// Handshakes a hostile or broken server runs, by case: connect gives 1.
struct HostileCase {
    const char *name;
    // Edits a script that would otherwise connect, so the one change is what the failure comes
    // from.
    std::function<void(ServerScript &)> change;
};

TEST(CpsSsl, HostileHandshakesFailTheConnect)
{
    TestPki();
    Bytes badLength = TestPki().Leaf("ssl.test");
    // The certificate starts with 30 82 and a two-byte length. Byte 2 is the high byte of that
    // length, so flipping 0x10 in this short certificate adds 4096.
    badLength[2] ^= 0x10; // the certificate's DER length runs past its message
    Bytes bigElement = TestPki().Leaf("ssl.test");
    const HostileCase cases[] = {
        { "bad Finished", [](ServerScript &s) { s.badFinished = true; } },
        { "unoffered suite", [](ServerScript &s) { s.suite = 0x000A; } },
        { "33-byte session id", [](ServerScript &s) { s.idLength = 33; } },
        { "hello done before a certificate", [](ServerScript &s) { s.skipCertificate = true; } },
        { "change cipher before the keys", [](ServerScript &s) { s.changeCipherEarly = true; } },
        { "DER length past its message", [badLength](ServerScript &s) { s.chain = { badLength }; } },
        { "wrong host", [](ServerScript &s) { s.chain = { TestPki().Leaf("other.test") }; } },
        { "unknown message",
            [](ServerScript &s) {
                // A handshake record with a 4-byte body: message type 12 with length 0, sent where
                // the certificate should come.
                s.serverHelloOnly = true;
                s.rawAfterHello = { 22, 3, 0, 0, 4, 12, 0, 0, 0 };
            } },
        { "message past its record",
            [](ServerScript &s) {
                // The message header is type 14, hello done, and claims 9 bytes, but the record
                // ends right after the header.
                s.serverHelloOnly = true;
                s.rawAfterHello = { 22, 3, 0, 0, 4, 14, 0, 0, 9 };
            } },
    };
    for (const HostileCase &c : cases) {
        ExpectClean(test::ForkRun([&c] {
            u16 port = PortBase() + 4;
            ServerScript script = Plain();
            c.change(script);
            ServerProcess server(port, { { script, nullptr } });
            StartSecureStack();
            SecureSocket s(port, const_cast<Pki &>(TestPki()).anchors, 1, "ssl.test");
            std::printf("%s\n", c.name);
            CHECK(CPS_SocConnect() == 1);
            CHECK(s.ssl.state == SSL_STATE_FAILED);
            CHECK(CPS_SocSend("x", 1) == 0);
            CPS_SocUnbindHost();
            server.Finish();
            return 0;
        }));
    }
}

TEST(CpsSsl, AServerThatClosesAtAnyByteOfItsHandshakeFailsTheConnect)
{
    TestPki();
    ExpectClean(test::ForkRun([] {
        u16 port = PortBase() + 5;
        // The server's side of a full handshake: one record of hello,
        // certificate and hello done, then ChangeCipherSpec and Finished.
        long total = 5 + 74 + 10 + long(TestPki().Leaf("ssl.test").size()) + 4 + 6 + 65;
        std::vector<Step> steps;
        // The range includes total itself: that last script sends everything and must connect,
        // while total - 1 must still fail. This also proves the sum above exact.
        for (long cut = 0; cut <= total; cut++) {
            ServerScript script = Plain();
            script.closeAfterBytes = cut;
            steps.push_back({ script, nullptr });
        }
        ServerProcess server(port, steps);
        StartSecureStack();
        SecureSocket s(port, const_cast<Pki &>(TestPki()).anchors, 1, "ssl.test");
        for (long cut = 0; cut <= total; cut++) {
            // With no session to offer, every connect runs the full handshake whose bytes were
            // counted.
            CPS_SslClearSessionCache();
            int result = CPS_SocConnect();
            if (result != (cut < total ? 1 : 0)) {
                std::printf("cut %ld of %ld gave %d\n", cut, total, result);
                return 1;
            }
            s.Reopen(port);
        }
        CPS_SocUnbindHost();
        server.Finish();
        return 0;
    }, 60));
}

TEST(CpsSsl, A2048BitLeafKeyCarriesTheKeyExchange)
{
    // Static, so the child's lambda can use it without a capture and the script's pointer to it
    // stays valid. It is also made before the fork.
    static const RsaKey wide = MakeKey(2048, 7);
    ExpectClean(test::ForkRun([] {
        u16 port = PortBase() + 8;
        CertSpec spec;
        spec.subject = { "Test Service", "wide.test" };
        // Issued directly by the root, so the chain is one certificate that the anchor can verify.
        spec.issuer = TestPki().root;
        spec.key = &wide;
        spec.issuerKey = &TestPki().rootKey;
        ServerScript script = Plain(0x0004);
        script.chain = { BuildCert(spec) };
        script.key = &wide;
        ServerProcess server(port, { { script, EchoRecords } });
        StartSecureStack();
        SecureSocket s(port, TestAnchors(), 1, "wide.test");
        CHECK(CPS_SocConnect() == 0);
        // 2048 bits are 256 bytes, twice the size of the other tests' leaf keys.
        CHECK(s.ssl.leafModulusLength == 256);
        CHECK(CPS_SocSend("ping", 4) == 4);
        CHECK(ReadPlain(4) == "ping");
        CPS_SocShutdown();
        CPS_SocUnbindHost();
        std::vector<Seen> seen = server.Finish();
        CHECK(seen.size() == 1 && seen[0].extra == "4,alert0,");
        return 0;
    }));
}

// On an OS thread of priority 10; the result is the first failed line, or 0.
void PriorityChecks(void *argument)
{
    int &failed = *static_cast<int *>(argument);
    OsThread *self = OS_GetCurrentThread();
    // Keeps the first failing line only; later failures often follow from it.
    auto check = [&](bool ok, int line) {
        if (!ok && failed == 0) {
            failed = line;
        }
    };
    check(CPS_GetSslPriority() == 20, __LINE__);
    // The thread runs at 10 and the SSL priority is 20, so entering raises it and returns 10, the
    // value that leaving needs to restore it.
    s32 previous = CPSi_SslEnterPriority();
    check(previous == 10 && OS_GetThreadPriority(self) == 20, __LINE__);
    CPSi_SslLeavePriority(previous);
    check(OS_GetThreadPriority(self) == 10, __LINE__);
    // With 32 set, entering returns -1 and the thread keeps its priority, so no leave call
    // follows.
    CPS_SetSslPriority(32);
    check(CPSi_SslEnterPriority() == -1 && OS_GetThreadPriority(self) == 10, __LINE__);
}

TEST(CpsSsl, RsaRunsUnderTheSslPriorityAndRestoresTheThreads)
{
    ExpectClean(test::ForkRun([] {
        OS_InitThread();
        static OsThread thread;
        static u8 stack[4096];
        int failed = 0;
        // The stack is passed by its upper end. The join below must come before failed is read, as
        // the thread writes to this frame's variable.
        OS_CreateThread(&thread, PriorityChecks, &failed, stack + sizeof stack, sizeof stack, 10);
        OS_JoinThread(&thread);
        if (failed != 0) {
            std::printf("failed at line %d\n", failed);
        }
        return failed;
    }));
}

TEST(CpsSsl, AttachedRecordsSendNothingBeforeTheHandshake)
{
    ExpectClean(test::ForkRun([] {
        StartSecureStack();
        SecureSocket s(PortBase() + 6, nullptr, 0, nullptr);
        CHECK(CPS_SocSend("data", 4) == 0);
        CPS_SocShutdown();
        CHECK(CPS_SocPending() == -1);
        u8 random[4000];
        CPSi_SslRandomBytes(random, sizeof random);
        // RSA encryption padding ends at its first zero byte, so the random filler must not
        // contain one. In 4000 evenly random bytes about 16 zeros would be expected, so a
        // generator that let them through would show here.
        for (u8 b : random) {
            CHECK(b != 0);
        }
        return 0;
    }));
}

// A peer that takes the connection and never answers the hello (a plain
// web server waits for a request's end), or stops inside a record header,
// fails the handshake once the silence limit passed; the stack is free again.
TEST(CpsSsl, APeerSilentThroughTheHandshakeFailsItAfterTheLimit)
{
    const struct {
        const char *name;
        Bytes sent; // before the silence
    } cases[] = {
        { "nothing", {} },
        { "three bytes of a header", { 22, 3, 0 } },
    };
    for (const auto &c : cases) {
        ExpectClean(test::ForkRun([&c] {
            std::printf("%s\n", c.name);
            // An ephemeral port: nothing else listens there.
            int listener = socket(AF_INET, SOCK_STREAM, 0);
            // Port 0 lets the system choose; getsockname then reads back the port that the client
            // has to use.
            sockaddr_in a = soctest::Address("127.0.0.1", 0);
            CHECK(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && listen(listener, 1) == 0);
            socklen_t size = sizeof a;
            getsockname(listener, reinterpret_cast<sockaddr *>(&a), &size);
            u16 port = ntohs(a.sin_port);
            std::atomic<int> taken { -1 };
            std::thread peer([listener, &c, &taken] {
                int fd = accept(listener, nullptr, nullptr);
                if (!c.sent.empty()) {
                    send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL);
                }
                // Stored after the bytes are sent, so a value of 0 or more tells the main thread
                // that the peer has done its part.
                taken.store(fd);
                u8 sink[512];
                while (recv(fd, sink, sizeof sink, 0) > 0) {
                }
            });
            StartSecureStack();
            CPS_SetSslHandshakeSilence(400);
            // No anchors are needed, since the handshake ends before any certificate arrives.
            SecureSocket s(port, nullptr, 0, "ssl.test");
            auto start = std::chrono::steady_clock::now();
            int result = CPS_SocConnect();
            auto waited = std::chrono::steady_clock::now() - start;
            CHECK(result == 1);
            CHECK(s.ssl.state == SSL_STATE_FAILED);
            // The lower bound shows that the client waited out the 400 milliseconds; the upper one
            // shows that it did not hang.
            CHECK(waited >= std::chrono::milliseconds(400) && waited < std::chrono::seconds(10));
            // The descriptor must be known before the shutdown, or the peer would stay blocked in
            // recv and the join would never return.
            while (taken.load() < 0) {
                std::this_thread::yield();
            }
            // The shutdown wakes the peer's recv, the join waits for its thread, and only then is
            // the descriptor closed, so it is not closed while in use.
            shutdown(taken.load(), SHUT_RDWR);
            peer.join();
            close(taken.load());
            close(listener);
            CPS_SetSslHandshakeSilence(0);
            return 0;
        }, 60));
    }
}

} // namespace
