/*
 * Compares version texts made of an optional epoch, an upstream part and an optional revision, and
 * keeps the flag for a pending client update. A comparison cuts each text into ranges of its own
 * bytes, then compares the parts in turn until one differs; the sign of the result is what counts.
 * The flag is atomic, so one thread may set it while another asks.
 */
#include "common/ownpackage.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"

#include <cstring>

namespace {

// A mandatory update of the client itself is pending.
std::atomic<bool> s_wareLoftNeedForceUpgrade{false};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const char kZero[] = "0";


// Ranks a byte outside the digit runs: "~" is lowest at -1, a digit is 0, a letter keeps its ASCII
// value and the rest move up by 256. The UTF-8 byte 0x80 is -128 as a signed char and so becomes
// 128, still above "z" at 122.
int order(char c)
{
    const signed char value = static_cast<signed char>(c);
    if (isDigit(c))
        return 0;
    if (isAsciiLetter(c))
        return value;
    if (c == '~')
        return -1;
    if (c == '\0')
        return 0;
    return value + 256;
}

// Alternates between other text, compared byte by byte, and digit runs, compared as numbers of any
// length. For 1.10 and 1.9 the first differing digits give -8, but the first number has a digit
// left, so it is the larger and the result is 1.
int CmpFragment(const char *a, const char *aEnd, const char *b, const char *bEnd)
{
    while (a != aEnd && b != bEnd) {
        while (a != aEnd && b != bEnd && !(isDigit(*a) && isDigit(*b))) {
            const int ra = order(*a);
            const int rb = order(*b);
            if (ra != rb)
                return ra - rb;
            ++a;
            ++b;
        }
        // These digit loops do not test the end pointers. They stop there because a range that
        // gets this far ends at ":", "-" or NUL, none of which is a digit.
        while (*a == '0')
            ++a;
        while (*b == '0')
            ++b;
        int firstDiff = 0;
        while (isDigit(*a) && isDigit(*b)) {
            if (!firstDiff)
                firstDiff = *a - *b;
            ++a;
            ++b;
        }
        if (isDigit(*a))
            return 1;
        if (isDigit(*b))
            return -1;
        if (firstDiff)
            return firstDiff;
    }
    if (a == aEnd && b == bEnd)
        return 0;
    // A leftover "~" sorts before the end of the text, so 1.0~rc1 is lower than 1.0, while 1.0.1
    // is higher.
    if (a == aEnd)
        return *b == '~' ? 1 : -1;
    return *a == '~' ? -1 : 1;
}


// The three parts of one version, as ranges into its bytes.
struct VersionParts
{
    const char *epoch;
    const char *epochEnd;
    const char *upstream;
    const char *upstreamEnd;
    const char *revision = nullptr; // null: no revision
    const char *revisionEnd = nullptr;
};

VersionParts split(const char *start, const char *end)
{
    VersionParts parts;
    const char *colon = static_cast<const char *>(std::memchr(start, ':', size_t(end - start)));
    if (!colon) {
        parts.epoch = parts.epochEnd = start;
    } else {
        parts.epoch = start;
        parts.epochEnd = colon;
        // Without its leading zeros an epoch of 0 is empty, which makes 0:1.0 equal to 1.0.
        while (parts.epoch != parts.epochEnd && *parts.epoch == '0')
            ++parts.epoch;
        if (parts.epoch == parts.epochEnd && colon != start)
            parts.epoch = parts.epochEnd = colon + 1;
    }
    const bool hasEpoch = parts.epoch != parts.epochEnd;
    parts.upstream = hasEpoch ? parts.epochEnd + 1 : parts.epochEnd;

    const char *hyphen = nullptr;
    // The last hyphen counts: 1.0-beta-2 has the upstream part 1.0-beta and the revision 2.
    for (const char *p = parts.upstream; p < end; ++p) {
        if (*p == '-')
            hyphen = p;
    }
    parts.upstreamEnd = hyphen ? hyphen : end;
    if (hyphen && hyphen != parts.upstream) {
        parts.revision = hyphen + 1;
        parts.revisionEnd = end;
    }
    return parts;
}


int DoCmpVersion(const char *a, const char *aEnd, const char *b, const char *bEnd)
{
    const VersionParts pa = split(a, aEnd);
    const VersionParts pb = split(b, bEnd);

    if (const int r = CmpFragment(pa.epoch, pa.epochEnd, pb.epoch, pb.epochEnd))
        return r;
    if (const int r = CmpFragment(pa.upstream, pa.upstreamEnd, pb.upstream, pb.upstreamEnd))
        return r;
    if (pa.revision && pb.revision)
        return CmpFragment(pa.revision, pa.revisionEnd, pb.revision, pb.revisionEnd);
    // A missing revision compares as 0, so 1.0 equals 1.0-0 and is lower than 1.0-1.
    if (pa.revision)
        return CmpFragment(pa.revision, pa.revisionEnd, kZero, kZero + 1);
    if (pb.revision)
        return CmpFragment(kZero, kZero + 1, pb.revision, pb.revisionEnd);
    return 0;
}

} // namespace

int Utils::compareVersion(QString first, QString second)
{
    const QByteArray a = first.toUtf8();
    const QByteArray b = second.toUtf8();
    // The comparison ends at the first NUL byte.
    return DoCmpVersion(a.constData(), a.constData() + std::strlen(a.constData()), b.constData(),
                        b.constData() + std::strlen(b.constData()));
}

void Utils::setWareLoftNeedForceUpgrade(bool needed)
{
    s_wareLoftNeedForceUpgrade.store(needed, std::memory_order_release);
}

bool Utils::getWareLoftNeedForceUpgrade()
{
    return s_wareLoftNeedForceUpgrade.load(std::memory_order_acquire);
}

bool Utils::checkClientIsNeedToUpgrade(const QString &packageKey)
{
    if (!getWareLoftNeedForceUpgrade())
        return false;
    // The client's own package passes, or the pending update would block itself.
    if (packageKey == QLatin1String(kOwnPackageKey))
        return false;
    Q_EMIT SignalManagerSingleton::getInstance()->showForceDialog();
    PerformanceLogManager::buttonClickedError();
    return true;
}
