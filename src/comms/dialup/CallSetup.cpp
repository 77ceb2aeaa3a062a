// Preparing a dial-up call and opening its window.
#include "dialup/CallSetup.h"

#include "Cp932.h"
#include "RecordFile.h"
#include "Seams.h"
#include "dialup/FormCall.h"
#include "program/ConvRec.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <algorithm>

namespace zano {

using namespace literals;

// The date is split by division: 19991231 gives 99, 12 and 31. A zero `start` wins over any date.
std::string StartText(int start, int date) {
  if (start == 0) return {};
  if (date == 0) return "未取得データからアクセスを開始します"_sj;
  return FormatLong("00", date / 10000 % 100) + "年"_sj + FormatLong("00", date / 100 % 100) + "月"_sj +
         FormatLong("00", date % 100) + "日データからアクセスを開始します"_sj;
}

// The modem strings lie one after another in the record, kModemLen bytes each, so index 2 starts
// at kModem + 2 * kModemLen. The "ON" test is case-sensitive, and a blank switch gives "\N0".
std::string ModemText(const std::string& portRecord, int index, const std::string& errorCorrection) {
  using namespace initrec;
  if (index < 0 || index > 2) index = 0;
  std::string modem = RightTrim(field::getText(portRecord, static_cast<std::size_t>(kModem + kModemLen * index),
                                               kModemLen));
  return modem + (errorCorrection.starts_with("ON") ? "\\N3" : "\\N0");
}

int CallSetup(int host, int, int date, int start, const std::string&, const std::string&, const std::string&) {
  const ConvRec rec = ConvRecParse(ConvRecRead(ZanoFrame(), host));
  int port = FieldNumber(rec.port);
  // A host port of 0 means the host names none, and PortRead supplies the number. This has to come
  // before the speed and modem string are taken from the port record below.
  if (port != 0)
    PortRecordRead(port);
  else
    port = PortRead();
  const std::string& portRecord = Env().PortRecord;
  // Speed indexes rise with the speed, so the smaller one is the rate both allow: host 5 (38400)
  // and port 3 (9600) give 3.
  const int speed = std::min(FieldNumber(rec.speed), FieldNumber(field::getText(portRecord, initrec::kSpeed, 1)));
  CallShow(rec.name, rec.phone, rec.lineType, ModemText(portRecord, FieldNumber(rec.modemIndex), rec.errorCorrection),
           speed, StartText(start, date), port);
  return 0;
}

// The port record is not a parameter: the dial check reads Env().PortRecord, which must already be
// that of `port` when this is called. Both refusals also return 0, so the result does not tell
// whether a window opened.
int CallShow(const std::string& name, const std::string& phone, const std::string& lineType,
             const std::string& modem, int speed, const std::string& startText, int port) {
  CallParams params{RightTrim(name), RightTrim(phone), RightTrim(lineType), modem, speed, startText, port};
  // A host without a number cannot be dialled: the modem would take what stands before it
  // for a number.
  if (params.phone.empty()) {
    tellUser(QStringLiteral("エラー"),
             QStringLiteral("接続先（%1）の電話番号が登録されていません。").arg(cp932ToQString(params.name)),
             MbExclamation);
    return 0;
  }
  std::string dial;
  // Only the verdict is used here; CallModem builds the string again when it dials.
  if (!DialString(Env().PortRecord, params.lineType, params.phone, dial)) {
    tellUser(QStringLiteral("エラー"),
             QStringLiteral("電話番号、回線種別または内線発信に、ダイヤルに使えない文字があります。"
                            "接続先と通信の設定を確かめてください。"),
             MbExclamation);
    return 0;
  }
  // `params` is captured by reference, so the form has to be created before this function returns.
  ShowNew([&] { return new FormCall(params); });
  return 0;
}

void DialInstall() {
  CommsOpeners& comms = Openers().Comms;
  // The opener's `top`, `end` and `mode` arrive as CallSetup's unused argument, `date` and
  // `start`, in that order.
  comms.CallSetup = [](int host, int top, int end, int mode, const std::string& log, const std::string& loginId,
                       const std::string& password) { CallSetup(host, top, end, mode, log, loginId, password); };
  comms.CallShow = [](const std::string& name, const std::string& phone, const std::string& lineType,
                      const std::string& modem, int speed, const std::string& startText, int port) {
    return CallShow(name, phone, lineType, modem, speed, startText, port);
  };
}

}  // namespace zano
