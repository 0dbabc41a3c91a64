/*
 * Turns RGB pictures into PNG bytes and back, with its own bit streams, checksums and chunk
 * framing. EncodePng picks palette or true colour, subtracts the row above from each row, and
 * passes the result through Deflate and PutChunk; DecodePng walks the chunks, checks each
 * checksum, joins the compressed parts, and undoes Inflate and then the row filter. Both
 * directions share the length and distance tables, so a changed entry alters what is written and
 * how it is read. The decoding functions return false on damaged input, by which time the output
 * may already be partly filled.
 */
#include "support/png_image.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace test {

namespace {

const u8 kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

// Index n belongs to length symbol 257 + n and gives the shortest length of that symbol;
// kLengthExtra gives how many bits then add to it. Length 258 has its own last entry with no extra
// bits.
const u16 kLengthBase[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99,
    115, 131, 163, 195, 227, 258 };
const u8 kLengthExtra[29] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
// Indexed by the 5-bit distance code. The last entry, 24577 with 13 extra bits, reaches exactly
// 32768, the window size.
const u16 kDistanceBase[30] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025,
    1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
const u8 kDistanceExtra[30] = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12,
    12, 13, 13 };

// Most significant byte first, as PNG fields and the Adler-32 trailer need it.
void Put32(std::vector<u8> &out, u32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<u8>(value >> shift));
    }
}

