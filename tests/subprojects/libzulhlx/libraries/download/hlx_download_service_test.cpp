// Requests of the content download against tools/online-service's download
// service on 127.0.0.1:43661, reached over https through its SSL front on
// 43662 with a leaf for service.test and the configured anchors as the root
// list; the locator of the authentication service (43665, SSL on 43666)
// hands out its host and token. The download service checks the game code,
// password and token of every form; replies the cases script (selected by
// the first attribute) stand in for a hostile server.
#include "download_fixture.h"

namespace {

using namespace dltest;

// The period of 26 divides no power of two, so a block of, say, 1024 bytes stored at the wrong
// place shows up as different letters.
std::string Pattern(size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; i++) {
        out[i] = static_cast<char>('a' + i % 26);
    }
    return out;
}

// Adds the blank line after the head but no line end to the head itself, so the caller must close
// each header line with "\r\n".
std::string Http(const std::string &status, const std::string &head, const std::string &body)
{
    return "HTTP/1.1 " + status + "\r\n" + head + "\r\n" + body;
}

// States the body's true length, so what a case provokes with it lies in the body's content.
// Replies that lie about their length call Http directly: count/cut announces 10 bytes and sends
// 3.
std::string Ok(const std::string &body)
{
    return Http("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// Shared by the service's arguments and the checks, so both sides agree on content and size.
const std::string kFirst = Pattern(3000);

// The download service of every case here.
std::vector<std::string> DownloadArgs()
{
    const std::string fiveColumns = "f\tx\ta\tb\tc\r\n";
    // A file is name|attr1|attr2|attr3|text|size|body. An empty size means the body's own length:
    // "second" is listed with 5. "short" and "long" announce 9 and 7 over the same 8-byte body, to
    // make the transfer disagree with the record. A scripted reply is keyed by the request's kind
    // and first attribute, so count/nan answers a count made with attribute "nan".
    return {
        "--download-token", kToken,
        "--download-file", "first|a|b|c|hello first||" + kFirst,
        "--download-file", "slow|w||||4096|" + Pattern(4096), "--download-slow", "slow",
        "--download-file", "second|a|x|c|||12345",
        "--download-file", "short|s||||9|12345678",
        "--download-file", "long|l||||7|12345678",
        "--download-file", "empty|e|||||",
        "--download-file", std::string(33, 'n') + "|n|||||1",
        "--download-returncd", "count/rc=204",
        "--download-reply", "count/nocd=" + Http("302 Found", "Content-Length: 7\r\n", "retry=1"),
        "--download-reply", "count/cut=" + Http("200 OK", "Content-Length: 10\r\n", "123"),
        "--download-reply", "count/big=" + Ok(std::string(200, '7')),
        "--download-reply", "count/nan=" + Ok("12x"),
        "--download-reply", "count/500=" + Http("500 Broken", "Content-Length: 0\r\n", ""),
        "--download-reply", "count/nostatus=" + Http("20 OK", "Content-Length: 1\r\n", "1"),
        "--download-reply", "list/five=" + Ok(fiveColumns),
        "--download-reply", "list/noend=" + Ok(std::string(200, 'x')),
        "--download-reply", "list/zero=" + Http("200 OK", "Content-Length: 0\r\n", ""),
    };
}

// Sockets, anchors, the locator's address and the front's start-up.
int Start(const Services &s, s32 *startCalls)
{
    // The sockets, anchors and locator address must be in place before the front starts, since its
    // start-up goes to the locator.
    CHECK(Begin(s) == 0);
    return StartDownload(startCalls);
}

// Waits for one request's outcome; false when none came.
bool Finished(s32 reason, s32 *calls)
{
    // Await raises the counter before it waits, so the same counter must be passed for a reason
    // throughout the child, once for each outcome due.
    return Await(reason, calls);
}

TEST(DownloadService, CountListAndContentsComeBackAsTheServicePublishesThem)
{
    Services s({ kLocated }, DownloadArgs());
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        // Indexed by reason like gOutcomes: 0 start, 1 count, 2 list, 3 contents. The totals run
        // on for the whole child, because gOutcomes is not reset between requests.
        s32 calls[4] = {};
        CHECK(Start(s, &calls[0]) == 0);
        // An empty attribute matches anything, so "a" alone selects both "first" and "second".
        CHECK(HLX_DownloadSetAttributes("a", "", "") == 1);
        s32 count = -5;
        CHECK(HLX_DownloadRequestCount(&count) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_COUNT, &calls[1]));
        // OnOutcome stores the error and server code before it raises the call count, so once the
        // wait ends both belong to this request. A server code of -1 means the service sent none.
        CHECK(gOutcomes[1].error.load() == HLX_DOWNLOAD_OK && gOutcomes[1].serverCode.load() == -1);
        CHECK(count == 2);

        HlxDownloadFileInfo records[10];
        // Non-zero beforehand, so the eight records past the two listed must have been cleared by
        // the request.
        std::memset(records, 0x5A, sizeof records);
        CHECK(HLX_DownloadRequestList(records, 0, 10) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_LIST, &calls[2]));
        CHECK(gOutcomes[2].error.load() == HLX_DOWNLOAD_OK);
        CHECK(std::strcmp(records[0].name, "first") == 0);
        CHECK(std::string(reinterpret_cast<const char *>(records[0].text)) == "hello first");
        CHECK(std::strcmp(records[0].attr1, "a") == 0 && std::strcmp(records[0].attr2, "b") == 0);
        CHECK(records[0].size == kFirst.size());
        CHECK(std::strcmp(records[1].name, "second") == 0 && records[1].size == 5);
        const HlxDownloadFileInfo zero {};
        for (int i = 2; i < 10; i++) {
            CHECK(std::memcmp(&records[i], &zero, sizeof zero) == 0);
        }
        // A page from offset 1.
        CHECK(HLX_DownloadRequestList(records, 1, 1) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_LIST, &calls[2]));
        CHECK(std::strcmp(records[0].name, "second") == 0);

        // The page from offset 1 left "second" in records[0]; this brings "first" back for the
        // contents request.
        CHECK(HLX_DownloadRequestList(records, 0, 1) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_LIST, &calls[2]));
        std::vector<char> buffer(4096, 0);
        CHECK(HLX_DownloadRequestContents(&records[0], buffer.data(), 4096) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_CONTENTS, &calls[3]));
        CHECK(gOutcomes[3].error.load() == HLX_DOWNLOAD_OK);
        CHECK(std::string(buffer.data(), kFirst.size()) == kFirst);
        // The buffer started as zeros and is larger than the file, so this byte shows that nothing
        // was stored after the 3000.
        CHECK(buffer[kFirst.size()] == 0);
        u32 received = 1;
        u32 expected = 1;
        CHECK(HLX_DownloadGetProgress(&received, &expected) == 0);

        // Other attributes select other files.
        CHECK(HLX_DownloadSetAttributes("", "x", "") == 1);
        CHECK(HLX_DownloadRequestCount(&count) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_COUNT, &calls[1]));
        CHECK(count == 1);
        // Successful requests must leave no library error behind.
        CHECK(HLX_GetLastErrorClass(nullptr) == 0);
        return EndDownload();
    }, 60));
}

