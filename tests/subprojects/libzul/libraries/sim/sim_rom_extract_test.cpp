/*
 * Runs SIM_ExtractRom on cartridge images built for the purpose and checks its result, its printed
 * log and the tree it leaves. A builder makes the image and knows the expected outputs; tests of
 * damaged input patch the built bytes at offsets taken from the builder's layout, which is read
 * after Build. Images and outputs use relative paths, so each test sets up its temporary folder
 * before it writes. Snapshots leave out the "in" folder, which holds the input, so what they show
 * is what the run or the test itself put there.
 */
#include "sim/sim_rom_extract.h"

#include "support/fork_run.h"
#include "support/rom_image_builder.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test::RomDir;

const char *const kImage = "in/game.vqz";

struct ExtractRun {
    int result;
    std::string log;
};

// The result is saved before the capture ends, so the log holds everything the call printed.
// Captures cannot be nested, so no caller may have one open.
ExtractRun Extract(const std::string &path = kImage)
{
    testing::internal::CaptureStdout();
    int result = SIM_ExtractRom(path);
    return { result, testing::internal::GetCapturedStdout() };
}

void WriteImage(const test::Bytes &image)
{
    fs::create_directories("in");
    test::WriteBytes(kImage, image);
}

test::TreeSnapshot Tree()
{
    return test::SnapshotTree(".", { "in" });
}

// Joins the lines with a break after each, the last included, so the text can be compared with a
// complete log.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string &line : lines) {
        out += line + "\n";
    }
    return out;
}

// Matches whole lines. The break put in front lets the first line match as well: for the log
// "a\nb\n" and the line "a" it looks for "\na\n" in "\na\nb\n".
bool HasLine(const std::string &log, const std::string &line)
{
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

// The tree holds exactly the builder's outputs, byte for byte.
void ExpectTreeOf(const test::RomImageBuilder &rom)
{
    // One snapshot serves both comparisons. The directories need their own, since an empty folder
    // does not show among the files.
    test::TreeSnapshot tree = Tree();
    EXPECT_EQ(tree.files, rom.ExpectedFiles());
    EXPECT_EQ(tree.directories, rom.ExpectedDirectories());
}

TEST(SimRomExtract, StandardImageGivesEveryOutputByteExact)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    WriteImage(rom.Build());

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    const std::string w = dir.path();
    // The whole log is compared, so the order and number of messages are fixed along with their
    // wording. The first line is a warning because the working folder already exists.
    EXPECT_EQ(run.log,
        Lines({
            "[W]  Filesystem output path " + w + " already exists, extracting missing files",
            "[I]  Reading VQZ file in/game.vqz",
            "[I]  Creating directories",
            "[I]  Extracting ROM header " + w + "/header.bin",
            "[I]  Extracting ARM9 binary " + w + "/arm9.bin",
            "[I]  Extracting ARM7 binary " + w + "/arm7.bin",
            "[I]  Extracting ARM9 Overlay Table " + w + "/arm9ovt.bin",
            "[I]  Extracting ARM7 Overlay Table " + w + "/arm7ovt.bin",
            "[I]  Extracting Icon / Title " + w + "/banner.bin",
            "[I]  Extracting File Name Table " + w + "/fnt.bin",
            "[I]  Extracting File Allocation Table " + w + "/fat.bin",
            "[I]  Extracting RSA signature " + w + "/rsasig.bin",
            "[I]  Extracting ARM9 Overlays",
            "[I]  Extracting ARM7 Overlays",
            "[I]  Extracting Data files",
            "[I]  Done",
        }));
    ExpectTreeOf(rom);
    // Stored case is kept, overlay ids are decimal, an empty entry is an empty file.
    EXPECT_TRUE(fs::is_regular_file("data/Alpha.BIN"));
    EXPECT_TRUE(fs::is_directory("EmptyDir"));
    EXPECT_TRUE(fs::is_regular_file("overlay9/overlay9_123.bin"));
    EXPECT_TRUE(fs::is_regular_file("overlay9/overlay9_7.bin"));
    EXPECT_EQ(fs::file_size("data/empty.bin"), 0u);
    EXPECT_EQ(fs::file_size("header.bin"), 0x4000u);
    EXPECT_EQ(fs::file_size("rsasig.bin"), 0x88u);
}

