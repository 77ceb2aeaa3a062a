// The figure sweep's reading back and its rules.
#include "FigureSweep.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <sstream>

namespace zano::test {

TextRecorder::TextRecorder(Picture& picture) : picture_(picture) {
  picture_.onText = [this](const QRect& rect, std::string_view text) {
    // A narrow label's next character, five pixels on in the same row, joins its text.
    if (!texts_.empty() && text.size() == 1) {
      ShownText& last = texts_.back();
      const int next = last.rect.left() + 5 * static_cast<int>(last.text.size());
      if (rect.top() == last.rect.top() && rect.left() > last.rect.left() && rect.left() <= next) {
        last.text += std::string(static_cast<std::size_t>((rect.left() - last.rect.left()) / 5) - last.text.size() + 1, ' ');
        last.text.back() = text[0];
        last.rect = last.rect.united(rect);
        return;
      }
    }
    // Drawn again over the place of an earlier text: the earlier one is gone.
    texts_.erase(std::remove_if(texts_.begin(), texts_.end(),
                                [&](const ShownText& t) { return t.rect.top() == rect.top() && t.rect.left() == rect.left(); }),
                 texts_.end());
    texts_.push_back(ShownText{std::string(text), rect, std::nullopt, QRect()});
  };
}

TextRecorder::~TextRecorder() { picture_.onText = nullptr; }

std::vector<ShownText> TextRecorder::Texts(const QRect& room) const {
  std::vector<ShownText> out = texts_;
  for (ShownText& t : out) {
    // A narrow text's inner blanks were never drawn; its ends are what was.
    const std::size_t last = t.text.find_last_not_of(' ');
    t.text.erase(last == std::string::npos ? 0 : last + 1);
    t.room = room;
  }
  return out;
}

std::vector<ShownText> TextRecorder::TextsIn(const QRect& area, const QRect& room) const {
  std::vector<ShownText> out;
  for (ShownText& t : Texts(room))
    if (t.rect.intersects(area)) out.push_back(t);
  return out;
}

std::vector<ShownText> LabelsOf(const QWidget* area, const QRect& room, const QString& namePrefix) {
  std::vector<ShownText> out;
  for (const QLabel* l : area->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(area) || l->text().isEmpty()) continue;
    if (!namePrefix.isEmpty() && !l->objectName().startsWith(namePrefix)) continue;
    const QPoint at = l->mapTo(area, QPoint(0, 0));
    // The box the text needs in its font, whatever size the label was given: a label
    // cut by its own width is cut all the same.
    const QFontMetrics fm(l->font());
    const QString text = l->text();
    const int width = fm.horizontalAdvance(text);
    ShownText t;
    t.rect = QRect(at, QSize(width, fm.height()));
    // A label narrower than its text shows only the characters that fit.
    QString shown = text;
    while (!shown.isEmpty() && fm.horizontalAdvance(shown) > l->width()) shown.chop(1);
    t.text = qStringToCp932(shown);
    if (shown != text) t.rect.setWidth(l->width());
    t.room = room;
    out.push_back(t);
  }
  return out;
}

std::vector<SweepFont> SweepFonts() {
  return {{"DejaVu Sans", QStringLiteral("DejaVu Sans")}, {"cell font", CellFont().family()}};
}

AppFontScope::AppFontScope(const QString& family) : saved_(QApplication::font()) {
  QFont f = saved_;
  f.setFamily(family);
  f.setFamilies({family});
  QApplication::setFont(f);
}
AppFontScope::~AppFontScope() { QApplication::setFont(saved_); }

bool IsOverflowForm(const std::string& cp932) {
  const std::string s = cp932ToUtf8(cp932);
  std::size_t stars = 0;
  for (char c : s) stars += c == '*';
  if (stars == 0) return false;
  // Asterisks with at most brackets, blanks, a sign or a unit around them.
  for (const QChar c : QString::fromStdString(s))
    if (c.isDigit()) return false;
  return true;
}

std::vector<std::string> SweepFailures(const std::string& where, const std::vector<ShownText>& texts) {
  std::vector<std::string> out;
  const auto name = [&](const ShownText& t) {
    std::ostringstream o;
    o << where << ": \"" << cp932ToUtf8(t.text) << "\" at (" << t.rect.x() << "," << t.rect.y() << " " << t.rect.width()
      << "x" << t.rect.height() << ")";
    return o.str();
  };
  for (const ShownText& t : texts) {
    if (t.expected && t.text != *t.expected && (t.everyday || !IsOverflowForm(t.text)))
      out.push_back(name(t) + " reads other than \"" + cp932ToUtf8(*t.expected) + "\"");
    if (!t.room.isNull() && !t.room.contains(t.rect)) {
      std::ostringstream o;
      o << " not inside its room (" << t.room.x() << "," << t.room.y() << " " << t.room.width() << "x"
        << t.room.height() << ")";
      out.push_back(name(t) + o.str());
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (texts[i].rect.intersects(texts[j].rect)) out.push_back(name(texts[i]) + " and " + name(texts[j]) + " cover each other");
  return out;
}

}  // namespace zano::test
