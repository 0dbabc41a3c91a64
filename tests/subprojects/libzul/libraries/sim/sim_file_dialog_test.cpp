/*
 * Exercises the file dialog's logic without drawing it: listing and filtering a folder, entering
 * typed paths, cleaning pasted ones and reporting errors. Each test starts from a small tree of
 * files and a dialog already opened on it. Typed text goes in through SetPathField and is acted on
 * by Confirm, which either enters a folder or ends the dialog with a chosen file. Display then
 * reports that the dialog has ended, and IsOk tells a choice from a cancel.
 */
#include "sim/sim_file_dialog.h"

#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Folders get a trailing slash, so one comparison covers both the order and the kind of each
// entry.
std::vector<std::string> Names(const SimFileDialog &dialog)
{
    std::vector<std::string> names;
    for (const SimFileDialog::Entry &entry : dialog.entries()) {
        names.push_back(entry.isFolder ? entry.name + "/" : entry.name);
    }
    return names;
}

class SimFileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories("roms/nested");
        // A folder with the extension inside its name, a file named vqz without a dot and an
        // upper-case .SRL probe the filter: folders are listed regardless, the bare name is not,
        // and case is ignored.
        fs::create_directories("Backup.vqz.d");
        test::WriteFile("roms/game.vqz", "image");
        test::WriteFile("roms/OTHER.SRL", "image");
        test::WriteFile("roms/notes.txt", "text");
        test::WriteFile("roms/vqz", "no extension");
        test::WriteFile("top.srl", "image");
        dialog.Open("ChooseFileDlgKey", "Select VQZ ROM", ".vqz,.srl");
    }

    // Declared before the dialog, so the directory exists when the dialog is built and outlives
    // it.
    test::TempDir dir;
    SimFileDialog dialog;
};

TEST_F(SimFileDialogTest, ListsFoldersFirstThenFilesOfTheFilter)
{
    EXPECT_TRUE(dialog.IsOpened());
    EXPECT_EQ(dialog.folder(), dir.path());
    EXPECT_EQ(Names(dialog), (std::vector<std::string> { "Backup.vqz.d/", "roms/", "top.srl" }));
    dialog.SetFolder("roms");
    EXPECT_EQ(dialog.folder(), dir.path() + "/roms");
    // Sorting ignores case: by byte value, OTHER.SRL would come before game.vqz.
    EXPECT_EQ(Names(dialog), (std::vector<std::string> { "nested/", "game.vqz", "OTHER.SRL" }));
    // Filter 0 stands for both extensions together; 1 and 2 select .vqz and .srl alone.
    dialog.SetFilter(1);
    EXPECT_EQ(Names(dialog), (std::vector<std::string> { "nested/", "game.vqz" }));
    dialog.SetFilter(2);
    EXPECT_EQ(Names(dialog), (std::vector<std::string> { "nested/", "OTHER.SRL" }));
}

TEST_F(SimFileDialogTest, TypedFoldersAreEnteredAndTypedFilesChosen)
{
    dialog.SetPathField("roms/nested/..");
    // True means the text was accepted, not that a file was chosen. The path is reduced to roms,
    // which becomes the folder that the next typed name is resolved against.
    EXPECT_TRUE(dialog.Confirm());
    EXPECT_FALSE(dialog.IsOk());
    EXPECT_EQ(dialog.folder(), dir.path() + "/roms");

    // Any existing file may be typed, whatever its extension.
    dialog.SetPathField("notes.txt");
    EXPECT_TRUE(dialog.Confirm());
    EXPECT_TRUE(dialog.IsOk());
    EXPECT_EQ(dialog.GetFilePathName(), dir.path() + "/roms/notes.txt");
    EXPECT_TRUE(dialog.Display("ChooseFileDlgKey", 0, 200, 200, 1e9f, 1e9f)); // ended: no drawing needed
    // An ended dialog answers only to the key it was opened with.
    EXPECT_FALSE(dialog.Display("OtherKey", 0, 200, 200, 1e9f, 1e9f));
    dialog.Close();
    EXPECT_FALSE(dialog.IsOpened());
}

TEST_F(SimFileDialogTest, PastedPathsAreCleanedAndMissingOnesRefused)
{
    const std::string pasted[] = {
        "  " + dir.path() + "/roms/game.vqz \n",
        "\"" + dir.path() + "/roms/game.vqz\"",
        "file://" + dir.path() + "/roms/game.vqz",
    };
    for (const std::string &text : pasted) {
        // Confirming a file ends the dialog, so it is opened afresh for each text.
        dialog.Open("ChooseFileDlgKey", "Select VQZ ROM", ".vqz,.srl");
        dialog.SetPathField(text);
        EXPECT_TRUE(dialog.Confirm()) << text;
        EXPECT_EQ(dialog.GetFilePathName(), dir.path() + "/roms/game.vqz") << text;
    }
    dialog.Open("ChooseFileDlgKey", "Select VQZ ROM", ".vqz,.srl");
    dialog.SetPathField("roms/missing.vqz");
    EXPECT_FALSE(dialog.Confirm());
    EXPECT_FALSE(dialog.IsOk());
    EXPECT_EQ(dialog.error(), "No such file or folder: roms/missing.vqz");
    dialog.SetPathField("");
    EXPECT_FALSE(dialog.Confirm());
    dialog.Cancel();
    // A cancelled dialog also counts as ended; only IsOk shows that there is no file to take.
    EXPECT_TRUE(dialog.Display("ChooseFileDlgKey", 0, 200, 200, 1e9f, 1e9f));
    EXPECT_FALSE(dialog.IsOk());
}

TEST_F(SimFileDialogTest, UnreadableFolderShowsAnError)
{
    dialog.SetFolder(dir.path() + "/nowhere");
    EXPECT_TRUE(dialog.entries().empty());
    EXPECT_NE(dialog.error().find("Cannot read the folder"), std::string::npos);
    // Entering a readable folder clears the error left by the failed one.
    dialog.SetFolder("/");
    EXPECT_EQ(dialog.folder(), "/");
    EXPECT_TRUE(dialog.error().empty());
}

} // namespace
