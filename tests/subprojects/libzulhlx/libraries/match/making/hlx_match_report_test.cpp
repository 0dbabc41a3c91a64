// Reported keys, the list filters, the entry check, scoring and the
// weighted choice, with listings from tools/online-service's master service
// on 127.0.0.1:43853 (real reporters, and crafted list replies).
#include "match/hlx_match_report.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Ends the enclosing function with 1 when the condition fails, so it fits only functions and
// lambdas that return int. The forked test bodies hand that 1 on as their exit code, and the
// printed line reaches the parent as child output. The flush pushes the text out of stdio's buffer
// before the child ends.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kMaster = 43853;

// Makes Allocate return null while true. It is shared by the whole process, so a case that sets it
// clears it again right after the call under test.
bool sFailAllocations;

// aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 32 stays
// 32, 33 becomes 64.
void *Allocate(u32, u32 size, u32)
{
    return sFailAllocations ? nullptr : std::aligned_alloc(32, (size + 31) / 32 * 32);
}

void Release(u32, void *block, u32)
{
    std::free(block);
}

// Storage behind the reserved keys, with a view that points into the same object. A copy's view
// would still point at the original, and the object has to outlive its use by
// HLXi_SetReportedValues, so the tests set the view back to null before their Fields go away.
struct Fields {
    u8 reservedCount = 0;
    u8 targetCount = 1;
    s32 ownProfileId = 0;
    u8 type = 0;
    u32 reservationHolder = 0;
    HlxReportedValues view { &reservedCount, &targetCount, &ownProfileId, &type, &reservationHolder };
};

// Asks for one key's value the way a server report does. The string is built from the buffer's
// length, so a key that writes nothing comes back as an empty string.
std::string Reported(s32 id)
{
    QR2Buffer b {};
    HLX_ReportServerKey(id, &b, nullptr);
    return std::string(b.text, b.length);
}

TEST(MatchReport, TheAnybodyFilterIsExactAndTheCallersIsCut)
{
    HLX_SetAllocator(Allocate, Release);
    char filter[HLX_LIST_FILTER_SIZE + 1];
    // A null caller filter is accepted and means that nothing is appended, which lets the first
    // comparison cover the base filter alone.
    ASSERT_EQ(HLXi_SetCallerFilter(nullptr), 1u);
    HLXi_BuildAnybodyFilter(filter, 123, 1, 0);
    EXPECT_STREQ(filter, "hlx_mver = 3 and hlx_pid != 123 and maxplayers = 1 and numplayers < 1 and hlx_mtype = 0 "
                         "and hlx_mresv != hlx_pid");
    // The cut falls after 127 characters, exactly where the letters change. The base filter
    // contains no 'b', so a single 'b' in the result would show that the cut came too late.
    const std::string caller = std::string(127, 'a') + std::string(73, 'b');
    ASSERT_EQ(HLXi_SetCallerFilter(caller.c_str()), 1u);
    // The longest base filter (a ten-digit id, a group of 32) leaves room.
    HLXi_BuildAnybodyFilter(filter, -1, 31, 3);
    const std::string text = filter;
    const std::string appended = " and (" + std::string(127, 'a') + ")";
    ASSERT_GT(text.size(), appended.size());
    EXPECT_EQ(text.substr(text.size() - appended.size()), appended);
    // The base filter is 121 characters long here, and " and (" with 127 letters and ")" adds 134,
    // which makes 255 in all.
    EXPECT_EQ(text.size() - appended.size(), 121u);
    // The id is written as an unsigned number, so -1 becomes 4294967295, the longest id in decimal
    // digits.
    EXPECT_NE(text.find("hlx_pid != 4294967295"), std::string::npos);
    EXPECT_EQ(text.find('b'), std::string::npos);
    EXPECT_LE(text.size(), HLX_LIST_FILTER_SIZE);
    HLXi_BuildHostFilter(filter, 77);
    EXPECT_STREQ(filter, "hlx_pid = 77");
    sFailAllocations = true;
    // A failed copy returns 0 and also drops the caller filter set before, as the missing " and ("
    // below shows. The search then runs with the base filter alone.
    EXPECT_EQ(HLXi_SetCallerFilter("x = 1"), 0u);
    sFailAllocations = false;
    HLXi_BuildAnybodyFilter(filter, 1, 1, 0);
    EXPECT_EQ(std::string(filter).find(" and ("), std::string::npos);
    HLXi_FreeCallerFilter();
}

