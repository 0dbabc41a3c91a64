// The online source of the gift reception, one step a frame as the screen
// runs it, over the emulated radio against tools/online-service: one gift
// file downloaded whole, none or two files offered, B during the transfer,
// a service that refuses with an error window, files of hostile sizes and
// a service that is gone. Each case runs in a forked child.
#include "game/data/link/gift_data.h"
#include "game/online/gift/gift_download.h"
#include "game/online/gift/gift_record.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include "auth/hlx_auth.h"
#include "auth/hlx_netcheck.h"
#include "auth/hlx_ap.h"
#include "base/hlx_error.h"
#include "base/hlx_settings.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/wcm.h"
#include "support/dns_test_port.h"
#include "support/fake_radio.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/gift_packet_builder.h"
#include "support/online_service.h"
#include "support/save_fixture.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kTestPage = 43840;
constexpr u16 kAuth = 43841;
constexpr u16 kAuthSecure = 43842;
constexpr u16 kDownload = 43843;
constexpr u16 kDownloadSecure = 43844;
constexpr u32 kHeapId = 86;
constexpr int kFrameLimit = 6000;

std::string Hex(const u8 *bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; i++) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::string FileSpec(const std::string &name, const std::vector<u8> &bytes)
{
    return name + "||||gift||" + Hex(bytes.data(), bytes.size());
}

std::vector<u8> PacketBytes(const GiftPacket &packet, size_t size = sizeof(GiftPacket))
{
    std::vector<u8> bytes(size, 0x5A);
    if (size != 0) {
        std::memcpy(bytes.data(), &packet, std::min(size, sizeof packet));
    }
    return bytes;
}

// The three services; the download service's options follow.
struct Services {
    explicit Services(const std::vector<std::string> &download)
    {
        const std::string locator = "SVCLOC:svchost=127.0.0.1:" + std::to_string(kDownloadSecure)
            + ";servicetoken=token-1";
        auth = std::make_unique<test::OnlineService>(std::vector<std::string> { "--conntest",
            std::to_string(kTestPage), "--auth", std::to_string(kAuth), "--https",
            std::to_string(kAuthSecure) + "=" + std::to_string(kAuth), "--https-chain", files.chain, "--https-key",
            files.key, "--auth-reply", locator });
        if (download.empty()) {
            return;
        }
        std::vector<std::string> d { "--download", std::to_string(kDownload), "--https",
            std::to_string(kDownloadSecure) + "=" + std::to_string(kDownload), "--https-chain", files.chain,
            "--https-key", files.key };
        d.insert(d.end(), download.begin(), download.end());
        this->download = std::make_unique<test::OnlineService>(d);
    }
    bool Ready() const { return auth->Ready() && (download == nullptr || download->Ready()); }

    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    std::unique_ptr<test::OnlineService> auth;
    std::unique_ptr<test::OnlineService> download;
};

struct Seen {
    int windows = 0;
    s32 message = -2;
    s32 number = -1;
    u32 type = 0; // the error's handling type
};
Seen gSeen;

void NoteError(void *, const GiftDownload *d)
{
    gSeen.windows++;
    gSeen.message = d->errorMessage;
    gSeen.number = d->errorNumber;
    gSeen.type = d->errorType;
}

// The program's heaps and save, the radio and the stack's settings aimed
// at the services.
SaveData *Begin(const Services &s)
{
    // The stack seeds its local ports from the clock: children forked one
    // after another start it at ticks of their own, so that none takes a
    // port the one before is still closing.
    std::this_thread::sleep_for(std::chrono::milliseconds((getpid() % 16) * 23));
    SaveData *save = test::StartSaveContainer();
    Heap_Create(HEAP_ID_APPLICATION, kHeapId, 0x60000);
    test::FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0, 0x4567, 12, 3 });
    test::StartFakeRadio();
    image.Write();
    HLXi_ResetSettingsForTests();
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    WCMi_SetRadio(nullptr);
    HLXi_ApSetClockForTests(nullptr);
    HLXi_ApSetNetcheckForTests(nullptr);
    HLXi_ResetErrorForTests();
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    std::strcpy(SIM_GetOptions()->onlineAnchors, s.files.anchors.c_str());
    const std::string authUrl = "https://127.0.0.1:" + std::to_string(kAuthSecure) + "/ac";
    std::strcpy(SIM_GetOptions()->onlineAuthUrl, authUrl.c_str());
    HLXi_AuthSetUrl(authUrl.c_str());
    const std::string testPage = "http://127.0.0.1:" + std::to_string(kTestPage) + "/conntest";
    std::strcpy(SIM_GetOptions()->onlineConnTestUrl, testPage.c_str());
    HLXi_NetcheckSetUrl(testPage.c_str());
    HLXi_AuthSetTimingsForTests(20, 2000);
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    HLX_CheckConnectionSettings(work);
    gSeen = {};
    return save;
}

