#include "mic/mic.h"

#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex sWordsGuard;
std::vector<u32> sWords;

void Record(u32 tag, u64 data, u32)
{
    if (tag != MIC_PXI_TAG) {
        return;
    }
    std::lock_guard<std::mutex> lock(sWordsGuard);
    sWords.push_back(static_cast<u32>(data));
}

// The tag-9 words that reached the second processor's side of the channel.
std::vector<u32> WordsAfterSettling(size_t expected)
{
    for (int i = 0; i < 2000; i++) {
        {
            std::lock_guard<std::mutex> lock(sWordsGuard);
            if (sWords.size() >= expected) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard<std::mutex> lock(sWordsGuard);
    return sWords;
}

int sCallbacks;

void Count(MicResult, void *)
{
    sCallbacks++;
}

// Each case is a new process: the first accepted request leaves the
// service busy for good.
void InChild(const std::function<void()> &body)
{
    test::ChildResult child = test::ForkRun([&] {
        test::StartPxiChannel();
        PXI_SetDropObserver(Record);
        MIC_Init();
        body();
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

alignas(32) u8 sBuffer[2048];

MicAutoParams Params(u32 size, u32 rate, u32 type = 1, u32 loop = 0)
{
    return MicAutoParams { type, sBuffer, size, rate, loop, Count, nullptr };
}

TEST(Microphone, AutoSamplingIsAcceptedOnceAndTheServiceStaysBusy)
{
    InChild([] {
        MicAutoParams params = Params(1984, 16756, 2, 1);
        EXPECT_EQ(MIC_StartAutoSampling(&params), MIC_RESULT_OK);
        EXPECT_EQ(MIC_StopAutoSampling(), MIC_RESULT_BUSY);
        EXPECT_EQ(MIC_Sample(0, nullptr), MIC_RESULT_BUSY);
        auto address = static_cast<u32>(reinterpret_cast<uintptr_t>(sBuffer));
        std::vector<u32> expected = {
            0x02004100 | 2 | 0x10,
            0x00010000 | address >> 16,
            0x00020000 | (address & 0xFFFF),
            0x00030000 | (1984 >> 16),
            0x00040000 | (1984 & 0xFFFF),
            0x00050000 | (16756 >> 16),
            0x01060000 | (16756 & 0xFFFF),
        };
        EXPECT_EQ(WordsAfterSettling(expected.size()), expected);
        EXPECT_EQ(sCallbacks, 0);
        EXPECT_EQ(MIC_GetLastSampleAddress(), 0u);
    });
}

struct RefusedCase {
    const char *name;
    u32 size;
    u32 rate;
    u32 type;
};

class MicrophoneRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(MicrophoneRefuses, InvalidParametersWithoutBecomingBusy)
{
    const RefusedCase c = GetParam();
    InChild([c] {
        MicAutoParams params = Params(c.size, c.rate, c.type);
        EXPECT_EQ(MIC_StartAutoSampling(&params), MIC_RESULT_INVALID);
        EXPECT_EQ(MIC_AdjustRate(16756), MIC_RESULT_OK); // not busy
        EXPECT_EQ(WordsAfterSettling(3), (std::vector<u32> { 0x02004300, 0x00010000, 0x01020000 | 16756 }));
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, MicrophoneRefuses,
    testing::Values(RefusedCase { "size_2000", 2000, 16756, 1 }, RefusedCase { "size_0", 0, 16756, 1 },
        RefusedCase { "rate_1000", 1984, 1000, 1 }, RefusedCase { "type_6", 1984, 16756, 6 }),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(Microphone, SingleSamplesTakeTypesZeroToThreeAndWriteNothing)
{
    InChild([] {
        u16 sample = 0xBEEF;
        EXPECT_EQ(MIC_SampleAsync(4, &sample, Count, nullptr), MIC_RESULT_INVALID);
        EXPECT_EQ(MIC_AdjustRate(1000), MIC_RESULT_INVALID);
        EXPECT_EQ(MIC_SampleAsync(3, &sample, Count, nullptr), MIC_RESULT_OK);
        EXPECT_EQ(MIC_SampleAsync(0, &sample, Count, nullptr), MIC_RESULT_BUSY);
        EXPECT_EQ(WordsAfterSettling(1), (std::vector<u32> { 0x03004003 }));
        EXPECT_EQ(sample, 0xBEEF);
        EXPECT_EQ(sCallbacks, 0);
    });
}

} // namespace
