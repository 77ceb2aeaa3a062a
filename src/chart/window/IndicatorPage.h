#pragma once
// The indicator page that the chart's and the scan's settings panels ("PictureMenu") both
// carry: the indicator list "ComboMenu" (GRPH0000.DEF's captions in file order), the
// 表示 box and the sixteen line boxes "Check1_0" .. "Check1_16", the contract-month
// buttons "Option1_0" .. "Option1_16" and the period box "TextDays". Each panel adds its
// own buttons around it and decides what OK does with the word the page composes.
//
// Captions are CP932 (6-byte period texts such as "  5日 ", month captions "03月  ").
#include <QString>
#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QPushButton;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace zano {

// The period unit of a caption such as "  5日": its 4th and 5th characters when they are
// exactly one of 日 週 月 年 本 度 ％ 文; empty otherwise (a caption like "はらみ" names a
// pattern, not a period, and cannot be edited).
QString PeriodUnitOf(const QString& caption);
// The number of a caption's first three characters, read as far as it is one.
int PeriodNumberOf(const QString& caption);
// The period text with its first three bytes replaced by `number` right-aligned in three
// places; 0 leaves them blank, as the period tables write an empty period.
std::string PeriodTextWith(std::string_view text, int number);
// The period box's text as a number: 0 .. 999 from up to three digits (0 for an empty
// box); -1 for anything else.
int PeriodBoxValue(const QString& text);

class IndicatorPage {
 public:
  static constexpr int kBoxes = 17;  // 0 表示 / 当限, 1 .. 16 the lines / months
  using Captions = std::array<std::string, kBoxes>;

  // Creates the page's controls on `panel`; the line grid ends at GridBottom().
  explicit IndicatorPage(QWidget* panel);

  static int GridBottom();

  // The indicator number (IndexOrder) of the selected entry, -1 when none is selected.
  int Indicator() const;
  // Clears the selection, then selects the last entry of `indicator` (entry 0 for 0, the
  // contract-month entry). An indicator not in the list leaves the selection empty.
  // Selecting fills nothing by itself: the panel fills on the list's index change.
  void Select(int indicator);

  // The contract-month page: button k shows caption k (right-trimmed) and is ticked when
  // k is `choice`; a blank caption hides it. Every line box is hidden.
  void FillMonths(const Captions& captions, int choice);
  // An indicator's page: 表示 from bit 7 of `word`, line box k from bit 7 + k with period
  // text k as caption, hidden when the text is blank. A hidden box is ticked from the
  // word as well, so that a composed word gives its bit back as it was rather than the
  // tick left by the indicator shown before. Every month button is hidden.
  void FillLines(std::int32_t word, const Captions& captions);

  // The shown bit and the ticked lines (bit k − 1 = line k).
  bool Shown() const;
  std::uint32_t LineBits() const;
  // 0x80 when 表示 is ticked, plus the ticked lines at bits 8 .. 23, keeping the order bits
  // 0 .. 6 of `old`; the old line bits are dropped.
  std::int32_t Word(std::int32_t old) const;
  // The first ticked month button, -1 when none.
  int Month() const;

  // Line box `b` got the focus: when its caption has a period unit, the period box is
  // placed over it with the caption's number, and true is returned.
  bool OfferEdit(int b);

  QComboBox* comboMenu = nullptr;
  std::array<QCheckBox*, kBoxes> check1{};
  std::array<QRadioButton*, kBoxes> option1{};
  QLineEdit* textDays = nullptr;
};

// Enter and Escape on a settings panel inside a window: outside a dialog no button is
// default by itself, so Enter clicks the focused button of the panel (else `draw`) and
// Escape clicks `esc`. True when the key was one of them.
bool PanelEnterEscape(QWidget* panel, QKeyEvent* event, QPushButton* draw, QPushButton* esc);

}  // namespace zano
