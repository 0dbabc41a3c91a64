// Everything between the vertex attributes and the draw calls: the vertex
// forms, assembly of primitives into polygons, their projection and depth,
// polygon attributes and the box test.
#include "reg/reg_color.h"
#include "reg/reg_geometry.h"
#include "sim/g3/sim_command_fields.h"
#include "sim/g3/sim_geometry_handlers.h"
#include "sim/g3/sim_gl_renderer.h"
#include "sim/g3/sim_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace SIM::G3 {

namespace {

// The last vertex, for the partial vertex forms; never reset.
u16 sLastX;
u16 sLastY;
u16 sLastZ;

// A convex quad gains at most one vertex for each plane it is cut by, so the six eye planes give
// at most 4 + 6 = 10; the rest is headroom.
constexpr int kMaxClippedVertices = 16;

// A vertex is inside when cx x + cy y + cz z + cw w + c >= 0. Coordinates carry 12 fraction bits,
// so the c of -16 stands for 16/4096 = 1/256.
struct ClipPlane {
    s64 cx, cy, cz, cw, c;
};

// Polygons that reach behind the eye are cut to the near plane, a sliver
// in front of the eye and a guard band inside the projection limit, so
// that no vertex is projected from a negative w.
constexpr ClipPlane kEyeClipPlanes[] = {
    { 0, 0, 1, 1, 0 },    // z >= -w
    { 0, 0, 0, 1, -16 },  // w >= 1/256
    { 1, 0, 0, 49, 0 },   // x >= -49 w
    { -1, 0, 0, 49, 0 },  // x <= 49 w
    { 0, 1, 0, 49, 0 },   // y >= -49 w
    { 0, -1, 0, 49, 0 },  // y <= 49 w
};

// The coefficients are 64-bit, which widens each product: 49 times a 32-bit w would not fit in 32
// bits.
s64 Distance(const VertexSlot &v, const ClipPlane &p)
{
    return p.cx * v.x + p.cy * v.y + p.cz * v.z + p.cw * v.w + p.c;
}

// The difference is taken in double because b - a can overflow 32 bits, and the clamp comes before
// the rounding so that the cast back stays in range.
s32 LerpInt(s32 a, s32 b, double t)
{
    double value = std::clamp(a + (static_cast<double>(b) - a) * t, -2147483648.0, 2147483647.0);
    return static_cast<s32>(std::llround(value));
}

float LerpFloat(float a, float b, double t)
{
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

VertexSlot Lerp(const VertexSlot &a, const VertexSlot &b, double t)
{
    return { LerpInt(a.x, b.x, t), LerpInt(a.y, b.y, t), LerpInt(a.z, b.z, t), LerpInt(a.w, b.w, t),
        LerpFloat(a.u, b.u, t), LerpFloat(a.v, b.v, t), LerpFloat(a.r, b.r, t), LerpFloat(a.g, b.g, t),
        LerpFloat(a.b, b.b, t), LerpFloat(a.a, b.a, t) };
}

// Walks the edges, keeping each inside vertex and adding the crossing point of each edge that
// changes side. With distances 3 and -1 the crossing lies at t = 3 / 4. The divisor cannot be zero
// there, since one distance is >= 0 and the other negative.
int ClipAgainst(const VertexSlot *in, int n, VertexSlot *out, const ClipPlane &plane)
{
    int m = 0;
    // One pass can write two vertices, so the loop stops while there is still room for both.
    for (int i = 0; i < n && m + 2 <= kMaxClippedVertices; ++i) {
        const VertexSlot &current = in[i];
        const VertexSlot &next = in[(i + 1) % n];
        s64 dc = Distance(current, plane);
        s64 dn = Distance(next, plane);
        if (dc >= 0) {
            out[m++] = current;
        }
        if ((dc >= 0) != (dn >= 0)) {
            out[m++] = Lerp(current, next, static_cast<double>(dc) / static_cast<double>(dc - dn));
        }
    }
    return m;
}

// The two buffers swap roles after each plane, the output of one cut being the input of the next.
// Fewer than three vertices left means nothing to draw, reported as 0.
int ClipAtEye(const VertexSlot *polygon, int n, VertexSlot *out)
{
    VertexSlot buffers[2][kMaxClippedVertices];
    std::copy(polygon, polygon + n, buffers[0]);
    int count = n;
    int from = 0;
    for (const ClipPlane &plane : kEyeClipPlanes) {
        count = ClipAgainst(buffers[from], count, buffers[1 - from], plane);
        from = 1 - from;
        if (count < 3) {
            return 0;
        }
    }
    for (int i = 0; i < count; ++i) {
        out[i] = buffers[from][i];
        // ProjectAndAppend drops a polygon with a zero w, so a clipped vertex is held at 1 or
        // more.
        out[i].w = std::max(out[i].w, 1);
    }
    return count;
}

// Projection to normalised device coordinates with the handheld's depth;
// a polygon with a zero w or a vertex beyond +-50 is dropped whole.
void ProjectAndAppend(GeometryEngine &e, const VertexSlot *v, int n, bool fan)
{
    Vertex out[kMaxClippedVertices];
    u32 w[kMaxClippedVertices];
    for (int i = 0; i < n; ++i) {
        // Only the low 24 bits of w count from here on, so the zero test also catches a w whose
        // set bits all lie above them.
        w[i] = static_cast<u32>(v[i].w) & 0xFFFFFF;
        if (w[i] == 0) {
            return;
        }
        float W = static_cast<float>(w[i]) / 4096.0f;
        // Goes through screen pixels: x = -W lands on column 0, x = 0 on 128 and x = W on 256,
        // which the last step turns into -1, 0 and 1. The y line does the same with 192 rows.
        float x = ((static_cast<float>(v[i].x) / 4096.0f + W) * 256.0f / (2.0f * W)) / 128.0f - 1.0f;
        float y = ((static_cast<float>(v[i].y) / 4096.0f + W) * 192.0f / (2.0f * W)) / 96.0f - 1.0f;
        if (!(x >= -50.0f && x <= 50.0f && y >= -50.0f && y <= 50.0f)) {
            return;
        }
        out[i] = { x, y, 0, 0, v[i].u, v[i].v, v[i].r, v[i].g, v[i].b, v[i].a };
    }
    // Finds the bits needed by the largest w of the polygon, rounded up to a multiple of 4: 0x1234
    // gives 16. One shift serves all its vertices, so their scaled w values stay comparable.
    int shift = 0;
    for (int i = 0; i < n; ++i) {
        while (shift < 32 && (w[i] >> shift) != 0) {
            shift += 4;
        }
    }
    for (int i = 0; i < n; ++i) {
        u32 wn;
        u32 wr;
        // Scales w to 16 bits in wn, while wr is w back at its own scale. With shift 12, 0xABC
        // gives wn 0xABC0 and wr 0xABC; with shift 20, 0x12345 gives wn 0x1234 and wr 0x12340, the
        // low bits being lost.
        if (shift < 16) {
            wn = w[i] << (16 - shift);
            wr = w[i];
        } else {
            wn = w[i] >> (shift - 16);
            wr = wn << (shift - 16);
        }
        // z = w gives the quotient 0x4000 and the depth 0x7FFF * 0x200 = 0xFFFE00; z = -w gives
        // -0x200, which the clamp below raises to 0. The product needs 64 bits.
        s32 quotient = static_cast<s32>(static_cast<u32>(static_cast<s64>(v[i].z) * 16384 / static_cast<s64>(w[i])));
        s64 zDepth = (static_cast<s64>(quotient) + 0x3FFF) * 0x200;
        s64 depth = std::clamp<s64>(e.wBuffering ? static_cast<s64>(wr) : zDepth, 0, 0xFFFFFF);
        out[i].z = 2.0f * static_cast<float>(depth) / 16777215.0f - 1.0f;
        out[i].w = 2.0f * static_cast<float>(wn) / 16777215.0f - 1.0f;
    }

    DrawCall &dc = *e.currentDrawCall;
    Vertex triangles[3 * (kMaxClippedVertices - 2)];
    int count = 0;
    // An unclipped quad is split along its 0-2 diagonal. Other polygons become a fan around vertex
    // 0, n - 2 triangles for n vertices, which is right only for convex outlines given in
    // perimeter order.
    if (!fan && n == 4) {
        const int order[6] = { 0, 1, 2, 2, 3, 0 };
        for (int index : order) {
            triangles[count++] = out[index];
        }
    } else {
        for (int i = 1; i + 1 < n; ++i) {
            triangles[count++] = out[0];
            triangles[count++] = out[i];
            triangles[count++] = out[i + 1];
        }
    }
    AppendVertices(dc, triangles, static_cast<u32>(count));
}

// Copies the slots in the given order and picks the path by the sign of w: no positive w drops the
// polygon, no negative w projects it as it is, and a mix is clipped first.
void EmitPolygon(GeometryEngine &e, const int *order, int n)
{
    VertexSlot polygon[4];
    bool behind = false;
    bool visible = false;
    for (int i = 0; i < n; ++i) {
        polygon[i] = e.slots[order[i]];
        behind |= polygon[i].w < 0;
        visible |= polygon[i].w > 0;
    }
    if (!visible) {
        return;
    }
    if (!behind) {
        ProjectAndAppend(e, polygon, n, false);
        return;
    }
    VertexSlot clipped[kMaxClippedVertices];
    int count = ClipAtEye(polygon, n, clipped);
    if (count >= 3) {
        ProjectAndAppend(e, clipped, count, true);
    }
}

// Runs after each stored vertex and emits once the slots hold a full primitive. Separate
// primitives start again from slot 0, whereas strips leave vertexCount at 2, as their last two
// vertices begin the next polygon.
void Assemble(GeometryEngine &e)
{
    static constexpr int kInOrder[4] = { 0, 1, 2, 3 };
    static constexpr int kSwapped[3] = { 0, 2, 1 };
    switch (e.primitiveKind) {
    case PRIMITIVE_TRIANGLES:
        if (e.vertexCount == 3) {
            e.vertexCount = 0;
            EmitPolygon(e, kInOrder, 3);
        }
        break;
    case PRIMITIVE_QUADS:
        if (e.vertexCount == 4) {
            e.vertexCount = 0;
            EmitPolygon(e, kInOrder, 4);
        }
        break;
    case PRIMITIVE_TRIANGLE_STRIP:
        if (e.vertexCount == 3) {
            e.triangleStripCounter++;
            e.vertexCount = 2;
            e.ready = 1;
            // Every second triangle of a strip has the opposite winding, so its last two vertices
            // are exchanged to make all face the same way. The counter was just raised: the first
            // triangle has 1 and goes in order, the second has 2 and is swapped.
            EmitPolygon(e, (e.triangleStripCounter & 1) != 0 ? kInOrder : kSwapped, 3);
            e.ready = 0;
            e.slots[0] = e.slots[1];
            e.slots[1] = e.slots[2];
        }
        break;
    case PRIMITIVE_QUAD_STRIP:
        if (e.vertexCount == 4) {
            e.quadStripCounter++;
            e.vertexCount = 2;
            e.ready = 1;
            // Strip vertices arrive in a zigzag, v0 v1 v2 v3, while the outline runs v0 v1 v3 v2.
            // After this swap slot 3 holds v2 and slot 2 holds v3, which is why the copies below
            // look crossed: they put v2 and v3 back in arrival order.
            std::swap(e.slots[2], e.slots[3]);
            EmitPolygon(e, kInOrder, 4);
            e.ready = 0;
            e.slots[0] = e.slots[3];
            e.slots[1] = e.slots[2];
        }
        break;
    default:
        break;
    }
}

// Box test: a corner in clip space and the clipping of one face.
struct BoxPoint {
    // Indices 0 to 2 are x, y and z, and 3 is w, so an axis number picks its coordinate directly.
    s64 c[4];
};

// Sign 1 tests coordinate <= w and sign -1 tests coordinate >= -w; a point exactly on the plane is
// inside.
bool InsideBox(const BoxPoint &p, int axis, int sign)
{
    return p.c[3] - sign * p.c[axis] >= 0;
}

// Needs one point on each side: then a >= 0 and b < 0, and a - b is positive. The 128-bit type is
// needed because a product of two 33-bit differences can exceed 64 bits.
BoxPoint Intersect(const BoxPoint &inside, const BoxPoint &outside, int axis, int sign)
{
    __int128 a = inside.c[3] - sign * inside.c[axis];
    __int128 b = outside.c[3] - sign * outside.c[axis];
    BoxPoint r;
    for (int k = 0; k < 4; ++k) {
        r.c[k] = static_cast<s64>(inside.c[k] + (static_cast<__int128>(outside.c[k] - inside.c[k]) * a) / (a - b));
    }
    // The divisions truncate, so the clipped coordinate is set from w to put the point exactly on
    // the plane and keep it inside there.
    r.c[axis] = sign * r.c[3];
    return r;
}

constexpr int kMaxFacePoints = 24;

// Works from the outside points: each is replaced by the crossings towards its inside neighbours,
// previous before next, which keeps the outline in order. One cut-off corner thus turns into two
// points, and a point with both neighbours outside vanishes.
int ClipFace(const BoxPoint *in, int n, BoxPoint *out, int axis, int sign)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const BoxPoint &p = in[i];
        if (InsideBox(p, axis, sign)) {
            if (m < kMaxFacePoints) {
                out[m++] = p;
            }
            continue;
        }
        const BoxPoint &previous = in[(i + n - 1) % n];
        const BoxPoint &next = in[(i + 1) % n];
        if (InsideBox(previous, axis, sign) && m < kMaxFacePoints) {
            out[m++] = Intersect(previous, p, axis, sign);
        }
        if (InsideBox(next, axis, sign) && m < kMaxFacePoints) {
            out[m++] = Intersect(next, p, axis, sign);
        }
    }
    return m;
}

