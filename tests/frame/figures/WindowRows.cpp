// The window table's rows of the figure table: every window of the window table
// (EveryWindowCases), opened as the user opens it in the frame of the first size, read
// whole as it is drawn (every picture's texts, every label and caption, every line edit and
// every grid cell) at every position of every scroll bar it shows, maximised and at the
// size it comes back to. No row lists the places it reads: a window joins the sweep as it
// joins the table. What a window shows that breaks the rules and is not mended yet is named
// below with its reason, as the crawler names its faults let stand.
#include "FigureTable.h"

#include "../EveryWindowCases.h"
#include "../FrameFixture.h"
#include "ChildFrame.h"
#include "main/MDIZano.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <memory>

namespace zano::test {
namespace {

// The fixture's program folder with the real frame of the first size, its boxes answered
// as the user answers them.
class WindowPlace : public FrameFixture {
 public:
  WindowPlace() { SetUp(); }
  ~WindowPlace() override { TearDown(); }
  void TestBody() override {}

  void SetUp() override {
    FrameFixture::SetUp();
    AddOptionProduct();
    FirstSizeFrame(true);
    store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
    store->write(Env().DataDir + "$$13\\CODE0000.DEF", "PP11\r\n");
    previous = setMessageHandler([](const MessageRequest& r) { return r.buttons == MbYesNoCancel ? AnsNo : AnsOk; });
    previousDialog = setDialogHandler([](QDialog&) { return QDialog::Accepted; });
  }
  void TearDown() override {
    frame.reset();
    ChildFrame::Settle();
    setDialogHandler(previousDialog);
    setMessageHandler(previous);
    ResetForms();
    Zano().ScreenFont.clear();
    FrameFixture::TearDown();
  }

