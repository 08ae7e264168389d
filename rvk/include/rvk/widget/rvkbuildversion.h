#pragma once

#include <cstdint>

namespace Rvk {
namespace Widget {

// The toolkit version these headers belong to, one byte per component
// (major, minor, patch, build): 6.0.46.0.
inline constexpr std::int32_t kRvkHeaderVersion = 0x06002E00;

// The toolkit version a program was built against. Every source file that
// includes this header stamps it before main, always with the same value,
// so no file's initialiser depends on another's.
struct RvkBuildVersion
{
    static std::int32_t value;
};

namespace Internal {
inline const bool kBuildVersionStamped = (RvkBuildVersion::value = kRvkHeaderVersion, true);
} // namespace Internal

} // namespace Widget
} // namespace Rvk