TEST(SimRomExtract, SecondRunWarnsForEveryOutputAndWritesNothing)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    WriteImage(rom.Build());
    ASSERT_EQ(Extract().result, 0);
    test::TreeSnapshot before = Tree();

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(Tree(), before);
    const std::string w = dir.path();
    // Paths in the data tree are built from the output folder with a slash of its own, so the log
    // shows them with two, as in "//readme.txt". The fixed outputs and overlays have one.
    const std::string t = w + "/";
    // The data lines also fix the order of the walk: the files of a folder come first, then its
    // subfolders, which is why zeta.dat stands before data.
    EXPECT_EQ(run.log,
        Lines({
            "[W]  Filesystem output path " + w + " already exists, extracting missing files",
            "[I]  Reading VQZ file in/game.vqz",
            "[I]  Creating directories",
            "[W]  File " + w + "/header.bin already exists",
            "[W]  File " + w + "/arm9.bin already exists",
            "[W]  File " + w + "/arm7.bin already exists",
            "[W]  File " + w + "/arm9ovt.bin already exists",
            "[W]  File " + w + "/arm7ovt.bin already exists",
            "[W]  File " + w + "/banner.bin already exists",
            "[W]  File " + w + "/fnt.bin already exists",
            "[W]  File " + w + "/fat.bin already exists",
            "[W]  File " + w + "/rsasig.bin already exists",
            "[I]  Extracting ARM9 Overlays",
            "[W]  ARM9 Overlay " + w + "/overlay9/overlay9_0.bin already exists",
            "[W]  ARM9 Overlay " + w + "/overlay9/overlay9_7.bin already exists",
            "[W]  ARM9 Overlay " + w + "/overlay9/overlay9_123.bin already exists",
            "[I]  Extracting ARM7 Overlays",
            "[W]  ARM7 Overlay " + w + "/overlay7/overlay7_0.bin already exists",
            "[I]  Extracting Data files",
            "[W]  File " + t + "/readme.txt already exists",
            "[W]  File " + t + "/zeta.dat already exists",
            "[W]  Directory " + t + "/data already exists",
            "[W]  File " + t + "/data/Alpha.BIN already exists",
            "[W]  File " + t + "/data/empty.bin already exists",
            "[W]  File " + t + "/data/omega.narc already exists",
            "[W]  Directory " + t + "/data/Sound already exists",
            "[W]  File " + t + "/data/Sound/bgm.sdat already exists",
            "[W]  Directory " + t + "/data/Sound/deep already exists",
            "[W]  File " + t + "/data/Sound/deep/leaf.bin already exists",
            "[W]  Directory " + t + "/EmptyDir already exists",
            "[I]  Done",
        }));
}

TEST(SimRomExtract, DeletedOutputsAreRestoredAlone)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    WriteImage(rom.Build());
    ASSERT_EQ(Extract().result, 0);
    test::TreeSnapshot before = Tree();
    // One output of each kind: a data file, an overlay and a fixed region of the image.
    const char *deleted[] = { "data/Sound/deep/leaf.bin", "overlay9/overlay9_7.bin", "banner.bin" };
    for (const char *path : deleted) {
        fs::remove(path);
    }
    // An output that exists, even a wrong one, is never rewritten.
    test::WriteFile("zeta.dat", "stale");

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    test::TreeSnapshot after = Tree();
    std::map<std::string, test::Bytes> expected = rom.ExpectedFiles();
    // The stale content was written by the test and has to survive, so the builder's bytes are
    // replaced in the expectation.
    expected["zeta.dat"] = test::Bytes { 's', 't', 'a', 'l', 'e' };
    EXPECT_EQ(after.files, expected);
    for (const auto &[path, time] : before.times) {
        // A folder's time changes when an entry is added or removed, so folders are left out along
        // with the files this test changed itself.
        bool touched = path == "zeta.dat" || fs::is_directory(path);
        for (const char *d : deleted) {
            touched = touched || path == d;
        }
        if (!touched) {
            // A path that is gone from the second snapshot yields a default time here, so it fails
            // the comparison as well.
            EXPECT_EQ(after.times[path], time) << path;
        }
    }
    EXPECT_TRUE(HasLine(run.log, "[I]  Extracting Icon / Title " + dir.path() + "/banner.bin"));
    EXPECT_FALSE(HasLine(run.log, "[W]  File " + dir.path() + "//data/Sound/deep/leaf.bin already exists"));
    EXPECT_FALSE(HasLine(run.log, "[W]  ARM9 Overlay " + dir.path() + "/overlay9/overlay9_7.bin already exists"));
}

