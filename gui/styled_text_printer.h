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

  // Positions in the content are printer pixels from its top; 0 is its
  // start and end() its end, the bottom of its last line that shows a
  // character: lines of white space at the end print nothing and take no page.
  qreal end() const;

  // The top and the bottom of the paragraph numbered `block` (from 0).
  qreal top(int block) const;
  qreal bottom(int block) const;

  // Where a block that shows the content from `from` on and whose top-left
  // corner is at `top` points ends: after the last line that lies wholly
  // within `height` points and within the page's printable area. The next
  // block goes on from there, so no line is cut through or left out. Only a
  // line taller than a whole block is cut, so that every block moves on.
  qreal blockEnd(qreal from, qreal top, qreal height) const;

  // Draws the content from `from` on into the block whose top-left corner is
  // (left, top), in points, at most `height` points high: the lines up to
  // blockEnd(). Returns blockEnd(), where the next block goes on.
  qreal DrawBlock(qreal left, qreal top, qreal height, qreal from = 0);

  // Draws the content from `from` to `to` with its top-left corner at (left,
  // top), in points.
  void DrawSpan(qreal left, qreal top, qreal from, qreal to);
  // The height of the content from `from` to `to`, in points.
  qreal points(qreal from, qreal to) const;

 private:
  struct LineSpan {
    qreal top;
    qreal bottom;
    bool blank;  // white space only
  };
  // The top and bottom of every laid-out line, in printer pixels.
  std::vector<LineSpan> lineSpans() const;
  // Where, at most at `limit`, a block can end without cutting through a
  // line: the limit itself, or the top of the highest line crossing it.
  qreal cutHeight(qreal limit) const;

  PageGraphics& page_;
  qreal width_;
  std::unique_ptr<QTextDocument> document_;
  std::vector<LineSpan> lines_;
};

}  // namespace velmora::gui
