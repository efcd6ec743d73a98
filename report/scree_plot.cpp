#include "report/scree_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <sstream>
#include <stdexcept>

#include "report/text_format.h"

namespace velmora::report {
namespace {

constexpr double kWidth = 900;
constexpr double kLeft = 70;
constexpr double kRight = 20;
// The legend has a column of its own right of the plot, as wide as its
// longest entry needs.
constexpr double kLegendFont = 11;
constexpr double kLegendGap = 15;        // between the plot and the legend
constexpr double kLegendTextStart = 40;  // from the legend's left edge to its texts
// The y axis is laid out in doubles: its range, rounded out to whole tick
// steps, must neither overflow nor vanish.
constexpr double kLargestValue = 1e300;
constexpr double kSmallestRange = 1e-300;
constexpr double kTitleHeight = 40;     // the document's title above the panels
constexpr double kSubtitleHeight = 20;  // and the line under it
constexpr double kPanelHeight =
    460;  // one panel: its title, the rules' labels, the plot, the axis labels and a footnote
constexpr double kRuleRow = 14;  // a rule's label above the plot, one row per rule
constexpr double kRuleFont = 11;
constexpr double kPanelTop = 64;  // from the panel's top to the plot's: its title and two rows of rule labels
constexpr double kPanelBottom = 80;  // from the plot's bottom to the panel's
constexpr double kCaptionFont = 11;
constexpr double kCaptionLine = 15;
// An em-width fraction per character above the average of DejaVu Sans,
// Liberation Sans, Arial and Helvetica on mixed text.
constexpr double kCharWidth = 0.65;

struct LineStyle {
  const char* colour;
  const char* dashes;  // empty: solid
};
constexpr std::array<LineStyle, 3> kStyles{{{"#1f4e9c", ""}, {"#c0392b", "8 5"}, {"#2e7d32", "2 4"}}};

// Coordinates and tick labels with two decimals.
std::string Number(double value) {
  return FixedText(value, 2);
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : PrintableText(text)) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten that gives about five ticks.
double TickStep(double range) {
  const double rough = range / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10.0 * power;
}

void DrawAxes(const PanelFrame& frame, std::ostringstream& svg) {
  const double bottom = frame.plotBottom;
  svg << "<g stroke=\"#000\" stroke-width=\"1\">\n"
      << "<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << frame.plotRight << "\" y2=\""
      << bottom << "\"/>\n<line x1=\"" << kLeft << "\" y1=\"" << frame.plotTop << "\" x2=\"" << kLeft
      << "\" y2=\"" << bottom
      << "\"/>\n</g>\n<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  const auto ticks = static_cast<int>(std::lround((frame.top - frame.low) / frame.yStep));
  for (int k = 0; k <= ticks; ++k) {
    const double value = frame.low + k * frame.yStep;
    const double y = frame.y(value);
    svg << "<line x1=\"" << kLeft - 5 << "\" y1=\"" << Number(y) << "\" x2=\"" << kLeft << "\" y2=\""
        << Number(y) << "\" stroke=\"#000\"/><line x1=\"" << kLeft << "\" y1=\"" << Number(y) << "\" x2=\""
        << frame.plotRight << "\" y2=\"" << Number(y) << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 8
        << "\" y=\"" << Number(y + 4) << "\" text-anchor=\"end\">" << Number(value) << "</text>\n";
  }
  const std::size_t xStep =
      frame.positions <= 12 ? 1 : static_cast<std::size_t>(TickStep(static_cast<double>(frame.positions)));
  for (std::size_t p = 1; p <= frame.positions; p += (p == 1 && xStep > 1 ? xStep - 1 : xStep)) {
    const double x = frame.x(static_cast<double>(p));
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << bottom << "\" x2=\"" << Number(x) << "\" y2=\""
        << bottom + 5 << "\" stroke=\"#000\"/><text x=\"" << Number(x) << "\" y=\"" << bottom + 20
        << "\" text-anchor=\"middle\">" << p << "</text>\n";
  }
  svg << "<text x=\"" << (kLeft + frame.plotRight) / 2 << "\" y=\"" << bottom + 42
      << "\" text-anchor=\"middle\">Position (eigenvalue number)</text>\n"
      << "<text transform=\"translate(18 " << Number((frame.plotTop + bottom) / 2)
      << ") rotate(-90)\" text-anchor=\"middle\">Eigenvalue</text>\n</g>\n";
}

// The values of the positions the frame shows.
std::span<const double> Shown(const PanelFrame& frame, const PlotSeries& series) {
  return std::span<const double>(series.values).first(std::min(series.values.size(), frame.positions));
}

void DrawSeries(const PanelFrame& frame, const PlotSeries& series, const LineStyle& style, bool markers,
                std::ostringstream& svg) {
  const std::span<const double> values = Shown(frame, series);
  svg << "<polyline fill=\"none\" stroke=\"" << style.colour << "\" stroke-width=\"2\"";
  if (*style.dashes) svg << " stroke-dasharray=\"" << style.dashes << "\"";
  svg << " points=\"";
  for (std::size_t i = 0; i < values.size(); ++i) {
    svg << (i ? " " : "") << Number(frame.x(static_cast<double>(i + 1))) << ',' << Number(frame.y(values[i]));
  }
  svg << "\"/>\n";
  if (!markers) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    svg << "<circle cx=\"" << Number(frame.x(static_cast<double>(i + 1))) << "\" cy=\""
        << Number(frame.y(values[i])) << "\" r=\"3\" fill=\"" << style.colour << "\"/>\n";
  }
}

// Each rule's last retained position: a vertical line in the colour of the
// series it compares with, labelled in its own row above the plot, and a
// circle where the actual line falls to that series after it. A label runs
// right of its line, or left of it where the plot would end first.
void DrawRules(const PanelFrame& frame, const PlotPanel& panel, std::ostringstream& svg) {
  if (panel.series.empty()) return;
  const std::vector<double>& actual = panel.series[0].values;
  svg << "<g font-family=\"sans-serif\" font-size=\"" << kRuleFont << "\" fill=\"#000\">\n";
  for (std::size_t r = 0; r < panel.rules.size(); ++r) {
    const PlotRule& rule = panel.rules[r];
    if (rule.against >= panel.series.size()) continue;
    const LineStyle& style = kStyles[rule.against % kStyles.size()];
    const std::vector<double>& random = panel.series[rule.against].values;
    const auto last = static_cast<std::size_t>(std::max(rule.retained, 0));
    const double row = frame.plotTop - 6 - kRuleRow * static_cast<double>(panel.rules.size() - 1 - r);
    std::string label = rule.name + ": " + (last == 0 ? "none retained" : std::to_string(last) + " retained");
    double x = kLeft;
    const char* anchor = "start";
    if (last > frame.positions) {
      label += " (beyond the positions drawn)";
      x = frame.plotRight;
      anchor = "end";
    } else if (last >= 1) {
      const double at = frame.x(static_cast<double>(last));
      svg << "<line x1=\"" << Number(at) << "\" y1=\"" << Number(frame.plotTop) << "\" x2=\"" << Number(at)
          << "\" y2=\"" << Number(frame.plotBottom) << "\" stroke=\"" << style.colour
          << "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/>\n";
      const bool fitsRight = at + 4 + TextWidth(label, kRuleFont) <= frame.plotRight;
      x = fitsRight ? at + 4 : at - 4;
      anchor = fitsRight ? "start" : "end";
    }
    svg << "<text class=\"rule\" x=\"" << Number(x) << "\" y=\"" << Number(row) << "\" text-anchor=\""
        << anchor << "\" fill=\"" << style.colour << "\">" << Escaped(label) << "</text>\n";
    if (last >= 1 && last < actual.size() && last < random.size() && last < frame.positions) {
      // Linear between the last retained position and the next one, where
      // actual - random goes from above 0 to 0 or below.
      const double before = actual[last - 1] - random[last - 1];
      const double after = actual[last] - random[last];
      const double t = before > after ? before / (before - after) : 1.0;
      const double position = static_cast<double>(last) + t;
      const double value = actual[last - 1] + t * (actual[last] - actual[last - 1]);
      svg << "<circle cx=\"" << Number(frame.x(position)) << "\" cy=\"" << Number(frame.y(value))
          << "\" r=\"7\" fill=\"none\" stroke=\"" << style.colour << "\" stroke-width=\"1.5\"/>\n";
    }
  }
  svg << "</g>\n";
}

// Each criterion's count as a short tick above its position, the names
// that gave it beside; counts of none, or beyond the drawn positions, in a
// line under the plot.
void DrawCounts(const PanelFrame& frame, const PlotPanel& panel, std::ostringstream& svg) {
  if (panel.counts.empty()) return;
  std::string undrawn;
  svg << "<g font-family=\"sans-serif\" font-size=\"10\" fill=\"#6a1b9a\">\n";
  double row = 0;
  for (const auto& [count, names] : panel.counts) {
    if (count < 1 || static_cast<std::size_t>(count) > frame.positions) {
      if (!undrawn.empty()) undrawn += "; ";
      undrawn += names + " " + std::to_string(count);
      continue;
    }
    const double x = frame.x(static_cast<double>(count));
    const double y = frame.plotTop + 12 + 12 * row++;
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(frame.plotTop) << "\" x2=\"" << Number(x)
        << "\" y2=\"" << Number(y) << "\" stroke=\"#6a1b9a\"/><text x=\"" << Number(x + 3) << "\" y=\""
        << Number(y) << "\">" << Escaped(names + ": " + std::to_string(count)) << "</text>\n";
  }
  if (!undrawn.empty()) {
    svg << "<text x=\"20\" y=\"" << Number(frame.plotBottom + 76) << "\">"
        << Escaped("Counts not drawn: " + undrawn) << "</text>\n";
  }
  svg << "</g>\n";
}

// The text in lines that fit `width` at `fontSize`, broken between words (a
// word longer than a line gets a line of its own).
std::vector<std::string> WrappedLines(const std::string& text, double width, double fontSize) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    if (!line.empty() && TextWidth(line, fontSize) + TextWidth(' ' + word, fontSize) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Under a panel that leaves positions out: their range per series.
void DrawLeftOut(const PanelFrame& frame, const PlotPanel& panel, std::size_t positions,
                 std::ostringstream& svg) {
  if (positions <= frame.positions) return;
  std::string text =
      "Positions " + std::to_string(frame.positions + 1) + "-" + std::to_string(positions) + " not drawn:";
  for (std::size_t i = 0; i < panel.series.size(); ++i) {
    const std::vector<double>& values = panel.series[i].values;
    if (values.size() <= frame.positions) continue;
    const auto [low, high] =
        std::minmax_element(values.begin() + static_cast<std::ptrdiff_t>(frame.positions), values.end());
    text += (i ? "; " : " ") + panel.series[i].label + " " + Number(*low) + " to " + Number(*high);
  }
  // In two lines at most where it is long (long labels, large values).
  const std::vector<std::string> lines = WrappedLines(text, kWidth - 2 * kRight, 10);
  for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
    svg << "<text x=\"" << kRight << "\" y=\""
        << Number(frame.plotBottom + (lines.size() > 1 ? 58 : 64) + 12 * static_cast<double>(i))
        << "\" font-family=\"sans-serif\" font-size=\"10\" fill=\"#333\">" << Escaped(lines[i])
        << "</text>\n";
  }
}

// The legend, right of the plot: a line per series, then per rule its
// marks and its count.
std::vector<std::string> LegendTexts(const PlotPanel& panel) {
  std::vector<std::string> texts;
  for (const PlotSeries& series : panel.series) texts.push_back(series.label);
  for (const PlotRule& rule : panel.rules) {
    texts.push_back(rule.name + ": " + std::to_string(std::max(rule.retained, 0)) + " retained");
  }
  return texts;
}

double LegendWidth(const PlotPanel& panel) {
  double widest = 0;
  for (const std::string& text : LegendTexts(panel)) widest = std::max(widest, TextWidth(text, kLegendFont));
  return kLegendTextStart + widest + 10;
}

void DrawLegend(const PanelFrame& frame, const PlotPanel& panel, std::ostringstream& svg) {
  const double left = frame.plotRight + kLegendGap;
  const double x = left + 10;
  const std::vector<std::string> texts = LegendTexts(panel);
  svg << "<g class=\"legend\" font-family=\"sans-serif\" font-size=\"" << kLegendFont << "\">\n<rect x=\""
      << Number(left) << "\" y=\"" << frame.plotTop << "\" width=\"" << Number(LegendWidth(panel))
      << "\" height=\"" << 10 + 20 * texts.size() << "\" fill=\"#fff\" stroke=\"#999\"/>\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const double y = frame.plotTop + 18 + 20 * static_cast<double>(i);
    if (i < panel.series.size()) {
      const LineStyle& style = kStyles[i % kStyles.size()];
      svg << "<line x1=\"" << x << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 24 << "\" y2=\"" << y - 4
          << "\" stroke=\"" << style.colour << "\" stroke-width=\"2\"";
      if (*style.dashes) svg << " stroke-dasharray=\"" << style.dashes << "\"";
      svg << "/><text x=\"" << x + 30 << "\" y=\"" << y << "\">" << Escaped(texts[i]) << "</text>\n";
      continue;
    }
    const PlotRule& rule = panel.rules[i - panel.series.size()];
    const char* colour = kStyles[rule.against % kStyles.size()].colour;
    svg << "<line x1=\"" << x + 8 << "\" y1=\"" << y - 12 << "\" x2=\"" << x + 8 << "\" y2=\"" << y + 3
        << "\" stroke=\"" << colour << "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/><circle cx=\""
        << x + 19 << "\" cy=\"" << y - 4 << "\" r=\"5\" fill=\"none\" stroke=\"" << colour
        << "\" stroke-width=\"1.5\"/><text x=\"" << x + 30 << "\" y=\"" << y << "\">" << Escaped(texts[i])
        << "</text>\n";
  }
  svg << "</g>\n";
}

