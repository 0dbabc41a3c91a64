/*
 * Turns a lighting text into an array of timed entries and keeps the field render state in step
 * with the clock. The text is parsed twice, first to count entries for the allocation and then to
 * fill them, so both passes must split it identically. Creation picks and applies the entry for
 * the present time. After that AreaLighting_Update moves on by at most one entry per call and
 * touches the render state only when the entry changes.
 */
#include "game/field/render/area_lighting.h"

#include "game/field/process/field_map.h"
#include "game/field/render/field_render_state.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

// Must equal the lines ParseEntry consumes: one end time, four lights, four materials and one
// unread line.
constexpr u32 kLinesPerEntry = 10;
constexpr u32 kMaxValues = 8;

// Reads one line at a time from the text.
struct LineReader {
    const char *text;
    u32 size;
    u32 at;

    // Returns a pointer into the text, not terminated, with the length beside it. An empty line
    // still counts as a line; a line break at the very end of the text adds none. An LF without a
    // CR before it stays part of the line.
    bool Next(const char **line, u32 *length)
    {
        if (at >= size) {
            return false;
        }
        const u32 start = at;
        while (at < size && text[at] != '\r') {
            ++at;
        }
        *line = text + start;
        *length = at - start;
        if (at < size) {
            ++at; // the CR
            if (at < size && text[at] == '\n') {
                ++at;
            }
        }
        return true;
    }
};

bool IsEnd(const char *line, u32 length)
{
    return length >= 3 && std::memcmp(line, "EOF", 3) == 0;
}

// A plain decimal with an optional minus sign; anything else reads -1.
s32 ParseValue(const char *value, u32 length)
{
    u32 i = 0;
    bool negative = false;
    if (i < length && value[i] == '-') {
        negative = true;
        ++i;
    }
    // An empty field or a lone minus sign also reads -1.
    if (i == length) {
        return -1;
    }
    s64 number = 0;
    for (; i < length; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return -1;
        }
        // Capping at each digit keeps a long run of digits from overflowing the 64-bit sum.
        number = std::min<s64>(number * 10 + (value[i] - '0'), 0x7FFFFFFF);
    }
    return static_cast<s32>(negative ? -number : number);
}

// The comma-separated values of a line; missing ones read 0.
void ParseLine(const char *line, u32 length, s32 values[kMaxValues])
{
    std::fill(values, values + kMaxValues, 0);
    u32 n = 0;
    u32 start = 0;
    for (u32 i = 0; i <= length && n < kMaxValues; ++i) {
        if (i == length || line[i] == ',') {
            // An empty field before a comma is passed on and reads -1, while one after the last
            // comma is left at 0: "5,,7," gives 5, -1, 7, 0.
            if (i > start || i < length) {
                values[n++] = ParseValue(line + start, i - start);
            }
            start = i + 1;
        }
    }
}

// Packs red into the low 5 bits, then green, then blue; 31, 16, 0 becomes 0x21F. Clamping keeps a
// channel out of its neighbour's bits and turns an unreadable -1 into 0.
u16 Colour(const s32 *rgb)
{
    const auto channel = [](s32 v) { return static_cast<u16>(std::clamp(v, 0, 31)); };
    return static_cast<u16>(channel(rgb[0]) | channel(rgb[1]) << 5 | channel(rgb[2]) << 10);
}

void ParseEntry(LineReader &reader, AreaLightingEntry *entry)
{
    const char *line = nullptr;
    u32 length = 0;
    s32 values[kMaxValues];
    *entry = AreaLightingEntry {};
    const auto nextValues = [&]() {
        if (reader.Next(&line, &length)) {
            ParseLine(line, length, values);
        } else {
            // A text that stops inside an entry leaves the remaining lights off and the remaining
            // colours black.
            std::fill(values, values + kMaxValues, 0);
        }
    };
    nextValues();
    // Without the lower bound an unreadable -1 would become a huge unsigned end time, and the
    // entry would never run out.
    entry->endTime = static_cast<u32>(std::max(values[0], 0));
    for (u32 n = 0; n < 4; ++n) {
        nextValues();
        // A light line is a flag, three colour channels and three vector components. With a flag
        // other than 1 the light keeps the zeros set above, and its line is still consumed.
        if (values[0] != 1) {
            continue;
        }
        entry->enabledLights |= static_cast<u16>(1u << n);
        entry->lightColors[n] = Colour(values + 1);
        for (u32 axis = 0; axis < 3; ++axis) {
            entry->lightVectors[n][axis] = static_cast<s16>(std::clamp(values[4 + axis], -4096, 4096));
        }
    }
    for (u16 &colour : entry->materialColors) {
        nextValues();
        colour = Colour(values);
    }
    nextValues(); // not read
}

// Two-second units, as in the entries' end times: noon is 43200 / 2 = 21600.
u32 TimeNow()
{
    return static_cast<u32>(Clock_GetSecondOfDay()) / 2;
}

