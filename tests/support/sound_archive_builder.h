#pragma once
// Builds sound archives and their sequence files, and assembles sequence
// bytecode with labels. The archive holds, in this order, one file per
// sequence, one per sequence archive, then the extra files; the layout says
// where each part landed so that tests can patch hostile variants.
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// Sequence bytecode, written command by command; labels may be used before
// they are placed.
class SequenceCode {
public:
    SequenceCode &Byte(u8 value);
    SequenceCode &U16(u16 value);
    SequenceCode &U24(u32 value);
    SequenceCode &VariableLength(u32 value);
    SequenceCode &Label(const std::string &name);
    // The label's offset as a u24.
    SequenceCode &At(const std::string &name);

    SequenceCode &Note(u8 key, u8 velocity, u32 length);
    SequenceCode &Rest(u32 length);
    SequenceCode &Program(u32 program);
    SequenceCode &TrackMask(u16 mask);
    SequenceCode &OpenTrack(u8 track, const std::string &label);
    SequenceCode &Jump(const std::string &label);
    SequenceCode &Call(const std::string &label);
    SequenceCode &Return();
    SequenceCode &LoopStart(u8 count);
    SequenceCode &LoopEnd();
    SequenceCode &NoteWait(bool on);
    SequenceCode &Tempo(u16 tempo);
    // B0-BD: 0 =, 1 +=, 2 -=, 3 *=, 4 /=, 5 shift, 6 random, 7 nothing,
    // 8 ==, 9 >=, 10 >, 11 <=, 12 <, 13 !=.
    SequenceCode &Variable(u8 operation, u8 variable, s16 value);
    SequenceCode &If();
    // A rest whose length is random in [low, high] or a variable's value.
    SequenceCode &RandomRest(s16 low, s16 high);
    SequenceCode &VariableRest(u8 variable);
    SequenceCode &End();

    u32 Size() const { return static_cast<u32>(bytes_.size()); }
    std::vector<u8> Bytes() const;

private:
    std::vector<u8> bytes_;
    std::map<std::string, u32> labels_;
    std::vector<std::pair<u32, std::string>> uses_;
};

struct SoundSequenceDesc {
    std::vector<u8> bytecode;
    u16 bank = 0;
    u8 volume = 127;
    u8 channelPriority = 64;
    u8 playerPriority = 64;
    u8 player = 0;
    bool present = true; // false: the table holds 0 for this id, no file
};

struct SoundSequenceArchiveEntry {
    u32 start = 0;
    u16 bank = 0;
    u8 volume = 127;
    u8 channelPriority = 64;
    u8 playerPriority = 64;
    u8 player = 0;
};

struct SoundSequenceArchiveDesc {
    std::vector<u8> bytecode;
    std::vector<SoundSequenceArchiveEntry> entries;
};

struct SoundPlayerDesc {
    u16 maxSequences = 1;
    u16 channelMask = 0xFFFF;
};

struct SoundArchiveDesc {
    std::vector<SoundSequenceDesc> sequences;
    std::vector<SoundSequenceArchiveDesc> sequenceArchives;
    std::vector<SoundPlayerDesc> players;
    std::vector<std::vector<u8>> extraFiles;
};

struct SoundArchiveLayout {
    u32 infoOffset = 0;
    u32 infoSize = 0;
    u32 fatOffset = 0;
    u32 fileBlockOffset = 0;
    std::vector<u32> tableOffsets;    // archive offsets of the 8 tables
    std::vector<u32> sequenceRecords; // archive offset of each record, 0 when none
    std::vector<u32> sequenceFiles;   // file id of each sequence, or ~0u
    std::vector<u32> fileOffsets;     // archive offset of each file
    std::vector<u32> fileSizes;

    u32 FileRecord(u32 file) const { return fatOffset + 12 + 16 * file; }
};

std::vector<u8> BuildSequenceFile(const std::vector<u8> &bytecode);
std::vector<u8> BuildSequenceArchiveFile(const SoundSequenceArchiveDesc &archive);
std::vector<u8> BuildSoundArchive(const SoundArchiveDesc &desc, SoundArchiveLayout *layout = nullptr);

// The offset of a sequence file's bytecode, as the builder lays it out.
inline constexpr u32 SEQUENCE_FILE_BYTECODE = 0x1C;

} // namespace test
