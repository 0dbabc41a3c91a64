#include "fs/fs_file.h"

#include "fs/fs_data_tree.h"
#include "sim/sim_message_box.h"
#include "sim/sim_rom_chooser.h"
#include "support/fork_run.h"
#include "support/rom_image_builder.h"
#include "support/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(FsFile *file)
{
    std::string out;
    char buffer[64];
    for (;;) {
        s32 got = FS_ReadFile(file, buffer, sizeof buffer);
        if (got <= 0) {
            return out;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
}

std::string OpenAndRead(const char *path)
{
    FsFile file;
    FS_InitFile(&file);
    EXPECT_EQ(FS_OpenFile(&file, path), 1);
    std::string contents = ReadAll(&file);
    FS_CloseFile(&file);
    return contents;
}

// Stands in for the player: every message box is counted, and each frame
// of the chooser picks the next image of the list (or the last one again).
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(std::vector<std::string> picks)
        : picks_(std::move(picks))
    {
        previousBox_ = SIM_SetMessageBoxHandler([this](const char *title, const char *text) {
            boxes.push_back(std::string(title) + "|" + text);
        });
        SIM_RomChooser_SetFrameFunction([this] {
            frames++;
            if (frames > 50) {
                ADD_FAILURE() << "the chooser does not end";
                SIM_RomChooser_Choose("/nonexistent");
                return;
            }
            // The first frame of each dialog only shows it.
            if (frames % 2 == 1) {
                return;
            }
            const std::string &pick = picks_[std::min(next_, picks_.size() - 1)];
            next_++;
            SIM_RomChooser_Choose(pick.c_str());
        });
    }
    ~ScriptedPlayer()
    {
        SIM_SetMessageBoxHandler(previousBox_);
        SIM_RomChooser_SetFrameFunction(nullptr);
    }

    std::vector<std::string> boxes;
    int frames = 0;
    size_t picked() const { return next_; }

private:
    std::vector<std::string> picks_;
    size_t next_ = 0;
    SimMessageBoxHandler previousBox_;
};

const char *const kBox = "ROM Extraction Required|ROM filesystem is missing. Select 'OK' and choose a VQZ ROM "
                         "file in the next step.";

TEST(FsFile, PathsLoseTheRomPrefixAndOneSlash)
{
    test::TempDir dir;
    ScriptedPlayer player({});
    fs::create_directories("a");
    test::WriteFile("a/B.narc", "upper");
    test::WriteFile("a/c.narc", "lower");
    test::WriteFile("x.bin", "x");
    test::WriteFile("rom:", "colon");
    EXPECT_EQ(OpenAndRead("rom:/a/B.narc"), "upper");
    EXPECT_EQ(OpenAndRead("rom:a/B.narc"), "upper");
    EXPECT_EQ(OpenAndRead("rom:/a/C.NARC"), "lower"); // only the lower-cased path exists
    EXPECT_EQ(OpenAndRead("/x.bin"), "x");
    EXPECT_EQ(OpenAndRead("rom:"), "colon");
    // Only one slash goes: the rest is an absolute host path.
    EXPECT_EQ(OpenAndRead(std::string("/").append(dir.file("x.bin")).c_str()), "x");
    EXPECT_TRUE(player.boxes.empty());
    EXPECT_EQ(player.frames, 0);
}

TEST(FsFile, ReadsSeeksAndClosesOnTheHostStream)
{
    test::TempDir dir;
    std::string contents(100, 0);
    for (size_t i = 0; i < contents.size(); i++) {
        contents[i] = static_cast<char>(i);
    }
    test::WriteFile("f.bin", contents);
    FsFile file;
    FS_InitFile(&file);
    ASSERT_EQ(FS_OpenFile(&file, "f.bin"), 1);
    EXPECT_TRUE(FS_IsFileOpen(&file));
    EXPECT_EQ(FS_GetFileStart(&file), 0u);
    EXPECT_EQ(FS_GetFileLength(&file), 100u);

    // Before the start: the recorded position clamps, the stream stays.
    char byte = 0;
    EXPECT_EQ(FS_SeekFile(&file, -10, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_GetFilePosition(&file), 0u);
    ASSERT_EQ(FS_ReadFile(&file, &byte, 1), 1);
    EXPECT_EQ(byte, 0);
    // Reads move the stream, not the recorded position.
    EXPECT_EQ(FS_GetFilePosition(&file), 0u);

    char buffer[100];
    EXPECT_EQ(FS_SeekFile(&file, 70, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_ReadFile(&file, buffer, 100), 30);
    EXPECT_EQ(buffer[0], 70);
    EXPECT_EQ(FS_ReadFile(&file, buffer, 100), 0);

    EXPECT_EQ(FS_SeekFile(&file, -20, FS_SEEK_END), 1);
    EXPECT_EQ(FS_GetFilePosition(&file), 80u);
    EXPECT_EQ(FS_SeekFile(&file, 50, FS_SEEK_CURRENT), 1);
    EXPECT_EQ(FS_GetFilePosition(&file), 100u); // clamped to the end
    EXPECT_EQ(FS_SeekFile(&file, 0, 3), 0);
    EXPECT_EQ(FS_GetFilePosition(&file), 100u);

    // Streams opened by path are read-only.
    EXPECT_EQ(FS_SeekFile(&file, 0, FS_SEEK_SET), 1);
    EXPECT_EQ(FS_WriteFileData(&file, "zz", 2), 0);

    EXPECT_EQ(FS_CloseFile(&file), 1);
    EXPECT_FALSE(FS_IsFileOpen(&file));
    EXPECT_EQ(file.command, u32 { FS_COMMAND_NONE });
    EXPECT_EQ(FS_CloseFile(&file), 1);
    EXPECT_EQ(file.hostStream, nullptr);
    EXPECT_EQ(test::ReadFile("f.bin"), contents);
}

TEST(FsFile, MissingTreeBringsTheChooserAndTheOpenIsRetried)
{
    test::TempDir dir;
    test::RomImageBuilder good = test::StandardRom();
    test::RomImageBuilder other;
    other.root.AddFile("unrelated.bin", test::PatternBytes(4, 1));
    fs::create_directories("images");
    test::WriteBytes("images/good.vqz", good.Build());
    test::WriteBytes("images/other.srl", other.Build());
    test::WriteFile("images/big.vqz", "");
    fs::resize_file("images/big.vqz", 1073741825);

    // A refused image, an image without the file, then the right one.
    ScriptedPlayer player({ "images/big.vqz", "images/other.srl", dir.file("images/good.vqz") });
    testing::internal::CaptureStdout();
    std::string contents = OpenAndRead("rom:/data/Sound/bgm.sdat");
    std::string log = testing::internal::GetCapturedStdout();

    const test::Bytes expected = good.ExpectedFiles().at("data/Sound/bgm.sdat");
    EXPECT_EQ(contents, std::string(expected.begin(), expected.end()));
    EXPECT_EQ(player.picked(), 3u);
    // After an extraction the notice says which file is still missing.
    const std::string again = "ROM Extraction Required|The file data/Sound/bgm.sdat is still missing after the "
                              "extraction: the image chosen may not be this game's, or its extraction failed. "
                              "Select 'OK' and choose a VQZ ROM file in the next step.";
    EXPECT_EQ(player.boxes, (std::vector<std::string> { kBox, again, again }));
    EXPECT_NE(log.find(std::string("\n").append(again.substr(again.find('|') + 1)).append("\n")), std::string::npos) << log;
    EXPECT_NE(log.find("[E]  VQZ input file images/big.vqz is larger than 1GB\n"), std::string::npos);
    EXPECT_TRUE(fs::exists("unrelated.bin"));
    EXPECT_FALSE(SIM_RomChooser_IsWaiting());

    // A whole tree: no chooser. One file gone: it alone comes back.
    EXPECT_FALSE(OpenAndRead("data/Alpha.BIN").empty());
    EXPECT_EQ(player.boxes.size(), 3u);
    auto before = fs::last_write_time("data/omega.narc");
    fs::remove("data/Sound/deep/leaf.bin");
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenAndRead("data/Sound/deep/leaf.bin").size(), 5u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(player.boxes.size(), 4u);
    EXPECT_EQ(fs::last_write_time("data/omega.narc"), before);
}

// No one answers the chooser in a test: a file missing from a test's data
// tree ends that test, naming the file, instead of leaving it waiting.
TEST(FsFile, AFileMissingFromATestsTreeEndsTheTestWithItsName)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        FsFile file;
        FS_InitFile(&file);
        FS_OpenFile(&file, "data/nowhere.narc");
        return 0;
    });
    EXPECT_EQ(child.signal, SIGABRT) << child.output;
    EXPECT_NE(child.output.find("The data file data/nowhere.narc is missing.\n"), std::string::npos) << child.output;
}

// Copies of data files kept in memory are read again after an extraction,
// and only then.
TEST(FsFile, AnExtractionMovesTheDataTreeGeneration)
{
    test::TempDir dir;
    test::RomImageBuilder good = test::StandardRom();
    test::WriteBytes("good.vqz", good.Build());
    ScriptedPlayer player({ dir.file("good.vqz") });
    const u32 before = FS_GetDataTreeGeneration();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OpenAndRead("data/Alpha.BIN").empty());
    testing::internal::GetCapturedStdout();
    const u32 extracted = FS_GetDataTreeGeneration();
    EXPECT_NE(extracted, before);
    EXPECT_FALSE(OpenAndRead("data/omega.narc").empty());
    EXPECT_EQ(FS_GetDataTreeGeneration(), extracted);
    FS_NoteDataTreeChanged();
    EXPECT_NE(FS_GetDataTreeGeneration(), extracted);
}

} // namespace
