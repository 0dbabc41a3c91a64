// The start-up's check of the stored connection settings through the whole
// program: a damaged configured slot is repaired and the settings notice
// waits for A before the opening; the repaired file shows no notice on the
// next start; a first start without firmware.bin shows none and leaves a
// file with a fresh identity.
#include "game/system/frame/error_screen.h"
#include "game/system/frame/main_loop.h"
#include "game/system/files/archive.h"
#include "game/title/opening_movie.h"
#include "support/error_screen_tree.h"
#include "support/firmware_image.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

constexpr u32 kNoticeEntries = 17;
constexpr u32 kSettingsNoticeEntry = 16;

// The title's tree with the settings notice's bank: its entry says so.
void WriteTreeWithNotice()
{
    test::WriteTitleDataTree();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks[ERROR_SCREEN_BANK_NOTICE] = test::BuildMessageBank(
        test::ErrorScreenEntries(kNoticeEntries, "Settings lost", kSettingsNoticeEntry), 0x4567);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

// Before the first process only the notice prints on the top screen.
bool NoticeShowing()
{
    return Main_GetCurrentProcess() == nullptr && test::ErrorScreenTextPixels() > 0;
}

bool sNoticeSeen;

void WatchForNotice()
{
    sNoticeSeen = sNoticeSeen || NoticeShowing();
}

TitleStage OpeningStage()
{
    return { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
        [] { std::printf("opening, notice seen %d\n", sNoticeSeen ? 1 : 0); }, 10 };
}

test::TitleRunOptions Options(bool window)
{
    test::TitleRunOptions options;
    options.window = window;
    options.writeTree = WriteTreeWithNotice;
    options.everyFrame = WatchForNotice;
    return options;
}

test::FirmwareImage DamagedConfiguredSlot()
{
    test::FirmwareImage image;
    image.SetIdentity({ 0, 0x2'3456'789A, 77, 9 }).Configure(0).Configure(1).SetMask(0b011).Damage(1);
    return image;
}

TEST(OnlineSettingsNotice, ALostConfiguredSlotShowsTheNoticeUntilAAndOnlyOnce)
{
    test::TempDir dir;
    DamagedConfiguredSlot().Write();
    const std::vector<TitleStage> stages = {
        { "notice", NoticeShowing, [] {
             test::CompareScreenWithGolden(__FILE__, "settings_notice.png");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        OpeningStage(),
    };
    const test::ChildResult first = test::RunTitleScript(Options(true), stages);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("golden settings_notice.png: 0\n"), std::string::npos) << first.output;
    const size_t noticeAt = first.output.find("stage notice\n");
    ASSERT_NE(noticeAt, std::string::npos) << first.output;
    EXPECT_NE(first.output.find("stage opening\nopening, notice seen 1\n", noticeAt), std::string::npos)
        << "the opening after A\n"
        << first.output;

    // The repaired file: slot 1 rebuilt, its mask bit gone, the identity kept.
    const test::FirmwareImage repaired = test::FirmwareImage::Read();
    for (u32 block = 0; block < 4; block++) {
        EXPECT_TRUE(repaired.IsSealed(block)) << block;
    }
    EXPECT_EQ(repaired.Block(0)[0xEF], 0b001);
    EXPECT_EQ(repaired.Identity(1).provisionalUserId, 0x2'3456'789Au);

    const test::ChildResult second = test::RunTitleScript(Options(false), { OpeningStage() });
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("opening, notice seen 0\n"), std::string::npos) << second.output;
    EXPECT_EQ(test::FirmwareImage::Read().bytes, repaired.bytes) << "nothing more to write";
}

TEST(OnlineSettingsNotice, AFirstStartWithoutTheFileShowsNoNoticeAndStoresAFreshIdentity)
{
    test::TempDir dir;
    ASSERT_FALSE(test::FileExists("firmware.bin"));
    const test::ChildResult child = test::RunTitleScript(Options(false), { OpeningStage() });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("opening, notice seen 0\n"), std::string::npos) << child.output;
    ASSERT_TRUE(test::FileExists("firmware.bin"));
    const test::FirmwareImage stored = test::FirmwareImage::Read();
    EXPECT_EQ(stored.bytes.size(), test::kFirmwareSize);
    EXPECT_NE(stored.Identity(0).provisionalUserId, 0u);
    EXPECT_EQ(stored.Identity(1), stored.Identity(0));
}

} // namespace
