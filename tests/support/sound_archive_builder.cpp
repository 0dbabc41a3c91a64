/*
 * Builds sound files in memory as little-endian byte vectors. SequenceCode assembles bytecode with
 * named jump targets, the Build...File functions wrap bytecode, instruments or waves in files of
 * their own, and BuildSoundArchive packs these behind an info block and a file table. The common
 * pattern is to append zeros where a size or offset belongs and patch them once the position is
 * known, so the order of appends and patches matters. Offsets inside a file count from its own
 * start, while those in the returned layout count from the start of the archive.
 */
#include "support/sound_archive_builder.h"

#include "support/archive_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace test {

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kArchiveHeaderSize = 0x40;
// Five tables get entries below; the other three are written with a count of zero.
constexpr u32 kTableCount = 8;
constexpr u32 kInfoTablesAt = 0x40; // tables follow the offsets and a reserved area

// Pads relative to the start of this vector, so the alignment survives in the archive only because
// blocks and files are themselves placed on aligned offsets there.
void Align(Bytes &bytes, size_t to)
{
    while (bytes.size() % to != 0) {
        bytes.push_back(0);
    }
}

void Append(Bytes &bytes, const void *data, size_t size)
{
    size_t at = bytes.size();
    bytes.resize(at + size);
    std::copy_n(static_cast<const u8 *>(data), size, bytes.data() + at);
}

void AppendU16(Bytes &bytes, u16 v)
{
    bytes.push_back(static_cast<u8>(v));
    bytes.push_back(static_cast<u8>(v >> 8));
}

void AppendU32(Bytes &bytes, u32 v)
{
    for (int i = 0; i < 4; i++) {
        bytes.push_back(static_cast<u8>(v >> (8 * i)));
    }
}

// {magic, 0xFEFF, 0x0100, size, header size, block count}; the size is
// patched once the file is whole.
Bytes FileHeader(const char *magic, u16 headerSize, u16 blocks)
{
    Bytes bytes;
    Append(bytes, magic, 4);
    AppendU16(bytes, 0xFEFF);
    AppendU16(bytes, 0x0100);
    AppendU32(bytes, 0);
    AppendU16(bytes, headerSize);
    AppendU16(bytes, blocks);
    return bytes;
}

} // namespace

SequenceCode &SequenceCode::Byte(u8 value)
{
    bytes_.push_back(value);
    return *this;
}

SequenceCode &SequenceCode::U16(u16 value)
{
    return Byte(static_cast<u8>(value)).Byte(static_cast<u8>(value >> 8));
}

SequenceCode &SequenceCode::U24(u32 value)
{
    return U16(static_cast<u16>(value)).Byte(static_cast<u8>(value >> 16));
}

SequenceCode &SequenceCode::VariableLength(u32 value)
{
    // A 32-bit value splits into at most five groups of seven bits. They are collected lowest
    // first and written highest first, with bit 7 set on all but the last: 300 gives 0x2C and
    // 0x02, written as 0x82 0x2C. The do-while makes zero come out as one 0x00 byte.
    u8 groups[5];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (n-- > 0) {
        Byte(static_cast<u8>(groups[n] | (n > 0 ? 0x80 : 0)));
    }
    return *this;
}

SequenceCode &SequenceCode::Label(const std::string &name)
{
    // Stores the current offset from the start of the bytecode. Placing the same name again moves
    // the label, and since uses are resolved in Bytes(), that moves earlier uses too.
    labels_[name] = Size();
    return *this;
}

SequenceCode &SequenceCode::At(const std::string &name)
{
    // The position has to be noted before the three placeholder bytes go in, as Bytes() patches
    // from there. The label may be placed before or after this use.
    uses_.push_back({ Size(), name });
    return U24(0);
}

SequenceCode &SequenceCode::Note(u8 key, u8 velocity, u32 length)
{
    // The mask keeps the key below 0x80, where the command bytes written by the methods below
    // begin.
    return Byte(key & 0x7F).Byte(velocity).VariableLength(length);
}

SequenceCode &SequenceCode::Rest(u32 length)
{
    return Byte(0x80).VariableLength(length);
}

SequenceCode &SequenceCode::Program(u32 program)
{
    return Byte(0x81).VariableLength(program);
}

SequenceCode &SequenceCode::TrackMask(u16 mask)
{
    return Byte(0xFE).U16(mask);
}

SequenceCode &SequenceCode::OpenTrack(u8 track, const std::string &label)
{
    return Byte(0x93).Byte(track).At(label);
}

