/*
 * Builds sound archives in memory, writes them to a file, opens that file and checks what the
 * loader returns. One test reads back the records and bytecode of a well-formed archive. The other
 * takes a small archive, applies one change per parameter and checks opening, loading a sequence
 * and loading a sequence archive's entry separately, so a row shows how far the damage reaches.
 * The loader keeps the open archive as global state, which is why the fixture closes it after each
 * test.
 */
#include "snd/snd_archive.h"

#include "support/archive_builder.h"
#include "support/sound_archive_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
using test::SequenceCode;

constexpr const char *kPath = "data/sound/test.sdat";

// The fields hold different numbers so that a reader mixing two of them up would show. Sequence 1
// is left out but keeps its index, and no bank is described, so the bank table is empty although
// the sequences name banks.
test::SoundArchiveDesc SampleDesc()
{
    test::SoundArchiveDesc desc;
    test::SoundSequenceDesc first;
    first.bytecode = SequenceCode().Rest(4).End().Bytes();
    first.bank = 7;
    first.volume = 100;
    first.channelPriority = 60;
    first.playerPriority = 50;
    first.player = 2;
    test::SoundSequenceDesc missing;
    missing.present = false;
    test::SoundSequenceDesc third;
    third.bytecode = SequenceCode().End().Bytes();
    desc.sequences = { first, missing, third };
    test::SoundSequenceArchiveDesc archive;
    // The first End takes one byte, which puts label b at offset 1, the start given to the second
    // entry below.
    archive.bytecode = SequenceCode().End().Label("b").Rest(2).End().Bytes();
    test::SoundSequenceArchiveEntry entry;
    entry.start = 1;
    entry.bank = 3;
    entry.player = 4;
    entry.channelPriority = 30;
    archive.entries = { test::SoundSequenceArchiveEntry {}, entry };
    desc.sequenceArchives = { archive };
    desc.players = { { 1, 0xFFFF }, { 2, 0x00FF }, { 0, 0 } };
    return desc;
}

struct SndArchiveTest : testing::Test {
    test::TempDir dir;
    // TearDown runs before the members are destroyed, so the file is closed while dir still
    // exists.
    void TearDown() override { SndArc_Close(); }
};

TEST_F(SndArchiveTest, ReadsRecordsAndSequencesOfABuiltArchive)
{
    test::SoundArchiveDesc desc = SampleDesc();
    test::WriteDataFile(kPath, test::BuildSoundArchive(desc));
    ASSERT_TRUE(SndArc_Open(kPath));

    EXPECT_EQ(SndArc_GetRecordCount(SND_ARC_TABLE_SEQUENCE), 3u);
    EXPECT_EQ(SndArc_GetRecordCount(SND_ARC_TABLE_PLAYER), 3u);
    EXPECT_EQ(SndArc_GetRecordCount(SND_ARC_TABLE_BANK), 0u);
    SndArcSequenceInfo info {};
    const SndSequenceData *data = SndArc_LoadSequence(0, &info);
    ASSERT_NE(data, nullptr);
    // The loaded size may exceed the bytecode that went in, so it is only checked as a lower
    // bound, and the next comparison stops at the original length.
    EXPECT_EQ(Bytes(data->bytecode, data->bytecode + data->size).size() >= desc.sequences[0].bytecode.size(), true);
    EXPECT_EQ(Bytes(data->bytecode, data->bytecode + desc.sequences[0].bytecode.size()), desc.sequences[0].bytecode);
    EXPECT_EQ(info.bank, 7);
    EXPECT_EQ(info.volume, 100);
    EXPECT_EQ(info.channelPriority, 60);
    EXPECT_EQ(info.playerPriority, 50);
    EXPECT_EQ(info.player, 2);
    // A second load is the same data.
    EXPECT_EQ(SndArc_LoadSequence(0, &info), data);

    // Index 1 is the absent record and 3 is one past the end; both give null, while 2 shows that a
    // gap doesn't shift later indexes.
    EXPECT_EQ(SndArc_LoadSequence(1, &info), nullptr);
    EXPECT_NE(SndArc_LoadSequence(2, &info), nullptr);
    EXPECT_EQ(SndArc_LoadSequence(3, &info), nullptr);

    u32 offset = 0;
    const SndSequenceData *entry = SndArc_LoadSequenceArchiveEntry(0, 1, &offset, &info);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(offset, 1u);
    // The data is the whole archive's bytecode, and offset leads to the entry: byte 1 is the Rest
    // command, after the first End.
    EXPECT_EQ(entry->bytecode[offset], 0x80);
    EXPECT_EQ(info.bank, 3);
    EXPECT_EQ(info.player, 4);
    EXPECT_EQ(info.channelPriority, 30);
    EXPECT_EQ(SndArc_LoadSequenceArchiveEntry(0, 2, &offset, &info), nullptr);
    EXPECT_EQ(SndArc_LoadSequenceArchiveEntry(1, 0, &offset, &info), nullptr);

    SndArcPlayerInfo player {};
    ASSERT_TRUE(SndArc_GetPlayerInfo(1, &player));
    EXPECT_EQ(player.maxSequences, 2);
    EXPECT_EQ(player.channelMask, 0x00FF);
    EXPECT_FALSE(SndArc_GetPlayerInfo(3, &player));
}

