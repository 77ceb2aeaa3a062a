/*
 * Filters Qt's mounted volumes down to ready ones with an optical file system, lowering the type's
 * case first so that its spelling does not matter.
 */
#include "Volumes.h"

#include <QStorageInfo>

namespace zano {

std::vector<std::filesystem::path> opticalVolumeRoots() {
  std::vector<std::filesystem::path> roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady()) continue;
    const QByteArray type = v.fileSystemType().toLower();
    if (type == "iso9660" || type == "udf") roots.emplace_back(v.rootPath().toStdString());
  }
  return roots;
}

}  // namespace zano