TEST(SimRomExtract, IconBlockLengthFollowsItsVersion)
{
    // The length is what banner.bin must hold for the version. A null line means that no extra
    // message may follow the banner's own.
    struct Case {
        u16 version;
        u32 length;
        const char *line; // besides the usual ones
    };
    // Version 0 gives an empty file and a notice. Version 4 is not known, so it falls back to
    // 0x840, which is 2112 bytes, with a warning.
    const Case cases[] = {
        { 0x0000, 0, "[I]  No Icon / Title found" },
        { 0x0001, 0x840, nullptr },
        { 0x0002, 0x940, nullptr },
        { 0x0003, 0xA40, nullptr },
        { 0x0103, 9152, nullptr },
        { 0x0004, 2112, "[W]  Invalid Icon / Title ID, defaulting to 0x840" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        test::RomImageBuilder rom = test::StandardRom();
        rom.bannerVersion = c.version;
        test::Bytes image = rom.Build();
        WriteImage(image);
        ExtractRun run = Extract();
        EXPECT_EQ(run.result, 0) << c.version;
        test::Bytes banner = test::ReadBytes("banner.bin");
        ASSERT_EQ(banner.size(), c.length) << c.version;
        // The size was asserted above, so the comparison with the image stays within the expected
        // block.
        if (c.length > 0) {
            EXPECT_TRUE(std::equal(banner.begin(), banner.end(), image.begin() + rom.layout().bannerOffset));
        }
        const std::string bannerLine = "[I]  Extracting Icon / Title " + dir.path() + "/banner.bin\n";
        size_t at = run.log.find(bannerLine);
        ASSERT_NE(at, std::string::npos);
        // Takes just the line after the banner's. Without an extra message this has to be the name
        // table's line, so an unexpected notice is caught too.
        std::string next = run.log.substr(at + bannerLine.size());
        next = next.substr(0, next.find('\n'));
        if (c.line != nullptr) {
            EXPECT_EQ(next, c.line) << c.version;
        } else {
            EXPECT_EQ(next, "[I]  Extracting File Name Table " + dir.path() + "/fnt.bin") << c.version;
        }
    }
}

TEST(SimRomExtract, ShortOverlayTableWritesNoOverlaysButMakesTheFolder)
{
    // A table entry takes 32 bytes, so 31 is the longest table without a whole entry.
    for (u32 size : { 0u, 1u, 31u }) {
        test::TempDir dir;
        test::RomImageBuilder rom = test::StandardRom();
        test::Bytes image = rom.Build();
        // 0x5C in the header holds the size of the ARM7 overlay table; the ARM9 table is left
        // alone and must still give its overlays.
        test::PutU32(image, 0x5C, size);
        WriteImage(image);
        ExtractRun run = Extract();
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(fs::is_directory("overlay7"));
        EXPECT_TRUE(fs::is_empty("overlay7")) << size;
        // The raw table is copied at its stated size even when no entry can be read from it.
        EXPECT_EQ(fs::file_size("arm7ovt.bin"), size);
        EXPECT_TRUE(fs::is_regular_file("overlay9/overlay9_123.bin"));
    }
}

TEST(SimRomExtract, FileIdsWrapFromFFFFToZero)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    // File ids have 16 bits, so the first file gets 0xFFFF and the next one 0.
    rom.root.firstFileId = 0xFFFF;
    rom.root.AddFile("last.bin", test::PatternBytes(11, 1)).AddFile("first.bin", test::PatternBytes(12, 2));
    WriteImage(rom.Build());
    // Makes sure that the built image really contains the wrap before the extraction is judged by
    // it.
    ASSERT_EQ(rom.layout().fileIds.at("first.bin"), 0);
    EXPECT_EQ(Extract().result, 0);
    EXPECT_EQ(test::ReadBytes("last.bin"), test::PatternBytes(11, 1));
    EXPECT_EQ(test::ReadBytes("first.bin"), test::PatternBytes(12, 2));
}

TEST(SimRomExtract, ReservedByteEndsOnlyItsOwnDirectory)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    RomDir &mid = rom.root.AddDir("mid");
    mid.AddFile("before.bin", test::PatternBytes(4, 1));
    mid.AddDir("kept").AddFile("k.bin", test::PatternBytes(4, 2));
    // Ends the entry list of "mid". "kept" stands before it and is still walked, while "after.bin"
    // and "lost" are dropped. "next" is listed in the root's own table and is not affected.
    mid.AddReserved();
    mid.AddFile("after.bin", test::PatternBytes(4, 3));
    mid.AddDir("lost").AddFile("l.bin", test::PatternBytes(4, 4));
    rom.root.AddDir("next").AddFile("n.bin", test::PatternBytes(4, 5));
    WriteImage(rom.Build());

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(HasLine(run.log, "[W]  FNT identifier 0x80 detected (reserved), skipping dir node"));
    ExpectTreeOf(rom);
    EXPECT_TRUE(fs::exists("mid/kept/k.bin"));
    EXPECT_FALSE(fs::exists("mid/after.bin"));
    EXPECT_FALSE(fs::exists("mid/lost"));
    EXPECT_TRUE(fs::exists("next/n.bin"));
}

TEST(SimRomExtract, InputThatIsNoFileIsRefused)
{
    test::TempDir dir;
    // A folder with an image's extension shows that the name alone does not make the input
    // acceptable.
    fs::create_directories("in/folder.vqz");
    for (const std::string path : { "in/folder.vqz", "in/missing.vqz" }) {
        ExtractRun run = Extract(path);
        EXPECT_EQ(run.result, -1);
        // The error is the whole log, so the refusal comes before the line about the output path.
        EXPECT_EQ(run.log, "[E]  VQZ input file " + path + " is not a valid file\n");
    }
    EXPECT_EQ(Tree().files.size(), 0u);
    EXPECT_EQ(Tree().directories.size(), 0u);
}

