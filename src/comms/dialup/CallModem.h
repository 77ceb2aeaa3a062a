#pragma once
// The dialogue of a dial-up call with the modem, one pass at a time: the modem's
// initialisation, the dial, redials after a busy line with a countdown between them, the
// hang-up when the user stops, and the replies that end the call. The connection window
// drives it and shows its status lines; it holds no window of its own.
//
// Texts are CP932; the line is the port control the caller opened.
#include "dialup/YltRSC.h"

#include <array>
#include <chrono>
#include <string>

namespace zano {

// What a call is made with.
struct CallParams {
  std::string name;       // host name
  std::string phone;      // telephone number
  std::string lineType;   // "通常", "##3", "##32" or a dialling prefix
  std::string modem;      // the modem initialisation string
  int speed = 0;          // speed index 0 .. 10
  std::string startText;  // kept, not shown
  int port = 0;
};

// The reception buffer never grows past this.
inline constexpr std::size_t kCallBufferMax = 30718;

// The speed text of a speed index 0 .. 10, right-aligned in six characters ("  9600");
// empty for any other index.
std::string SpeedText(int index);

// The dial string: "ATD", the port record's dialling kind, its outside-line prefix (not
// "しない"), then the number as the line kind wants it: for "通常" the number alone, for
// "##3" and "##32" the number and the line kind, for a dialling prefix the prefix, "-" and
// the number. False when a character of the number, line kind, prefix or dialling kind is
// not a dial character (digits, "*#,-WPT!@"): a CR or ";" would start another modem
// command.
bool DialString(const std::string& portRecord, const std::string& lineType, const std::string& phone,
                std::string& dial);

// Seconds since local midnight, rounded.
int SecondOfDay(std::chrono::system_clock::time_point t);
// "接続時間: " and the time connected at `t` since `startSecond`, "#00:00:00", counted
// five seconds ahead as the window always has shown it.
std::string ConnectTimeText(int startSecond, std::chrono::system_clock::time_point t);

class CallModem {
 public:
  enum class Dial { Idle, Dial, Dialled, BusyWait, Connected };
  enum class HangUp { None, Send, Sent };
  enum class End { Running, Connected, Busy, NoDialtone, NoCarrier, HungUp, Stopped, SendFailed };

  // `portRecord`: the InitRec the call takes its dialling kind, prefix, redial count and
  // wait from.
  CallModem(const CallParams& params, const std::string& portRecord);

  // Opens the port at 9600 bps, 8N1, closes it and opens it again at the call's speed.
  // 0, or -1 with comm.error telling why.
  int Open(RscComm& comm);
  // One pass of the dialogue; `stop` is the user's request to stop. Running until the
  // call is connected or over.
  End Pass(bool stop, std::chrono::system_clock::time_point now, RscComm& comm);
  // True when the next pass has work without waiting for the modem.
  bool Busy() const;

  // The status lines Label1(0) .. (4) as the dialogue leaves them.
  const std::array<std::string, 5>& Labels() const { return labels_; }
  // Set by "NO DIALTONE": the window sounds the beep and clears it.
  bool beep = false;
  int StartSecond() const { return startSecond_; }
  Dial DialState() const { return dial_; }
  HangUp HangUpState() const { return hangUp_; }
  int RedialsLeft() const { return redials_; }
  const std::string& Buffer() const { return buffer_; }
  const CallParams& Params() const { return params_; }

 private:
  bool Send(const std::string& text, RscComm& comm);

  CallParams params_;
  std::string portRecord_;
  std::array<std::string, 5> labels_;
  std::string buffer_;
  int initPhase_ = 1;
  Dial dial_ = Dial::Idle;
  HangUp hangUp_ = HangUp::None;
  int redials_ = 0;
  int counter_ = 0;
  int lastSecond_ = -1;
  int startSecond_ = 0;
};

}  // namespace zano
