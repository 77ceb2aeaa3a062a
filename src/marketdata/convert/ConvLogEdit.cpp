// The "＊追加／修正" pages of a host log: products the host newly lists, or whose
// description it changed, put at the head of the additions area of the commodity master
// (ConvEdit), the records before their old place moving back by one, and the
// chart-settings rows moving with their records.
//
// Section lines used (numbered from 0, byte columns from 1):
//   2  name 3-26; the session sources 節１ .. 節６ at 29, 35, 41, 47, 53, 59 (4 bytes each)
//   5  market group name 3-10; related market-news codes 13-28
#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "convert/ConvLogRun.h"
#include "master/CodeRec.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/SaveList.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zano {

using namespace literals;

namespace {

// The product kind (byte 0 of the record) of a market group name.
std::string GroupKind(const std::string& group) {
  static const std::vector<std::pair<std::string, const char*>> kinds = {
      {"システム"_sj, "0"}, {"通産商品"_sj, "1"}, {"農水商品"_sj, "2"}, {"海外商品"_sj, "3"},
      {"国内株式"_sj, "4"}, {"海外株式"_sj, "5"}, {"東京外為"_sj, "6"}, {"海外外為"_sj, "7"},
      {"国内市況"_sj, "8"}, {"海外市況"_sj, "9"}, {"大蔵商品"_sj, "A"}};
  for (const auto& [name, kind] : kinds)
    if (group == name) return kind;
  return "0";
}

}  // namespace

int ConvEdit(const std::string& code, const ConvSection& section) {
  if (!IsPlainCode(code)) return 0;
  CodeTable& t = Codes();
  if (!t.CodeFile.isOpen()) return 0;
  // A damaged master keeps its bytes: the addition is refused, and the run says so.
  if (!CodeFileWritable()) return -1;
  // An addition that a crash or a failed step left is finished first: a new list must
  // never be written over it, and the area is read as it stands once it is whole.
  if (!MasterSaveFinish()) return -1;
  const int head = CodeAdditionsFirst();
  const int end = CodeAdditionsLast();
  const int count = t.CodeCount;
  int found = 0;
  for (int r = head; r <= count && found == 0; ++r)
    if (CodeKeyOf(r).substr(4, 4) == code) found = r;

  CodeRec own;
  if (found > 0 && CodeRecRead(found, own) != IoStatus::Ok) return -1;
  // The last record that moves back by one, and the last record the addition writes:
  // the product's old place, or the record the area grows into (a full area loses
  // its oldest addition there).
  const int last = found > 0 ? found - 1 : (count < end ? count : count - 1);
  const int top = std::max(last + 1, head);
  std::string moved;
  if (last >= head && t.CodeFile.readAt(static_cast<std::int64_t>(head - 1) * kCodeRecLen,
                                        static_cast<std::size_t>(last - head + 1) * kCodeRecLen, moved) != IoStatus::Ok)
    return -1;

  const std::string none;
  const std::string& names = section.size() > 2 ? section[2] : none;
  const std::string& group = section.size() > 5 ? section[5] : none;
  CodeRec rec = CodeRecFrom({});
  // Each field is taken by its bytes, without the half of a double-byte character that
  // a column would cut: a lone lead byte in the master would swallow the byte after it.
  rec.kind = GroupKind(RightTrim(ByteMidChars(group, 3, 8)));
  rec.trade = " ";
  rec.label = code;
  rec.code = code;
  // A control byte of the page (a TAB) is no text of the master: it goes in as a blank.
  const auto text = [](std::string t) {
    for (char& c : t)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return t;
  };
  rec.name = text(RightTrim(ByteMidChars(names, 3, 24)));
  for (std::size_t i = 0; i < rec.sessions.size(); ++i)
    rec.sessions[i] = text(ByteMidChars(names, 29 + 6 * static_cast<int>(i), 4));
  rec.news = text(ByteMidChars(group, 13, 16));
  // A changed product keeps what its signal test wrote; a new one starts blank.
  if (found > 0) {
    rec.signalRatio = own.signalRatio;
    rec.profitRate = own.profitRate;
    rec.lossRate = own.lossRate;
  }

  // The records and the chart-settings rows of head .. top change in one commit: killed
  // anywhere, the next start or reader of the master finishes it or finds it not begun,
  // and every product keeps its one record and its rows. A changed product takes its
  // own rows to the head; a new one starts with fresh rows.
  SaveList save(nativePath(MenuSaveList()));
  std::vector<int> rows{found > 0 ? top : 0};
  for (int r = head; r < top; ++r) rows.push_back(r);
  if (!LineRowsPlan(save, head, rows)) return -1;
  save.patch(t.CodeFile.path(), static_cast<std::int64_t>(head - 1) * kCodeRecLen, CodeRecBytes(rec) + moved);
  // A list left standing by a failed rename is finished now, as the next reader of the
  // master would finish it: the page is judged by what the files then hold.
  const SaveListStatus status = save.commit(CodePatcher());
  return status == SaveListStatus::Ok || (status == SaveListStatus::Incomplete && MasterSaveFinish()) ? 0 : -1;
}

}  // namespace zano