TEST(SimRomExtract, SizeLimitIsOneGibibyteInclusive)
{
    // 1073741824 is 2 to the power of 30; one byte more is refused.
    EXPECT_TRUE(SIM_IsRomSizeAccepted(1073741824));
    EXPECT_FALSE(SIM_IsRomSizeAccepted(1073741825));

    test::TempDir dir;
    fs::create_directories("in");
    // The second size is 4 GiB + 3. Cut to 32 bits it would be 3, so it shows that the check uses
    // the full file size.
    for (u64 size : { u64 { 1073741825 }, (u64 { 4 } << 30) + 3 }) {
        test::WriteFile(kImage, "");
        // Growing the file with truncate sets its length without writing the data, so the test
        // does not fill the disk.
        ASSERT_EQ(truncate(kImage, static_cast<off_t>(size)), 0);
        ExtractRun run = Extract();
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.log, "[E]  VQZ input file in/game.vqz is larger than 1GB\n");
    }
    EXPECT_EQ(Tree().directories.size(), 0u);
}

TEST(SimRomExtract, PlainFileWhereAnOverlayFolderGoesStopsTheRun)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    WriteImage(rom.Build());
    test::WriteFile("overlay9", "in the way");
    ExtractRun run = Extract();
    EXPECT_EQ(run.result, -1);
    // 26 is the length of the searched line with its break, so last holds what was printed after
    // it.
    std::string last = run.log.substr(run.log.rfind("[I]  Creating directories\n") + 26);
    // rfind at position 0 tests for a prefix. The rest of the message is not fixed here beyond
    // naming the folder.
    EXPECT_EQ(last.rfind("[E]  ", 0), 0u) << last;
    EXPECT_NE(last.find("overlay9"), std::string::npos);
    // The folders are made before the first file is written, so a failure there leaves no header.
    EXPECT_FALSE(fs::exists("header.bin"));
}

struct LinkCase {
    const char *link;     // in the working directory, to a folder or file outside it
    bool toFolder;
    // Data tree paths have two slashes here, as in the log, while overlays and fixed outputs have
    // one.
    const char *reported; // the path in the error line, after the working directory
};

const LinkCase kLinks[] = {
    { "data", true, "//data" },
    { "overlay9", true, "/overlay9" },
    { "overlay7", true, "/overlay7" },
    { "header.bin", false, "/header.bin" },
    { "data/Sound", true, "//data/Sound" },
    { "data/omega.narc", false, "//data/omega.narc" },
    { "overlay9/overlay9_7.bin", false, "/overlay9/overlay9_7.bin" },
};

TEST(SimRomExtract, LinksInTheWorkingDirectoryStopTheRunAndNothingGoesThroughThem)
{
    for (const LinkCase &c : kLinks) {
        // Made before dir, so that the image, the link and the run all use the second folder as
        // their working directory.
        test::TempDir outside;
        const std::string target = outside.file(c.toFolder ? "folder" : "file");
        // For a file case the target is not created, so the link dangles. Opening it for writing
        // would create the target, and the outside snapshot below would show it.
        if (c.toFolder) {
            fs::create_directories(target);
        }
        test::TempDir dir;
        WriteImage(test::StandardRom().Build());
        // A nested link needs a real parent folder, so the run passes through an ordinary
        // directory before it meets the link.
        if (fs::path(c.link).has_parent_path()) {
            fs::create_directories(fs::path(c.link).parent_path());
        }
        ASSERT_EQ(symlink(target.c_str(), c.link), 0) << c.link;

        ExtractRun run = Extract();
        EXPECT_EQ(run.result, -1) << c.link;
        EXPECT_TRUE(run.log.ends_with("[E]  " + dir.path() + c.reported + " is a link; nothing is written through links\n"))
            << run.log;
        EXPECT_EQ(test::SnapshotTree(outside.path(), {}).files.size(), 0u) << c.link;
    }
}

TEST(SimRomExtract, ShortImagesAreRefusedBeforeAnythingIsWritten)
{
    // An empty file, one that ends inside the header and one a single byte short of the full
    // 0x4000.
    for (size_t size : { size_t { 0 }, size_t { 0x84 }, size_t { 0x3FFF } }) {
        test::TempDir dir;
        test::RomImageBuilder rom = test::StandardRom();
        test::Bytes image = rom.Build();
        image.resize(size);
        WriteImage(image);
        ExtractRun run = Extract();
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(HasLine(run.log, "[E]  Input file invalid, smaller than the 0x4000-byte ROM header")) << run.log;
        EXPECT_TRUE(Tree().files.empty());
    }
}

