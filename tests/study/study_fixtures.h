// Small data files for the Velmora Study tests, written where a test asks:
// two groups of items driven by two factors, with an identifier and a text
// column the reader leaves out, and variants with missing values and with
// ratings on a five-point scale.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace study_fixtures {

// A fixed stream of numbers in (0, 1), the same on every machine.
class Stream {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  // A roughly normal value: the sum of twelve uniform ones, centred.
  double normal() {
    double sum = -6.0;
    for (int i = 0; i < 12; ++i) sum += next();
    return sum;
  }

 private:
  std::uint64_t state_ = 20261214;
};

enum class Kind { Scores, Missing, Ratings };

// Writes `rows` subjects of six items to `path`; false when it cannot.
inline bool WriteStudy(const QString& path, Kind kind, int rows = 200) {
  Stream stream;
  QStringList lines{QStringLiteral("id,group,q1,q2,q3,q4,q5,q6")};
  for (int row = 0; row < rows; ++row) {
    const double factors[2] = {stream.normal(), stream.normal()};
    QStringList cells{QString::number(1000 + row), row % 3 == 0 ? QStringLiteral("a") : QStringLiteral("b")};
    for (int item = 0; item < 6; ++item) {
      const double score = 0.8 * factors[item / 3] + 0.6 * stream.normal();
      if (kind == Kind::Ratings) {
        cells << QString::number(std::clamp(static_cast<int>(std::lround(score * 1.2 + 3.0)), 1, 5));
      } else if (kind == Kind::Missing && (row * 6 + item) % 41 == 0) {
        cells << QString();
      } else if (kind == Kind::Missing && (row * 6 + item) % 53 == 0) {
        cells << QStringLiteral("-99");
      } else {
        cells << QString::number(score, 'f', 3);
      }
    }
    lines << cells.join(QLatin1Char(','));
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) > 0;
}

}  // namespace study_fixtures
