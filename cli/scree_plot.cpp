/*
 * Writes a scree plot as SVG text by hand. ScreePlotSvg stacks one fixed-height panel per
 * PlotPanel under a title. DrawPanel checks the values, builds a Frame that maps positions and
 * values to pixels, and then draws the axes, series, retention mark, criterion counts, legend and
 * left-out note in that order, so later elements paint over earlier ones. Coordinates and tick
 * labels get two decimals, and every text from the caller is escaped.
 */
#include "cli/scree_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <sstream>
#include <stdexcept>

#include "cli/text_format.h"

namespace velmora::cli {
namespace {

// Canvas width and the margins left and right of the plot area, in pixels.
constexpr double kWidth = 720;
constexpr double kLeft = 70;
constexpr double kRight = 20;
// The y axis is laid out in doubles: its range, rounded out to whole tick
// steps, must neither overflow nor vanish.
constexpr double kLargestValue = 1e300;
constexpr double kSmallestRange = 1e-300;
constexpr double kTitleHeight = 40;   // the document's title above the panels
constexpr double kPanelHeight = 430;  // one panel: its title, the plot, the axis labels and a footnote
constexpr double kPanelTop = 35;      // from the panel's top to the plot's
constexpr double kPanelBottom = 80;   // from the plot's bottom to the panel's

struct LineStyle {
  const char* colour;
  const char* dashes;  // empty: solid
};
// Series styles by index, reused cyclically: solid blue, then dashed red, then dotted green.
constexpr std::array<LineStyle, 3> kStyles{{{"#1f4e9c", ""}, {"#c0392b", "8 5"}, {"#2e7d32", "2 4"}}};

// Coordinates and tick labels with two decimals.
std::string Number(double value) { return FixedText(value, 2); }

// PrintableText runs first; then the four XML-special characters are replaced by entities, so that
// labels stay text inside the markup.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : PrintableText(text)) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten that gives about five ticks.
double TickStep(double range) {
  // For a range of 3.7, rough is 0.74 and power is 0.1. None of 0.1, 0.2 or 0.5 reaches 0.74, so
  // 10 times power, 1, is returned. The range must be positive for log10 to be finite, which
  // DrawPanel ensures.
  const double rough = range / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10.0 * power;
}

struct Frame {
  std::size_t positions;
  double low;  // smallest value on the y axis
  double top;  // largest value on the y axis
  double plotTop;     // pixel row of the plot's top edge
  double plotBottom;  // and of its bottom edge
  double x(double position) const {
    // With a single position the span is held at 1, so the division stays defined and the point
    // lands on the left edge.
    const double span = std::max<double>(static_cast<double>(positions) - 1.0, 1.0);
    return kLeft + (position - 1.0) / span * (kWidth - kLeft - kRight);
  }
  // Value top maps to plotTop and low to plotBottom; top must exceed low, which DrawPanel ensures.
  double y(double value) const { return plotTop + (top - value) / (top - low) * (plotBottom - plotTop); }
};

void DrawAxes(const Frame& frame, double yStep, std::ostringstream& svg) {
  const double bottom = frame.plotBottom;
  svg << "<g stroke=\"#000\" stroke-width=\"1\">\n"
      << "<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << kWidth - kRight << "\" y2=\"" << bottom
      << "\"/>\n<line x1=\"" << kLeft << "\" y1=\"" << frame.plotTop << "\" x2=\"" << kLeft << "\" y2=\"" << bottom
      << "\"/>\n</g>\n<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  // The range is a whole number of steps after rounding out, so lround only absorbs floating
  // error; for example, low 0, top 4 and step 1 give ticks at 0 to 4.
  const auto ticks = static_cast<int>(std::lround((frame.top - frame.low) / yStep));
  for (int k = 0; k <= ticks; ++k) {
    const double value = frame.low + k * yStep;
    const double y = frame.y(value);
    svg << "<line x1=\"" << kLeft - 5 << "\" y1=\"" << Number(y) << "\" x2=\"" << kLeft << "\" y2=\"" << Number(y)
        << "\" stroke=\"#000\"/><line x1=\"" << kLeft << "\" y1=\"" << Number(y) << "\" x2=\"" << kWidth - kRight
        << "\" y2=\"" << Number(y) << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 8 << "\" y=\"" << Number(y + 4)
        << "\" text-anchor=\"end\">" << Number(value) << "</text>\n";
  }
  // Up to 12 positions, each one is labelled; beyond that, TickStep picks the step, so 40
  // positions give 10.
  const std::size_t xStep =
      frame.positions <= 12 ? 1 : static_cast<std::size_t>(TickStep(static_cast<double>(frame.positions)));
  // The first step is one shorter so that, after position 1, the labels fall on multiples of the
  // step: 1, 10, 20, 30, 40.
  for (std::size_t p = 1; p <= frame.positions; p += (p == 1 && xStep > 1 ? xStep - 1 : xStep)) {
    const double x = frame.x(static_cast<double>(p));
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << bottom << "\" x2=\"" << Number(x) << "\" y2=\""
        << bottom + 5 << "\" stroke=\"#000\"/><text x=\"" << Number(x) << "\" y=\"" << bottom + 20
        << "\" text-anchor=\"middle\">" << p << "</text>\n";
  }
  svg << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << bottom + 42
      << "\" text-anchor=\"middle\">Position (eigenvalue number)</text>\n"
      << "<text transform=\"translate(18 " << Number((frame.plotTop + bottom) / 2)
      << ") rotate(-90)\" text-anchor=\"middle\">Eigenvalue</text>\n</g>\n";
}

// The values of the positions the frame shows.
std::span<const double> Shown(const Frame& frame, const PlotSeries& series) {
  // A series longer than the frame is cut to the drawn positions; a shorter one keeps its length.
  return std::span<const double>(series.values).first(std::min(series.values.size(), frame.positions));
}

void DrawSeries(const Frame& frame, const PlotSeries& series, const LineStyle& style, bool markers,
                std::ostringstream& svg) {
  const std::span<const double> values = Shown(frame, series);
  svg << "<polyline fill=\"none\" stroke=\"" << style.colour << "\" stroke-width=\"2\"";
  // An empty dashes string means solid, so no dasharray attribute is written.
  if (*style.dashes) svg << " stroke-dasharray=\"" << style.dashes << "\"";
  svg << " points=\"";
  for (std::size_t i = 0; i < values.size(); ++i) {
    svg << (i ? " " : "") << Number(frame.x(static_cast<double>(i + 1))) << ',' << Number(frame.y(values[i]));
  }
  svg << "\"/>\n";
  // Only the first series gets circles, since DrawPanel passes markers only for index 0.
  if (!markers) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    svg << "<circle cx=\"" << Number(frame.x(static_cast<double>(i + 1))) << "\" cy=\""
        << Number(frame.y(values[i])) << "\" r=\"3\" fill=\"" << style.colour << "\"/>\n";
  }
}

// The last retained position (a vertical line) and where the actual line
// (first series) falls to the random one (second series) after it.
void DrawRetention(const Frame& frame, const PlotPanel& panel, std::ostringstream& svg) {
  // Nothing is marked without a retained count, or without both the actual and the random series.
  if (panel.retained < 0 || panel.series.size() < 2) return;
  const std::vector<double>& actual = panel.series[0].values;
  const std::vector<double>& random = panel.series[1].values;
  const auto last = static_cast<std::size_t>(panel.retained);
  svg << "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  // A count of 0 gets a note at the bottom instead of a line; a count past the drawn positions
  // gets neither.
  if (last == 0) {
    svg << "<text x=\"" << kLeft + 10 << "\" y=\"" << Number(frame.plotBottom - 10)
        << "\">None retained: the first actual eigenvalue does not exceed the random one</text>\n";
  } else if (last <= frame.positions) {
    const double x = frame.x(static_cast<double>(last));
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(frame.plotTop) << "\" x2=\"" << Number(x) << "\" y2=\""
        << Number(frame.plotBottom) << "\" stroke=\"#555\" stroke-dasharray=\"4 3\"/><text x=\"" << Number(x + 4)
        << "\" y=\"" << Number(frame.plotTop + 12) << "\">last retained: " << last << "</text>\n";
  }
  // The crossing needs the position after the last retained one in both series and within the
  // frame.
  if (last >= 1 && last < actual.size() && last < random.size() && last < frame.positions) {
    // Linear between the last retained position and the next one, where
    // actual - random goes from above 0 to 0 or below.
    const double before = actual[last - 1] - random[last - 1];
    const double after = actual[last] - random[last];
    // t is where the straight difference line reaches zero: before 0.3 and after -0.1 give t =
    // 0.75, so the mark goes at last + 0.75. If the difference does not fall, the mark goes at the
    // next position.
    const double t = before > after ? before / (before - after) : 1.0;
    const double position = static_cast<double>(last) + t;
    // The mark sits on the actual line, interpolated with the same t.
    const double value = actual[last - 1] + t * (actual[last] - actual[last - 1]);
    svg << "<circle cx=\"" << Number(frame.x(position)) << "\" cy=\"" << Number(frame.y(value))
        << "\" r=\"7\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/><text x=\"" << Number(frame.x(position) + 10)
        << "\" y=\"" << Number(frame.y(value) - 10) << "\">crossing</text>\n";
  }
  svg << "</g>\n";
}

// Each criterion's count as a short tick above its position, the names
// that gave it beside; counts of none, or beyond the drawn positions, in a
// line under the plot.
void DrawCounts(const Frame& frame, const PlotPanel& panel, std::ostringstream& svg) {
  if (panel.counts.empty()) return;
  std::string undrawn;
  svg << "<g font-family=\"sans-serif\" font-size=\"10\" fill=\"#6a1b9a\">\n";
  double row = 0;
  for (const auto& [count, names] : panel.counts) {
    // Counts below 1 or past the drawn positions go into the text line under the plot, joined by
    // semicolons.
    if (count < 1 || static_cast<std::size_t>(count) > frame.positions) {
      if (!undrawn.empty()) undrawn += "; ";
      undrawn += names + " " + std::to_string(count);
      continue;
    }
    const double x = frame.x(static_cast<double>(count));
    // Each drawn count gets its own 12-pixel row, so labels of counts at nearby positions do not
    // overlap.
    const double y = frame.plotTop + 12 + 12 * row++;
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(frame.plotTop) << "\" x2=\"" << Number(x)
        << "\" y2=\"" << Number(y) << "\" stroke=\"#6a1b9a\"/><text x=\"" << Number(x + 3) << "\" y=\""
        << Number(y) << "\">" << Escaped(names + ": " + std::to_string(count)) << "</text>\n";
  }
  if (!undrawn.empty()) {
    // Placed 76 pixels below the plot, under the left-out note at 64.
    svg << "<text x=\"20\" y=\"" << Number(frame.plotBottom + 76) << "\">"
        << Escaped("Counts not drawn: " + undrawn) << "</text>\n";
  }
  svg << "</g>\n";
}

// Under a panel that leaves positions out: their range per series.
void DrawLeftOut(const Frame& frame, const PlotPanel& panel, std::size_t positions, std::ostringstream& svg) {
  // positions is the longest series, so the note appears only when some series has more than the
  // 40 drawn positions.
  if (positions <= frame.positions) return;
  std::string text = "Positions " + std::to_string(frame.positions + 1) + "-" + std::to_string(positions) + " not drawn:";
  for (std::size_t i = 0; i < panel.series.size(); ++i) {
    const std::vector<double>& values = panel.series[i].values;
    // A series with no values past the frame is skipped, so minmax_element is never taken over an
    // empty tail.
    if (values.size() <= frame.positions) continue;
    const auto [low, high] = std::minmax_element(values.begin() + static_cast<std::ptrdiff_t>(frame.positions), values.end());
    text += (i ? "; " : " ") + panel.series[i].label + " " + Number(*low) + " to " + Number(*high);
  }
  svg << "<text x=\"20\" y=\"" << Number(frame.plotBottom + 64)
      << "\" font-family=\"sans-serif\" font-size=\"10\" fill=\"#333\">" << Escaped(text) << "</text>\n";
}

void DrawLegend(const Frame& frame, const std::vector<PlotSeries>& series, std::ostringstream& svg) {
  // The legend box is 250 pixels wide at the plot's top right; its height is 10 plus 20 per
  // series.
  const double x = kWidth - kRight - 250;
  svg << "<g font-family=\"sans-serif\" font-size=\"12\">\n<rect x=\"" << x - 10 << "\" y=\"" << frame.plotTop
      << "\" width=\"250\" height=\"" << 10 + 20 * series.size() << "\" fill=\"#fff\" stroke=\"#999\"/>\n";
  for (std::size_t i = 0; i < series.size(); ++i) {
    const LineStyle& style = kStyles[i % kStyles.size()];
    const double y = frame.plotTop + 18 + 20 * static_cast<double>(i);
    svg << "<line x1=\"" << x << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 30 << "\" y2=\"" << y - 4
        << "\" stroke=\"" << style.colour << "\" stroke-width=\"2\"";
    if (*style.dashes) svg << " stroke-dasharray=\"" << style.dashes << "\"";
    svg << "/><text x=\"" << x + 40 << "\" y=\"" << y << "\">" << Escaped(series[i].label) << "</text>\n";
  }
  svg << "</g>\n";
}

void DrawPanel(const PlotPanel& panel, double panelTop, std::ostringstream& svg) {
  std::size_t positions = 0;
  for (const PlotSeries& s : panel.series) {
    positions = std::max(positions, s.values.size());
    for (const double v : s.values) {
      // The negated comparison also catches NaN, which compares false with everything; infinities
      // and values beyond 1e300 fail too.
      if (!(std::abs(v) <= kLargestValue)) throw std::domain_error("a plotted value is not finite or beyond 1e300");
    }
  }
  // low and top start at 0, so the y axis always includes 0, even when every value is positive.
  Frame frame{std::min(positions, kMostPlottedPositions), 0.0, 0.0, panelTop + kPanelTop,
              panelTop + kPanelHeight - kPanelBottom};
  for (const PlotSeries& s : panel.series) {
    for (const double v : Shown(frame, s)) {
      frame.top = std::max(frame.top, v);
      frame.low = std::min(frame.low, v);
    }
  }
  // A range too small for a tick step of its own (all values 0, or below
  // 1e-300) is drawn from 0 to 1.
  if (!(frame.top - frame.low > kSmallestRange)) frame.top = frame.low + 1.0;
  const double yStep = TickStep(frame.top - frame.low);
  // Both ends are rounded out to whole steps; values from 0 to 3.7 with step 1 give an axis from 0
  // to 4.
  frame.top = std::ceil(frame.top / yStep) * yStep;
  frame.low = std::floor(frame.low / yStep) * yStep;
  svg << "<text x=\"" << kLeft << "\" y=\"" << Number(panelTop + 20)
      << "\" font-family=\"sans-serif\" font-size=\"14\" font-weight=\"bold\">" << Escaped(panel.title) << "</text>\n";
  DrawAxes(frame, yStep, svg);
  for (std::size_t i = 0; i < panel.series.size(); ++i) {
    DrawSeries(frame, panel.series[i], kStyles[i % kStyles.size()], i == 0, svg);
  }
  DrawRetention(frame, panel, svg);
  DrawCounts(frame, panel, svg);
  DrawLegend(frame, panel.series, svg);
  // Receives the untruncated length, so that it can tell which positions were cut.
  DrawLeftOut(frame, panel, positions, svg);
}

}  // namespace

std::string ScreePlotSvg(const std::string& title, const std::vector<PlotPanel>& panels) {
  // Each panel takes a fixed 430 pixels below a 40-pixel title band, so panel i starts at 40 + 430
  // i.
  const double height = kTitleHeight + kPanelHeight * static_cast<double>(panels.size());
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth
      << "\" height=\"" << height << "\" viewBox=\"0 0 " << kWidth << ' ' << height << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<text x=\"" << kWidth / 2
      << "\" y=\"28\" font-family=\"sans-serif\" font-size=\"16\" text-anchor=\"middle\">" << Escaped(title)
      << "</text>\n";
  for (std::size_t i = 0; i < panels.size(); ++i) {
    // A domain_error from any panel leaves the document unfinished, and nothing is returned.
    DrawPanel(panels[i], kTitleHeight + kPanelHeight * static_cast<double>(i), svg);
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace velmora::cli