TEST(SimRomExtract, RegionsOutsideTheImageAreSkippedWithAWarning)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    test::Bytes image = rom.Build();
    const u32 size = static_cast<u32>(image.size());
    const u16 alpha = rom.layout().fileIds.at("data/Alpha.BIN");
    const u16 omega = rom.layout().fileIds.at("data/omega.narc");
    const u16 overlay = rom.layout().fileIds.at("overlay9/overlay9_7.bin");
    // A size this large wraps when added in 32 bits: with an offset of 0x4000 the sum would be
    // 0x3FF0 and look as if it were inside the image.
    test::PutU32(image, 0x2C, 0xFFFFFFF0);     // ARM9 program size runs far past the end
    test::PutU32(image, 0x30, size + 0x100);   // ARM7 program starts past the end
    // Leaves 16 of the signature's 0x88 bytes inside the image; a region that fits in part is
    // skipped whole.
    test::PutU32(image, 0x80, size - 0x10);    // signature runs past the end
    const u32 fat = rom.layout().fatOffset;
    test::PutU32(image, fat + alpha * 8u, 0x5000);      // end below start
    test::PutU32(image, fat + alpha * 8u + 4, 0x4FFF);
    // The end offset is exclusive, so size itself would still be valid and size + 1 is the first
    // value that is not.
    test::PutU32(image, fat + omega * 8u + 4, size + 1); // one byte past the end
    // Start and end are in order here but both are far past the image, so a check of their order
    // alone would accept them.
    test::PutU32(image, fat + overlay * 8u, 0xFFFFFF00);
    test::PutU32(image, fat + overlay * 8u + 4, 0xFFFFFFFF);
    WriteImage(image);

    ExtractRun run = Extract();
    // Regions that do not fit are warnings, so the run goes on and still succeeds.
    EXPECT_EQ(run.result, 0);
    const std::string w = dir.path();
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + w + "/arm9.bin lies outside the image, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + w + "/arm7.bin lies outside the image, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + w + "/rsasig.bin lies outside the image, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + w + "//data/Alpha.BIN ends before it starts, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + w + "//data/omega.narc lies outside the image, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  ARM9 Overlay " + w + "/overlay9/overlay9_7.bin lies outside the image, skipping"));
    for (const char *absent : { "arm9.bin", "arm7.bin", "rsasig.bin", "data/Alpha.BIN", "data/omega.narc", "overlay9/overlay9_7.bin" }) {
        EXPECT_FALSE(fs::exists(absent)) << absent;
    }
    // Files whose records were not patched must come out unchanged after the skipped ones.
    EXPECT_EQ(test::ReadBytes("data/Sound/deep/leaf.bin"), rom.ExpectedFiles().at("data/Sound/deep/leaf.bin"));
    EXPECT_EQ(test::ReadBytes("overlay9/overlay9_123.bin"), rom.ExpectedFiles().at("overlay9/overlay9_123.bin"));
}