  using FrameFixture::store;
  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  DialogHandler previousDialog;
};

// The positions a scroll bar is read at: from its start to its end, a dozen steps at most.
std::vector<int> Positions(const QScrollBar& bar) {
  std::vector<int> out;
  const int span = bar.maximum() - bar.minimum();
  const int step = std::max(1, (span + 11) / 12);
  for (int v = bar.minimum(); v < bar.maximum(); v += step) out.push_back(v);
  out.push_back(bar.maximum());
  return out;
}

// Everything the window shows now, as drawn. Across, a text is held by its glyphs'
// advance; up and down by the band its glyphs fill, its line less a fifth above and below
// (the line of a font holds leading and a descent that most glyphs leave empty: the
// windows' rows are laid out for the cell font, whose line is a pixel or two shorter than
// the desktop's).
std::vector<ShownText> Shown(QWidget& window, TextRecorder& rec) {
  window.grab();  // every label and caption painted as it stands
  std::vector<ShownText> out;
  // A text whose surface shows nothing (scrolled out of its view, under a sibling) is not
  // on screen: it covers nothing.
  for (ShownText& t : rec.Texts(window.rect()))
    if (!t.text.empty() && !t.room.isEmpty()) out.push_back(t);
  for (ShownText& t : GridTexts(window))
    if (!t.room.isEmpty()) out.push_back(t);
  for (ShownText& t : out) t.rect.adjust(0, t.rect.height() / 5, 0, -(t.rect.height() / 5));
  return out;
}

// The window read at every position of every scroll bar it shows, one bar at a time.
void ReadEveryScroll(QWidget& window, TextRecorder& rec, const std::string& where, std::vector<FigureField>& out) {
  out.push_back(FigureField{where, Shown(window, rec), {}, {}});
  for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
    if (!bar->isVisibleTo(&window) || bar->maximum() <= bar->minimum()) continue;
    const int start = bar->value();
    for (const int v : Positions(*bar)) {
      if (v == start) continue;
      bar->setValue(v);
      ChildFrame::Settle();
      out.push_back(FigureField{where + ", " + bar->objectName().toStdString() + " at " + std::to_string(v),
                                Shown(window, rec), {}, {}});
    }
    bar->setValue(start);
    ChildFrame::Settle();
  }
}

// The faults the rows find and that are not mended yet, by window and kind: "cut" a text
// not inside its room, "covers" two texts covering each other. A figure that reads other
// than it is, or two figures run together, is never let stand.
struct OpenFigureFault {
  const char* window;
  const char* kind;
  const char* why;
};
constexpr const char* kScrolledLines =
    "a line of a list picture scrolled sideways, or of a page scrolled up, stands cut by the edge of its view; "
    "the view does not keep whole lines";
constexpr OpenFigureFault kOpenFigureFaults[] = {
    {"FormCont", "cut", kScrolledLines},
    {"FormContLine", "cut", kScrolledLines},
    {"FormBook", "cut", kScrolledLines},
    {"FormHist", "cut", kScrolledLines},
    {"FormGood", "cut", kScrolledLines},
    {"FormGoodList", "cut", kScrolledLines},
    {"FormGoodList", "covers",
     "a line of the table scrolled partly past the view's top or bottom edge is measured whole, and so meets the "
     "key line or the buttons beyond that edge"},
    {"FormHttpPage", "cut", kScrolledLines},
    {"FormHttpData", "cut", kScrolledLines},
    {"FormHttpCorp", "cut", kScrolledLines},
    {"FormHttpGrph", "cut", kScrolledLines},
    {"FormRate", "cut", kScrolledLines},
};

const char* Excused(const std::string& failure) {
  const std::string window = failure.substr(0, failure.find(','));
  const std::string kind = failure.find(" not inside its room") != std::string::npos ? "cut"
                           : failure.find(" cover each other") != std::string::npos  ? "covers"
                                                                                     : "";
  for (const OpenFigureFault& f : kOpenFigureFaults)
    if (window == f.window && kind == f.kind) return f.why;
  return nullptr;
}

FigureRow Row(const std::string& name) {
  static std::map<std::string, std::string> names;
  const char* rowName = names.emplace(name, "Window" + name).first->second.c_str();
  return {rowName, [name](const SweepFont& font) {
            std::vector<FigureField> out;
            WindowPlace program;
            const AppFontScope scope(font.family);
            Zano().ScreenFont = font.screenFont;
            program.frame = std::make_unique<MDIZano>();
            program.frame->show();
            ChildFrame::Settle();
            std::vector<WindowCase> table = EveryWindowCases(Env().DataDir + "$$13\\", program.store->root());
            const auto it = std::find_if(table.begin(), table.end(), [&](const WindowCase& w) { return w.name == name; });
            if (it == table.end()) {
              ADD_FAILURE() << name << " is no longer in the window table";
              return out;
            }
            if (!program.frame->ProductMenu()) program.frame->Item(QStringLiteral("MenuLineMenu_0"))->trigger();
            ChildFrame::Settle();
            it->open();
            for (int i = 0; i < 20; ++i) ChildFrame::Settle();
            ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
            QMdiSubWindow* active = program.frame->mdiArea()->activeSubWindow();
            QPointer<QWidget> form = active ? active->widget() : nullptr;
            if (!form) {
              ADD_FAILURE() << name << " did not open";
              return out;
            }
            TextRecorder rec(*form);
            // Drawn afresh maximised, then at the size it comes back to.
            for (const bool maximised : {true, false}) {
              QMdiSubWindow* sub = ChildFrame::SubOf(form);
              if (!form || !sub) break;
              if (maximised) sub->showMaximized();
              else sub->showNormal();
              ChildFrame::Settle();
              ReadEveryScroll(*form, rec, name + (maximised ? ", maximised" : ", restored"), out);
            }
            for (QMdiSubWindow* other : program.frame->mdiArea()->subWindowList())
              if (other->widget() != program.frame->ProductMenu()) other->close();
            ChildFrame::Settle();
            program.frame.reset();
            ChildFrame::Settle();
            return out;
          },
          true, false, Excused};
}

}  // namespace

std::vector<FigureRow> WindowFigureRows() {
  // FormTermHttp opens on the table's server, whose answer stalls so that the window stays
  // at work: the frame then waits a minute for it to end, each time the row ends it. Its
  // texts are the cell screen's, read in FormMenu's row the same way.
  std::vector<FigureRow> rows;
  for (const WindowCase& w : EveryWindowCases({}, {}))
    if (std::string(w.name) != "FormTermHttp") rows.push_back(Row(w.name));
  return rows;
}

}  // namespace zano::test