void ApplyEntry(AreaLighting *lighting, u32 i)
{
    const AreaLightingEntry &entry = lighting->entries[i];
    FieldRenderState *state = lighting->renderState;
    for (u32 n = 0; n < 4; ++n) {
        if (entry.enabledLights & (1u << n)) {
            FieldRenderState_SetLightVector(state, n, entry.lightVectors[n][0], entry.lightVectors[n][1],
                entry.lightVectors[n][2]);
            FieldRenderState_SetLightColor(state, n, entry.lightColors[n]);
        } else {
            // Unused lights are zeroed explicitly, or those of the previous entry would go on
            // shining.
            FieldRenderState_SetLightVector(state, n, 0, 0, 0);
            FieldRenderState_SetLightColor(state, n, 0);
        }
    }
    FieldRenderState_SetDiffuse(state, entry.materialColors[0], 0, 0);
    FieldRenderState_SetAmbient(state, entry.materialColors[1], 1);
    FieldRenderState_SetSpecular(state, entry.materialColors[2], 0, 0);
    FieldRenderState_SetEmission(state, entry.materialColors[3], 1);
}

} // namespace

u32 AreaLighting_Parse(const char *text, u32 size, AreaLightingEntry *entries, u32 capacity)
{
    LineReader reader { text, size, 0 };
    u32 count = 0;
    while (true) {
        // Looks ahead on a copy of the reader, so the end test does not consume the entry's first
        // line. Only that first line is tested; "EOF" further inside an entry is read as data.
        LineReader peek = reader;
        const char *line = nullptr;
        u32 length = 0;
        if (!peek.Next(&line, &length) || IsEnd(line, length)) {
            return count;
        }
        if (entries != nullptr) {
            if (count >= capacity) {
                return count;
            }
            ParseEntry(reader, &entries[count]);
        } else {
            // Counting skips the lines without parsing; a short last entry counts as one, just as
            // in the filling pass.
            for (u32 i = 0; i < kLinesPerEntry && reader.Next(&line, &length); ++i) {
            }
        }
        ++count;
    }
}

AreaLighting *AreaLighting_NewFromText(FieldRenderState *renderState, const char *text, u32 size)
{
    auto *lighting = static_cast<AreaLighting *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(AreaLighting)));
    if (lighting == nullptr) {
        return nullptr;
    }
    std::memset(lighting, 0, sizeof *lighting);
    lighting->renderState = renderState;
    lighting->enabled = 1;
    const u32 count = text == nullptr ? 0 : AreaLighting_Parse(text, size, nullptr, 0);
    if (count != 0) {
        lighting->entries = static_cast<AreaLightingEntry *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, count * sizeof(AreaLightingEntry)));
        if (lighting->entries == nullptr) {
            Heap_Free(lighting);
            return nullptr;
        }
        lighting->count = AreaLighting_Parse(text, size, lighting->entries, count);
    }
    // With no entries the object is still valid, but nothing is applied and updates do nothing.
    if (lighting->count == 0) {
        return lighting;
    }
    // The entry whose period holds the present; past the last end, the last.
    const u32 t = TimeNow();
    lighting->current = lighting->count - 1;
    for (u32 i = 0; i < lighting->count; ++i) {
        // End times are exclusive: with ends 6000, 21600 and 43200, time 21600 selects the third
        // entry.
        if (lighting->entries[i].endTime > t) {
            lighting->current = i;
            break;
        }
    }
    ApplyEntry(lighting, lighting->current);
    return lighting;
}

AreaLighting *AreaLighting_New(FieldRenderState *renderState, u32 index)
{
    if (index >= AREA_LIGHTING_KINDS) {
        Debug_AssertFailed();
        index = 0;
    }
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_AREA_LIGHTING, index);
    void *text = size == 0 ? nullptr : Archive_LoadMemberByIdFromTail(ARCHIVE_ID_AREA_LIGHTING, index, HEAP_ID_FIELD_MAP);
    AreaLighting *lighting = AreaLighting_NewFromText(renderState, static_cast<const char *>(text), text == nullptr ? 0 : size);
    if (text != nullptr) {
        // The entries hold parsed numbers and no pointers into the text, so it can go at once.
        Heap_Free(text);
    }
    return lighting;
}

void AreaLighting_Update(AreaLighting *lighting)
{
    // A single entry was applied at creation and holds all day.
    if (lighting == nullptr || lighting->count < 2) {
        return;
    }
    const u32 t = TimeNow();
    const u32 i = lighting->current;
    const u32 start = i == 0 ? 0 : lighting->entries[i - 1].endTime;
    const u32 end = lighting->entries[i].endTime;
    if (t >= start && t < end) {
        return;
    }
    // Past the last end the last entry holds until the day starts again.
    if (i == lighting->count - 1 && t >= end) {
        return;
    }
    // Going forward is the only way to any entry, including the first after midnight. With ends
    // 100, 200, 300 and entry 1 current, a clock set back to 50 takes two calls: entry 2, then 0.
    lighting->current = (i + 1) % lighting->count;
    // While disabled, the schedule still advances; enabling it again applies nothing until the
    // next change.
    if (lighting->enabled) {
        ApplyEntry(lighting, lighting->current);
    }
}

// Clears the caller's pointer, so a second call does nothing.
void AreaLighting_Free(AreaLighting **lighting)
{
    if (lighting == nullptr || *lighting == nullptr) {
        return;
    }
    if ((*lighting)->entries != nullptr) {
        Heap_Free((*lighting)->entries);
    }
    Heap_Free(*lighting);
    *lighting = nullptr;
}