TEST(MatchReport, KeysTakeTheirSlotsAndReportTheirValues)
{
    HLX_SetAllocator(Allocate, Release);
    // The key table and the last error belong to the process, so both are emptied first; the slot
    // numbers and the error code expected below depend on that.
    HLXi_ClearMatchKeys();
    HLXi_ResetErrorForTests();
    s32 level = -42;
    const char *name = "north";
    struct Case {
        const char *what;
        u32 id;
        const char *keyName;
        bool isString;
        u32 expected;
    };
    // Run in order: each case sees the table the ones before it left.
    const Case cases[] = {
        { "a free id above 100 takes the first free slot", 120, "level", false, 100 },
        { "the same name reuses its slot", 100, "level", false, 100 },
        { "another name in a used slot is refused", 100, "area", false, 0 },
        { "the next key goes to the next slot", 0, "area", true, 101 },
        { "an id below 100 takes a free slot", 60, "zone", true, 102 },
        { "a null name is refused", 130, nullptr, false, 0 },
    };
    for (const Case &c : cases) {
        // Both kinds of key draw from the same slots. Slot ids start at 100, and a requested id is
        // kept only if that slot suits the name; otherwise the key lands elsewhere and the
        // returned id is the one to use.
        const u32 id = c.isString ? HLX_RegisterStringKey(c.id, c.keyName, name)
                                  : HLX_RegisterIntKey(c.id, c.keyName, &level);
        EXPECT_EQ(id, c.expected) << c.what;
    }
    // A null value pointer is refused just as a null name is, and takes no slot.
    EXPECT_EQ(HLX_RegisterIntKey(140, "value", nullptr), 0u);
    EXPECT_STREQ(qr2GetKeyName(100), "level");
    EXPECT_EQ(Reported(100), "-42");
    // Registration keeps the pointer and not the number, so the variable has to stay alive as long
    // as the key is registered.
    level = 7;
    EXPECT_EQ(Reported(100), "7"); // read each time it is reported
    EXPECT_EQ(Reported(101), "north");
    EXPECT_EQ(Reported(103), "");
    // Filling every slot: the 155th key finds none.
    u32 last = 0;
    // Starts at 3 because ids 100 to 102 are taken. The last free slot then gets id 253, which is
    // 100 plus 154 slots minus 1.
    for (u32 i = 3; i < HLX_MATCH_KEY_SLOTS; i++) {
        // The name is a temporary that ends with this statement, so the caller's pointer is no
        // good afterwards.
        last = HLX_RegisterIntKey(0, ("k" + std::to_string(i)).c_str(), &level);
    }
    EXPECT_EQ(last, 253u);
    EXPECT_EQ(HLX_RegisterIntKey(0, "more", &level), 0u);
    // No memory for the name: no key is left behind, and matching fails.
    HLXi_ClearMatchKeys();
    Fields f;
    HLXi_SetReportedValues(&f.view);
    sFailAllocations = true;
    EXPECT_EQ(HLX_RegisterIntKey(100, "level", &level), 0u);
    sFailAllocations = false;
    s32 code = 0;
    // The failed registration shows up twice: as id 0 to the caller and as a recorded error of
    // class 9, which stays until it is reset.
    EXPECT_EQ(HLX_GetLastErrorClass(&code), 9u);
    EXPECT_EQ(code, -80001);
    u8 ids[HLX_MATCH_KEY_SLOTS];
    EXPECT_EQ(HLXi_GetUserKeyIds(ids), 0u);
    HLXi_ResetErrorForTests();

    // The reserved keys report the record's fields.
    f.reservedCount = 1;
    // These fields are filled after the view was set, so the right values below also show that the
    // record is read at report time.
    f.targetCount = 3;
    f.ownProfileId = 555;
    f.type = 1;
    f.reservationHolder = 555;
    ASSERT_EQ(HLX_RegisterIntKey(0, "level", &level), 100u);
    // Ids 9 and 99 belong to no key and read as empty. The other expected strings follow from the
    // fields just set, such as 10 for the group size of 3.
    const std::vector<std::pair<s32, std::string>> reserved = { { 8, "1" }, { 10, "3" }, { 50, "555" }, { 51, "1" },
        { 52, "555" }, { 53, "3" }, { 54, "1" }, { 9, "" }, { 99, "" } };
    for (const auto &r : reserved) {
        EXPECT_EQ(Reported(r.first), r.second) << r.first;
    }
    QR2KeyBuffer list {};
    // The reserved ids come first in rising order, then the registered ones. The player list below
    // stays empty, since these keys describe the server.
    HLX_ListReportKeys(QR2_KEY_SERVER, &list, nullptr);
    EXPECT_EQ(std::vector<u8>(list.keys, list.keys + list.count), (std::vector<u8> { 8, 10, 50, 51, 52, 53, 54, 100 }));
    QR2KeyBuffer players {};
    HLX_ListReportKeys(QR2_KEY_PLAYER, &players, nullptr);
    EXPECT_EQ(players.count, 0u);
    // f is a local, so the library must let go of its view before the test returns.
    HLXi_SetReportedValues(nullptr);
    HLXi_ClearMatchKeys();
}

