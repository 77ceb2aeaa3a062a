#pragma once
// The stock settings window "株式設定": where the outside stock data lives, the ＧＰＸ
// archives (folders "Gk" and "Go") and the ＮｅｔＤｅチャート program, kept in records 1 and
// 2 of INIT0001.DEF.
#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zano {

struct InitCorpValues {
  bool Gpx = false;         // Check4(0): the ＧＰＸ data
  std::string GpxDir[2];    // TextGpx(0) the Gk folder, TextGpx(1) the Go folder (CP932)
  bool NetDe = false;       // Check4(1): the chart program's data
  std::string NetDeProgram; // TextNetDe(0): its executable
  std::string unread;       // INIT0001.DEF when it is there but unreadable or damaged
};

// What records 1 and 2 of INIT0001.DEF hold (all off and blank without the file).
InitCorpValues InitCorpLoad();
// The window's OK: writes records 1 and 2 (a folder or program is "1" and its text when
// the text is not blank, else "0" and blank), then switches the frame's menu entries
// and reloads GpxDir and CorpScale (GpxInit) and the chart program's day index
// (NetDeInit), or clears them for a source switched off. False when the file could not
// be written (nothing else is done).
bool InitCorpSave(const InitCorpValues& values);
// The menu's 株式設定: the window, unless its file cannot be read (then told, not shown).
void InitCorpDialog();

class FormInitCorp : public QDialog {
 public:
  explicit FormInitCorp(QWidget* parent = nullptr);

  InitCorpValues Values() const;
  void Show(const InitCorpValues& values);
  const std::string& Unread() const { return unread_; }

 private:
  void Enable();

  QCheckBox* Check4[2];
  QLineEdit* TextGpx[2];
  QPushButton* CommandDir[2];
  QPushButton* CommandEdit[2];
  QLineEdit* TextNetDe;
  QPushButton* CommandFile;
  std::string unread_;
};

}  // namespace zano
