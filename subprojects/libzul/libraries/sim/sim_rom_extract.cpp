/*
 * Unpacks a cartridge image into the current working directory: header blocks and overlays under
 * fixed names, then the data tree described by the file-name table. SIM_ExtractRom loads the whole
 * image, creates the folders and writes the outputs in turn; overlays and data files are located
 * through the allocation table, and each region is checked against the image before it is written.
 * Existing files are kept, so a second run adds just what is missing. Bad table entries are logged
 * and skipped, while a link in the way or a failed write ends the run with -1.
 */
#include "sim/sim_rom_extract.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Byte offsets of header fields, each read as a little-endian 32-bit word through HeaderWord.
constexpr u32 kHeaderArm9Offset = 0x20;
constexpr u32 kHeaderArm9Size = 0x2C;
constexpr u32 kHeaderArm7Offset = 0x30;
constexpr u32 kHeaderArm7Size = 0x3C;
constexpr u32 kHeaderFntOffset = 0x40;
constexpr u32 kHeaderFntSize = 0x44;
constexpr u32 kHeaderFatOffset = 0x48;
constexpr u32 kHeaderFatSize = 0x4C;
constexpr u32 kHeaderOvt9Offset = 0x50;
constexpr u32 kHeaderOvt9Size = 0x54;
constexpr u32 kHeaderOvt7Offset = 0x58;
constexpr u32 kHeaderOvt7Size = 0x5C;
constexpr u32 kHeaderBannerOffset = 0x68;
constexpr u32 kHeaderSignatureOffset = 0x80;

constexpr u32 kSignatureSize = 0x88;
constexpr u32 kOverlayEntrySize = 32;
// Links an overlay to its data: the 16-bit value here is an index into the allocation table.
constexpr u32 kOverlayFileIdOffset = 0x18;
constexpr u32 kFatEntrySize = 8;
constexpr u32 kFntDirectoryEntrySize = 8;
// Directory ids are masked with 0xFFF, so there are 0x1000 distinct ones.
constexpr int kFntDirectoryCount = 0x1000;
constexpr u8 kFntReserved = 0x80;

struct BannerSize {
    u16 version;
    u32 length;
};

constexpr BannerSize kBannerSizes[] = {
    { 0x0001, 0x840 },
    { 0x0002, 0x940 },
    { 0x0003, 0xA40 },
    { 0x0103, 0x23C0 },
};
// Used when the version is not in the list or cannot be read.
constexpr u32 kBannerDefaultLength = 0x840;

