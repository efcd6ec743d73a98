#include <QtTest>

#include <cmath>
#include <vector>

#include "engine/reference_tables.h"
#include "tools/generator/grid_simulation.h"

using namespace velmora::generator;
using namespace velmora::simulation;
using velmora::kSubjectsLevels;
using velmora::Table;
using velmora::TableEntry;
using velmora::TableLine;

// The simulation against numbers it did not produce: the tables' blocks of 5
// and 10 variables come from an independent simulation of about 100
// replications. Every estimate must agree with them within four combined
// standard errors.
class TestGivenBlocksAgreement : public QObject {
  Q_OBJECT

 private slots:
  void simulationAgreesWithTheGivenBlocks();
};

void TestGivenBlocksAgreement::simulationAgreesWithTheGivenBlocks() {
  // The same master seed and replications as the tables.
  const SimulationSettings settings;
  std::vector<StudySize> sizes;
  for (const int variables : {5, 10}) {
    for (const int subjects : kSubjectsLevels) sizes.push_back({variables, subjects});
  }
  const std::vector<EigenvalueEstimates> estimates = SimulateStudies(settings, sizes, 2);
  double largest = 0.0;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    const int column = static_cast<int>(g % kSubjectsLevels.size());
    for (int i = 1; i <= sizes[g].variables; ++i) {
      const std::int64_t line = TableLine(sizes[g].variables, i, column);
      const double given = TableEntry(Table::RandomEigenvalues, line);
      const double givenError = TableEntry(Table::StandardErrors, line);
      const double ours = estimates[g].mean[static_cast<std::size_t>(i - 1)];
      const double ourError = estimates[g].standardError[static_cast<std::size_t>(i - 1)];
      const double z = (ours - given) / std::sqrt(givenError * givenError + ourError * ourError);
      largest = std::max(largest, std::abs(z));
      if (std::abs(z) > 4.0) {
        QFAIL(qPrintable(QString("line %1: simulated %2 +- %3, given %4 +- %5, z = %6")
                             .arg(line)
                             .arg(ours)
                             .arg(ourError)
                             .arg(given)
                             .arg(givenError)
                             .arg(z)));
      }
    }
  }
  qInfo("largest |z| over the 165 given lines: %.2f", largest);
}

QTEST_APPLESS_MAIN(TestGivenBlocksAgreement)
#include "test_given_blocks_agreement.moc"
