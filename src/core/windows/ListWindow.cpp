// The pieces every list window shares.
#include "windows/ListWindow.h"

#include "Picture.h"

#include "NativePath.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "windows/FormFileDate.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>

namespace zano {

PictureWidget* LinePicture(QWidget* parent, const char* name) {
  auto* line = new PictureWidget(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->picture().setFont(CellFont());
  line->setFixedHeight(CellHeight);
  line->picture().resize(ScreenColumns() * CellWidth, CellHeight);
  return line;
}


bool FunPages::Set(int shift, CellScreen& line) {
  const int mode = Mode(shift);
  if (mode == shown_) return false;
  FunLineShow(mode == 1 ? record1_ : record2_, line);
  shown_ = mode;
  return true;
}

QCheckBox* CheckFileMake(QWidget* parent, const std::string& key) {
  auto* box = new QCheckBox(QStringLiteral("印刷・出力の範囲やファイル名を選択する"), parent);
  box->setObjectName(QStringLiteral("CheckFile"));
  box->setFocusPolicy(Qt::NoFocus);  // the keys stay with the list
  box->setChecked(ValInt(Reg().RegGet(key)) == 1);
  box->adjustSize();
  return box;
}

void CheckFileStore(const QCheckBox* box, const std::string& key) {
  Registry& reg = Reg();
  reg.Key = key;
  reg.RegSave(box->isChecked() ? "1" : "0");
}

void CheckFilePlace(QCheckBox* box, int buttonsTop) { box->move(8, buttonsTop + 4); }

bool ListOutputRun(ListOutput& out, const std::function<void(std::FILE* file)>& write) {
  if (out.ask) {
    int from = out.date, to = 0;
    std::string name = out.name;
    if (FileDateDialog(out.printer ? -1 : out.kind, out.base, from, to, name) != 1) return false;
    if (!out.printer) out.name = name;
  }
  if (out.printer) {
    PrintFont();
    PrintStart(0, 0, 0, 0, 0);
    write(nullptr);
    return true;
  }
  if (out.name.empty() || PathCheck(out.name) != 0) return false;
  const std::filesystem::path path = nativePath(out.name);
  std::FILE* file = std::fopen(path.c_str(), FileExists(out.name) ? "ab" : "wb");
  if (!file) return false;
  write(file);
  return std::fclose(file) == 0;
}

}  // namespace zano
