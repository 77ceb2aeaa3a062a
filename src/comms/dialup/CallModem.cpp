// The dialogue of a dial-up call with the modem.
#include "dialup/CallModem.h"

#include "Cp932.h"
#include "RecordFile.h"
#include "program/FrameState.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <array>
#include <cmath>
#include <ctime>
#include <string_view>

namespace zano {

using namespace literals;

namespace {

constexpr int kEntryOffset = 4;         // port speed entry = speed index + 4
constexpr int kFirstOpenEntry = 7;      // 9600 bps
constexpr int kFirstOpenBits = 49;      // 8 data bits, no parity, 1 stop bit

// An empty text passes, so a missing kind or prefix does not block the call.
bool DialCharacters(std::string_view text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || std::string_view("*#,-WPT!@").find(c) != std::string_view::npos)) return false;
  return true;
}

bool Contains(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

}  // namespace

std::string SpeedText(int index) {
  static const std::array<const char*, 11> kTexts = {"  1200", "  2400", "  4800", "  9600", " 19200", " 38400",
                                                     " 57600", " 76800", "115200", "153600", "230400"};
  if (index < 0 || index >= static_cast<int>(kTexts.size())) return {};
  return kTexts[static_cast<std::size_t>(index)];
}

// Builds the string from trimmed fields, so the padding of the fixed-width record never reaches
// the modem. Kind "T", prefix "0", number "123" and line "##3" give "ATDT0123##3".
bool DialString(const std::string& portRecord, const std::string& lineType, const std::string& phone,
                std::string& dial) {
  using namespace initrec;
  const std::string kind = RightTrim(field::getText(portRecord, kDialKind, 1));
  std::string prefix = RightTrim(field::getText(portRecord, kPrefix, kPrefixLen));
  if (prefix == "しない"_sj) prefix.clear();
  const std::string line = RightTrim(lineType);
  const std::string number = RightTrim(phone);
  std::string tail;
  if (line.starts_with("通常"_sj))
    tail = number;
  else if (line == "##3" || line == "##32")
    tail = number + line;
  else
    tail = line + "-" + number;
  dial = "ATD" + kind + prefix + tail;
  // The check leaves out "ATD", whose letters A and D are not dial characters. On a refusal `dial`
  // is emptied, so no caller is left with a partial command.
  if (DialCharacters(kind + prefix + tail)) return true;
  dial.clear();
  return false;
}

int SecondOfDay(std::chrono::system_clock::time_point t) {
  const std::time_t whole = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction =
      std::chrono::duration<double>(t - std::chrono::system_clock::from_time_t(whole)).count();
  // Rounding can give 86400 in the last half second of the day, so the result is not strictly
  // below a day's seconds.
  return static_cast<int>(std::lround(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction));
}

std::string ConnectTimeText(int startSecond, std::chrono::system_clock::time_point t) {
  int elapsed = SecondOfDay(t + std::chrono::seconds(5)) - startSecond;
  // A negative difference means midnight has passed. Start 86390 and a time five seconds after
  // midnight give 10 - 86390 + 86400 = 20: fifteen real seconds and the five added.
  if (elapsed < 0) elapsed += 86400;
  return "接続時間: "_sj + FormatLong("#00", elapsed / 3600) + ":" + FormatLong("00", elapsed / 60 % 60) + ":" +
         FormatLong("00", elapsed % 60);
}

CallModem::CallModem(const CallParams& params, const std::string& portRecord)
    : params_(params), portRecord_(portRecord) {
  labels_[0] = params_.name;
  redials_ = FieldNumber(field::getText(portRecord_, initrec::kCalls, initrec::kCallsLen));
}

// The status lines for port and initialisation are set only after the second opening succeeds. The
// modem string itself is sent by the first Pass.
int CallModem::Open(RscComm& comm) {
  if (RscOpen(kFirstOpenBits, kFirstOpenEntry, 0, 0, params_.port, comm) != 0) return -1;
  RscClose(comm);
  if (RscOpen(kFirstOpenBits, params_.speed + kEntryOffset, 0, 0, params_.port, comm) != 0) return -1;
  labels_[2] = "ポート"_sj + std::to_string(params_.port) + "  " + comm.settings;
  labels_[3] = "モデムを初期化しています"_sj;
  return 0;
}

bool CallModem::Send(const std::string& text, RscComm& comm) {
  return RscWrite(static_cast<int>(text.size()), text, comm) == 0;
}

