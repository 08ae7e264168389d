#include <rvk/widget/rvkbuildversion.h>

namespace Rvk {
namespace Widget {

// Constant-initialised, so it reads 0 and never garbage before the stamps run.
std::int32_t RvkBuildVersion::value = 0;

} // namespace Widget
} // namespace Rvk
