#pragma once
// The commission discount steps of a broker account as the dialog FormDisc edits them:
// one line per step, newest first ("yymmdd ##0.0％"), adding or changing a step by its
// date, removing one, and the save into DISC<nnnn>.DAT.
//
// Texts are CP932.
#include "brokers/BrokerFiles.h"

#include <string>
#include <vector>

namespace zano {

class DiscList {
 public:
  DiscList(std::string folder, int account);

  // The lines of the file's steps. Failed when the file is there but could not be read:
  // no lines, and `unread` keeps Write from putting that empty list over the steps.
  BrokerStatus Load();
  // What keeps the two boxes from making a step.
  enum class Refusal {
    None,
    Date,     // no calendar day as yymmdd, nor as yyyymmdd of 1950 .. 2049
    Percent,  // no number of 0.0 .. 100.0
  };
  // "追加/修正": the step of the two boxes (date yymmdd, or yyyymmdd as typed in full,
  // percent) replaces the line of the same date or goes before the first older one.
  // Anything but None, and nothing changes, for a date or percent that cannot be a step.
  Refusal Put(const std::string& dateText, const std::string& percentText);
  // "削除" of line `row`.
  void Remove(int row);
  // The boxes' texts for line `row`: date and percent.
  std::pair<std::string, std::string> Boxes(int row) const;
  // "OK": the lines as records, oldest first; records beyond them become free records.
  // False when nothing was written: the file could not be read at Load (`unread`), or
  // the write failed (the file is left as it was).
  bool Write() const;
  // The file's system name, for what the user is told.
  std::string FileName() const;

  std::string folder;
  int account = 0;
  std::vector<std::string> lines;
  bool unread = false;
};

}  // namespace zano