// A name as it can be shown on one line: control bytes and a zero byte
// become \xNN.
std::string Printable(const std::string &name)
{
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            // A line feed becomes the four characters \x0A. Bytes from 0x80 up pass unchanged,
            // which keeps UTF-8 names readable.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Paths carry names from the image, which may hold line breaks: every
// line is escaped so that each message stays one line.
void Log(const char *prefix, const std::string &text)
{
    std::string line = Printable(text);
    std::fputs(prefix, stdout);
    // Written by length and not as a format string, so a percent sign in a name has no effect.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Info(const std::string &text)
{
    Log("[I]  ", text);
}

void Warn(const std::string &text)
{
    Log("[W]  ", text);
}

void Error(const std::string &text)
{
    Log("[E]  ", text);
}

std::string Hex16(u32 value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// Names from the file-name table must stay inside their folder.
bool IsSafeName(const std::string &name)
{
    // An empty or dot name would stand for the folder itself or its parent. A slash would add path
    // levels, and a zero byte would cut the path short when it is passed on as a C string.
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Anything standing at the path counts, a dangling link included: it is
// never written through.
bool PathExists(const std::string &path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A link in the working directory may lead anywhere: nothing is written
// through one, and meeting one stops the run with an error line.
bool RefuseLink(const std::string &path)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) {
        return false;
    }
    Error(path + " is a link; nothing is written through links");
    return true;
}

struct Region {
    u64 offset = 0;
    u64 length = 0;
};

enum class RegionCheck {
    kInside,
    kOutside,
    kReversed,
    kNoEntry,
};

// The image with bounds-checked reads: every region written out and every
// table value comes through here, so nothing reads past the buffer.
class RomImage {
public:
    explicit RomImage(const std::vector<u8> &bytes)
        : bytes_(bytes)
    {
    }

    u64 size() const { return bytes_.size(); }
    // Does no check of its own: callers first make sure with Contains that the bytes they read are
    // there.
    const u8 *at(u64 offset) const { return bytes_.data() + offset; }

    // Compares by subtraction so that no sum can overflow. With size 100, offset 96 and length 8
    // the test is 8 <= 4, false; an offset past the end fails first, before size() - offset could
    // wrap.
    bool Contains(u64 offset, u64 length) const { return offset <= size() && length <= size() - offset; }

    // Table values are elements of the buffer taken as an array of 32-bit
    // or 16-bit values: an unaligned offset rounds down.
    bool ReadWord(u64 offset, u32 *out) const
    {
        // Offset 0x1E reads the word at 0x1C.
        offset &= ~u64 { 3 };
        if (!Contains(offset, 4)) {
            return false;
        }
        *out = LoadWord(at(offset));
        return true;
    }

    bool ReadHalf(u64 offset, u16 *out) const
    {
        offset &= ~u64 { 1 };
        if (!Contains(offset, 2)) {
            return false;
        }
        *out = static_cast<u16>(at(offset)[0] | at(offset)[1] << 8);
        return true;
    }

    // The header is at least SIM_ROM_HEADER_EXTRACT_SIZE bytes once loaded.
    u32 HeaderWord(u32 offset) const { return LoadWord(at(offset)); }

    // Built byte by byte, so neither host byte order nor alignment matters: 00 40 00 00 gives
    // 0x4000. Widening to u32 first keeps the shift of the top byte out of signed arithmetic.
    static u32 LoadWord(const u8 *p) { return u32 { p[0] } | u32 { p[1] } << 8 | u32 { p[2] } << 16 | u32 { p[3] } << 24; }

private:
    // A reference, not a copy: the vector has to outlive this object and must not be resized while
    // pointers from at() are in use.
    const std::vector<u8> &bytes_;
};

// The allocation table: only entries that lie inside both the table and the
// image are read.
struct AllocationTable {
    u32 offset = 0;
    u32 size = 0;

    RegionCheck Lookup(const RomImage &image, u16 fileId, Region *region) const
    {
        // Each entry is a start and an end word, so file 5 has its pair at byte 40 of the table.
        u64 entry = u64 { fileId } * kFatEntrySize;
        // The pair has to end inside the table: with a size of 40, ids 0 to 4 exist and 5 does
        // not. As the whole table is known to lie in the image, the two reads below cannot fail
        // and their results are not tested.
        if (entry + kFatEntrySize > size || !image.Contains(offset, size)) {
            return RegionCheck::kNoEntry;
        }
        u32 start = 0;
        u32 end = 0;
        image.ReadWord(offset + entry, &start);
        image.ReadWord(offset + entry + 4, &end);
        // The end is exclusive: start 0x200 and end 0x260 make 0x60 bytes, and equal values make
        // an empty file.
        if (end < start) {
            return RegionCheck::kReversed;
        }
        region->offset = start;
        region->length = end - start;
        return image.Contains(region->offset, region->length) ? RegionCheck::kInside : RegionCheck::kOutside;
    }
};

// Warns about a region that cannot be written; what names the output in the
// line ("File", "ARM9 Overlay", ...).
bool CheckRegion(RegionCheck check, const std::string &what, const std::string &path)
{
    switch (check) {
    case RegionCheck::kInside:
        return true;
    case RegionCheck::kOutside:
        Warn(what + " " + path + " lies outside the image, skipping");
        break;
    case RegionCheck::kReversed:
        Warn(what + " " + path + " ends before it starts, skipping");
        break;
    case RegionCheck::kNoEntry:
        Warn(what + " " + path + " has no entry in the File Allocation Table, skipping");
        break;
    }
    // The callers take false as a reason to go on with the next output, not to stop the run.
    return false;
}

enum class WriteResult {
    kWritten,
    kOpenFailed,
    kWriteFailed,
};

// Creates a new file holding the slice. A file that could not be written
// whole is removed again, so that a later run restores it.
WriteResult WriteNewFile(const std::string &path, const RomImage &image, const Region &region)
{
    // The x makes fopen fail when something already exists at the path, so a file that appears
    // after the caller's check is not overwritten either.
    FILE *out = std::fopen(path.c_str(), "wbx");
    if (out == nullptr) {
        return WriteResult::kOpenFailed;
    }
    size_t length = static_cast<size_t>(region.length);
    // An empty region needs no write; opening the path has already made the empty file.
    bool written = length == 0 || std::fwrite(image.at(region.offset), 1, length, out) == length;
    // fclose stands first so that it runs even after a failed write, and because buffered data may
    // fail to reach the disk only at this point.
    written = std::fclose(out) == 0 && written;
    if (!written) {
        std::error_code ec;
        fs::remove(path, ec);
        return WriteResult::kWriteFailed;
    }
    return WriteResult::kWritten;
}

// Writes one output of the fixed set or an overlay; false after an error
// line.
bool WriteOutput(const std::string &path, const RomImage &image, const Region &region)
{
    switch (WriteNewFile(path, image, region)) {
    case WriteResult::kWritten:
        return true;
    case WriteResult::kOpenFailed:
        Error("Failed to open file " + path);
        return false;
    case WriteResult::kWriteFailed:
        Error("Failed to write file " + path);
        return false;
    }
    return false;
}

struct FixedOutput {
    const char *name;
    const char *message;
    // Also selects how the region is found: 0 means the header itself, and the banner and
    // signature fields have cases of their own in ExtractFixedOutputs.
    u32 offsetField;
    u32 sizeField; // 0: the length is not a header field
};

constexpr FixedOutput kFixedOutputs[] = {
    { "header.bin", "Extracting ROM header ", 0, 0 },
    { "arm9.bin", "Extracting ARM9 binary ", kHeaderArm9Offset, kHeaderArm9Size },
    { "arm7.bin", "Extracting ARM7 binary ", kHeaderArm7Offset, kHeaderArm7Size },
    { "arm9ovt.bin", "Extracting ARM9 Overlay Table ", kHeaderOvt9Offset, kHeaderOvt9Size },
    { "arm7ovt.bin", "Extracting ARM7 Overlay Table ", kHeaderOvt7Offset, kHeaderOvt7Size },
    { "banner.bin", "Extracting Icon / Title ", kHeaderBannerOffset, 0 },
    { "fnt.bin", "Extracting File Name Table ", kHeaderFntOffset, kHeaderFntSize },
    { "fat.bin", "Extracting File Allocation Table ", kHeaderFatOffset, kHeaderFatSize },
    { "rsasig.bin", "Extracting RSA signature ", kHeaderSignatureOffset, 0 },
};

// The icon/title block: its version selects its length; offset 0 means none.
Region BannerRegion(const RomImage &image, u32 offset)
{
    // For offset 0 this empty region is returned as it stands, and an empty banner.bin is written.
    Region region { offset, 0 };
    if (offset == 0) {
        Info("No Icon / Title found");
        return region;
    }
    region.length = kBannerDefaultLength;
    // If even the version is out of reach, the default length does not fit either, and the
    // caller's region check skips the file.
    if (!image.Contains(offset, 2)) {
        return region;
    }
    // Bytes 03 01 make version 0x0103, which has a length of 0x23C0.
    u16 version = static_cast<u16>(image.at(offset)[0] | image.at(offset)[1] << 8);
    for (const BannerSize &size : kBannerSizes) {
        if (size.version == version) {
            region.length = size.length;
            return region;
        }
    }
    Warn("Invalid Icon / Title ID, defaulting to 0x840");
    return region;
}

bool ExtractFixedOutputs(const RomImage &image, const std::string &root)
{
    for (const FixedOutput &output : kFixedOutputs) {
        std::string path = root + "/" + output.name;
        if (RefuseLink(path)) {
            return false;
        }
        if (PathExists(path)) {
            Warn("File " + path + " already exists");
            continue;
        }
        Info(output.message + path);
        Region region;
        if (output.offsetField == 0) {
            // LoadImage has already refused images shorter than this.
            region = { 0, SIM_ROM_HEADER_EXTRACT_SIZE };
        } else if (output.offsetField == kHeaderBannerOffset) {
            region = BannerRegion(image, image.HeaderWord(kHeaderBannerOffset));
        } else if (output.offsetField == kHeaderSignatureOffset) {
            region = { image.HeaderWord(kHeaderSignatureOffset), kSignatureSize };
        } else {
            // An offset and size of zero are a valid empty region, so that output becomes an empty
            // file.
            region = { image.HeaderWord(output.offsetField), image.HeaderWord(output.sizeField) };
        }
        RegionCheck check = image.Contains(region.offset, region.length) ? RegionCheck::kInside : RegionCheck::kOutside;
        if (!CheckRegion(check, "File", path)) {
            // A bad region costs just this one output; the later ones are still tried.
            continue;
        }
        if (!WriteOutput(path, image, region)) {
            return false;
        }
    }
    return true;
}

struct OverlaySide {
    const char *label;  // "ARM9"
    const char *folder; // "overlay9"
    u32 tableOffsetField;
    u32 tableSizeField;
};

bool ExtractOverlays(const RomImage &image, const AllocationTable &fat, const std::string &root, const OverlaySide &side)
{
    Info(std::string("Extracting ") + side.label + " Overlays");
    u32 tableOffset = image.HeaderWord(side.tableOffsetField);
    // Division drops an incomplete last entry: 100 bytes of table count as 3 overlays.
    u32 count = image.HeaderWord(side.tableSizeField) / kOverlayEntrySize;
    if (count == 0) {
        return true;
    }
    // Checked once for the whole table, with a 64-bit product that cannot overflow, so the entry
    // reads in the loop cannot fail.
    if (!image.Contains(tableOffset, u64 { count } * kOverlayEntrySize)) {
        Warn(std::string(side.label) + " Overlay Table lies outside the image, skipping its overlays");
        return true;
    }
    std::string what = std::string(side.label) + " Overlay";
    for (u32 i = 0; i < count; i++) {
        // With a table at 0x5000, entry 2 starts at 0x5040 and its file id is at 0x5058.
        u64 entry = tableOffset + u64 { i } * kOverlayEntrySize;
        u32 overlayId = 0;
        u16 fileId = 0;
        image.ReadWord(entry, &overlayId);
        image.ReadHalf(entry + kOverlayFileIdOffset, &fileId);
        // Named by the overlay's own id, not its position: id 7 becomes overlay9/overlay9_7.bin.
        // If two entries carry the same id, the first one written stays.
        std::string path = root + "/" + side.folder + "/" + side.folder + "_" + std::to_string(overlayId) + ".bin";
        if (RefuseLink(path)) {
            return false;
        }
        if (PathExists(path)) {
            Warn(what + " " + path + " already exists");
            continue;
        }
        Region region;
        if (!CheckRegion(fat.Lookup(image, fileId, &region), what, path)) {
            continue;
        }
        if (!WriteOutput(path, image, region)) {
            return false;
        }
    }
    return true;
}

// Creates W, both overlay folders and the data-tree root when missing.
bool CreateOutputFolders(const std::string &root)
{
    Info("Creating directories");
    // The root comes first because create_directory makes a single level and needs the parent to
    // exist.
    const std::string folders[] = { root, root + "/overlay9", root + "/overlay7", root + "/" };
    try {
        for (const std::string &folder : folders) {
            if (RefuseLink(folder)) {
                return false;
            }
            // The directory test comes first, since create_directory also returns false for a
            // folder that already exists, which would be taken for a failure.
            if (!fs::is_directory(folder) && !fs::create_directory(folder)) {
                Error("Failed to create directory " + folder);
                return false;
            }
        }
    } catch (const fs::filesystem_error &e) {
        Error(e.what());
        return false;
    }
    return true;
}

bool LoadImage(const std::string &path, const std::string &root, std::vector<u8> *bytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Error("VQZ input file " + path + " is not a valid file");
        return false;
    }
    u64 size = fs::file_size(path, ec);
    if (ec) {
        Error("VQZ input file " + path + " is not a valid file");
        return false;
    }
    // Tested before the buffer is sized, so an oversized file does not lead to a huge allocation.
    if (!SIM_IsRomSizeAccepted(size)) {
        Error("VQZ input file " + path + " is larger than 1GB");
        return false;
    }
    if (fs::is_directory(root, ec)) {
        Warn("Filesystem output path " + root + " already exists, extracting missing files");
    }
    FILE *in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        Error("Failed to open file " + path);
        return false;
    }
    bytes->assign(static_cast<size_t>(size), 0);
    Info("Reading VQZ file " + path);
    size_t got = size == 0 ? 0 : std::fread(bytes->data(), 1, bytes->size(), in);
    // A short read means that the file gave fewer bytes than its measured size.
    bool failed = got != bytes->size() || std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        Error("Input file invalid, reached EOF");
        return false;
    }
    // HeaderWord reads without a check, so nothing shorter than the header may pass this point.
    if (size < SIM_ROM_HEADER_EXTRACT_SIZE) {
        Error("Input file invalid, smaller than the 0x4000-byte ROM header");
        return false;
    }
    return true;
}