// One request and what it must leave at two levels: the client's own error and the library's class
// and code. For a call refused at once (sent is 0) no outcome is awaited, serverCode is not
// compared, and the library error stays empty.
struct RequestCase {
    const char *what;
    const char *attr1;
    s32 kind;              // 1 count, 2 list, 3 contents of the record below
    HlxDownloadFileInfo record;
    u32 bufferSize;
    s32 sent;              // the call's result
    s32 error;
    s32 serverCode;
    u32 errorClass;
    s32 errorCode;
};

// Makes a record by hand, so contents can be requested without a list and with a size the service
// does not share. The name must fit its field, as the copy has no bound.
HlxDownloadFileInfo Record(const char *name, u32 size)
{
    HlxDownloadFileInfo r {};
    std::strcpy(r.name, name);
    r.size = size;
    return r;
}

TEST(DownloadService, EveryOutcomeGivesItsClientErrorAndLibraryError)
{
    // A code from the service becomes the library code -(31000 + code): 204 gives -31204 and 104
    // gives -31104. Broken or unreadable replies share client error 3 and -31020, and replies
    // larger than their room share error 4 and -31030. The list cases ask for one record, so their
    // first line is also the n-th and must have all six columns.
    const RequestCase cases[] = {
        { "return code 204", "rc", 1, {}, 0, 1, 5, 204, HLX_ERROR_CLASS_DOWNLOAD, -31204 },
        { "a 302 without returncd", "nocd", 1, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "a count cut short of its length", "cut", 1, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "a count past the 128-byte buffer", "big", 1, {}, 0, 1, 4, -1, HLX_ERROR_CLASS_DOWNLOAD, -31030 },
        { "a count that is not a number", "nan", 1, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "status 500", "500", 1, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "a status of two digits", "nostatus", 1, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "a five-column n-th line", "five", 2, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "a line without tabs or end", "noend", 2, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "a 33-character name", "n", 2, {}, 0, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "an empty list", "zero", 2, {}, 0, 1, 0, -1, 0, 0 },
        { "contents one byte short", "s", 3, Record("short", 9), 9, 1, 3, -1, HLX_ERROR_CLASS_DOWNLOAD_HTTP, -31020 },
        { "contents one byte long", "l", 3, Record("long", 7), 7, 1, 4, -1, HLX_ERROR_CLASS_DOWNLOAD, -31030 },
        { "contents of an unknown file", "", 3, Record("nothing", 64), 64, 1, 5, 104, HLX_ERROR_CLASS_DOWNLOAD,
            -31104 },
        { "contents of size 0", "e", 3, Record("empty", 0), 16, 0, 3, 0, 0, 0 },
        { "a buffer smaller than the file", "", 3, Record("first", 3000), 2999, 0, 7, 0, 0, 0 },
    };
    Services s({ kLocated }, DownloadArgs());
    ASSERT_TRUE(s.Ready());
    // All cases share one child and one front, so each also shows that the request before it left
    // the slot free.
    ExpectClean(test::ForkRun([&s, &cases] {
        s32 calls[4] = {};
        CHECK(Start(s, &calls[0]) == 0);
        for (const RequestCase &c : cases) {
            std::printf("case: %s\n", c.what);
            // Flushed before the request, so the output names the case even if the child then
            // crashes.
            std::fflush(stdout);
            CHECK(HLX_DownloadSetAttributes(c.attr1, "", "") == 1);
            s32 count = -5;
            HlxDownloadFileInfo records[1];
            // One byte more than the call is told of. It also keeps the index valid for counts and
            // lists, whose bufferSize is 0.
            std::vector<char> buffer(c.bufferSize + 1, 0);
            // The kinds match the outcome reasons, which is why c.kind also indexes calls and
            // gOutcomes below.
            s32 sent = c.kind == 1 ? HLX_DownloadRequestCount(&count)
                : c.kind == 2      ? HLX_DownloadRequestList(records, 0, 1)
                                   : HLX_DownloadRequestContents(&c.record, buffer.data(), c.bufferSize);
            CHECK(sent == c.sent);
            if (sent == 1) {
                CHECK(Finished(c.kind, &calls[c.kind]));
                CHECK(gOutcomes[c.kind].serverCode.load() == c.serverCode);
                CHECK(gOutcomes[c.kind].error.load() == c.error);
            }
            // Cases that expect success are exempt: nothing is asserted about what the call gives
            // after one.
            CHECK(HLX_DownloadGetError() == c.error || c.error == 0);
            s32 code = 0;
            CHECK(HLX_GetLastErrorClass(&code) == c.errorClass);
            CHECK(code == c.errorCode);
            // Nothing past the caller's buffer.
            CHECK(buffer[c.bufferSize] == 0);
            // Cases that expect class 0 follow failing ones, such as the empty list after the
            // 33-character name, and must not find the earlier error.
            HLX_ClearError();
        }
        return EndDownload();
    }, 120));
}

