// Name resolution through DNS responders of the test on 127.0.0.2 and
// 127.0.0.3 (port test::DnsTestPort()), some of them hostile.
#include "soc_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace soctest;

// Takes the result of a forked child. Both checks are non-fatal, so a child killed by a signal
// reports the signal as well as the exit code, each with the child's output.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Record type 1 is a DNS address record, and its data is the four octets in the order they are
// written.
std::vector<u8> A(u8 a, u8 b, u8 c, u8 d)
{
    return Record(1, { a, b, c, d });
}

DnsResponder::Answer Always(u8 last)
{
    return [last](const std::vector<u8> &q) { return std::vector<Datagram> { { Reply(q, 0, 1, A(10, 1, 2, last)) } }; };
}

// An empty list sends nothing back, yet the query is still recorded, so a test can count how often
// a silent server was asked.
DnsResponder::Answer Silent()
{
    return [](const std::vector<u8> &) { return std::vector<Datagram> {}; };
}

// The resolver's socket, attached as the socket layer's threads will.
struct Resolver {
    Resolver(u32 first, u32 second) : socket(512)
    {
        StartStack();
        CPS_SetDnsServers(first, second);
        CPS_SocAttach(&socket.record);
    }
    // The destructor body runs before the members are destroyed, so the record is detached while
    // its memory still exists.
    ~Resolver() { CPS_SocDetach(); }
    Socket socket;
};

TEST(CpsResolve, DottedQuadsAreReadAndOtherTextsAsked)
{
    ExpectClean(test::ForkRun([] {
        DnsResponder one("127.0.0.2", Always(3));
        CHECK(one.Bound());
        Resolver resolver(Peer("127.0.0.2"), 0);
        struct Case {
            const char *text;
            const char *expected;
            bool asked;
        };
        const Case cases[] = {
            { "192.168.0.1", "192.168.0.1", false },
            { "001.002.003.004", "1.2.3.4", false },
            { "0.0.0.0", "0.0.0.0", false },
            { "256.1.1.1", "10.1.2.3", true },
            { "1.2.3", "10.1.2.3", true },
            { "1.2.3.4x", "10.1.2.3", true },
            { "1.2.3.4.", "10.1.2.3", true },
            { "4294967297.0.0.1", "10.1.2.3", true },
            { "host.test", "10.1.2.3", true },
        };
        for (const Case &c : cases) {
            // The responder's list grows over all the cases, so each case compares with the count
            // before its own call. A query sent twice would fail here too.
            size_t before = one.Names().size();
            std::printf("case %s\n", c.text);
            CHECK(CPS_ResolveHost(c.text) == Peer(c.expected));
            std::vector<std::string> names = one.Names();
            CHECK(names.size() == before + (c.asked ? 1 : 0));
        }
        // The query's layout: recursion desired, one question of type A, IN.
        std::vector<u8> q = one.Queries().back();
        CHECK(QueryName(q) == "host.test");
        // 12 bytes of header, 11 of name and 4 of type and class. The name takes 1 + 4 for host, 1
        // + 4 for test and 1 for the closing zero.
        CHECK(q.size() == 12 + 11 + 4);
        CHECK(q[2] == 0x01 && q[3] == 0x00 && q[4] == 0 && q[5] == 1);
        // The counts of answer, authority and additional records are all zero in a plain query.
        CHECK(q[6] == 0 && q[7] == 0 && q[8] == 0 && q[9] == 0 && q[10] == 0 && q[11] == 0);
        CHECK(q[q.size() - 4] == 0 && q[q.size() - 3] == 1 && q[q.size() - 2] == 0 && q[q.size() - 1] == 1);
        return 0;
    }));
}

TEST(CpsResolve, FortySevenCharactersAreSentFortyEightAreNot)
{
    ExpectClean(test::ForkRun([] {
        DnsResponder one("127.0.0.2", Always(4));
        Resolver resolver(Peer("127.0.0.2"), Peer("127.0.0.3"));
        // 20 letters, a dot and 26 letters make 47. Both labels stay below the 63 bytes DNS allows
        // for one, so only the total length is under test.
        std::string fits = std::string(20, 'a') + "." + std::string(26, 'b');
        CHECK(fits.size() == 47);
        CHECK(CPS_ResolveHost(fits.c_str()) == Peer("10.1.2.4"));
        CHECK(one.Names().back() == fits);
        std::string longer = fits + "c";
        auto start = std::chrono::steady_clock::now();
        CHECK(CPS_ResolveHost(longer.c_str()) == 0);
        // Nobody listens on the second server here, so a quick return shows that the call gave up
        // on the length and did not wait for an answer.
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500));
        CHECK(one.Names().size() == 1);
        return 0;
    }));
}

TEST(CpsResolve, ACnameBeforeTheAddressAndAWrongIdentifier)
{
    ExpectClean(test::ForkRun([] {
        DnsResponder one("127.0.0.2", [](const std::vector<u8> &q) {
            // The alias target is the label "other" followed by a pointer to offset 12, where the
            // question's name begins, so it spells other.alias.test. The resolver has to step over
            // this record to reach the address.
            std::vector<u8> cname = Record(5, { 5, 'o', 't', 'h', 'e', 'r', 0xC0, 0x0C });
            std::vector<u8> answers = cname;
            std::vector<u8> a = A(10, 9, 8, 7);
            answers.insert(answers.end(), a.begin(), a.end());
            std::vector<u8> wrong = Reply(q, 0, 1, A(10, 6, 6, 6));
            // Flips the lowest bit of the identifier. The reply is otherwise sound and arrives
            // first, so a resolver that skipped the identifier would return 10.6.6.6.
            wrong[1] ^= 1;
            return std::vector<Datagram> { { wrong }, { Reply(q, 0, 2, answers), 30 } };
        });
        Resolver resolver(Peer("127.0.0.2"), 0);
        CHECK(CPS_ResolveHost("alias.test") == Peer("10.9.8.7"));
        CHECK(one.Names().size() == 1);
        return 0;
    }));
}