struct FntWalk {
    const u8 *table;
    u32 size;
    // Indexed by the low 12 bits of a directory id. Since a directory is built once at most,
    // tables whose directories refer to each other cannot make the walk endless.
    bool built[kFntDirectoryCount] = {};
};

u32 LoadLe(const u8 *p, int bytes)
{
    u32 value = 0;
    // Goes from the last byte to the first, so 34 12 gives 0x1234.
    for (int i = bytes - 1; i >= 0; i--) {
        value = value << 8 | p[i];
    }
    return value;
}

// A directory whose entries are being read, and where they go on.
struct FntCursor {
    // Points into the tree under construction and owns nothing.
    VQZDirectory *directory;
    u16 id;
    // Offset of the next unread entry, counted from the start of the table.
    u32 p;
};

// Takes the directory's ids and where its entries start from its record;
// false when the record lies outside the table (the directory stays empty).
bool OpenFntDirectory(FntWalk &walk, VQZDirectory &directory, u16 id, FntCursor *cursor)
{
    // The high half keeps the directory's id, and the low half receives the id of its first file
    // below.
    directory.ids = u32 { id } << 16;
    // Marked before the record is checked, so a directory with a bad record is not tried again
    // either.
    walk.built[id & 0xFFF] = true;
    // Id 0xF002 has index 2 and its record at byte 16: four bytes of entry offset, then two bytes
    // of first file id.
    u64 entry = u64 { id & 0xFFFu } * kFntDirectoryEntrySize;
    if (entry + kFntDirectoryEntrySize > walk.size) {
        Warn("FNT directory " + Hex16(id) + " lies outside the table, its entries are skipped");
        return false;
    }
    directory.ids |= LoadLe(walk.table + entry + 4, 2);
    *cursor = { &directory, id, LoadLe(walk.table + entry, 4) };
    return true;
}