// Crafted list replies: each game name gets its own.
std::string Server(u16 port, const std::string &keys)
{
    // The doubled backslashes put a backslash and a letter into the text, not a real tab or line
    // break, so a whole reply fits in one command-line argument.
    return "server\\t127.0.0.1\\t" + std::to_string(port) + "\\t\\t" + keys + "\\n";
}

// Keys of a listing that passes the entry check: an empty group of size 1, type 0, no reservation
// and version 3. The crafted bad listings below each depart from this in one of the checked keys.
std::string Valid(u32 pid, s32 eval)
{
    return "\\tnumplayers\\t0\\tmaxplayers\\t1\\thlx_mtype\\t0\\thlx_mresv\\t0\\thlx_mver\\t3\\thlx_pid\\t" +
        std::to_string(pid) + "\\thlx_eval\\t" + std::to_string(eval);
}

std::vector<std::string> Service()
{
    // Six listings with the profile ids 5, 6, 0, 7, "zz" and 9. The good ones stand first and
    // last, so removal is tried on a run of neighbours in the middle.
    const std::string entries = Server(1, Valid(5, 0)) +
        Server(2, "\\tnumplayers\\t0\\tmaxplayers\\t1\\thlx_mtype\\t0\\thlx_mver\\t3\\thlx_pid\\t6") +
        Server(3, "\\tnumplayers\\t0\\tmaxplayers\\t1\\thlx_mtype\\t0\\thlx_mresv\\t0\\thlx_mver\\t3\\thlx_pid\\t0") +
        Server(4, "\\tnumplayers\\t-1\\tmaxplayers\\t1\\thlx_mtype\\t0\\thlx_mresv\\t0\\thlx_mver\\t3\\thlx_pid\\t7") +
        Server(6, "\\tnumplayers\\t0\\tmaxplayers\\t1\\thlx_mtype\\t0\\thlx_mresv\\t0\\thlx_mver\\t3\\thlx_pid\\tzz") +
        Server(7, Valid(9, 0)) + "end\\n";
    // The scores 10, 30, 20 are out of order on purpose, so that a sort visibly changes the list.
    const std::string three = Server(1, Valid(11, 10)) + Server(2, Valid(12, 30)) + Server(3, Valid(13, 20)) + "end\\n";
    // The last host already has the largest 32-bit score, for the overflow case.
    const std::string six = Server(1, Valid(21, 0)) + Server(2, Valid(22, 0)) + Server(3, Valid(23, 0)) +
        Server(4, Valid(24, 0)) + Server(5, Valid(25, 0)) + Server(6, Valid(26, 2147483647)) + "end\\n";
    return { "--master", std::to_string(kMaster), "--master-list-raw", "entries=" + entries, "--master-list-raw",
        "three=" + three, "--master-list-raw", "six=" + six };
}

