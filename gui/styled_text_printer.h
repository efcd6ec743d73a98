#pragma once

#include <memory>
#include <vector>

#include <QTextDocument>

namespace velmora::gui {

class PageGraphics;

// Prints a text area's styled content on a page: a copy of the content, with
// its fonts and styles, laid out for the page's printer at a given width in
// points. The text area itself is left alone.
class StyledTextPrinter {
 public:
  StyledTextPrinter(const QTextDocument& content, PageGraphics& page, qreal width);
  ~StyledTextPrinter();
  StyledTextPrinter(const StyledTextPrinter&) = delete;
  StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

  // Draws the content into the block whose top-left corner is (left, top),
  // in points, at most `height` points high: only the lines that lie wholly
  // within the block and within the page's printable area are drawn; the
  // rest is left out, never cut through.
  void DrawBlock(qreal left, qreal top, qreal height);

  // Where, in printer pixels from the top of the content and at most at
  // `limit`, the block can end without cutting through a line: the limit
  // itself, or the top of the highest line that would cross it.
  qreal cutHeight(qreal limit) const;

 private:
  struct LineSpan {
    qreal top;
    qreal bottom;
  };
  // The top and bottom of every laid-out line, in printer pixels.
  std::vector<LineSpan> lineSpans() const;

  PageGraphics& page_;
  qreal width_;
  std::unique_ptr<QTextDocument> document_;
};

}  // namespace velmora::gui