TEST(SimRomExtract, TablesOutsideTheImage)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    test::Bytes image = rom.Build();
    const u32 size = static_cast<u32>(image.size());
    // The table needs 3 x 32 = 96 bytes and 32 are left. The first entry would fit, but the whole
    // table is skipped and overlay9 stays empty.
    test::PutU32(image, 0x50, size - 0x20);  // three ARM9 entries from 32 bytes before the end
    test::PutU32(image, 0x5C, 0x20);
    // 0x18 is the place of the file id inside an overlay entry. The id has no record in the
    // allocation table, so there are no offsets to read for it.
    test::PutU32(image, 0x18 + rom.layout().ovt7Offset, 0x7FFF); // ARM7 overlay file id beyond the FAT
    test::PutU32(image, 0x44, 0xFFFFFF00);   // name table size past the end
    WriteImage(image);

    ExtractRun run = Extract();
    // The overlay problems are warnings; what fails the run is the name table, because the data
    // files cannot be found without it.
    EXPECT_EQ(run.result, -1);
    const std::string w = dir.path();
    EXPECT_TRUE(HasLine(run.log, "[W]  ARM9 Overlay Table lies outside the image, skipping its overlays"));
    EXPECT_TRUE(HasLine(run.log,
        "[W]  ARM7 Overlay " + w + "/overlay7/overlay7_0.bin has no entry in the File Allocation Table, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + w + "/fnt.bin lies outside the image, skipping"));
    EXPECT_TRUE(run.log.ends_with("[I]  Extracting Data files\n"
                                  "[E]  File Name Table lies outside the image, no data files extracted\n"));
    EXPECT_TRUE(fs::is_empty("overlay9"));
    EXPECT_TRUE(fs::is_empty("overlay7"));
    EXPECT_FALSE(fs::exists("data"));
}

TEST(SimRomExtract, UnsafeNamesNeverLeaveTheTree)
{
    test::TempDir dir;
    // The process id keeps the check in the shared parent folder from meeting a file of another
    // run.
    const std::string marker = "escape-" + std::to_string(getpid());
    test::RomImageBuilder rom;
    rom.root.AddFile(".", test::PatternBytes(3, 1));
    rom.root.AddFile("..", test::PatternBytes(3, 2));
    rom.root.AddFile("../" + marker, test::PatternBytes(3, 3));
    // The explicit length of 8 keeps the zero byte in the name; without it the string would end
    // after "nul".
    rom.root.AddFile(std::string("nul\0byte", 8), test::PatternBytes(3, 4));
    rom.root.AddDir("..").AddFile(marker, test::PatternBytes(3, 5));
    rom.root.AddDir(".").AddFile(marker, test::PatternBytes(3, 6));
    // An unsafe folder is skipped with its contents, so the ".." inside this one is not looked at
    // and has no message of its own.
    rom.root.AddDir("a/..").AddDir("..").AddFile(marker, test::PatternBytes(3, 7));
    rom.root.AddFile("good.bin", test::PatternBytes(3, 8));
    WriteImage(rom.Build());

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    const std::string t = dir.path() + "/";
    EXPECT_TRUE(HasLine(run.log, "[W]  Unsafe file name . in " + t + ", skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  Unsafe file name .. in " + t + ", skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  Unsafe file name ../" + marker + " in " + t + ", skipping"));
    // The zero byte appears in the message as the four characters \x00, so the name can be read in
    // full.
    EXPECT_TRUE(HasLine(run.log, "[W]  Unsafe file name nul\\x00byte in " + t + ", skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  Unsafe directory name .. in " + t + ", skipping it and its contents"));
    EXPECT_TRUE(HasLine(run.log, "[W]  Unsafe directory name a/.. in " + t + ", skipping it and its contents"));
    // good.bin keeps its own id although unsafe entries came before it.
    EXPECT_EQ(test::ReadBytes("good.bin"), test::PatternBytes(3, 8));
    // Where "../" or a ".." folder would have put the marker; the check after it covers the "."
    // folder, which would lead back to the root.
    EXPECT_FALSE(fs::exists(fs::path(dir.path()).parent_path() / marker));
    EXPECT_FALSE(fs::exists(marker));
    test::TreeSnapshot tree = Tree();
    std::set<std::string> expected = { "header.bin", "arm9.bin", "arm7.bin", "arm9ovt.bin", "arm7ovt.bin",
        "banner.bin", "fnt.bin", "fat.bin", "rsasig.bin", "good.bin" };
    std::set<std::string> files;
    for (const auto &[path, bytes] : tree.files) {
        files.insert(path);
    }
    // An exact set: besides the fixed outputs, good.bin is the one data file that may exist.
    EXPECT_EQ(files, expected);
}

TEST(SimRomExtract, NameTableLoopsAndSharedDirectoriesEnd)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    RomDir &a = rom.root.AddDir("a");
    a.AddDir("back");               // patched to the root below
    a.AddDir("twin");               // patched to "a" itself
    a.AddFile("a.bin", test::PatternBytes(2, 1));
    rom.root.AddDir("b").AddFile("b.bin", test::PatternBytes(2, 2));
    rom.root.AddDir("again");       // patched to "b": a second path to it
    test::Bytes image = rom.Build();
    const test::RomLayout &layout = rom.layout();
    const u32 aTable = layout.fntOffset + layout.subTableOffsets.at(layout.directoryIds.at("a"));
    // A folder entry is a length byte, the name and a 16-bit id. The id of "back" is therefore at
    // 1 + 4 = 5 and the entry takes 7 bytes.
    test::PutU16(image, aTable + 1 + 4, 0xF000);
    // The second entry starts at 7, so the id of "twin" is at 7 + 1 + 4 = 12.
    test::PutU16(image, aTable + 7 + 1 + 4, layout.directoryIds.at("a"));
    const u32 rootTable = layout.fntOffset + layout.subTableOffsets.at(0xF000);
    // The entries of "a" and "b" take 4 bytes each, so "again" starts at 8 and its id is at 8 + 1
    // + 5 = 14.
    const u32 againId = rootTable + (1 + 1 + 2) + (1 + 1 + 2) + 1 + 5;
    test::PutU16(image, againId, layout.directoryIds.at("b"));
    WriteImage(image);

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(HasLine(run.log, "[W]  FNT directory 0xF000 is already part of the tree, skipping back"));
    EXPECT_TRUE(HasLine(run.log, "[W]  FNT directory 0xF001 is already part of the tree, skipping twin"));
    // Ids are given depth first: "a" is 0xF001, its two folders 0xF002 and 0xF003, so "b" is
    // 0xF004. It was already visited under its own name when "again" is reached.
    EXPECT_TRUE(HasLine(run.log, "[W]  FNT directory 0xF004 is already part of the tree, skipping again"));
    EXPECT_EQ(test::ReadBytes("a/a.bin"), test::PatternBytes(2, 1));
    EXPECT_EQ(test::ReadBytes("b/b.bin"), test::PatternBytes(2, 2));
    // A folder that repeats a visited id is not even created, unlike one whose id lies beyond the
    // table.
    EXPECT_FALSE(fs::exists("a/back"));
    EXPECT_FALSE(fs::exists("a/twin"));
    EXPECT_FALSE(fs::exists("again"));
}