struct Seen {
    s32 last = 0;
};

void OnBrowser(ServerBrowser, SBCallbackReason reason, SBServer, void *param)
{
    static_cast<Seen *>(param)->last = reason;
}

// A fresh list of the game's crafted reply.
ServerBrowser List(const char *game, Seen *seen)
{
    // Cleared first so that the end of an earlier update kept in the same Seen cannot end the wait
    // below at once. The browser keeps the pointer, so Seen has to outlive it.
    seen->last = 0;
    ServerBrowser b = HLXi_CreateBrowser(game, "key", OnBrowser, seen);
    if (b == nullptr || HLXi_StartListUpdate(b, "", 0) != SB_NO_ERROR) {
        return b;
    }
    // The list makes progress only through ServerBrowserThink, which the condition therefore calls
    // itself. Running out of time is not reported; the caller sees it in seen->last or in the
    // number of hosts.
    test::WaitUntil([&] {
        ServerBrowserThink(b);
        return seen->last == SB_UPDATE_COMPLETE || seen->last == SB_QUERY_ERROR;
    }, 5000);
    return b;
}

// Profile ids in the list's present order, so one comparison covers both which hosts are left and
// how they are sorted.
std::vector<u32> Pids(ServerBrowser b)
{
    std::vector<u32> out;
    for (s32 i = 0; i < ServerBrowserCount(b); i++) {
        out.push_back(static_cast<u32>(SBServerGetIntValue(ServerBrowserGetServer(b, i), "hlx_pid", 0)));
    }
    return out;
}

// Runs inside the forked child, where the socket stack, allocator and key table can be set up
// without touching the parent. A nonzero result has to be returned at once as the child's exit
// code.
int Start()
{
    CHECK(test::StartOnlineStack());
    HLX_SetAllocator(Allocate, Release);
    qr2SetMasterAddress("127.0.0.1", kMaster);
    HLXi_RegisterReservedKeys();
    return 0;
}

// Keeps a crash apart from a failed CHECK: the first shows as a signal, the second as exit code 1
// with the printed condition in the output.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

s32 sRejected;
s32 RejectAll(s32, void *)
{
    // The count shows that removing hosts during the pass does not make the evaluation skip one.
    sRejected++;
    return 0;
}

s32 ByIndex(s32 index, void *)
{
    // Falls with the index: 10 for the first host, 9 for the second. Sorting by score thus leaves
    // the listed order as it is, and a score tells which index its host had.
    return 10 - index;
}

