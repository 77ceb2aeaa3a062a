#include "settings/ProcPASS.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "PassHash.h"
#include "ProgramFolder.h"
#include "RecordFile.h"
#include "Seams.h"
#include "SysFile.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"

#include <QDebug>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zano {
using namespace zano::literals;

namespace {

constexpr const char* kPassFile = "PASS0000.DEF";
constexpr const char* kTokenTag = "zano-open-code";

std::string passPath() { return Env().DataDir + kPassFile; }

const RecordKind kPassRec{
    .name = "passwords",
    .length = kPassRecLength,
    .fields = {},
    .freeRecord = {},
    .rule =
        [](std::string_view rec) {
          for (std::size_t k = 0; k < static_cast<std::size_t>(kPassSlotCount); ++k)
            if (rec.substr(k * kPassSlotLength, kPassSlotLength).find_first_not_of('\0') == std::string_view::npos)
              return false;
          return true;
        },
    .files = {"DATA/PASS0000.DEF"},
};
const RecordKindRegistrar kPassRecRegistered(kPassRec);

void tell(const std::string& first, const std::string& second = {}) {
  tellUser(QStringLiteral("ザノ"), cp932ToQString(second.empty() ? first : first + "\n" + second), MbCritical);
}

bool isHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

const RecordKind& PassRecKind() { return kPassRec; }

PassSlots PassRead() {
  PassSlots stored;
  PassReadWhole(stored);
  return stored;
}

bool PassReadWhole(PassSlots& stored) {
  stored.fill(std::string(kPassSlotLength, ' '));
  // The file is one record. The login may still take the slots of a file that holds more
  // (what it checks against is there), but a file that is not that one record whole is
  // damaged: false, and no change of password writes over it.
  const Records file = ReadRecords(nativePath(passPath()), kPassRecLength, ParseOf(kPassRec));
  if (file.state == RecordsState::Missing) return true;
  const std::string_view record = file.record(1);
  if (!record.empty())
    for (int k = 0; k < kPassSlotCount; ++k)
      stored[static_cast<std::size_t>(k)] =
          std::string(record.substr(static_cast<std::size_t>(k) * kPassSlotLength, kPassSlotLength));
  return file.whole() && file.count == 1;
}

bool PassWrite(const PassSlots& stored) {
  std::string record;
  for (const std::string& s : stored) {
    std::string slot = s.substr(0, kPassSlotLength);
    slot.resize(kPassSlotLength, ' ');
    record += slot;
  }
  return replaceFile(nativePath(passPath()), record, FileAccess::OwnerOnly);
}

int PassFilesMend() {
  int mended = 0;
  const std::string data = Env().DataDir;
  for (const std::string& folder : {data, data + "INIT\\"}) {
    for (const DirEntry& entry : DirList(0, folder + "*.*")) {
      if (!HoldsSecret(entry.name)) continue;
      const std::filesystem::path path = nativePath(folder + entry.name);
      struct stat st {};
      // A link is not followed: its target is no file of the program folder.
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0) continue;
      const bool done = ::chmod(path.c_str(), st.st_mode & 07700) == 0;
      qWarning().noquote() << QStringLiteral("%1: group or others could read it (mode %2); %3")
                                  .arg(QString::fromStdString(path.string()))
                                  .arg(st.st_mode & 07777, 4, 8, QChar('0'))
                                  .arg(done ? QStringLiteral("now readable by its owner alone (mode %1)")
                                                  .arg(st.st_mode & 07700, 4, 8, QChar('0'))
                                            : QStringLiteral("its mode could not be changed: ") +
                                                  QString::fromLocal8Bit(std::strerror(errno)));
      if (done) ++mended;
    }
  }
  return mended;
}

std::string PassTrim(std::string_view typed) {
  const std::size_t first = typed.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(typed.substr(first));
}

int PassEncode(int /*mode*/, const std::string& text, std::string& encoded) {
  encoded = passSlotMake(text);
  return encoded.empty() ? 1 : 0;
}

int PassMatch(const PassSlots& stored, const std::string& text) {
  // No password is empty: a slot that was once set to blanks alone opens nothing.
  if (text.empty()) return -1;
  for (int k = 0; k < kPassSlotCount; ++k)
    if (passSlotMatches(stored[static_cast<std::size_t>(k)], text)) return k;
  return -1;
}

int PassSlotLevel(int slot) { return slot == 0 ? 5 : slot; }

int PassChange(int level, const std::string& text) {
  if (level < 1 || level >= kPassSlotCount) return PassNoLevel;
  std::string encoded;
  if (PassEncode(0, text, encoded) != 0) return PassNotSaved;
  // The other slots go back as they were read: a file that could not be read whole
  // would come back holding this one password alone.
  PassSlots stored;
  if (!PassReadWhole(stored)) return PassNotSaved;
  stored[static_cast<std::size_t>(level)] = encoded;
  if (!PassWrite(stored)) return PassNotSaved;
  // A remembered login must not outlive the password it was made with.
  Registry& reg = Reg();
  if (!reg.RegGet("Open.Code").empty()) reg.RegDel();
  return PassChanged;
}

