#include "gui/bounded_text_edit.h"

#include <algorithm>
#include <optional>

#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include "gui/alerts.h"
#include "gui/text_area.h"

namespace velmora::gui {
namespace {

// Markup takes more room than the text it carries; an HTML source larger
// than this many times the text limit is refused without being read.
constexpr qsizetype kMarkupPerCharacter = 20;

// The text a paste of `source` brings, as plain text with "\n" line breaks;
// nothing when it is too large to read.
std::optional<QString> pastedText(const QMimeData& source, bool richText) {
  if (source.hasText() || !(richText && source.hasHtml())) return normalizedLineBreaks(source.text());
  const QString html = source.html();
  if (html.size() > BoundedTextEdit::kMaxCharacters * kMarkupPerCharacter) return std::nullopt;
  return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString refusal() {
  const QLocale english(QLocale::English);
  return QStringLiteral(
             "The text is too long to paste here: the field holds at most %1 characters, "
             "and at most %2 in one line.")
      .arg(english.toString(BoundedTextEdit::kMaxCharacters),
           english.toString(BoundedTextEdit::kMaxLineCharacters));
}

}  // namespace

bool BoundedTextEdit::fits(const QString& text) const {
  const QTextCursor selection = textCursor();
  const qsizetype kept =
      (document()->characterCount() - 1) - (selection.selectionEnd() - selection.selectionStart());
  if (kept + text.size() > kMaxCharacters) return false;
  // The pasted lines, the first joined to what stands before the selection
  // in its line, the last to what follows it in its line.
  const QTextBlock first = document()->findBlock(selection.selectionStart());
  const QTextBlock last = document()->findBlock(selection.selectionEnd());
  const qsizetype before = selection.selectionStart() - first.position();
  const qsizetype after = last.position() + last.length() - 1 - selection.selectionEnd();
  const QStringList lines = text.split(QLatin1Char('\n'));
  qsizetype longest = 0;
  for (const QString& line : lines) longest = std::max(longest, line.size());
  if (lines.size() == 1) return before + longest + after <= kMaxLineCharacters;
  return longest <= kMaxLineCharacters && before + lines.first().size() <= kMaxLineCharacters &&
         lines.last().size() + after <= kMaxLineCharacters;
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || isReadOnly()) return;
  const std::optional<QString> text = pastedText(*source, acceptRichText());
  if (!text || !fits(*text)) {
    Beep();
    MsgBox(refusal());
    return;
  }
  QTextEdit::insertFromMimeData(source);
}

}  // namespace velmora::gui
