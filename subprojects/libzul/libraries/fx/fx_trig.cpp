#include "fx/fx_trig.h"

#include <climits>

#include "fx/fx.h"

namespace {

// The tables are defined by formula; they are built at compile time in long
// double, whose error is far below the distance of any entry from a rounding
// boundary.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

constexpr long double SinSeries(long double x)
{
    long double term = x;
    long double sum = x;
    for (int n = 1; n < 16; n++) {
        term = -term * x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr long double CosSeries(long double x)
{
    long double term = 1;
    long double sum = 1;
    for (int n = 1; n < 16; n++) {
        term = -term * x * x / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// sin(2 pi i / 4096), reduced to the first octant so the series stays short:
// quadrants 1 and 3 read the cosine, quadrants 2 and 3 are negated.
constexpr long double SinOfStep(int i)
{
    int step = i % 1024;
    long double angle = 2 * kPi * step / 4096;
    long double complement = 2 * kPi * (1024 - step) / 4096;
    long double value;
    if ((i / 1024) % 2 == 0) {
        value = step <= 512 ? SinSeries(angle) : CosSeries(complement);
    } else {
        value = step <= 512 ? CosSeries(angle) : SinSeries(complement);
    }
    return i >= 2048 ? -value : value;
}

constexpr int RoundToNearest(long double value)
{
    return value >= 0 ? static_cast<int>(value + 0.5L) : -static_cast<int>(-value + 0.5L);
}

constexpr std::array<s16, 4096 * 2> MakeSinCosTable()
{
    std::array<s16, 4096 * 2> table{};
    for (int i = 0; i < 4096; i++) {
        table[2 * i] = static_cast<s16>(RoundToNearest(4096 * SinOfStep(i)));
        table[2 * i + 1] = static_cast<s16>(RoundToNearest(4096 * SinOfStep((i + 1024) % 4096)));
    }
    return table;
}

// Euler's series for the arctangent; each term at most half the one before
// for 0 <= x <= 1.
constexpr long double Atan(long double x)
{
    long double ratio = x * x / (1 + x * x);
    long double term = x / (1 + x * x);
    long double sum = term;
    for (int n = 1; n < 70; n++) {
        term = term * ratio * (2 * n) / (2 * n + 1);
        sum += term;
    }
    return sum;
}

constexpr std::array<u16, 129> MakeAtanTable()
{
    std::array<u16, 129> table{};
    for (int i = 0; i <= 128; i++) {
        table[i] = static_cast<u16>(RoundToNearest(Atan(i / 128.0L) * 32768 / kPi));
    }
    return table;
}

constexpr std::array<s16, 4096 * 2> kSinCosTable = MakeSinCosTable();
constexpr std::array<u16, 129> kAtanTable = MakeAtanTable();

static_assert(kSinCosTable[2 * 1] == 6 && kSinCosTable[2 * 512] == 2896);
static_assert(kSinCosTable[2 * 1024] == 4096 && kSinCosTable[2 * 1024 + 1] == 0);
static_assert(kAtanTable[1] == 81 && kAtanTable[127] == 8151 && kAtanTable[128] == 8192);

// The polynomials take u from 0 to 2^32, the angle u / 2^32 * pi/4, and
// return 0.32 values; every shift truncates.
constexpr u64 kOne32 = u64{1} << 32;

u64 SinPoly(u64 u)
{
    if (u == kOne32) {
        return 0xB504F334;
    }
    u64 h = (u * u) >> 32;
    u64 p = kOne32 - ((h * 36796552) >> 32);
    p = kOne32 - ((((h * 63079804) >> 32) * p) >> 32);
    p = kOne32 - ((((h * 132467588) >> 32) * p) >> 32);
    p = 0xC90FDAA2 - ((((h * 346799334) >> 32) * p) >> 32);
    return (p * u) >> 32;
}

u64 CosPoly(u64 u)
{
    if (u == kOne32) {
        return 0xB504F334;
    }
    u64 h = (u * u) >> 32;
    u64 p = kOne32 - ((h * 47309853) >> 32);
    p = kOne32 - ((((h * 88311725) >> 32) * p) >> 32);
    p = kOne32 - ((((h * 220779313) >> 32) * p) >> 32);
    p = kOne32 - ((((h * 1324675879) >> 32) * p) >> 32);
    return p;
}

struct Octant {
    s32 k;
    u64 f;
};

// The magnitude of x in units of pi/4 (4/pi is 0x145F306DD in 32.32):
// octant and the fraction within it, mirrored in odd octants.
Octant SplitOctant(s32 x)
{
    u64 magnitude = x < 0 ? 0 - static_cast<u64>(static_cast<s64>(x)) : static_cast<u64>(x);
    s64 b = static_cast<s64>(magnitude * 0x145F306DDull) >> 12;
    Octant octant{static_cast<s32>(static_cast<u32>(static_cast<u64>(b) >> 32)),
                  static_cast<u64>(b) & 0xFFFFFFFF};
    if (octant.k & 1) {
        octant.f = kOne32 - octant.f;
    }
    return octant;
}

s32 AtanRatio(s32 numerator, s32 denominator)
{
    return kAtanTable[FX_Div(numerator, denominator) >> 5];
}

}

const std::array<s16, 4096 * 2> FX_SinCosTable = kSinCosTable;
const std::array<u16, 129> FX_AtanTable = kAtanTable;

s32 FX_SinAngle(u16 angle)
{
    return kSinCosTable[(angle >> 4) * 2];
}

s32 FX_CosAngle(u16 angle)
{
    return kSinCosTable[(angle >> 4) * 2 + 1];
}

s64 FX_SinRad64(s32 x)
{
    Octant o = SplitOctant(x);
    u64 v = ((o.k + 1) & 2) ? CosPoly(o.f) : SinPoly(o.f);
    s64 result = static_cast<s64>(v);
    if (o.k & 4) {
        result = -result;
    }
    return x < 0 ? -result : result;
}

s64 FX_CosRad64(s32 x)
{
    Octant o = SplitOctant(x);
    u64 v = ((o.k + 1) & 2) ? SinPoly(o.f) : CosPoly(o.f);
    s64 result = static_cast<s64>(v);
    return ((o.k + 2) & 4) ? -result : result;
}

s32 FX_AtanIdx(s32 x)
{
    if (x >= 0) {
        if (x < 4096) {
            return kAtanTable[x >> 5];
        }
        if (x == 4096) {
            return 0x2000;
        }
        return 0x4000 - kAtanTable[FX_Inv(x) >> 5];
    }
    if (x > -4096) {
        return -kAtanTable[(-x) >> 5];
    }
    if (x == -4096) {
        return -0x2000;
    }
    // -INT_MIN does not exist; its reciprocal rounds to 0 like INT_MAX's.
    s32 magnitude = x == INT_MIN ? INT_MAX : -x;
    return kAtanTable[FX_Inv(magnitude) >> 5] - 0x4000;
}

s32 FX_Atan2Idx(s32 y, s32 x)
{
    // Halving both keeps the direction and makes every magnitude exist.
    if (x == INT_MIN || y == INT_MIN) {
        x >>= 1;
        y >>= 1;
    }
    if (y == 0) {
        return x >= 0 ? 0 : -32768;
    }
    if (x == 0) {
        return y > 0 ? 16384 : -16384;
    }
    if (y > 0) {
        if (x > 0) {
            if (y < x) {
                return AtanRatio(y, x);
            }
            return y == x ? 8192 : 16384 - AtanRatio(x, y);
        }
        if (-x < y) {
            return 16384 + AtanRatio(-x, y);
        }
        return -x == y ? 24576 : 32768 - AtanRatio(y, -x);
    }
    if (x < 0) {
        if (-y < -x) {
            return -32768 + AtanRatio(-y, -x);
        }
        return -y == -x ? -24576 : -16384 - AtanRatio(-x, -y);
    }
    if (-y > x) {
        return -16384 + AtanRatio(x, -y);
    }
    return -y == x ? -8192 : -AtanRatio(-y, x);
}