TEST(MatchReport, ListedHostsAreCheckedScoredAndChosen)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // Without "hlx_mresv", with "hlx_pid" 0 or not a number, or with a
        // count that is no decimal number: removed.
        Seen seen;
        ServerBrowser b = List("entries", &seen);
        CHECK(seen.last == SB_UPDATE_COMPLETE && ServerBrowserCount(b) == 6);
        HLXi_RemoveInvalidServers(b);
        // The two good hosts remain, in their listed order.
        CHECK((Pids(b) == std::vector<u32> { 5, 9 }));
        ServerBrowserFree(b);

        // Three hosts and v = 50: bounds 37, 74, 100 choose position 1.
        b = List("three", &seen);
        CHECK(ServerBrowserCount(b) == 3);
        // The 0 asks for falling order, so the scores 30, 20, 10 put 12 first, then 13, then 11.
        ServerBrowserSort(b, 0, "hlx_eval", SB_COMPARE_INT);
        CHECK((Pids(b) == std::vector<u32> { 12, 13, 11 }));
        HLX_PickWeightedServer(b, 50);
        // 50 lies from 37 up to but not including 74, so position 1, host 13, is chosen. It gets
        // 31, one more than the top score of 30, and moves to the front while the others keep
        // their order.
        CHECK((Pids(b) == std::vector<u32> { 13, 12, 11 }));
        CHECK(HLX_GetServerIntValue(b, 0, "hlx_eval", -1) == 31);
        struct Pick {
            u32 v;
            u32 first;
        };
        // Draws on both sides of each bound: 0 to 36 choose the first position, 37 to 73 the
        // second and 74 to 99 the third.
        for (const Pick &p : { Pick { 0, 11 }, Pick { 36, 11 }, Pick { 37, 12 }, Pick { 73, 12 }, Pick { 74, 13 },
                 Pick { 99, 13 } }) {
            // Each draw starts from 11, 12, 13 in front order.
            ServerBrowserFree(b);
            b = List("three", &seen);
            // The crafted scores would sort as 12, 13, 11; with 3, 2, 1 the positions match the
            // ids, so the expected host can be read off directly.
            SBServerSetIntValue(ServerBrowserGetServer(b, 0), "hlx_eval", 3);
            SBServerSetIntValue(ServerBrowserGetServer(b, 1), "hlx_eval", 2);
            SBServerSetIntValue(ServerBrowserGetServer(b, 2), "hlx_eval", 1);
            ServerBrowserSort(b, 0, "hlx_eval", SB_COMPARE_INT);
            HLX_PickWeightedServer(b, p.v);
            if (Pids(b)[0] != p.first) {
                std::printf("v %u chose %u\n", p.v, Pids(b)[0]);
                return 1;
            }
        }
        // Frees the list of the last draw; the loop frees the one before it at the start of each
        // round.
        ServerBrowserFree(b);
        // The largest score stays the largest without overflowing.
        b = List("six", &seen);
        CHECK(ServerBrowserCount(b) == 6);
        // The list is unsorted here and 99 falls to its last position, host 26. One above the top
        // score would not fit in 32 bits, so its score stays put and the host still comes first.
        HLX_PickWeightedServer(b, 99);
        CHECK(Pids(b)[0] == 26);
        CHECK(HLX_GetServerIntValue(b, 0, "hlx_eval", -1) == 2147483647);
        ServerBrowserFree(b);

        // A callback that rejects every host leaves none: result 0.
        b = List("three", &seen);
        sRejected = 0;
        CHECK(HLX_EvaluateServers(b, 1, nullptr, 0, RejectAll, nullptr, 1) == 0);
        CHECK(sRejected == 3 && ServerBrowserCount(b) == 0);
        ServerBrowserFree(b);
        // Scores take the callback's value above a random low byte; the
        // anybody type drops the group's own hosts first.
        b = List("three", &seen);
        const u32 own[] = { 12 };
        // Host 12 is dropped before scoring, so 13 is scored as index 1 and gets 9. Had it gone
        // afterwards, 13 would have been index 2 and got 8.
        CHECK(HLX_EvaluateServers(b, 0, own, 1, ByIndex, nullptr, 1) == 1);
        CHECK((Pids(b) == std::vector<u32> { 11, 13 }));
        // Dividing by 256 removes the random low byte: a value of 10 gives a score from 2560 to
        // 2815, and each of these divides to 10.
        CHECK(HLX_GetServerIntValue(b, 0, "hlx_eval", -1) / 256 == 10);
        CHECK(HLX_GetServerIntValue(b, 1, "hlx_eval", -1) / 256 == 9);
        // Without a callback the score is a random 0-127.
        CHECK(HLX_EvaluateServers(b, 0, nullptr, 0, nullptr, nullptr, 0) == 1);
        for (s32 i = 0; i < 2; i++) {
            const s32 eval = HLX_GetServerIntValue(b, i, "hlx_eval", -1);
            CHECK(eval >= 0 && eval < 128);
        }
        // Negative and missing values read as the default.
        SBServerSetIntValue(ServerBrowserGetServer(b, 0), "level", -5);
        CHECK(HLX_GetServerIntValue(b, 0, "level", 77) == 77);
        CHECK(HLX_GetServerIntValue(b, 0, "nothing", 78) == 78);
        // Index 5 lies beyond the two hosts, and the next line passes no browser at all; both give
        // the default too, so callers need no check of their own.
        CHECK(HLX_GetServerIntValue(b, 5, "hlx_pid", 79) == 79);
        CHECK(HLX_GetServerIntValue(nullptr, 0, "hlx_pid", 80) == 80);
        ServerBrowserFree(b);

        // The own listing among others, and a known host sought in the list
        // (the crafted hosts sit on ports 1, 2, 3 of 127.0.0.1).
        u32 loopback = 0;
        CHECK(SOC_InetAtoN("127.0.0.1", &loopback) != 0);
        // One search: the port looked for, the two expected results, and the ids that remain
        // afterwards.
        struct Seek {
            u16 port;
            u32 own;
            u32 found;
            std::vector<u32> left;
        };
        // Finding port 2 drops the host ahead of it and leaves 12 and 13, so the host sought is
        // now first. Port 1 has nothing ahead of it, and a port that is not listed empties the
        // list.
        for (const Seek &k : { Seek { 2, 1, 1, { 12, 13 } }, Seek { 1, 1, 1, { 11, 12, 13 } },
                 Seek { 9, 0, 0, {} }, Seek { 0, 0, 0, {} } }) {
            b = List("three", &seen);
            // Has to come before the seek, which removes hosts; this check leaves the list
            // unchanged.
            CHECK(HLXi_HasOwnListing(b, loopback, k.port) == k.own);
            CHECK(HLXi_SeekListing(b, loopback, k.port) == k.found);
            if (Pids(b) != k.left) {
                std::printf("port %u left %zu\n", k.port, Pids(b).size());
                return 1;
            }
            ServerBrowserFree(b);
        }
        b = List("three", &seen);
        // Port 1 is listed, yet an address of 0 matches no host.
        CHECK(HLXi_HasOwnListing(b, 0, 1) == 0);
        ServerBrowserFree(b);
        return 0;
    }, 60));
}

