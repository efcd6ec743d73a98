/*
 * Chooses a plot's file format from its extension and turns the plot's SVG text into the bytes of
 * that format. SVG passes through unchanged, while PNG and PDF need librsvg and cairo. Only builds
 * with VELMORA_HAVE_RSVG compile the renderer; other builds answer false from CanRenderPlotImages
 * and refuse those formats. PlotNameProblem lets a caller reject a name before any drawing, with
 * the same message RenderedPlot would throw. The renderer parses the SVG, takes its intrinsic
 * pixel size, draws it on a white cairo surface and collects what cairo writes into a string,
 * turning each failure into a PlotImageError.
 */
#include "report/plot_image.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#if defined(VELMORA_HAVE_RSVG)
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

namespace velmora::report {

std::optional<PlotFormat> PlotFormatOfName(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  // The extension is lowercased, so "plot.PNG" and "plot.png" both mean PNG. A name with no
  // extension, or any other one, gives nullopt.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".svg") return PlotFormat::Svg;
  if (extension == ".png") return PlotFormat::Png;
  if (extension == ".pdf") return PlotFormat::Pdf;
  return std::nullopt;
}

namespace {

constexpr const char* kWithoutRsvg =
    "this build of Velmora Analysis cannot write PNG or PDF plots (it was built without librsvg); write the "
    "plot "
    "as .svg";

}  // namespace

std::string PlotNameProblem(const std::filesystem::path& name) {
  const std::optional<PlotFormat> format = PlotFormatOfName(name);
  // Returns the empty text when the name can be used; otherwise the reason, checking the extension
  // first and the build second.
  if (!format) return "the plot is drawn as .svg, .png or .pdf, by the file's extension";
  // cppcheck-suppress knownConditionTrueFalse ; false only in builds without librsvg
  if (*format != PlotFormat::Svg && !CanRenderPlotImages()) return kWithoutRsvg;
  return {};
}

#if defined(VELMORA_HAVE_RSVG)

namespace {

// A CSS pixel is 3/4 of a PDF point.
constexpr double kPointsPerUnit = 0.75;

// Deleters that let unique_ptr release the librsvg handle and the cairo surface and context on
// every exit, including the throws from Check and Draw.
struct HandleFree {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// cairo's write callback. The closure is the std::string passed as &bytes, each chunk cairo emits
// is appended to it, and it always reports success.
cairo_status_t Append(void* bytes, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(bytes)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// cairo records failures as a status instead of stopping, so the status is read after each step
// and turned into a PlotImageError with what was being done.
void Check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw PlotImageError(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

// Draws the document over the whole surface, scaled by `scale`.
void Draw(RsvgHandle* handle, cairo_surface_t* surface, double width, double height, double scale) {
  const Context context(cairo_create(surface));
  Check(cairo_status(context.get()), "cannot draw the plot");
  cairo_scale(context.get(), scale, scale);
  // White is painted before rendering, so areas the SVG leaves transparent come out white rather
  // than the surface's initial content.
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  cairo_paint(context.get());
  // The viewport is in the SVG's own pixels; the scale already set on the context maps them to the
  // surface's units.
  const RsvgRectangle viewport{0, 0, width, height};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, context.get(), &viewport, &error)) {
    const std::string reason = error != nullptr ? error->message : "unknown reason";
    if (error != nullptr) g_error_free(error);
    throw PlotImageError("cannot draw the plot: " + reason);
  }
  Check(cairo_status(context.get()), "cannot draw the plot");
}

}  // namespace

bool CanRenderPlotImages() {
  return true;
}

std::string RenderedPlot(std::string_view svg, PlotFormat format) {
  if (format == PlotFormat::Svg) return std::string(svg);
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, HandleFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) {
    const std::string reason = error != nullptr ? error->message : "unknown reason";
    if (error != nullptr) g_error_free(error);
    throw PlotImageError("cannot read the plot's SVG: " + reason);
  }
  gdouble width = 0;
  gdouble height = 0;
  // !(width > 0) also rejects NaN, so rendering goes on only when both sides are positive numbers.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || !(width > 0) ||
      !(height > 0)) {
    throw PlotImageError("the plot's SVG gives no size");
  }
  std::string bytes;
  if (format == PlotFormat::Png) {
    // The pixel count at kPngScale is checked before any surface is allocated, and an image larger
    // than kMostPngPixels is refused.
    if (width * kPngScale * height * kPngScale > kMostPngPixels) {
      throw PlotImageError(
          "the plot would take more than 50,000,000 pixels as PNG; write it as .svg or .pdf");
    }
    // Each side is rounded up to whole pixels. With a scale of 2, a width of 100.2 would give 201
    // columns.
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                     static_cast<int>(std::ceil(width * kPngScale)),
                                                     static_cast<int>(std::ceil(height * kPngScale))));
    Check(cairo_surface_status(surface.get()), "cannot make the PNG image");
    Draw(handle.get(), surface.get(), width, height, kPngScale);
    Check(cairo_surface_write_to_png_stream(surface.get(), Append, &bytes), "cannot write the PNG image");
    return bytes;
  }
  {
    // PDF pages are sized in points, so width and height are multiplied by 0.75, and Draw uses the
    // same factor so the drawing fills the page. An 800-pixel-wide plot gives a 600-point-wide
    // page.
    const Surface surface(
        cairo_pdf_surface_create_for_stream(Append, &bytes, width * kPointsPerUnit, height * kPointsPerUnit));
    Check(cairo_surface_status(surface.get()), "cannot make the PDF document");
    Draw(handle.get(), surface.get(), width, height, kPointsPerUnit);
    // Finishing flushes the document through Append before the status is checked, and the
    // enclosing block destroys the surface before bytes is returned.
    cairo_surface_finish(surface.get());
    Check(cairo_surface_status(surface.get()), "cannot write the PDF document");
  }
  return bytes;
}

#else

bool CanRenderPlotImages() {
  return false;
}

// Without librsvg only SVG is returned; PNG and PDF throw the same message PlotNameProblem gives
// for them.
std::string RenderedPlot(std::string_view svg, PlotFormat format) {
  if (format == PlotFormat::Svg) return std::string(svg);
  throw PlotImageError(kWithoutRsvg);
}

#endif

}  // namespace velmora::report
