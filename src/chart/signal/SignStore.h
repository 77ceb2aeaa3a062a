#pragma once
// 記憶 of the signal test: its settings go into the commodity master records of the
// chart's product, or of every product of the multi-product selection, so the next chart
// of those products starts from them.
#include <string>
#include <vector>

namespace zano {

struct SignStoreFields {
  int multiplier = 0;   // 差額の … 倍 (also when its box is locked)
  int profitRate = 0;   // 利益率
  int lossRate = 0;     // 損失率
  bool takeOnSignal = false, stopOnSignal = false, reverse = false;
};

// Reads, changes and writes back each target record through the master's record writer:
// the multiplier ("####0"), the two rates ("###0"), the digit 1 × シグナルでも利食 +
// 2 × シグナルでも損切 and the reverse digit; every other byte as read. A record that
// cannot be read is not written. Returns the records that could not be stored (empty
// when all were).
std::vector<int> SignSettingsStore(int product, const SignStoreFields& fields);

}  // namespace zano
