// The front's start-up and end: the token wait polls the service locator on
// its own thread, builds the address and the encoded token, and starts the
// client; its outcome comes through the user callback and the library's
// error register. The locator asks tools/online-service's authentication
// service; no download request is made here.
#include "download_fixture.h"

#include "nhttp/nhttp.h"

#include <chrono>

namespace {

using namespace dltest;

struct StartCase {
    const char *what;
    std::string located; // the locator's reply
    s32 error;
    u32 errorClass;
};

TEST(DownloadStart, TheLocatorsAnswerDecidesTheStartUpOutcome)
{
    static const StartCase cases[] = {
        { "token received", kLocated, HLX_DOWNLOAD_OK, 0 },
        { "a 64-character host", "SVCLOC:svchost=" + std::string(64, 'h') + ";servicetoken=t", HLX_DOWNLOAD_OK, 0 },
        { "a 300-character token", "SVCLOC:svchost=" + kHost + ";servicetoken=" + std::string(300, 't'),
            HLX_DOWNLOAD_OK, 0 },
        { "status data N", "SVCLOC:svchost=" + kHost + ";statusdata=N", HLX_DOWNLOAD_OK, 0 },
        { "status 500", "SVCLOC:status=500", HLX_DOWNLOAD_ERROR_HTTP, HLX_ERROR_CLASS_DOWNLOAD },
        { "return code 100", "SVCLOC:returncd=100", HLX_DOWNLOAD_ERROR_HTTP, HLX_ERROR_CLASS_DOWNLOAD },
        { "no host", "SVCLOC:svchost=-", HLX_DOWNLOAD_ERROR_HTTP, HLX_ERROR_CLASS_DOWNLOAD },
    };
    std::vector<std::string> replies;
    for (const StartCase &c : cases) {
        replies.push_back(c.located);
    }
    Services s(replies, {});
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Begin(s) == 0);
        s32 calls = 0;
        for (const StartCase &c : cases) {
            std::printf("case: %s\n", c.what);
            std::fflush(stdout);
            CHECK(StartDownload(&calls, c.error) == 0);
            CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].serverCode.load() == -1);
            CHECK(HLX_GetLastErrorClass(nullptr) == c.errorClass);
            HLX_ClearError();
            CHECK(EndDownload() == 0);
            // One start-up outcome each, none after the end.
            CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].calls.load() == calls);
        }
        return 0;
    }, 120));
}

TEST(DownloadStart, AStartIsRefusedWithAContextWithAnErrorHeldOrWithoutItsFields)
{
    Services s({ kLocated }, {});
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Begin(s) == 0);
        HLXi_SetError(HLX_ERROR_CLASS_DOWNLOAD, -31030);
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 0);
        CHECK(gBlocks.load() == 0);
        HLX_ClearError();
        CHECK(HLX_DownloadStart(OnOutcome, nullptr, HLX_DownloadPassword) == 0);
        CHECK(HLX_DownloadEnd(OnEnd) == 0);

        s32 calls = 0;
        CHECK(StartDownload(&calls) == 0);
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 0);
        CHECK(EndDownload() == 0);
        CHECK(HLX_DownloadEnd(OnEnd) == 0);
        // Free again: a new start-up runs.
        CHECK(StartDownload(&calls) == 0);
        return EndDownload();
    }, 60));
}

TEST(DownloadStart, AnEndDuringTheTokenWaitAbortsTheLocatorAndEndsPromptly)
{
    Services s({ "SVCLOC:hang=3000", kLocated }, {});
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Begin(s) == 0);
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 1);
        // Requests before the client runs fail at once.
        s32 count = 0;
        CHECK(HLX_DownloadRequestCount(&count) == 0);
        CHECK(HLX_DownloadGetError() == HLX_DOWNLOAD_ERROR_START);
        auto before = std::chrono::steady_clock::now();
        CHECK(EndDownload() == 0);
        auto waited = std::chrono::steady_clock::now() - before;
        CHECK(waited < std::chrono::milliseconds(2000));
        CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].calls.load() == 1);
        CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].error.load() == HLX_DOWNLOAD_ERROR_CANCELLED);
        CHECK(HLX_GetLastErrorClass(nullptr) == 0);
        // The locator's work area went back: the next start-up locates.
        s32 calls = 1;
        CHECK(StartDownload(&calls) == 0);
        return EndDownload();
    }, 60));
}

std::atomic<bool> gLayerEnded { false };

// The HTTP layer is one per process: held by another user, the client
// cannot start it. The start-up fails with the fatal library error, after
// which every front operation but the end refuses at once.
TEST(DownloadStart, AClientThatCannotStartTheHttpLayerEndsTheStartUpFatally)
{
    Services s({ kLocated }, {});
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Begin(s) == 0);
        CHECK(NHTTP_Begin([](u32 size, s32) { return std::malloc(size); }, [](void *b) { std::free(b); }, 16) == 1);
        s32 calls = 0;
        CHECK(StartDownload(&calls, HLX_DOWNLOAD_ERROR_START) == 0);
        s32 code = 0;
        CHECK(HLX_GetLastErrorClass(&code) == HLX_ERROR_FATAL);
        CHECK(code == -31009);
        s32 count = -5;
        CHECK(HLX_DownloadSetAttributes("", "", "") == 0);
        CHECK(HLX_DownloadRequestCount(&count) == 0);
        CHECK(count == -5);
        CHECK(EndDownload() == 0);
        NHTTP_EndAsync([] { gLayerEnded.store(true); });
        CHECK(test::WaitUntil([] { return gLayerEnded.load(); }, 10000));
        return 0;
    }, 60));
}

} // namespace