// A line feed left in the buffer counts as work because Pass takes off one line at a time. The
// wait after a busy line does not count, so the caller must keep calling Pass for the countdown to
// run.
bool CallModem::Busy() const {
  return initPhase_ == 1 || dial_ == Dial::Dial || hangUp_ == HangUp::Send || Contains(buffer_, "\n");
}

// Order within a pass: pending commands go out, the countdown moves, input is read, replies are
// judged, and the stop request comes last. A state set by a reply or by `stop` is therefore acted
// on in the next pass.
CallModem::End CallModem::Pass(bool stop, std::chrono::system_clock::time_point now, RscComm& comm) {
  if (initPhase_ == 1) {
    if (!Send(params_.modem + "\r\n", comm)) return End::SendFailed;
    initPhase_ = 2;
  }
  if (dial_ == Dial::Dial) {
    std::string dial;
    if (!DialString(portRecord_, params_.lineType, params_.phone, dial)) return End::SendFailed;
    labels_[1] = "電話番号："_sj + params_.phone + "（"_sj + params_.name + "）"_sj;
    labels_[3] = "ダイヤル中"_sj;
    if (!Send(dial + "\r", comm)) return End::SendFailed;
    dial_ = Dial::Dialled;
  }
  const int second = SecondOfDay(now);
  // Counts once per change of second, however many passes fall in it. A wait of 3 shows 3, 2, 1;
  // the next change sets Dial, and the pass after that sends the number.
  if (dial_ == Dial::BusyWait && second != lastSecond_) {
    if (counter_ > 0) {
      labels_[3] = "呼出待機："_sj + FormatLong("###", counter_) + "秒"_sj;
      --counter_;
    } else {
      dial_ = Dial::Dial;
    }
  }
  lastSecond_ = second;
  if (hangUp_ == HangUp::Send) {
    if (!Send("ATH0\r", comm)) return End::SendFailed;
    hangUp_ = HangUp::Sent;
  }
  int count = 0;
  RscCount(count, 0, 0, comm);
  // The waiting bytes are taken whole or not at all: a count that would overrun the limit stays
  // with the port for this pass.
  if (count > 0 && buffer_.size() + static_cast<std::size_t>(count) <= kCallBufferMax) {
    std::string text;
    RscRead(count, text, comm);
    buffer_ += text;
  }
  if (!buffer_.empty()) {
    if (initPhase_ == 2 && Contains(buffer_, "OK\r\n")) {
      // Leaving phase 2 keeps a later "OK" from being taken for the initialisation's reply and
      // starting another dial.
      initPhase_ = 0;
      dial_ = Dial::Dial;
    }
    if (hangUp_ == HangUp::Sent && Contains(buffer_, "OK\r\n")) return End::HungUp;
    if (dial_ == Dial::Dialled) {
      const std::size_t connect = buffer_.find("CONNECT");
      // The reply can arrive in pieces, so "CONNECT" counts only once a CR LF follows it; 7 is the
      // length of the word. Returning here leaves the reply and whatever came after it in buffer_.
      if (connect != std::string::npos && buffer_.find("\r\n", connect + 7) != std::string::npos) {
        startSecond_ = second;
        dial_ = Dial::Connected;
        return End::Connected;
      }
      if (Contains(buffer_, "BUSY")) {
        // The count covers redials, not the first call: with 2, the third busy reply ends the
        // dialogue. Moving to BusyWait also keeps the same "BUSY", if still in the buffer, from
        // being counted twice.
        if (redials_ <= 0) return End::Busy;
        counter_ = FieldNumber(field::getText(portRecord_, initrec::kWait, initrec::kWaitLen));
        dial_ = Dial::BusyWait;
        --redials_;
      } else if (Contains(buffer_, "NO DIALTONE")) {
        labels_[3] = "回線使用中"_sj;
        beep = true;
        return End::NoDialtone;
      }
    }
    const std::size_t lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      // Looked for only at the start of the buffer and once a line feed has arrived; behind
      // another line it is seen after that line has been removed.
      if (buffer_.size() > 9 && buffer_.starts_with("NO CARRIER")) return End::NoCarrier;
      buffer_.erase(0, lf + 1);
    }
  }
  // The first pass with `stop` only requests the hang-up. The next sends ATH0 and, if `stop` is
  // still set, ends with Stopped without waiting for the modem, unless an "OK" in the buffer gives
  // HungUp first.
  if (stop) {
    if (hangUp_ == HangUp::Sent) return End::Stopped;
    hangUp_ = HangUp::Send;
  }
  return End::Running;
}

}  // namespace zano
