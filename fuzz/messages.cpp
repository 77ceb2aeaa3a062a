// The numbered message file CHK.DEF as any bytes: every record read, and every message
// box the program would show from it, with its second line where the flags ask for one.
#include "FuzzSupport.h"
#include "screen/Messages.h"

using namespace zano;
using zano::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);
  fuzz::ProgramFolder here;
  here.write("CHK.DEF", in);

  MessageRequest shown;
  const MessageHandler quiet = setMessageHandler([&](const MessageRequest& r) {
    shown = r;
    return static_cast<int>(AnsNo);
  });
  const int records = static_cast<int>(in.size() / kMessageRecordLength);
  for (int n = -1; n <= records + 1; ++n) {
    const std::string record = MessageRecord("CHK.DEF", n);
    // A record the message compiler never writes is not taken: nothing, or a text of the
    // same place read before stands for it.
    if (n >= 1 && n <= records) {
      const std::string_view stored = in.substr(static_cast<std::size_t>(n - 1) * kMessageRecordLength, kMessageRecordLength);
      if (RecordParses(MessageRecKind(), stored))
        FUZZ_CHECK(record == stored);
      else
        FUZZ_CHECK(record.empty() || RecordParses(MessageRecKind(), record));
    } else {
      FUZZ_CHECK(record.empty());
    }

    for (int wanted = 1; wanted <= 3; ++wanted) {
      // The handler's answer, or 3 (cancelled) for a question no text of which could be read.
      const int answer = ChkMsgBox(n, wanted);
      FUZZ_CHECK(answer == 2 || answer == 3);
      FUZZ_CHECK(shown.buttons == MbOk || shown.buttons == MbOkCancel || shown.buttons == MbYesNo ||
                 shown.buttons == MbYesNoCancel);
      const int buttons = shown.buttons == MbYesNoCancel ? 3 : shown.buttons == MbOk ? 1 : 2;
      FUZZ_CHECK(shown.defaultButton >= 1 && shown.defaultButton <= buttons);
      FUZZ_CHECK(shown.icon == MbNoIcon || shown.icon == MbQuestion || shown.icon == MbExclamation);
    }
  }
  setMessageHandler(quiet);
  return 0;
}