// One change to a built archive and what must still work after it. When opens is false, the two
// load flags are false as well.
struct HostileArchive {
    const char *name;
    std::function<void(Bytes &, const test::SoundArchiveLayout &)> patch;
    bool opens;
    bool sequenceLoads;
    bool entryLoads;
};

// GoogleTest prints the parameter with this when a case fails.
std::ostream &operator<<(std::ostream &out, const HostileArchive &c)
{
    return out << c.name;
}

u32 SequenceFile(const test::SoundArchiveLayout &l)
{
    return l.fileOffsets[l.sequenceFiles[0]];
}

// File 1 is the first sequence archive because the archive under test has a single sequence, which
// takes file 0. Damage to file 0 therefore leaves the entry loadable, and damage here leaves the
// sequence loadable.
u32 ArchiveFile(const test::SoundArchiveLayout &l)
{
    return l.fileOffsets[1];
}

std::vector<HostileArchive> HostileArchives()
{
    using L = const test::SoundArchiveLayout &;
    // Damage to the header stops the open, while damage further in fails only the loads that pass
    // through it. Offsets such as 0xFFFFFFF0 are picked near the 32-bit limit: adding a size of
    // 0x20 wraps to 0x10, which would look in range. Oversized counts alone do no harm, as record
    // 0 still lies inside its block. A record at infoSize - 2 has just two bytes left, so it is
    // refused.
    return {
        { "Intact", [](Bytes &, L) {}, true, true, true },
        { "NotASoundArchive", [](Bytes &b, L) { b[0] = 'X'; }, false, false, false },
        { "WrongByteOrderMark", [](Bytes &b, L) { test::PutU16(b, 4, 0xFFFE); }, false, false, false },
        { "CutShort", [](Bytes &b, L) { b.resize(0x20); }, false, false, false },
        { "InfoPastTheFile", [](Bytes &b, L) { test::PutU32(b, 0x18, 0xFFFFFFF0); }, false, false, false },
        { "InfoSizePastTheFile", [](Bytes &b, L) { test::PutU32(b, 0x1C, 0x7FFFFFFF); }, false, false, false },
        { "InfoTooSmall", [](Bytes &b, L) { test::PutU32(b, 0x1C, 4); }, false, false, false },
        { "FileTablePastTheFile", [](Bytes &b, L) { test::PutU32(b, 0x24, 0x10000000); }, false, false, false },
        { "TableOffsetPastTheInfo", [](Bytes &b, L l) { test::PutU32(b, l.infoOffset + 8, 0xFFFF); }, true, false,
            true },
        { "CountPastTheInfo", [](Bytes &b, L l) { test::PutU32(b, l.tableOffsets[0], 0xFFFFFFFF); }, true, true,
            true },
        { "RecordPastTheInfo", [](Bytes &b, L l) { test::PutU32(b, l.tableOffsets[0] + 4, l.infoSize - 2); }, true,
            false, true },
        { "FileIdPastTheTable", [](Bytes &b, L l) { test::PutU16(b, l.sequenceRecords[0], 999); }, true, false,
            true },
        { "FileCountPastTheTable", [](Bytes &b, L l) { test::PutU32(b, l.fatOffset + 8, 0xFFFFFF); }, true, true,
            true },
        { "FilePastTheArchive", [](Bytes &b, L l) { test::PutU32(b, l.FileRecord(0), 0xFFFFFF00); }, true, false,
            true },
        { "FileSizePastTheArchive", [](Bytes &b, L l) { test::PutU32(b, l.FileRecord(0) + 4, 0x7FFFFFFF); }, true,
            false, true },
        { "NotASequenceFile", [](Bytes &b, L l) { b[SequenceFile(l)] = 'Z'; }, true, false, true },
        { "BytecodePastItsFile", [](Bytes &b, L l) { test::PutU32(b, SequenceFile(l) + 0x18, 0x1000); }, true, false,
            true },
        { "SequenceFileTooShort", [](Bytes &b, L l) { test::PutU32(b, l.FileRecord(0) + 4, 0x10); }, true, false,
            true },
        { "EntriesPastTheirFile", [](Bytes &b, L l) { test::PutU32(b, ArchiveFile(l) + 0x1C, 0x10000000); }, true,
            true, false },
        { "EntryPastTheBytecode", [](Bytes &b, L l) { test::PutU32(b, ArchiveFile(l) + 0x20, 0x100); }, true, true,
            false },
    };
}