void NoPublic(u32, u16, void *)
{
}

TEST(MatchReport, ReportingHostsFindEachOtherThroughTheAnybodyFilter)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // Two hosts in one process, each listed with the reported keys; the
        // key view is switched to the host whose record is asked.
        Fields a;
        Fields b;
        a.ownProfileId = 1001;
        b.ownProfileId = 1002;
        QR2Record ra = nullptr;
        QR2Record rb = nullptr;
        // The view is one pointer for the process, so it must point at a while ra starts and
        // reports. ra is not run again after the switch to b, which keeps b's values out of a's
        // listing.
        HLXi_SetReportedValues(&a.view);
        CHECK(HLXi_StartReportRecord(&ra, 0, "anybody", "key", nullptr, nullptr, NoPublic, nullptr, nullptr) ==
            QR2_NO_ERROR);
        qr2Think(ra);
        HLXi_SetReportedValues(&b.view);
        CHECK(HLXi_StartReportRecord(&rb, 0, "anybody", "key", nullptr, nullptr, NoPublic, nullptr, nullptr) ==
            QR2_NO_ERROR);
        qr2Think(rb);
        Seen seen;
        ServerBrowser browser = HLXi_CreateBrowser("anybody", "key", OnBrowser, &seen);
        char filter[HLX_LIST_FILTER_SIZE + 1];
        // Built from a's own fields, so it shuts out id 1001 and fits b: a group of 1 with no one
        // in it, type 0 and a reservation of 0, which differs from 1002.
        HLXi_BuildAnybodyFilter(filter, a.ownProfileId, a.targetCount, a.type);
        std::vector<u32> found;
        // The master may not have taken in the reports when the first list is asked for, so an
        // empty list is simply asked for again until the outer limit.
        CHECK(test::WaitUntil([&] {
            seen.last = 0;
            if (HLXi_StartListUpdate(browser, filter, 1) != SB_NO_ERROR) {
                return false;
            }
            test::WaitUntil([&] {
                ServerBrowserThink(browser);
                return seen.last == SB_UPDATE_COMPLETE || seen.last == SB_QUERY_ERROR;
            }, 3000);
            HLXi_RemoveInvalidServers(browser);
            found = Pids(browser);
            return seen.last == SB_UPDATE_COMPLETE && !found.empty();
        }, 5000));
        CHECK((found == std::vector<u32> { 1002 }));
        // A host that holds its own reservation leaves the search.
        b.reservationHolder = 1002;
        // The record is taken down and started anew so that b is listed with its changed values.
        // With hlx_mresv and hlx_pid both 1002, the filter's last condition no longer holds.
        qr2Shutdown(rb);
        HLXi_SetReportedValues(&b.view);
        CHECK(HLXi_StartReportRecord(&rb, 0, "anybody", "key", nullptr, nullptr, NoPublic, nullptr, nullptr) ==
            QR2_NO_ERROR);
        qr2Think(rb);
        CHECK(test::WaitUntil([&] {
            seen.last = 0;
            HLXi_StartListUpdate(browser, filter, 1);
            test::WaitUntil([&] {
                ServerBrowserThink(browser);
                return seen.last == SB_UPDATE_COMPLETE;
            }, 3000);
            return ServerBrowserCount(browser) == 0;
        }, 5000));
        ServerBrowserFree(browser);
        qr2Shutdown(ra);
        qr2Shutdown(rb);
        // Both views point into locals of this lambda, so the library drops its pointer before
        // they go.
        HLXi_SetReportedValues(nullptr);
        // A master whose name cannot be looked up: five attempts, then the
        // name-lookup error, mapped by the matching path.
        qr2SetMasterAddress("no-such-master.invalid", kMaster);
        QR2Record none = nullptr;
        CHECK(HLXi_StartReportRecord(&none, 0, "anybody", "key", nullptr, nullptr, NoPublic, nullptr, nullptr) ==
            QR2_DNS_ERROR);
        CHECK(none == nullptr);
        // The result's own part, -30, is added to the caller's base: -84000 becomes -84030.
        const HlxMatchError e = HLXi_MapReportResult(QR2_DNS_ERROR, -84000);
        CHECK(e.errorClass == 6 && e.code == -84030);
        return 0;
    }, 60));
}