// Where a panel's plot lies and the range of its y axis, rounded out to
// whole tick steps.
PanelFrame FrameOf(const PlotPanel& panel, double panelTop) {
  std::size_t positions = 0;
  for (const PlotSeries& s : panel.series) {
    positions = std::max(positions, s.values.size());
    for (const double v : s.values) {
      if (!(std::abs(v) <= kLargestValue))
        throw std::domain_error("a plotted value is not finite or beyond 1e300");
    }
  }
  PanelFrame frame;
  frame.positions = std::min(positions, kMostPlottedPositions);
  frame.plotLeft = kLeft;
  frame.plotTop = panelTop + kPanelTop;
  frame.plotBottom = panelTop + kPanelHeight - kPanelBottom;
  frame.plotRight = kWidth - kRight - kLegendGap - LegendWidth(panel);
  for (const PlotSeries& s : panel.series) {
    for (const double v : Shown(frame, s)) {
      frame.top = std::max(frame.top, v);
      frame.low = std::min(frame.low, v);
    }
  }
  // A range too small for a tick step of its own (all values 0, or below
  // 1e-300) is drawn from 0 to 1.
  if (!(frame.top - frame.low > kSmallestRange)) frame.top = frame.low + 1.0;
  frame.yStep = TickStep(frame.top - frame.low);
  frame.top = std::ceil(frame.top / frame.yStep) * frame.yStep;
  frame.low = std::floor(frame.low / frame.yStep) * frame.yStep;
  return frame;
}