// Cuts the face by both planes of z, then y, then x. Whether a point survives all six is the whole
// answer; the resulting shape is not used.
bool FaceVisible(const BoxPoint (&corners)[8], const int (&face)[4])
{
    BoxPoint buffers[2][kMaxFacePoints];
    int count = 4;
    for (int i = 0; i < 4; ++i) {
        buffers[0][i] = corners[face[i]];
    }
    int from = 0;
    const int axes[3] = { 2, 1, 0 };
    for (int axis : axes) {
        for (int sign : { 1, -1 }) {
            count = ClipFace(buffers[from], count, buffers[1 - from], axis, sign);
            from = 1 - from;
            if (count == 0) {
                return false;
            }
        }
    }
    return true;
}

// Written whole, so that a Begin formats nothing.
const char *BeginMessage(u32 kind)
{
    static const char *const kMessages[4]
        = { "GX_Begin SepTri", "GX_Begin SepQuad", "GX_Begin TriStrip", "GX_Begin QuadStrip" };
    return kind < 4 ? kMessages[kind] : "GX_Begin ";
}

} // namespace

// Turns the short vertex forms into the 16-bit form in place, so that HandleVertex reads a single
// layout. Missing coordinates come from the last vertex HandleVertex stored, so a command must be
// rewritten after the vertex before it was handled. Other types pass unchanged.
void RewriteVertexForm(GeometryCommand &c)
{
    u16 x = sLastX;
    u16 y = sLastY;
    u16 z = sLastZ;
    switch (c.type) {
    case GEOMETRY_VTX_10: {
        u32 word = CommandWord(c);
        // The shift by 6 moves the sign of the 10-bit value to bit 15 and its 6 fraction bits up
        // to 12: 0x040 becomes 0x1000, which is 1.0.
        x = static_cast<u16>((word & 0x3FF) << 6);
        y = static_cast<u16>(((word >> 10) & 0x3FF) << 6);
        z = static_cast<u16>(((word >> 20) & 0x3FF) << 6);
        break;
    }
    case GEOMETRY_VTX_XY:
        x = GeometryCommand_Read16(&c, 8);
        y = GeometryCommand_Read16(&c, 10);
        break;
    case GEOMETRY_VTX_XZ:
        x = GeometryCommand_Read16(&c, 8);
        z = GeometryCommand_Read16(&c, 12);
        break;
    case GEOMETRY_VTX_YZ:
        y = GeometryCommand_Read16(&c, 10);
        z = GeometryCommand_Read16(&c, 12);
        break;
    case GEOMETRY_VTX_DIFF: {
        u32 word = CommandWord(c);
        // The differences are added without the shift by 6 of the 10-bit form, so they are in
        // units of the last place, and the sum wraps at 16 bits.
        x = static_cast<u16>(x + SignExtend10(word));
        y = static_cast<u16>(y + SignExtend10(word >> 10));
        z = static_cast<u16>(z + SignExtend10(word >> 20));
        break;
    }
    default:
        return;
    }
    GeometryCommand_Write16(&c, 8, x);
    GeometryCommand_Write16(&c, 10, y);
    GeometryCommand_Write16(&c, 12, z);
    c.type = GEOMETRY_VTX_16;
}

