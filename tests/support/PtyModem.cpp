// The scripted modem on a pseudo-terminal.
#include "PtyModem.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace zano::test {

namespace {
// A modem takes a moment to answer; the program must wait for it, not find it ready.
constexpr auto kAnswerDelay = std::chrono::milliseconds(20);
}  // namespace

// Opens the pseudo-terminal pair and keeps the slave's path for SlaveName. Throws if the system
// has no pair to give.
PtyModem::PtyModem() {
  char name[128] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  name_ = name;
  // The slave stays open here as well, so the master never sees a hang-up between the
  // program's opens of the port.
  termios t{};
  tcgetattr(slave_, &t);
  // Raw mode switches off echo, which would send the modem's own replies back to Run as commands,
  // and leaves CR and LF untranslated.
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
}

PtyModem::~PtyModem() {
  // Run sees the flag after its 10 ms poll at the latest, or after a reply in progress. The join
  // comes before the closes because the thread still uses master_.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(slave_);
  ::close(master_);
}

void PtyModem::Answer(const std::string& prefix, std::vector<std::string> replies) {
  // Reply takes the first rule that matches, so a longer prefix must be added before a shorter one
  // that also covers it.
  rules_.push_back({prefix, std::move(replies), 0});
}

void PtyModem::Start() { thread_ = std::thread([this] { Run(); }); }

std::vector<std::string> PtyModem::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

int PtyModem::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& c : Commands())
    if (c.starts_with(prefix)) ++n;
  return n;
}

bool PtyModem::Received(const std::string& prefix) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Count(prefix) == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void PtyModem::Run() {
  std::string line;
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
    char buf[256];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buf[i];
      // Skipping LF makes CR LF close one command, not two. A command split over several reads
      // collects in `line` until its CR.
      if (c == '\n') continue;
      if (c != '\r') {
        line += c;
        continue;
      }
      {
        // The lock ends before Reply, which sleeps, so Commands() is not held up meanwhile.
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(line);
      }
      Reply(line);
      line.clear();
    }
  }
}

void PtyModem::Reply(const std::string& command) {
  for (Rule& rule : rules_) {
    if (!command.starts_with(rule.prefix) || rule.replies.empty()) continue;
    // With the replies A and B, `next` runs 0, 1, 2 and the answers are A, B, B.
    const std::string& reply = rule.replies[std::min(rule.next, rule.replies.size() - 1)];
    ++rule.next;
    if (reply.empty()) return;
    std::this_thread::sleep_for(kAnswerDelay);
    const std::string bytes = "\r\n" + reply + "\r\n";
    if (::write(master_, bytes.data(), bytes.size()) < 0) return;
    return;
  }
}

}  // namespace zano::test
