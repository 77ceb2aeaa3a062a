#pragma once
// A modem at the far end of a pseudo-terminal: the program opens the slave by its path, and
// a thread of the fixture reads the commands it sends on the master (each closed by CR),
// records them and answers each as the test scripted, after a short delay, the way a modem
// answers: CR LF, the reply, CR LF.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zano::test {

class PtyModem {
 public:
  PtyModem();
  ~PtyModem();
  PtyModem(const PtyModem&) = delete;
  PtyModem& operator=(const PtyModem&) = delete;

  // The slave's path, for the settings key "RscPort1".
  const std::string& SlaveName() const { return name_; }
  // The master side, where the modem talks.
  int Master() const { return master_; }
  // The slave as the fixture keeps it open: the terminal settings the program gave the port.
  int Slave() const { return slave_; }

  // A command beginning with `prefix` is answered with the replies in turn, the last one
  // again once they run out; an empty reply answers nothing. Set before Start.
  void Answer(const std::string& prefix, std::vector<std::string> replies);
  void Start();
  // The commands received so far, without their CR.
  std::vector<std::string> Commands() const;
  // How many of them begin with `prefix`.
  int Count(const std::string& prefix) const;
  // Waits (up to five seconds) until a command beginning with `prefix` has arrived: the
  // program may send its last command and go on without waiting for the modem to read it.
  bool Received(const std::string& prefix) const;

 private:
  struct Rule {
    std::string prefix;
    std::vector<std::string> replies;
    std::size_t next = 0;
  };
  void Run();
  void Reply(const std::string& command);

  int master_ = -1, slave_ = -1;
  std::string name_;
  std::vector<Rule> rules_;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zano::test