// A list update with a clock moved by hand, so that thirty seconds pass without waiting. The
// browser's callback gets this object and notes its events at the time in now.
struct Watched {
    HlxListDeadline deadline {};
    u64 now = 1000;
    std::vector<s32> events;
};

void OnWatched(ServerBrowser, SBCallbackReason reason, SBServer, void *param)
{
    auto *w = static_cast<Watched *>(param);
    w->events.push_back(reason);
    // Uses the hand-set clock, so a test has to move now before it runs the browser if the event
    // is to count as later.
    HLXi_NoteListEvent(&w->deadline, reason, w->now);
}

TEST(MatchReport, AListUpdateQuietForThirtySecondsIsOverdue)
{
    std::vector<std::string> args = Service();
    args.insert(args.end(), { "--master-list-hold", "quiet" });
    test::OnlineService service(args);
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // A master that never answers: the update stays busy until its deadline.
        Watched w;
        ServerBrowser b = HLXi_CreateBrowser("quiet", "key", OnWatched, &w);
        CHECK(HLXi_StartListUpdate(b, "", 0) == SB_NO_ERROR);
        HLXi_StartListDeadline(&w.deadline, w.now);
        // A few steps are enough to get the request under way; the deadline counts only while the
        // state is SB_LISTING.
        for (int i = 0; i < 20; i++) {
            ServerBrowserThink(b);
        }
        CHECK(ServerBrowserState(b) == SB_LISTING);
        w.now += HLX_LIST_DEADLINE_MS;
        // At the deadline itself the update is still in time; one millisecond later it is overdue.
        CHECK(HLXi_IsListOverdue(&w.deadline, ServerBrowserState(b), w.now) == 0);
        w.now += 1;
        CHECK(HLXi_IsListOverdue(&w.deadline, ServerBrowserState(b), w.now) == 1);
        const HlxMatchError e = HLXi_MapBrowserResult(SB_NO_ERROR);
        CHECK(e.errorClass == 0);
        ServerBrowserFree(b);

        // Listed hosts arriving move the deadline; the end clears it.
        Watched v;
        b = HLXi_CreateBrowser("three", "key", OnWatched, &v);
        CHECK(HLXi_StartListUpdate(b, "", 0) == SB_NO_ERROR);
        HLXi_StartListDeadline(&v.deadline, v.now);
        v.now += 20000;
        CHECK(test::WaitUntil([&] {
            ServerBrowserThink(b);
            return !v.events.empty() && v.events.back() == SB_UPDATE_COMPLETE;
        }, 5000));
        // Three hosts were added and then the update completed, so the callback ran four times.
        CHECK(v.events.size() == 4 && v.events[0] == SB_SERVER_ADDED);
        CHECK(v.deadline.at == 0);
        // With the deadline cleared, a finished list does not become overdue, however late the
        // clock.
        CHECK(HLXi_IsListOverdue(&v.deadline, ServerBrowserState(b), v.now + 60000) == 0);
        HlxListDeadline moved {};
        // Started at 0, the deadline is 30000. The host at 25000 moves it to 55000, so 50000 is
        // still in time and 55001 is not. With the browser disconnected, the same late time does
        // not count.
        HLXi_StartListDeadline(&moved, 0);
        HLXi_NoteListEvent(&moved, SB_SERVER_ADDED, 25000);
        CHECK(HLXi_IsListOverdue(&moved, SB_LISTING, 50000) == 0);
        CHECK(HLXi_IsListOverdue(&moved, SB_LISTING, 55001) == 1);
        CHECK(HLXi_IsListOverdue(&moved, SB_DISCONNECTED, 55001) == 0);
        ServerBrowserFree(b);
        return 0;
    }, 60));
}

