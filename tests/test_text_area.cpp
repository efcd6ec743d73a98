/*
 * These tests check TextArea on top of a QTextEdit. CR, LF and CRLF each become one paragraph
 * break and read back as '\n'. Positions count code points, so a character outside the BMP counts
 * as one. Positions past either end are clamped. An insertion leaves the caret after the inserted
 * piece. A Batch groups many edits into one undo step, and setText replaces everything and puts
 * the caret at 0.
 */
#include <QTest>
#include <QTextEdit>

#include "text_area.h"

using velmora::gui::TextArea;

class TestTextArea : public QObject {
  Q_OBJECT

 private slots:
  void lineBreaksReadBackAsLineFeeds_data();
  void lineBreaksReadBackAsLineFeeds();
  void positionsCountCodePoints();
  void appendingAtTheEndKeepsTheInsertionPointAfterThePiece();
  void batchGivesTheSameTextAndOneUndoStep();
  void setTextReplacesEverything();
};

void TestTextArea::lineBreaksReadBackAsLineFeeds_data() {
  QTest::addColumn<QString>("piece");
  QTest::addColumn<QString>("expected");
  QTest::newRow("CR LF") << "a\r\nb\r\n"
                         << "a\nb\n";
  QTest::newRow("CR") << "a\rb\r"
                      << "a\nb\n";
  QTest::newRow("LF") << "a\nb\n"
                      << "a\nb\n";
  QTest::newRow("mixed, empty lines") << "a\r\n\r\n\rb\n\r\n"
                                      << "a\n\n\nb\n\n";
}

void TestTextArea::lineBreaksReadBackAsLineFeeds() {
  QFETCH(QString, piece);
  QFETCH(QString, expected);
  QTextEdit edit;
  TextArea area(&edit);
  area.setSelectedText(piece);
  QCOMPARE(area.text(), expected);
  // One more block than line feeds shows that each break, CRLF included, made exactly one
  // paragraph.
  QCOMPARE(edit.document()->blockCount(), expected.count(QLatin1Char('\n')) + 1);
}

void TestTextArea::positionsCountCodePoints() {
  QTextEdit edit;
  TextArea area(&edit);
  area.setText(
      QString::fromUtf8("a\xF0\x9F\x98\x80"
                        "b\nc"));  // a, U+1F600, b, line break, c
  // Position 2 lies after 'a' and the emoji, although in UTF-16 that spot is index 3.
  area.setSelectionStart(2);
  area.setSelectedText(QStringLiteral("X"));
  QCOMPARE(area.text(), QString::fromUtf8("a\xF0\x9F\x98\x80"
                                          "Xb\nc"));
  // Position 5 counts a, the emoji, X, b and the line break.
  area.setSelectionStart(5);  // after the line break
  area.setSelectedText(QStringLiteral("Y"));
  QCOMPARE(area.text(), QString::fromUtf8("a\xF0\x9F\x98\x80"
                                          "Xb\nYc"));
  // 1000 is clamped to the end, so Z is appended; -3 is clamped to the start, so W goes first.
  area.setSelectionStart(1000);
  area.setSelectedText(QStringLiteral("Z"));
  area.setSelectionStart(-3);
  area.setSelectedText(QStringLiteral("W"));
  QCOMPARE(area.text(), QString::fromUtf8("Wa\xF0\x9F\x98\x80"
                                          "Xb\nYcZ"));
}

void TestTextArea::appendingAtTheEndKeepsTheInsertionPointAfterThePiece() {
  QTextEdit edit;
  TextArea area(&edit);
  area.setSelectedText(QStringLiteral("one\r\n"));
  area.setSelectedText(QStringLiteral("two\r\n"));
  area.setSelectionStart(0);
  // The caret stays after "zero\r\n", so "half" follows it. Position 10 is the length of
  // "zero\nhalf\n".
  area.setSelectedText(QStringLiteral("zero\r\n"));
  area.setSelectedText(QStringLiteral("half\r\n"));
  QCOMPARE(area.text(), QStringLiteral("zero\nhalf\none\ntwo\n"));
  QCOMPARE(edit.textCursor().position(), 10);
}

void TestTextArea::batchGivesTheSameTextAndOneUndoStep() {
  QTextEdit plain;
  QTextEdit batched;
  TextArea plainArea(&plain);
  TextArea batchedArea(&batched);
  const auto write = [](TextArea& area) {
    area.setText(QString());
    for (int i = 0; i < 111; ++i) {
      // The text is ASCII only, so its QString size equals the code-point count and each piece
      // goes at the end.
      area.setSelectionStart(area.text().size());
      area.setSelectedText(QStringLiteral("line %1\r\n").arg(i));
    }
  };
  write(plainArea);
  {
    // The batch ends at the closing brace. One undo then removes all 111 insertions and the
    // clearing before them.
    TextArea::Batch batch(batchedArea);
    write(batchedArea);
  }
  QCOMPARE(batchedArea.text(), plainArea.text());
  // characterCount includes the document's final paragraph separator, so minus one is the end of
  // the text.
  QCOMPARE(batched.textCursor().position(), batched.document()->characterCount() - 1);
  batched.undo();
  QCOMPARE(batchedArea.text(), QString());
}

void TestTextArea::setTextReplacesEverything() {
  QTextEdit edit;
  TextArea area(&edit);
  area.setText(QStringLiteral("first\r\nreport\r\n"));
  area.setText(QStringLiteral("help\r\ntext"));
  QCOMPARE(area.text(), QStringLiteral("help\ntext"));
  // After a replacement the caret is at the start, not after the new text.
  QCOMPARE(edit.textCursor().position(), 0);
  area.setText(QString());
  QCOMPARE(area.text(), QString());
}

QTEST_MAIN(TestTextArea)
#include "test_text_area.moc"
