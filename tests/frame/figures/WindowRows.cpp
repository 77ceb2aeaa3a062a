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

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <array>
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

// A view that scrolls: its viewport's visible part in the window's coordinates, where its
// content stands now, and how far each of its bars the user can move takes it (across,
// down; a bar the view does not show keeps it where it is).
struct ScrollView {
  QRect port;
  QPoint offset;
  int lowest[2], highest[2];
};

std::vector<ScrollView> ScrollViews(QWidget& window) {
  std::vector<ScrollView> out;
  for (const QAbstractScrollArea* view : window.findChildren<QAbstractScrollArea*>()) {
    const QWidget* port = view->viewport();
    if (!port || !view->isVisibleTo(&window)) continue;
    ScrollView v{VisibleRect(*port).translated(port->mapTo(&window, QPoint(0, 0))), {}, {}, {}};
    const QScrollBar* bars[2] = {view->horizontalScrollBar(), view->verticalScrollBar()};
    for (int axis = 0; axis < 2; ++axis) {
      const QScrollBar& bar = *bars[axis];
      const bool moves = bar.isVisibleTo(&window);
      v.lowest[axis] = moves ? bar.minimum() : bar.value();
      v.highest[axis] = moves ? bar.maximum() : bar.value();
    }
    v.offset = QPoint(bars[0]->value(), bars[1]->value());
    out.push_back(v);
  }
  return out;
}

// The view a text scrolls in: the smallest whose visible part holds the text's room.
const ScrollView* ViewOf(const ShownText& t, const std::vector<ScrollView>& views) {
  const ScrollView* found = nullptr;
  for (const ScrollView& v : views)
    if (!t.room.isEmpty() && v.port.contains(t.room) &&
        (!found || v.port.width() * v.port.height() < found->port.width() * found->port.height()))
      found = &v;
  return found;
}

// Whether the view's visible edge is all that cuts the text: its room, with each side the
// view's edge makes pushed out, holds it whole. A text cut by its own box, a column or a
// neighbour is cut all the same.
bool CutByViewEdgeOnly(const ShownText& t, const ScrollView& v) {
  if (t.room.contains(t.rect)) return false;
  constexpr int far = 1 << 20;
  QRect open = t.room;
  if (open.left() == v.port.left()) open.setLeft(-far);
  if (open.right() == v.port.right()) open.setRight(far);
  if (open.top() == v.port.top()) open.setTop(-far);
  if (open.bottom() == v.port.bottom()) open.setBottom(far);
  return open.contains(t.rect);
}

// Whether the user can read the text whole with the view's bars, across and down each on
// its own: some position of the bar shows it whole that way, or, longer than the view that
// way, the positions from one end of the bar to the other show every part of it.
bool ReadWholeByScrolling(const ShownText& t, const ScrollView& v) {
  // In the content, with the view at the start of both bars.
  const QRect text = t.rect.translated(v.offset - v.port.topLeft());
  const int first[2] = {text.left(), text.top()}, last[2] = {text.right(), text.bottom()};
  const int size[2] = {v.port.width(), v.port.height()};
  for (int axis = 0; axis < 2; ++axis) {
    const bool longer = last[axis] - first[axis] + 1 > size[axis];
    const bool readable =
        longer ? v.lowest[axis] <= first[axis] && v.highest[axis] + size[axis] - 1 >= last[axis]
               : std::max(v.lowest[axis], last[axis] - size[axis] + 1) <= std::min(v.highest[axis], first[axis]);
    if (!readable) return false;
  }
  return true;
}

// A line cut at a view's edge while it scrolls is what a scroll view shows: where the user
// can scroll it whole into view, it stands as the part of it that shows (what lies beyond
// the edge covers nothing). Where they cannot, it stays whole and is held to its room.
std::vector<ShownText> SettleViewEdges(std::vector<ShownText> texts, QWidget& window) {
  const std::vector<ScrollView> views = ScrollViews(window);
  std::vector<ShownText> out;
  for (ShownText& t : texts) {
    const ScrollView* v = ViewOf(t, views);
    if (v && CutByViewEdgeOnly(t, *v) && ReadWholeByScrolling(t, *v)) {
      t.rect &= v->port;
      if (t.rect.isEmpty()) continue;
    }
    out.push_back(t);
  }
  return out;
}

}  // namespace

void ReadEveryScroll(QWidget& window, TextRecorder& rec, const std::string& where, std::vector<FigureField>& out) {
  out.push_back(FigureField{where, SettleViewEdges(Shown(window, rec), window), {}, {}});
  for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
    if (!bar->isVisibleTo(&window) || bar->maximum() <= bar->minimum()) continue;
    const int start = bar->value();
    for (const int v : Positions(*bar)) {
      if (v == start) continue;
      bar->setValue(v);
      ChildFrame::Settle();
      out.push_back(FigureField{where + ", " + bar->objectName().toStdString() + " at " + std::to_string(v),
                                SettleViewEdges(Shown(window, rec), window), {}, {}});
    }
    bar->setValue(start);
    ChildFrame::Settle();
  }
}

namespace {

// The faults the rows find and that are not mended yet, by window and kind: "cut" a text
// not inside its room, "covers" two texts covering each other. A figure that reads other
// than it is, or two figures run together, is never let stand.
struct OpenFigureFault {
  const char* window;
  const char* kind;
  const char* why;
};
// Empty while every window reads whole; a fault found and not yet mended is named here
// with its reason.
constexpr std::array<OpenFigureFault, 0> kOpenFigureFaults{};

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
            bool opened = false;
            // A window at work (a download) is read as it works, and closed as the user
            // closes it: the close is its stop.
            OpenAndLook(*it, *program.frame->mdiArea(), [&] {
              ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
              QMdiSubWindow* active = program.frame->mdiArea()->activeSubWindow();
              QPointer<QWidget> form = active ? active->widget() : nullptr;
              if (!form) return;
              opened = true;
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
            });
            if (!opened) ADD_FAILURE() << name << " did not open";
            ChildFrame::Settle();
            program.frame.reset();
            ChildFrame::Settle();
            return out;
          },
          true, false, Excused};
}

}  // namespace

std::vector<FigureRow> WindowFigureRows() {
  std::vector<FigureRow> rows;
  for (const WindowCase& w : EveryWindowCases({}, {})) rows.push_back(Row(w.name));
  return rows;
}

}  // namespace zano::test
