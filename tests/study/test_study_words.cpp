// The window's own words: the answer sentence, the library's messages
// reworded without command-line options, the missing codes typed, and which
// choices run at once.
#include <QTest>

#include "analysis/study/study_result.h"
#include "report/answer_sentence.h"
#include "study/study_choices.h"
#include "study/window_wording.h"

using velmora::analysis::CorrelationType;
using velmora::analysis::EigenKind;

class StudyWordsTest : public QObject {
  Q_OBJECT

 private slots:
  void answerSentence_data() {
    QTest::addColumn<int>("components");  // -1: not asked for
    QTest::addColumn<int>("factors");
    QTest::addColumn<int>("percentile");
    QTest::addColumn<QString>("expected");
    // The percentile is given in hundredths: 9500 reads "95th" and 9950 reads "99.5th".
    QTest::newRow("both") << 5 << 6 << 9500 << "Retain 5 components and 6 factors (95th percentile rule)";
    QTest::newRow("one of each") << 1 << 1 << 9500
                                 << "Retain 1 component and 1 factor (95th percentile rule)";
    QTest::newRow("components only") << 0 << -1 << 9950 << "Retain 0 components (99.5th percentile rule)";
    QTest::newRow("factors only") << -1 << 2 << 9000 << "Retain 2 factors (90th percentile rule)";
  }
  void answerSentence() {
    QFETCH(int, components);
    QFETCH(int, factors);
    QFETCH(int, percentile);
    velmora::analysis::StudyResult study;
    study.comparison = true;
    study.settings.percentile = percentile;
    // A count below zero leaves that kind out of the study, as when it was not asked for.
    for (const auto& [kind, count] :
         {std::pair{EigenKind::Components, components}, std::pair{EigenKind::Factors, factors}}) {
      if (count < 0) continue;
      velmora::analysis::KindResult result;
      result.kind = kind;
      result.retainedByPercentile = count;
      result.retainedByMean = count + 1;  // the mean rule's count is not the answer
      study.kinds.push_back(result);
    }
    // Only the percentile rule's counts may appear in the sentence.
    QTEST(QString::fromStdString(velmora::report::AnswerSentence(study)), "expected");
  }