SequenceCode &SequenceCode::Jump(const std::string &label)
{
    return Byte(0x94).At(label);
}

SequenceCode &SequenceCode::Call(const std::string &label)
{
    return Byte(0x95).At(label);
}

SequenceCode &SequenceCode::Return()
{
    return Byte(0xFD);
}

SequenceCode &SequenceCode::LoopStart(u8 count)
{
    return Byte(0xD4).Byte(count);
}

SequenceCode &SequenceCode::LoopEnd()
{
    return Byte(0xFC);
}

SequenceCode &SequenceCode::NoteWait(bool on)
{
    return Byte(0xC7).Byte(on ? 1 : 0);
}

SequenceCode &SequenceCode::Tempo(u16 tempo)
{
    return Byte(0xE1).U16(tempo);
}

SequenceCode &SequenceCode::Variable(u8 operation, u8 variable, s16 value)
{
    // The operation is folded into the command byte: operation 3 on variable 5 with value -1 gives
    // B3 05 FF FF.
    return Byte(static_cast<u8>(0xB0 + operation)).Byte(variable).U16(static_cast<u16>(value));
}

SequenceCode &SequenceCode::If()
{
    return Byte(0xA2);
}

SequenceCode &SequenceCode::RandomRest(s16 low, s16 high)
{
    // A prefix followed by the command byte of Rest, with a pair of 16-bit bounds in place of the
    // variable-length operand: 10 to 20 gives A0 80 0A 00 14 00.
    return Byte(0xA0).Byte(0x80).U16(static_cast<u16>(low)).U16(static_cast<u16>(high));
}

SequenceCode &SequenceCode::VariableRest(u8 variable)
{
    // Same scheme as RandomRest, but the length is replaced by the number of a variable.
    return Byte(0xA1).Byte(0x80).Byte(variable);
}

SequenceCode &SequenceCode::End()
{
    return Byte(0xFF);
}

SequenceCode &SequenceCode::Set(u8 command, u8 value)
{
    return Byte(command).Byte(value);
}

SequenceCode &SequenceCode::Set16(u8 command, s16 value)
{
    return Byte(command).U16(static_cast<u16>(value));
}

std::vector<u8> SequenceCode::Bytes() const
{
    // Patches a copy, so the code can be extended and turned into bytes again later. A use whose
    // label was not placed throws instead of leaving a jump to offset 0.
    std::vector<u8> bytes = bytes_;
    for (const auto &[at, name] : uses_) {
        auto found = labels_.find(name);
        if (found == labels_.end()) {
            throw std::logic_error("sequence label not placed: " + name);
        }
        bytes[at] = static_cast<u8>(found->second);
        bytes[at + 1] = static_cast<u8>(found->second >> 8);
        bytes[at + 2] = static_cast<u8>(found->second >> 16);
    }
    return bytes;
}

std::vector<u8> BuildSequenceFile(const std::vector<u8> &bytecode)
{
    Bytes file = FileHeader("SSEQ", 0x10, 1);
    Append(file, "DATA", 4);
    AppendU32(file, 0);
    AppendU32(file, SEQUENCE_FILE_BYTECODE);
    file.insert(file.end(), bytecode.begin(), bytecode.end());
    Align(file, 4);
    // Sizes are taken after padding. Five bytes of bytecode start at 0x1C and end at 33, padded to
    // 36, so the file size is 36 and the data block, which excludes the 0x10 byte header, is 20.
    PutU32(file, 0x08, static_cast<u32>(file.size()));
    PutU32(file, 0x14, static_cast<u32>(file.size() - 0x10));
    return file;
}

std::vector<u8> BuildSequenceArchiveFile(const SoundSequenceArchiveDesc &archive)
{
    Bytes file = FileHeader("SSAR", 0x10, 1);
    Append(file, "DATA", 4);
    AppendU32(file, 0);
    // The bytecode follows 0x20 bytes of headers and 12 bytes per entry, so two entries put it at
    // 0x38. Changing the fields written in the loop means changing the 12 as well.
    u32 bytecodeAt = 0x20 + 12 * static_cast<u32>(archive.entries.size());
    AppendU32(file, bytecodeAt);
    AppendU32(file, static_cast<u32>(archive.entries.size()));
    for (const SoundSequenceArchiveEntry &entry : archive.entries) {
        // Written unchanged, so the caller supplies the start offsets into the bytecode that all
        // entries share.
        AppendU32(file, entry.start);
        AppendU16(file, entry.bank);
        file.push_back(entry.volume);
        file.push_back(entry.channelPriority);
        file.push_back(entry.playerPriority);
        file.push_back(entry.player);
        AppendU16(file, 0);
    }
    file.insert(file.end(), archive.bytecode.begin(), archive.bytecode.end());
    Align(file, 4);
    PutU32(file, 0x08, static_cast<u32>(file.size()));
    PutU32(file, 0x14, static_cast<u32>(file.size() - 0x10));
    return file;
}