int PassSubmit(int mode, const std::string& pass, const std::string& confirm, int current,
               int& level) {
  level = current;
  if (mode == 1) {
    if (pass != confirm) {
      tell("新しいパスワードと確認のパスワードが違います。"_sj, "確認にも新しいパスワードを入力してください。"_sj);
      return PassSubmitMismatch;
    }
    // Leading blanks are not part of a password: blanks alone would store the empty one.
    if (PassTrim(pass).empty()) {
      tell("パスワードには１文字以上の文字が必要です。"_sj,
           "空白のパスワードは、最も低い利用権限（お客）のパスワードです。"_sj);
      return PassSubmitEmpty;
    }
    const int status = PassChange(current, PassTrim(pass));
    // Slot 0 is a level-5 password: the lowest level must not write it, and must not
    // be told that a password was set when none was.
    if (status == PassNoLevel) {
      tell("お客の利用権限にはパスワードを設定できません。"_sj,
           "空白のパスワードは、最も低い利用権限（お客）のパスワードです。"_sj);
      return PassSubmitNoLevel;
    }
    if (status == PassNotSaved) {
      tell("パスワードを保存できませんでした。"_sj);
      return PassSubmitFailed;
    }
    return PassSubmitOk;
  }
  // An empty box is the lowest level, as at the login; empty slots open nothing.
  if (pass.empty()) {
    level = 0;
    return PassSubmitOk;
  }
  const int slot = PassMatch(PassRead(), PassTrim(pass));
  if (slot < 0) {
    tell("パスワードが違います。"_sj);
    return PassSubmitWrong;
  }
  level = PassSlotLevel(slot);
  return PassSubmitOk;
}

// A token is "R", the slot digit, 32 hex digits of chance and 32 hex digits of a
// digest keyed with the slot's bytes.
namespace {
constexpr std::size_t kSecretLength = 32;
}  // namespace

std::string RememberSecret(bool make) {
  const std::filesystem::path store = Reg().StoreFile();
  if (store.empty()) return {};
  const std::filesystem::path file = store.parent_path() / "remember.key";
  std::string secret(kSecretLength, '\0');
  int fd = sys::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    std::size_t got = 0;
    bool failed = false;
    while (got < secret.size()) {
      const ssize_t n = sys::read(fd, secret.data() + got, secret.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = n < 0;
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    sys::close(fd);
    // A read that failed says nothing of the file: it stays, and what it keyed with it.
    if (failed) return {};
    if (got == kSecretLength && isHex(secret)) return secret;
    // Less, or other than the digits it is made of, is a secret a crash cut short while
    // it was made: it voids what it keyed, and a new one takes its place in one step.
    if (!make) return {};
    secret = randomHex(kSecretLength / 2);
    return secret.size() == kSecretLength && replaceFile(file, secret, FileAccess::OwnerOnly) ? secret : std::string();
  }
  if (!make || errno != ENOENT) return {};
  secret = randomHex(kSecretLength / 2);  // 128 random bits, as text
  if (secret.size() != kSecretLength) return {};
  // Made under its own name, so that of two first uses at once the later takes the
  // earlier's secret; what is not whole on the disk is removed again.
  fd = sys::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EEXIST ? RememberSecret(false) : std::string();
  const bool written = writeAll(fd, secret);
  const bool synced = written && sys::fsync(fd) == 0;
  if (sys::close(fd) == 0 && synced) return secret;
  sys::unlink(file.c_str());
  return {};
}

namespace {

std::string TokenKey(const std::string& secret, const std::string& slot) {
  return secret.empty() ? std::string() : secret + slot;
}

}  // namespace

std::string RememberMake(const PassSlots& stored, int slot) {
  if (slot < 0 || slot >= kPassSlotCount || passSlotEmpty(stored[static_cast<std::size_t>(slot)])) return {};
  const std::string key = TokenKey(RememberSecret(true), stored[static_cast<std::size_t>(slot)]);
  if (key.empty()) return {};
  const std::string body = "R" + std::to_string(slot) + randomHex(16);
  const std::string digest = keyedDigestHex(key, kTokenTag + body);
  return digest.empty() ? std::string() : body + digest;
}

int RememberLevel(const PassSlots& stored, const std::string& token) {
  if (token.size() != 66 || token[0] != 'R' || token[1] < '0' || token[1] > '5') return -1;
  if (!isHex(std::string_view(token).substr(2))) return -1;
  const int slot = token[1] - '0';
  const std::string& bytes = stored[static_cast<std::size_t>(slot)];
  if (passSlotEmpty(bytes)) return -1;
  const std::string key = TokenKey(RememberSecret(false), bytes);
  if (key.empty()) return -1;
  const std::string body = token.substr(0, 34);
  const std::string digest = keyedDigestHex(key, kTokenTag + body);
  if (digest.empty() || !sameSecret(digest, std::string_view(token).substr(34))) return -1;
  return PassSlotLevel(slot);
}

}  // namespace zano