  void windowWords_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // Each row pairs a library message with the window's wording: options become plain words, and
    // no "--" may remain.
    QTest::newRow("missing values")
        << "3 values are missing. Choose how to handle them: --missing listwise (analyse "
           "the 97 complete rows) or --missing pairwise (each correlation)"
        << "3 values are missing. Choose how to handle them: listwise (analyse the 97 "
           "complete rows) or pairwise (each correlation)";
    QTest::newRow("tetrachoric")
        << "'q1' holds 5 distinct values; tetrachoric correlations need two per column "
           "(use --correlation-type polychoric)"
        << "'q1' holds 5 distinct values; tetrachoric correlations need two per column "
           "(choose polychoric correlations)";
    QTest::newRow("automatic") << "--correlation-type auto: every column holds at most 10 whole numbers"
                               << "Automatic: every column holds at most 10 whole numbers";
    QTest::newRow("likely code")
        << "'a' holds -99 in 1 row: if -99 marks a missing value, give --missing-code -99."
        << "'a' holds -99 in 1 row: if -99 marks a missing value, add the missing code -99.";
    QTest::newRow("left out") << "Not analysed, left out by --exclude: 'q2' (column 4)."
                              << "Not analysed, left out (unticked): 'q2' (column 4).";
    // An option with no wording of its own becomes "the ... setting", its dashes turned into
    // spaces.
    QTest::newRow("any other option") << "give --max-memory-mb N"
                                      << "give the max memory mb setting N";
    QTest::newRow("no option") << "at least 2 variables are needed"
                               << "at least 2 variables are needed";
  }
  void windowWords() {
    QFETCH(QString, message);
    // The message is passed as a std::string; the words come back as a QString.
    const QString words = velmora::study::WindowWords(message.toStdString());
    QTEST(words, "expected");
    QVERIFY(!words.contains(QStringLiteral("--")));
  }

  void missingCodes_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("problem");
    // An empty line gives no codes and no problem.
    QTest::newRow("empty") << "" << QStringList() << "";
    // Commas, spaces and semicolons all separate codes, and leading spaces are skipped.
    QTest::newRow("commas and spaces") << " -99, 999  -9;8" << QStringList{"-99", "999", "-9", "8"} << "";
    // A repeated code is kept only once.
    QTest::newRow("repeated") << "-99 -99" << QStringList{"-99"} << "";
    // One code that is not a number voids the whole line: no codes, only the problem.
    QTest::newRow("not a number") << "-99, NA" << QStringList() << "'NA' is not a number";
  }
  void missingCodes() {
    QFETCH(QString, line);
    std::string problem;
    QStringList codes;
    for (const std::string& code : velmora::study::MissingCodesOf(line.toStdString(), problem))
      codes << QString::fromStdString(code);
    QTEST(codes, "codes");
    QTEST(QString::fromStdString(problem), "problem");
  }

  // The seed field's validator lets 20 digits through, more than 2^64 - 1 holds.
  void seed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qulonglong>("seed");
    QTest::newRow("default") << "20261213" << true << qulonglong{20261213};
    QTest::newRow("zero") << "0" << true << qulonglong{0};
    // 2^64 - 1, the largest value a std::uint64_t holds, is still read.
    QTest::newRow("largest") << "18446744073709551615" << true << qulonglong{18446744073709551615ULL};
    // One past the largest value is refused, not wrapped round to zero.
    QTest::newRow("one above the largest") << "18446744073709551616" << false << qulonglong{0};
    QTest::newRow("empty") << "" << false << qulonglong{0};
    QTest::newRow("sign") << "-1" << false << qulonglong{0};
    // A trailing space is refused rather than trimmed.
    QTest::newRow("space after") << "12 " << false << qulonglong{0};
  }
  void seed() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qulonglong, seed);
    const std::optional<std::uint64_t> value = velmora::study::SeedOf(text.toStdString());
    QCOMPARE(value.has_value(), read);
    // The seed is compared only when it was read.
    if (read) QCOMPARE(static_cast<qulonglong>(*value), seed);
  }

  void quickRun_data() {
    QTest::addColumn<int>("resolved");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("replications");
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<bool>("quick");
    const int pearson = static_cast<int>(CorrelationType::Pearson);
    const int normal = static_cast<int>(velmora::analysis::ReferenceData::Normal);
    // By these rows, only Pearson correlations with normal reference data count as quick.
    QTest::newRow("Pearson, normal") << pearson << normal << 1000 << "" << true;
    // A "map" criterion keeps the run quick, while "cd" does not.
    QTest::newRow("with map") << pearson << normal << 1000 << "map" << true;
    QTest::newRow("polychoric") << static_cast<int>(CorrelationType::Polychoric) << normal << 1000 << ""
                                << false;
    QTest::newRow("permutation") << pearson << static_cast<int>(velmora::analysis::ReferenceData::Permutation)
                                 << 1000 << "" << false;
    QTest::newRow("comparison data") << pearson << normal << 1000 << "cd" << false;
    // One replication above kMostQuickReplications makes the run no longer quick.
    QTest::newRow("many replications")
        << pearson << normal << velmora::study::kMostQuickReplications + 1 << "" << false;
  }
  void quickRun() {
    QFETCH(int, resolved);
    QFETCH(int, reference);
    QFETCH(int, replications);
    QFETCH(QString, criterion);
    velmora::study::StudyChoices choices;
    choices.reference = static_cast<velmora::analysis::ReferenceData>(reference);
    choices.settings.replications = replications;
    if (!criterion.isEmpty()) choices.criteria.push_back(criterion.toStdString());
    // QuickRun takes the resolved correlation type separately from the choices, so an automatic
    // choice has already become a concrete type.
    QTEST(velmora::study::QuickRun(choices, static_cast<CorrelationType>(resolved)), "quick");
  }
};

// QTEST_MAIN provides main(), and the moc include compiles the Q_OBJECT code for this class.
QTEST_MAIN(StudyWordsTest)
#include "test_study_words.moc"
