// The table's rows for the program's own settings: the password change, the environment
// settings, the product menu editor and the stock settings (its opening and its OK); the
// start's restoring of initial copies and its broker backup; a first start's seeding of
// the program folder; the secret a remembered login is keyed with.
#include "FaultTable.h"

#include "Cp932.h"
#include "ProgramFolder.h"
#include "RecordFile.h"
#include "TestSupport.h"
#include "menu/FormMemo.h"
#include "menu/FormMenu.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/FormPass.h"
#include "startup/ProcOPEN.h"
#include "windows/FormInit.h"
#include "windows/FormInitCorp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <sodium.h>

#include <cstdint>
#include <filesystem>

namespace zano::test {

using namespace zano::literals;

namespace {

// The salt of a password slot drawn from a fixed sequence while a run lasts, so that a
// run without a fault saves the same bytes each time.
class FixedRandom {
 public:
  FixedRandom() {
    // The library's first start draws from the source itself: it is made before the
    // sequence begins, so that every run draws the same.
    (void)sodium_init();
    randombytes_set_implementation(&kFixed);
    next_ = 1;
  }
  ~FixedRandom() { randombytes_set_implementation(&randombytes_sysrandom_implementation); }

 private:
  static const char* Name() { return "fixed"; }
  static std::uint32_t Random() {
    next_ = next_ * 1103515245u + 12345u;
    return next_;
  }
  static void Buf(void* to, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(Random() >> 16);
  }
  static inline std::uint32_t next_ = 1;
  static inline randombytes_implementation kFixed = {Name, Random, nullptr, nullptr, Buf, nullptr};
};

// What a row keeps in the settings store, read back after the run.
std::string Keys(std::initializer_list<const char*> keys) {
  std::string out;
  for (const char* k : keys) out += std::string(k) + "=" + Reg().RegGet(k) + "\n";
  return out;
}

template <typename T = QWidget>
T* Held(FaultRun& run, const char* name) {
  auto* w = static_cast<QWidget*>(run.held.get());
  return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

void Click(FaultRun& run, const char* name) {
  if (auto* b = Held<QPushButton>(run, name)) b->click();
}

// A dialog the row opens and the user closes again after the action.
template <typename W, typename... A>
W* Hold(FaultRun& run, A... args) {
  auto w = std::make_shared<W>(args...);
  run.held = std::static_pointer_cast<QWidget>(w);
  return w.get();
}

// ---- Password ------------------------------------------------------------------------------

struct PassRun {
  FixedRandom random;
  FormPass form{1};
};

void PassStore(FaultRun& run) {
  run.store().write(Env().DataDir + "PASS0000.DEF", readFile(std::filesystem::path(ZANO_DATA_DIR) / "DATA" /
                                                             "PASS0000.DEF"));
  Reg().Key = "Open.Code";
  Reg().RegSave("R1remembered");
}

// ---- Environment settings ------------------------------------------------------------------

std::string PortRec(int n) {
  using namespace initrec;
  std::string rec = std::string(kLength - 2, ' ') + "\r\n";
  field::putText(rec, kIdent, kIdentLen, "ZANO-PRT" + std::to_string(n));
  field::putText(rec, kSaver, kSaverLen, "  0");
  field::putText(rec, kPortName, kPortNameLen, n == 1 ? "標準ﾎﾟｰﾄ"_sj : std::string());
  field::putText(rec, kListTheme, 3, "000");
  rec[kSpeed] = static_cast<char>('0' + n);
  rec[kDialKind] = 'T';
  field::putText(rec, kPrefix, kPrefixLen, "しない"_sj);
  field::putText(rec, kCalls, kCallsLen, "  3");
  field::putText(rec, kWait, kWaitLen, " 60");
  for (int k = 0; k < 3; ++k) field::putText(rec, kModem + kModemLen * k, kModemLen, "ATZ" + std::to_string(n * 10 + k));
  return rec;
}

void EnvStore(FaultRun& run) {
  std::string ports;
  for (int n = 1; n <= 5; ++n) ports += PortRec(n);
  run.store().write(Env().DataDir + "INIT0000.DEF", ports);
  run.store().write("ZANO-WIN.DEF",
                    "テスト\r\n*D\r\nDATA=DATA\\\t\t\t\t\t\t;個人ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ\r\nCONV=CONV\\\t\t\t\t\t\t;ログ\r\n"
                    "*F\r\nMaxGOOD= 200\t\t\t\t\t;建玉\r\n"_sj);
  EnvRead();
}

// ---- Menu editor ---------------------------------------------------------------------------

void MenuStore(FaultRun& run) {
  run.store().writeSampleStore();
  CodeTableLoad(false);
  run.store().writeChartRowsNamingKeys();
  run.store().write(Env().MenuDir + "MEMO0001.DEF", "金の覚え書き\r\n二行目\r\n"_sj);
  std::string pages;
  for (int p = 0; p < 20; ++p) {
    std::string rec(22, ' ');
    const std::string name = "Page " + std::to_string(p + 1);
    rec.replace(0, name.size(), name);
    rec[20] = '\r';
    rec[21] = '\n';
    pages += rec;
  }
  run.store().write(Env().MenuDir + "MENU0000.DEF", pages);
}

void ClickItem(FaultRun& run, int i) {
  auto* l = Held<QLabel>(run, QStringLiteral("Label1_%1").arg(i).toUtf8().constData());
  if (!l) return;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(l, &press);
}

// ---- Stock settings ------------------------------------------------------------------------

// INIT0001.DEF with both outside sources on: the ＧＰＸ folders and the chart program.
void StockSourcesStore(FaultRun& run) {
  InitLinkRec gpx, netDe;
  gpx.item = {InitLinkItem{true, ""}, InitLinkItem{true, "GK\\"}, InitLinkItem{true, "GO\\"}};
  netDe.item[0] = {true, "NETDE\\CHART.EXE"};
  run.store().write(Env().DataDir + "INIT0001.DEF", InitLinkMake(gpx) + InitLinkMake(netDe));
}

// ｵﾌﾟｼｮﾝ → 株式設定, as the menu opens it; `answer` is what the user does in the window.
void StockSettings(FaultRun& run, const std::function<void(QDialog&)>& answer = {}) {
  AnswerDialogs(run, [] { InitCorpDialog(); }, answer);
}

}  // namespace

std::vector<FaultAction> SettingsFaultRows() {
  std::vector<FaultAction> rows;
  rows.push_back({"PasswordChange", PassStore,
                  [](FaultRun& run) {
                    auto p = std::make_shared<PassRun>();
                    run.held = std::shared_ptr<QWidget>(p, &p->form);
                    for (const char* box : {"sPASS", "sEXIT"}) Held<QLineEdit>(run, box)->setText(QStringLiteral("新しい鍵"));
                  },
                  [](FaultRun& run) { Click(run, "PassOK"); },
                  [](FaultRun&) { return Keys({"Open.Code"}); }});
  FaultAction env{"EnvironmentSettings", EnvStore,
                  [](FaultRun& run) {
                    Hold<FormInit>(run);
                    Held<QSlider>(run, "GrphBackBar")->setValue(40);
                    Held<QCheckBox>(run, "c2ANS_5")->setChecked(false);
                    Held<QLineEdit>(run, "i2ANS_41")->setText(QStringLiteral("300"));
                  },
                  [](FaultRun& run) { Click(run, "Command1"); },
                  [](FaultRun&) {
                    return Keys({"ListFore", "ListBack", "GrphFore", "GrphBack", "Conv.CostValue_1",
                                 "Conv.CostValue_2", "Conv.CostValue_3", "Conv.CostValue_4", "Conv.CostValue_5"});
                  }};
  // Its parts are saved in turn and a failure names what was saved and what was not.
  env.oneCommit = false;
  rows.push_back(env);
  rows.push_back({"MenuEditorSave", MenuStore,
                  [](FaultRun& run) {
                    // As the menu's command opens it: an editor that could not read its
                    // files says so and does not come up.
                    ASSERT_TRUE(MemoLoadedOrTold(*Hold<FormMemo>(run)));
                    ClickItem(run, 0);
                    Click(run, "CommandMenu2_2");  // 記憶
                    ClickItem(run, 6);
                    Click(run, "CommandMenu2_4");  // 貼付
                    ClickItem(run, 1);
                    Click(run, "CommandMenu2_1");  // 削除
                  },
                  [](FaultRun& run) { Click(run, "CommandEsc_2"); }});

  // 削除 of a product selection in the menu window: the third of five, the two after it
  // moving down one place.
  rows.push_back({"MenuSelectionDelete",
                  [](FaultRun& run) {
                    MenuStore(run);
                    const char* names[] = {"なし", "金銀", "貴金属", "指数", "穀物"};
                    for (int n = 1; n <= 5; ++n)
                      run.store().write(Env().MenuDir + "MENU-00" + std::to_string(n) + ".DEF",
                                        utf8ToCp932(names[n - 1]) + "\r\n   1   1\r\n");
                  },
                  [](FaultRun& run) {
                    auto* form = new FormMenu;
                    QMdiSubWindow* sub = run.frame().area()->addSubWindow(form);
                    form->Place();
                    sub->show();
                    ChildFrame::Settle();
                    if (auto* combo = form->findChild<QComboBox*>(QStringLiteral("ComboMenu")))
                      combo->setCurrentIndex(2);
                  },
                  [](FaultRun& run) {
                    run.answers = {AnsOk};
                    if (QWidget* w = run.window())
                      if (auto* b = w->findChild<QPushButton*>(QStringLiteral("CommandMenu_0"))) b->click();
                  },
                  [](FaultRun& run) {
                    std::string out;
                    QWidget* w = run.window();
                    if (auto* combo = w ? w->findChild<QComboBox*>(QStringLiteral("ComboMenu")) : nullptr)
                      for (int i = 0; i < combo->count(); ++i) out += combo->itemText(i).toStdString() + "|";
                    return out;
                  },
                  // A selection whose name could not be read stands in the list as such.
                  [](FaultRun& run) {
                    QWidget* w = run.window();
                    auto* combo = w ? w->findChild<QComboBox*>(QStringLiteral("ComboMenu")) : nullptr;
                    for (int i = 0; combo && i < combo->count(); ++i)
                      if (combo->itemText(i).endsWith(QStringLiteral("を読めません"))) return true;
                    return false;
                  }});

  rows.push_back({"StockSettingsOpening", StockSourcesStore, {}, [](FaultRun& run) { StockSettings(run); },
                  [](FaultRun& run) { return run.dialogShown; }});
  // The Go folder changed and saved with OK: both records in one save.
  rows.push_back({"StockSettingsSave", StockSourcesStore, {}, [](FaultRun& run) {
                    StockSettings(run, [](QDialog& d) {
                      d.findChild<QLineEdit*>(QStringLiteral("TextGpx_1"))->setText(QStringLiteral("GO2\\"));
                      d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                    });
                  }});

  // The start's restoring of missing settings files from their initial copies: two are
  // missing, one stands as the user changed it and is kept. The broker folder's INIT is
  // looked at once; DataDir's twice, as MenuDir is DataDir here.
  FaultAction init{"InitCopiesAtStart",
                   [](FaultRun& run) {
                     run.store().write(Env().DataDir + "INIT\\CONV0000.DEF", "conv initial\r\n");
                     run.store().write(Env().DataDir + "INIT\\WORD0000.DEF", "word initial\r\n");
                     run.store().write(Env().DataDir + "WORD0000.DEF", "word of the user's\r\n");
                     run.store().write(Env().DataDir + "$$13\\INIT\\ADDR0000.DEF", std::string(300, 'a'));
                   },
                   {},
                   [](FaultRun&) { InitCopiesRestore(); }};
  // Each file is restored on its own; the start goes on without one it could not.
  init.oneCommit = false;
  rows.push_back(init);

  // The start's one-time backup of the first broker folder's account files: all of them
  // in the backup folder, or no backup folder and the next start makes it.
  rows.push_back({"BrokerBackupAtStart",
                  [](FaultRun& run) {
                    for (const char* name : {"HIST0001.DAT", "GIVE0001.DAT", "BOOK0001.DAT"})
                      run.store().write(Env().DataDir + "$$13\\" + name, std::string(name) + std::string(200, 'x'));
                  },
                  {},
                  [](FaultRun&) { BrokerBackup(); }});

  // The start's set-up archive: unpacked into the program folder (a file in a folder it
  // makes, and one in DATA\ over the one there), then deleted. A start that fails part way leaves the
  // archive for the next start, which unpacks it again.
  FaultAction setup{"SetupArchiveAtStart",
                    [](FaultRun& run) {
                      run.store().write(Env().DataDir + "WORD0000.DEF", "word of the old release\r\n");
                      // Packed once: an archive holds its files' times, which each run's files would change.
                      static const std::string archive = [&run] {
                        const std::filesystem::path from = run.root().parent_path() / (run.root().filename().string() + ".SET");
                        std::filesystem::create_directories(from / "DATA");
                        std::filesystem::create_directories(from / "HELP");
                        writeFile(from / "HELP" / "README.TXT", "the new release\r\n");
                        writeFile(from / "DATA" / "WORD0000.DEF", "word of the new release\r\n");
                        std::string bytes = lhaPackedOnce(from, {"HELP/README.TXT", "DATA/WORD0000.DEF"});
                        std::filesystem::remove_all(from);
                        return bytes;
                      }();
                      run.store().write("ZANO_001.LZH", archive);
                    },
                    {},
                    [](FaultRun&) { SetupArchives(StartHooks{}); }};
  // Each file is put in place on its own; the archive goes once all are.
  setup.oneCommit = false;
  rows.push_back(setup);

  // A first start: the program folder made from the seed the program ships (a file in the
  // folder, one in DATA\, a password file); and a start after one that was stopped while
  // seeding (its mark, a copy cut short, one on its way in, one not begun). A start that
  // could not do all of it says so; the next start finishes or redoes it.
  const auto seeding = [](FaultRun& run) { return prepareProgramFolder(run.root() / "home", run.root() / "seed"); };
  const auto seed = [](FaultRun& run) {
    writeFile(run.root() / "seed" / "ZANO-WIN.DEF", "the environment\r\n");
    writeFile(run.root() / "seed" / "DATA" / "WORD0000.DEF", std::string(3000, 'w'));
    writeFile(run.root() / "seed" / "DATA" / "PASS0000.DEF", std::string(120, 'p'));
  };
  const auto stopped = [seed](FaultRun& run) {
    seed(run);
    writeFile(run.root() / "home" / kSeedingMarker, "");
    writeFile(run.root() / "home" / "ZANO-WIN.DEF", "the environment\r\n");
    writeFile(run.root() / "home" / "DATA" / "WORD0000.DEF", std::string(1000, 'w'));
    writeFile(run.root() / "home" / "DATA" / (std::string(kSeedPartPrefix) + "PASS0000.DEF.abcdef"), "pp");
  };
  for (const auto& [name, prepare] : {std::pair<const char*, std::function<void(FaultRun&)>>{"ProgramFolderSeededAtFirstStart", seed},
                                      {"ProgramFolderSeedingFinished", stopped}}) {
    FaultAction row{name, prepare, {}, [seeding](FaultRun& run) {
                      // As the program's start tells what it could not do.
                      const ProgramFolderState st = seeding(run);
                      if (!st.message.empty())
                        tellUser(QStringLiteral("ザノ"), QString::fromStdString(st.message), MbExclamation);
                    }};
    // Each file is copied on its own; the folder is finished by the next start.
    row.oneCommit = false;
    row.nextStart = [seeding](FaultRun& run) { (void)seeding(run); };
    rows.push_back(row);
  }

  // The login with "remember" ticked keys its token with the secret beside the settings
  // store: made at the first such login; made anew in place of one a crash left cut short;
  // a whole one kept, also when it cannot be read.
  for (const auto& [name, secret] : {std::pair{"RememberedLoginSecretMade", ""},
                                     std::pair{"RememberedLoginSecretCutShortMadeAnew", "0123456789"},
                                     std::pair{"RememberedLoginSecretKept", "0123456789abcdef0123456789abcdef"}}) {
    const std::string bytes = secret;
    rows.push_back({name,
                    [bytes](FaultRun& run) {
                      PassStore(run);
                      if (!bytes.empty()) writeFile(run.root() / "remember.key", bytes);
                      Zano().InstanceKey = "CTRL0001.$$$";
                    },
                    [](FaultRun& run) { run.held = std::make_shared<FixedRandom>(); },
                    [](FaultRun& run) {
                      LoginRequest request;
                      request.password = "8593";
                      request.remember = true;
                      const LoginResult r = LoginRun(request);
                      run.held = std::make_shared<LoginResult>(r);
                    },
                    [](FaultRun& run) {
                      const auto* r = static_cast<const LoginResult*>(run.held.get());
                      return "status " + std::to_string(r->status) + " level " + std::to_string(r->level) +
                             " token " + r->token;
                    }});
  }
  return rows;
}

}  // namespace zano::test
