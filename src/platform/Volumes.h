#pragma once
// The mounted volumes the program looks at for its data CD.
#include <filesystem>
#include <vector>

namespace zano {

// The root folders of the mounted, ready optical discs (ISO 9660 and UDF volumes).
std::vector<std::filesystem::path> opticalVolumeRoots();

}  // namespace zano
