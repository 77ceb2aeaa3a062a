// The open-position window's five panels as widgets: one frame each, laid over the
// foot of the list, showing what the model's panel state holds and handing every edit,
// focus change and button back to it.
#include "open/FormGood.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zano {

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

struct Box {
  int index;
  int chars;  // width in characters; for a memo the least it keeps
  bool display = false;
  bool memo = false;  // takes the room the row leaves
};

// The widest text each kind of box is given: a yymmdd date, a product code or a yymm
// month; units up to 99,999,999; a price as the panel writes a single ("1.234568E+07"); a
// money amount as a 64-bit integer ("-9223372036854775808"). A box narrower than its
// value scrolls its leading digits out of sight and shows another number.
constexpr int kDateChars = 6, kCodeChars = 4, kUnitsChars = 8, kPriceChars = 12, kMoneyChars = 20;

// The boxes of the first row of each panel in the order they stand, under the words of
// the panel's heading.
const std::vector<Box>& Boxes(GoodPanel p) {
  static const std::vector<Box> entry = {{1, kDateChars},   {2, kCodeChars},   {3, kCodeChars},
                                         {4, kUnitsChars},  {5, kUnitsChars},  {6, kPriceChars},
                                         {13, kMoneyChars}, {7, 4, false, true}};
  static const std::vector<Box> settle = {
      {101, kDateChars}, {102, kUnitsChars}, {106, kPriceChars}, {104, kMoneyChars}, {105, 4, false, true}};
  static const std::vector<Box> cash = {{201, 6}, {202, 11}, {203, 24}, {211, 12, true}};
  static const std::vector<Box> collateral = {{301, 6}, {302, 11}, {303, 24}, {311, 12, true}};
  static const std::vector<Box> repayment = {{401, 6}, {402, 11}, {403, 24}, {411, 12, true}};
  switch (p) {
    case GoodPanel::Entry: return entry;
    case GoodPanel::Settle: return settle;
    case GoodPanel::Cash: return cash;
    case GoodPanel::Collateral: return collateral;
    default: return repayment;
  }
}

const char* PanelName(GoodPanel p) {
  switch (p) {
    case GoodPanel::Entry: return "PictureShinki";
    case GoodPanel::Settle: return "PictureSeisan";
    case GoodPanel::Cash: return "PictureGenkin";
    case GoodPanel::Collateral: return "PictureSyoken";
    default: return "PictureBensai";
  }
}

const char* ButtonName(GoodPanel p) {
  switch (p) {
    case GoodPanel::Entry: return "CommandShinki";
    case GoodPanel::Settle: return "CommandSeisan";
    case GoodPanel::Cash: return "CommandGenkin";
    case GoodPanel::Collateral: return "CommandSyoken";
    default: return "CommandBensai";
  }
}

}  // namespace

