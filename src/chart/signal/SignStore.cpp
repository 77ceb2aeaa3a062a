// 記憶 of the signal test into the commodity master.
#include "signal/SignStore.h"

#include "master/CodeRec.h"
#include "settings/ChartSettings.h"
#include "startup/SaveLeftovers.h"
#include "text/NumberFormat.h"

#include <algorithm>

namespace zano {

std::vector<int> SignSettingsStore(int product, const SignStoreFields& f) {
  // A save left unfinished names these records: replayed later, it would undo the store.
  if (!MasterSaveFinish()) return SelectionTargets(product);
  std::vector<int> failed;
  for (int target : SelectionTargets(product)) {
    CodeRec rec;
    if (CodeRecRead(target, rec) != IoStatus::Ok) {
      failed.push_back(target);
      continue;
    }
    // The fields are as wide as their templates: values beyond them would spill into
    // their neighbours' bytes.
    rec.signalRatio = FormatLong("####0", std::clamp(f.multiplier, 0, 99999));
    rec.profitRate = FormatLong("###0", std::clamp(f.profitRate, 0, 9999));
    rec.lossRate = FormatLong("###0", std::clamp(f.lossRate, 0, 9999));
    rec.signalFlags = std::to_string((f.takeOnSignal ? 1 : 0) + (f.stopOnSignal ? 2 : 0));
    rec.signalReverse = f.reverse ? "1" : "0";
    if (CodeRecWrite(target, rec) != IoStatus::Ok) failed.push_back(target);
  }
  return failed;
}

}  // namespace zano