u32 Get32(const u8 *p)
{
    return static_cast<u32>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Collects bits into bytes of a vector it only refers to, filling each byte from bit 0 upwards. Up
// to seven bits can wait here, so Flush must run before anything else is appended to that vector.
struct BitWriter {
    std::vector<u8> &out;
    u32 bits = 0;
    int count = 0;

    void Put(u32 value, int length) // least significant bit first
    {
        for (int i = 0; i < length; i++) {
            bits |= ((value >> i) & 1) << count;
            if (++count == 8) {
                out.push_back(static_cast<u8>(bits));
                bits = 0;
                count = 0;
            }
        }
    }
    // Huffman codes go most significant bit first.
    void PutCode(u32 code, int length)
    {
        for (int i = length - 1; i >= 0; i--) {
            Put((code >> i) & 1, 1);
        }
    }
    // Pads the unfinished byte with zero bits; with nothing waiting it adds no byte.
    void Flush()
    {
        if (count > 0) {
            out.push_back(static_cast<u8>(bits));
        }
        bits = 0;
        count = 0;
    }
};

// The fixed Huffman code has four ranges with lengths of 8, 9, 7 and 8 bits. Symbol 65 becomes
// 0x71 in 8 bits, and symbol 256 becomes seven zero bits. GetLiteral holds the inverse and must
// change with it.
void PutLiteral(BitWriter &w, u32 symbol)
{
    if (symbol < 144) {
        w.PutCode(0x30 + symbol, 8);
    } else if (symbol < 256) {
        w.PutCode(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        w.PutCode(symbol - 256, 7);
    } else {
        w.PutCode(0xC0 + symbol - 280, 8);
    }
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; smaller values would run the searches
// below index 0. Length 20 at distance 10 finds length code 12 (base 19), sent as symbol 269 plus
// 1 in two bits, then distance code 6 (base 9) plus 1 in two bits.
void PutMatch(BitWriter &w, u32 length, u32 distance)
{
    int code = 28;
    while (kLengthBase[code] > length) {
        code--;
    }
    PutLiteral(w, 257 + code);
    w.Put(length - kLengthBase[code], kLengthExtra[code]);
    int distanceCode = 29;
    while (kDistanceBase[distanceCode] > distance) {
        distanceCode--;
    }
    w.PutCode(static_cast<u32>(distanceCode), 5);
    w.Put(distance - kDistanceBase[distanceCode], kDistanceExtra[distanceCode]);
}

// Greedy LZ77 within the 32 KiB window: the longer of a run of the previous
// byte and a match at the last position with the same 3-byte prefix.
std::vector<u8> Deflate(const std::vector<u8> &data)
{
    // The two-byte zlib header: method 8 with a 32 KiB window, and a second byte that makes the
    // pair a multiple of 31.
    std::vector<u8> out = { 0x78, 0x01 };
    BitWriter w { out };
    w.Put(1, 1); // final block
    w.Put(1, 2); // fixed Huffman codes
    // The latest position seen for each 16-bit hash, -1 for none.
    std::vector<s64> last(1 << 16, -1);
    // Reads three bytes, so callers first check that i + 3 stays within the data. Different
    // prefixes may share a slot; that costs only a missed match, as matchLength compares the real
    // bytes.
    auto hash = [&](size_t i) { return (data[i] * 2654435761u ^ data[i + 1] * 40503u ^ data[i + 2]) & 0xFFFF; };
    // The source may run on into the bytes being matched, which is how a run works: in "aaaaa" the
    // first byte goes out as a literal and the other four as one match at distance 1.
    auto matchLength = [&](size_t i, size_t from) {
        size_t length = 0;
        while (i + length < data.size() && length < 258 && data[from + length] == data[i + length]) {
            length++;
        }
        return length;
    };
    size_t i = 0;
    while (i < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (i > 0) {
            bestLength = matchLength(i, i - 1);
            bestDistance = 1;
        }
        if (i + 3 <= data.size()) {
            s64 candidate = last[hash(i)];
            if (candidate >= 0 && i - static_cast<size_t>(candidate) <= 32768) {
                size_t length = matchLength(i, static_cast<size_t>(candidate));
                // On a tie the run stays, since distance 1 needs no extra bits.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - static_cast<size_t>(candidate);
                }
            }
        }
        // Deflate has no code for matches shorter than three bytes, so those go out as a single
        // literal.
        size_t step = bestLength >= 3 ? bestLength : 1;
        if (bestLength >= 3) {
            PutMatch(w, static_cast<u32>(bestLength), static_cast<u32>(bestDistance));
        } else {
            PutLiteral(w, data[i]);
        }
        // Positions inside a match are recorded too, so later matches can start there. This comes
        // after the lookup, or position i would find itself at distance 0.
        for (size_t k = i; k < i + step && k + 3 <= data.size(); k++) {
            last[hash(k)] = static_cast<s64>(k);
        }
        i += step;
    }
    // Symbol 256 ends the block. The flush then brings the output to a byte boundary, where the
    // checksum has to start.
    PutLiteral(w, 256);
    w.Flush();
    Put32(out, Adler32(data.data(), data.size()));
    return out;
}

// Reads bits in the order BitWriter stores them. The size is in bytes while the position is in
// bits.
struct BitReader {
    const u8 *data;
    size_t size;
    size_t position = 0; // in bits

    bool Get(int length, u32 *value)
    {
        *value = 0;
        for (int i = 0; i < length; i++) {
            if (position / 8 >= size) {
                return false;
            }
            *value |= static_cast<u32>((data[position / 8] >> (position % 8)) & 1) << i;
            position++;
        }
        return true;
    }
    // Appends the next bit at the low end, because Huffman codes arrive with their top bit first,
    // unlike the numbers read by Get.
    bool GetCodeBit(u32 *code)
    {
        u32 bit = 0;
        if (!Get(1, &bit)) {
            return false;
        }
        *code = *code << 1 | bit;
        return true;
    }
};

// Grows the code bit by bit and tests it at 7, 8 and 9 bits against PutLiteral's ranges. No short
// code is the start of a longer one, so the first hit is the symbol.
bool GetLiteral(BitReader &r, u32 *symbol)
{
    u32 code = 0;
    for (int length = 1; length <= 9; length++) {
        if (!r.GetCodeBit(&code)) {
            return false;
        }
        if (length == 7 && code <= 23) {
            *symbol = 256 + code;
            return true;
        }
        if (length == 8 && code >= 0x30 && code <= 0xBF) {
            *symbol = code - 0x30;
            return true;
        }
        if (length == 8 && code >= 0xC0 && code <= 0xC7) {
            *symbol = 280 + code - 0xC0;
            return true;
        }
        if (length == 9 && code >= 0x190) {
            *symbol = 144 + code - 0x190;
            return true;
        }
    }
    return false;
}

// Appends to out and measures match distances against its whole size, so out should start empty.
bool Inflate(const u8 *data, size_t size, std::vector<u8> *out)
{
    // Two header bytes and four checksum bytes are the least a stream can have; the low four bits
    // of the first byte name the method, 8 for deflate.
    if (size < 6 || (data[0] & 0x0F) != 8) {
        return false;
    }
    // Header and trailer are left out of the reader's range, so block data cannot run on into the
    // checksum.
    BitReader r { data + 2, size - 6 };
    u32 last = 0;
    while (last == 0) {
        u32 type = 0;
        if (!r.Get(1, &last) || !r.Get(2, &type)) {
            return false;
        }
        if (type == 0) {
            // Stored blocks start on a byte boundary: bit position 3 moves to 8, while 8 stays.
            r.position = (r.position + 7) / 8 * 8;
            u32 length = 0;
            u32 check = 0;
            // The length comes twice, the second time with its bits inverted.
            if (!r.Get(16, &length) || !r.Get(16, &check) || (length ^ 0xFFFF) != check) {
                return false;
            }
            for (u32 i = 0; i < length; i++) {
                u32 byte = 0;
                if (!r.Get(8, &byte)) {
                    return false;
                }
                out->push_back(static_cast<u8>(byte));
            }
            continue;
        }
        if (type != 1) {
            return false; // dynamic codes are never written by EncodePng
        }
        for (;;) {
            u32 symbol = 0;
            if (!GetLiteral(r, &symbol)) {
                return false;
            }
            if (symbol < 256) {
                out->push_back(static_cast<u8>(symbol));
                continue;
            }
            if (symbol == 256) {
                break;
            }
            u32 code = symbol - 257;
            u32 extra = 0;
            u32 distanceCode = 0;
            // GetLiteral can return symbols 286 and 287, which have no table entry, so the code is
            // checked before it is used as an index.
            if (code >= 29 || !r.Get(kLengthExtra[code], &extra)) {
                return false;
            }
            u32 length = kLengthBase[code] + extra;
            // Fixed blocks use plain 5-bit distance codes, top bit first, hence GetCodeBit and not
            // Get.
            for (int i = 0; i < 5; i++) {
                if (!r.GetCodeBit(&distanceCode)) {
                    return false;
                }
            }
            if (distanceCode >= 30 || !r.Get(kDistanceExtra[distanceCode], &extra)) {
                return false;
            }
            u32 distance = kDistanceBase[distanceCode] + extra;
            // A match may not reach back before the first byte produced.
            if (distance > out->size()) {
                return false;
            }
            // Copies one byte at a time because the source may overlap the bytes being added:
            // length 4 at distance 1 repeats the last byte four times.
            for (u32 i = 0; i < length; i++) {
                out->push_back((*out)[out->size() - distance]);
            }
        }
    }
    const u8 *tail = data + size - 4;
    return Get32(tail) == Adler32(out->data(), out->size());
}

// Writes length, type, body and checksum. The length counts the body alone, while the checksum
// covers type and body, so start is taken after the length.
void PutChunk(std::vector<u8> &file, const char *type, const std::vector<u8> &body)
{
    Put32(file, static_cast<u32>(body.size()));
    size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    Put32(file, Crc32(file.data() + start, file.size() - start));
}

} // namespace

// Works bit by bit without a table. The inversions at both ends let a result be passed back as crc
// to continue over further data; zero bytes return crc unchanged.
u32 Crc32(const u8 *data, size_t size, u32 crc)
{
    crc = ~crc;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// Empty data gives 1. The single byte 97 makes both sums 98, so the result is 0x00620062.
u32 Adler32(const u8 *data, size_t size)
{
    u32 a = 1;
    u32 b = 0;
    for (size_t i = 0; i < size; i++) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// A first pass collects the colours, since the palette choice fixes the row size before any row is
// built. The picture's rgb must hold width * height * 3 bytes.
std::vector<u8> EncodePng(const RgbImage &image)
{
    std::map<u32, u8> indices;
    std::vector<u8> palette;
    bool indexed = true;
    size_t pixels = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < pixels && indexed; i++) {
        const u8 *p = &image.rgb[i * 3];
        u32 key = static_cast<u32>(p[0]) << 16 | p[1] << 8 | p[2];
        if (indices.count(key) != 0) {
            continue;
        }
        // Tested before adding, so indices stay within 0 to 255; a 257th colour ends the pass and
        // selects true colour.
        if (indices.size() == 256) {
            indexed = false;
        } else {
            // The new index is the number of colours so far, which matches the place of its three
            // bytes in the palette.
            indices.emplace(key, static_cast<u8>(indices.size()));
            palette.insert(palette.end(), { p[0], p[1], p[2] });
        }
    }
    int channels = indexed ? 1 : 3;
    size_t stride = static_cast<size_t>(image.width) * channels;

    std::vector<u8> raw;
    // The row above the first one counts as zeros, so the first row is stored unchanged.
    std::vector<u8> previous(stride, 0);
    std::vector<u8> row(stride);
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const u8 *p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            if (indexed) {
                row[x] = indices[static_cast<u32>(p[0]) << 16 | p[1] << 8 | p[2]];
            } else {
                std::memcpy(&row[x * 3], p, 3);
            }
        }
        raw.push_back(2); // filter "up"
        for (size_t i = 0; i < stride; i++) {
            // The difference wraps at 256: 3 below 5 is stored as 254, and the decoder's 254 + 5
            // wraps back to 3.
            raw.push_back(static_cast<u8>(row[i] - previous[i]));
        }
        previous = row;
    }

    std::vector<u8> file(kSignature, kSignature + 8);
    std::vector<u8> header;
    Put32(header, static_cast<u32>(image.width));
    Put32(header, static_cast<u32>(image.height));
    // Bit depth 8, colour type 3 (palette) or 2 (RGB), then zeros for compression, filter method
    // and no interlacing.
    header.insert(header.end(), { 8, static_cast<u8>(indexed ? 3 : 2), 0, 0, 0 });
    PutChunk(file, "IHDR", header);
    // The palette must stand before the picture data.
    if (indexed) {
        PutChunk(file, "PLTE", palette);
    }
    PutChunk(file, "IDAT", Deflate(raw));
    PutChunk(file, "IEND", {});
    return file;
}

