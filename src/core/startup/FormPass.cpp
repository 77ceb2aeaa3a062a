/*
 * Asks for a password and hands the text to PassSubmit together with the mode and the current
 * rights level. PassOKClick closes the dialog only when PassSubmit accepts the text; any other
 * answer keeps it open for another try. PassDialog runs it modally and turns the outcome into a
 * level.
 */
#include "startup/FormPass.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ProcPASS.h"
#include "settings/ProcZANO.h"
#include "windows/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zano {

FormPass::FormPass(int mode, QWidget* parent)
    : QDialog(parent), mode_(mode), level_(Zano().RightsLevel) {
  setObjectName("FormPass");
  setWindowTitle(mode == 1 ? QStringLiteral("パスワードの変更") : QStringLiteral("パスワードの入力"));
  setModal(true);

  LabelPASS = new QLabel(QStringLiteral("新しいパスワード"), this);
  LabelPASS->setObjectName("LabelPASS");
  LabelPASS->setGeometry(12, 14, 110, 22);
  sPASS = new QLineEdit(this);
  sPASS->setObjectName("sPASS");
  sPASS->setEchoMode(QLineEdit::Password);
  sPASS->setGeometry(126, 12, 170, 24);
  LabelEXIT = new QLabel(QStringLiteral("確認"), this);
  LabelEXIT->setObjectName("LabelEXIT");
  LabelEXIT->setGeometry(12, 46, 110, 22);
  sEXIT = new QLineEdit(this);
  sEXIT->setObjectName("sEXIT");
  sEXIT->setEchoMode(QLineEdit::Password);
  sEXIT->setGeometry(126, 44, 170, 24);
  PassOK = new QPushButton(QStringLiteral("OK"), this);
  PassOK->setObjectName("PassOK");
  PassOK->setDefault(true);
  PassOK->setGeometry(126, 80, 80, 26);
  PassNO = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  PassNO->setObjectName("PassNO");
  PassNO->setGeometry(216, 80, 80, 26);
  setFixedSize(310, 118);

  // The confirmation box belongs to mode 1. In other modes it stays hidden and empty, yet its text
  // is still passed to PassSubmit along with the mode.
  if (mode != 1) {
    LabelPASS->hide();
    LabelEXIT->hide();
    sEXIT->hide();
  }
  connect(PassOK, &QPushButton::clicked, this, &FormPass::PassOKClick);
  connect(PassNO, &QPushButton::clicked, this, &QDialog::reject);

  FormCenter(this);
  sPASS->setFocus();
}

void FormPass::PassOKClick() {
  // A copy goes to PassSubmit, so level_ changes only on PassSubmitOk and a refused try leaves it
  // alone.
  int level = level_;
  const int status = PassSubmit(mode_, qStringToCp932(sPASS->text()), qStringToCp932(sEXIT->text()),
                                Zano().RightsLevel, level);
  switch (status) {
    case PassSubmitOk:
      level_ = level;
      accept();
      return;
    case PassSubmitMismatch:
      // Only the confirmation is emptied on a mismatch; the new password stays as typed.
      sEXIT->clear();
      sEXIT->setFocus();
      return;
    default:
      // The refused text is selected, so that the next one typed replaces it.
      sPASS->selectAll();
      sPASS->setFocus();
      return;
  }
}

// A changed password (mode 1) gives the program's level even after OK, as does a cancel in either
// mode.
int PassDialog(int /*first*/, int mode) {
  FormPass dialog(mode);
  const int answer = runDialog(dialog);
  if (mode == 0 && answer == QDialog::Accepted) return dialog.Level();
  return Zano().RightsLevel;
}

}  // namespace zano