// Expects the 16-bit form. The last vertex is stored before the primitive kind is checked, so
// later partial forms build on it even when this one is not drawn.
void HandleVertex(GeometryEngine &e, GeometryCommand &c)
{
    sLastX = GeometryCommand_Read16(&c, 8);
    sLastY = GeometryCommand_Read16(&c, 10);
    sLastZ = GeometryCommand_Read16(&c, 12);
    s32 clip[4];
    TransformByClip(e, static_cast<s16>(sLastX), static_cast<s16>(sLastY), static_cast<s16>(sLastZ), clip);
    if (e.primitiveKind > PRIMITIVE_QUAD_STRIP) {
        return;
    }
    if (e.vertexCount < 0 || e.vertexCount >= 4) {
        e.vertexCount = 0;
    }
    const DrawCall &dc = *e.currentDrawCall;
    // Texture size and alpha are taken from the draw call current at this moment, so they must be
    // in place before the vertex arrives.
    e.slots[e.vertexCount] = { clip[0], clip[1], clip[2], clip[3], e.texCoordS / static_cast<float>(dc.width),
        e.texCoordT / static_cast<float>(dc.height), Unit(e.vertexColour.r), Unit(e.vertexColour.g),
        Unit(e.vertexColour.b), dc.alpha };
    e.vertexCount++;
    Assemble(e);
}