// Reads the cursor's entries up to its next subdirectory not yet built,
// which is added and opened as child; false when the directory ends.
bool NextFntSubdirectory(FntWalk &walk, FntCursor &cursor, FntCursor *child)
{
    while (cursor.p < walk.size) {
        u32 p = cursor.p;
        // The byte holds a type and a length: 0x05 is a file with a 5-byte name, 0x83 a directory
        // with a 3-byte name and a 2-byte id after it. Zero ends the directory.
        u8 b = walk.table[p];
        if (b == kFntReserved) {
            Warn("FNT identifier 0x80 detected (reserved), skipping dir node");
            return false;
        }
        if (b == 0) {
            return false;
        }
        u32 length = b & 0x7Fu;
        bool isDirectory = (b & 0x80) != 0;
        // Summed in 64 bits, so an offset near the 32-bit limit cannot wrap and pass the test.
        if (u64 { p } + 1 + length + (isDirectory ? 2 : 0) > walk.size) {
            Warn("FNT directory " + Hex16(cursor.id) + " runs past the end of the table, skipping the rest of it");
            return false;
        }
        std::string name(reinterpret_cast<const char *>(walk.table + p + 1), length);
        cursor.p = p + 1 + length;
        if (!isDirectory) {
            // Kept even when the name cannot be used for writing, because a file's position in
            // this list gives its file id in ExtractTree.
            cursor.directory->fileNames.push_back(std::move(name));
            continue;
        }
        u16 childId = static_cast<u16>(LoadLe(walk.table + cursor.p, 2));
        // The cursor is moved past the whole entry before the child is opened, so the walk resumes
        // with the next entry when the child is done.
        cursor.p += 2;
        if (walk.built[childId & 0xFFF]) {
            Warn("FNT directory " + Hex16(childId) + " is already part of the tree, skipping " + Printable(name));
            continue;
        }
        VQZDirectory &directory = cursor.directory->subdirectories.emplace_back();
        directory.name = std::move(name);
        // If the child's record is bad, it stays in the tree as an empty directory and the loop
        // goes on with the parent's entries.
        if (OpenFntDirectory(walk, directory, childId, child)) {
            return true;
        }
    }
    return false;
}