// Frames until the step gives a result; B is pressed in the frame where
// pressB says so, A once an error window shows.
u32 RunFrames(GiftDownload *d, const std::function<bool(const GiftDownload &)> &pressB = {})
{
    auto *input = const_cast<SystemInput *>(Input_GetState());
    for (int frame = 0; frame < kFrameLimit; frame++) {
        input->newKeys = 0;
        if (pressB && pressB(*d)) {
            input->newKeys = INPUT_KEY_B;
        }
        if (gSeen.windows != 0) {
            input->newKeys = INPUT_KEY_A;
        }
        const u32 result = GiftDownload_Step(d);
        if (result != GIFT_DOWNLOAD_WORKING) {
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return GIFT_DOWNLOAD_WORKING;
}

GiftDownload gDownload;

int Download(const Services &s, u32 expected, const std::function<bool(const GiftDownload &)> &pressB = {})
{
    SaveData *save = Begin(s);
    gDownload.showError = NoteError;
    gDownload.owner = nullptr;
    GiftDownload_Begin(&gDownload, save, kHeapId);
    const u32 result = RunFrames(&gDownload, pressB);
    std::printf("result %u, windows %d, message %d, number %d\n", result, gSeen.windows, gSeen.message,
        gSeen.number);
    CHECK(result == expected);
    CHECK(HLX_GetLastErrorClass(nullptr) == 0);
    return 0;
}

void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(GiftDownload, OneGiftFileArrivesWholeAndPassesTheCheck)
{
    const GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = 600, .flags = GIFT_CARD_FLAG_STORE_CARD });
    Services s({ "--download-file-hex", FileSpec("gift.bin", PacketBytes(packet)) });
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s, &packet] {
        CHECK(Download(s, GIFT_DOWNLOAD_RECEIVED) == 0);
        CHECK(std::memcmp(gDownload.buffer, &packet, sizeof packet) == 0);
        CHECK(gDownload.percent == 100 || gDownload.total == 0);
        GiftPacket received;
        std::memcpy(&received, gDownload.buffer, sizeof received);
        CHECK(GiftPacket_Check(SaveData_Get(), &received, GIFT_SOURCE_ONLINE) == GIFT_CHECK_OK);
        return 0;
    }, 120));
}

TEST(GiftDownload, NoneOrTwoFilesOfferNoGift)
{
    const GiftPacket packet = test::MakeGiftPacket({});
    const std::vector<std::vector<std::string>> offers = {
        { "--download-token", "token-1" },
        { "--download-file-hex", FileSpec("a.bin", PacketBytes(packet)), "--download-file-hex",
            FileSpec("b.bin", PacketBytes(packet)) },
    };
    for (const std::vector<std::string> &options : offers) {
        Services s(options);
        ASSERT_TRUE(s.Ready());
        ExpectClean(test::ForkRun([&s] { return Download(s, GIFT_DOWNLOAD_NO_GIFT); }, 120));
    }
}

TEST(GiftDownload, BDuringTheTransferCancelsAndClosesEverything)
{
    const GiftPacket packet = test::MakeGiftPacket({});
    Services s({ "--download-file-hex", FileSpec("slow.bin", PacketBytes(packet, 4096)), "--download-slow",
        "slow.bin" });
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Download(s, GIFT_DOWNLOAD_CANCELLED, [](const GiftDownload &d) {
            return d.state == 4107 && d.received > 0;
        }) == 0);
        return 0;
    }, 120));
}

