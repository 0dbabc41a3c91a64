/*
 * Checks the "rom" archive over an extracted data tree: lookups by path and id, path building,
 * ranges, overlays, and tables that are absent or corrupt. RomTree builds an image, extracts it
 * into the current directory and loads the header; the test then calls Start, and Cache if the
 * tables should come from memory. Files are named by the tables but their contents come from host
 * files, so tests compare both with what the image builder expects. The file system is global
 * state, which the RomTree destructor stops. The TempDir is declared before the tree, so it
 * outlives it.
 */
#include "fs/fs_rom.h"

#include "card/card.h"
#include "fs/fs_overlay.h"
#include "sim/sim_boot.h"
#include "sim/sim_rom_extract.h"
#include "support/rom_image_builder.h"
#include "support/temp_dir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An extracted tree in a fresh directory, the header loaded from it and the
// file system started over it.
class RomTree {
public:
    // Extracts but does not start the file system, so a test can still alter the extracted files
    // or tables before calling Start. Captured stdout keeps the extraction's messages out of the
    // test output.
    explicit RomTree(test::RomImageBuilder rom)
        : rom_(std::move(rom))
    {
        image_ = rom_.Build();
        fs::create_directories("in");
        test::WriteBytes("in/game.vqz", image_);
        testing::internal::CaptureStdout();
        int result = SIM_ExtractRom("in/game.vqz");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 0);
        SIM_LoadCartridgeHeader();
    }
    ~RomTree()
    {
        // The file system stops before the block is freed, because the archive may still be using
        // the tables cached in it. Without a call to Cache the pointer is null, which free
        // accepts.
        FS_Stop();
        std::free(block_);
    }

    void Start()
    {
        FS_Start(1);
    }

    void Cache()
    {
        // The first call, with no buffer, only asks for the size; the second fills a block of that
        // size. It needs a started file system and is meant to run once per tree, as block_ holds
        // a single pointer.
        u32 size = FS_CacheRomTables(nullptr, 0);
        block_ = std::malloc(size);
        ASSERT_EQ(FS_CacheRomTables(block_, size), size);
    }

    const test::RomImageBuilder &rom() const { return rom_; }
    const test::Bytes &image() const { return image_; }
    void *block() const { return block_; }

private:
    test::RomImageBuilder rom_;
    test::Bytes image_;
    void *block_ = nullptr;
};

std::string ReadAll(FsFile *file)
{
    std::string out;
    char buffer[100];
    // Stops at 0 for the end of the file and also at a negative result, so a failed read shows up
    // as short contents in the comparison.
    for (s32 got; (got = FS_ReadFile(file, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<size_t>(got));
    }
    return out;
}

std::string Text(const test::Bytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Goes through the builder's list of ids in both directions: the path must resolve to the id, and
// the id must open a file with the expected length and contents. Callers run it before and after
// Cache to cover both sources of the tables.
void ExpectEveryFileServedById(const RomTree &tree)
{
    FsArchive *rom = FS_GetRomArchive();
    const auto expected = tree.rom().ExpectedFiles();
    for (const auto &[path, id] : tree.rom().layout().fileIds) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind("overlay", 0) == 0) {
            continue;
        }
        FsFileId found {};
        ASSERT_EQ(FS_PathToFileId(&found, ("rom:/" + path).c_str()), 1) << path;
        EXPECT_EQ(found.fileId, id) << path;
        EXPECT_EQ(found.archive, rom);
        FsFile file;
        FS_InitFile(&file);
        ASSERT_EQ(FS_OpenFileById(&file, rom, id), 1) << path;
        EXPECT_EQ(FS_GetFileLength(&file), expected.at(path).size()) << path;
        EXPECT_EQ(ReadAll(&file), Text(expected.at(path))) << path;
        EXPECT_EQ(FS_CloseFile(&file), 1);
    }
}

