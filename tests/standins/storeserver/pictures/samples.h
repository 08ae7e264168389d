#pragma once

#include <QStringList>

// Pictures that no catalogue reply names, drawn for the picture tests beside the
// catalogue's: "{base}/pictures/sample/<name>/<w>x<h>.png".
namespace Samples {

// The sizes the scaling tests ask for, and kBenchCount small distinct pictures.
inline constexpr int kBenchCount = 200;
QStringList addresses();

} // namespace Samples