void FormGood::PanelsBuild() {
  const QFont font = ScreenFontAt(10.5);
  const int cw = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
  for (GoodPanel kind : {GoodPanel::Entry, GoodPanel::Settle, GoodPanel::Cash, GoodPanel::Collateral,
                         GoodPanel::Repayment}) {
    auto p = std::make_unique<Panel>();
    p->kind = kind;
    p->frame = new QFrame(this);
    p->frame->setObjectName(QString::fromLatin1(PanelName(kind)));
    p->frame->setFrameShape(QFrame::Panel);
    p->frame->setFrameShadow(QFrame::Raised);
    p->frame->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(p->frame);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);

    // The heading's words and the boxes in one grid: each word stands over its box, at
    // every size, whichever boxes the product and the account kind show.
    auto* row = new QGridLayout;
    row->setHorizontalSpacing(4);
    row->setVerticalSpacing(1);
    int gridColumn = 0;
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    for (const Box& b : Boxes(kind)) {
      auto* head = new QLabel(p->frame);
      head->setObjectName(QStringLiteral("LabelHead_%1").arg(b.index));
      head->setFont(font);
      p->heads[b.index] = head;
      row->addWidget(head, 0, gridColumn, Qt::AlignLeft | Qt::AlignBottom);
      auto* e = new QLineEdit(p->frame);
      e->setObjectName(QStringLiteral("ANS_%1").arg(b.index));
      e->setFont(font);
      if (b.memo) {
        e->setMinimumWidth(cw * b.chars + 12);
        row->setColumnStretch(gridColumn, 1);
      } else {
        e->setFixedWidth(cw * b.chars + 12);
      }
      if (b.index % 100 == 2 || b.index % 100 >= 4) e->setAlignment(Qt::AlignRight);
      if (b.index % 100 == 7 || b.index % 100 == 3 || b.index == 105) e->setAlignment(Qt::AlignLeft);
      if (b.display) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
      }
      OfferKeys(e);
      const int index = b.index;
      connect(e, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        panelEdited_ = true;
        model_.PanelEdit(index, qStringToCp932(text));
        PanelsSync(index);
      });
      p->boxes[b.index] = e;
      row->addWidget(e, 1, gridColumn++);
      if (kind == GoodPanel::Entry && b.index == 2) {
        p->search = new QPushButton(QString::fromUtf8("検索"), p->frame);
        p->search->setObjectName(QStringLiteral("CommandCode"));
        p->search->setFocusPolicy(Qt::NoFocus);
        connect(p->search, &QPushButton::clicked, this, [this] {
          model_.PanelSearch();
          Refresh();
        });
        row->addWidget(p->search, 1, gridColumn++);
      }
    }
    // A panel without a memo that stretches keeps its boxes at the left.
    if (kind != GoodPanel::Entry && kind != GoodPanel::Settle) row->setColumnStretch(gridColumn, 1);
    column->addLayout(row);

    auto display = [&](int index, int chars) {
      auto* e = new QLineEdit(p->frame);
      e->setObjectName(QStringLiteral("ANS_%1").arg(index));
      e->setFont(font);
      e->setFixedWidth(cw * chars + 12);
      e->setAlignment(Qt::AlignRight);
      e->setReadOnly(true);
      e->setFocusPolicy(Qt::NoFocus);
      p->boxes[index] = e;
      return e;
    };
    if (kind == GoodPanel::Entry || kind == GoodPanel::Settle) {
      if (kind == GoodPanel::Settle) {
        p->grossCaption = new QLabel(QString::fromUtf8("差損益金"), p->frame);
        p->grossCaption->setFont(font);
        second->addWidget(p->grossCaption);
        second->addWidget(display(103, kMoneyChars));
        p->position = new QLabel(p->frame);
        p->position->setObjectName(QStringLiteral("LabelPosition"));
        p->position->setFont(font);
        second->addWidget(p->position);
      }
      p->strikeCaption = new QLabel(QString::fromUtf8("権利行使価格"), p->frame);
      p->strikeCaption->setObjectName(QStringLiteral("LabelFore"));
      p->strikeCaption->setFont(font);
      second->addWidget(p->strikeCaption);
      if (kind == GoodPanel::Entry) {
        auto* strike = new QLineEdit(p->frame);
        strike->setObjectName(QStringLiteral("ANS_11"));
        strike->setFont(font);
        strike->setFixedWidth(cw * 8 + 12);
        strike->setAlignment(Qt::AlignRight);
        OfferKeys(strike);
        connect(strike, &QLineEdit::textEdited, this, [this](const QString& text) {
          panelEdited_ = true;
          model_.PanelEdit(11, qStringToCp932(text));
          PanelsSync(11);
        });
        p->boxes[11] = strike;
        second->addWidget(strike);
        second->addWidget(display(12, kMoneyChars));
      } else {
        second->addWidget(display(111, 8));
      }
      p->orders = new QFrame(p->frame);
      p->orders->setObjectName(kind == GoodPanel::Entry ? QStringLiteral("PictureShinki3")
                                                        : QStringLiteral("PictureSeisan3"));
      auto* orders = new QHBoxLayout(p->orders);
      orders->setContentsMargins(0, 0, 0, 0);
      auto* caption = new QLabel(QString::fromUtf8("期限 / 区分 / 場節"), p->orders);
      caption->setFont(font);
      orders->addWidget(caption);
      for (int i = 0; i < 3; ++i) {
        auto* list = new QComboBox(p->orders);
        list->setObjectName(QStringLiteral("s2FXW_%1").arg(i));
        list->setFont(font);
        list->setMinimumWidth(cw * 8);
        connect(list, &QComboBox::currentIndexChanged, this, [this, i](int item) {
          if (!filling_ && item >= 0) model_.PanelChoose(i, item);
        });
        p->lists[static_cast<std::size_t>(i)] = list;
        orders->addWidget(list);
      }
      second->addWidget(p->orders);
    }
    second->addStretch(1);
    column->addLayout(second);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (int i = 0; i < 10; ++i) {
      auto* b = new QPushButton(p->frame);
      b->setObjectName(QStringLiteral("%1Fun_%2").arg(QString::fromLatin1(ButtonName(kind))).arg(i));
      b->setFocusPolicy(Qt::NoFocus);
      b->setFont(font);
      connect(b, &QPushButton::clicked, this, [this, i] { PanelRun([this, i] { model_.PanelButton(i); }); });
      p->buttons[static_cast<std::size_t>(i)] = b;
      buttons->addWidget(b);
    }
    p->cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), p->frame);
    p->cancel->setObjectName(QStringLiteral("%1Esc").arg(QString::fromLatin1(ButtonName(kind))));
    p->cancel->setFocusPolicy(Qt::NoFocus);
    connect(p->cancel, &QPushButton::clicked, this, [this] { PanelRun([this] { model_.PanelCancel(); }); });
    buttons->addWidget(p->cancel);
    if (kind == GoodPanel::Settle) {
      p->fix = new QPushButton(QString::fromUtf8("修正"), p->frame);
      p->fix->setObjectName(QStringLiteral("Command3"));
      p->fix->setFocusPolicy(Qt::NoFocus);
      connect(p->fix, &QPushButton::clicked, this, [this] { PanelRun([this] { model_.PanelMemoFix(); }); });
      buttons->addWidget(p->fix);
    }
    for (QPushButton* b : p->buttons) p->row.emplace_back(b, b->font());
    for (QPushButton* b : {p->cancel, p->fix})
      if (b) p->row.emplace_back(b, b->font());
    buttons->addStretch(1);
    column->addLayout(buttons);
    p->frame->hide();
    panels_.push_back(std::move(p));
  }
}

