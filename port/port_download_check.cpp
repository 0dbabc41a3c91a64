/*
 * Runs the download front through start, count, list and end, and reports the result as one line.
 * The library answers through callbacks that write file-wide atomics, while the calling thread
 * sleeps and polls them. One growing number of outcomes marks progress: the start-up makes it 1,
 * the count 2, the list 3. A started front is ended on success and failure alike, and the next run
 * resets the number.
 */
#include "port/port_download_check.h"

#include "auth/hlx_auth.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "download/hlx_download.h"
#include "base/hlx_service_settings.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr s32 kListed = 4;
constexpr int kWaitMs = 30000;

std::atomic<s32> sOutcomes { 0 };
std::atomic<s32> sError { 0 };
// Negative means no server code; Failure then leaves it out.
std::atomic<s32> sServerCode { -1 };
std::atomic<bool> sEnded { false };

// The number of outcomes goes up last, so a waiter that sees it move reads the codes of this
// outcome.
void Outcome(s32, s32 error, s32 serverCode)
{
    sError.store(error);
    sServerCode.store(serverCode);
    sOutcomes++;
}

void Ended()
{
    sEnded.store(true);
}

// Polls every 5 ms and gives up after 30 s. Testing for at least the value means that an answer
// that came before the wait still counts.
bool WaitFor(const std::atomic<s32> &counter, s32 value)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (counter.load() < value) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Rounds the size up to a multiple of the alignment, as aligned_alloc wants.
void *Allocate(u32, u32 size, u32 alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

bool StartSockets(const PortDownloadCheck &check)
{
    WCM_Init(sManagerWork, sizeof sManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = inet_addr(check.dnsFirst);
    config.resolver2 = inet_addr(check.dnsSecond);
    return SOC_Startup(&config) == 0;
}

std::string Failure(const char *step)
{
    std::string line = std::string("Download: ") + step + " ended with error " + std::to_string(sError.load());
    if (sServerCode.load() >= 0) {
        line += ", server code " + std::to_string(sServerCode.load());
    }
    return line;
}

// Count and list on a started front: the line.
std::string CountAndList()
{
    s32 count = 0;
    // Read before the request, since its answer may come at once.
    s32 seen = sOutcomes.load();
    if (HLX_DownloadRequestCount(&count) == 0) {
        return "Download: the count was refused";
    }
    if (!WaitFor(sOutcomes, seen + 1) || sError.load() != HLX_DOWNLOAD_OK) {
        return Failure("the count");
    }
    HlxDownloadFileInfo records[kListed];
    if (HLX_DownloadRequestList(records, 0, kListed) == 0) {
        return "Download: the list was refused";
    }
    if (!WaitFor(sOutcomes, seen + 2) || sError.load() != HLX_DOWNLOAD_OK) {
        return Failure("the list");
    }
    std::string line = "Download: " + std::to_string(count) + (count == 1 ? " file" : " files");
    // Stops at the first empty name, so two files give ": a (10 bytes), b (20 bytes)".
    for (s32 i = 0; i < kListed && records[i].name[0] != '\0'; i++) {
        line += std::string(i == 0 ? ": " : ", ") + records[i].name + " (" + std::to_string(records[i].size) +
            " bytes)";
    }
    return line;
}

} // namespace

std::string PortDownloadCheck_Run(const PortDownloadCheck &check)
{
    if (!StartSockets(check)) {
        return "Download: the socket layer did not start";
    }
    HLX_SetAllocator(Allocate, [](u32, void *block, u32) { std::free(block); });
    if (check.authUrl != nullptr) {
        HLXi_AuthSetUrl(check.authUrl);
    }
    sOutcomes.store(0);
    std::string line = "Download: the start was refused";
    if (HLX_DownloadStart(Outcome, HLX_DownloadGameCode, HLX_DownloadPassword) != 0) {
        if (!WaitFor(sOutcomes, 1) || sError.load() != HLX_DOWNLOAD_OK) {
            line = Failure("the start-up");
        } else {
            line = CountAndList();
        }
        // Cleared before the end is asked for; cleared after, a quick callback would be lost and
        // the loop below would not stop.
        sEnded.store(false);
        HLX_DownloadEnd(Ended);
        while (!sEnded.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The failures of the check are its own: they must not hold the panel's
    // next run.
    HLX_ClearError();
    return line;
}