struct SndArchiveHostile : SndArchiveTest, testing::WithParamInterface<HostileArchive> { };

TEST_P(SndArchiveHostile, NeverReadsOutsideTheFile)
{
    test::SoundArchiveDesc desc;
    test::SoundSequenceDesc sequence;
    sequence.bytecode = SequenceCode().Rest(1).End().Bytes();
    desc.sequences = { sequence };
    test::SoundSequenceArchiveDesc archive;
    archive.bytecode = SequenceCode().End().Bytes();
    archive.entries = { test::SoundSequenceArchiveEntry {} };
    desc.sequenceArchives = { archive, archive };
    test::SoundArchiveLayout layout;
    Bytes bytes = test::BuildSoundArchive(desc, &layout);
    // The patch needs the offsets that the build wrote to layout, and must be done before the
    // bytes go to disk.
    GetParam().patch(bytes, layout);
    test::WriteDataFile(kPath, bytes);

    ASSERT_EQ(SndArc_Open(kPath), GetParam().opens);
    EXPECT_EQ(SndArc_IsOpen(), GetParam().opens);
    SndArcSequenceInfo info {};
    // The loads are tried even after a refused open, when they must return null.
    EXPECT_EQ(SndArc_LoadSequence(0, &info) != nullptr, GetParam().sequenceLoads);
    u32 offset = 0;
    EXPECT_EQ(SndArc_LoadSequenceArchiveEntry(0, 0, &offset, &info) != nullptr, GetParam().entryLoads);
    // With the count patched to 0xFFFFFFFF, id 0xFFFF is below the stored count, so only the
    // bounds of the block itself can turn it down.
    for (u32 id : { 0xFFFFu, 0xFFFFFFFFu }) {
        EXPECT_EQ(SndArc_LoadSequence(id, &info), nullptr);
        u32 size = 0;
        EXPECT_EQ(SndArc_LoadFile(id, &size), nullptr);
    }
}

// GoogleTest needs names that are unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Archives, SndArchiveHostile, testing::ValuesIn(HostileArchives()),
    [](const testing::TestParamInfo<HostileArchive> &info) { return std::string(info.param.name); });

} // namespace
