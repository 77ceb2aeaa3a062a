// Draws the glyph bitmap of the text-cell screen, FONT_16.GIF: 16 x 16-pixel glyphs, ten
// to a row, black ink on white. Glyph n belongs to the code 0xF040 + n for n up to 93
// and to 0xF040 + n + 67 above (0xF0E1 is glyph 94).
//
//   fontgen data/FONT_16.GIF [preview.png]
//
// A glyph is copied to the screen one pixel left of the two cells (7 x 14 pixels each)
// it stands on: x 1 .. 14 of a glyph are its own cells, x 0 and 15 the cells beside.
// Key caps are small rounded key outlines with their label in a 3 x 5 pixel font: at
// this size a hand-set pixel font is more legible than any scaled outline font.
#include "GifWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphs = 121;
constexpr int kColumns = 10;
constexpr int kRows = (kGlyphs + kColumns - 1) / kColumns;

int glyphIndex(int code) {
  const int n = code - 0xF040;
  return n > 93 ? n - 67 : n;
}

// The pixel font: each letter as rows of '#' (ink) and '.', all five rows high.
const std::map<char, std::vector<std::string>>& pixelFont() {
  static const std::map<char, std::vector<std::string>> font = {
      {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#", "##", ".#", ".#", ".#"}},
      {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
      {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
      {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
      {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
  };
  return font;
}

int textWidth(const std::string& text) {
  int w = -1;
  for (char ch : text) w += static_cast<int>(pixelFont().at(ch)[0].size()) + 1;
  return std::max(w, 0);
}

class Sheet {
 public:
  Sheet() : image_(kColumns * 16, kRows * 16, QImage::Format_RGB32) { image_.fill(Qt::white); }
  const QImage& image() const { return image_; }

  // The top left of glyph `code` in the sheet.
  QPoint origin(int code) const {
    const int n = glyphIndex(code);
    return QPoint(16 * (n % kColumns), 16 * (n / kColumns));
  }
  void ink(int code, int x, int y, bool black = true) {
    if (x < 0 || x > 15 || y < 0 || y > 15) return;
    const QPoint o = origin(code);
    image_.setPixel(o.x() + x, o.y() + y, black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  // Pixel art, centred across the glyph, from row y down.
  void art(int code, int y, const std::vector<std::string>& rows, bool black = true) {
    const int x0 = (16 - static_cast<int>(rows[0].size())) / 2;
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == '#') ink(code, x0 + static_cast<int>(c), y + static_cast<int>(r), black);
  }
  void text(int code, int y, const std::string& label) {
    int x = (16 - textWidth(label)) / 2;
    for (char ch : label) {
      const auto& rows = pixelFont().at(ch);
      for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
          if (rows[r][c] == '#') ink(code, x + static_cast<int>(c), y + static_cast<int>(r));
      x += static_cast<int>(rows[0].size()) + 1;
    }
  }
  // A key outline over the whole width of the glyph (x 0 .. 15, y 0 .. 14), its corners
  // cut; it reaches one pixel into the cells beside its own two, as caps always did.
  void cap(int code) {
    for (int x = 1; x <= 14; ++x) {
      ink(code, x, 0);
      ink(code, x, 14);
    }
    for (int y = 1; y <= 13; ++y) {
      ink(code, 0, y);
      ink(code, 15, y);
    }
  }
  void capText(int code, const std::string& label) {
    cap(code);
    text(code, 5, label);
  }
  void capTwoLines(int code, const std::string& top, const std::string& bottom) {
    cap(code);
    text(code, 2, top);
    text(code, 8, bottom);
  }
  void capArt(int code, const std::vector<std::string>& rows) {
    cap(code);
    art(code, 7 - static_cast<int>(rows.size()) / 2, rows);
  }
  // Free drawing with a painter, without smoothing, in the glyph's own coordinates.
  template <typename F>
  void paint(int code, F draw) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(origin(code));
    p.setClipRect(0, 0, 16, 16);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    draw(p);
  }

 private:
  QImage image_;
};

const std::vector<std::string> kArrowUp = {
    "...##...", "..####..", ".######.", "########", "..####..", "..####..", "..####..",
    "..####.."};

std::vector<std::string> flipped(const std::vector<std::string>& rows) {
  return std::vector<std::string>(rows.rbegin(), rows.rend());
}

std::vector<std::string> mirrored(std::vector<std::string> rows) {
  for (auto& r : rows) r = std::string(r.rbegin(), r.rend());
  return rows;
}

std::vector<std::string> transposed(const std::vector<std::string>& rows) {
  std::vector<std::string> t(rows[0].size(), std::string(rows.size(), '.'));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) t[c][r] = rows[r][c];
  return t;
}

void draw(Sheet& s) {
  // The menu mark: a dark key with three bars, the one cap that stands out on its line.
  constexpr int kMenu = 0xF040;
  for (int y = 0; y <= 14; ++y)
    for (int x = 1; x <= 14; ++x)
      if (!((y == 0 || y == 14) && (x == 1 || x == 14))) s.ink(kMenu, x, y);
  for (int y : {4, 7, 10})
    for (int x = 4; x <= 11; ++x) s.ink(kMenu, x, y, false);

  // F1 .. F20.
  for (int f = 1; f <= 20; ++f) s.capText(0xF054 + f - 1, "F" + std::to_string(f));

  s.capTwoLines(0xF068, "PG", "DN");
  s.capTwoLines(0xF069, "PG", "UP");
  s.capText(0xF06A, "INS");
  s.capText(0xF06B, "DEL");
  s.capArt(0xF06C, kArrowUp);
  s.capArt(0xF06D, transposed(kArrowUp));
  s.capArt(0xF06E, mirrored(transposed(kArrowUp)));
  s.capArt(0xF06F, flipped(kArrowUp));
  s.capText(0xF071, "END");
  s.capTwoLines(0xF072, "HO", "ME");
  s.capText(0xF073, "BS");
  s.capText(0xF074, "TAB");
  s.capText(0xF075, "CR");
  s.capText(0xF076, "ESC");
  // Caps that carry no label of their own.
  for (int code : {0xF04D, 0xF04E, 0xF070, 0xF077, 0xF078, 0xF079, 0xF07A, 0xF07B, 0xF07C,
                   0xF07D, 0xF07E})
    s.cap(code);

  // Marks of the lists: ○ (0xF0F1), ◎ (0xF0F3), □ (0xF0F5), × (0xF0F7).
  s.paint(0xF0F1, [](QPainter& p) { p.drawEllipse(QRect(2, 1, 11, 11)); });
  s.paint(0xF0F3, [](QPainter& p) {
    p.drawEllipse(QRect(2, 1, 11, 11));
    p.drawEllipse(QRect(5, 4, 5, 5));
  });
  s.paint(0xF0F5, [](QPainter& p) { p.drawRect(QRect(2, 1, 11, 11)); });
  s.paint(0xF0F7, [](QPainter& p) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 2, 12, 11);
    p.drawLine(12, 2, 3, 11);
  });
}

// Black (dark) pixels become index 1, all others index 0 (white).
std::vector<std::uint8_t> indices(const QImage& image) {
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) px.push_back(qGray(image.pixel(x, y)) < 128 ? 1 : 0);
  return px;
}

QImage preview(const QImage& sheet) {
  constexpr int kScale = 4;
  QImage big = sheet.scaled(sheet.size() * kScale);
  QPainter p(&big);
  p.setPen(QColor(255, 160, 160));
  for (int x = 0; x <= sheet.width(); x += 16) p.drawLine(x * kScale, 0, x * kScale, big.height());
  for (int y = 0; y <= sheet.height(); y += 16) p.drawLine(0, y * kScale, big.width(), y * kScale);
  return big;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fontgen FONT_16.GIF [preview.png]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  Sheet sheet;
  draw(sheet);
  const QImage& image = sheet.image();
  const std::string gif = fontgen::encodeGif(image.width(), image.height(), indices(image),
                                             {{255, 255, 255}, {0, 0, 0}});
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(gif.data(), 1, gif.size(), f) != gif.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[1]);
    return 1;
  }
  // Read back what was written: the file must give the very pixels drawn.
  QImage back(QString::fromLocal8Bit(argv[1]));
  if (back.isNull() || back.size() != image.size()) {
    std::fprintf(stderr, "fontgen: %s does not read back\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> want = indices(image), got = indices(back);
  if (want != got) {
    std::fprintf(stderr, "fontgen: %s reads back with other pixels\n", argv[1]);
    return 1;
  }
  if (argc > 2 && !preview(image).save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