TEST(FsRom, FilesOpenedByIdComeFromTheDataTree)
{
    test::TempDir dir;
    RomTree tree(test::StandardRom());
    tree.Start();
    FsArchive *rom = FS_GetRomArchive();
    ASSERT_NE(rom->state & FS_ARCHIVE_MOUNTED, 0u);
    EXPECT_EQ(FS_LookupArchive("rom", 3), rom);
    EXPECT_EQ(FS_GetCurrentArchive(), rom);

    ExpectEveryFileServedById(tree);
    const test::RomLayout &layout = tree.rom().layout();
    u32 size = FS_CacheRomTables(nullptr, 0);
    // This is the tables' total rounded up to a multiple of 32, plus 32 more. For a total of 100
    // it gives 163 & ~31 = 160, which is 128 + 32.
    EXPECT_EQ(size, (layout.fatSize + layout.fntSize + 63) & ~31u);
    tree.Cache();
    EXPECT_NE(rom->state & FS_ARCHIVE_TABLES_CACHED, 0u);
    test::Bytes tables = test::ReadBytes("fat.bin");
    test::Bytes fnt = test::ReadBytes("fnt.bin");
    // The cached block must hold the FAT with the FNT directly behind it, so the two extracted
    // files are joined the same way for the comparison.
    tables.insert(tables.end(), fnt.begin(), fnt.end());
    EXPECT_EQ(std::memcmp(tree.block(), tables.data(), tables.size()), 0);
    ExpectEveryFileServedById(tree);

    // Ids whose record lies at or past the table's end.
    FsFile file;
    FS_InitFile(&file);
    // A FAT record takes 8 bytes, so fatSize / 8 is the first id past the last record.
    EXPECT_EQ(FS_OpenFileById(&file, rom, layout.fatSize / 8), 0);
    EXPECT_EQ(FS_OpenFileById(&file, rom, 0xFFFF), 0);
    EXPECT_EQ(CARD_GetLockCount(), 0u); // the card bus is let go when the archive idles
}

TEST(FsRom, PathsResolveAlike)
{
    test::TempDir dir;
    RomTree tree(test::StandardRom());
    tree.Start();
    tree.Cache();
    const u16 bgm = tree.rom().layout().fileIds.at("data/Sound/bgm.sdat");
    // Case and the kind of slash make no difference, "." and ".." are resolved, and ".." at the
    // root stays there. Paths without an archive name use the current archive, whose current
    // directory is still the root.
    const char *same[] = {
        "rom:/data/Sound/bgm.sdat",
        "ROM:DATA\\SOUND\\BGM.SDAT",
        "rom:data/Sound/bgm.sdat",
        "rom:/data/./Sound/../Sound/bgm.sdat",
        "rom:/../../data/Sound/bgm.sdat",
        "/data/Sound/bgm.sdat",
        "data/Sound/bgm.sdat",
    };
    for (const char *path : same) {
        FsFileId id {};
        EXPECT_EQ(FS_PathToFileId(&id, path), 1) << path;
        EXPECT_EQ(id.fileId, bgm) << path;
    }
    // These fail for an empty path component, a directory where a file is wanted, a slash after a
    // file name, an unknown file, and archive names that are not registered.
    const char *failing[] = {
        "rom:/data//Sound/bgm.sdat",
        "rom:/data/Sound",
        "rom:/data/Sound/bgm.sdat/",
        "rom:/nothing.bin",
        "xyz:/data/Alpha.BIN",
        "roms:/data/Alpha.BIN",
    };
    for (const char *path : failing) {
        FsFileId id {};
        EXPECT_EQ(FS_PathToFileId(&id, path), 0) << path;
    }
    // A length byte in the name table has 7 bits for the length, so 127 characters is the longest
    // name an entry can hold; this one has 128.
    std::string longName = "rom:/" + std::string(128, 'a');
    FsFileId id {};
    EXPECT_EQ(FS_PathToFileId(&id, longName.c_str()), 0);
    EXPECT_EQ(FS_LookupArchive("roms", 4), nullptr);

    FsFile directory;
    FS_InitFile(&directory);
    ASSERT_EQ(FS_OpenDirectoryByPath(&directory, "rom:/data"), 1);
    std::vector<std::string> names;
    FsDirEntry entry;
    while (FS_NextDirEntry(&directory, &entry)) {
        names.push_back(std::string(entry.name) + (entry.isDirectory ? "/" : ""));
    }
    // Entries are not sorted: "Sound" comes before "omega.narc". The slash that marks a directory
    // is added by the loop above.
    EXPECT_EQ(names, (std::vector<std::string> { "Alpha.BIN", "empty.bin", "Sound/", "omega.narc" }));
    ASSERT_EQ(FS_RestartDirectory(&directory), 1);
    ASSERT_EQ(FS_NextDirEntry(&directory, &entry), 1);
    EXPECT_STREQ(entry.name, "Alpha.BIN");
    EXPECT_EQ(entry.fileId.fileId, tree.rom().layout().fileIds.at("data/Alpha.BIN"));

    // Paths without a leading slash now start at data/Sound, so ".." reaches data. A file is
    // refused as a current directory.
    ASSERT_EQ(FS_SetCurrentDir("rom:/data/Sound"), 1);
    EXPECT_EQ(FS_PathToFileId(&id, "deep/leaf.bin"), 1);
    EXPECT_EQ(id.fileId, tree.rom().layout().fileIds.at("data/Sound/deep/leaf.bin"));
    EXPECT_EQ(FS_PathToFileId(&id, "../Alpha.BIN"), 1);
    EXPECT_EQ(FS_SetCurrentDir("rom:/data/Alpha.BIN"), 0);
}

