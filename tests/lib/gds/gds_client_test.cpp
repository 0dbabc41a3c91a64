// The client's frames, states, time-outs and worker against a capturing
// peer: what goes on the wire byte by byte, how each failure ends, and that
// a running worker is never torn down under itself.
#include "gds_fixture.h"

namespace {

using namespace gdstest;

std::vector<u8> Payload22000()
{
    return { 0xF0, 0x55, 0, 0, 9, 8, 7, 6 };
}

void Answer22000(int fd, const std::vector<u8> &, const CapturePeer &)
{
    SendAll(fd, ResponseFrame(Payload22000()));
}

TEST(GdsClient, Request22000SendsTheBareHeaderScrambledAfterTheCode)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, Answer22000);
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        std::vector<u8> response(static_cast<size_t>(GDS_GetResponseBufferSize(22000)));
        CHECK(GDS_Request22000(response.data()) == 1);
        CHECK(WaitEnd() == GDS_STATE_RESPONSE_READY);
        std::vector<std::vector<u8>> requests = peer.Requests();
        CHECK(requests.size() == 1);
        const std::vector<u8> &wire = requests[0];
        CHECK(wire.size() == 320);
        CHECK(wire[0] == 0x40 && wire[1] == 0x01 && wire[2] == 0 && wire[3] == 0);
        CHECK(wire[4] == 0xF0); // the code's low byte goes out as it is
        CHECK(wire == ExpectedWire(22000, {}, kToken));
        CHECK(GDS_GetResponseLength() == 8);
        CHECK(std::vector<u8>(GDS_GetResponse(), GDS_GetResponse() + 8) == Payload22000());
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(GdsClient, RequestBeforeStartFailsAsNotReady)
{
    test::ChildResult r = test::ForkRun([] {
        u8 response[16];
        CHECK(GDS_GetState() == GDS_STATE_NOT_STARTED);
        CHECK(GDS_Request20001(1, response) == 0);
        CHECK(GDS_GetState() == GDS_STATE_FAILED);
        CHECK(GDS_GetError() == GDS_ERROR_NOT_READY);
        CHECK(GDS_GetResponse() == nullptr && GDS_GetResponseLength() == -1);
        return 0;
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Without the socket layer no socket can be made: error 3, and the
// request's block goes back.
TEST(GdsClient, WithoutTheSocketLayerTheRequestFailsAtItsSocket)
{
    test::ChildResult r = test::ForkRun([] {
        HLX_SetAllocator(Allocate, Release);
        GDS_SetLocator(&kLocator);
        std::vector<u8> block = IdentBlock();
        CHECK(GDS_StartWithHost("127.0.0.1", kPeer, block.data()) == 1);
        std::vector<u8> response(12);
        CHECK(GDS_Request22000(response.data()) == 1);
        CHECK(WaitEnd() == GDS_STATE_FAILED);
        CHECK(GDS_GetError() == GDS_ERROR_SOCKET);
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(GdsClient, ResponseBufferSizesFitEveryReply)
{
    struct Case {
        s32 code;
        s32 size;
    } cases[] = {
        { 0, 1032 }, { 20000, 16 }, { 20001, 2372 }, { 21000, 16 }, { 21001, 11400 }, { 22000, 12 },
        { 22001, 1616 }, { 23000, 16 }, { 23001, 7456 }, { 23002, 7528 }, { 23003, 8 }, { -1, 11408 },
        { 1, -1 }, { 23004, -1 }, { 19999, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GDS_GetResponseBufferSize(c.code), c.size) << c.code;
    }
}

std::vector<u8> Bytes(size_t n, u8 seed)
{
    std::vector<u8> out(n);
    for (size_t i = 0; i < n; i++) {
        out[i] = static_cast<u8>(seed + i * 13);
    }
    return out;
}

std::vector<u8> Le(u64 value, int bytes)
{
    std::vector<u8> out;
    for (int i = 0; i < bytes; i++) {
        out.push_back(i < 8 ? static_cast<u8>(value >> (8 * i)) : 0);
    }
    return out;
}

std::vector<u8> Join(std::initializer_list<std::vector<u8>> parts)
{
    std::vector<u8> out;
    for (const std::vector<u8> &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Every builder's frame as the peer saw it: the code's total size, the
// body laid out field by field. The peer closes without a reply.
TEST(GdsClient, BuildersSendEachCodesBody)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, [](int, const std::vector<u8> &, const CapturePeer &) {});
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        static std::vector<u8> record = Bytes(7500, 5);
        const u64 id = 0x1122'3344'5566'7788ull;
        struct Case {
            u16 code;
            std::function<s32(void *)> send;
            std::vector<u8> body;
        } cases[] = {
            { 20000, [](void *b) { return GDS_Request20000(record.data(), b); },
                std::vector<u8>(record.begin(), record.begin() + 224) },
            { 20001, [](void *b) { return GDS_Request20001(0xA1B2C3D4, b); },
                Join({ Le(0, 8), Le(0xA1B2C3D4, 4) }) },
            { 21000, [id](void *b) { return GDS_Request21000(id, record.data(), b); },
                Join({ Le(id, 8), std::vector<u8>(record.begin(), record.begin() + 540) }) },
            { 21001, [](void *b) { return GDS_Request21001(7, b); }, Join({ Le(0, 8), Le(7, 4) }) },
            { 22000, [](void *b) { return GDS_Request22000(b); }, {} },
            { 22001, [](void *b) { return GDS_Request22001(record.data(), b); },
                std::vector<u8>(record.begin(), record.begin() + 36) },
            { 23000, [](void *b) { return GDS_Request23000(record.data(), b); }, record },
            { 23001, [](void *b) { return GDS_Request23001(record.data(), b); },
                Join({ Le(0, 4), std::vector<u8>(record.begin(), record.begin() + 16), Le(0, 8) }) },
            { 23001, [](void *b) { return GDS_Request23001Form1(0x55, b); },
                Join({ Le(1, 2), Le(0, 10), Le(0x55, 4), Le(0, 12) }) },
            { 23001, [](void *b) { return GDS_Request23001Form2(0x66, b); },
                Join({ Le(2, 2), Le(0, 10), Le(0x66, 4), Le(0, 12) }) },
            { 23002, [id](void *b) { return GDS_Request23002(id, 0x0BADF00D, b); },
                Join({ Le(id, 8), Le(0x0BADF00D, 4) }) },
            { 23003, [id](void *b) { return GDS_Request23003(id, b); }, Le(id, 8) },
        };
        std::vector<u8> response(static_cast<size_t>(GDS_GetResponseBufferSize(-1)));
        size_t seen = 0;
        for (const Case &c : cases) {
            CHECK(c.send(response.data()) == 1);
            CHECK(WaitEnd() == GDS_STATE_FAILED);
            CHECK(GDS_GetError() == GDS_ERROR_RECEIVE);
            std::vector<std::vector<u8>> requests = peer.Requests();
            CHECK(requests.size() == ++seen);
            const std::vector<u8> &wire = requests.back();
            std::printf("code %u: %zu bytes\n", c.code, wire.size());
            CHECK(wire.size() == GDS_FindCodeSizes(c.code)->requestSize);
            CHECK(wire == ExpectedWire(c.code, c.body, kToken));
        }
        // The token came once and served every request.
        CHECK(gLocator.starts.load() == 1);
        return Stop();
    }, 60);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A body length given by the caller sets the frame's length; a code
// without sizes, a missing buffer or a missing body is refused at once.
TEST(GdsClient, SendRequestChecksItsArguments)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, [](int, const std::vector<u8> &, const CapturePeer &) {});
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        std::vector<u8> response(16);
        u8 body[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        CHECK(GDS_SendRequest(20000, body, response.data(), 10) == 1);
        CHECK(WaitEnd() == GDS_STATE_FAILED);
        CHECK(peer.Requests().size() == 1 && peer.Requests()[0] == ExpectedWire(20000, std::vector<u8>(body, body + 10), kToken));
        struct Case {
            const char *what;
            s32 code;
            const void *body;
            void *response;
            s32 length;
        } refused[] = {
            { "unlisted code", 12345, body, response.data(), -1 },
            { "code 1", 1, body, response.data(), 10 },
            { "no response buffer", 20000, body, nullptr, -1 },
            { "no body", 20000, nullptr, response.data(), -1 },
            { "no body for a length", 22000, nullptr, response.data(), 4 },
            { "negative length", 20000, body, response.data(), -2 },
        };
        for (const Case &c : refused) {
            std::printf("%s\n", c.what);
            CHECK(GDS_SendRequest(c.code, c.body, c.response, c.length) == 0);
            CHECK(GDS_GetState() == GDS_STATE_FAILED && GDS_GetError() == GDS_ERROR_UNKNOWN_CODE);
        }
        CHECK(peer.Requests().size() == 1);
        // No block for the request: 0, and the client stays ready.
        gFailAllocations.store(true);
        CHECK(GDS_Request22000(response.data()) == 0);
        CHECK(GDS_GetState() == GDS_STATE_READY);
        gFailAllocations.store(false);
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The receive time-out runs on the client's clock: 29 seconds after the
// send the request still waits, at 30 it fails with error 12.
TEST(GdsClient, SilentServerTimesOutAfterThirtySeconds)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, [](int fd, const std::vector<u8> &, const CapturePeer &p) { HoldSilent(fd, p); });
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        gTicks.store(kTicksPerSecond * 100);
        std::vector<u8> response(12);
        CHECK(GDS_Request22000(response.data()) == 1);
        CHECK(test::WaitUntil([] { return GDS_GetState() == GDS_STATE_RECEIVING; }));
        gTicks.store(kTicksPerSecond * 129 + kTicksPerSecond - 1);
        OS_Sleep(50);
        CHECK(GDS_GetState() == GDS_STATE_RECEIVING);
        gTicks.store(kTicksPerSecond * 130);
        CHECK(WaitEnd() == GDS_STATE_FAILED);
        CHECK(GDS_GetError() == GDS_ERROR_RECEIVE_TIMEOUT);
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(GdsClient, RefusedConnectFails)
{
    test::ChildResult r = test::ForkRun([] {
        CHECK(Start("127.0.0.1", kNobody) == 0);
        std::vector<u8> response(12);
        CHECK(GDS_Request22000(response.data()) == 1);
        CHECK(WaitEnd() == GDS_STATE_FAILED);
        CHECK(GDS_GetError() == GDS_ERROR_CONNECT);
        // The next request starts over from a reset.
        CHECK(GDS_Request22000(response.data()) == 1);
        CHECK(WaitEnd() == GDS_STATE_FAILED && GDS_GetError() == GDS_ERROR_CONNECT);
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// While the worker waits on a silent server a second request is refused
// and leaves the state alone; reset and finish cancel the worker and wait
// for it, so the buffers it uses are never freed under it.
TEST(GdsClient, RunningWorkerIsRefusedThenCancelledAndJoined)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, [](int fd, const std::vector<u8> &, const CapturePeer &p) { HoldSilent(fd, p); });
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        for (int round = 0; round < 2; round++) {
            auto *response = new u8[12];
            CHECK(GDS_Request22000(response) == 1);
            CHECK(test::WaitUntil([] { return GDS_GetState() == GDS_STATE_RECEIVING; }));
            u8 other[16];
            CHECK(GDS_Request20001(1, other) == 0);
            CHECK(GDS_GetState() == GDS_STATE_RECEIVING);
            CHECK(GDS_GetError() == GDS_ERROR_NONE);
            if (round == 0) {
                GDS_Reset();
                CHECK(GDS_GetState() == GDS_STATE_READY);
            } else {
                GDS_Finish();
                CHECK(GDS_GetState() == GDS_STATE_READY);
            }
            // The worker is gone: its buffer may go too (ASan would see a
            // late write).
            delete[] response;
            CHECK(gBlocks.load() == 0);
        }
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A request's socket stays open until the next reset; a new start is one
// too, so starting again and again holds no more sockets than once.
TEST(GdsClient, EachStartClosesTheLastRequestsSocket)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, Answer22000);
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        std::vector<u8> block = IdentBlock();
        std::vector<u8> response(12);
        s64 held = -1;
        for (int round = 0; round < 6; round++) {
            CHECK(GDS_StartWithHost("127.0.0.1", kPeer, block.data()) == 1);
            CHECK(GDS_Request22000(response.data()) == 1 && WaitEnd() == GDS_STATE_RESPONSE_READY);
            if (round == 0) {
                held = gSocketBlocks.load();
            }
        }
        std::printf("blocks %lld then %lld\n", static_cast<long long>(held),
            static_cast<long long>(gSocketBlocks.load()));
        CHECK(test::WaitUntil([held] { return gSocketBlocks.load() <= held; }, 5000));
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The token: obtained once per start, asked again after a new start, and
// every way the locator can fail gives error 14 with nothing sent.
TEST(GdsClient, TokenComesOnceAndItsFailuresEndTheRequest)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, Answer22000);
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        std::vector<u8> response(12);
        CHECK(GDS_Request22000(response.data()) == 1 && WaitEnd() == GDS_STATE_RESPONSE_READY);
        CHECK(GDS_Request22000(response.data()) == 1 && WaitEnd() == GDS_STATE_RESPONSE_READY);
        CHECK(gLocator.starts.load() == 1);
        {
            std::lock_guard lock(gLocator.mutex);
            gLocator.token = "second-token";
        }
        std::vector<u8> block = IdentBlock();
        CHECK(GDS_StartWithHost("127.0.0.1", kPeer, block.data()) == 1);
        CHECK(GDS_Request22000(response.data()) == 1 && WaitEnd() == GDS_STATE_RESPONSE_READY);
        CHECK(gLocator.starts.load() == 2);
        CHECK(peer.Requests().back() == ExpectedWire(22000, {}, "second-token"));

        struct Case {
            const char *what;
            bool registered;
            bool startRefused;
            s32 outcome;
        } cases[] = {
            { "no locator", false, false, 3 },
            { "start refused", true, true, 3 },
            { "lookup failed", true, false, 4 },
            { "lookup failed otherwise", true, false, 5 },
        };
        for (const Case &c : cases) {
            std::printf("%s\n", c.what);
            GDS_SetLocator(c.registered ? &kLocator : nullptr);
            gLocator.startRefused.store(c.startRefused);
            gLocator.outcome.store(c.outcome);
            GDS_Finish();
            CHECK(GDS_StartWithHost("127.0.0.1", kPeer, block.data()) == 1);
            CHECK(GDS_Request22000(response.data()) == 1);
            CHECK(WaitEnd() == GDS_STATE_FAILED && GDS_GetError() == GDS_ERROR_TOKEN);
        }
        CHECK(peer.Requests().size() == 3);
        return Stop();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A reply that comes in pieces, its length word split, is put together;
// bytes past the length word are left unread.
TEST(GdsClient, ReplyInPiecesIsJoinedAndNothingPastItsLengthIsRead)
{
    test::ChildResult r = test::ForkRun([] {
        CapturePeer peer(kPeer, [](int fd, const std::vector<u8> &, const CapturePeer &) {
            std::vector<u8> frame = ResponseFrame(Payload22000());
            frame.insert(frame.end(), { 0xEE, 0xEE, 0xEE, 0xEE });
            for (u8 byte : frame) {
                SendAll(fd, { byte });
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        // Exactly the capacity, so a write past it is an ASan report.
        auto *response = new u8[12];
        CHECK(GDS_Request22000(response) == 1);
        CHECK(WaitEnd() == GDS_STATE_RESPONSE_READY);
        CHECK(GDS_GetResponseLength() == 8);
        CHECK(std::vector<u8>(GDS_GetResponse(), GDS_GetResponse() + 8) == Payload22000());
        CHECK(GDS_GetResponse() == response + 4);
        int stopped = Stop();
        delete[] response;
        return stopped;
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace

namespace {

// Replies of every shape a broken or hostile server might send: random
// bytes and random length words, short and long, some whole frames. Each
// request ends in 8 or 9 and never writes past its buffer (which is exactly
// the code's capacity).
TEST(GdsClient, RandomRepliesEndCleanlyWithinTheirBuffers)
{
    test::ChildResult r = test::ForkRun([] {
        static std::vector<std::vector<u8>> replies;
        u32 seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245 + 12345;
            return seed >> 8;
        };
        for (int i = 0; i < 40; i++) {
            std::vector<u8> reply(next() % 40);
            for (u8 &b : reply) {
                b = static_cast<u8>(next());
            }
            if (reply.size() >= 4 && i % 3 == 0) {
                // A length word near the capacity (16 for 20000).
                u32 length = 8 + next() % 16;
                for (int k = 0; k < 4; k++) {
                    reply[k] = static_cast<u8>(length >> (8 * k));
                }
            }
            replies.push_back(reply);
        }
        static std::atomic<size_t> served { 0 };
        CapturePeer peer(kPeer, [](int fd, const std::vector<u8> &, const CapturePeer &) {
            SendAll(fd, replies[served++ % replies.size()]);
        });
        CHECK(peer.Bound());
        CHECK(Start("127.0.0.1", kPeer) == 0);
        static std::vector<u8> record(224, 1);
        int ready = 0;
        for (size_t i = 0; i < replies.size(); i++) {
            auto *response = new u8[16];
            CHECK(GDS_Request20000(record.data(), response) == 1);
            s32 state = WaitEnd();
            CHECK(state == GDS_STATE_RESPONSE_READY || (state == GDS_STATE_FAILED && GDS_GetError() == GDS_ERROR_RECEIVE));
            if (state == GDS_STATE_RESPONSE_READY) {
                const std::vector<u8> &sent = replies[i];
                u32 length = sent[0] | sent[1] << 8 | sent[2] << 16 | static_cast<u32>(sent[3]) << 24;
                CHECK(GDS_GetResponseLength() == static_cast<s32>(length - 4));
                ready++;
            }
            GDS_Reset();
            delete[] response;
        }
        std::printf("%d whole frames\n", ready);
        CHECK(ready > 0 && ready < static_cast<int>(replies.size()));
        return Stop();
    }, 60);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