// A box left after a change has its leaving run before a command acts on it, as when
// the focus moved to the button.
void FormGood::PanelFlush() {
  QWidget* focus = QApplication::focusWidget();
  int index = 0;
  if (!focus || !panelEdited_ || !PanelBox(focus, index)) return;
  panelEdited_ = false;
  model_.PanelLeave(index);
}

// Runs a panel command; the window may have gone when a message box was up.
void FormGood::PanelRun(const std::function<void()>& command) {
  QPointer<FormGood> self(this);
  PanelFlush();
  command();
  if (!self) return;
  Refresh();
}

// A window too narrow for a panel's row of buttons in their fonts sets their fonts smaller
// until every caption reads whole; a wider one gives the fonts back. Each button is kept at
// least as wide as its caption, which the row's layout then honours.
void FormGood::PanelButtonsFit(Panel& p, int width) {
  const QMargins m = p.frame->layout()->contentsMargins();
  const int room = width - m.left() - m.right() - 2 * p.frame->frameWidth();
  const auto need = [](const QPushButton* b) {
    return b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 4;
  };
  const auto needs = [&] {
    int sum = 0;
    for (const auto& [b, base] : p.row) sum += need(b) + 2;
    return sum;
  };
  for (const auto& [b, base] : p.row)
    if (b->font() != base) b->setFont(base);
  for (qreal down = 0.5; needs() > room && down < 4; down += 0.5)
    for (const auto& [b, base] : p.row) {
      QFont f = base;
      f.setPointSizeF(base.pointSizeF() - down);
      b->setFont(f);
    }
  for (const auto& [b, base] : p.row) b->setMinimumWidth(need(b));
}

void FormGood::PanelsPlace() {
  const int w = width(), h = height();
  // The rows a panel leaves in view above it show whole: its top goes up to the foot of
  // the last of them, never across the middle of another position's row.
  const int rollTop = roll_->mapTo(this, QPoint(0, 0)).y();
  for (auto& p : panels_) {
    PanelButtonsFit(*p, w);
    const int ph = p->frame->sizeHint().height();
    int top = std::max(0, h - ph - 7 * CellHeight - 5);
    if (top > rollTop) top = rollTop + (top - rollTop) / CellHeight * CellHeight;
    p->frame->setGeometry(0, top, w, ph);
  }
}