TEST(FsRom, BuildsThePathOfAFile)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    rom.root.AddDir("d").AddFile("f.bin", test::PatternBytes(3, 1));
    rom.root.AddDir("e").AddDir("g").AddFile("h.bin", test::PatternBytes(3, 2));
    RomTree tree(std::move(rom));
    tree.Start();
    FsFile file;
    FS_InitFile(&file);
    ASSERT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), tree.rom().layout().fileIds.at("d/f.bin")), 1);
    // "rom:/d/f.bin" has 12 characters and the terminating zero makes 13, so a buffer of 12 is
    // refused and one of 13 is just enough.
    EXPECT_EQ(FS_GetPathSize(&file), 13);
    char path[32];
    EXPECT_EQ(FS_BuildPath(&file, path, 12), 0);
    ASSERT_EQ(FS_BuildPath(&file, path, 13), 1);
    EXPECT_STREQ(path, "rom:/d/f.bin");
    FS_CloseFile(&file);
    FS_InitFile(&file);
    // This file lies two directories deep, so the path has to be put together from more than one
    // parent.
    ASSERT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), tree.rom().layout().fileIds.at("e/g/h.bin")), 1);
    ASSERT_EQ(FS_BuildPath(&file, path, sizeof path), 1);
    EXPECT_STREQ(path, "rom:/e/g/h.bin");
    FS_CloseFile(&file);
}

// The extraction skips names that would leave their folder or be cut short
// at a zero byte; opening such a file by id must not reach whatever host
// file the name would lead to instead.
TEST(FsRom, NamesThatAreNoPathNamesOpenNothing)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    rom.root.AddFile("zeta.dat", test::PatternBytes(9, 1));
    // The explicit length of 10 keeps the zero byte and the "x" behind it; without it the string
    // would end after 8 characters and equal the plain "zeta.dat". Each file gets a different
    // pattern seed, so the contents tell which one was opened.
    rom.root.AddFile(std::string("zeta.dat\0x", 10), test::PatternBytes(9, 2));
    rom.root.AddDir("sub").AddFile("../zeta.dat", test::PatternBytes(9, 3));
    rom.root.AddDir("..").AddFile("tree", test::PatternBytes(9, 4));
    rom.root.AddDir("a/b").AddFile("c", test::PatternBytes(9, 5));
    rom.root.AddDir(".").AddFile("zeta.dat", test::PatternBytes(9, 6));
    RomTree tree(std::move(rom));
    tree.Start();
    const auto &ids = tree.rom().layout().fileIds;
    // The names are checked with the tables read through the archive and again from the cached
    // block, since both ways must refuse them.
    for (bool cached : { false, true }) {
        if (cached) {
            tree.Cache();
        }
        FsFile file;
        FS_InitFile(&file);
        // The plain file must keep opening with its own contents, which shows that the refusals
        // below depend on the name.
        ASSERT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), ids.at("zeta.dat")), 1);
        EXPECT_EQ(ReadAll(&file), Text(test::PatternBytes(9, 1)));
        FS_CloseFile(&file);
        for (const std::string &path :
            { std::string("zeta.dat\0x", 10), std::string("sub/../zeta.dat"), std::string("../tree"),
                std::string("a/b/c"), std::string("./zeta.dat") }) {
            FS_InitFile(&file);
            EXPECT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), ids.at(path)), 0) << path << cached;
            EXPECT_EQ(file.hostStream, nullptr);
        }
    }
}