TEST(CpsResolve, ANameErrorRetiresTheFirstServerWhileTheSilentSecondIsAskedThrice)
{
    ExpectClean(test::ForkRun([] {
        DnsResponder one("127.0.0.2", [](const std::vector<u8> &q) {
            // Response code 3 says that the name does not exist, and no records follow.
            return std::vector<Datagram> { { Reply(q, 3, 0, {}) } };
        });
        DnsResponder two("127.0.0.3", Silent());
        CHECK(two.Bound());
        Resolver resolver(Peer("127.0.0.2"), Peer("127.0.0.3"));
        CHECK(CPS_ResolveHost("missing.test") == 0);
        CHECK(one.Names().size() == 1);
        std::vector<std::vector<u8>> asked = two.Queries();
        CHECK(asked.size() == 3);
        // One identifier per server for the whole call.
        CHECK(asked[0][0] == asked[2][0] && asked[0][1] == asked[2][1]);
        return 0;
    }, 60));
}

TEST(CpsResolve, WithoutServersOnlyDottedQuadsResolve)
{
    ExpectClean(test::ForkRun([] {
        Resolver resolver(0, 0);
        CHECK(CPS_ResolveHost("10.0.0.1") == Peer("10.0.0.1"));
        auto start = std::chrono::steady_clock::now();
        CHECK(CPS_ResolveHost("host.test") == 0);
        // With no server there is nothing to wait for, so the failure has to come back at once.
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200));
        CHECK(CPS_ResolveHost(nullptr) == 0);
        return 0;
    }));
}

// Each hostile reply is followed 30 ms later by a sound one: a reply that
// the resolver rightly ignores leaves it waiting for 10.7.7.7.
std::vector<u8> Hostile(int which, const std::vector<u8> &q)
{
    std::vector<u8> r;
    switch (which) {
    case 0: // cut to the header
        r.assign(q.begin(), q.begin() + 12);
        r[3] = 0x80;
        return r;
    case 1: // cut inside the question
        r = Reply(q, 0, 1, A(10, 6, 6, 1));
        // 15 bytes are the header, the length byte of the first label and two of its letters.
        r.resize(15);
        return r;
    case 2: // cut inside a record header
        r = Reply(q, 0, 1, A(10, 6, 6, 2));
        // A record ends in 4 bytes of lifetime, 2 of length and 4 of address. Dropping 8 loses the
        // address, the length and half of the lifetime.
        r.resize(r.size() - 8);
        return r;
    case 3: // address bytes past the end
        r = Reply(q, 0, 1, A(10, 6, 6, 3));
        r.resize(r.size() - 2);
        return r;
    case 4: // 65,535 claimed records, one present and not an address
        return Reply(q, 0, 0xFFFF, Record(5, { 0xC0, 0x0C }));
    case 5: // a label running past the end
        return Reply(q, 0, 1, { 60, 'x', 'y', 'z' });
    case 6: // a length byte of neither kind
        // The top bits 10 mark neither a label (00) nor a pointer (11). The rest is a complete
        // address record, so a parser that skipped the name as a pointer would return 10.6.6.6.
        return Reply(q, 0, 1, { 0x80, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 4, 10, 6, 6, 6 });
    case 7: { // another question beside ours
        r = Reply(q, 0, 1, A(10, 6, 6, 7));
        r[5] = 2;
        return r;
    }
    case 8: // a question for another host
        r = Reply(q, 0, 1, A(10, 6, 6, 8));
        // Byte 13 is the first letter of the name, after the 12 header bytes and the label length:
        // h becomes i.
        r[13] ^= 0x01;
        return r;
    case 9: // an address record of the wrong size
        return Reply(q, 0, 1, Record(1, std::vector<u8>(16, 0x66)));
    case 10: // a server failure
        return Reply(q, 2, 1, A(10, 6, 6, 10));
    default: { // pointers that loop: never followed, the walk goes on
        r = Reply(q, 0, 2, {});
        // The first record starts where the reply without records ends: 12 + 14 + 4 = 30 for
        // hostile.test. Both records are named by a pointer to that offset, so the first one
        // points at itself.
        u8 self = static_cast<u8>(r.size());
        std::vector<u8> loop = Record(5, { 0xC0, self });
        loop[1] = self;
        r.insert(r.end(), loop.begin(), loop.end());
        std::vector<u8> a = A(10, 5, 5, 5);
        a[1] = self;
        r.insert(r.end(), a.begin(), a.end());
        return r;
    }
    }
}

TEST(CpsResolve, HostileRepliesYieldNothingOutsideTheirBytes)
{
    ExpectClean(test::ForkRun([] {
        // Static storage lets the lambda without captures read it, and it is atomic because the
        // responder may run on another thread.
        static std::atomic<int> current { 0 };
        DnsResponder one("127.0.0.2", [](const std::vector<u8> &q) {
            return std::vector<Datagram> { { Hostile(current, q) }, { Reply(q, 0, 1, A(10, 7, 7, 7)), 30 } };
        });
        Resolver resolver(Peer("127.0.0.2"), 0);
        for (int which = 0; which <= 11; which++) {
            current = which;
            std::printf("case %d\n", which);
            // Most hostile replies carry 10.6.6.n with n as the case number, so a wrong result
            // tells which reply was believed.
            const char *expected = which == 11 ? "10.5.5.5" : "10.7.7.7";
            CHECK(CPS_ResolveHost("hostile.test") == Peer(expected));
        }
        return 0;
    }, 60));
}

} // namespace