TEST(SimRomExtract, NameTableEntriesPastItsEnd)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    rom.root.AddFile("kept.bin", test::PatternBytes(2, 1));
    rom.root.AddDir("ghost");       // its id is patched to a record beyond the table
    rom.root.AddFile("cut-off-name.bin", test::PatternBytes(2, 2));
    test::Bytes image = rom.Build();
    const test::RomLayout &layout = rom.layout();
    const u32 rootTable = layout.fntOffset + layout.subTableOffsets.at(0xF000);
    // "kept.bin" takes 1 + 8 = 9 bytes, so the id of "ghost" is at 9 + 1 + 5 = 15.
    test::PutU16(image, rootTable + 9 + 1 + 5, 0xF0FF);
    // The table now ends inside the last name.
    test::PutU32(image, 0x44, rootTable - layout.fntOffset + 9 + 8 + 5);
    WriteImage(image);

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(HasLine(run.log, "[W]  FNT directory 0xF0FF lies outside the table, its entries are skipped"));
    EXPECT_TRUE(HasLine(run.log, "[W]  FNT directory 0xF000 runs past the end of the table, skipping the rest of it"));
    EXPECT_TRUE(fs::exists("kept.bin"));
    // The name of "ghost" is readable, so the folder is made; its contents cannot be found, so it
    // stays empty.
    EXPECT_TRUE(fs::is_directory("ghost"));
    EXPECT_TRUE(fs::is_empty("ghost"));
    EXPECT_FALSE(fs::exists("cut-off-name.bin"));
}

// Every directory id in one chain, as deep as the table allows: the walk
// must not use the stack for each level.
TEST(SimRomExtract, NameTableNestedToTheLastDirectoryIdParses)
{
    test::RomImageBuilder rom;
    RomDir *dir = &rom.root;
    // Ids run from 0xF000 to 0xFFFF. The root takes the first, which leaves 0xFFF = 4095 nested
    // folders.
    for (int i = 1; i < 0x1000; i++) {
        dir = &dir->AddDir("d");
    }
    dir->AddFile("leaf.bin", test::PatternBytes(2, 1));
    test::Bytes image = rom.Build();
    const test::RomLayout &layout = rom.layout();

    // Calls the parser directly, without writing files: 4095 levels of "/d" make a path of 8190
    // characters, more than Linux accepts.
    VQZDirectory tree = SIM_ParseFntDirectory(image.data() + layout.fntOffset, SIM_FNT_ROOT_ID, layout.fntSize);
    const VQZDirectory *level = &tree;
    int depth = 0;
    // Goes down by pointer in a loop, so the test itself needs no stack for each level either.
    while (level->subdirectories.size() == 1 && level->subdirectories[0].name == "d") {
        level = &level->subdirectories[0];
        depth++;
    }
    EXPECT_EQ(depth, 0xFFF);
    // The upper 16 bits of ids hold the directory id, and 0xF000 + 0xFFF = 0xFFFF is the last one.
    EXPECT_EQ(level->ids >> 16, 0xFFFFu);
    EXPECT_EQ(level->fileNames, std::vector<std::string> { "leaf.bin" });
    EXPECT_TRUE(level->subdirectories.empty());
}

// A name may hold a line break (it is a valid host name), but every message
// that shows it stays one line.
TEST(SimRomExtract, NamesWithLineBreaksKeepEachMessageOnOneLine)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    rom.root.AddFile("two\nlines.bin", test::PatternBytes(3, 1));
    rom.root.AddDir("[E]  x\r").AddFile("f.bin", test::PatternBytes(3, 2));
    test::Bytes image = rom.Build();
    // An allocation record has 8 bytes, the start and then the end, so the record of file n is at
    // n x 8.
    const u32 record = rom.layout().fatOffset + rom.layout().fileIds.at("two\nlines.bin") * 8u;
    test::PutU32(image, record, 0x5000); // end below start
    test::PutU32(image, record + 4, 0x4FFF);
    WriteImage(image);
    // The folder is made beforehand so that the run has to print its name in the "already exists"
    // warning.
    fs::create_directory("[E]  x\r");

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, 0);
    const std::string t = dir.path() + "/";
    EXPECT_TRUE(HasLine(run.log, "[W]  File " + t + "/two\\x0Alines.bin ends before it starts, skipping"));
    EXPECT_TRUE(HasLine(run.log, "[W]  Directory " + t + "/[E]  x\\x0D already exists"));
    EXPECT_EQ(test::ReadBytes("[E]  x\r/f.bin"), test::PatternBytes(3, 2));
    std::istringstream lines(run.log);
    // A raw line break in a name would leave a rest such as "lines.bin ends ..." on a line of its
    // own, without a prefix.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("[I]  ") || line.starts_with("[W]  ")) << line;
    }
}