// Shows the model's panel state; `editing` is the box whose text the user is typing.
void FormGood::PanelsSync(int editing) {
  const GoodPanelState& s = model_.panel;
  const bool wasShown = shownPanel_ != GoodPanel::None;
  filling_ = true;
  for (auto& p : panels_) {
    const bool on = p->kind == s.shown;
    if (!on) {
      p->frame->hide();
      continue;
    }
    for (auto& [index, box] : p->boxes) {
      const QString text = Q(s.text(index));
      if (index != editing && box->text() != text) box->setText(text);
      box->setVisible(s.visible(index) && (index != 111 || s.strikeShown));
    }
    // The heading's words, in order, over the boxes shown, in the order they stand.
    const QStringList words = Q(s.heading).split(QRegularExpression(QStringLiteral("[ \\x{3000}]+")),
                                                 Qt::SkipEmptyParts);
    int word = 0;
    for (const Box& b : Boxes(p->kind)) {
      QLabel* head = p->heads[b.index];
      const bool shown = s.visible(b.index) && word < words.size();
      head->setText(shown ? words[word++] : QString());
      head->setVisible(shown);
    }
    if (p->strikeCaption) p->strikeCaption->setVisible(s.strikeShown);
    if (p->position) p->position->setText(Q(s.position));
    for (std::size_t i = 0; i < 10; ++i) {
      p->buttons[i]->setText(Q(s.caption[i]));
      p->buttons[i]->setEnabled(s.enabled[i]);
    }
    PanelButtonsFit(*p, width());
    if (p->search) {
      p->search->setVisible(s.searchShown);
      p->search->setDefault(s.searchShown);
    }
    if (p->orders) {
      p->orders->setVisible(s.ordersShown);
      const std::vector<std::string>* items[3] = {&s.validity, &s.orderType, &s.sessions};
      const int choice[3] = {s.validityChoice, s.orderChoice, s.sessionChoice};
      for (int i = 0; i < 3; ++i) {
        QComboBox* list = p->lists[static_cast<std::size_t>(i)];
        QStringList texts;
        for (const std::string& t : *items[i]) texts << Q(t);
        QStringList now;
        for (int k = 0; k < list->count(); ++k) now << list->itemText(k);
        if (now != texts) {
          list->clear();
          list->addItems(texts);
        }
        list->setCurrentIndex(choice[i]);
      }
    }
    if (!p->frame->isVisible()) {
      PanelsPlace();
      p->frame->show();
      p->frame->raise();
    }
    if (s.focus != 0 && p->boxes.count(s.focus)) {
      QLineEdit* box = p->boxes[s.focus];
      box->setFocus();
      box->selectAll();
      model_.panel.focus = 0;
    }
  }
  filling_ = false;
  shownPanel_ = s.shown;
  // The account list and the sums wait while a panel is up.
  for (QWidget* w : std::initializer_list<QWidget*>{calc1_, l2ans_, command2_, sums_})
    w->setEnabled(s.shown == GoodPanel::None);
  if (s.shown == GoodPanel::None) command2_->setEnabled(prevCallEdited_);
  if (wasShown && s.shown == GoodPanel::None) roll_->setFocus();
}

QLineEdit* FormGood::PanelBox(QObject* watched, int& index) const {
  for (const auto& p : panels_)
    for (const auto& [i, box] : p->boxes)
      if (box == watched) {
        index = i;
        return box;
      }
  return nullptr;
}

bool FormGood::PanelFocusEvent(QObject* watched, QEvent* event) {
  int index = 0;
  QLineEdit* box = PanelBox(watched, index);
  if (!box) return false;
  if (event->type() == QEvent::FocusIn) {
    panelEdited_ = false;
    model_.PanelFocus(index);
    PanelsSync(index);
  } else if (event->type() == QEvent::FocusOut && model_.panel.shown != GoodPanel::None) {
    const bool changed = panelEdited_;
    panelEdited_ = false;
    if (changed) {
      model_.PanelLeave(index);
      PanelsSync(0);
    }
    box->selectAll();
  }
  return false;
}

}  // namespace zano