TEST(DownloadService, RequestsAreOneAtATimeAndAttributesAreCheckedAndKeptPerRequest)
{
    Services s({ kLocated }, DownloadArgs());
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        s32 calls[4] = {};
        CHECK(Start(s, &calls[0]) == 0);
        // Ten characters are the most an attribute may have; the eleven in the next call are
        // refused.
        CHECK(HLX_DownloadSetAttributes("0123456789", "0123456789", "0123456789") == 1);
        CHECK(HLX_DownloadSetAttributes("a", "01234567890", "") == 0);
        CHECK(HLX_DownloadGetError() == HLX_DOWNLOAD_ERROR_ARGUMENT);
        // A bad argument sets the client's error only, not the library's.
        CHECK(HLX_GetLastErrorClass(nullptr) == 0);

        CHECK(HLX_DownloadSetAttributes("a", "", "") == 1);
        s32 count = -5;
        s32 second = -5;
        CHECK(HLX_DownloadRequestCount(&count) == 1);
        // The running request keeps the attributes it was built with.
        CHECK(HLX_DownloadSetAttributes("q", "", "") == 1);
        // Nothing may wait between the two count requests: this one has to arrive while the first
        // is still running to be refused as busy.
        CHECK(HLX_DownloadRequestCount(&second) == 0);
        CHECK(HLX_DownloadGetError() == HLX_DOWNLOAD_ERROR_BUSY);
        CHECK(Finished(HLX_DOWNLOAD_REASON_COUNT, &calls[1]));
        CHECK(gOutcomes[1].error.load() == HLX_DOWNLOAD_OK);
        // The 2 shows that the running request kept "a", and the untouched -5 that the refused
        // call wrote nothing.
        CHECK(count == 2 && second == -5);
        // The slot is free again once the outcome has come.
        CHECK(HLX_DownloadRequestCount(&second) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_COUNT, &calls[1]));
        // No file has the attribute "q" set during the first request, so a count of 0 shows that
        // this request picked it up.
        CHECK(second == 0);

        HlxDownloadFileInfo records[1];
        // A negative offset and a page of no records are both refused before anything is sent.
        CHECK(HLX_DownloadRequestList(records, -1, 1) == 0);
        CHECK(HLX_DownloadRequestList(records, 0, 0) == 0);
        CHECK(HLX_DownloadGetError() == HLX_DOWNLOAD_ERROR_ARGUMENT);
        return EndDownload();
    }, 60));
}

