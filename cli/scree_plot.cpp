#include "scree_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "output_text.h"

namespace velmora::cli {
namespace {

constexpr double kWidth = 720;
constexpr double kHeight = 460;
constexpr double kLeft = 70;
constexpr double kRight = 20;
constexpr double kTop = 50;
constexpr double kBottom = 60;
// The y axis is laid out in doubles: its range, rounded out to whole tick
// steps, must neither overflow nor vanish.
constexpr double kLargestValue = 1e300;
constexpr double kSmallestRange = 1e-300;

struct LineStyle {
  const char* colour;
  const char* dashes;  // empty: solid
};
constexpr std::array<LineStyle, 3> kStyles{{{"#1f4e9c", ""}, {"#c0392b", "8 5"}, {"#2e7d32", "2 4"}}};

// Coordinates and tick labels with two decimals.
std::string Number(double value) { return FixedText(value, 2); }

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
  double x(double position) const {
    const double span = std::max<double>(static_cast<double>(positions) - 1.0, 1.0);
    return kLeft + (position - 1.0) / span * (kWidth - kLeft - kRight);
  }
  double y(double value) const { return kTop + (top - value) / (top - low) * (kHeight - kTop - kBottom); }
};

void DrawAxes(const Frame& frame, double yStep, std::ostringstream& svg) {
  const double bottom = kHeight - kBottom;
  svg << "<g stroke=\"#000\" stroke-width=\"1\">\n"
      << "<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << kWidth - kRight << "\" y2=\"" << bottom
      << "\"/>\n<line x1=\"" << kLeft << "\" y1=\"" << kTop << "\" x2=\"" << kLeft << "\" y2=\"" << bottom
      << "\"/>\n</g>\n<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  const auto ticks = static_cast<int>(std::lround((frame.top - frame.low) / yStep));
  for (int k = 0; k <= ticks; ++k) {
    const double value = frame.low + k * yStep;
    const double y = frame.y(value);
    svg << "<line x1=\"" << kLeft - 5 << "\" y1=\"" << Number(y) << "\" x2=\"" << kLeft << "\" y2=\"" << Number(y)
        << "\" stroke=\"#000\"/><line x1=\"" << kLeft << "\" y1=\"" << Number(y) << "\" x2=\"" << kWidth - kRight
        << "\" y2=\"" << Number(y) << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 8 << "\" y=\"" << Number(y + 4)
        << "\" text-anchor=\"end\">" << Number(value) << "</text>\n";
  }
  const std::size_t xStep =
      frame.positions <= 12 ? 1 : static_cast<std::size_t>(TickStep(static_cast<double>(frame.positions)));
  for (std::size_t p = 1; p <= frame.positions; p += (p == 1 && xStep > 1 ? xStep - 1 : xStep)) {
    const double x = frame.x(static_cast<double>(p));
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << bottom << "\" x2=\"" << Number(x) << "\" y2=\""
        << bottom + 5 << "\" stroke=\"#000\"/><text x=\"" << Number(x) << "\" y=\"" << bottom + 20
        << "\" text-anchor=\"middle\">" << p << "</text>\n";
  }
  svg << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << kHeight - 15
      << "\" text-anchor=\"middle\">Position (eigenvalue number)</text>\n"
      << "<text transform=\"translate(18 " << (kTop + bottom) / 2
      << ") rotate(-90)\" text-anchor=\"middle\">Eigenvalue</text>\n</g>\n";
}

void DrawSeries(const Frame& frame, const PlotSeries& series, const LineStyle& style, bool markers,
                std::ostringstream& svg) {
  svg << "<polyline fill=\"none\" stroke=\"" << style.colour << "\" stroke-width=\"2\"";
  if (*style.dashes) svg << " stroke-dasharray=\"" << style.dashes << "\"";
  svg << " points=\"";
  for (std::size_t i = 0; i < series.values.size(); ++i) {
    svg << (i ? " " : "") << Number(frame.x(static_cast<double>(i + 1))) << ',' << Number(frame.y(series.values[i]));
  }
  svg << "\"/>\n";
  if (!markers) return;
  for (std::size_t i = 0; i < series.values.size(); ++i) {
    svg << "<circle cx=\"" << Number(frame.x(static_cast<double>(i + 1))) << "\" cy=\""
        << Number(frame.y(series.values[i])) << "\" r=\"3\" fill=\"" << style.colour << "\"/>\n";
  }
}

void DrawLegend(const std::vector<PlotSeries>& series, std::ostringstream& svg) {
  const double x = kWidth - kRight - 250;
  svg << "<g font-family=\"sans-serif\" font-size=\"12\">\n<rect x=\"" << x - 10 << "\" y=\"" << kTop
      << "\" width=\"250\" height=\"" << 10 + 20 * series.size() << "\" fill=\"#fff\" stroke=\"#999\"/>\n";
  for (std::size_t i = 0; i < series.size(); ++i) {
    const LineStyle& style = kStyles[i % kStyles.size()];
    const double y = kTop + 18 + 20 * static_cast<double>(i);
    svg << "<line x1=\"" << x << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 30 << "\" y2=\"" << y - 4
        << "\" stroke=\"" << style.colour << "\" stroke-width=\"2\"";
    if (*style.dashes) svg << " stroke-dasharray=\"" << style.dashes << "\"";
    svg << "/><text x=\"" << x + 40 << "\" y=\"" << y << "\">" << Escaped(series[i].label) << "</text>\n";
  }
  svg << "</g>\n";
}

}  // namespace

std::string ScreePlotSvg(const std::string& title, const std::vector<PlotSeries>& series) {
  Frame frame{0, 0.0, 0.0};
  for (const PlotSeries& s : series) {
    frame.positions = std::max(frame.positions, s.values.size());
    for (const double v : s.values) {
      if (!(std::abs(v) <= kLargestValue)) throw std::domain_error("a plotted value is not finite or beyond 1e300");
      frame.top = std::max(frame.top, v);
      frame.low = std::min(frame.low, v);
    }
  }
  // A range too small for a tick step of its own (all values 0, or below
  // 1e-300) is drawn from 0 to 1.
  if (!(frame.top - frame.low > kSmallestRange)) frame.top = frame.low + 1.0;
  const double yStep = TickStep(frame.top - frame.low);
  frame.top = std::ceil(frame.top / yStep) * yStep;
  frame.low = std::floor(frame.low / yStep) * yStep;
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth
      << "\" height=\"" << kHeight << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<text x=\"" << kWidth / 2
      << "\" y=\"28\" font-family=\"sans-serif\" font-size=\"16\" text-anchor=\"middle\">" << Escaped(title)
      << "</text>\n";
  DrawAxes(frame, yStep, svg);
  for (std::size_t i = 0; i < series.size(); ++i) {
    DrawSeries(frame, series[i], kStyles[i % kStyles.size()], i == 0, svg);
  }
  DrawLegend(series, svg);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace velmora::cli