namespace {

// Ten bytes: two 16-bit numbers, then six single bytes whose order in the list is the order in the
// file.
void AppendNote(Bytes &bytes, const SoundNoteDesc &note)
{
    AppendU16(bytes, note.wave);
    AppendU16(bytes, note.archive);
    for (u8 v : { note.baseKey, note.attack, note.decay, note.sustain, note.release, note.pan }) {
        bytes.push_back(v);
    }
}

void AppendRegion(Bytes &bytes, const SoundNoteDesc &note)
{
    bytes.push_back(note.type);
    bytes.push_back(0);
    AppendNote(bytes, note);
}

// {magic, header}, the data block's header, zeros up to the count.
Bytes InstrumentFileHeader(const char *magic, u32 count)
{
    Bytes file = FileHeader(magic, 0x10, 1);
    Append(file, "DATA", 4);
    AppendU32(file, 0);
    // Fills with zeros up to the fixed position of the count, so the table that callers add next
    // starts right behind it.
    file.resize(INSTRUMENT_FILE_COUNT, 0);
    AppendU32(file, count);
    return file;
}

void FinishInstrumentFile(Bytes &file)
{
    Align(file, 4);
    PutU32(file, 0x08, static_cast<u32>(file.size()));
    PutU32(file, 0x14, static_cast<u32>(file.size() - 0x10));
}

} // namespace

std::vector<u8> BuildBankFile(const SoundBankDesc &bank)
{
    Bytes file = InstrumentFileHeader("SBNK", static_cast<u32>(bank.instruments.size()));
    u32 records = static_cast<u32>(file.size());
    // The table of four-byte records is reserved first, because an instrument's offset is known
    // only once those before it have been appended.
    file.resize(records + 4 * bank.instruments.size(), 0);
    for (u32 i = 0; i < bank.instruments.size(); i++) {
        const SoundInstrumentDesc &instrument = bank.instruments[i];
        u32 at = static_cast<u32>(file.size());
        file[records + 4 * i] = instrument.type;
        // The offset takes two bytes, low byte first: 0x0148 is stored as 48 01. It can therefore
        // express instrument positions below 0x10000 only. The fourth byte stays zero.
        file[records + 4 * i + 1] = static_cast<u8>(at);
        file[records + 4 * i + 2] = static_cast<u8>(at >> 8);
        // The type decides the shape of the data: 1 to 3 hold a single note, 16 a low and high key
        // with regions, 17 eight end keys with regions. Other types append nothing, and their
        // record points at where the data would have begun.
        if (instrument.type >= 1 && instrument.type <= 3) {
            AppendNote(file, instrument.note);
        } else if (instrument.type == 16) {
            file.push_back(instrument.low);
            file.push_back(instrument.high);
            // The number of regions is neither stored nor checked against low and high; the caller
            // has to supply a matching list.
            for (const SoundNoteDesc &region : instrument.regions) {
                AppendRegion(file, region);
            }
        } else if (instrument.type == 17) {
            std::vector<u8> keys = instrument.endKeys;
            // Forces exactly eight bytes: {59, 127} gains six zeros, and a longer list is cut.
            keys.resize(8, 0);
            Append(file, keys.data(), keys.size());
            for (const SoundNoteDesc &region : instrument.regions) {
                AppendRegion(file, region);
            }
        }
        Align(file, 2);
    }
    FinishInstrumentFile(file);
    return file;
}

std::vector<u8> BuildWaveArchiveFile(const SoundWaveArchiveDesc &archive)
{
    Bytes file = InstrumentFileHeader("SWAR", static_cast<u32>(archive.waves.size()));
    u32 offsets = static_cast<u32>(file.size());
    file.resize(offsets + 4 * archive.waves.size(), 0);
    for (u32 i = 0; i < archive.waves.size(); i++) {
        const SoundWaveDesc &wave = archive.waves[i];
        // Padding comes before the offset is recorded, so the offset points at the wave's first
        // header byte and not at the gap.
        Align(file, 4);
        PutU32(file, offsets + 4 * i, static_cast<u32>(file.size()));
        file.push_back(wave.format);
        file.push_back(wave.loop ? 1 : 0);
        AppendU16(file, wave.rate);
        AppendU16(file, wave.timer);
        AppendU16(file, wave.loopStart);
        // Lengths count 32-bit words, rounded up. A loopLength of ~0u asks for the rest of the
        // wave: 10 bytes are 3 words, and with loopStart 1 the length becomes 2.
        u32 words = static_cast<u32>((wave.data.size() + 3) / 4);
        AppendU32(file, wave.loopLength != ~0u ? wave.loopLength : words - wave.loopStart);
        file.insert(file.end(), wave.data.begin(), wave.data.end());
    }
    FinishInstrumentFile(file);
    return file;
}