void HandlePolygonAttr(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    u8 lightMask = word & 0xF;
    u8 mode = (word >> 4) & 3;
    u8 culling = (word >> 6) & 3;
    u8 depthEqual = (word >> 14) & 1;
    u8 fog = (word >> 15) & 1;
    u8 alphaCode = (word >> 16) & 0x1F;
    float alpha = alphaCode == 31 ? 1.0f : alphaCode / 31.0f;
    const DrawCall &current = *e.currentDrawCall;
    // Vertices gathered so far belong to the old attributes, so a change closes their draw call
    // first. The alpha is compared as well as its code because SIM_ResetPolygonAlpha sets only the
    // alpha: with code 16 still stored, 1.0 against about 0.516 must count as a change. The light
    // mask alone closes nothing.
    if (culling != current.culling || mode != current.polygonMode || alphaCode != current.alphaCode
        || alpha != current.alpha || depthEqual != current.depthEqual || fog != current.fog) {
        SIM_CommitDrawCall(&e);
    }
    // Fetched again, since the commit may have changed which draw call is current.
    DrawCall &dc = *e.currentDrawCall;
    dc.lightMask = lightMask;
    dc.polygonMode = mode;
    dc.culling = culling;
    dc.depthEqual = depthEqual;
    dc.fog = fog;
    dc.alphaCode = alphaCode;
    dc.alpha = alpha;
}