// Depth first with a stack of its own: a hostile table nests up to 4096
// directories, too deep to recurse. A cursor's directory lives in its
// parent's list, which grows only once the cursors above it are done.
VQZDirectory ParseTree(FntWalk &walk, u16 rootId)
{
    VQZDirectory root;
    std::vector<FntCursor> open;
    FntCursor cursor;
    if (OpenFntDirectory(walk, root, rootId, &cursor)) {
        open.push_back(cursor);
    }
    while (!open.empty()) {
        // The child is returned in a separate cursor and pushed afterwards, because push_back may
        // move the elements while open.back() is still referenced.
        if (NextFntSubdirectory(walk, open.back(), &cursor)) {
            open.push_back(cursor);
        } else {
            open.pop_back();
        }
    }
    return root;
}

bool ExtractTree(const RomImage &image, const AllocationTable &fat, const VQZDirectory &directory, const std::string &parent)
{
    for (size_t i = 0; i < directory.fileNames.size(); i++) {
        const std::string &name = directory.fileNames[i];
        if (!IsSafeName(name)) {
            Warn("Unsafe file name " + Printable(name) + " in " + parent + ", skipping");
            continue;
        }
        std::string path = parent + "/" + name;
        if (RefuseLink(path)) {
            return false;
        }
        if (PathExists(path)) {
            Warn("File " + path + " already exists");
            continue;
        }
        // File ids run on from the directory's first one: with 0x0123 and i = 2 the file is
        // 0x0125. Names skipped above still use up their number.
        u16 fileId = static_cast<u16>((directory.ids & 0xFFFF) + i);
        Region region;
        if (!CheckRegion(fat.Lookup(image, fileId, &region), "File", path)) {
            continue;
        }
        // Unlike a bad region, a file that cannot be created or written ends the whole extraction.
        switch (WriteNewFile(path, image, region)) {
        case WriteResult::kWritten:
            break;
        case WriteResult::kOpenFailed:
            Error("Failed to create file " + path);
            return false;
        case WriteResult::kWriteFailed:
            Error("Failed to write file " + path);
            return false;
        }
    }
    for (const VQZDirectory &child : directory.subdirectories) {
        if (!IsSafeName(child.name)) {
            // Skipping the directory leaves out everything below it, since its contents are
            // reached through this loop alone.
            Warn("Unsafe directory name " + Printable(child.name) + " in " + parent + ", skipping it and its contents");
            continue;
        }
        std::string path = parent + "/" + child.name;
        if (RefuseLink(path)) {
            return false;
        }
        try {
            if (!fs::is_directory(path)) {
                if (!fs::create_directory(path)) {
                    Error("Failed to create directory " + path);
                    return false;
                }
            } else {
                // An existing folder is still entered, so files missing from it are added.
                Warn("Directory " + path + " already exists");
            }
        } catch (const fs::filesystem_error &e) {
            Error(e.what());
            return false;
        }
        // A false result is passed up through all levels, so the first error stops the whole walk.
        if (!ExtractTree(image, fat, child, path)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SIM_IsRomSizeAccepted(u64 size)
{
    return size <= SIM_ROM_MAX_SIZE;
}

VQZDirectory SIM_ParseFntDirectory(const u8 *table, u16 directoryId, u32 tableSize)
{
    // The table pointer has to cover tableSize bytes; the walk checks its offsets against that
    // size alone. Names are copied out of the table.
    FntWalk walk { table, tableSize };
    return ParseTree(walk, directoryId);
}

bool SIM_ExtractDirectory(const std::vector<u8> &image, const VQZDirectory &directory,
    const std::string &parentPath, u32 allocationTableOffset, u32 allocationTableSize)
{
    RomImage view(image);
    // The table's position is taken as given; Lookup checks it for each file and reports a missing
    // entry if it does not fit.
    return ExtractTree(view, AllocationTable { allocationTableOffset, allocationTableSize }, directory, parentPath);
}

int SIM_ExtractRom(const std::string &path)
{
    std::error_code ec;
    std::string root = fs::current_path(ec).string();
    std::vector<u8> bytes;
    if (!LoadImage(path, root, &bytes)) {
        return -1;
    }
    RomImage image(bytes);
    // Read without a range check, so a bad allocation table shows up as skipped files while the
    // fixed outputs are still written.
    AllocationTable fat { image.HeaderWord(kHeaderFatOffset), image.HeaderWord(kHeaderFatSize) };

    // The folders have to exist before the overlays are written, as fopen does not create them.
    if (!CreateOutputFolders(root) || !ExtractFixedOutputs(image, root)) {
        return -1;
    }
    if (!ExtractOverlays(image, fat, root, OverlaySide { "ARM9", "overlay9", kHeaderOvt9Offset, kHeaderOvt9Size })
        || !ExtractOverlays(image, fat, root, OverlaySide { "ARM7", "overlay7", kHeaderOvt7Offset, kHeaderOvt7Size })) {
        return -1;
    }

    Info("Extracting Data files");
    u32 fntOffset = image.HeaderWord(kHeaderFntOffset);
    u32 fntSize = image.HeaderWord(kHeaderFntSize);
    // The parser gets just a pointer and a size and cannot see the image's end, so the table has
    // to be checked here.
    if (!image.Contains(fntOffset, fntSize)) {
        Error("File Name Table lies outside the image, no data files extracted");
        return -1;
    }
    VQZDirectory tree = SIM_ParseFntDirectory(image.at(fntOffset), SIM_FNT_ROOT_ID, fntSize);
    if (!ExtractTree(image, fat, tree, root + "/")) {
        return -1;
    }
    // A run that stops before this point leaves its finished files in place, and the next run
    // skips them.
    Info("Done");
    return 0;
}
