/*
 * Tests TextArea::resetText on a QTextEdit. It checks that each CR LF or lone CR in the new text
 * becomes a block break that reads back as LF, and that the call replaces all text and leaves the
 * cursor at 0 with no selection. It also checks that the undo history starts afresh at the
 * replacement, and that the new text takes the character format of the old text's start or end, as
 * FormatFrom chooses. Each test builds its own QTextEdit and wraps it in a TextArea that acts on
 * it.
 */
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "gui/text_area.h"

using velmora::gui::TextArea;

namespace {

// The text colour of the character at `position`.
QColor colourAt(QTextEdit& edit, int position) {
  QTextCursor c(edit.document());
  c.setPosition(position + 1);  // a cursor reports the format before it
  return c.charFormat().foreground().color();
}

}  // namespace

class TestTextArea : public QObject {
  Q_OBJECT

 private slots:
  void lineBreaksReadBackAsLineFeeds_data();
  void lineBreaksReadBackAsLineFeeds();
  void resetTextReplacesEverything();
  void resetTextStartsTheHistoryAfresh();
  void newTextTakesTheFormatOfTheChosenEnd_data();
  void newTextTakesTheFormatOfTheChosenEnd();
};

void TestTextArea::lineBreaksReadBackAsLineFeeds_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::newRow("CR LF") << "a\r\nb\r\n"
                         << "a\nb\n";
  QTest::newRow("CR") << "a\rb\r"
                      << "a\nb\n";
  QTest::newRow("LF") << "a\nb\n"
                      << "a\nb\n";
  // Each CR LF pair counts as one break, not two: "a\r\n\r\n\r" gives three LFs after a, and
  // "b\n\r\n" gives two.
  QTest::newRow("mixed, empty lines") << "a\r\n\r\n\rb\n\r\n"
                                      << "a\n\n\nb\n\n";
}

void TestTextArea::lineBreaksReadBackAsLineFeeds() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  QTextEdit edit;
  TextArea area(&edit);
  area.resetText(text, TextArea::FormatFrom::OldStart);
  QCOMPARE(edit.toPlainText(), expected);
  // Each LF read back ends a block, so n LFs mean n + 1 blocks: "a\nb\n" has 2 LFs and 3 blocks,
  // the last one empty.
  QCOMPARE(edit.document()->blockCount(), expected.count(QLatin1Char('\n')) + 1);
}

void TestTextArea::resetTextReplacesEverything() {
  QTextEdit edit;
  TextArea area(&edit);
  area.resetText(QStringLiteral("first\r\nreport\r\n"));
  QTextCursor end = edit.textCursor();
  end.movePosition(QTextCursor::End);
  // The cursor is moved to the end first, so a position of 0 afterwards shows that resetText
  // itself resets the cursor.
  edit.setTextCursor(end);
  area.resetText(QStringLiteral("help\r\ntext"));
  QCOMPARE(edit.toPlainText(), QStringLiteral("help\ntext"));
  QCOMPARE(edit.textCursor().position(), 0);
  QVERIFY(!edit.textCursor().hasSelection());
  area.resetText(QString());
  QCOMPARE(edit.toPlainText(), QString());
}

// Undo never brings back the text before a replacement, but takes back the
// changes after it.
void TestTextArea::resetTextStartsTheHistoryAfresh() {
  QTextEdit edit;
  TextArea area(&edit);
  edit.textCursor().insertText(QStringLiteral("typed before"));
  QVERIFY(edit.document()->isUndoAvailable());
  area.resetText(QStringLiteral("report"), TextArea::FormatFrom::OldStart);
  QVERIFY(!edit.document()->isUndoAvailable());
  edit.textCursor().insertText(QStringLiteral("notes "));
  QCOMPARE(edit.toPlainText(), QStringLiteral("notes report"));
  edit.undo();
  QCOMPARE(edit.toPlainText(), QStringLiteral("report"));
  // The second undo finds nothing older than the replacement, so the text stays as it is.
  edit.undo();
  QCOMPARE(edit.toPlainText(), QStringLiteral("report"));
}

void TestTextArea::newTextTakesTheFormatOfTheChosenEnd_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<QColor>("colour");
  QTest::newRow("the old text's start") << int(TextArea::FormatFrom::OldStart) << QColor(Qt::red);
  QTest::newRow("the old text's end") << int(TextArea::FormatFrom::OldEnd) << QColor(Qt::blue);
}

// Pasted rich text carries formats; what replaces it takes one of them.
void TestTextArea::newTextTakesTheFormatOfTheChosenEnd() {
  QFETCH(int, format);
  QFETCH(QColor, colour);
  QTextEdit edit;
  edit.setHtml(
      QStringLiteral("<p style='color:#ff0000'>first</p><p>middle</p><p style='color:#0000ff'>last</p>"));
  QCOMPARE(colourAt(edit, 0), QColor(Qt::red));
  TextArea area(&edit);
  area.resetText(QStringLiteral("one\r\ntwo\r\n"), TextArea::FormatFrom(format));
  QCOMPARE(edit.toPlainText(), QStringLiteral("one\ntwo\n"));
  // Position 0 lies in the first new line and 4 in the second, so both lines carry the chosen
  // colour: red from "first" or blue from "last".
  QCOMPARE(colourAt(edit, 0), colour);
  QCOMPARE(colourAt(edit, 4), colour);
}

QTEST_MAIN(TestTextArea)
#include "test_text_area.moc"
