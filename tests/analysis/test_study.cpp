/*
 * Runs whole studies through RunStudy and checks what its hooks and its result show. The data-read
 * hook must fire once, before any progress. Simulation progress must never fall and must end at
 * the replication count, and hooks must run on the thread that called RunStudy. A hook that
 * returns false must cancel the study. Given eigenvalues are checked, and the retention counts
 * must match the reported means and percentiles. DataStudy writes a CSV into the fixture's
 * temporary folder and builds a request that reads it; the other tests build requests from given
 * eigenvalues or a random-only source directly.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/parallel/retention.h"
#include "analysis/study/run_study.h"
#include "tests/support/parallel_test_data.h"

// One study from its request to its result: progress that rises to the
// total, cancelling from the progress hook, the checks of eigenvalues as
// given, and the counts taken from the random means chosen.

using namespace velmora::analysis;

// Registers StudyStage as a metatype so that QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(StudyStage)

namespace {

// One progress-hook call as received, kept so the sequence can be checked after the run.
struct Call {
  StudyStage stage;
  std::int64_t done;
  std::int64_t total;
};

// A study of two factors in 6 variables from a data file of 120 rows.
StudyRequest DataStudy(const QString& folder) {
  const DataTable data = FactorData(2, 6, 120, 0.7, 11);
  const std::string path = (folder + "/scores.csv").toStdString();
  std::ofstream file(path);
  // The header row is the data's names; each following line is one case, 120 in all.
  for (std::size_t j = 0; j < data.names.size(); ++j) file << (j ? "," : "") << data.names[j];
  file << '\n';
  for (int r = 0; r < data.rows; ++r) {
    // Writes exactly 6 values per row, matching the 6 variables asked of FactorData.
    for (int j = 0; j < 6; ++j) file << (j ? "," : "") << data.at(r, j);
    file << '\n';
  }
  DataSource source;
  source.path = path;
  // A read limit of 1 << 20 bytes, far above this small file.
  source.file.mostBytes = 1 << 20;
  // The first line is read as names, giving the 6 names that progressRisesToTheTotal checks.
  source.file.text.header = true;
  StudyRequest request;
  request.source = source;
  request.kinds = {EigenKind::Components, EigenKind::Factors};
  // 200 replications is the total that every progress call must report.
  request.settings.replications = 200;
  request.settings.seed = 5;
  request.settings.threads = 2;
  return request;
}

}  // namespace

class TestStudy : public QObject {
  Q_OBJECT

 private slots:
  void progressRisesToTheTotal();
  void runsOnAWorkerThread();
  void cancellingStopsTheStudy_data();
  void cancellingStopsTheStudy();
  void givenEigenvaluesAreChecked_data();
  void givenEigenvaluesAreChecked();
  void countsFollowTheRandomMeans_data();
  void countsFollowTheRandomMeans();
  void aRequestOfNoKindIsRefused();

 private:
  // One temporary folder serves the whole fixture; each DataStudy call rewrites scores.csv in it.
  QTemporaryDir dir_;
};

void TestStudy::progressRisesToTheTotal() {
  QVERIFY(dir_.isValid());
  StudyRequest request = DataStudy(dir_.path());
  std::vector<Call> calls;
  // Returning true lets the study go on; false asks it to stop, as cancellingStopsTheStudy
  // exercises.
  request.progress = [&](StudyStage stage, std::int64_t done, std::int64_t total) {
    calls.push_back({stage, done, total});
    return true;
  };
  int dataRead = 0;
  request.dataRead = [&](const DataDescription& data) {
    // QVERIFY inside a lambda returns only from the lambda, but the failure is still recorded for
    // the test.
    QVERIFY(calls.empty());  // what was read is known before the simulation starts
    QCOMPARE(data.correlation.names.size(), std::size_t{6});
    ++dataRead;
  };
  const StudyResult result = RunStudy(request);
  QCOMPARE(dataRead, 1);
  QVERIFY(!calls.empty());
  // Every call must be of the simulation stage with total 200 and done within 1..200, never below
  // the call before. The last call must reach the total.
  for (std::size_t c = 0; c < calls.size(); ++c) {
    QCOMPARE(calls[c].stage, StudyStage::Simulation);
    QCOMPARE(calls[c].total, std::int64_t{200});
    QVERIFY(calls[c].done >= 1 && calls[c].done <= calls[c].total);
    if (c > 0) QVERIFY(calls[c].done >= calls[c - 1].done);
  }
  QCOMPARE(calls.back().done, calls.back().total);
  QVERIFY(result.comparison);
  QCOMPARE(result.kinds.size(), std::size_t{2});
  QVERIFY(result.data.has_value());
}

// As a window runs it: on a thread of its own, the hooks called on that
// thread, the result handed back whole.
void TestStudy::runsOnAWorkerThread() {
  QVERIFY(dir_.isValid());
  StudyRequest request = DataStudy(dir_.path());
  std::vector<std::thread::id> callers;
  request.progress = [&](StudyStage, std::int64_t, std::int64_t) {
    callers.push_back(std::this_thread::get_id());
    return true;
  };
  std::thread::id worker;
  // launch::async forces a new thread. get() waits for it, makes `worker` visible here, and
  // rethrows anything RunStudy threw.
  std::future<StudyResult> running = std::async(std::launch::async, [&] {
    worker = std::this_thread::get_id();
    return RunStudy(request);
  });
  const StudyResult result = running.get();
  QVERIFY(worker != std::this_thread::get_id());
  QVERIFY(!callers.empty());
  // Although the settings ask for two threads, every progress call must come on the thread that
  // called RunStudy.
  for (const std::thread::id caller : callers) QVERIFY(caller == worker);
  QCOMPARE(result.kinds.size(), std::size_t{2});
  // 6 actual eigenvalues, one per variable of the data file.
  QCOMPARE(result.kinds.front().actual.size(), std::size_t{6});
}

void TestStudy::cancellingStopsTheStudy_data() {
  QTest::addColumn<StudyStage>("stage");
  QTest::addColumn<int>("calls");
  QTest::addColumn<int>("threads");
  QTest::newRow("simulation, first call") << StudyStage::Simulation << 1 << 1;
  QTest::newRow("simulation, third call, two threads") << StudyStage::Simulation << 3 << 2;
  QTest::newRow("comparison data, second call") << StudyStage::Criteria << 2 << 2;
}

// The hook says stop at its k-th call of a stage: the study ends with
// StudyCancelled, not a result, and the hook is not called again.
void TestStudy::cancellingStopsTheStudy() {
  QFETCH(StudyStage, stage);
  QFETCH(int, calls);
  QFETCH(int, threads);
  QVERIFY(dir_.isValid());
  StudyRequest request = DataStudy(dir_.path());
  request.settings.threads = threads;
  // A criterion is requested so that calls of the Criteria stage can occur; the third row stops
  // there.
  request.criteria = {"cd"};
  int made = 0;
  int afterStop = 0;
  // Trace for calls = 3 at Simulation: that stage's first two calls return true, and the third
  // sets `made` to 3 and returns false. Any later call finds made == calls and counts in
  // `afterStop`, which must stay 0. Calls of other stages return true without counting.
  request.progress = [&](StudyStage now, std::int64_t, std::int64_t) {
    if (made == calls) ++afterStop;
    if (now == stage) ++made;
    return made < calls;
  };
  bool cancelled = false;
  try {
    RunStudy(request);
    // QFAIL returns from the test, so reaching it means RunStudy returned normally.
    QFAIL("a cancelled study gave a result");
  } catch (const StudyCancelled&) {
    cancelled = true;
  }
  QVERIFY(cancelled);
  QCOMPARE(made, calls);
  QCOMPARE(afterStop, 0);
}

void TestStudy::givenEigenvaluesAreChecked_data() {
  QTest::addColumn<std::vector<double>>("values");
  QTest::addColumn<int>("variables");
  QTest::addColumn<bool>("factors");
  QTest::addColumn<QString>("refusal");  // empty: accepted
  // 2.2 + 0.9 + 0.6 + 0.3 = 4.0, within the 4 variables. In the next row, two values for 8
  // variables shows that a leading part is enough.
  QTest::newRow("components") << std::vector<double>{2.2, 0.9, 0.6, 0.3} << 4 << false << "";
  QTest::newRow("leading components of more variables") << std::vector<double>{3.0, 2.5} << 8 << false << "";
  QTest::newRow("not largest first") << std::vector<double>{1.0, 2.0, 0.5} << 3 << false << "largest first";
  QTest::newRow("negative component")
      << std::vector<double>{2.0, 1.5, -0.1} << 3 << false << "cannot be negative";
  // 2.5 + 1.0 + 0.6 = 4.1, over the 3 variables.
  QTest::newRow("components summing past V")
      << std::vector<double>{2.5, 1.0, 0.6} << 3 << false << "sum to 3 at most";
  QTest::newRow("negative factor") << std::vector<double>{2.0, 0.5, -0.3} << 3 << true << "";
  // Factor eigenvalues may be negative but must lie within -V..V; 3.5 is outside it for V = 3.
  QTest::newRow("factor beyond V") << std::vector<double>{3.5, 0.5, -0.3} << 3 << true << "lies beyond -3..3";
  QTest::newRow("one variable") << std::vector<double>{1.0} << 1 << false << "at least 2 variables";
}

void TestStudy::givenEigenvaluesAreChecked() {
  QFETCH(std::vector<double>, values);
  QFETCH(int, variables);
  QFETCH(bool, factors);
  QFETCH(QString, refusal);
  StudyRequest request;
  // The second element is the study size: the row's variables and 100 subjects.
  request.source = GivenEigenvalues{values, {variables, 100}};
  request.kinds = {factors ? EigenKind::Factors : EigenKind::Components};
  request.settings.replications = 20;
  try {
    const StudyResult result = RunStudy(request);
    // A row that expects a refusal fails here if it is accepted. A row that expects acceptance
    // fails in the catch, because its refusal text is empty.
    QVERIFY2(refusal.isEmpty(), "accepted what should be refused");
    QCOMPARE(result.kinds.front().actual, values);
    QCOMPARE(result.size.variables, variables);
  } catch (const InputError& error) {
    QVERIFY2(!refusal.isEmpty() && QString(error.what()).contains(refusal), error.what());
  }
}

void TestStudy::countsFollowTheRandomMeans_data() {
  QTest::addColumn<bool>("tableMeans");
  QTest::newRow("simulated means") << false;
  QTest::newRow("table means") << true;
}

// The mean rule counts against the random means the result reports (from
// the tables where asked and they cover the study), the percentile rule
// against the simulated percentiles.
void TestStudy::countsFollowTheRandomMeans() {
  QFETCH(bool, tableMeans);
  StudyRequest request;
  // Just above and below where random means of 10 variables and 200 subjects lie.
  request.source = GivenEigenvalues{{3.0, 1.2, 1.15, 1.1, 0.9, 0.8, 0.7, 0.6, 0.3, 0.25}, {10, 200}};
  request.kinds = {EigenKind::Components};
  request.settings.replications = 100;
  request.tableMeans = tableMeans;
  const StudyResult result = RunStudy(request);
  const KindResult& kind = result.kinds.front();
  // Table positions are used only when tableMeans is set. Without them, the reported random mean
  // must be exactly the simulated one.
  QCOMPARE(kind.tablePositions > 0, tableMeans);
  if (!tableMeans) QCOMPARE(kind.randomMean, kind.simulated.mean);
  // Both counts must equal what RetainedCount gives from the actual values and the reported
  // reference values.
  QCOMPARE(kind.retainedByMean, RetainedCount(kind.actual, kind.randomMean));
  QCOMPARE(kind.retainedByPercentile, RetainedCount(kind.actual, kind.simulated.percentile));
  // With a first value of 3.0, at least one component must be retained by the mean rule.
  QVERIFY(kind.retainedByMean >= 1);
}

void TestStudy::aRequestOfNoKindIsRefused() {
  StudyRequest request;
  request.source = RandomOnly{{5, 50}};
  bool refused = false;
  // With no kinds set, the request must be refused as std::invalid_argument, not as the InputError
  // used for bad input elsewhere.
  try {
    RunStudy(request);
  } catch (const std::invalid_argument&) {
    refused = true;
  }
  QVERIFY(refused);
}

// Runs the slots under a core application without any GUI.
QTEST_GUILESS_MAIN(TestStudy)
#include "test_study.moc"