// The top of the first panel: under the title and the subtitle.
double PanelsTop(const PlotWords& words) {
  return kTitleHeight + (words.subtitle.empty() ? 0.0 : kSubtitleHeight);
}

void DrawPanel(const PlotPanel& panel, const PanelFrame& frame, double panelTop, std::ostringstream& svg) {
  std::size_t positions = 0;
  for (const PlotSeries& s : panel.series) positions = std::max(positions, s.values.size());
  svg << "<text x=\"" << kLeft << "\" y=\"" << Number(panelTop + 20)
      << "\" font-family=\"sans-serif\" font-size=\"14\" font-weight=\"bold\">" << Escaped(panel.title)
      << "</text>\n";
  DrawAxes(frame, svg);
  for (std::size_t i = 0; i < panel.series.size(); ++i) {
    DrawSeries(frame, panel.series[i], kStyles[i % kStyles.size()], i == 0, svg);
  }
  DrawRules(frame, panel, svg);
  DrawCounts(frame, panel, svg);
  DrawLegend(frame, panel, svg);
  DrawLeftOut(frame, panel, positions, svg);
}

}  // namespace

double TextWidth(std::string_view text, double fontSize) {
  // Characters, not bytes: a UTF-8 sequence counts once.
  // cppcheck-suppress [danglingTemporaryLifetime, invalidLifetime] ; the caller's text outlives the call
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  return static_cast<double>(characters) * kCharWidth * fontSize;
}