bool DecodePng(const std::vector<u8> &file, RgbImage *image)
{
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        return false;
    }
    std::vector<u8> palette;
    std::vector<u8> compressed;
    int colorType = -1;
    size_t at = 8;
    // Length, type and checksum take 12 bytes around each body; a shorter remainder is ignored.
    while (at + 12 <= file.size()) {
        u32 length = Get32(&file[at]);
        // Subtracting from the size, which the loop keeps at 12 or more past at, avoids an
        // overflow that adding a huge length could cause.
        if (length > file.size() - at - 12) {
            return false;
        }
        const u8 *type = &file[at + 4];
        const u8 *body = &file[at + 8];
        if (Get32(body + length) != Crc32(type, length + 4)) {
            return false;
        }
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            image->width = static_cast<int>(Get32(body));
            image->height = static_cast<int>(Get32(body + 4));
            // Sizes with the top bit set turn negative and fail here too; the 8192 limit bounds
            // the memory asked for below.
            if (body[8] != 8 || (body[9] != 2 && body[9] != 3) || body[12] != 0 || image->width <= 0
                || image->height <= 0 || image->width > 8192 || image->height > 8192) {
                return false;
            }
            colorType = body[9];
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            palette.assign(body, body + length);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Several IDAT chunks form one compressed stream, so their bodies are joined before
            // Inflate.
            compressed.insert(compressed.end(), body, body + length);
        }
        at += length + 12;
    }
    std::vector<u8> raw;
    if (colorType < 0 || !Inflate(compressed.data(), compressed.size(), &raw)) {
        return false;
    }
    int channels = colorType == 3 ? 1 : 3;
    size_t stride = static_cast<size_t>(image->width) * channels;
    // Each row has one filter byte ahead of its pixels. The exact size makes the row indexing
    // below stay in range.
    if (raw.size() != (stride + 1) * image->height) {
        return false;
    }
    image->rgb.assign(static_cast<size_t>(image->width) * image->height * 3, 0);
    std::vector<u8> previous(stride, 0);
    for (int y = 0; y < image->height; y++) {
        const u8 *line = &raw[y * (stride + 1)];
        if (line[0] != 0 && line[0] != 2) {
            return false;
        }
        std::vector<u8> row(line + 1, line + 1 + stride);
        if (line[0] == 2) {
            for (size_t i = 0; i < stride; i++) {
                row[i] = static_cast<u8>(row[i] + previous[i]);
            }
        }
        for (int x = 0; x < image->width; x++) {
            u8 *p = &image->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
            if (colorType == 3) {
                // Colour 5 needs palette bytes 15 to 17; a pixel pointing past the palette fails
                // the whole picture.
                size_t index = row[x] * 3u;
                if (index + 3 > palette.size()) {
                    return false;
                }
                std::memcpy(p, &palette[index], 3);
            } else {
                std::memcpy(p, &row[x * 3], 3);
            }
        }
        previous = row;
    }
    return true;
}

bool WritePng(const std::string &path, const RgbImage &image)
{
    std::vector<u8> file = EncodePng(image);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may only be written then.
    return std::fclose(f) == 0 && ok;
}

bool ReadPng(const std::string &path, RgbImage *image)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::vector<u8> file;
    u8 buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        file.insert(file.end(), buffer, buffer + got);
    }
    std::fclose(f);
    return DecodePng(file, image);
}

} // namespace test
