// Velmora Study's icon: the application's emblem with a data sheet at its
// lower right, as drawn into resources/ and as built into the program.
#include <QImage>
#include <QTest>

namespace {

const QDir kResources(QStringLiteral(VELMORA_PICTURE_DIR));
const QColor kBlue(0x1A, 0x2F, 0x8F);
const QColor kGrey(0x4A, 0x55, 0x60);

QImage drawn(const QString& name) {
  return QImage(kResources.filePath(name)).convertToFormat(QImage::Format_ARGB32);
}

// The corner the sheet and the margin cut around it take, as a fraction of
// the icon's width: the rest is the emblem untouched.
constexpr double kSheetCorner = 0.54;

}  // namespace

class TestStudyIcon : public QObject {
  Q_OBJECT

 private slots:
  void isTheEmblemWithADataSheet_data();
  void isTheEmblemWithADataSheet();
  void programHoldsTheDrawnIcon_data();
  void programHoldsTheDrawnIcon();
};

void TestStudyIcon::isTheEmblemWithADataSheet_data() {
  QTest::addColumn<int>("size");
  for (int size : {16, 32, 48, 256}) QTest::addRow("%d pixels", size) << size;
}

void TestStudyIcon::isTheEmblemWithADataSheet() {
  QFETCH(int, size);
  const QImage study = drawn(QStringLiteral("velmora-study-%1.png").arg(size));
  const QImage emblem = drawn(QStringLiteral("velmora-%1.png").arg(size));
  QCOMPARE(study.size(), QSize(size, size));
  QCOMPARE(emblem.size(), QSize(size, size));
  const int corner = int(kSheetCorner * size);
  int cut = 0;
  QList<QColor> sheetColours;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const QColor colour = study.pixelColor(x, y);
      if (x < corner || y < corner) {
        QVERIFY2(colour == emblem.pixelColor(x, y),
                 qPrintable(QStringLiteral("differs at %1,%2").arg(x).arg(y)));
        continue;
      }
      if (colour.alpha() == 0 && emblem.pixelColor(x, y).alpha() != 0) ++cut;
      if (colour.alpha() == 255) sheetColours << colour;
    }
  }
  // A transparent margin parts the sheet from the frame beneath it.
  QVERIFY2(cut >= size / 4, qPrintable(QStringLiteral("pixels cut: %1").arg(cut)));
  for (const QColor& colour : {kBlue, QColor(Qt::white), kGrey})
    QVERIFY2(sheetColours.contains(colour), qPrintable(colour.name() + " missing from the sheet"));
}

void TestStudyIcon::programHoldsTheDrawnIcon_data() {
  QTest::addColumn<int>("size");
  for (int size : {16, 32, 48, 256}) QTest::addRow("%d pixels", size) << size;
}

void TestStudyIcon::programHoldsTheDrawnIcon() {
  QFETCH(int, size);
  const QImage built =
      QImage(QStringLiteral(":/icons/velmora-study-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
  QVERIFY2(!built.isNull(), "not in the program's resources");
  QCOMPARE(built, drawn(QStringLiteral("velmora-study-%1.png").arg(size)));
}

QTEST_MAIN(TestStudyIcon)
#include "test_study_icon.moc"
