/*
 * Lays out a small modal window with the program's name, a line on its purpose, the version and an
 * OK button. The constructor settles all texts, so VInfoShow only has to centre the window and run
 * it; the dialog is a local object and is gone when that call returns.
 */
#include "windows/VInfo.h"

#include "Seams.h"
#include "windows/FormHelpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zano {

VInfo::VInfo(QWidget* parent) : QDialog(parent) {
  setObjectName("VInfo");
  setWindowTitle(QStringLiteral("バージョン情報"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("ザノ"), this);
  title->setObjectName("Label1");
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  title->setFont(big);
  auto* about = new QLabel(QStringLiteral("商品先物取引管理システム"), this);
  about->setObjectName("Label2");
  layout->addWidget(title);
  layout->addWidget(about);
  // Without an application version the label is not made at all, so no bare "Version " shows.
  if (!QCoreApplication::applicationVersion().isEmpty()) {
    auto* version = new QLabel(QStringLiteral("Version ") + QCoreApplication::applicationVersion(), this);
    version->setObjectName("Label3");
    layout->addWidget(version);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("Command1");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void VInfoShow() {
  VInfo dialog;
  FormCenter(&dialog);
  runDialog(dialog);
}

}  // namespace zano