std::string ScreePlotSvg(const std::string& title, const std::vector<PlotPanel>& panels,
                         const PlotWords& words) {
  const std::vector<std::string> caption = WrappedLines(words.caption, kWidth - 2 * kRight, kCaptionFont);
  const double top = PanelsTop(words);
  const double panelsEnd = top + kPanelHeight * static_cast<double>(panels.size());
  const double height =
      panelsEnd + (caption.empty() ? 0.0 : 10 + kCaptionLine * static_cast<double>(caption.size()));
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << kWidth << "\" height=\"" << height << "\" viewBox=\"0 0 " << kWidth << ' ' << height << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<text x=\"" << kWidth / 2
      << "\" y=\"28\" font-family=\"sans-serif\" font-size=\"16\" text-anchor=\"middle\">" << Escaped(title)
      << "</text>\n";
  if (!words.subtitle.empty()) {
    svg << "<text class=\"subtitle\" x=\"" << kWidth / 2 << "\" y=\"" << kTitleHeight + 8
        << "\" font-family=\"sans-serif\" font-size=\"13\" text-anchor=\"middle\">" << Escaped(words.subtitle)
        << "</text>\n";
  }
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const double panelTop = top + kPanelHeight * static_cast<double>(i);
    DrawPanel(panels[i], FrameOf(panels[i], panelTop), panelTop, svg);
  }
  if (!caption.empty()) {
    svg << "<g class=\"caption\" font-family=\"sans-serif\" font-size=\"" << kCaptionFont
        << "\" fill=\"#333\">\n";
    for (std::size_t i = 0; i < caption.size(); ++i) {
      svg << "<text x=\"" << kRight << "\" y=\""
          << Number(panelsEnd + kCaptionLine * static_cast<double>(i + 1)) << "\">" << Escaped(caption[i])
          << "</text>\n";
    }
    svg << "</g>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

std::vector<PanelFrame> ScreePlotFrames(const std::vector<PlotPanel>& panels, const PlotWords& words) {
  std::vector<PanelFrame> frames;
  frames.reserve(panels.size());
  for (std::size_t i = 0; i < panels.size(); ++i)
    frames.push_back(FrameOf(panels[i], PanelsTop(words) + kPanelHeight * static_cast<double>(i)));
  return frames;
}

double PanelFrame::x(double position) const {
  const double span = std::max<double>(static_cast<double>(positions) - 1.0, 1.0);
  return plotLeft + (position - 1.0) / span * (plotRight - plotLeft);
}

double PanelFrame::y(double value) const {
  return plotTop + (top - value) / (top - low) * (plotBottom - plotTop);
}

double PanelFrame::value(double row) const {
  return top - (row - plotTop) / (plotBottom - plotTop) * (top - low);
}

}  // namespace velmora::report