std::vector<u8> Pcm16Data(const std::vector<s16> &samples)
{
    Bytes bytes;
    for (s16 sample : samples) {
        AppendU16(bytes, static_cast<u16>(sample));
    }
    return bytes;
}

std::vector<u8> BuildSoundArchive(const SoundArchiveDesc &desc, SoundArchiveLayout *layout)
{
    SoundArchiveLayout l;
    // A file's index in this list is its number in the archive, so the order of the loops below
    // fixes the numbering: sequences, sequence archives, banks, wave archives, extras. An absent
    // sequence uses up no number: present, absent, present gives 0, ~0u, 1.
    std::vector<Bytes> files;
    for (const SoundSequenceDesc &sequence : desc.sequences) {
        l.sequenceFiles.push_back(sequence.present ? static_cast<u32>(files.size()) : ~0u);
        if (sequence.present) {
            files.push_back(BuildSequenceFile(sequence.bytecode));
        }
    }
    // Sequence archives are added without gaps, so this first number is enough to derive the
    // others when their records are written.
    u32 firstArchiveFile = static_cast<u32>(files.size());
    for (const SoundSequenceArchiveDesc &archive : desc.sequenceArchives) {
        files.push_back(BuildSequenceArchiveFile(archive));
    }
    for (const SoundBankDesc &bank : desc.banks) {
        l.bankFiles.push_back(static_cast<u32>(files.size()));
        files.push_back(BuildBankFile(bank));
    }
    for (const SoundWaveArchiveDesc &archive : desc.waveArchives) {
        l.waveArchiveFiles.push_back(static_cast<u32>(files.size()));
        files.push_back(BuildWaveArchiveFile(archive));
    }
    for (const Bytes &extra : desc.extraFiles) {
        files.push_back(extra);
    }

    // The info block: table offsets, then the tables, then the records.
    Bytes info;
    Append(info, "INFO", 4);
    AppendU32(info, 0);
    info.resize(kInfoTablesAt, 0);
    std::vector<u32> counts(kTableCount, 0);
    counts[0] = static_cast<u32>(desc.sequences.size());
    counts[1] = static_cast<u32>(desc.sequenceArchives.size());
    counts[2] = static_cast<u32>(desc.banks.size());
    counts[3] = static_cast<u32>(desc.waveArchives.size());
    counts[4] = static_cast<u32>(desc.players.size());
    std::vector<u32> recordSlots(kTableCount);
    // Writes a table's position into the offset list at 0x08, then its count and one zeroed slot
    // per entry. The slots are filled in as the records are appended.
    for (u32 t = 0; t < kTableCount; t++) {
        PutU32(info, 0x08 + 4 * t, static_cast<u32>(info.size()));
        AppendU32(info, counts[t]);
        recordSlots[t] = static_cast<u32>(info.size());
        info.resize(info.size() + 4 * counts[t], 0);
    }
    for (u32 i = 0; i < desc.sequences.size(); i++) {
        const SoundSequenceDesc &s = desc.sequences[i];
        // An absent sequence keeps its place in the table with a zero slot, so the numbers of
        // later sequences do not shift.
        if (!s.present) {
            l.sequenceRecords.push_back(0);
            continue;
        }
        // The size of the block is the position of the next record, so the slot must be filled
        // before the record's first field is appended.
        PutU32(info, recordSlots[0] + 4 * i, static_cast<u32>(info.size()));
        l.sequenceRecords.push_back(static_cast<u32>(info.size()));
        AppendU16(info, static_cast<u16>(l.sequenceFiles[i]));
        AppendU16(info, 0);
        AppendU16(info, s.bank);
        info.push_back(s.volume);
        info.push_back(s.channelPriority);
        info.push_back(s.playerPriority);
        info.push_back(s.player);
        AppendU16(info, 0);
    }
    for (u32 i = 0; i < desc.sequenceArchives.size(); i++) {
        PutU32(info, recordSlots[1] + 4 * i, static_cast<u32>(info.size()));
        AppendU16(info, static_cast<u16>(firstArchiveFile + i));
        AppendU16(info, 0);
    }
    for (u32 i = 0; i < desc.banks.size(); i++) {
        PutU32(info, recordSlots[2] + 4 * i, static_cast<u32>(info.size()));
        AppendU16(info, static_cast<u16>(l.bankFiles[i]));
        AppendU16(info, 0);
        // The signed numbers keep their bit pattern, so -1 is stored as 0xFFFF. The list is
        // written at the length given, without padding.
        for (s16 archive : desc.banks[i].waveArchives) {
            AppendU16(info, static_cast<u16>(archive));
        }
    }
    for (u32 i = 0; i < desc.waveArchives.size(); i++) {
        PutU32(info, recordSlots[3] + 4 * i, static_cast<u32>(info.size()));
        AppendU16(info, static_cast<u16>(l.waveArchiveFiles[i]));
        AppendU16(info, 0);
    }
    for (u32 i = 0; i < desc.players.size(); i++) {
        PutU32(info, recordSlots[4] + 4 * i, static_cast<u32>(info.size()));
        AppendU16(info, desc.players[i].maxSequences);
        AppendU16(info, desc.players[i].channelMask);
    }
    Align(info, 4);
    // Patched after the padding, so the stored size covers it and the file table that follows
    // starts on a multiple of four.
    PutU32(info, 4, static_cast<u32>(info.size()));

    Bytes archive = FileHeader("SDAT", kArchiveHeaderSize, 4);
    archive.resize(kArchiveHeaderSize, 0);
    l.infoOffset = kArchiveHeaderSize;
    l.infoSize = static_cast<u32>(info.size());
    for (u32 t = 0; t < kTableCount; t++) {
        const u8 *at = &info[0x08 + 4 * t];
        // Table offsets are stored relative to the info block; the layout adds 0x40 to make them
        // archive offsets. The cast keeps the top byte from being shifted into a sign bit.
        l.tableOffsets.push_back(l.infoOffset + (at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<u32>(at[3]) << 24)));
    }
    for (u32 &record : l.sequenceRecords) {
        // Zero marks an absent sequence and must stay zero; adding the block offset would turn it
        // into a plausible position.
        record = record != 0 ? record + l.infoOffset : 0;
    }
    archive.insert(archive.end(), info.begin(), info.end());

    l.fatOffset = static_cast<u32>(archive.size());
    Bytes fat;
    Append(fat, "FAT ", 4);
    AppendU32(fat, static_cast<u32>(12 + 16 * files.size()));
    AppendU32(fat, static_cast<u32>(files.size()));
    // Reserves 16 bytes per file behind a 12-byte header. This vector is copied into the archive
    // before file positions are known, so the loop below patches the archive's copy.
    fat.resize(12 + 16 * files.size(), 0);
    archive.insert(archive.end(), fat.begin(), fat.end());

    l.fileBlockOffset = static_cast<u32>(archive.size());
    Append(archive, "FILE", 4);
    AppendU32(archive, 0);
    AppendU32(archive, static_cast<u32>(files.size()));
    Align(archive, 16);
    for (u32 i = 0; i < files.size(); i++) {
        // Both values are recorded before the padding, so the size is the file's own. A 36-byte
        // file at 0x200 ends at 0x224, and the next one starts at 0x230.
        l.fileOffsets.push_back(static_cast<u32>(archive.size()));
        l.fileSizes.push_back(static_cast<u32>(files[i].size()));
        PutU32(archive, l.FileRecord(i), l.fileOffsets[i]);
        PutU32(archive, l.FileRecord(i) + 4, l.fileSizes[i]);
        archive.insert(archive.end(), files[i].begin(), files[i].end());
        Align(archive, 16);
    }
    PutU32(archive, l.fileBlockOffset + 4, static_cast<u32>(archive.size() - l.fileBlockOffset));

    // The header is completed last, when no further append can change the total size. The eight
    // bytes at 0x10 are left zero.
    PutU32(archive, 0x08, static_cast<u32>(archive.size()));
    PutU32(archive, 0x18, l.infoOffset);
    PutU32(archive, 0x1C, l.infoSize);
    PutU32(archive, 0x20, l.fatOffset);
    PutU32(archive, 0x24, static_cast<u32>(fat.size()));
    PutU32(archive, 0x28, l.fileBlockOffset);
    PutU32(archive, 0x2C, static_cast<u32>(archive.size() - l.fileBlockOffset));
    // Callers that need only the bytes may pass null.
    if (layout != nullptr) {
        *layout = l;
    }
    return archive;
}

} // namespace test