// Vertices of an unfinished primitive are discarded, and the strip counters restart so that the
// first triangle goes in order again.
void HandleBegin(GeometryEngine &e, GeometryCommand &c)
{
    e.primitiveKind = GeometryCommand_Read8(&c, 8);
    e.vertexCount = 0;
    e.ready = 0;
    e.triangleStripCounter = 0;
    e.quadStripCounter = 0;
    // Without a GL context there is no debug output to hear it.
    if (e.renderer->IsReady()) {
        const char *message = BeginMessage(e.primitiveKind);
        e.renderer->InsertDebugMessage(message, static_cast<int>(std::strlen(message)));
    }
}

// Takes a corner and three extents, with the far corner wrapping at 16 bits. Only the six faces
// are tested, so a box that encloses the whole view without a face in it counts as not visible.
void HandleBoxTest(GeometryEngine &e, GeometryCommand &c)
{
    s16 v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = static_cast<s16>(GeometryCommand_Read16(&c, 8 + 2 * i));
    }
    s16 x0 = v[0];
    s16 y0 = v[1];
    s16 z0 = v[2];
    s16 x1 = static_cast<s16>(v[0] + v[3]);
    s16 y1 = static_cast<s16>(v[1] + v[4]);
    s16 z1 = static_cast<s16>(v[2] + v[5]);
    const s16 corners[8][3] = {
        { x0, y0, z0 }, { x1, y0, z0 }, { x1, y1, z0 }, { x0, y1, z0 },
        { x0, y1, z1 }, { x0, y0, z1 }, { x1, y0, z1 }, { x1, y1, z1 },
    };
    BoxPoint points[8];
    for (int i = 0; i < 8; ++i) {
        s32 clip[4];
        TransformByClip(e, corners[i][0], corners[i][1], corners[i][2], clip);
        for (int k = 0; k < 4; ++k) {
            points[i].c[k] = clip[k];
        }
    }
    // Each face lists its corners in perimeter order, which ClipFace relies on to find neighbours.
    static constexpr int kFaces[6][4] = {
        { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 0, 3, 4, 5 }, { 1, 2, 7, 6 }, { 0, 1, 6, 5 }, { 2, 3, 4, 7 },
    };
    bool visible = false;
    for (const auto &face : kFaces) {
        if (FaceVisible(points, face)) {
            visible = true;
            break;
        }
    }
    if (visible) {
        GeometryRegisters.gxstat |= GXSTAT_BOX_TEST_VISIBLE;
    } else {
        GeometryRegisters.gxstat &= ~GXSTAT_BOX_TEST_VISIBLE;
    }
}

} // namespace SIM::G3