TEST(GiftDownload, AServiceErrorShowsTheWindowWithItsNumberUntilA)
{
    const GiftPacket packet = test::MakeGiftPacket({});
    Services s({ "--download-file-hex", FileSpec("gift.bin", PacketBytes(packet)), "--download-returncd",
        "list=105" });
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Download(s, GIFT_DOWNLOAD_ERROR_SHOWN) == 0);
        CHECK(gSeen.windows == 1 && gSeen.number > 0 && gSeen.message >= 0);
        // The service's refusal (type 5): the download is ended before A.
        CHECK(gSeen.type == 5);
        return 0;
    }, 120));
}

// Whatever a hostile size does to the transfer, the packet that reaches
// the check is refused or whole, and nothing lands past the buffer (ASan).
TEST(GiftDownload, HostileSizesStayInTheBufferAndShortFilesAreRefused)
{
    const GiftPacket packet = test::MakeGiftPacket({ .id = 9 });
    struct Case {
        size_t size;
        u32 check; // when the file arrives
        bool mayFail; // an empty reply may also end the transfer as an error
    };
    for (const Case c : { Case { 0, GIFT_CHECK_NOT_FOR_GAME, true }, Case { 935, GIFT_CHECK_NOT_FOR_GAME, false },
             Case { 4096, GIFT_CHECK_OK, false } }) {
        Services s({ "--download-file-hex", FileSpec("gift.bin", PacketBytes(packet, c.size)) });
        ASSERT_TRUE(s.Ready());
        ExpectClean(test::ForkRun([&s, c] {
            SaveData *save = Begin(s);
            gDownload.showError = NoteError;
            GiftDownload_Begin(&gDownload, save, kHeapId);
            const u32 result = RunFrames(&gDownload);
            std::printf("size %zu: result %u, number %d\n", c.size, result, gSeen.number);
            if (c.mayFail && result == GIFT_DOWNLOAD_ERROR_SHOWN) {
                CHECK(gSeen.windows == 1);
                return 0;
            }
            CHECK(result == GIFT_DOWNLOAD_RECEIVED);
            GiftPacket received;
            std::memcpy(&received, gDownload.buffer, sizeof received);
            CHECK(GiftPacket_Check(save, &received, GIFT_SOURCE_ONLINE) == c.check);
            return 0;
        }, 120));
    }
    // Larger than the buffer: the client refuses it, shown as an error.
    Services big({ "--download-file-hex", FileSpec("gift.bin", PacketBytes(packet, 5000)) });
    ASSERT_TRUE(big.Ready());
    ExpectClean(test::ForkRun([&big] { return Download(big, GIFT_DOWNLOAD_ERROR_SHOWN); }, 120));
}

// The reply announces a whole packet and the connection closes after a
// few bytes of it.
TEST(GiftDownload, AServerThatVanishesMidTransferEndsInTheErrorWindow)
{
    const GiftPacket packet = test::MakeGiftPacket({});
    Services s({ "--download-file-hex", FileSpec("gift.bin", PacketBytes(packet)), "--download-reply",
        "contents=HTTP/1.1 200 OK\r\nContent-Length: 936\r\n\r\nabcdef" });
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Download(s, GIFT_DOWNLOAD_ERROR_SHOWN) == 0);
        CHECK(gSeen.windows == 1 && gSeen.number > 0);
        // The transfer's failure (type 6): the download is ended before A.
        CHECK(gSeen.type == 6);
        return 0;
    }, 120));
}

TEST(GiftDownload, AMissingDownloadServiceEndsInTheErrorWindow)
{
    Services s({});
    ASSERT_TRUE(s.Ready());
    ExpectClean(test::ForkRun([&s] {
        CHECK(Download(s, GIFT_DOWNLOAD_ERROR_SHOWN) == 0);
        CHECK(gSeen.windows == 1);
        return 0;
    }, 120));
}

} // namespace
