#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::report {

// The forms a plot file takes, by its name's extension.
enum class PlotFormat { Svg, Png, Pdf };

// .svg, .png or .pdf in any case; nothing for any other name.
std::optional<PlotFormat> PlotFormatOfName(const std::filesystem::path& name);

// Whether this build draws PNG and PDF plots (it links librsvg and cairo).
bool CanRenderPlotImages();

// Empty when this build can write a plot to a file of this name, otherwise
// why not: another extension, or PNG or PDF in a build without librsvg.
std::string PlotNameProblem(const std::filesystem::path& name);

// A plot that could not be drawn as an image; the message says why.
class PlotImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The scale of a PNG: pixels per unit of the SVG, so that a plot 900 units
// wide is 1,800 pixels wide, sharp enough for print at 7.5 inches.
inline constexpr double kPngScale = 2.0;

// The SVG document drawn as a PNG (kPngScale pixels per unit, on white) or
// a PDF (a page of the document's size, a unit being 1/96 inch, its text
// kept as text). The document is the one the plot's SVG file holds: both
// forms are drawings of it, never a second drawing. Throws PlotImageError
// when the document cannot be read or drawn, when the image would exceed
// kMostPngPixels, and in a build without librsvg.
std::string RenderedPlot(std::string_view svg, PlotFormat format);
inline constexpr double kMostPngPixels = 50e6;

}  // namespace velmora::report