TEST(FsRom, AFileWhosePathIsAFolderOpensNothing)
{
    test::TempDir dir;
    test::RomImageBuilder rom;
    rom.root.AddFile("folder.bin", test::PatternBytes(9, 1));
    RomTree tree(std::move(rom));
    // The file is swapped for a directory after the extraction, so the tables still list it as a
    // file. On POSIX hosts fopen can succeed on a directory opened for reading, so a stream alone
    // does not prove that a file is there.
    fs::remove("folder.bin");
    fs::create_directory("folder.bin");
    tree.Start();
    FsFile file;
    FS_InitFile(&file);
    EXPECT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), tree.rom().layout().fileIds.at("folder.bin")), 0);
    EXPECT_EQ(file.hostStream, nullptr);
}

TEST(FsRom, RangesAreServedOnlyFromTheTables)
{
    test::TempDir dir;
    RomTree tree(test::StandardRom());
    tree.Start();
    const test::RomLayout &layout = tree.rom().layout();
    FsFile file;
    FS_InitFile(&file);
    // Starting 8 bytes into the table and ending at its end shows that a range need not cover the
    // whole table.
    ASSERT_EQ(FS_OpenRomRange(&file, layout.fntOffset + 8, layout.fntSize - 8), 1);
    test::Bytes fnt = test::ReadBytes("fnt.bin");
    EXPECT_EQ(ReadAll(&file), std::string(fnt.begin() + 8, fnt.end()));
    FS_CloseFile(&file);
    // Header bytes, program images and overlay tables have no host file here.
    EXPECT_EQ(FS_OpenRomRange(&file, 0, 0x160), 0);
    EXPECT_EQ(FS_OpenRomRange(&file, layout.ovt9Offset, 32), 0);
    // One byte past the FAT makes the whole request fail; ranges are not clamped as reads are.
    EXPECT_EQ(FS_OpenRomRange(&file, layout.fatOffset, layout.fatSize + 1), 0);
    EXPECT_EQ(file.hostStream, nullptr);

    FsOverlayInfo info {};
    // The image has an overlay table at ovt9Offset, but no table was attached with
    // FS_SetOverlayTable, so neither the queries nor the install find an overlay.
    EXPECT_EQ(FS_GetOverlayInfo(&info, FS_OVERLAY_MAIN, 0), 0);
    EXPECT_EQ(FS_GetOverlayInfo(&info, FS_OVERLAY_SECONDARY, 0), 0);
    EXPECT_EQ(FS_InstallOverlay(FS_OVERLAY_MAIN, 1), 0);
}

TEST(FsRom, WithoutTablesInTheHeaderTheArchiveStaysUnmounted)
{
    test::TempDir dir;
    // Nothing was extracted into this directory, so the header names no tables. The archive is
    // registered but not mounted, and lookups and opens fail.
    SIM_LoadCartridgeHeader();
    FS_Start(1);
    FsArchive *rom = FS_GetRomArchive();
    EXPECT_NE(rom->state & FS_ARCHIVE_REGISTERED, 0u);
    EXPECT_EQ(rom->state & FS_ARCHIVE_MOUNTED, 0u);
    // With both table sizes 0 the size formula still gives (0 + 63) & ~31 = 32.
    EXPECT_EQ(FS_CacheRomTables(nullptr, 0), 32u);
    FsFileId id {};
    EXPECT_EQ(FS_PathToFileId(&id, "rom:/a.bin"), 0);
    FsFile file;
    FS_InitFile(&file);
    EXPECT_EQ(FS_OpenFileById(&file, rom, 0), 0);
    FS_Start(1); // a second start changes nothing
    EXPECT_EQ(FS_IsStarted(), 1);
    // There is no RomTree in this test to stop the file system, so the test does it itself.
    FS_Stop();
    EXPECT_EQ(FS_IsStarted(), 0);
    EXPECT_EQ(FS_GetArchiveList(), nullptr);
}

