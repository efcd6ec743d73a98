/*
 * Checks the one-line retention answer built from a study result, comparing the whole text
 * exactly. Each data row fills a StudyResult with only the fields the sentence reads: the
 * comparison flag, the percentile and one KindResult per kind that was run. The rows cover
 * singular and plural nouns, a study with only one kind, and percentiles held in hundredths (9950
 * reads as the 99.5th). A study that is not a comparison must give an empty sentence.
 */
#include <QTest>

#include "report/answer_sentence.h"

using namespace velmora;

// The answer sentence the window shows and the report prints.
class TestAnswerSentence : public QObject {
  Q_OBJECT

 private slots:
  void wording_data() {
    QTest::addColumn<bool>("comparison");
    QTest::addColumn<int>("components");  // -1: not run
    QTest::addColumn<int>("factors");
    QTest::addColumn<int>("percentile");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("both kinds") << true << 5 << 6 << 9500
                                << "Retain 5 components and 6 factors (95th percentile rule)";
    QTest::newRow("one of each") << true << 1 << 1 << 9500
                                 << "Retain 1 component and 1 factor (95th percentile rule)";
    QTest::newRow("none") << true << 0 << 0 << 9900
                          << "Retain 0 components and 0 factors (99th percentile rule)";
    QTest::newRow("components only") << true << 3 << -1 << 9500
                                     << "Retain 3 components (95th percentile rule)";
    QTest::newRow("factors only") << true << -1 << 2 << 9950 << "Retain 2 factors (99.5th percentile rule)";
    // The counts are still filled in here, but the expected sentence is empty, so the comparison
    // flag alone must decide that nothing is said.
    QTest::newRow("random eigenvalues only") << false << 0 << 0 << 9500 << "";
  }
  void wording() {
    QFETCH(bool, comparison);
    QFETCH(int, components);
    QFETCH(int, factors);
    QFETCH(int, percentile);
    QFETCH(QString, sentence);
    analysis::StudyResult study;
    study.comparison = comparison;
    study.settings.percentile = percentile;
    for (const auto& [kind, count] : {std::pair{analysis::EigenKind::Components, components},
                                      std::pair{analysis::EigenKind::Factors, factors}}) {
      // Leaving the kind out, rather than pushing a count of zero, keeps a kind that was not run
      // apart from the "none" row's 0.
      if (count < 0) continue;
      analysis::KindResult result;
      result.kind = kind;
      // The mean rule's count differs, so that a sentence on the wrong rule shows.
      result.retainedByMean = count + 1;
      result.retainedByPercentile = count;
      study.kinds.push_back(result);
    }
    QCOMPARE(QString::fromStdString(report::AnswerSentence(study)), sentence);
  }
};

QTEST_APPLESS_MAIN(TestAnswerSentence)
#include "test_answer_sentence.moc"