TEST(SimRomExtract, DataTreeErrorsStopTheRunWithoutEndingTheProcess)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    WriteImage(rom.Build());
    test::WriteFile("data", "a plain file where a folder goes");

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, -1);
    // 27 is the length of the searched line with its break, so last holds what was printed after
    // it.
    std::string last = run.log.substr(run.log.rfind("[I]  Extracting Data files\n") + 27);
    EXPECT_EQ(last.rfind("[E]  ", 0), 0u) << last;
    EXPECT_NE(last.find("data"), std::string::npos);
    // Exactly one line follows, so the run stops at the first error and does not go on to other
    // folders.
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1);
    EXPECT_TRUE(fs::exists("readme.txt"));  // the root's files come first
    EXPECT_FALSE(fs::exists("EmptyDir"));   // nothing after the error
}

TEST(SimRomExtract, DataFileThatCannotBeCreatedStopsTheRun)
{
    test::TempDir dir;
    // Folders of 127-character names until one more file name passes the
    // longest path the system opens.
    test::RomImageBuilder rom;
    RomDir *at = &rom.root;
    std::string path = dir.path() + "/";
    // 127 is the longest name the table can hold, since the top bit of the length byte marks a
    // folder.
    const std::string name(127, 'n');
    // Each folder adds a slash and 127 characters, and the loop stops before the path would reach
    // 3990.
    while (path.size() + 1 + name.size() < 3990) {
        at = &at->AddDir(name);
        path += "/" + name;
    }
    if (path.size() + 1 < 3990) {
        // Fills up to exactly 3990 characters whatever the length of the temporary folder's path.
        // The file then makes 3990 + 1 + 127 = 4118, past the 4096 bytes Linux allows.
        std::string last(3990 - path.size() - 1, 'm');
        at = &at->AddDir(last);
        path += "/" + last;
    }
    at->AddFile(name, test::PatternBytes(4, 1));
    rom.root.AddFile("zz.bin", test::PatternBytes(4, 2));
    rom.root.AddDir("later").AddFile("l.bin", test::PatternBytes(4, 3));
    WriteImage(rom.Build());

    ExtractRun run = Extract();
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.log.ends_with("[E]  Failed to create file " + path + "/" + name + "\n")) << run.log.substr(run.log.size() - 300);
    // The files of the root are written before its folders, so this one exists. "later" comes
    // after the deep chain and must not be started.
    EXPECT_TRUE(fs::exists("zz.bin"));
    EXPECT_FALSE(fs::exists("later"));
}

TEST(SimRomExtract, FailedWritesAreReportedAndLeaveNoPartialFile)
{
    struct Case {
        rlim_t limit;
        const char *failing;
    };
    // The header needs 0x4000 bytes, so the first limit stops it. The second lets it fit exactly
    // and stops big.bin, which has 0x5000.
    for (const Case c : { Case { 0x1000, "/header.bin" }, Case { 0x4000, "//big.bin" } }) {
        test::TempDir dir;
        test::RomImageBuilder rom;
        rom.root.AddFile("big.bin", test::PatternBytes(0x5000, 1));
        // Written before the fork, because the size limit in the child would apply to the image as
        // well.
        WriteImage(rom.Build());
        test::ChildResult child = test::ForkRun([&] {
            // The default action of this signal ends the process. When it is ignored, a write past
            // the limit fails with an error that the extraction can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // The hard limit is lowered too and an ordinary process cannot raise it again, so this
            // has to happen in a child.
            rlimit limit { c.limit, c.limit };
            setrlimit(RLIMIT_FSIZE, &limit);
            return SIM_ExtractRom(kImage) == -1 ? 0 : 1;
        });
        ASSERT_TRUE(child.exited);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_TRUE(child.output.ends_with("[E]  Failed to write file " + dir.path() + c.failing + "\n")) << child.output;
        // The file was already created when the write failed, so it has to be removed again. If it
        // stayed, a later run would take it for a finished output and skip it.
        EXPECT_FALSE(fs::exists(dir.path() + c.failing));
    }
}

} // namespace
