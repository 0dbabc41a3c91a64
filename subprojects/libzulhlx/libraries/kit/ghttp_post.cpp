#include "kit/ghttp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

struct GHTTPPostPart {
    GHTTPPostPart *next;
    char *name;
    char *data;
    u32 length;
    char *fileName;    // null for a text field
    char *contentType; // null for a text field
};

struct GHTTPPostRecord {
    GHTTPPostPart *first;
    GHTTPPostPart *last;
    bool inUse;
};

namespace {

u32 sBoundarySerial;

char *Copy(const char *text, u32 length)
{
    auto *out = static_cast<char *>(GHTTPi_Alloc(length + 1));
    if (out != nullptr) {
        std::memcpy(out, text, length);
        out[length] = '\0';
    }
    return out;
}

void FreePart(GHTTPPostPart *part)
{
    GHTTPi_Free(part->name);
    GHTTPi_Free(part->data);
    GHTTPi_Free(part->fileName);
    GHTTPi_Free(part->contentType);
    GHTTPi_Free(part);
}

// Quotes and line breaks would end a header value early.
bool HeaderSafe(const char *text)
{
    return std::strpbrk(text, "\"\r\n") == nullptr;
}

s32 AddPart(GHTTPPost post, const char *name, const char *data, u32 length, const char *fileName,
    const char *contentType)
{
    if (post == nullptr || post->inUse || name == nullptr || (data == nullptr && length != 0)
        || !HeaderSafe(name) || (fileName != nullptr && !HeaderSafe(fileName))
        || (contentType != nullptr && !HeaderSafe(contentType))) {
        return 0;
    }
    auto *part = static_cast<GHTTPPostPart *>(GHTTPi_Alloc(sizeof(GHTTPPostPart)));
    if (part == nullptr) {
        return 0;
    }
    *part = {};
    part->name = Copy(name, static_cast<u32>(std::strlen(name)));
    part->data = Copy(data == nullptr ? "" : data, length);
    part->length = length;
    bool ok = part->name != nullptr && part->data != nullptr;
    if (fileName != nullptr) {
        part->fileName = Copy(fileName, static_cast<u32>(std::strlen(fileName)));
        const char *type = contentType != nullptr ? contentType : "application/octet-stream";
        part->contentType = Copy(type, static_cast<u32>(std::strlen(type)));
        ok = ok && part->fileName != nullptr && part->contentType != nullptr;
    }
    if (!ok) {
        FreePart(part);
        return 0;
    }
    if (post->last != nullptr) {
        post->last->next = part;
    } else {
        post->first = part;
    }
    post->last = part;
    return 1;
}

bool Contains(const char *data, u32 length, const char *needle)
{
    size_t n = std::strlen(needle);
    return std::search(data, data + length, needle, needle + n) != data + length;
}

bool BoundaryUsed(GHTTPPost post, const char *boundary)
{
    for (GHTTPPostPart *p = post->first; p != nullptr; p = p->next) {
        if (Contains(p->name, static_cast<u32>(std::strlen(p->name)), boundary)
            || Contains(p->data, p->length, boundary)
            || (p->fileName != nullptr && Contains(p->fileName, static_cast<u32>(std::strlen(p->fileName)), boundary))) {
            return true;
        }
    }
    return false;
}

// Writes the body when out is not null; returns its length either way.
u32 WriteBody(GHTTPPost post, const char *boundary, char *out)
{
    u32 at = 0;
    auto put = [&](const char *data, u32 length) {
        if (out != nullptr) {
            std::memcpy(out + at, data, length);
        }
        at += length;
    };
    auto text = [&](const char *s) { put(s, static_cast<u32>(std::strlen(s))); };
    for (GHTTPPostPart *p = post->first; p != nullptr; p = p->next) {
        text("--");
        text(boundary);
        text("\r\nContent-Disposition: form-data; name=\"");
        text(p->name);
        if (p->fileName != nullptr) {
            text("\"; filename=\"");
            text(p->fileName);
            text("\"\r\nContent-Type: ");
            text(p->contentType);
            text("\r\n\r\n");
        } else {
            text("\"\r\n\r\n");
        }
        put(p->data, p->length);
        text("\r\n");
    }
    text("--");
    text(boundary);
    text("--\r\n");
    return at;
}

} // namespace

GHTTPPost ghttpNewPost()
{
    auto *post = static_cast<GHTTPPostRecord *>(GHTTPi_Alloc(sizeof(GHTTPPostRecord)));
    if (post != nullptr) {
        *post = {};
    }
    return post;
}

void ghttpFreePost(GHTTPPost post)
{
    if (post == nullptr) {
        return;
    }
    for (GHTTPPostPart *p = post->first; p != nullptr;) {
        GHTTPPostPart *next = p->next;
        FreePart(p);
        p = next;
    }
    GHTTPi_Free(post);
}

s32 ghttpPostAddStringA(GHTTPPost post, const char *name, const char *value)
{
    if (value == nullptr) {
        return 0;
    }
    return AddPart(post, name, value, static_cast<u32>(std::strlen(value)), nullptr, nullptr);
}

s32 ghttpPostAddFileFromMemoryA(GHTTPPost post, const char *name, const char *data, u32 length,
    const char *reportedFileName, const char *contentType)
{
    if (reportedFileName == nullptr) {
        return 0;
    }
    return AddPart(post, name, data, length, reportedFileName, contentType);
}

bool GHTTPi_PostInUse(GHTTPPost post)
{
    return post->inUse;
}

void GHTTPi_MarkPostInUse(GHTTPPost post)
{
    post->inUse = true;
}

bool GHTTPi_BuildPostBody(GHTTPPost post, char **body, u32 *length, char **contentType)
{
    char boundary[40];
    // A boundary that occurs inside a part would cut it: take the next one.
    do {
        std::snprintf(boundary, sizeof boundary, "----zul-form-%08x", sBoundarySerial++);
    } while (BoundaryUsed(post, boundary));
    u32 size = WriteBody(post, boundary, nullptr);
    *body = static_cast<char *>(GHTTPi_Alloc(size + 1));
    char type[80];
    std::snprintf(type, sizeof type, "multipart/form-data; boundary=%s", boundary);
    *contentType = Copy(type, static_cast<u32>(std::strlen(type)));
    if (*body == nullptr || *contentType == nullptr) {
        GHTTPi_Free(*body);
        GHTTPi_Free(*contentType);
        *body = nullptr;
        *contentType = nullptr;
        return false;
    }
    *length = WriteBody(post, boundary, *body);
    (*body)[*length] = '\0';
    return true;
}