// Corrupt tables as a player's files might hold them: every walk ends and
// reads stay inside the cached block.
TEST(FsRom, HostileTablesFailCleanly)
{
    test::TempDir dir;
    RomTree tree(test::StandardRom());
    const test::RomLayout &layout = tree.rom().layout();
    test::Bytes fnt = test::ReadBytes("fnt.bin");
    test::Bytes fat = test::ReadBytes("fat.bin");
    // The low 12 bits of a directory id are its index into the 8-byte directory records at the
    // start of the FNT. Such a record holds the offset of its entries at byte 0 and the parent's
    // id at byte 6.
    const u16 data = layout.directoryIds.at("data") & 0xFFF;
    const u16 sound = layout.directoryIds.at("data/Sound") & 0xFFF;
    const u16 deep = layout.directoryIds.at("data/Sound/deep") & 0xFFF;
    test::PutU32(fnt, data * 8u, 0x7FFFFFF0);                 // "data" lists entries far outside
    test::PutU16(fnt, sound * 8u + 6, deep);                  // "Sound" and "deep" are each other's parent
    test::PutU16(fnt, deep * 8u + 6, sound);
    // Steps over three root entries by hand: a file takes 1 length byte plus its name, a directory
    // 2 more bytes for its id. That is 11 + 7 + 11 = 29 bytes, so this offset depends on the names
    // and order in the standard image's root.
    const u32 zetaEntry = test::GetU32(fnt, 0) + (1 + 10) + (1 + 4 + 2) + (1 + 8 + 2);
    fnt[zetaEntry] = 0x7F;                                    // the last root entry's name runs off the end
    const u16 zeta = layout.fileIds.at("zeta.dat");
    // Taking the start from the end without a check would wrap: 0x10 - 0x100 is 0xFFFFFF10 as an
    // unsigned length.
    test::PutU32(fat, zeta * 8u, 0x100);                      // end below start
    test::PutU32(fat, zeta * 8u + 4, 0x10);
    fs::remove("fnt.bin");
    fs::remove("fat.bin");
    test::WriteBytes("fnt.bin", fnt);
    test::WriteBytes("fat.bin", fat);
    // The damaged tables are on disk before Start and Cache, so both the mounted archive and the
    // cached block work from them.
    tree.Start();
    tree.Cache();

    FsFileId id {};
    // readme.txt is the first root entry, ahead of the damage, so it must still resolve. The walk
    // for zeta.dat reaches the entry with the overlong name and has to give up there.
    EXPECT_EQ(FS_PathToFileId(&id, "rom:/readme.txt"), 1);
    EXPECT_EQ(FS_PathToFileId(&id, "rom:/data/Alpha.BIN"), 0);
    EXPECT_EQ(FS_PathToFileId(&id, "rom:/zeta.dat"), 0);
    FsFile file;
    FS_InitFile(&file);
    EXPECT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), zeta), 0);
    // The parent chain no longer leads to the root, so no data-tree path
    // exists for the file.
    EXPECT_EQ(FS_OpenFileById(&file, FS_GetRomArchive(), layout.fileIds.at("data/Sound/deep/leaf.bin")), 0);
    EXPECT_EQ(file.hostStream, nullptr);
    FsFile directory;
    FS_InitFile(&directory);
    ASSERT_EQ(FS_OpenDirectoryByPath(&directory, "rom:/"), 1);
    FsDirEntry entry;
    int entries = 0;
    while (FS_NextDirEntry(&directory, &entry)) {
        entries++;
    }
    // The three entries before the damaged one are still listed, then the listing ends.
    EXPECT_EQ(entries, 3);
}

