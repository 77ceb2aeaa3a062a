#pragma once
// The connection window "接続状況": opens the serial port, initialises the modem, dials
// (again after a busy line) and shows the connection time once the modem has connected.
// The calling runs inside the window's first activation, one dialogue pass at a time,
// letting events run between passes so that "ｷｬﾝｾﾙ" can stop it. The line stays open until
// the window closes, which hangs the modem up.
#include "dialup/CallModem.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace zano {

class FormCall : public QWidget {
 public:
  explicit FormCall(const CallParams& params, QWidget* parent = nullptr);
  ~FormCall() override;

  const CallModem& Modem() const { return modem_; }
  // How the dialogue ended; Running before it ends (and while it runs).
  CallModem::End LastEnd() const { return end_; }
  bool Calling() const { return running_; }
  bool Connected() const { return connected_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Esc presses "ｷｬﾝｾﾙ" (or "切断(&C)") while it is enabled, and asks to close after.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Place();
  void Call();
  void ShowLabels();
  void ShowConnected();
  void Tick();
  void Stop();
  void AskClose();

  CallModem modem_;
  RscComm comm_;
  std::array<QLabel*, 5> Label1{};
  QPushButton* CallStop = nullptr;
  QPushButton* Command1 = nullptr;
  QTimer* Timer2 = nullptr;
  CallModem::End end_ = CallModem::End::Running;
  bool activated_ = false, running_ = false, connected_ = false, force_ = false;
};

}  // namespace zano
