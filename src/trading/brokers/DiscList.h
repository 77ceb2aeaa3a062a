#pragma once
// The commission discount steps of a broker account as the dialog FormDisc edits them:
// one line per step, newest first ("yymmdd ##0.0％"), adding or changing a step by its
// date, removing one, and the save into DISC<nnnn>.DAT.
//
// Texts are CP932.
#include <string>
#include <vector>

namespace zano {

class DiscList {
 public:
  DiscList(std::string folder, int account);

  void Load();
  // "追加/修正": the step of the two boxes (date yymmdd, percent) replaces the line of the
  // same date or goes before the first older one. False, and nothing changes, for a date
  // that is no calendar day or a percent outside 0.0 .. 100.0.
  bool Put(const std::string& dateText, const std::string& percentText);
  // "削除" of line `row`.
  void Remove(int row);
  // The boxes' texts for line `row`: date and percent.
  std::pair<std::string, std::string> Boxes(int row) const;
  // "OK": the lines as records, oldest first; records beyond them become free records.
  bool Write() const;

  std::string folder;
  int account = 0;
  std::vector<std::string> lines;
};

}  // namespace zano