TEST(MatchReport, KitResultsMapToMatchErrors)
{
    struct Case {
        SBError result;
        u32 errorClass;
        s32 code;
    };
    // The network failures are class 6 and running out of memory or list space is class 9, with
    // codes counted down from -85000. A result outside the known ones, such as 7, reads as no
    // error.
    for (const Case &c : { Case { SB_NO_ERROR, 0, 0 }, Case { SB_SOCKET_ERROR, 6, -85050 },
             Case { SB_DNS_ERROR, 6, -85030 }, Case { SB_CONNECT_ERROR, 6, -85020 }, Case { SB_DATA_ERROR, 6, -85040 },
             Case { SB_MEMORY_ERROR, 9, -85001 }, Case { SB_LIST_FULL, 9, -85002 },
             Case { static_cast<SBError>(7), 0, 0 } }) {
        const HlxMatchError e = HLXi_MapBrowserResult(c.result);
        EXPECT_EQ(e.errorClass, c.errorClass) << c.result;
        EXPECT_EQ(e.code, c.code) << c.result;
    }
    struct Report {
        QR2Result result;
        s32 base;
        s32 code;
    };
    // The bases differ to show that the code is the caller's base plus a fixed part for the
    // result: a socket error on -64000 gives -64050.
    for (const Report &r : { Report { QR2_SOCKET_ERROR, -64000, -64050 }, Report { QR2_BIND_ERROR, -74000, -74060 },
             Report { QR2_DNS_ERROR, -84000, -84030 }, Report { QR2_CONNECT_ERROR, -94000, -94080 },
             Report { QR2_NO_MEMORY, -84000, -84020 } }) {
        EXPECT_EQ(HLXi_MapReportResult(r.result, r.base).code, r.code) << r.result;
    }
    EXPECT_EQ(HLXi_MapReportResult(QR2_NO_ERROR, -84000).errorClass, 0u);
}

} // namespace