// Counts how often an overlay initializer runs.
struct OverlayProbe {
    static inline int calls = 0;
    static void Initialise() { calls++; }
};

// Keeps the objects handed to cleanup functions, so a test sees which entries ran and in what
// order.
struct CleanupProbe {
    static inline std::vector<void *> seen;
    static void Run(void *object) { seen.push_back(object); }
};

TEST(FsRom, AttachedOverlayTablesLoadImagesAndRunTheirHooks)
{
    test::TempDir dir;
    RomTree tree(test::StandardRom());
    tree.Start();
    const test::Bytes alpha = tree.rom().ExpectedFiles().at("data/Alpha.BIN");
    // The 32 spare bytes are 16 for the zero fill and 16 as a guard. The 0xCC filling makes
    // visible where writing stopped: offset size + 15 must be 0 and size + 16 must be untouched.
    std::vector<u8> memory(alpha.size() + 32, 0xCC);
    // The null slot in the middle must be skipped without ending the list: three slots give two
    // calls.
    FsOverlayInitializer initializers[] = { OverlayProbe::Initialise, nullptr, OverlayProbe::Initialise };
    FsOverlayTableEntry table[1] {};
    table[0].id = 0;
    table[0].loadAddress = memory.data();
    table[0].imageSize = static_cast<u32>(alpha.size());
    table[0].zeroFillSize = 16;
    table[0].initStart = initializers;
    table[0].initEnd = initializers + 3;
    table[0].fileId = tree.rom().layout().fileIds.at("data/Alpha.BIN");
    // The size is given in bytes, and this table holds one entry, so overlay 1 is not found below.
    FS_SetOverlayTable(FS_OVERLAY_MAIN, table, sizeof table);

    FsOverlayInfo info {};
    ASSERT_EQ(FS_GetOverlayInfo(&info, FS_OVERLAY_MAIN, 0), 1);
    EXPECT_EQ(info.fileLength, alpha.size());
    EXPECT_EQ(FS_GetOverlayInfo(&info, FS_OVERLAY_MAIN, 1), 0);
    OverlayProbe::calls = 0;
    ASSERT_EQ(FS_InstallOverlay(FS_OVERLAY_MAIN, 0), 1);
    EXPECT_EQ(std::memcmp(memory.data(), alpha.data(), alpha.size()), 0);
    EXPECT_EQ(memory[alpha.size()], 0);
    EXPECT_EQ(memory[alpha.size() + 15], 0);
    EXPECT_EQ(memory[alpha.size() + 16], 0xCC);
    EXPECT_EQ(OverlayProbe::calls, 2);

    // The list keeps entries that stay registered, so they must outlive the test.
    static FsCleanupEntry inside;
    static FsCleanupEntry outside;
    // The first object lies inside the loaded image and the second outside it. Removing the
    // overlay must run only the first entry, as its object is about to lose its memory.
    inside = { nullptr, CleanupProbe::Run, memory.data() + 4 };
    outside = { nullptr, CleanupProbe::Run, &OverlayProbe::calls };
    FS_RegisterCleanup(&inside);
    FS_RegisterCleanup(&outside);
    CleanupProbe::seen.clear();
    EXPECT_EQ(FS_RemoveOverlay(FS_OVERLAY_MAIN, 0), 1);
    EXPECT_EQ(CleanupProbe::seen, std::vector<void *> { memory.data() + 4 });
    CleanupProbe::seen.clear();
    // A second removal still succeeds but runs nothing: the entry left the list when it ran.
    EXPECT_EQ(FS_RemoveOverlay(FS_OVERLAY_MAIN, 0), 1);
    EXPECT_TRUE(CleanupProbe::seen.empty());
    // The table is a local array, so it is detached before it goes out of scope.
    FS_SetOverlayTable(FS_OVERLAY_MAIN, nullptr, 0);
}

} // namespace