TEST(DownloadService, ProgressCountsTheBytesOfTheRunningRequest)
{
    Services s({ kLocated }, DownloadArgs());
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        s32 calls[4] = {};
        CHECK(Start(s, &calls[0]) == 0);
        // Start at 1 so that the zeros checked below must be written by the call, which does so
        // even when it returns 0 for no running request.
        u32 received = 1;
        u32 expected = 1;
        CHECK(HLX_DownloadGetProgress(&received, &expected) == 0);
        CHECK(received == 0 && expected == 0);
        std::vector<char> buffer(4096);
        // The size has to equal what the service sends for "slow", or the transfer would end as
        // short or too long.
        const HlxDownloadFileInfo slow = Record("slow", 4096);
        CHECK(HLX_DownloadSetAttributes("w", "", "") == 1);
        CHECK(HLX_DownloadRequestContents(&slow, buffer.data(), 4096) == 1);
        // The body comes in pieces: some of it is in while the rest is not.
        CHECK(test::WaitUntil([&] {
            // The progress call comes first in the condition, so the comparisons see fresh values.
            // Catching a count strictly between 0 and 4096 depends on the service sending this
            // file slowly.
            return HLX_DownloadGetProgress(&received, &expected) == 1 && received > 0 && received < 4096;
        }, 20000));
        CHECK(expected == 4096);
        CHECK(Finished(HLX_DOWNLOAD_REASON_CONTENTS, &calls[3]));
        CHECK(gOutcomes[3].error.load() == HLX_DOWNLOAD_OK);
        CHECK(std::string(buffer.data(), 4096) == Pattern(4096));
        CHECK(HLX_DownloadGetProgress(&received, &expected) == 0);
        return EndDownload();
    }, 60));
}

// The locator hands out a stale token first and the right one from then on, so the two starts
// separate the refusals: 102 for the token, 101 for the password.
TEST(DownloadService, TheServiceRefusesAnotherPasswordOrToken)
{
    Services s({ "SVCLOC:svchost=" + kHost + ";servicetoken=stale-token", kLocated }, DownloadArgs());
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        s32 calls[4] = {};
        // Succeeds despite the stale token: the locator only hands it out, and the download
        // service judges it at the first request.
        CHECK(Start(s, &calls[0]) == 0);
        s32 count = -5;
        CHECK(HLX_DownloadRequestCount(&count) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_COUNT, &calls[1]));
        CHECK(gOutcomes[1].error.load() == HLX_DOWNLOAD_ERROR_SERVER && gOutcomes[1].serverCode.load() == 102);
        // A refused count leaves the caller's variable alone.
        CHECK(count == -5);
        HLX_ClearError();
        // The front has to end before it can take another password, and the new start asks the
        // locator again and gets its second reply. EndDownload also requires all blocks back
        // between the two.
        CHECK(EndDownload() == 0);

        // Called directly because StartDownload passes the fixed password. The start still reports
        // an outcome, and the wrong password is only noticed by the count request.
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, "another password") == 1);
        CHECK(Await(HLX_DOWNLOAD_REASON_START, &calls[0]));
        CHECK(HLX_DownloadRequestCount(&count) == 1);
        CHECK(Finished(HLX_DOWNLOAD_REASON_COUNT, &calls[1]));
        CHECK(gOutcomes[1].serverCode.load() == 101);
        HLX_ClearError();
        return EndDownload();
    }, 60));
}

} // namespace
