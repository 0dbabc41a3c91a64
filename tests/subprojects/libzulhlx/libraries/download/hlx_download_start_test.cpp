// The front's start-up and end: the token wait polls the service locator on
// its own thread, builds the address and the encoded token, and starts the
// client; its outcome comes through the user callback and the library's
// error register. No request leaves the process here.
#include "download_fixture.h"

namespace {

using namespace dltest;

const std::string kHost = "service.test:43662";

struct StartCase {
    const char *what;
    s32 finalState;
    std::string host;
    std::string token;
    s32 error;
    u32 errorClass;
    s32 errorCode;
};

TEST(DownloadStart, TheLocatorsAnswerDecidesTheStartUpOutcome)
{
    const StartCase cases[] = {
        { "token received", HLX_SVL_STATE_RECEIVED, kHost, "token-1", HLX_DOWNLOAD_OK, 0, 0 },
        { "a 64-character host", HLX_SVL_STATE_RECEIVED, std::string(64, 'h'), "t", HLX_DOWNLOAD_OK, 0, 0 },
        { "a 300-character token", HLX_SVL_STATE_RECEIVED, kHost, std::string(300, 't'), HLX_DOWNLOAD_OK, 0, 0 },
        { "locator failed", HLX_SVL_STATE_FAILED, kHost, "t", HLX_DOWNLOAD_ERROR_HTTP, HLX_ERROR_CLASS_DOWNLOAD, 0 },
        { "locator aborted", HLX_SVL_STATE_ABORTED, kHost, "t", HLX_DOWNLOAD_ERROR_CANCELLED, 0, 0 },
        { "a host without a terminator", HLX_SVL_STATE_RECEIVED, std::string(HLX_SVL_HOST_SIZE, 'h'), "t",
            HLX_DOWNLOAD_ERROR_START, HLX_ERROR_FATAL, -31009 },
        { "a token past 400 encoded characters", HLX_SVL_STATE_RECEIVED, kHost, std::string(301, 't'),
            HLX_DOWNLOAD_ERROR_START, HLX_ERROR_FATAL, -31009 },
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.what);
        ExpectClean(test::ForkRun([&c] {
            Prepare();
            Locate(c.host, c.token);
            gLocator.runningPolls.store(2);
            gLocator.finalState.store(c.finalState);
            s32 calls = 0;
            CHECK(StartDownload(&calls, c.error) == 0);
            CHECK(gLocator.polls.load() == 3);
            CHECK(std::strcmp(gLocator.service, "9000") == 0);
            CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].serverCode.load() == -1);
            s32 code = 0;
            CHECK(HLX_GetLastErrorClass(&code) == c.errorClass);
            CHECK(code == c.errorCode);
            HLXi_ResetErrorForTests();
            CHECK(EndDownload() == 0);
            // Exactly one start-up outcome, none after the end.
            CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].calls.load() == 1);
            return 0;
        }, 30));
    }
}

TEST(DownloadStart, AStartIsRefusedWithoutALocatorWithAContextOrWithAnErrorHeld)
{
    ExpectClean(test::ForkRun([] {
        Prepare();
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 0);
        CHECK(gBlocks.load() == 0);
        CHECK(HLX_DownloadEnd(OnEnd) == 0);

        Locate(kHost, "t");
        HLXi_SetError(HLX_ERROR_CLASS_DOWNLOAD, -31030);
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 0);
        CHECK(gBlocks.load() == 0);
        HLX_ClearError();

        s32 calls = 0;
        CHECK(StartDownload(&calls) == 0);
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 0);
        CHECK(EndDownload() == 0);
        CHECK(HLX_DownloadEnd(OnEnd) == 0);
        // Free again: a new start-up runs.
        CHECK(StartDownload(&calls) == 0);
        return EndDownload();
    }, 30));
}

TEST(DownloadStart, AnEndDuringTheTokenWaitStopsTheLocatorAndEndsPromptly)
{
    ExpectClean(test::ForkRun([] {
        Prepare();
        Locate(kHost, "t");
        gLocator.runningPolls.store(-1); // never answers
        CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 1);
        CHECK(test::WaitUntil([] { return gLocator.polls.load() >= 2; }, 10000));
        // Requests before the client runs fail at once.
        s32 count = 0;
        CHECK(HLX_DownloadRequestCount(&count) == 0);
        CHECK(HLX_DownloadGetError() == HLX_DOWNLOAD_ERROR_START);
        CHECK(EndDownload() == 0);
        CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].calls.load() == 1);
        CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].error.load() == HLX_DOWNLOAD_ERROR_CANCELLED);
        CHECK(HLX_GetLastErrorClass(nullptr) == 0);
        // The locator is free for the next request.
        HlxSvlResult result {};
        CHECK(HLX_StartServiceLocator("9000", &result) == 1);
        return 0;
    }, 30));
}

} // namespace
